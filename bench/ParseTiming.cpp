// The reader alone: parseStyleSheet of style sheets and generated sheets into a Stylesheet in
// a per-call arena, as one import does before it makes any record, so the reader's own speed
// is seen apart from the mapping and the output block.
//
//   kqcss_parse_timing FILE|N...   each file, or the generated sheet of N selectors: ms, MB/s
//                                  and the rules read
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

// One call's parse: the number of rules read, or -1 when the reader refuses the text.
long parseOnce(const std::string& text) {
  kqcss::Arena arena;
  const kqcss::ArenaScope scope(arena);
  kqcss::Stylesheet sheet;
  if (kqcss::parseStyleSheet(text.c_str(), sheet) != 0) return -1;
  return static_cast<long>(sheet.rules().size());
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
  if (argc < 2) {
    std::fprintf(stderr, "usage: kqcss_parse_timing FILE|N...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i < argc; ++i) {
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
    double secs = medianSeconds(text, rules);
    if (secs < 0) {
      std::fprintf(stderr, "the reader refuses %s\n", argv[i]);
      status = 1;
      continue;
    }
    std::printf("parse %s bytes=%zu rules=%ld ms=%.3f MB/s=%.1f\n", name.c_str(), text.size(),
                rules, secs * 1e3, text.size() / secs / 1e6);
  }
  return status;
}
