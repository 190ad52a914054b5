// The digest and the sheet generator that the golden outputs rest on: SHA-256 against published
// and independently computed vectors, and random sheets that hold what their kind promises.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

#include "support/GeneratedSheets.h"
#include "support/Sha256.h"

namespace kqcss::test {
namespace {

std::string hex(const std::array<std::uint8_t, 32>& digest) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t byte : digest) out += {kHex[byte >> 4], kHex[byte & 15]};
  return out;
}

TEST(Sha256, KnownVectors) {
  const struct {
    std::string input;
    const char* digest;
  } kCases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      // Lengths around the block of 64 bytes and the 8 bytes of length in the last block.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(63, 'a'), "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
      {std::string(65, 'a'), "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
      {std::string(119, 'a'), "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
      {std::string(120, 'a'), "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.input.size());
    EXPECT_EQ(c.digest, sha256Hex(c.input));
    // The same bytes fed in uneven pieces give the same digest.
    Sha256 pieces;
    for (std::size_t at = 0, step = 1; at < c.input.size(); at += step, step = step % 97 + 13) {
      pieces.update(c.input.data() + at, std::min(step, c.input.size() - at));
    }
    EXPECT_EQ(c.digest, hex(pieces.finish())) << "in pieces";
  }
}

// The units of a sheet: bytes for ANSI text, code units after a byte-order mark.
std::vector<unsigned> unitsOf(const NamedSheet& sheet) {
  const auto& t = sheet.text;
  std::vector<unsigned> units;
  if (t.size() >= 2 && (t[0] == 0xFF && t[1] == 0xFE)) {
    for (std::size_t i = 2; i + 1 < t.size(); i += 2) units.push_back(t[i] | (t[i + 1] << 8));
  } else if (t.size() >= 2 && (t[0] == 0xFE && t[1] == 0xFF)) {
    for (std::size_t i = 2; i + 1 < t.size(); i += 2) units.push_back((t[i] << 8) | t[i + 1]);
  } else {
    units.assign(t.begin(), t.end());
  }
  return units;
}

TEST(GeneratedSheets, RandomSheetsAreFixedBySeedAndEndAsTheHostEndsThem) {
  EXPECT_EQ(randomSheet(7, SheetBytes::Printable).text, randomSheet(7, SheetBytes::Printable).text);
  EXPECT_EQ(randomSheet(7, SheetBytes::Raw).text, randomSheet(7, SheetBytes::Raw).text);
  std::set<std::vector<std::uint8_t>> distinct;
  int utf16 = 0;
  for (const SheetBytes kind : {SheetBytes::Printable, SheetBytes::Raw}) {
    for (const NamedSheet& sheet : randomSheets("r", 1, 300, kind)) {
      SCOPED_TRACE(sheet.name);
      distinct.insert(sheet.text);
      const std::vector<unsigned> units = unitsOf(sheet);
      ASSERT_FALSE(units.empty());
      EXPECT_EQ(0u, units.back());
      for (std::size_t i = 0; i + 1 < units.size(); ++i) ASSERT_NE(0u, units[i]) << "at " << i;
      if (sheet.text[0] >= 0xFE) ++utf16;
    }
  }
  EXPECT_GT(distinct.size(), 590u);
  EXPECT_GT(utf16, 30);
}

// The golden set keeps to printable ASCII and blanks; the raw set reaches the other bytes.
TEST(GeneratedSheets, PrintableSheetsHoldNoControlOrHighUnits) {
  auto outside = [](unsigned unit) {
    return unit >= 0x7F || (unit < 0x20 && unit != '\t' && unit != '\n' && unit != '\r');
  };
  for (const NamedSheet& sheet : randomSheets("p", 1, 300, SheetBytes::Printable)) {
    const std::vector<unsigned> units = unitsOf(sheet);
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
      ASSERT_FALSE(outside(units[i])) << sheet.name << " at " << i << ": " << units[i];
    }
  }
  int rawWithOthers = 0;
  for (const NamedSheet& sheet : randomSheets("r", 1, 300, SheetBytes::Raw)) {
    const std::vector<unsigned> units = unitsOf(sheet);
    for (std::size_t i = 0; i + 1 < units.size(); ++i) {
      if (outside(units[i])) {
        ++rawWithOthers;
        break;
      }
    }
  }
  EXPECT_GT(rawWithOthers, 150);
}

}  // namespace
}  // namespace kqcss::test
