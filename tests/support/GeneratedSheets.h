// Style sheets made by program: the large regular sheets of the benchmarks and seeded random
// sheets from the vocabulary's words and the reader's special characters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kqcss::test {

// A sheet of n rules with n distinct selectors and a handful of declarations each.
std::string generatedSheet(int n);

// What bytes a random sheet may hold besides printable ASCII, blanks, tabs and line ends.
enum class SheetBytes {
  Printable,  // nothing else
  Raw,        // also control bytes, bytes 0x80..0xFF and double-byte pairs of code page 932
  BestFit,    // as Raw, always UTF-16, with characters Windows maps to look-alikes (best fit)
};

// A sheet as the host hands it to KQ_Import: its name and its bytes with the terminating zero
// (a zero unit after a byte-order mark).
struct NamedSheet {
  std::string name;
  std::vector<std::uint8_t> text;
};

// The random sheet of this seed: the same bytes on every platform and compiler. Some come as
// UTF-16 (little- or big-endian, with their mark); Printable ones hold ASCII units only. Raw ones
// hold no character that converts to the ANSI code page by best fit, so that our POSIX layer
// (which gives the default character instead) and Windows convert them alike.
NamedSheet randomSheet(std::uint64_t seed, SheetBytes bytes);

// `count` random sheets of seeds first, first + 1, ..., named PREFIX-SEED.
std::vector<NamedSheet> randomSheets(const std::string& prefix, std::uint64_t first, int count,
                                     SheetBytes bytes);

// The host's text for ANSI bytes: the bytes and a zero byte.
NamedSheet ansiSheet(std::string name, const std::string& css);

// The .css files of a folder in name order, each named corpus/FILE and ended as the host ends
// it: a zero byte, or a zero unit after a byte-order mark. Empty when the folder is missing.
std::vector<NamedSheet> sheetsOfFolder(const std::string& folder);

// generated-1000 and generated-10000: the benchmark's sheets of that many selectors.
std::vector<NamedSheet> generatedSheets();

// random-1 to random-300: the printable random sheets whose outputs tests/golden pins.
std::vector<NamedSheet> goldenRandomSheets();

// The sheet's bytes as a file holds them: without the host's terminating zero byte or unit.
std::vector<std::uint8_t> fileBytes(const NamedSheet& sheet);

}  // namespace kqcss::test
