// The user interface calls: the wait cursor, the system colours and wsprintfA.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace {

// Compares the user interface calls with fixed expected results. The cursor test relies on
// SetCursor returning the cursor it replaces: putting the old one back must return the wait
// cursor, and setting it again must return the old one. The colour test walks a table of indexes,
// and the wsprintfA tests check both the returned count and the stored text, up to the size limit.
TEST(UserInterface, WaitCursorBecomesCurrentAndComesBack) {
  HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
  ASSERT_NE(nullptr, wait);
  HCURSOR before = SetCursor(wait);
  EXPECT_EQ(wait, SetCursor(before));
  EXPECT_EQ(before, SetCursor(before));
}

// The default scheme of the reference Windows environment.
TEST(UserInterface, SystemColorsOfTheDefaultScheme) {
  // A COLORREF holds its bytes as 0x00BBGGRR, so 0x00956F25 means red 0x25, green 0x6F and blue
  // 0x95.
  const struct {
    int index;
    COLORREF color;
  } kCases[] = {
      {COLOR_SCROLLBAR, 0x00FFFFFF},
      {COLOR_BACKGROUND, 0x00956F25},
      {COLOR_ACTIVECAPTION, 0x00FA9632},
      {COLOR_INACTIVECAPTION, 0x00808080},
      {COLOR_MENU, 0x00FFFFFF},
      {COLOR_WINDOW, 0x00FFFFFF},
      {COLOR_WINDOWFRAME, 0x009E9E9E},
      {COLOR_MENUTEXT, 0x00000000},
      {COLOR_WINDOWTEXT, 0x00000000},
      {COLOR_CAPTIONTEXT, 0x00000000},
      {COLOR_ACTIVEBORDER, 0x00FFFFFF},
      {COLOR_INACTIVEBORDER, 0x00FFFFFF},
      {COLOR_APPWORKSPACE, 0x00808080},
      {COLOR_HIGHLIGHT, 0x00FA9630},
      {COLOR_HIGHLIGHTTEXT, 0x00FFFFFF},
      {COLOR_BTNFACE, 0x00F5F5F5},
      {COLOR_BTNSHADOW, 0x00A6A6A6},
      {COLOR_GRAYTEXT, 0x00A6A6A6},
      {COLOR_BTNTEXT, 0x00000000},
      {COLOR_INACTIVECAPTIONTEXT, 0x00C8C8C8},
      {COLOR_BTNHIGHLIGHT, 0x00FFFFFF},
      {COLOR_3DDKSHADOW, 0x006A6A6A},
      {COLOR_3DLIGHT, 0x00E3E3E3},
      {COLOR_INFOTEXT, 0x00000000},
      {COLOR_INFOBK, 0x00FFFFFF},
      {25, 0x00FFFFFF},
      {26, 0x00E0E0E0},
      {27, 0x00FA9632},
      {28, 0x00808080},
      {29, 0x00FA9630},
      {30, 0x00FFFFFF},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(c.color, GetSysColor(c.index));
  }
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_3DFACE));
  EXPECT_EQ(GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DHIGHLIGHT));
#ifndef _WIN32
  // Indexes just outside the table's 0 to 30 give 0, which is also the value of black, so the
  // result alone does not show a bad index.
  EXPECT_EQ(0u, GetSysColor(-1));
  EXPECT_EQ(0u, GetSysColor(31));
#endif
}

TEST(UserInterface, WsprintfFormatsWhatTheFilterWrites) {
  char buffer[1100];
  EXPECT_EQ(3, wsprintfA(buffer, "%s {", "p"));
  EXPECT_STREQ("p {", buffer);
  // Each value is padded to two lower-case hex digits, so 0x0A becomes "0a" and the text has 1 + 3
  // * 2 = 7 characters.
  EXPECT_EQ(7, wsprintfA(buffer, "#%02hx%02hx%02hx", 0x0A, 0xBC, 0x01));
  EXPECT_STREQ("#0abc01", buffer);
  // The count leaves out the terminator: 3 control characters, 11 for the name, 3 for ": '", 1 for
  // the value and 2 for the ending make 20.
  EXPECT_EQ(20, wsprintfA(buffer, "\r\n\t%s: '%s';", "font-family", "x"));
  EXPECT_STREQ("\r\n\tfont-family: 'x';", buffer);
  EXPECT_EQ(8, wsprintfA(buffer, "%d|%d", -1440, 20));
  EXPECT_STREQ("-1440|20", buffer);
}

TEST(UserInterface, WsprintfStoresAtMost1024Bytes) {
  std::string longValue(2000, 'v');
  char buffer[1100];
  // The filler makes a write past the limit visible: 1023 characters and the terminator fill
  // indexes 0 to 1023, so index 1024 must still hold '#'.
  std::memset(buffer, '#', sizeof buffer);
  int stored = wsprintfA(buffer, "%s", longValue.c_str());
  EXPECT_EQ(1023u, std::strlen(buffer));
  EXPECT_EQ('#', buffer[1024]);
#ifndef _WIN32
  EXPECT_EQ(1023, stored);
#else
  (void)stored;  // the count returned for a cut piece differs between Windows versions
#endif
}

}  // namespace
