// Two tricks of the import timed in the call that uses them, each against its plain form on the
// same text, in alternating rounds:
//
//   kqcss_trick_timing length INPUT...    the import's measure of the host's text, sixteen bytes
//                                         at a time (runs::textLength) against the C runtime's
//                                         strlen, beside the whole KQ_Import of that text
//   kqcss_trick_timing entries INPUT...   the import's work on the sheet (the parse, the
//                                         selectors' entries, the mapping of every record) with
//                                         the entries counted while the sheet fills, against a
//                                         sheet whose entries grow rule by rule; ms and the
//                                         bytes of the call's arena touched
//
// INPUT is a style sheet's file, N for the generated sheet of N distinct selectors, or NxK for
// that sheet K times over (every text in K rules). Each figure is the median of five rounds,
// each round the median of several runs (bench/Median.h), the two forms taking turns. The
// program links the filter of its own build and is built by every preset that builds the
// benchmarks' timing host, the Windows one included, since the measure of the text is there for
// a C runtime that reads a text byte by byte: run it as kqcss_trick_timing.exe under Wine
// (source scripts/wine-env.sh, then "$KQCSS_WINE" kqcss_trick_timing.exe length FILE).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/Generated.h"
#include "bench/Median.h"
#include "filter/Importer.h"
#include "import/RecordMapping.h"
#include "import/RecordSink.h"
#include "kqcss/kqcss.h"
#include "model/Stylesheet.h"
#include "platform/Platform.h"
#include "reader/ByteRuns.h"
#include "reader/StyleSheetParser.h"
#include "values/Arena.h"

namespace {

constexpr int kRounds = 5;

struct Input {
  std::string name;
  std::string text;  // the host's text: the sheet's bytes up to its first zero byte
};

bool readInput(const char* argument, Input& input) {
  char* end = nullptr;
  const long selectors = std::strtol(argument, &end, 10);
  if (end != argument && selectors > 0 && (*end == '\0' || *end == 'x')) {
    const long times = *end == 'x' ? std::strtol(end + 1, &end, 10) : 1;
    if (*end != '\0' || times <= 0) return false;
    const std::string sheet = kqcss::bench::generatedSheet(static_cast<int>(selectors));
    for (long i = 0; i < times; ++i) input.text += sheet;
    input.name = std::string("generated-") + argument;
    return true;
  }
  std::ifstream in(argument, std::ios::binary);
  if (!in) return false;
  input.text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  input.text.resize(std::min(input.text.size(), input.text.find('\0')));
  const char* base = std::strrchr(argument, '/');
  input.name = base != nullptr ? base + 1 : argument;
  return true;
}

// The median over the rounds of each form's median time, in seconds; the forms take turns in
// every round, each going first in every other one, so that a machine busy for a while slows
// both. Negative when a run fails.
template <typename First, typename Second>
void timeInTurns(First first, Second second, double& firstSeconds, double& secondSeconds) {
  std::vector<double> firsts;
  std::vector<double> seconds;
  for (int round = 0; round < kRounds; ++round) {
    if (round % 2 == 0) firsts.push_back(kqcss::bench::medianOfRuns(first));
    seconds.push_back(kqcss::bench::medianOfRuns(second));
    if (round % 2 != 0) firsts.push_back(kqcss::bench::medianOfRuns(first));
  }
  std::sort(firsts.begin(), firsts.end());
  std::sort(seconds.begin(), seconds.end());
  firstSeconds = firsts.front() < 0 ? -1 : firsts[kRounds / 2];
  secondSeconds = seconds.front() < 0 ? -1 : seconds[kRounds / 2];
}

// What the compiler cannot see through: the text's address, read anew for each measure, and
// the lengths, kept.
const char* volatile measuredText = nullptr;
volatile std::size_t measuredLength = 0;

template <bool kSixteenAtATime>
double measureOnce() {
  const double start = kqcss::bench::seconds();
  const char* text = measuredText;
  measuredLength = kSixteenAtATime ? kqcss::runs::textLength(text) : std::strlen(text);
  return kqcss::bench::seconds() - start;
}

double importOnce(const std::string& text) {
  void* table = nullptr;
  const double start = kqcss::bench::seconds();
  const std::uint16_t result = KQ_Import(nullptr, nullptr, text.c_str(), &table, nullptr, nullptr);
  const double took = kqcss::bench::seconds() - start;
  if (result != 0) return -1;
  GlobalFree(table);
  return took;
}

int timeLength(const Input& input) {
  measuredText = input.text.c_str();
  double runs = 0;
  double plain = 0;
  timeInTurns(measureOnce<true>, measureOnce<false>, runs, plain);
  const double import = kqcss::bench::medianOfRuns([&] { return importOnce(input.text); });
  if (import < 0) {
    std::fprintf(stderr, "KQ_Import refuses %s\n", input.name.c_str());
    return 1;
  }
  std::printf(
      "length %s bytes=%zu textLength_us=%.1f strlen_us=%.1f import_us=%.1f "
      "saved_of_import=%.2f%%\n",
      input.name.c_str(), input.text.size(), runs * 1e6, plain * 1e6, import * 1e6,
      100 * (plain - runs) / import);
  return 0;
}

// A record sink that keeps the current record's bytes and nothing after, as the importer's
// staging buffer does for a record.
class RecordBytes final : public kqcss::RecordSink {
 public:
  void start() {
    bytes_.clear();
    head_ = {};
  }
  void append(const void* bytes, std::uint32_t length) override {
    const auto* from = static_cast<const unsigned char*>(bytes);
    bytes_.insert(bytes_.end(), from, from + length);
    head_.length += length;
  }
  kqcss::StyleRecordHead& head() override { return head_; }

 private:
  std::vector<unsigned char> bytes_;
  kqcss::StyleRecordHead head_{};
};

// The import's steps on the sheet, in an arena of the size the import gives its own: the bytes
// of the arena touched, or 0 when the reader refuses the text. A sheet asked for its entries
// before it holds a rule enters every later rule one by one, each text's room of rules doubling
// as they come: the plain form of the counted entries.
template <bool kCounted>
std::size_t sheetWorkOnce(const std::string& text, RecordBytes& record) {
  kqcss::Arena arena;
  arena.expectBytes(kqcss::Importer::arenaBytesFor(text.size()));
  kqcss::Stylesheet sheet(&arena);
  if (!kCounted) static_cast<void>(sheet.selectorEntries());
  if (kqcss::parseStyleSheet(text.c_str(), text.size(), sheet) != 0) return 0;
  kqcss::RecordScratch scratch;
  for (kqcss::Stylesheet::Entry* entry : sheet.selectorEntries()) {
    std::uint8_t& met = kqcss::Stylesheet::callerMark(*entry);
    if (met != 0) continue;
    met = 1;
    record.start();
    kqcss::mapRecord(sheet, entry, record, scratch);
  }
  return arena.usedBytes();
}

int timeEntries(const Input& input) {
  RecordBytes record;
  std::size_t touched[2] = {};
  const auto counted = [&] {
    const double start = kqcss::bench::seconds();
    touched[0] = sheetWorkOnce<true>(input.text, record);
    const double took = kqcss::bench::seconds() - start;
    return touched[0] == 0 ? -1.0 : took;
  };
  const auto grown = [&] {
    const double start = kqcss::bench::seconds();
    touched[1] = sheetWorkOnce<false>(input.text, record);
    const double took = kqcss::bench::seconds() - start;
    return touched[1] == 0 ? -1.0 : took;
  };
  double countedSeconds = 0;
  double grownSeconds = 0;
  timeInTurns(counted, grown, countedSeconds, grownSeconds);
  if (countedSeconds < 0 || grownSeconds < 0) {
    std::fprintf(stderr, "the reader refuses %s\n", input.name.c_str());
    return 1;
  }
  std::printf(
      "entries %s bytes=%zu counted_ms=%.3f grown_ms=%.3f saved=%.1f%% "
      "counted_touched=%zu grown_touched=%zu saved_touched=%.1f%%\n",
      input.name.c_str(), input.text.size(), countedSeconds * 1e3, grownSeconds * 1e3,
      100 * (grownSeconds - countedSeconds) / grownSeconds, touched[0], touched[1],
      100 * (static_cast<double>(touched[1]) - static_cast<double>(touched[0])) /
          static_cast<double>(touched[1]));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  if (argc < 3 || (what != "length" && what != "entries")) {
    std::fprintf(stderr, "usage: kqcss_trick_timing length|entries FILE|N|NxK...\n");
    return 2;
  }
  int status = 0;
  for (int i = 2; i < argc; ++i) {
    Input input;
    if (!readInput(argv[i], input)) {
      std::fprintf(stderr, "cannot read %s\n", argv[i]);
      status = 1;
      continue;
    }
    if ((what == "length" ? timeLength(input) : timeEntries(input)) != 0) status = 1;
    std::fflush(stdout);
  }
  return status;
}
