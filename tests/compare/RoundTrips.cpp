// kqcss_roundtrips: the same sheets through the library of this build, one summary line each,
// so that the outputs of libkqcss.so and of kqcss.dll under Wine can be compared byte for byte.
//   kqcss_roundtrips summary CODEPAGE [CORPUS_FOLDER]   lines of codes, counts and SHA-256s
//   kqcss_roundtrips detail CODEPAGE NAME               one made sheet's outputs in hex, to find
//                                                       where two builds differ
//   kqcss_roundtrips sheets FOLDER                      the made sheets as files, for fuzz seeds
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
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
  const std::vector<NamedSheet> made = madeSheets();
  sheets.insert(sheets.end(), made.begin(), made.end());
  for (const NamedSheet& sheet : sheets) {
    const std::string line =
        kqcss::test::summaryLine(sheet.name, kqcss::test::roundTrip(sheet.text));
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
  for (const NamedSheet& sheet : madeSheets()) {
    if (sheet.name != name) continue;
    const kqcss::test::RoundTrip trip = kqcss::test::roundTrip(sheet.text);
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
