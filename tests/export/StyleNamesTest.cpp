// Style names as selectors: the texts made from names, the refused characters, the body test.
#include "export/StyleNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/Result.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif
#include "support/DocumentBuilder.h"

namespace kqcss {
namespace {

using test::TestRecord;

// What the export makes of a record's name: its selector text and whether it is the body style.
struct NamedSelector {
  std::string text;
  bool isBody;
};

NamedSelector selectorFor(const TestRecord& record) {
  std::vector<std::uint8_t> bytes = record.bytes();
  const StyleRecord style(bytes.data(), bytes.size());
  SelectorTexts texts;
  return {std::string(texts.textOf(style)), SelectorTexts::isBody(style)};
}

TEST(SelectorTexts, BlanksBecomeUnderscoresAndNothingElseChanges) {
  const struct {
    const char16_t* name;
    const char* text;
  } kCases[] = {
      {u"Heading 1", "Heading_1"},
      {u"  x", "__x"},
      {u"a.b", "a.b"},
      {u"a:b", "a:b"},
      {u"[x]", "[x]"},
      {u"Mixed Case *-", "Mixed_Case_*-"},
      {u"caf\u00e9", "caf\xe9"},  // a byte above 127 in the ANSI page passes unchanged
      {u"x", "x"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, selectorFor(TestRecord::paragraph(c.name)).text);
  }
}

TEST(SelectorTexts, NamesThatCannotBeSelectorsAreRefused) {
  for (const char16_t* name : {u"a/b", u"#x", u"x}y", u"x{y", u"a@b", u"a\\b", u"p #"}) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(name)));
    try {
      selectorFor(TestRecord::paragraph(name));
      ADD_FAILURE() << "no result code";
    } catch (Result code) {
      EXPECT_EQ(Result::BadStyleName, code);
    }
  }
}

#ifndef _WIN32
// In code page 932 the second byte of a character can equal a refused character: the name
// is tested by its characters, so Japanese names pass while a real "#" or "@" is still refused.
TEST(SelectorTexts, DoubleByteCharactersAreNotTakenForRefusedOnes) {
  struct CodePage932 {
    unsigned previous = KQ_GetAnsiCodePage();
    CodePage932() { KQ_SetAnsiCodePage(932); }
    ~CodePage932() { KQ_SetAnsiCodePage(previous); }
  } codePage;
  ASSERT_EQ(932u, KQ_GetAnsiCodePage());
  // U+8868 is 95 5C and U+30A1 is 83 40 in code page 932.
  EXPECT_EQ("\x95\x5c_\x83\x40", selectorFor(TestRecord::paragraph(u"\u8868 \u30a1")).text);
  for (const char16_t* name : {u"\u8868#", u"@\u30a1"}) {
    try {
      selectorFor(TestRecord::paragraph(name));
      ADD_FAILURE() << "no result code";
    } catch (Result code) {
      EXPECT_EQ(Result::BadStyleName, code);
    }
  }
}
#endif

TEST(SelectorTexts, TheNameEndsAtItsZeroUnitOrItsSize) {
  TestRecord cut = TestRecord::paragraph(u"abcdef");
  cut.nameSize = 6;  // three units, no terminator among them
  EXPECT_EQ("abc", selectorFor(cut).text);

  TestRecord early = TestRecord::paragraph(std::u16string(u"ab\0cd", 5));
  EXPECT_EQ("ab", selectorFor(early).text);
}

// The export converts every name of a table with one SelectorTexts: what it gives for each name
// must not depend on the names before it, nor on a refused one in between.
TEST(SelectorTexts, ReusedBuffersGiveEachNameItsOwnText) {
  const std::u16string longName = u"\u00c9tiquette " + std::u16string(40, u'x') + u" \u00e9";
  const std::u16string thirtyTwo(32, u'q');
  const struct {
    std::u16string name;
    const char* text;  // nullptr: refused
  } kSteps[] = {
      {longName, nullptr},  // filled in from fresh buffers below
      {u"h1", "h1"},
      {thirtyTwo, nullptr},
      {thirtyTwo + u"r", nullptr},
      {u"a/b", nullptr},
      {u"\u00e9 #", nullptr},
      {u"caf\u00e9 au lait", "caf\xe9_au_lait"},
      {u"p", "p"},
  };
  SelectorTexts texts;
  for (const auto& step : kSteps) {
    SCOPED_TRACE(testing::PrintToString(step.name));
    std::vector<std::uint8_t> bytes = TestRecord::paragraph(step.name).bytes();
    StyleRecord record(bytes.data(), bytes.size());
    StyleRecord copy = record;  // the export keeps copies of the records it has reduced
    bool refused = false;
    std::string expected;
    try {
      expected = std::string(SelectorTexts().textOf(record));
    } catch (Result code) {
      EXPECT_EQ(Result::BadStyleName, code);
      refused = true;
    }
    if (step.text != nullptr) {
      EXPECT_EQ(step.text, expected);
    }
    EXPECT_EQ(step.name, std::u16string(copy.name()));
    try {
      EXPECT_EQ(expected, std::string(texts.textOf(copy)));
      EXPECT_FALSE(refused);
    } catch (Result code) {
      EXPECT_EQ(Result::BadStyleName, code);
      EXPECT_TRUE(refused);
    }
  }
  // The long names kept every unit, and their blanks became underscores.
  std::vector<std::uint8_t> bytes = TestRecord::paragraph(longName).bytes();
  EXPECT_EQ("\xc9tiquette_" + std::string(40, 'x') + "_\xe9",
            std::string(texts.textOf(StyleRecord(bytes.data(), bytes.size()))));
}

TEST(SelectorTexts, BodyIsFourLettersInAnyAsciiCaseWithNameSizeTen) {
  const struct {
    const char16_t* name;
    bool isBody;
  } kCases[] = {
      {u"body", true},   {u"BODY", true}, {u"Body", true}, {u"bOdY", true},
      {u"body1", false}, {u"bo", false},  {u"bod", false}, {u"html", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(std::u16string(c.name)));
    EXPECT_EQ(c.isBody, selectorFor(TestRecord::paragraph(c.name)).isBody);
  }

  // The name size counts, not the text: "body" with room for more is not the body style.
  TestRecord padded = TestRecord::paragraph(std::u16string(u"body\0", 5));
  EXPECT_EQ(12, padded.bytes()[246]);
  const NamedSelector made = selectorFor(padded);
  EXPECT_EQ("body", made.text);
  EXPECT_FALSE(made.isBody);

  // Name size ten and "body" in the first four units, though no zero unit ends them.
  TestRecord unended = TestRecord::paragraph(u"BodyX");
  unended.nameSize = 10;
  const NamedSelector five = selectorFor(unended);
  EXPECT_EQ("BodyX", five.text);
  EXPECT_TRUE(five.isBody);
}

}  // namespace
}  // namespace kqcss
