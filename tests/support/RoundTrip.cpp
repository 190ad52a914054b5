// Both roads of the filter for one sheet, as a host calls them, and their one-line summary.
#include "support/RoundTrip.h"

#include <cstring>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/ImportDocument.h"
#include "support/ScratchFile.h"
#include "support/Sha256.h"

namespace kqcss::test {
namespace {

// Copies out GlobalSize bytes, which can be more than the size asked for at allocation, so sizes
// and digests taken from the result cover the block as allocated. The block stays the caller's to
// free. A block of size 0 or one that cannot be locked gives an empty vector.
std::vector<std::uint8_t> blockBytes(HGLOBAL block) {
  std::vector<std::uint8_t> bytes(GlobalSize(block));
  if (bytes.empty()) return bytes;
  const void* data = GlobalLock(block);
  if (data == nullptr) return {};
  std::memcpy(bytes.data(), data, bytes.size());
  GlobalUnlock(block);
  return bytes;
}

// A moveable block is known by a handle, not an address, so the bytes go in under a lock. The
// caller frees the block; nullptr means the allocation failed.
HGLOBAL blockHolding(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// When no scratch file can be opened, the outcome keeps its defaults, code 0xFFFF and count -1,
// which tells this case from an export that ran.
ExportOutcome exportToFile(HGLOBAL document) {
  ExportOutcome outcome;
  ScratchFile file;
  if (!file.isOpen()) return outcome;
  void* unused = nullptr;
  outcome.code = KQ_Export(document, file.handle(), &unused, nullptr, &outcome.count);
  // Read back while the ScratchFile is still in scope, since closing it removes the file.
  const std::string text = file.contents();
  outcome.bytes.assign(text.begin(), text.end());
  return outcome;
}

// INVALID_HANDLE_VALUE in place of a file makes the export hand its output over in `received`.
ExportOutcome exportToMemory(HGLOBAL document) {
  ExportOutcome outcome;
  void* received = nullptr;
  outcome.code = KQ_Export(document, INVALID_HANDLE_VALUE, &received, nullptr, &outcome.count);
  // Tests the pointer and not the code, so a block handed over along with an error code is still
  // copied and freed.
  if (received != nullptr) {
    outcome.bytes = blockBytes(received);
    GlobalFree(received);
  }
  return outcome;
}

// Starts with a blank so that summaryLine can append fields directly. Code 0, count 3 and 120
// bytes under "file" give " file=0/3/120/" and then the digest.
std::string exportField(const char* label, const ExportOutcome& outcome) {
  return std::string(" ") + label + "=" + std::to_string(outcome.code) + "/" +
         std::to_string(outcome.count) + "/" + std::to_string(outcome.bytes.size()) + "/" +
         sha256Hex(outcome.bytes.data(), outcome.bytes.size());
}

// A failed import leaves importBlock empty. So does code 0 without a table, and exportTable then
// finds nothing to place.
RoundTrip importOnly(const std::vector<std::uint8_t>& hostText) {
  RoundTrip trip;
  void* table = nullptr;
  trip.importCode = KQ_Import(nullptr, nullptr, hostText.data(), &table, nullptr, nullptr);
  if (trip.importCode != 0 || table == nullptr) return trip;
  trip.importBlock = blockBytes(table);
  GlobalFree(table);
  return trip;
}

// `exported` says only that the document was built and its block allocated; whether each export
// succeeded is told by its own code. Both exports read the same block, so it is freed after the
// second.
void exportTable(RoundTrip& trip) {
  const std::vector<std::uint8_t> document =
      documentFromImportBlock(trip.importBlock.data(), trip.importBlock.size());
  if (document.empty()) return;
  HGLOBAL block = blockHolding(document);
  if (block == nullptr) return;
  trip.exported = true;
  trip.file = exportToFile(block);
  trip.memory = exportToMemory(block);
  GlobalFree(block);
}

std::uint32_t load32(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

RoundTrip roundTrip(const std::vector<std::uint8_t>& hostText) {
  RoundTrip trip = importOnly(hostText);
  if (trip.importCode == 0) exportTable(trip);
  return trip;
}

RoundTrip roundTripOfSelectableStyles(const std::vector<std::uint8_t>& hostText) {
  RoundTrip trip = importOnly(hostText);
  if (trip.importCode != 0) return trip;
  // A malformed block becomes empty here, so exportTable returns early and the summary shows "-"
  // for both exports.
  trip.importBlock = selectableRecords(trip.importBlock);
  exportTable(trip);
  return trip;
}

// Walks the records by their stored lengths and copies the kept ones unchanged. With records of
// 280 and 300 bytes, total is 592; leaving out the first gives 312 bytes and the header {312, 12,
// 1}.
std::vector<std::uint8_t> selectableRecords(const std::vector<std::uint8_t>& importBlock) {
  constexpr std::size_t kHeader = 12;
  constexpr std::size_t kNameSizeAt = 246;
  constexpr std::size_t kNameAt = 274;
  if (importBlock.size() < kHeader) return {};
  const std::uint32_t total = load32(importBlock.data());
  const std::uint32_t count = load32(importBlock.data() + 8);
  if (total > importBlock.size() || load32(importBlock.data() + 4) != kHeader) return {};
  std::vector<std::uint8_t> kept(kHeader, 0);
  std::uint32_t keptCount = 0;
  std::size_t at = kHeader;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (total - at < kNameAt) return {};
    const std::uint32_t length = load32(importBlock.data() + at);
    std::uint16_t nameSize;
    std::memcpy(&nameSize, importBlock.data() + at + kNameSizeAt, sizeof nameSize);
    // The length must cover the head and the whole name, so the name loop below stays within the
    // record.
    if (length < kNameAt + nameSize || length > total - at) return {};
    bool selectable = true;
    // Steps through 16-bit units, low byte first: 0x23 0x00 is '#'. A terminating zero unit
    // matches none of the characters, so it need not be left out.
    for (std::size_t unit = 0; unit + 1 < nameSize; unit += 2) {
      const std::uint16_t c = static_cast<std::uint16_t>(
          importBlock[at + kNameAt + unit] | (importBlock[at + kNameAt + unit + 1] << 8));
      if (c == '#' || c == '{' || c == '}' || c == '/' || c == '@' || c == '\\') selectable = false;
    }
    if (selectable) {
      kept.insert(kept.end(), importBlock.begin() + static_cast<std::ptrdiff_t>(at),
                  importBlock.begin() + static_cast<std::ptrdiff_t>(at + length));
      ++keptCount;
    }
    at += length;
  }
  // Written last because the size and count are known only after the walk; the 12 zero bytes at
  // the start of `kept` hold its place.
  const std::uint32_t header[3] = {static_cast<std::uint32_t>(kept.size()), kHeader, keptCount};
  std::memcpy(kept.data(), header, sizeof header);
  return kept;
}

std::string summaryLine(const std::string& name, const RoundTrip& trip) {
  std::string line = name + " import=" + std::to_string(trip.importCode) + "/" +
                     std::to_string(trip.importBlock.size()) + "/" +
                     sha256Hex(trip.importBlock.data(), trip.importBlock.size());
  if (!trip.exported) return line + " file=- memory=-";
  return line + exportField("file", trip.file) + exportField("memory", trip.memory);
}

std::vector<NamedSheet> selectableVariants(const std::vector<NamedSheet>& sheets) {
  std::vector<NamedSheet> variants = sheets;
  for (NamedSheet& sheet : variants) sheet.name = "selectable/" + sheet.name;
  return variants;
}

std::string summarize(const NamedSheet& sheet) {
  // rfind from position 0 matches only at the start, so a name with "selectable/" further in takes
  // the plain road.
  const bool selectable = sheet.name.rfind("selectable/", 0) == 0;
  return summaryLine(sheet.name,
                     selectable ? roundTripOfSelectableStyles(sheet.text) : roundTrip(sheet.text));
}

}  // namespace kqcss::test
