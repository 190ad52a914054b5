// Places the records of an import block into the smallest document block an export accepts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kqcss::test {

// A document block (header, one chunk, the style table section, its head) holding the
// records of an import block (12-byte header, then the records) in their order. Empty when
// the import block is malformed (a size or count that does not fit, a record running past
// its end) or holds more records than a style table can count (65535).
// Plain bytes only, so the command-line tool can use it as well as the tests.
std::vector<std::uint8_t> documentFromImportBlock(const std::uint8_t* block, std::size_t size);

}  // namespace kqcss::test
