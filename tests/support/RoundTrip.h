// A sheet through both roads as a host takes it: KQ_Import, the table placed into a document,
// KQ_Export into a file and into a memory block; summed up in one line of codes and digests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/GeneratedSheets.h"

namespace kqcss::test {

// What one export gave back. count is what the filter wrote to its count variable (-1: not
// written); bytes is the file's whole content or the memory block's GlobalSize bytes.
struct ExportOutcome {
  std::uint16_t code = 0xFFFF;
  std::int32_t count = -1;
  std::vector<std::uint8_t> bytes;
};

struct RoundTrip {
  std::uint16_t importCode = 0xFFFF;
  std::vector<std::uint8_t> importBlock;  // GlobalSize bytes of the block handed over
  bool exported = false;                  // the table could be placed into a document
  ExportOutcome file;
  ExportOutcome memory;
};

// Imports the sheet and, when that succeeds, exports the placed table both ways.
RoundTrip roundTrip(const std::vector<std::uint8_t>& hostText);

// As roundTrip, but the records whose names hold a character that cannot stand in a selector
// (#{}/@\) are left out of the table before it is placed, so that sheets with id selectors or
// at-rule names still reach the export; importBlock is the table so reduced.
RoundTrip roundTripOfSelectableStyles(const std::vector<std::uint8_t>& hostText);

// The import block without the records whose names hold #, {, }, /, @ or \; empty when the
// block is malformed.
std::vector<std::uint8_t> selectableRecords(const std::vector<std::uint8_t>& importBlock);

// The same sheets named selectable/NAME: summarize gives them roundTripOfSelectableStyles.
std::vector<NamedSheet> selectableVariants(const std::vector<NamedSheet>& sheets);

// summaryLine of roundTrip, or of roundTripOfSelectableStyles for a name starting "selectable/".
std::string summarize(const NamedSheet& sheet);

// "NAME import=CODE/SIZE/SHA file=CODE/COUNT/SIZE/SHA memory=CODE/COUNT/SIZE/SHA", with "-" for
// an export that was not made. SHA is the SHA-256 of the bytes in hex.
std::string summaryLine(const std::string& name, const RoundTrip& trip);

}  // namespace kqcss::test
