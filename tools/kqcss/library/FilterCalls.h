// The tool as the filter's host: the three exports called with blocks the tool owns, and the
// blocks they return read back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kqcss/Bytes.h"
#include "kqcss/CheckFinding.h"

namespace kqcss::tool {

struct ImportOutcome {
  std::uint16_t code = 0;
  ByteVector table;  // the import block as returned, on success
};

// KQ_Import on text in one of the filter's two forms (ANSI with its zero byte, or UTF-16 with a
// byte-order mark and a zero unit).
ImportOutcome callImport(Bytes filterText);

struct ExportOutcome {
  std::uint16_t code = 0;
  ByteVector text;         // memory mode: the CSS text, without the block's zero byte
  std::int32_t count = 0;  // the byte count the filter reported
};

// KQ_Export into a new memory block.
ExportOutcome callExportToMemory(Bytes document);

// KQ_Export onto an open file handle (as Files.h hands it out); the text goes to the file.
ExportOutcome callExportToFile(Bytes document, void* file);

struct CheckOutcome {
  std::uint16_t code = 0;  // the result code KQ_Import gives for the text
  CheckFindings findings;
  CheckKept kept;
  bool lostFindings = false;  // memory ran out while a report was kept
  ByteVector table;           // keepTable: the import block as KQ_Import returns it, on success
};

// KQ_CheckCounted on text in one of the filter's two forms: every report, in line order (those
// of one line in the order they came), and what the reader kept. keepTable calls
// KQ_CheckImport instead, so that the same import gives the block too. wanted, where given,
// picks the kinds of report kept; the others are not stored.
CheckOutcome callCheck(Bytes filterText, bool keepTable = false,
                       bool (*wanted)(int kind) = nullptr);

struct FilterInfoValues {
  std::uint32_t size = 0;
  std::uint32_t lowestVersion = 0;
  std::uint32_t highestVersion = 0;
  std::uint32_t constant12 = 0;  // the value at offset 12
  std::uint16_t constant22 = 0;  // the value at offset 22
};

FilterInfoValues callFilterInfo();

// The ANSI code page the filter converts with, where the host chooses it (not on Windows, where
// it is the system's): KQ_SetAnsiCodePage and KQ_GetAnsiCodePage. setAnsiCodePage is false
// for a page the library does not support.
bool hostChoosesCodePage();
bool setAnsiCodePage(unsigned codePage);
std::optional<unsigned> ansiCodePage();

}  // namespace kqcss::tool
