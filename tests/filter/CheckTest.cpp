// KQ_Check: the importer with a listener. Selectors that make no record, the reader's reports
// passed through with their lines, the result codes of KQ_Import, and the same table either way.
#include "kqcss/check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ImporterTestSupport.h"
#include "filter/Importer.h"
#include "support/Corpus.h"

namespace kqcss {
namespace {

// Every report as "LINE KIND [TEXT] [DETAIL]", the detail only when the callback got one.
struct Checked {
  std::uint16_t result = 0xFFFF;
  std::vector<std::string> reports;
};

void record(void* context, std::int32_t kind, std::uint32_t line, const char* text,
            const char* detail) {
  auto& reports = *static_cast<std::vector<std::string>*>(context);
  std::string entry = std::to_string(line) + " " + std::to_string(kind) + " [" + text + "]";
  if (detail != nullptr) entry += std::string(" [") + detail + "]";
  reports.push_back(entry);
}

Checked check(const void* text) {
  Checked checked;
  checked.result = KQ_Check(text, record, &checked.reports);
  return checked;
}

Checked check(const std::string& text) { return check(text.c_str()); }

TEST(Check, SelectorsThatMakeNoRecord) {
  const std::string tooLong = "p." + std::string(32765, 'y');  // 32767 characters
  const Checked checked = check(
      "h1 { colour: red }\n"
      "h1, h2,\n  h1 { margin-top: 1px }\n" +
      tooLong +
      " { color: red }\n"
      "p, P { color: blue }\nh2 { }\nh2 { color: red }");
  ASSERT_EQ(0, checked.result);
  // The reader's reports come first, in the order of the text; then the selectors, rule by rule.
  const std::vector<std::string> expected = {
      "1 7 [colour] [red]",     "6 6 [h2]",  "2 12 [h1]", "2 12 [h1]",
      "4 13 [" + tooLong + "]", "7 12 [h2]",
  };
  EXPECT_EQ(expected, checked.reports);
}

TEST(Check, GivesTheResultCodesOfTheImport) {
  const std::vector<std::uint8_t> bomOnly = utf16Bytes(u"", false);
  const struct {
    const char* name;
    const void* text;
  } kCases[] = {
      {"null", nullptr},
      {"empty", ""},
      {"blanks", "   "},
      {"html", "<html><style>h1 { color: red }</style>"},
      {"no rule", "@media print { h1 { color: red } }"},
      {"a mark alone", bomOnly.data()},
      {"a sheet", "h1 { color: red }"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::uint16_t expected = importText(c.text).result;
    EXPECT_EQ(expected, check(c.text).result);
    EXPECT_EQ(expected, KQ_Check(c.text, nullptr, nullptr));
  }
  // What the reader dropped is told even when the import then finds no rule.
  const Checked noRule = check("@media print { h1 { color: red } }");
  EXPECT_EQ(KQ_RESULT_BAD_ARGUMENT, noRule.result);
  EXPECT_EQ((std::vector<std::string>{"1 4 [@media print] [h1 { color: red]"}), noRule.reports);
}

// The text is decoded as KQ_Import decodes it; the lines survive the decoding.
TEST(Check, Utf16TextsGiveTheSameReports) {
  const char* const css = "h1 {\n  colour: red;\n}\n\nh1 { margin: 0 }\n@import x;";
  const Checked ansi = check(css);
  ASSERT_EQ(0, ansi.result);
  EXPECT_EQ((std::vector<std::string>{"2 7 [colour] [red]", "5 8 [margin-top] [0]",
                                      "5 8 [margin-bottom] [0]", "5 8 [margin-right] [0]",
                                      "5 8 [margin-left] [0]", "6 3 [@import x]", "5 12 [h1]"}),
            ansi.reports);
  for (bool bigEndian : {false, true}) {
    SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
    const std::vector<std::uint8_t> wide = utf16Bytes(asciiUnits(css), bigEndian);
    const Checked checked = check(wide.data());
    EXPECT_EQ(ansi.result, checked.result);
    EXPECT_EQ(ansi.reports, checked.reports);
  }
}

// A colour text that the value check lets through and the mapping cannot read is told once,
// on the line of the declaration whose value the record took, as the records are made. A table
// cell reads its background twice, for its head and its table part.
TEST(Check, ColoursTheImportCannotRead) {
  const Checked checked = check(
      "h1 { color: rgb(1.5,0,0) }\n"
      "h2, h3 {\n  color: red;\n  background-color: rgba(0,0,0) }\n"
      "p { color: rgb(0,0) }\np { color: rgb(0,0,0,.5) }\n"
      "td { display: table-cell;\n background: rgb(1,2) }\n"
      "em { color: rgba(0,0,0,.5) }\n");
  ASSERT_EQ(0, checked.result);
  const std::vector<std::string> expected = {
      "1 14 [color] [rgb(1.5,0,0)]",        "4 14 [background-color] [rgba(0,0,0)]",
      "6 14 [color] [rgb(0,0,0,.5)]",       "6 12 [p]",
      "8 14 [background-color] [rgb(1,2)]",
  };
  EXPECT_EQ(expected, checked.reports);
}

TEST(Check, CountsWhatTheReaderKept) {
  const char* const css =
      "h1 { color: red; colour: red; margin: 0 1pt }\n"
      "@media print { p { color: red } }\n"
      "h2 { margin: 1pt; color: rgb(0,0) }\n";
  KQ_CheckCounts counts{};
  counts.size = sizeof counts;
  std::vector<std::string> reports;
  EXPECT_EQ(0, KQ_CheckCounted(css, record, &reports, &counts));
  // h1 keeps color and margin's two longhands with a length; h2 four margins and the colour.
  EXPECT_EQ(2u, counts.rules);
  EXPECT_EQ(8u, counts.declarations);
  EXPECT_EQ(sizeof counts, counts.size);
  EXPECT_EQ(check(css).reports, reports);

  // Without a callback the figures are the same; a short structure gets only what fits.
  KQ_CheckCounts quiet{};
  quiet.size = sizeof quiet;
  EXPECT_EQ(0, KQ_CheckCounted(css, nullptr, nullptr, &quiet));
  EXPECT_EQ(8u, quiet.declarations);
  KQ_CheckCounts shorter{};
  shorter.size = 8;
  shorter.declarations = 77;
  EXPECT_EQ(0, KQ_CheckCounted(css, nullptr, nullptr, &shorter));
  EXPECT_EQ(2u, shorter.rules);
  EXPECT_EQ(77u, shorter.declarations);

  // A text the import refuses at once counts nothing and gives its code.
  KQ_CheckCounts none{};
  none.size = sizeof none;
  EXPECT_EQ(KQ_RESULT_BAD_INPUT, KQ_CheckCounted("", record, &reports, &none));
  EXPECT_EQ(0u, none.rules);
  EXPECT_EQ(0u, none.declarations);
}

std::vector<std::uint8_t> hostTextOf(const std::filesystem::path& path) {
  const std::string text = test::readBytes(path);
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.push_back(0);
  if (test::startsWithUtf16Mark(text)) bytes.push_back(0);
  return bytes;
}

class Counter final : public Diagnostics {
 public:
  void report(const Diagnostic&) override { ++reports; }
  int reports = 0;
};

// A listener leaves the table as it is: an import with one gives KQ_Import's block byte for
// byte.
TEST(Check, TheTableIsTheSameWithAListener) {
  const std::vector<std::filesystem::path> files = test::corpusSheets();
  ASSERT_FALSE(files.empty()) << "no style sheets in " << test::corpusPlaces();
  for (const auto& path : files) {
    SCOPED_TRACE(path.string());
    const std::vector<std::uint8_t> text = hostTextOf(path);
    const ImportOutcome quiet = importText(text.data());
    ASSERT_EQ(0, quiet.result);

    Counter counter;
    void* handle = nullptr;
    Importer importer(nullptr, nullptr, text.data(), &handle, nullptr, nullptr, &counter);
    ASSERT_NO_THROW(importer.run());
    ASSERT_NE(nullptr, handle);
    EXPECT_EQ(quiet.bytes, copyGlobalBlock(handle));
    GlobalFree(handle);
    EXPECT_GT(counter.reports, 0);
    EXPECT_EQ(0, check(text.data()).result);

    // KQ_CheckImport hands out that same block beside the reports and figures of KQ_Check.
    std::vector<std::string> reports;
    KQ_CheckCounts counts{};
    counts.size = sizeof counts;
    void* kept = nullptr;
    ASSERT_EQ(0, KQ_CheckImport(text.data(), record, &reports, &counts, &kept));
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(quiet.bytes, copyGlobalBlock(kept));
    GlobalFree(kept);
    EXPECT_EQ(check(text.data()).reports, reports);
    EXPECT_GT(counts.declarations, 0u);
  }
}

// A failing import hands nothing out and leaves the handle variable as it was; a null one is
// refused as KQ_Import refuses it.
TEST(Check, CheckImportHandsOutNothingOnFailure) {
  int marker = 0;
  void* handle = &marker;
  std::vector<std::string> reports;
  EXPECT_EQ(KQ_RESULT_BAD_ARGUMENT,
            KQ_CheckImport("@media print { h1 { color: red } }", record, &reports, nullptr,
                           &handle));
  EXPECT_EQ(&marker, handle);
  EXPECT_EQ(1u, reports.size());
  EXPECT_EQ(KQ_RESULT_BAD_INPUT, KQ_CheckImport("", nullptr, nullptr, nullptr, &handle));
  EXPECT_EQ(&marker, handle);
  EXPECT_EQ(KQ_RESULT_BAD_ARGUMENT,
            KQ_Import(nullptr, nullptr, "h1 { color: red }", nullptr, nullptr, nullptr));
  EXPECT_EQ(KQ_RESULT_BAD_ARGUMENT,
            KQ_CheckImport("h1 { color: red }", nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
}  // namespace kqcss
