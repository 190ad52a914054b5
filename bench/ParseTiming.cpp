// The reader alone: parseStyleSheet of style sheets and generated sheets into a Stylesheet in
// a per-call arena, as one import does before it makes any record, so the reader's own speed
// is seen apart from the mapping and the output block.
//
//   kqcss_parse_timing [--once] FILE|N...   each file, or the generated sheet of N selectors:
//                                  ms, MB/s and the rules read, then what the call's arena took
//                                  (chunks, bytes reserved, bytes touched, touched per rule)
//
// With --once each text is parsed a single time and not timed, for instruction and page-fault
// counters (callgrind, perf stat) that should see one call.
//
// The time of one parse includes making the sheet and the arena and giving them back, as in a
// call. Every figure is the median of several runs (at least one, up to 200 while they take
// under a second), the first left out. This program holds the reader of its own build.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/Generated.h"
#include "bench/Median.h"
#include "model/Stylesheet.h"
#include "reader/StyleSheetParser.h"
#include "values/Arena.h"

namespace {

// An import walks the sheet's selector entries first, which gives the texts of several rules
// their rooms: counted with the parse, as it is part of what the sheet takes.
void settleAsAnImportDoes(const kqcss::Stylesheet& sheet) {
  static_cast<void>(sheet.selectorEntries());
}

// One call's parse: the number of rules read, or -1 when the reader refuses the text.
long parseOnce(const std::string& text) {
  kqcss::Arena arena;
  kqcss::Stylesheet sheet(&arena);
  if (kqcss::parseStyleSheet(text.c_str(), sheet) != 0) return -1;
  settleAsAnImportDoes(sheet);
  return static_cast<long>(sheet.rules().size());
}

struct ArenaFigures {
  std::size_t chunks = 0;
  std::size_t reserved = 0;
  std::size_t used = 0;
};

// What one parse's arena took, seen before the sheet and the arena go.
ArenaFigures arenaOfOneParse(const std::string& text, long& rules) {
  kqcss::Arena arena;
  ArenaFigures figures;
  {
    kqcss::Stylesheet sheet(&arena);
    rules = kqcss::parseStyleSheet(text.c_str(), sheet) != 0
                ? -1
                : static_cast<long>(sheet.rules().size());
    settleAsAnImportDoes(sheet);
    figures = {arena.chunkCount(), arena.reservedBytes(), arena.usedBytes()};
  }
  return figures;
}

// The median time of one parse in seconds, and the rules it read; negative on failure.
double medianSeconds(const std::string& text, long& rules) {
  return kqcss::bench::medianOfRuns([&] {
    const double start = kqcss::bench::seconds();
    rules = parseOnce(text);
    const double took = kqcss::bench::seconds() - start;
    return rules < 0 ? -1.0 : took;
  });
}

bool readFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  const bool once = argc > 1 && std::string(argv[1]) == "--once";
  if (once) ++first;
  if (argc <= first) {
    std::fprintf(stderr, "usage: kqcss_parse_timing [--once] FILE|N...\n");
    return 2;
  }
  int status = 0;
  for (int i = first; i < argc; ++i) {
    std::string text;
    char* end = nullptr;
    long n = std::strtol(argv[i], &end, 10);
    std::string name = argv[i];
    if (end != argv[i] && *end == '\0' && n > 0) {
      text = kqcss::bench::generatedSheet(static_cast<int>(n));
      name = "generated-" + name;
    } else if (!readFile(argv[i], text)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    // The reader takes the text up to its first zero byte, as the import hands it over.
    text.resize(std::min(text.size(), text.find('\0')));
    long rules = 0;
    if (once) {
      if (parseOnce(text) < 0) {
        std::fprintf(stderr, "the reader refuses %s\n", argv[i]);
        status = 1;
      }
      continue;
    }
    double secs = medianSeconds(text, rules);
    if (secs < 0) {
      std::fprintf(stderr, "the reader refuses %s\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("parse %s bytes=%zu rules=%ld ms=%.3f MB/s=%.1f\n", name.c_str(), text.size(),
                rules, secs * 1e3, text.size() / secs / 1e6);
    const ArenaFigures arena = arenaOfOneParse(text, rules);
    std::printf("arena %s chunks=%zu reserved=%zu touched=%zu touched/rule=%.1f\n", name.c_str(),
                arena.chunks, arena.reserved, arena.used,
                rules > 0 ? static_cast<double>(arena.used) / static_cast<double>(rules) : 0.0);
  }
  return status;
}
