// Importing through KQ_Import in the tests: the result code, the block's bytes and the table
// read back from them; and UTF-16 texts made from ASCII.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/ImportBlock.h"

namespace kqcss {

struct ImportOutcome {
  std::uint16_t result = 0xFFFF;
  std::size_t blockSize = 0;        // GlobalSize of the block handed over
  std::vector<std::uint8_t> bytes;  // the whole block
  ImportedTable table;
  std::string fault;  // readImportTable's answer: "" when the block is consistent

  // describeRecord of each record, in order.
  std::vector<std::string> records() const {
    std::vector<std::string> out;
    for (const ImportedRecord& record : table.records) out.push_back(describeRecord(record));
    return out;
  }
};

// Imports the text; on success the block is read and freed again.
inline ImportOutcome importText(const void* text) {
  ImportOutcome outcome;
  void* handle = nullptr;
  outcome.result = KQ_Import(nullptr, nullptr, text, &handle, nullptr, nullptr);
  if (outcome.result != 0 || handle == nullptr) return outcome;
  outcome.blockSize = GlobalSize(handle);
  outcome.bytes = copyGlobalBlock(handle);
  GlobalFree(handle);
  outcome.fault = readImportTable(outcome.bytes.data(), outcome.bytes.size(), outcome.table);
  return outcome;
}

inline ImportOutcome importText(const std::string& text) { return importText(text.c_str()); }

// Rules, one a line, whose first batch of records (the first 64000 bytes) is unlike the rest:
// records of a short name and a colour, and records of a long name and a table cell's many
// blocks, four times their size. The output block's room, judged from the first batch, is then
// too small (small records first) or larger than the table (large records first).
inline std::vector<std::string> skewedRules(bool largeFirst) {
  std::vector<std::string> rules;
  auto small = [&rules](int i) { rules.push_back("s" + std::to_string(i) + " { color: red }"); };
  auto large = [&rules](int i) {
    rules.push_back("td.large" + std::to_string(i) + std::string(280 + i % 7, 'n') +
                    " { border: 1pt solid red; padding: 2pt; margin: 1pt 2pt; width: 50%; "
                    "position: absolute; top: 1pt; left: 4pt; z-index: 3; "
                    "font: italic bold 11pt/13pt Arial; background-color: #abc }");
  };
  for (int i = 0; i < 400; ++i) largeFirst ? large(i) : small(i);
  for (int i = 0; i < 1200; ++i) largeFirst ? small(i) : large(i);
  return rules;
}

inline std::string joinRules(const std::vector<std::string>& rules) {
  std::string css;
  for (const std::string& rule : rules) css += rule + "\n";
  return css;
}

// The bytes of a UTF-16 text with its byte-order mark and the terminating zero unit, made
// from ASCII text and any extra units given as \uXXXX-free code units in `units`.
inline std::vector<std::uint8_t> utf16Bytes(const std::u16string& units, bool bigEndian) {
  std::vector<std::uint8_t> bytes;
  auto put = [&](char16_t unit) {
    const auto high = static_cast<std::uint8_t>(unit >> 8);
    const auto low = static_cast<std::uint8_t>(unit & 0xFF);
    bytes.push_back(bigEndian ? high : low);
    bytes.push_back(bigEndian ? low : high);
  };
  put(0xFEFF);
  for (char16_t unit : units) put(unit);
  put(0);
  return bytes;
}

inline std::u16string asciiUnits(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace kqcss
