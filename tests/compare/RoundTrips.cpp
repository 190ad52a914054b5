// kqcss_roundtrips: the same sheets through the library of this build, one summary line each,
// so that the outputs of libkqcss.so and of kqcss.dll under Wine can be compared byte for byte.
//   kqcss_roundtrips summary CODEPAGE [CORPUS_FOLDER]   lines of codes, counts and SHA-256s
//   kqcss_roundtrips detail CODEPAGE NAME               one made sheet's outputs in hex, to find
//                                                       where two builds differ
//   kqcss_roundtrips sheets FOLDER                      the made sheets as files, for fuzz seeds
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "support/GeneratedSheets.h"
#include "support/RoundTrip.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace {

using kqcss::test::NamedSheet;
using kqcss::test::SheetBytes;

constexpr int kRawSheets = 300;
constexpr int kBestFitSheets = 30;

// Makes the ANSI code page the given one: set on POSIX, checked on Windows (where the locale
// chooses it: LANG=ja_JP.UTF-8 gives 932 under Wine).
bool useCodePage(unsigned codePage) {
#ifdef _WIN32
  if (GetACP() == codePage) return true;
  std::fprintf(stderr, "kqcss_roundtrips: the ANSI code page is %u, not %u\n", GetACP(), codePage);
  return false;
#else
  if (KQ_SetAnsiCodePage(codePage) != 0) return true;
  std::fprintf(stderr, "kqcss_roundtrips: code page %u is not supported\n", codePage);
  return false;
#endif
}

// The sheets made for the code pages: together they hold every pair of a byte 0x80-0xFF and a
// byte after it, and every UTF-16 unit from U+0080 on, in selectors and in font names, so that
// every byte, every character, every best-fit mapping and every lacking character of a page
// goes through both roads. They are made from no code page and are the same under each.
constexpr int kPairSheets = 80;
constexpr int kPairs = 128 * 255;  // lead 0x80-0xFF, then any byte but zero
constexpr int kUnitSheets = 224;
constexpr int kUnits = 0x10000 - 0x80;

// The i-th of count items in a fixed shuffled order: a step prime to count visits each once,
// and neighbours in the order lie far apart.
int shuffled(int i, int count) {
  return static_cast<int>(static_cast<std::int64_t>(i) * 7919 % count);
}

void putUnit(std::vector<std::uint8_t>& out, char16_t unit, bool bigEndian) {
  const auto high = static_cast<std::uint8_t>(unit >> 8);
  const auto low = static_cast<std::uint8_t>(unit & 0xFF);
  out.push_back(bigEndian ? high : low);
  out.push_back(bigEndian ? low : high);
}

std::vector<NamedSheet> codePageSheets() {
  static_assert(kPairs % kPairSheets == 0 && kUnits % kUnitSheets == 0);
  std::vector<NamedSheet> sheets;
  // ANSI text: rules of two pairs, one in the selector as the other is in the font name.
  for (int k = 0; k < kPairSheets; ++k) {
    std::string css;
    constexpr int kPerSheet = kPairs / kPairSheets;
    for (int i = 0; i + 1 < kPerSheet; i += 2) {
      std::string pairs[2];
      for (int j = 0; j < 2; ++j) {
        const int pair = shuffled(k * kPerSheet + i + j, kPairs);
        pairs[j] = {static_cast<char>(0x80 + pair / 255), static_cast<char>(1 + pair % 255)};
      }
      css += "p." + pairs[0] + pairs[1] + " { font-family: " + pairs[1] + pairs[0] +
             "; color: #102030 }\r\n";
    }
    sheets.push_back(kqcss::test::ansiSheet("pages/bytes-" + std::to_string(k + 1), css));
  }
  // UTF-16 text, little- and big-endian: rules of four units, two in the selector, two in the
  // font name.
  for (int k = 0; k < kUnitSheets; ++k) {
    const bool bigEndian = k % 2 == 1;
    NamedSheet sheet{"pages/units-" + std::to_string(k + 1), {}};
    putUnit(sheet.text, 0xFEFF, bigEndian);
    const auto put = [&](std::string_view ascii) {
      for (char c : ascii) putUnit(sheet.text, static_cast<char16_t>(c), bigEndian);
    };
    constexpr int kPerSheet = kUnits / kUnitSheets;
    for (int i = 0; i < kPerSheet; ++i) {
      const auto unit = static_cast<char16_t>(0x80 + shuffled(k * kPerSheet + i, kUnits));
      if (i % 4 == 0) put("p.");
      if (i % 4 == 2) put(" { font-family: ");
      putUnit(sheet.text, unit, bigEndian);
      if (i % 4 == 3 || i + 1 == kPerSheet) put("; color: #102030 }\r\n");
    }
    putUnit(sheet.text, 0, bigEndian);
    sheets.push_back(std::move(sheet));
  }
  // The same sheets once more without the styles whose names cannot be selectors, so that the
  // export of the others is compared too.
  const std::vector<NamedSheet> selectable = kqcss::test::selectableVariants(sheets);
  sheets.insert(sheets.end(), selectable.begin(), selectable.end());
  return sheets;
}

std::vector<NamedSheet> madeSheets() {
  std::vector<NamedSheet> sheets = kqcss::test::generatedSheets();
  for (auto& group :
       {kqcss::test::goldenRandomSheets(),
        kqcss::test::randomSheets("raw", 1, kRawSheets, SheetBytes::Raw),
        kqcss::test::randomSheets("bestfit", 1, kBestFitSheets, SheetBytes::BestFit)}) {
    sheets.insert(sheets.end(), group.begin(), group.end());
  }
  return sheets;
}

int summary(unsigned codePage, const char* corpus) {
  if (!useCodePage(codePage)) return 2;
  std::vector<NamedSheet> sheets;
  if (corpus != nullptr) {
    sheets = kqcss::test::sheetsOfFolder(corpus);
    const std::vector<NamedSheet> selectable = kqcss::test::selectableVariants(sheets);
    sheets.insert(sheets.end(), selectable.begin(), selectable.end());
  }
  for (const auto& group : {madeSheets(), codePageSheets()}) {
    sheets.insert(sheets.end(), group.begin(), group.end());
  }
  for (const NamedSheet& sheet : sheets) {
    const std::string line = kqcss::test::summarize(sheet);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

void printHex(const char* label, const std::vector<std::uint8_t>& bytes) {
  std::printf("%s %zu bytes\n", label, bytes.size());
  for (std::size_t at = 0; at < bytes.size(); at += 16) {
    std::printf("%08zx", at);
    for (std::size_t i = at; i < at + 16 && i < bytes.size(); ++i) std::printf(" %02x", bytes[i]);
    std::printf("\n");
  }
}

int detail(unsigned codePage, const std::string& name) {
  if (!useCodePage(codePage)) return 2;
  std::vector<NamedSheet> sheets = madeSheets();
  const std::vector<NamedSheet> pages = codePageSheets();
  sheets.insert(sheets.end(), pages.begin(), pages.end());
  for (const NamedSheet& sheet : sheets) {
    if (sheet.name != name) continue;
    const bool selectable = sheet.name.rfind("selectable/", 0) == 0;
    const kqcss::test::RoundTrip trip = selectable
                                            ? kqcss::test::roundTripOfSelectableStyles(sheet.text)
                                            : kqcss::test::roundTrip(sheet.text);
    std::printf("%s\n", kqcss::test::summaryLine(sheet.name, trip).c_str());
    printHex("text", sheet.text);
    printHex("import", trip.importBlock);
    printHex("file", trip.file.bytes);
    printHex("memory", trip.memory.bytes);
    return 0;
  }
  std::fprintf(stderr, "kqcss_roundtrips: no sheet %s\n", name.c_str());
  return 2;
}

int writeSheets(const std::string& folder) {
  for (const NamedSheet& sheet : madeSheets()) {
    const std::vector<std::uint8_t> bytes = kqcss::test::fileBytes(sheet);
    std::ofstream out(folder + "/" + sheet.name + ".css", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "kqcss_roundtrips: cannot write into %s\n", folder.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "summary") == 0) {
    return summary(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)),
                   argc >= 4 ? argv[3] : nullptr);
  }
  if (argc == 4 && std::strcmp(argv[1], "detail") == 0) {
    return detail(static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)), argv[3]);
  }
  if (argc == 3 && std::strcmp(argv[1], "sheets") == 0) return writeSheets(argv[2]);
  std::fprintf(stderr,
               "usage: kqcss_roundtrips summary CODEPAGE [CORPUS_FOLDER] | detail CODEPAGE NAME | "
               "sheets FOLDER\n");
  return 2;
}
