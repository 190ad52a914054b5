// Colour texts, the host colour values and the colour-name table with the system colours.
#include "values/Colors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "values/Chars.h"
#include "values/ColorNames.h"

namespace kqcss {
namespace {

// Checks the reading, recognising and writing of colours, held as numbers with red in the lowest
// byte, so rgb(255, 0, 0) is 0x0000FF. Expected names and texts are spelled out by hand and
// compared with the shared ColorTable in both directions: each listed name must be found, and the
// table may hold no other. The parsing tests then feed texts to parseColor and isColorText, which
// judge the same text by different rules. Formatting is checked last, alone and as a round trip
// through parseColor. The rgb helper expects components of 0 to 255, since it masks nothing.
constexpr std::uint32_t rgb(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}

// "#rrggbb" of a COLORREF in lower case, as the table holds it.
std::string lowerHexText(std::uint32_t color) {
  // Walks the bytes from the lowest up, which puts red first: 0x336699 gives 99, 66, 33 and so
  // "#996633". Within a byte the high nibble is written before the low one. The loop ends at bit
  // 24, so a top byte would be left out.
  const char* const kDigits = "0123456789abcdef";
  std::string text = "#";
  for (int shift = 0; shift < 24; shift += 8) {
    text += kDigits[(color >> (shift + 4)) & 0xF];
    text += kDigits[(color >> shift) & 0xF];
  }
  return text;
}

// One expected table entry: a lower-case name and its "#rrggbb" text, red first.
struct NameAndText {
  const char* name;
  const char* text;
};

// The CSS named colours, mediumpurple and palevioletred with the host's values.
const NameAndText kNamedColorTexts[] = {
    {"aliceblue", "#f0f8ff"}, {"antiquewhite", "#faebd7"},
    {"aqua", "#00ffff"}, {"aquamarine", "#7fffd4"},
    {"azure", "#f0ffff"}, {"beige", "#f5f5dc"},
    {"bisque", "#ffe4c4"}, {"black", "#000000"},
    {"blanchedalmond", "#ffebcd"}, {"blue", "#0000ff"},
    {"blueviolet", "#8a2be2"}, {"brown", "#a52a2a"},
    {"burlywood", "#deb887"}, {"cadetblue", "#5f9ea0"},
    {"chartreuse", "#7fff00"}, {"chocolate", "#d2691e"},
    {"coral", "#ff7f50"}, {"cornflowerblue", "#6495ed"},
    {"cornsilk", "#fff8dc"}, {"crimson", "#dc143c"},
    {"cyan", "#00ffff"}, {"darkblue", "#00008b"},
    {"darkcyan", "#008b8b"}, {"darkgoldenrod", "#b8860b"},
    {"darkgray", "#a9a9a9"}, {"darkgreen", "#006400"},
    {"darkgrey", "#a9a9a9"}, {"darkkhaki", "#bdb76b"},
    {"darkmagenta", "#8b008b"}, {"darkolivegreen", "#556b2f"},
    {"darkorange", "#ff8c00"}, {"darkorchid", "#9932cc"},
    {"darkred", "#8b0000"}, {"darksalmon", "#e9967a"},
    {"darkseagreen", "#8fbc8f"}, {"darkslateblue", "#483d8b"},
    {"darkslategray", "#2f4f4f"}, {"darkslategrey", "#2f4f4f"},
    {"darkturquoise", "#00ced1"}, {"darkviolet", "#9400d3"},
    {"deeppink", "#ff1493"}, {"deepskyblue", "#00bfff"},
    {"dimgray", "#696969"}, {"dimgrey", "#696969"},
    {"dodgerblue", "#1e90ff"}, {"firebrick", "#b22222"},
    {"floralwhite", "#fffaf0"}, {"forestgreen", "#228b22"},
    {"fuchsia", "#ff00ff"}, {"gainsboro", "#dcdcdc"},
    {"ghostwhite", "#f8f8ff"}, {"gold", "#ffd700"},
    {"goldenrod", "#daa520"}, {"gray", "#808080"},
    {"green", "#008000"}, {"greenyellow", "#adff2f"},
    {"grey", "#808080"}, {"honeydew", "#f0fff0"},
    {"hotpink", "#ff69b4"}, {"indianred", "#cd5c5c"},
    {"indigo", "#4b0082"}, {"ivory", "#fffff0"},
    {"khaki", "#f0e68c"}, {"lavender", "#e6e6fa"},
    {"lavenderblush", "#fff0f5"}, {"lawngreen", "#7cfc00"},
    {"lemonchiffon", "#fffacd"}, {"lightblue", "#add8e6"},
    {"lightcoral", "#f08080"}, {"lightcyan", "#e0ffff"},
    {"lightgoldenrodyellow", "#fafad2"}, {"lightgray", "#d3d3d3"},
    {"lightgreen", "#90ee90"}, {"lightgrey", "#d3d3d3"},
    {"lightpink", "#ffb6c1"}, {"lightsalmon", "#ffa07a"},
    {"lightseagreen", "#20b2aa"}, {"lightskyblue", "#87cefa"},
    {"lightslategray", "#778899"}, {"lightslategrey", "#778899"},
    {"lightsteelblue", "#b0c4de"}, {"lightyellow", "#ffffe0"},
    {"lime", "#00ff00"}, {"limegreen", "#32cd32"},
    {"linen", "#faf0e6"}, {"magenta", "#ff00ff"},
    {"maroon", "#800000"}, {"mediumaquamarine", "#66cdaa"},
    {"mediumblue", "#0000cd"}, {"mediumorchid", "#ba55d3"},
    {"mediumpurple", "#9370d8"}, {"mediumseagreen", "#3cb371"},
    {"mediumslateblue", "#7b68ee"}, {"mediumspringgreen", "#00fa9a"},
    {"mediumturquoise", "#48d1cc"}, {"mediumvioletred", "#c71585"},
    {"midnightblue", "#191970"}, {"mintcream", "#f5fffa"},
    {"mistyrose", "#ffe4e1"}, {"moccasin", "#ffe4b5"},
    {"navajowhite", "#ffdead"}, {"navy", "#000080"},
    {"oldlace", "#fdf5e6"}, {"olive", "#808000"},
    {"olivedrab", "#6b8e23"}, {"orange", "#ffa500"},
    {"orangered", "#ff4500"}, {"orchid", "#da70d6"},
    {"palegoldenrod", "#eee8aa"}, {"palegreen", "#98fb98"},
    {"paleturquoise", "#afeeee"}, {"palevioletred", "#d87093"},
    {"papayawhip", "#ffefd5"}, {"peachpuff", "#ffdab9"},
    {"peru", "#cd853f"}, {"pink", "#ffc0cb"},
    {"plum", "#dda0dd"}, {"powderblue", "#b0e0e6"},
    {"purple", "#800080"}, {"red", "#ff0000"},
    {"rosybrown", "#bc8f8f"}, {"royalblue", "#4169e1"},
    {"saddlebrown", "#8b4513"}, {"salmon", "#fa8072"},
    {"sandybrown", "#f4a460"}, {"seagreen", "#2e8b57"},
    {"seashell", "#fff5ee"}, {"sienna", "#a0522d"},
    {"silver", "#c0c0c0"}, {"skyblue", "#87ceeb"},
    {"slateblue", "#6a5acd"}, {"slategray", "#708090"},
    {"slategrey", "#708090"}, {"snow", "#fffafa"},
    {"springgreen", "#00ff7f"}, {"steelblue", "#4682b4"},
    {"tan", "#d2b48c"}, {"teal", "#008080"},
    {"thistle", "#d8bfd8"}, {"tomato", "#ff6347"},
    {"turquoise", "#40e0d0"}, {"violet", "#ee82ee"},
    {"wheat", "#f5deb3"}, {"white", "#ffffff"},
    {"whitesmoke", "#f5f5f5"}, {"yellow", "#ffff00"},
    {"yellowgreen", "#9acd32"},
};

// Pairs a name with the index handed to GetSysColor, because the colour itself depends on the host
// and can't be written down here.
struct NameAndIndex {
  const char* name;
  int index;
};

// Two indices serve two names each: 15 is both buttonface and threedface, 20 both buttonhighlight
// and threedhighlight. The names must still be separate entries, so the 26 rows cover 24 indices.
const NameAndIndex kSystemColorNames[] = {
    {"activeborder", 10},     {"activecaption", 2},      {"appworkspace", 12},
    {"background", 1},        {"buttonface", 15},        {"buttonhighlight", 20},
    {"buttontext", 18},       {"captiontext", 9},        {"greytext", 17},
    {"highlight", 13},        {"highlighttext", 14},     {"inactiveborder", 11},
    {"inactivecaption", 3},   {"infobackground", 24},    {"infotext", 23},
    {"menu", 4},              {"menutext", 7},           {"scrollbar", 0},
    {"threeddarkshadow", 21}, {"threedface", 15},        {"threedhighlight", 20},
    {"threedlightshadow", 22}, {"threedshadow", 16},     {"window", 5},
    {"windowframe", 6},       {"windowtext", 8},
};

TEST(ColorTable, HoldsTheNamedColours) {
  // Pins the length of the list itself, so that a row lost in an edit fails here and does not
  // quietly shrink the check.
  ASSERT_EQ(147u, std::size(kNamedColorTexts));
  const ColorTable& table = ColorTable::instance();
  for (const auto& c : kNamedColorTexts) {
    SCOPED_TRACE(c.name);
    const std::string* text = table.find(c.name);
    // Has to be an ASSERT, as the next line dereferences the pointer. It leaves the whole test, so
    // only the first missing name is reported.
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(c.text, *text);
  }
}

// Takes each expected colour from the host at test time and compares it with the text the table
// already holds. This relies on the system colours staying unchanged between the loading of the
// table and this loop.
TEST(ColorTable, HoldsTheSystemColoursAsLoaded) {
  ASSERT_EQ(26u, std::size(kSystemColorNames));
  const ColorTable& table = ColorTable::instance();
  for (const auto& c : kSystemColorNames) {
    SCOPED_TRACE(c.name);
    const std::string* text = table.find(c.name);
    ASSERT_NE(nullptr, text);
    // Keeps the three colour bytes only, the part a "#rrggbb" text can express and parseColor
    // returns.
    const std::uint32_t system = GetSysColor(c.index) & 0xFFFFFF;
    EXPECT_EQ(lowerHexText(system), *text);
    std::string alpha;
    // Reads the same name through parseColor, so the table's text must also convert back to the
    // host's number.
    EXPECT_EQ(system, parseColor(c.name, alpha));
  }
}

// Proves that both sets are equal: 147 colours and 26 system names make 173 only if none repeats,
// the table has the same size, and each of its names is in the listed set.
TEST(ColorTable, HoldsExactlyTheListedNames) {
  const ColorTable& table = ColorTable::instance();
  std::set<std::string> listed;
  for (const auto& c : kNamedColorTexts) listed.insert(c.name);
  for (const auto& c : kSystemColorNames) listed.insert(c.name);
  EXPECT_EQ(173u, listed.size());  // no name is listed twice
  EXPECT_EQ(173u, table.size());
  for (const auto& [name, text] : table.entries()) {
    SCOPED_TRACE(name);
    EXPECT_EQ(1u, listed.count(name));
    // Stops the test on a wrong length before the first character is read. Seven is "#" plus six
    // digits.
    ASSERT_EQ(7u, text.size());
    EXPECT_EQ('#', text[0]);
    // The search starts at 1 to pass over the "#". Upper-case digits count as a mismatch, since
    // the table's texts are lower case.
    EXPECT_EQ(std::string::npos, text.find_first_not_of("0123456789abcdef", 1));
  }
}

// The table lookup folds and trims nothing: "Red" and "red " miss here, although parseColor
// accepts both forms. Callers have to normalise a text before they ask the table.
TEST(ColorTable, LooksUpExactLowerCaseNames) {
  const ColorTable& table = ColorTable::instance();
  EXPECT_EQ(nullptr, table.find("Red"));
  EXPECT_EQ(nullptr, table.find("red "));
  EXPECT_EQ(nullptr, table.find("transparent"));
  EXPECT_EQ(nullptr, table.find("graytext"));
  EXPECT_EQ(nullptr, table.find("buttonshadow"));
  EXPECT_EQ(nullptr, table.find("inactivecaptiontext"));
  EXPECT_EQ(nullptr, table.find(""));
  // Far longer than any name in the table, to check that length alone does no harm to the lookup.
  EXPECT_EQ(nullptr, table.find(std::string(300, 'a')));
  // Every name found at its own entry, and no text one byte off a name.
  for (const auto& [name, text] : table.entries()) {
    SCOPED_TRACE(name);
    // Compares addresses, so find must return the text stored in entries() and not a copy. It
    // works only because the loop binds its pair by reference; a copied pair would have its text
    // elsewhere.
    EXPECT_EQ(&text, table.find(name));
    EXPECT_EQ(nullptr, table.find(name + "a"));
    // The appended zero byte is part of the string's length. A lookup that compared up to the
    // first zero would wrongly find the name.
    EXPECT_EQ(nullptr, table.find(std::string(name) + '\0'));
    const std::string shorter = name.substr(0, name.size() - 1);
    // A shortened name might itself be an entry, which would rightly be found, so only texts
    // outside the table are expected to miss.
    if (table.entries().count(shorter) == 0) {
      EXPECT_EQ(nullptr, table.find(shorter));
    }
    std::string changed = name;
    // Keeps the length and alters only the last byte, which a lookup deciding by length and first
    // characters would overlook. A final 'z' becomes 'y', so the text really changes.
    changed.back() = changed.back() == 'z' ? 'y' : 'z';
    if (table.entries().count(changed) == 0) {
      EXPECT_EQ(nullptr, table.find(changed));
    }
  }
}

// Comparing neighbours is enough, because a strict order carries over to all pairs. Using "less
// than" makes two equal names fail as well as two swapped ones.
TEST(NamedColors, AreSortedAndUnique) {
  for (std::size_t i = 1; i < kNamedColors.size(); ++i) {
    SCOPED_TRACE(kNamedColors[i].name);
    EXPECT_LT(kNamedColors[i - 1].name, kNamedColors[i].name);
  }
}

// Runs texts through parseColor and checks both results, the colour and the alpha text. Three hex
// characters are doubled, so "#1a2" reads as 11aa22. Six are read as one number: "#12zzzz" stops
// after 0x12, which lands in the last component, blue. Too large components clamp to 255, but a
// sign, a fraction or a wrong number of components refuses the whole text.
TEST(ParseColor, ReadsEveryForm) {
  constexpr std::uint32_t kNone = kNoColor;
  const struct {
    std::string_view text;
    // The colour with red lowest, or kNone where the text must be refused.
    std::uint32_t expected;
    // The alpha component as lower-cased text. It is not checked to be a number: "Half" comes back
    // as "half". It is empty for the other forms and for refused texts.
    const char* alpha;
  } kCases[] = {
      // Hexadecimal forms: the reading stops at the first character that is no digit.
      {"#F00", rgb(255, 0, 0), ""},
      {"#f00", rgb(255, 0, 0), ""},
      {"#ff0000", rgb(255, 0, 0), ""},
      {"#FF0000 ", rgb(255, 0, 0), ""},
      {"#996633\t\r\n", rgb(0x99, 0x66, 0x33), ""},
      {"#a1B2c3", rgb(0xA1, 0xB2, 0xC3), ""},
      {"#1a2", rgb(0x11, 0xAA, 0x22), ""},
      {" #ff0000", kNone, ""},
      {"#12", kNone, ""},
      {"#1234567", kNone, ""},
      {"#", kNone, ""},
      {"#ggg", rgb(0, 0, 0), ""},
      {"#12zzzz", rgb(0, 0, 0x12), ""},
      {"#0x1234", rgb(0, 0x12, 0x34), ""},  // strtol takes the 0x prefix
      // Names, folded to lower case; a leading blank is kept and so matches nothing.
      {"red", rgb(255, 0, 0), ""},
      {"Red", rgb(255, 0, 0), ""},
      {"RED", rgb(255, 0, 0), ""},
      {"red\t ", rgb(255, 0, 0), ""},
      {" red", kNone, ""},
      {"mediumpurple", rgb(0x93, 0x70, 0xD8), ""},
      {"palevioletred", rgb(0xD8, 0x70, 0x93), ""},
      {"LightGoldenrodYellow", rgb(0xFA, 0xFA, 0xD2), ""},
      {"transparent", kNone, ""},
      {"reddish", kNone, ""},
      // rgb( and rgba( forms.
      {"rgb(255, 0, 0)", rgb(255, 0, 0), ""},
      {"RGB(255, 0, 0)", rgb(255, 0, 0), ""},
      {"rgb(255,0,0)", rgb(255, 0, 0), ""},
      {"rgb(255 0 0)", rgb(255, 0, 0), ""},
      {"rgb( 1 , 2 , 3 )", rgb(1, 2, 3), ""},
      {"rgb(,,1,,2,,3,,)", rgb(1, 2, 3), ""},
      {"rgb(100%, 50%, 0%)", rgb(255, 127, 0), ""},
      {"rgb(90%, 1%, 100%)", rgb(229, 3, 255), ""},
      {"rgb(150%, 0, 0)", rgb(255, 0, 0), ""},
      {"rgb(%, 0, 0)", rgb(0, 0, 0), ""},
      {"rgb(300, 1, 0)", rgb(255, 1, 0), ""},
      {"rgb(99999999999, 0, 0)", rgb(255, 0, 0), ""},
      {"rgb(99999999999%, 0, 0)", rgb(255, 0, 0), ""},
      {"rgb(300, -1, 0)", kNone, ""},
      {"rgb(+1, 0, 0)", kNone, ""},
      {"rgb(12.5%, 0, 0)", kNone, ""},
      {"rgb(1%%, 0, 0)", kNone, ""},
      {"rgb(1,\t2, 3)", kNone, ""},  // only commas and blanks separate
      {"rgb(1, 2)", kNone, ""},
      {"rgb(1, 2, 3, 4)", kNone, ""},
      {"rgb()", kNone, ""},
      {"rgb(1, 2, 3", rgb(1, 2, 3), ""},
      {"rgb(1, 2, 3) trailing", rgb(1, 2, 3), ""},
      {"rgb(1, 2, 3))", kNone, ""},  // the text runs to the last ")", so "3)" is a component
      {"rgb 1, 2, 3", kNone, ""},
      {"rgba(10, 20, 30, 0.5)", rgb(10, 20, 30), "0.5"},
      {"RGBA(10,20,30,Half)", rgb(10, 20, 30), "half"},
      {"rgba(1, 2, 3)", kNone, ""},
      {"rgba(1, 2, x, 0.5)", kNone, ""},
      {"rgba(1, 2, 3, 4, 5)", kNone, ""},
      // Longer than any written by hand, in upper case: read as a short one is.
      {"RGBA(0000000000000000000010, 0000000000000000000020, 0000000000000000000030, 0.25E0)",
       rgb(10, 20, 30), "0.25e0"},
      {"Rgba(var(--bs-emphasis-color-rgb), var(--bs-link-opacity-and-something-longer))", kNone,
       ""},
      // Nothing at all, or white space alone.
      {"", kNone, ""},
      {" ", kNone, ""},
      {" \t\n\v\f\r", kNone, ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    // Starts non-empty so that each row also proves parseColor clears the argument, even when it
    // refuses the text. Otherwise an alpha from an earlier colour could stick to the next.
    std::string alpha = "left over";
    EXPECT_EQ(c.expected, parseColor(std::string(c.text), alpha));
    EXPECT_EQ(c.alpha, alpha);
  }
}

TEST(ParseColor, NeverSetsTheTopByte) {
  // A sign is taken by the hexadecimal reading: -1 has every bit set, and only 24 of them
  // may reach the colour.
  std::string alpha;
  // The sign and five digits make up the six characters of the long form, so the length check lets
  // them through. isColorText, in contrast, refuses this same text.
  EXPECT_EQ(rgb(255, 255, 255), parseColor("#-00001", alpha));
}

// Shows where this check differs from parseColor. It is stricter on hex, refusing "#12345g" where
// parseColor reads up to the bad character, and on the rgb prefix, which must be lower case. It is
// looser after that prefix, taking "rgbfoo". Names match in either case, and blanks at the end are
// ignored.
TEST(IsColorText, AcceptsWhatTheReaderKeeps) {
  const struct {
    std::string_view text;
    bool expected;
  } kCases[] = {
      {"#abc", true},
      {"#ABCDEF", true},
      {"#abcdef  ", true},
      {"#abcd", false},
      {"#12345g", false},
      {"#ab", false},
      {"#-00001", false},
      {"rgb(1, 2, 3)", true},
      {"rgbfoo", true},  // any text starting with rgb; parseColor sorts it out
      {"rgb", true},
      {"rg", false},
      {"RGB(1, 2, 3)", false},
      {"red", true},
      {"Navy", true},
      {"windowtext", true},
      {"greytext", true},
      {"graytext", false},
      {"transparent", false},
      {"", false},
      {"   ", false},
      {"\t\n\r", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.expected, isColorText(c.text));
  }
}

// The value checks lower a value once and ask about the lowered text: the answer is the one
// isColorText gives for it, for every name of the table and for texts with high bytes, which no
// name has.
TEST(IsColorText, LoweredTextsGetTheAnswerOfTheirText) {
  // The literal "r\xe9" "d" is split because a hex escape takes all hex digits that follow, and
  // 'd' is one. In "red\x81\x41" the last byte is an 'A', the one character in this list that
  // lowering changes.
  std::vector<std::string> texts = {"red",         "navy ",   "rgbfoo",   "#abc",
                                    "#abcd",       "rg",      "graytext", "",
                                    "   ",         "r\xe9" "d", "\x81red",  "red\x81\x41",
                                    "transparent", "#12345g"};
  // Adds each table name twice, bare and with two blanks behind it, so the lowered check must
  // ignore trailing blanks as isColorText does.
  for (const auto& [name, value] : ColorTable::instance().entries()) {
    texts.push_back(name);
    texts.push_back(name + "  ");
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    std::string lowered = text;
    for (char& c : lowered) c = toLowerAscii(c);
    // Compares the two functions with each other, not with a fixed answer. An upper-case rgb text
    // is not among the inputs: isColorText refuses "RGB(1, 2, 3)", while its lowered form begins
    // with the accepted prefix.
    EXPECT_EQ(isColorText(text), isLoweredColorText(lowered));
  }
  // Covers the folding in isColorText for the whole table, where the loop above passes names only
  // in lower case.
  for (const auto& [name, value] : ColorTable::instance().entries()) {
    std::string upper = name;
    for (char& c : upper) c = toUpperAscii(c);
    EXPECT_TRUE(isColorText(upper)) << upper;
  }
  // Fixed answers for one name and one high-byte text, since the comparison above would also hold
  // if both functions were wrong in the same way.
  EXPECT_TRUE(isLoweredColorText("aliceblue"));
  EXPECT_FALSE(isLoweredColorText("r\xe9" "d"));
}

TEST(FormatColor, WritesUpperCaseRedFirst) {
  EXPECT_EQ("#FF0000", formatColor(rgb(255, 0, 0)));
  EXPECT_EQ("#996633", formatColor(rgb(0x99, 0x66, 0x33)));
  EXPECT_EQ("#0A0B0C", formatColor(rgb(0x0A, 0x0B, 0x0C)));
  EXPECT_EQ("#000000", formatColor(0));
  EXPECT_EQ("#FFFFFF", formatColor(0x00FFFFFF));
  EXPECT_EQ("#FFFFFF", formatColor(kNoColor));
  // The bytes from the lowest up are 12, 34, 56 and 40. The first three are written as red, green
  // and blue, and the top one is dropped, as it is for kNoColor.
  EXPECT_EQ("#123456", formatColor(0x40563412));
}

TEST(FormatColor, RoundTripsThroughParseColor) {
  std::string alpha;
  // All values have an empty top byte, as formatColor drops it and it could not come back.
  // 0x123456 is written "#563412" and must read back as 0x123456, which fails if just one side
  // swaps red and blue.
  for (std::uint32_t color : {0x000000u, 0x123456u, 0xFEDCBAu, 0xFFFFFFu, 0x0000FFu}) {
    SCOPED_TRACE(color);
    EXPECT_EQ(color, parseColor(formatColor(color), alpha));
  }
}

}  // namespace
}  // namespace kqcss
