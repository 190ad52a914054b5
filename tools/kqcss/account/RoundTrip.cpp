// The round trip of an account through the library: KQ_CheckImport (the check and the import
// in one), the placing convert makes, KQ_Export.
#include <algorithm>
#include <exception>
#include <new>
#include <thread>

#include "kqcss/DocumentPlacement.h"
#include "kqcss/kqcss.h"
#include "kqcss/StyleTable.h"
#include "kqcss/Utf.h"
#include "kqcss/account/SheetAccount.h"
#include "kqcss/account/SheetSource.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

// The sheet as the filter is handed it, as text the account can point into: UTF-16 brought to
// UTF-8, ANSI bytes as they are, both up to the zero the filter stops at.
std::string sourceOf(Bytes filterText, bool& utf8) {
  const bool low = filterText.size() >= 2 && filterText[0] == 0xFF && filterText[1] == 0xFE;
  const bool high = filterText.size() >= 2 && filterText[0] == 0xFE && filterText[1] == 0xFF;
  if (low || high) {
    utf8 = true;
    std::u16string units;
    units.reserve(filterText.size() / 2);
    for (std::size_t at = 2; at + 1 < filterText.size(); at += 2) {
      const auto unit = static_cast<char16_t>(low ? filterText[at] | (filterText[at + 1] << 8)
                                                  : (filterText[at] << 8) | filterText[at + 1]);
      if (unit == 0) break;
      units.push_back(unit);
    }
    return utf16ToUtf8(units);
  }
  utf8 = false;
  const auto end = std::find(filterText.begin(), filterText.end(), std::uint8_t{0});
  return std::string(filterText.begin(), end);
}

// KQ_CheckImport, then the placing and KQ_Export of its block.
void roundTrip(Bytes filterText, RoundTrip& trip) {
  // One import gives the findings and the block; of the findings only those the account
  // places are kept.
  CheckOutcome check = callCheck(filterText, true, isDeclarationFinding);
  if (check.lostFindings) throw std::bad_alloc();
  trip.result = check.code;
  trip.findings = std::move(check.findings);
  if (trip.result != KQ_RESULT_OK) return;
  trip.importResult = check.code;
  trip.importBlock = std::move(check.table);
  try {
    PlacedDocument placed = placeInDocument(
        trip.importBlock, [](Bytes record) { return !exportRefusesName(record); });
    trip.leftOut = std::move(placed.leftOut);
    ExportOutcome exported = callExportToMemory(placed.bytes);
    trip.exportResult = exported.code;
    trip.exported.assign(exported.text.begin(), exported.text.end());
  } catch (const ToolError& error) {
    trip.exportResult = static_cast<std::uint16_t>(error.status());
  }
}

}  // namespace

SheetAccount buildAccount(std::string file, ByteVector& filterText, bool keepImportBlock) {
  RoundTrip trip;
  trip.keepImportBlock = keepImportBlock;
  trip.codePage = ansiCodePage().value_or(1252);
  bool utf8 = true;
  std::string source = sourceOf(filterText, utf8);
  // ANSI text that ends at its only zero is the account's source and the zero after it: the
  // filter reads that copy, and the sheet is held once.
  const bool sameBytes = !utf8 && filterText.size() == source.size() + 1;
  if (sameBytes) ByteVector().swap(filterText);
  const Bytes text = sameBytes ? Bytes(reinterpret_cast<const std::uint8_t*>(source.c_str()),
                                       source.size() + 1)
                               : Bytes(filterText);
  // The sheet is read as the filter cuts it while the library imports it: the two take about
  // as long, and neither needs the other.
  auto sheetSource = std::make_shared<SheetSource>();
  std::exception_ptr readingFailed;
  std::thread reader([&] {
    try {
      *sheetSource = readSheetSource(source, utf8, trip.codePage);
      readLonghands(*sheetSource, source);
    } catch (...) {
      readingFailed = std::current_exception();
    }
  });
  const auto handBack = [&] {
    if (sameBytes) filterText.assign(text.begin(), text.end());
  };
  try {
    roundTrip(text, trip);
  } catch (...) {
    reader.join();
    handBack();
    throw;
  }
  reader.join();
  if (readingFailed) {
    handBack();
    std::rethrow_exception(readingFailed);
  }
  // A text the filter refused stays with the caller, who tells why; else it has served.
  if (trip.result != KQ_RESULT_OK) {
    handBack();
  } else {
    ByteVector().swap(filterText);
  }
  trip.sheetSource = std::move(sheetSource);
  return accountOf(std::move(file), std::move(source), utf8, std::move(trip));
}

}  // namespace kqcss::tool
