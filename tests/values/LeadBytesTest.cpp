// The lead-byte table: what the platform reports for each code page, and the helpers that keep
// a lead byte and its trail together.
#include "values/LeadBytes.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/Platform.h"
#ifndef _WIN32
#include "kqcss/posix_host.h"
#endif

namespace kqcss {
namespace {

bool isShiftJisLead(unsigned char byte) {
  return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

#ifndef _WIN32
// The table follows the process code page: 932's two lead ranges, and none in 1252.
TEST(LeadBytesTest, TheAnsiCodePageGivesTheLeadBytes) {
  const unsigned previous = KQ_GetAnsiCodePage();
  ASSERT_NE(0, KQ_SetAnsiCodePage(932));
  const LeadBytes shiftJis = LeadBytes::ofAnsiCodePage();
  ASSERT_NE(0, KQ_SetAnsiCodePage(1252));
  const LeadBytes western = LeadBytes::ofAnsiCodePage();
  KQ_SetAnsiCodePage(previous);

  EXPECT_TRUE(shiftJis.any());
  EXPECT_FALSE(western.any());
  for (int byte = 0; byte < 0x100; ++byte) {
    SCOPED_TRACE(byte);
    const auto b = static_cast<unsigned char>(byte);
    EXPECT_EQ(isShiftJisLead(b), shiftJis.isLead(b));
    EXPECT_FALSE(western.isLead(b));
  }
}
#endif

TEST(LeadBytesTest, HelpersStepOverTrailBytes) {
  const LeadBytes leads = LeadBytes::where(isShiftJisLead);
  const LeadBytes none;
  // 0x83 0x41 is a katakana whose trail byte is "A"; 0x81 0x20 a lead byte taking a blank.
  const std::string_view text = "A\x83\x41 \x81 ";
  EXPECT_EQ(1u, leads.charLength(text, 0));
  EXPECT_EQ(2u, leads.charLength(text, 1));
  EXPECT_EQ(1u, leads.charLength("a\x83", 1));  // a lead byte at the end stands alone
  EXPECT_EQ(1u, none.charLength(text, 1));

  EXPECT_EQ(std::string_view::npos, leads.find("\x83\x41", 'A'));
  EXPECT_EQ(2u, leads.find("\x83\x41"
                           "A",
                           'A'));
  EXPECT_EQ(1u, none.find("\x83\x41", 'A'));

  EXPECT_EQ("a\x83\x41 \x81 ", leads.toLowerAscii(text));
  EXPECT_EQ(
      "a\x83"
      "a \x81 ",
      none.toLowerAscii(text));

  EXPECT_EQ("A\x83\x41 \x81 ", leads.trimTrailingSpace(text));
  EXPECT_EQ("A\x83\x41 \x81", none.trimTrailingSpace(text));
  EXPECT_EQ("A\x83\x41", leads.trimTrailingSpace("A\x83\x41 \t"));
  EXPECT_EQ("", leads.trimTrailingSpace("  "));
}

}  // namespace
}  // namespace kqcss
