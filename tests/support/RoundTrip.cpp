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

std::vector<std::uint8_t> blockBytes(HGLOBAL block) {
  std::vector<std::uint8_t> bytes(GlobalSize(block));
  if (bytes.empty()) return bytes;
  const void* data = GlobalLock(block);
  if (data == nullptr) return {};
  std::memcpy(bytes.data(), data, bytes.size());
  GlobalUnlock(block);
  return bytes;
}

HGLOBAL blockHolding(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

ExportOutcome exportToFile(HGLOBAL document) {
  ExportOutcome outcome;
  ScratchFile file;
  if (!file.isOpen()) return outcome;
  void* unused = nullptr;
  outcome.code = KQ_Export(document, file.handle(), &unused, nullptr, &outcome.count);
  outcome.bytes = file.contents();
  return outcome;
}

ExportOutcome exportToMemory(HGLOBAL document) {
  ExportOutcome outcome;
  void* received = nullptr;
  outcome.code = KQ_Export(document, INVALID_HANDLE_VALUE, &received, nullptr, &outcome.count);
  if (received != nullptr) {
    outcome.bytes = blockBytes(received);
    GlobalFree(received);
  }
  return outcome;
}

std::string exportField(const char* label, const ExportOutcome& outcome) {
  return std::string(" ") + label + "=" + std::to_string(outcome.code) + "/" +
         std::to_string(outcome.count) + "/" + std::to_string(outcome.bytes.size()) + "/" +
         sha256Hex(outcome.bytes.data(), outcome.bytes.size());
}

}  // namespace

RoundTrip roundTrip(const std::vector<std::uint8_t>& hostText) {
  RoundTrip trip;
  void* table = nullptr;
  trip.importCode = KQ_Import(nullptr, nullptr, hostText.data(), &table, nullptr, nullptr);
  if (trip.importCode != 0 || table == nullptr) return trip;
  trip.importBlock = blockBytes(table);
  GlobalFree(table);

  const std::vector<std::uint8_t> document =
      documentFromImportBlock(trip.importBlock.data(), trip.importBlock.size());
  if (document.empty()) return trip;
  HGLOBAL block = blockHolding(document);
  if (block == nullptr) return trip;
  trip.exported = true;
  trip.file = exportToFile(block);
  trip.memory = exportToMemory(block);
  GlobalFree(block);
  return trip;
}

std::string summaryLine(const std::string& name, const RoundTrip& trip) {
  std::string line = name + " import=" + std::to_string(trip.importCode) + "/" +
                     std::to_string(trip.importBlock.size()) + "/" +
                     sha256Hex(trip.importBlock.data(), trip.importBlock.size());
  if (!trip.exported) return line + " file=- memory=-";
  return line + exportField("file", trip.file) + exportField("memory", trip.memory);
}

}  // namespace kqcss::test
