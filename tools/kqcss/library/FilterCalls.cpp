// The tool as the filter's host: the three exports and the blocks they take and return.
#include "kqcss/library/FilterCalls.h"

#include <algorithm>
#include <new>
#include <utility>

#include "kqcss/library/GlobalBlock.h"
#include "kqcss/library/HostApi.h"

namespace kqcss::tool {
namespace {

constexpr std::size_t kImportHeaderBytes = 12;
// KQ_Export's way of asking for a memory block instead of a file.
void* const kNoFile = reinterpret_cast<void*>(~std::uintptr_t{0});

std::uint32_t dwordAt(const ByteVector& bytes, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

// The import block the filter handed out, as far as its header's total size says.
ByteVector readImportBlock(void* handle) {
  GlobalBlock block(handle);
  ByteVector table = block.read(block.size());
  // The header's total size is the table; a block the system rounded up holds more.
  if (table.size() >= kImportHeaderBytes) {
    std::uint32_t total = dwordAt(table, 0);
    if (total >= kImportHeaderBytes && total < table.size()) table.resize(total);
  }
  return table;
}

}  // namespace

ImportOutcome callImport(Bytes filterText) {
  ImportOutcome outcome;
  void* handle = nullptr;
  outcome.code = KQ_Import(nullptr, nullptr, filterText.data(), &handle, nullptr, nullptr);
  if (outcome.code != KQ_RESULT_OK) return outcome;
  outcome.table = readImportBlock(handle);
  return outcome;
}

ExportOutcome callExportToMemory(Bytes document) {
  GlobalBlock input = GlobalBlock::copyOf(document);
  ExportOutcome outcome;
  void* handle = nullptr;
  outcome.code = KQ_Export(input.handle(), kNoFile, &handle, nullptr, &outcome.count);
  if (outcome.code != KQ_RESULT_OK) return outcome;
  GlobalBlock text(handle);
  // The block holds the text and a zero byte; the count says how much of it is text.
  std::size_t length = text.size() > 0 ? text.size() - 1 : 0;
  if (outcome.count >= 0) length = std::min(length, static_cast<std::size_t>(outcome.count));
  outcome.text = text.read(length);
  return outcome;
}

ExportOutcome callExportToFile(Bytes document, void* file) {
  GlobalBlock input = GlobalBlock::copyOf(document);
  ExportOutcome outcome;
  outcome.code = KQ_Export(input.handle(), file, nullptr, nullptr, &outcome.count);
  return outcome;
}

namespace {

struct Listening {
  CheckOutcome& outcome;
  bool (*wanted)(int kind);
};

void addFinding(void* context, std::int32_t kind, std::uint32_t line, const char* text,
                const char* detail) {
  const Listening& listening = *static_cast<const Listening*>(context);
  if (listening.wanted != nullptr && !listening.wanted(kind)) return;
  CheckOutcome& outcome = listening.outcome;
  // The callback must return to the filter, so running out of memory is only noted here.
  try {
    outcome.findings.add(kind, line, text,
                         detail != nullptr ? std::optional<std::string_view>(detail)
                                           : std::nullopt);
  } catch (const std::bad_alloc&) {
    outcome.lostFindings = true;
  }
}

}  // namespace

CheckOutcome callCheck(Bytes filterText, bool keepTable, bool (*wanted)(int kind)) {
  CheckOutcome outcome;
  Listening listening{outcome, wanted};
  KQ_CheckCounts counts{};
  counts.size = sizeof counts;
  if (keepTable) {
    void* handle = nullptr;
    outcome.code = KQ_CheckImport(filterText.data(), addFinding, &listening, &counts, &handle);
    if (outcome.code == KQ_RESULT_OK) outcome.table = readImportBlock(handle);
  } else {
    outcome.code = KQ_CheckCounted(filterText.data(), addFinding, &listening, &counts);
  }
  outcome.kept = {counts.rules, counts.declarations};
  // The filter tells the selectors that make no style after the rest of the text.
  outcome.findings.sortByLine();
  return outcome;
}

FilterInfoValues callFilterInfo() {
  KQ_FilterInfo info{};
  info.size = sizeof info;
  GetFilterInfo(&info);
  return {info.size, info.lowestVersion, info.highestVersion, info.constant1, info.constant47};
}

#ifdef KQCSS_TOOL_HAS_CODE_PAGE
bool hostChoosesCodePage() { return true; }
bool setAnsiCodePage(unsigned codePage) { return KQ_SetAnsiCodePage(codePage) != 0; }
std::optional<unsigned> ansiCodePage() { return KQ_GetAnsiCodePage(); }
#else
bool hostChoosesCodePage() { return false; }
bool setAnsiCodePage(unsigned) { return false; }
std::optional<unsigned> ansiCodePage() { return GetACP(); }
#endif

}  // namespace kqcss::tool
