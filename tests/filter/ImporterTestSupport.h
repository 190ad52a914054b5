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
