// The vocabulary: every property name and value keyword with its id, and the lookups' edges.
#include "reader/Vocabulary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss {
namespace {

// Pairs an expected id with its spelling. The id is a plain int, so the calls to propertyName cast
// it to the 16-bit type that function takes.
struct NamedId {
  int id;
  const char* text;
};

// clang-format off
const NamedId kProperties[] = {
    {0, "background"}, {1, "background-attachment"}, {2, "background-color"},
    {3, "background-image"}, {4, "background-position"}, {5, "background-repeat"},
    {6, "border"}, {7, "border-bottom"}, {8, "border-bottom-color"},
    {9, "border-bottom-style"}, {10, "border-bottom-width"}, {11, "border-collapse"},
    {12, "border-color"}, {13, "border-left"}, {14, "border-left-color"},
    {15, "border-left-style"}, {16, "border-left-width"}, {17, "border-right"},
    {18, "border-right-color"}, {19, "border-right-style"}, {20, "border-right-width"},
    {21, "border-spacing"}, {22, "border-style"}, {23, "border-top"},
    {24, "border-top-color"}, {25, "border-top-style"}, {26, "border-top-width"},
    {27, "border-width"}, {28, "bottom"}, {29, "caption-side"},
    {30, "clear"}, {31, "clip"}, {32, "color"},
    {33, "content"}, {34, "counter-increment"}, {35, "counter-reset"},
    {36, "cursor"}, {37, "direction"}, {38, "display"},
    {39, "empty-cells"}, {40, "float"}, {41, "font"},
    {42, "font-family"}, {43, "font-size"}, {44, "font-size-adjust"},
    {45, "font-stretch"}, {46, "font-style"}, {47, "font-variant"},
    {48, "font-weight"}, {49, "height"}, {50, "left"},
    {51, "letter-spacing"}, {52, "line-height"}, {53, "list-style"},
    {54, "list-style-image"}, {55, "list-style-position"}, {56, "list-style-type"},
    {57, "margin"}, {58, "margin-bottom"}, {59, "margin-left"},
    {60, "margin-right"}, {61, "margin-top"}, {62, "marker-offset"},
    {63, "max-height"}, {64, "max-width"}, {65, "min-height"},
    {66, "min-width"}, {67, "opacity"}, {68, "orphans"},
    {69, "outline"}, {70, "outline-color"}, {71, "outline-style"},
    {72, "outline-width"}, {73, "overflow"}, {74, "padding"},
    {75, "padding-bottom"}, {76, "padding-left"}, {77, "padding-right"},
    {78, "padding-top"}, {79, "page"}, {80, "page-break-after"},
    {81, "page-break-before"}, {82, "page-break-inside"}, {83, "position"},
    {84, "quotes"}, {85, "right"}, {86, "size"},
    {87, "table-layout"}, {88, "text-align"}, {89, "text-decoration"},
    {90, "text-decoration-color"}, {91, "text-indent"}, {92, "text-shadow"},
    {93, "text-transform"}, {94, "top"}, {95, "unicode-bidi"},
    {96, "vertical-align"}, {97, "visibility"}, {98, "white-space"},
    {99, "widows"}, {100, "width"}, {101, "word-spacing"},
    {102, "z-index"},
};

// Ids start at 1 here, because valueKeywordId answers 0 for a text that is no keyword. Property
// ids start at 0, so their lookup needs the separate value kUnknownProperty for that answer.
const NamedId kKeywords[] = {
    {1, "inherit"}, {2, "none"}, {3, "hidden"}, {4, "dotted"},
    {5, "dashed"}, {6, "solid"}, {7, "double"}, {8, "groove"},
    {9, "ridge"}, {10, "inset"}, {11, "outset"}, {12, "xx-small"},
    {13, "x-small"}, {14, "small"}, {15, "medium"}, {16, "large"},
    {17, "x-large"}, {18, "xx-large"}, {19, "smaller"}, {20, "larger"},
    {21, "italic"}, {22, "oblique"}, {23, "small-caps"}, {24, "normal"},
    {25, "bold"}, {26, "bolder"}, {27, "lighter"}, {28, "light"},
    {29, "100"}, {30, "200"}, {31, "300"}, {32, "400"},
    {33, "500"}, {34, "600"}, {35, "700"}, {36, "800"},
    {37, "900"}, {38, "transparent"}, {39, "repeat"}, {40, "repeat-x"},
    {41, "repeat-y"}, {42, "no-repeat"}, {43, "baseline"}, {44, "sub"},
    {45, "super"}, {46, "top"}, {47, "text-top"}, {48, "middle"},
    {49, "bottom"}, {50, "text-bottom"}, {51, "left"}, {52, "right"},
    {53, "center"}, {54, "justify"}, {55, "-konq-center"}, {56, "outside"},
    {57, "inside"}, {58, "disc"}, {59, "circle"}, {60, "square"},
    {61, "decimal"}, {62, "decimal-leading-zero"}, {63, "lower-roman"}, {64, "upper-roman"},
    {65, "lower-greek"}, {66, "lower-alpha"}, {67, "lower-latin"}, {68, "upper-alpha"},
    {69, "upper-latin"}, {70, "hebrew"}, {71, "armenian"}, {72, "georgian"},
    {73, "cjk-ideographic"}, {74, "hiragana"}, {75, "katakana"}, {76, "hiragana-iroha"},
    {77, "katakana-iroha"}, {78, "inline"}, {79, "block"}, {80, "list-item"},
    {81, "run-in"}, {82, "compact"}, {83, "marker"}, {84, "table"},
    {85, "inline-table"}, {86, "table-row-group"}, {87, "table-header-group"}, {88, "table-footer-group"},
    {89, "table-row"}, {90, "table-column-group"}, {91, "table-column"}, {92, "table-cell"},
    {93, "table-caption"}, {94, "auto"}, {95, "crosshair"}, {96, "default"},
    {97, "pointer"}, {98, "move"}, {99, "e-resize"}, {100, "ne-resize"},
    {101, "nw-resize"}, {102, "n-resize"}, {103, "se-resize"}, {104, "sw-resize"},
    {105, "s-resize"}, {106, "w-resize"}, {107, "text"}, {108, "wait"},
    {109, "help"}, {110, "ltr"}, {111, "rtl"}, {112, "capitalize"},
    {113, "uppercase"}, {114, "lowercase"}, {115, "visible"}, {116, "collapse"},
    {117, "above"}, {118, "absolute"}, {119, "always"}, {120, "avoid"},
    {121, "below"}, {122, "bidi-override"}, {123, "blink"}, {124, "both"},
    {125, "caption"}, {126, "close-quote"}, {127, "condensed"}, {128, "crop"},
    {129, "cross"}, {130, "embed"}, {131, "expanded"}, {132, "extra-condensed"},
    {133, "extra-expanded"}, {134, "fixed"}, {135, "hand"}, {136, "hide"},
    {137, "higher"}, {138, "icon"}, {139, "invert"}, {140, "landscape"},
    {141, "level"}, {142, "line-through"}, {143, "loud"}, {144, "lower"},
    {145, "menu"}, {146, "message-box"}, {147, "mix"}, {148, "narrower"},
    {149, "no-close-quote"}, {150, "no-open-quote"}, {151, "nowrap"}, {152, "open-quote"},
    {153, "overline"}, {154, "portrait"}, {155, "pre"}, {156, "relative"},
    {157, "scroll"}, {158, "semi-condensed"}, {159, "semi-expanded"}, {160, "separate"},
    {161, "show"}, {162, "small-caption"}, {163, "static"}, {164, "static-position"},
    {165, "status-bar"}, {166, "thick"}, {167, "thin"}, {168, "ultra-condensed"},
    {169, "ultra-expanded"}, {170, "underline"}, {171, "wider"}, {172, "-konq-normal"},
    {173, "-konq-around-floats"},
};
// clang-format on

std::string upperCased(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // The range test and the arithmetic touch only ASCII a to z, whatever the locale, so hyphens
    // and digits pass through: "z-index" becomes "Z-INDEX" and "100" stays "100".
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

TEST(VocabularyTest, EveryPropertyNameHasItsId) {
  // Property ids run from 0 to 102, so the count is 103, one past the last id. An id added to the
  // vocabulary without a row here stops the test at this line.
  ASSERT_EQ(std::size(kProperties), static_cast<std::size_t>(prop::kCount));
  for (const auto& p : kProperties) {
    SCOPED_TRACE(p.text);
    // The view and the pointer go to separate overloads, and both must give the same id. The
    // upper-cased std::string below converts to a view, so it takes the first of them.
    EXPECT_EQ(p.id, propertyId(std::string_view(p.text)));
    EXPECT_EQ(p.id, propertyId(p.text));
    EXPECT_EQ(p.id, propertyId(upperCased(p.text)));
    // A null name ends the test here, before the text is compared.
    ASSERT_NE(nullptr, propertyName(static_cast<std::int16_t>(p.id)));
    EXPECT_STREQ(p.text, propertyName(static_cast<std::int16_t>(p.id)));
  }
}

TEST(VocabularyTest, PropertyTableIsInAscendingByteOrder) {
  // Starts at 1 so that id - 1 is a valid id. Each name must be non-null, since a view is built
  // straight from the pointer.
  for (std::int16_t id = 1; id < prop::kCount; ++id) {
    const std::string_view before = propertyName(static_cast<std::int16_t>(id - 1));
    const std::string_view after = propertyName(id);
    // Strictly less, so a repeated name fails as well as a misplaced one. A prefix sorts before
    // its extensions and '-' before the letters: "font-size", then "font-size-adjust", then
    // "font-stretch".
    EXPECT_LT(before, after) << "at id " << id;
  }
}

TEST(VocabularyTest, EveryValueKeywordHasItsId) {
  // With ids from 1 to 173 the count equals the last valid id, unlike prop::kCount, which is one
  // past it.
  ASSERT_EQ(std::size(kKeywords), static_cast<std::size_t>(kw::kCount));
  for (const auto& k : kKeywords) {
    SCOPED_TRACE(k.text);
    EXPECT_EQ(k.id, valueKeywordId(k.text));
    ASSERT_NE(nullptr, valueKeywordText(k.id));
    EXPECT_STREQ(k.text, valueKeywordText(k.id));
    // Keywords are case-sensitive; the digits-only weights have no upper case.
    const std::string upper = upperCased(k.text);
    // Without this condition "100" would be expected to give both 29 and 0.
    if (upper != k.text) {
      EXPECT_EQ(0, valueKeywordId(upper));
    }
  }
}

// A text one byte away from a listed name is found only when it is itself listed: a hash slot
// alone must never decide.
TEST(VocabularyTest, NearMissesAreNotFound) {
  // The tables are kept as two sets because a text is judged against its own table only: "top"
  // stands in both, "margin" only among the properties.
  std::set<std::string> properties;
  std::set<std::string> keywords;
  for (const auto& p : kProperties) properties.insert(p.text);
  for (const auto& k : kKeywords) keywords.insert(k.text);
  // Gives n + 3 texts for a name of n bytes. From "top" come "tops", "op", "to", "uop", "tnp" and
  // "toq".
  auto nearMisses = [](std::string_view text) {
    std::vector<std::string> out;
    out.push_back(std::string(text) + "s");
    // substr(1) throws on an empty text, so every name passed in must have at least one byte.
    out.push_back(std::string(text.substr(1)));
    out.push_back(std::string(text.substr(0, text.size() - 1)));
    for (std::size_t i = 0; i < text.size(); ++i) {
      std::string changed(text);
      // Flipping the lowest bit keeps the length and changes one byte. It never turns a lower-case
      // letter into its capital, so the case folding of propertyId cannot turn the changed text
      // back into the same name.
      changed[i] = static_cast<char>(changed[i] ^ 0x01);
      out.push_back(changed);
    }
    return out;
  };
  for (const auto& p : kProperties) {
    for (const std::string& miss : nearMisses(p.text)) {
      SCOPED_TRACE(miss);
      if (properties.count(miss) == 0) {
        EXPECT_EQ(kUnknownProperty, propertyId(miss));
      }
    }
  }
  for (const auto& k : kKeywords) {
    for (const std::string& miss : nearMisses(k.text)) {
      SCOPED_TRACE(miss);
      // Some near misses are real keywords: "200" with its first byte flipped is "300", and
      // "xx-large" without its first byte is "x-large". Expecting 0 for those would be wrong.
      if (keywords.count(miss) == 0) {
        EXPECT_EQ(0, valueKeywordId(miss));
      }
    }
  }
}

TEST(VocabularyTest, PropertyIdEdges) {
  // The name is a C string so that each case can go through both overloads. The cases lie around
  // the length limits too: the longest property names have 21 bytes, so one more byte, or many
  // more, must not match.
  const struct {
    const char* name;
    int expected;
  } kCases[] = {
      {"background", prop::kBackground},
      {"", kUnknownProperty},
      {"backgrounds", kUnknownProperty},
      {"Z-INDEX", prop::kZIndex},
      {"Color", prop::kColor},
      {"COLOR", prop::kColor},
      {"color ", kUnknownProperty},
      {" color", kUnknownProperty},
      {"background-attachment", prop::kBackgroundAttachment},
      {"background-attachments", kUnknownProperty},
      {"top", prop::kTop},
      {"to", kUnknownProperty},
      // Only A to Z fold: a byte above 0x7F is never taken for a letter.
      {"COLO\xD2", kUnknownProperty},
      {"colo\xF2", kUnknownProperty},
      {"background-attachment-and-much-more-text-after-it", kUnknownProperty},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.expected, propertyId(c.name));
    EXPECT_EQ(c.expected, propertyId(std::string_view(c.name)));
  }
  // Only the pointer overload can be asked about null, since building a view from a null pointer
  // is undefined. It has to answer as for any unknown name.
  EXPECT_EQ(kUnknownProperty, propertyId(static_cast<const char*>(nullptr)));
  // A view stops where it says, even inside a longer text.
  EXPECT_EQ(prop::kColor, propertyId(std::string_view("colorful", 5)));
  // The view has six bytes, and the zero counts as one of them, so this is not the five-byte
  // "color". The case stands outside the table above because a C string would end at that zero.
  EXPECT_EQ(kUnknownProperty, propertyId(std::string_view("color\0", 6)));
}

// The lookup folds only A to Z, whatever the name's length: every byte of every name replaced
// in turn by bytes that a careless fold or a word load at the wrong place would confuse with it
// (the bytes 0x20 away from a letter, the high bytes, zero), and every name cut short and run
// on, give what a plain search of the table without case gives. Each length is read from a
// buffer that holds only the name, so a load past its end shows under the sanitizers.
TEST(VocabularyTest, PropertyIdAgreesWithAPlainSearchOfTheTable) {
  // High bytes are negative where char is signed, but they still fall outside A to Z and come back
  // unchanged.
  const auto fold = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  // The reference that propertyId is measured against. It folds only the text, so it relies on the
  // table's names being lower case. Both returns are cast to int because a lambda's return type is
  // deduced and must be the same for each.
  const auto plainSearch = [&](std::string_view text) {
    for (std::int16_t id = 0; id < prop::kCount; ++id) {
      const std::string_view name = propertyName(id);
      // Equal sizes are required before the bytes are compared, which keeps text[i] inside the
      // text in the loop below.
      if (name.size() != text.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < name.size() && same; ++i) same = fold(text[i]) == name[i];
      if (same) return static_cast<int>(id);
    }
    return static_cast<int>(kUnknownProperty);
  };
  // The expected id comes from the search and not from the loop's own row, because a changed name
  // can still be that name or be another one.
  const auto check = [&](const std::string& text) {
    const auto held = std::make_unique<char[]>(text.size() + 1);
    std::copy(text.begin(), text.end(), held.get());
    EXPECT_EQ(plainSearch(text), propertyId(std::string_view(held.get(), text.size())))
        << "for \"" << text << "\"";
  };
  // Holds the neighbours just outside both letter ranges ('@', '[', '`', '{') and 'A' and 'a' with
  // the high bit set (0xC1, 0xE1). The zero is added separately, because a std::string built from
  // a literal stops at the first zero.
  const std::string kReplacements = std::string("AZaz@[`{-*0 \x80\xC1\xE1\xFF") + '\0';
  for (const auto& p : kProperties) {
    const std::string name = p.text;
    check(name);
    check(upperCased(name));
    // The cuts begin with the empty text. Some of them are names themselves: "border-bottom-color"
    // cut to 13 bytes is "border-bottom", and cut to 6 it is "border".
    for (std::size_t cut = 0; cut < name.size(); ++cut) check(name.substr(0, cut));
    for (const char extra : {'a', 'S', '-', '\0'}) check(name + extra);
    for (std::size_t i = 0; i < name.size(); ++i) {
      for (const char replacement : kReplacements) {
        std::string changed = name;
        // A replacement can leave a match: "margin" with 'A' at index 1 is "mArgin" and still
        // gives 57, while 0xE1 in the same place must give kUnknownProperty.
        changed[i] = replacement;
        check(changed);
        // The same byte 0x20 away from the letter it replaces, where that is a letter's fold.
        changed[i] = static_cast<char>(name[i] ^ 0x20);
        // For a letter this gives its capital, which must still match. For '-' (0x2D) it gives
        // 0x0D, which must not, so folding by clearing or setting bit 0x20 without a range check
        // fails here.
        check(changed);
      }
    }
  }
}

TEST(VocabularyTest, ValueKeywordIdEdges) {
  // Unlike property names, keywords are matched with their case, so "Inherit" and "Bold" give 0.
  // "no" begins several keywords ("none", "normal", "no-repeat") without being one, and
  // "decimal-leading-zeros" is one byte longer than the longest keyword.
  const struct {
    std::string_view text;
    int expected;
  } kCases[] = {
      {"decimal-leading-zero", kw::kDecimalLeadingZero},
      {"decimal-leading-zeros", 0},
      {"inherit", kw::kInherit},
      {"Inherit", 0},
      {"", 0},
      {"bold", kw::kBold},
      {"Bold", 0},
      {"bold ", 0},
      {"100", kw::kWeight100},
      {"-konq-around-floats", kw::kVendorAroundFloats},
      {"medium", kw::kMedium},
      {"no", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, valueKeywordId(c.text));
  }
}

// Tries the first id beyond each end: -1 and 103 around the properties' 0 to 102, and 0 and 174
// around the keywords' 1 to 173. The numbers are written out, so a shift of the tables shows here
// too.
TEST(VocabularyTest, NamesOutsideTheTablesAreNone) {
  EXPECT_STREQ("font-family", propertyName(42));
  EXPECT_EQ(nullptr, propertyName(-1));
  EXPECT_EQ(nullptr, propertyName(103));
  EXPECT_EQ(nullptr, valueKeywordText(0));
  EXPECT_EQ(nullptr, valueKeywordText(174));
}

}  // namespace
}  // namespace kqcss
