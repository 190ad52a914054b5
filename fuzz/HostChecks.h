// What a host relies on after a successful call, checked on every fuzz input: a break aborts,
// so libFuzzer keeps the input as a finding.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "support/ImportBlock.h"

[[noreturn]] inline void hostCheckFailed(const char* what, const std::string& detail) {
  std::fprintf(stderr, "host check failed: %s: %s\n", what, detail.c_str());
  std::abort();
}

// An import block whose header is {total, 12, count} with total within GlobalSize, whose count
// of records chains exactly to total, and whose attribute blocks chain exactly to each record's
// length: the walk a host makes over the table.
inline void checkImportBlock(void* handle) {
  const std::vector<std::uint8_t> bytes = kqcss::copyGlobalBlock(handle);
  kqcss::ImportedTable table;
  const std::string fault = kqcss::readImportTable(bytes.data(), bytes.size(), table);
  if (!fault.empty()) hostCheckFailed("import block", fault);
}

// A memory-mode export: the count is the text's bytes, the block holds them and one zero byte.
inline void checkMemoryExport(void* handle, std::int32_t count) {
  const std::size_t size = GlobalSize(handle);
  if (count < 0 || size != static_cast<std::size_t>(count) + 1) {
    hostCheckFailed("memory export",
                    "count " + std::to_string(count) + ", block of " + std::to_string(size));
  }
  const auto* text = static_cast<const std::uint8_t*>(GlobalLock(handle));
  if (text == nullptr) hostCheckFailed("memory export", "the block cannot be locked");
  const bool zeroEnded = text[size - 1] == 0;
  GlobalUnlock(handle);
  if (!zeroEnded) hostCheckFailed("memory export", "no zero byte after the text");
}
