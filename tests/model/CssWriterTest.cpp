// Tests of the CSS writer: the exact bytes of each piece of a rule, long pieces, and the flush
// points, with the pieces called as the export calls them.
#include "model/CssWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>


namespace kqcss {
namespace {

using namespace std::string_view_literals;

constexpr std::int16_t kColor = 32;
constexpr std::int16_t kFontFamily = 42;
constexpr std::int16_t kMarginTop = 61;
constexpr std::int16_t kUnnamed = 500;

// Null stands for an id without a name. writeRule turns it into empty text before calling the
// writer, so id 500 with the value "x" comes out as "\r\n\t: x;".
const char* testPropertyName(std::int16_t id) {
  switch (id) {
    case kColor:
      return "color";
    case kFontFamily:
      return "font-family";
    case kMarginTop:
      return "margin-top";
    default:
      return nullptr;
  }
}

// Keeps every piece as appended and what each flush sent.
class RecordingSink : public TextSink {
 public:
  void append(std::string_view piece) override {
    // Copied into a string of its own, because a view may refer to a buffer that is reused or gone
    // after the call. flush() leaves this list alone, so the pieces of a whole run can be compared
    // afterwards.
    pieces.emplace_back(piece);
    pending_ += piece;
  }
  // Counts the bytes appended since the last flush, not the total written, so it starts from zero
  // again after each flush.
  std::size_t fill() const override { return pending_.size(); }
  void flush() override {
    // The fill has to be noted before pending_ is cleared, or each entry would be zero.
    flushedFills.push_back(pending_.size());
    sent += pending_;
    pending_.clear();
  }
  // Everything written, sent or not.
  std::string text() const { return sent + pending_; }

  std::vector<std::string> pieces;
  std::vector<std::size_t> flushedFills;
  std::string sent;

 private:
  std::string pending_;
};

struct TestDeclaration {
  std::int16_t property;
  std::string value;
};

struct TestRule {
  std::string selector;
  std::vector<TestDeclaration> declarations;
};

// One rule's pieces, in the export's order: its head, a line a declaration, its end.
void writeRule(RecordingSink& sink, const TestRule& rule) {
  // The head brings no line break of its own: a declaration starts with "\r\n\t" and the end
  // starts with "\r\n". A rule without declarations therefore still closes on a new line, as "p
  // {\r\n}\r\n".
  writeRuleHead(sink, rule.selector);
  for (const TestDeclaration& declaration : rule.declarations) {
    const char* name = testPropertyName(declaration.property);
    writeDeclaration(sink, declaration.property, name != nullptr ? name : "", declaration.value);
  }
  writeRuleEnd(sink);
}

// The caller owns the sink and can look at its pieces and flushes after the call. The result joins
// sent and pending bytes, so it reads the same wherever a flush fell.
std::string write(const std::vector<TestRule>& rules, RecordingSink& sink) {
  for (const TestRule& rule : rules) writeRule(sink, rule);
  return sink.text();
}

TEST(CssWriterTest, WritesRulesByteForByte) {
  const struct {
    const char* label;
    TestRule rule;
    // A view made with the sv suffix keeps its full length when the text holds a zero byte; one
    // made from a plain literal would end at that byte.
    std::string_view expected;
  } kCases[] = {
      {"colour and family",
       {"p", {{kColor, "#ff0000"}, {kFontFamily, "Arial"}}},
       "p {\r\n\tcolor: #ff0000;\r\n\tfont-family: 'Arial';\r\n}\r\n"},
      {"no declarations", {"p", {}}, "p {\r\n}\r\n"},
      {"family list between one pair",
       {"h1", {{kFontFamily, "Times New Roman, serif"}}},
       "h1 {\r\n\tfont-family: 'Times New Roman, serif';\r\n}\r\n"},
      {"apostrophe inside a family",
       {"h1", {{kFontFamily, "O'Brien"}}},
       "h1 {\r\n\tfont-family: 'O'Brien';\r\n}\r\n"},
      {"empty family", {"h1", {{kFontFamily, ""}}}, "h1 {\r\n\tfont-family: '';\r\n}\r\n"},
      {"quotes only for font-family",
       {"p", {{kMarginTop, "1px"}, {kColor, "red"}}},
       "p {\r\n\tmargin-top: 1px;\r\n\tcolor: red;\r\n}\r\n"},
      {"class and id texts", {"p.note", {{kColor, "red"}}}, "p.note {\r\n\tcolor: red;\r\n}\r\n"},
      {"bytes written unchanged",
       {"Body_Text\xE4", {{kColor, "%s %d \\ \xFF"}}},
       "Body_Text\xE4 {\r\n\tcolor: %s %d \\ \xFF;\r\n}\r\n"},
      {"unnamed property", {"p", {{kUnnamed, "x"}}}, "p {\r\n\t: x;\r\n}\r\n"},
      {"zero byte in a value",
       {"p", {{kColor, std::string("a\0b"sv)}}},
       "p {\r\n\tcolor: a\0b;\r\n}\r\n"sv},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    // Each case needs a fresh sink, since text() would otherwise still hold the output of the
    // cases before it.
    RecordingSink sink;
    EXPECT_EQ(c.expected, write({c.rule}, sink));
  }
}

// The export hands on an empty value as a view of no bytes at all, which may point nowhere.
TEST(CssWriterTest, AnEmptyValueOfNoBytesIsWritten) {
  RecordingSink sink;
  // A default view has a null data pointer and size zero. The apostrophes that go with font-family
  // must still be written around nothing.
  writeDeclaration(sink, kFontFamily, "font-family", std::string_view());
  writeDeclaration(sink, kColor, "color", std::string_view());
  EXPECT_EQ("\r\n\tfont-family: '';\r\n\tcolor: ;", sink.text());
}

TEST(CssWriterTest, RulesFollowEachOtherAsSeparatePieces) {
  RecordingSink sink;
  EXPECT_EQ("p {\r\n\tcolor: red;\r\n\tfont-family: 'Arial';\r\n}\r\nh1 {\r\n}\r\n",
            write({{"p", {{kColor, "red"}, {kFontFamily, "Arial"}}}, {"h1", {}}}, sink));
  // One append per piece: four for the first rule and two for the second, which has no
  // declarations.
  const std::vector<std::string> pieces = {
      "p {", "\r\n\tcolor: red;", "\r\n\tfont-family: 'Arial';", "\r\n}\r\n", "h1 {", "\r\n}\r\n"};
  EXPECT_EQ(pieces, sink.pieces);
  EXPECT_TRUE(sink.flushedFills.empty());
}

// A rule "p {" + one "\r\n\tcolor: V;" line + "\r\n}\r\n" takes 19 bytes plus the value.
TestRule ruleOfBytes(std::size_t bytes) { return {"p", {{kColor, std::string(bytes - 19, 'v')}}}; }

TEST(CssWriterTest, FlushesAfterARuleOnceThresholdIsReached) {
  // The fill is compared after each whole rule. Six rules of 1000 bytes reach 6000 and are
  // flushed, leaving the last 100 pending. With 999 as the sixth the fill is 5999, so the flush
  // waits for the next rule and sends 6099. In the last case 2999 + 3001 reaches 6000 a second
  // time, which shows that counting restarts after a flush.
  const struct {
    const char* label;
    std::vector<std::size_t> ruleBytes;
    std::vector<std::size_t> flushedFills;
  } kCases[] = {
      {"exactly at the threshold", {1000, 1000, 1000, 1000, 1000, 1000, 100}, {6000}},
      {"one byte short", {1000, 1000, 1000, 1000, 1000, 999, 100}, {6099}},
      {"one rule over it", {6001, 20}, {6001}},
      {"below it to the end", {1000, 1000, 1000}, {}},
      {"again after a flush", {3000, 3000, 2999, 3001, 20}, {6000, 6000}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    std::vector<TestRule> rules;
    std::string expected;
    for (const std::size_t bytes : c.ruleBytes) {
      rules.push_back(ruleOfBytes(bytes));
      expected += "p {\r\n\tcolor: " + std::string(bytes - 19, 'v') + ";\r\n}\r\n";
    }
    RecordingSink sink;
    write(rules, sink);
    EXPECT_EQ(c.flushedFills, sink.flushedFills);
    // Sent and pending bytes together must equal the whole input, so a flush may neither drop nor
    // repeat anything.
    EXPECT_EQ(expected, sink.text());
  }
}

TEST(CssWriterTest, NeverFlushesInsideARule) {
  RecordingSink sink;
  // The head and the first line make 5014 bytes, and the second line brings the fill to 10025,
  // past the threshold while the rule is still open. The one flush must come after the closing
  // piece, at 10030 bytes.
  write({{"p", {{kColor, std::string(5000, 'a')}, {kColor, std::string(5000, 'b')}}}}, sink);
  // Must stop the test on failure, because the next line reads the first entry.
  ASSERT_EQ(1u, sink.flushedFills.size());
  EXPECT_EQ(sink.text().size(), sink.flushedFills[0]);
}

TEST(CssWriterTest, PiecesOfEveryLengthAreWrittenWhole) {
  // wsprintfA holds 1023 bytes and a zero; the lengths around it must come out the same.
  for (const std::size_t pieceBytes : {1022u, 1023u, 1024u, 1025u, 2048u, 9000u}) {
    SCOPED_TRACE(pieceBytes);
    // "\r\n\tcolor: " and ";" take 11 bytes, the font-family line 19 with its apostrophes.
    const std::string plain(pieceBytes - 11, 'x');
    const std::string family(pieceBytes - 19, 'f');
    // The head adds " {", two bytes, so the head and both declaration lines are each exactly
    // pieceBytes long. For 1024 the selector has 1022 bytes, the colour 1013 and the family 1005.
    const std::string selector(pieceBytes - 2, 's');
    RecordingSink sink;
    write({{selector, {{kColor, plain}, {kFontFamily, family}}}}, sink);
    const std::vector<std::string> pieces = {selector + " {", "\r\n\tcolor: " + plain + ";",
                                             "\r\n\tfont-family: '" + family + "';", "\r\n}\r\n"};
    // The loop indexes both lists by the same i, so unequal counts have to end the test here.
    ASSERT_EQ(pieces.size(), sink.pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_EQ(pieces[i].size(), sink.pieces[i].size()) << "piece " << i;
      EXPECT_EQ(pieces[i], sink.pieces[i]) << "piece " << i;
    }
  }
}

}  // namespace
}  // namespace kqcss
