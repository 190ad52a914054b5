// toWide and toNarrow: sizes, the kept terminator and the empty result of a failed conversion.
#include "values/Encodings.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Platform.h"

#ifndef _WIN32
#  include "kqcss/posix_host.h"
#endif

namespace kqcss {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(ToWide, KeepsTheTerminator) {
  const struct {
    std::string_view text;
    std::u16string expected;
  } kCases[] = {
      {"Heading", u"Heading\0"s},
      {"", u"\0"s},
      {"x y", u"x y\0"s},
      {"ab\0cd"sv, u"ab\0"s},  // the conversion ends at the first zero byte
      {"\0"sv, u"\0"s},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(c.expected, toWide(c.text, CP_ACP));
  }
  EXPECT_EQ(8u, toWide("Heading", CP_ACP).size());
}

TEST(ToWide, ReadsOnlyTheGivenBytes) {
  // A view into a longer text has no zero byte where it ends.
  const std::string text = "Heading 1";
  EXPECT_EQ(u"Head\0"s, toWide(std::string_view(text).substr(0, 4), CP_ACP));
}

TEST(ToWide, ConvertsHighBytesOfCodePage1252) {
  // Euro sign, e acute and y diaeresis.
  EXPECT_EQ(u"\u20AC\u00E9\u00FF\0"s, toWide("\x80\xE9\xFF", 1252));
}

TEST(ToNarrow, KeepsTheTerminatorWithinTheRoom) {
  const struct {
    std::u16string_view text;
    std::size_t room;
    std::string expected;
  } kCases[] = {
      {u"x y", 9, "x y\0"s},
      {u"x y", 4, "x y\0"s},       // the terminator just fits
      {u"x y", 3, ""},             // it does not
      {u"x y", 1, ""},
      {u"x y", 0, ""},             // no room at all is no room for the terminator
      {u"", 1, "\0"s},
      {u"", 0, ""},
      {u"ab\0cd"sv, 9, "ab\0"s},  // the conversion ends at the first zero unit
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.room);
    EXPECT_EQ(c.expected, toNarrow(c.text, CP_ACP, c.room));
  }
}

TEST(ToNarrow, ReadsOnlyTheGivenUnits) {
  const std::u16string text = u"Heading 1";
  EXPECT_EQ("Head\0"s, toNarrow(std::u16string_view(text).substr(0, 4), CP_ACP, 64));
}

TEST(ToNarrow, GivesTheDefaultCharacterForWhatThePageLacks) {
  EXPECT_EQ("\x80\xE9?\0"s, toNarrow(u"\u20AC\u00E9\u3042", 1252, 16));
}

#ifndef _WIN32

// Switches the process's ANSI code page for one test and back to 1252 at its end.
class AnsiCodePage {
 public:
  explicit AnsiCodePage(unsigned codePage) : set_(KQ_SetAnsiCodePage(codePage) != 0) {}
  ~AnsiCodePage() { KQ_SetAnsiCodePage(1252); }
  bool set() const { return set_; }

 private:
  bool set_;
};

TEST(Encodings, ConvertDoubleByteTextOfTheAnsiCodePage) {
  AnsiCodePage page(932);
  ASSERT_TRUE(page.set());
  // Hiragana a and i (two bytes each) and half-width katakana a (one byte).
  const std::string bytes = "\x82\xA0\x82\xA2\xB1";
  EXPECT_EQ(u"\u3042\u3044\uFF71\0"s, toWide(bytes, CP_ACP));

  // A name of k characters needs up to 2k + 1 bytes; less room fails as a whole.
  const std::u16string name = u"\u3042\u3044";
  EXPECT_EQ("\x82\xA0\x82\xA2\0"s, toNarrow(name, CP_ACP, 5));
  EXPECT_EQ("", toNarrow(name, CP_ACP, 4));
  // The export's room, the name's size in the record plus one, always suffices.
  EXPECT_EQ("\x82\xA0\x82\xA2\0"s, toNarrow(name, CP_ACP, 2 * (name.size() + 1) + 1));
}

TEST(Encodings, FollowTheAnsiCodePageBackTo1252) {
  {
    AnsiCodePage page(932);
    ASSERT_TRUE(page.set());
  }
  EXPECT_EQ(1252u, KQ_GetAnsiCodePage());
  EXPECT_EQ(u"\u201A\u00A0\0"s, toWide("\x82\xA0", CP_ACP));
}

#endif

}  // namespace
}  // namespace kqcss
