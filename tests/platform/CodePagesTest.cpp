// Code pages: 1252 in both directions, the 932 pairs, sizing, every ANSI code page of Windows
// by its counts and lead bytes, and the string helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>
#include <string>

#include "platform/Platform.h"

namespace {

// What code page 1252 gives for each byte in the reference Windows environment.
constexpr char16_t kCp1252Units[256] = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007,  // 0x00
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F,  // 0x08
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017,  // 0x10
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F,  // 0x18
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,  // 0x20
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,  // 0x28
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,  // 0x30
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,  // 0x38
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,  // 0x40
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,  // 0x48
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,  // 0x50
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,  // 0x58
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,  // 0x60
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,  // 0x68
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,  // 0x70
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F,  // 0x78
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // 0xA0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // 0xA8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // 0xB8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // 0xC0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // 0xC8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // 0xD0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // 0xD8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // 0xE0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // 0xE8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // 0xF0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // 0xF8
};

LPCWSTR wide(const char16_t* text) { return reinterpret_cast<LPCWSTR>(text); }
LPWSTR wide(char16_t* text) { return reinterpret_cast<LPWSTR>(text); }

std::u16string toUnits(UINT codePage, const std::string& bytes) {
  std::u16string units(bytes.size() + 1, u'\0');
  int n = MultiByteToWideChar(codePage, 0, bytes.c_str(), -1, wide(units.data()),
                              static_cast<int>(units.size()));
  units.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return units;
}

std::string toBytes(UINT codePage, const std::u16string& units) {
  std::string bytes(2 * units.size() + 2, '\0');
  int n = WideCharToMultiByte(codePage, 0, wide(units.c_str()), -1, bytes.data(),
                              static_cast<int>(bytes.size()), nullptr, nullptr);
  bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return bytes;
}

TEST(CodePages, Cp1252EveryByteAndBack) {
  char bytes[256];
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);

  char16_t units[256] = {};
  ASSERT_EQ(256, MultiByteToWideChar(1252, 0, bytes, 256, wide(units), 256));
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    EXPECT_EQ(kCp1252Units[b], units[b]);
  }

  char back[256] = {};
  BOOL usedDefault = TRUE;
  ASSERT_EQ(
      256, WideCharToMultiByte(1252, 0, wide(kCp1252Units), 256, back, 256, nullptr, &usedDefault));
  EXPECT_EQ(FALSE, usedDefault);
  EXPECT_EQ(0, std::memcmp(bytes, back, 256));
}

TEST(CodePages, Cp1252LackingCharacterBecomesDefault) {
  const char16_t text[] = {u'\u4E00', u'x', u'\u0080', 0};  // no 1252 character comes near these
  char bytes[8] = {};
  BOOL usedDefault = FALSE;
  ASSERT_EQ(4, WideCharToMultiByte(1252, 0, wide(text), -1, bytes, 8, nullptr, &usedDefault));
  EXPECT_STREQ("?x?", bytes);
  EXPECT_EQ(TRUE, usedDefault);

  ASSERT_EQ(4, WideCharToMultiByte(1252, 0, wide(text), -1, bytes, 8, "*", nullptr));
  EXPECT_STREQ("*x*", bytes);

  // Each unit of a surrogate pair is a lacking character of its own.
  EXPECT_EQ("??", toBytes(1252, u"\U0001F600").substr(0, 2));
  // A character with a look-alike in the page becomes the look-alike (best fit).
  EXPECT_EQ(std::string("A", 2), toBytes(1252, u"\u0100"));
}

TEST(CodePages, SizingAndRoom) {
  // -1 counts the terminator; an explicit length converts only what it covers.
  EXPECT_EQ(8, MultiByteToWideChar(1252, 0, "Heading", -1, nullptr, 0));
  EXPECT_EQ(7, MultiByteToWideChar(1252, 0, "Heading", 7, nullptr, 0));
  EXPECT_EQ(1, MultiByteToWideChar(1252, 0, "", -1, nullptr, 0));
  EXPECT_EQ(4, WideCharToMultiByte(1252, 0, wide(u"x y"), -1, nullptr, 0, nullptr, nullptr));

  char16_t units[9];
  for (auto& unit : units) unit = u'#';
  EXPECT_EQ(0, MultiByteToWideChar(1252, 0, "Heading", -1, wide(units), 7));
  EXPECT_EQ(u'#', units[7]);  // nothing past the room
  EXPECT_EQ(8, MultiByteToWideChar(1252, 0, "Heading", -1, wide(units), 8));
  EXPECT_EQ(u"Heading", std::u16string(units));

  char bytes[9];
  std::memset(bytes, '#', sizeof bytes);
  EXPECT_EQ(0, WideCharToMultiByte(1252, 0, wide(u"x y"), -1, bytes, 1, nullptr, nullptr));
  EXPECT_EQ('#', bytes[1]);
  EXPECT_EQ(4, WideCharToMultiByte(1252, 0, wide(u"x y"), -1, bytes, 9, nullptr, nullptr));
  EXPECT_STREQ("x y", bytes);
}

TEST(CodePages, UnsupportedCodePageFails) {
  char16_t units[4];
  char bytes[4];
  EXPECT_EQ(0, MultiByteToWideChar(12345, 0, "a", -1, wide(units), 4));
  EXPECT_EQ(0, WideCharToMultiByte(12345, 0, wide(u"a"), -1, bytes, 4, nullptr, nullptr));
}

// Shift-JIS bytes with their units: hiragana a, katakana middle dot (a pair that is also the
// default character), half-width katakana a, a kanji, and characters that the NEC and IBM
// extensions repeat.
const struct {
  const char* bytes;
  char16_t unit;
} kCp932Characters[] = {
    {"\x82\xA0", u'\u3042'},
    {"\x81\x45", u'\u30FB'},
    {"\xB1", u'\uFF71'},
    {"\x8A\xBF", u'\u6F22'},
    {"A", u'A'},
    {"\x5C", u'\u005C'},
    {"\xA0", u'\uF8F0'},
    {"\x87\x40", u'\u2460'},
    {"\xFA\x5C", u'\u7E8A'},
    {"\x81\xE6", u'\u2235'},
    {"\x87\x54", u'\u2160'},
    {"\x81\xCA", u'\uFFE2'},
    {"\x80", u'\u0080'},
    {"\xFD", u'\uF8F1'},
    {"\xFF", u'\uF8F3'},
};

TEST(CodePages, Cp932Characters) {
  for (const auto& c : kCp932Characters) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(std::u16string({c.unit, 0}), toUnits(932, c.bytes));
    EXPECT_EQ(std::string(c.bytes) + '\0', toBytes(932, std::u16string(1, c.unit)));
  }

  // The extensions repeat some characters; the way back took the preferred pair above.
  const struct {
    const char* repeated;
    const char* preferred;
  } kRepeats[] = {
      {"\xED\x40", "\xFA\x5C"}, {"\x87\x9A", "\x81\xE6"}, {"\xFA\x5B", "\x81\xE6"},
      {"\xFA\x4A", "\x87\x54"}, {"\xEE\xF9", "\x81\xCA"}, {"\xFA\x54", "\x81\xCA"},
  };
  for (const auto& r : kRepeats) {
    SCOPED_TRACE(r.repeated);
    EXPECT_EQ(toUnits(932, r.preferred), toUnits(932, r.repeated));
  }
}

TEST(CodePages, Cp932EverySingleByteAndPairRoundTrips) {
  for (int byte = 1; byte < 0x100; ++byte) {
    if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) continue;
    const char single[] = {static_cast<char>(byte), 0};
    std::u16string units = toUnits(932, single);
    ASSERT_EQ(2u, units.size()) << byte;
    EXPECT_EQ(std::string(single, 2), toBytes(932, units)) << byte;
  }

  int assigned = 0;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (int trail = 0x40; trail <= 0xFC; ++trail) {
      const char pair[] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      std::u16string units = toUnits(932, pair);
      if (trail == 0x7F) {
        EXPECT_EQ(2u, units.size());  // no pair: one default character
        continue;
      }
      ASSERT_EQ(2u, units.size()) << lead << " " << trail;
      if (units[0] == u'\u30FB' && !(lead == 0x81 && trail == 0x45)) continue;  // unassigned
      ++assigned;
      std::u16string again = toUnits(932, toBytes(932, units));
      EXPECT_EQ(units, again) << lead << " " << trail;
    }
  }
  EXPECT_EQ(9604, assigned);
}

TEST(CodePages, Cp932SizingCountsBytes) {
  const char text[] = "\x82\xA0\x82\xA2x";  // two characters of two bytes, one of one
  EXPECT_EQ(4, MultiByteToWideChar(932, 0, text, -1, nullptr, 0));
  EXPECT_EQ(6,
            WideCharToMultiByte(932, 0, wide(u"\u3042\u3044x"), -1, nullptr, 0, nullptr, nullptr));

  // One byte per unit is not enough for double-byte characters.
  char bytes[8];
  std::memset(bytes, '#', sizeof bytes);
  EXPECT_EQ(0, WideCharToMultiByte(932, 0, wide(u"\u3042\u3044x"), -1, bytes, 4, nullptr, nullptr));
  EXPECT_EQ('#', bytes[4]);
  // A character that does not fit whole is not split.
  std::memset(bytes, '#', sizeof bytes);
  EXPECT_EQ(0, WideCharToMultiByte(932, 0, wide(u"\u3042\u3044x"), -1, bytes, 3, nullptr, nullptr));
  EXPECT_EQ(0, std::memcmp(bytes, "\x82\xA0#", 3));
  // k double-byte characters fit into 2k + 1 bytes.
  EXPECT_EQ(5, WideCharToMultiByte(932, 0, wide(u"\u3042\u3044"), -1, bytes, 5, nullptr, nullptr));
  EXPECT_EQ(0, std::memcmp(bytes, "\x82\xA0\x82\xA2", 5));
}

TEST(CodePages, Cp932BrokenPairs) {
  // A lead byte before the terminator or the end stands alone; one before a byte that cannot
  // end a pair takes that byte along.
  EXPECT_EQ((std::u16string{u'a', u'\u30FB', 0}), toUnits(932, "a\x81"));
  char16_t units[4] = {};
  EXPECT_EQ(2, MultiByteToWideChar(932, 0, "a\x81", 2, wide(units), 4));
  EXPECT_EQ(u'\u30FB', units[1]);
  EXPECT_EQ((std::u16string{u'\u30FB', u'z', 0}), toUnits(932, "\x81\x20z"));
}

TEST(CodePages, StringHelpers) {
  EXPECT_EQ(0, lstrlenW(nullptr));
  EXPECT_EQ(0, lstrlenW(wide(u"")));
  EXPECT_EQ(3, lstrlenW(wide(u"a\u3042c")));
  // A text at an odd address whose units straddle a 4 KiB boundary is still counted by units.
  std::vector<unsigned char> bytes(3 * 4096, 'y');
  const auto aligned = (reinterpret_cast<std::uintptr_t>(bytes.data()) + 4095) / 4096 * 4096;
  auto* oddStart = reinterpret_cast<unsigned char*>(aligned) - 3;
  oddStart[8] = 0;
  oddStart[9] = 0;  // the fifth unit is zero; the second straddles the boundary
  oddStart[6] = 0;  // a zero byte that is only half of a unit does not end the text
  EXPECT_EQ(4, lstrlenW(reinterpret_cast<LPCWSTR>(oddStart)));

  EXPECT_EQ(0, lstrcmpA("Heading 1", "Heading 1"));
  EXPECT_EQ(0, lstrcmpA(nullptr, nullptr));
  EXPECT_LT(lstrcmpA(nullptr, "a"), 0);
  EXPECT_GT(lstrcmpA("a", nullptr), 0);
  EXPECT_LT(lstrcmpA("Arial", "Arial Black"), 0);
  EXPECT_NE(0, lstrcmpA("arial", "Arial"));
}

// What each ANSI code page of Windows is, counted over every UTF-16 unit but U+0000: the units
// that convert to one byte and back (singles) or to two bytes and back (doubles), those that
// become a look-alike (best fits) and those that become the default character "?" (the rest).
// The lead bytes, and the unit of a lead byte with no trail byte.
const struct PageFacts {
  unsigned codePage;
  int leadRanges[2][2];  // first and last lead byte of up to two ranges; {0, 0} for none
  char16_t loneLead;     // the unit of byte 0x81 on its own
  int singles, doubles, bestFits;
} kPages[] = {
    {874, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 137},
    {932, {{0x81, 0x9F}, {0xE0, 0xFC}}, u'\u30FB', 195, 9206, 83},
    {936, {{0x81, 0xFE}, {0, 0}}, u'?', 129, 23940, 412},
    {949, {{0x81, 0xFE}, {0, 0}}, u'?', 129, 17236, 394},
    {950, {{0x81, 0xFE}, {0, 0}}, u'?', 129, 19710, 480},
    {1250, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 435},
    {1251, {{0, 0}, {0, 0}}, u'\u0403', 255, 0, 383},
    {1252, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 441},
    {1253, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 365},
    {1254, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 437},
    {1255, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 95},
    {1256, {{0, 0}, {0, 0}}, u'\u067E', 255, 0, 287},
    {1257, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 93},
    {1258, {{0, 0}, {0, 0}}, u'\u0081', 255, 0, 93},
};

bool isLeadOf(const PageFacts& page, int byte) {
  for (const auto& range : page.leadRanges) {
    if (range[0] != 0 && byte >= range[0] && byte <= range[1]) return true;
  }
  return false;
}

TEST(CodePages, EveryPageConvertsEveryUnit) {
  for (const PageFacts& page : kPages) {
    SCOPED_TRACE(page.codePage);
    int singles = 0;
    int doubles = 0;
    int bestFits = 0;
    for (unsigned u = 1; u < 0x10000; ++u) {
      const auto unit = static_cast<char16_t>(u);
      char bytes[4] = {};
      BOOL usedDefault = FALSE;
      const int n =
          WideCharToMultiByte(page.codePage, 0, wide(&unit), 1, bytes, 4, nullptr, &usedDefault);
      ASSERT_TRUE(n == 1 || n == 2) << u;
      if (usedDefault) {
        ASSERT_EQ(1, n) << u;
        ASSERT_EQ('?', bytes[0]) << u;
        continue;
      }
      ASSERT_EQ(n == 2, isLeadOf(page, static_cast<unsigned char>(bytes[0]))) << u;
      char16_t back[4] = {};
      ASSERT_EQ(1, MultiByteToWideChar(page.codePage, 0, bytes, n, wide(back), 4)) << u;
      if (back[0] != unit) {
        ++bestFits;
      } else if (n == 1) {
        ++singles;
      } else {
        ++doubles;
      }
    }
    EXPECT_EQ(page.singles, singles);
    EXPECT_EQ(page.doubles, doubles);
    EXPECT_EQ(page.bestFits, bestFits);
  }
}

// Every byte and every lead byte with a byte after it read as one or two characters, and the
// characters read give the same characters again when written and read back.
TEST(CodePages, EveryPageReadsEveryByteAndPair) {
  for (const PageFacts& page : kPages) {
    SCOPED_TRACE(page.codePage);
    for (int first = 1; first < 0x100; ++first) {
      const bool lead = isLeadOf(page, first);
      for (int second = lead ? 1 : 0; second < (lead ? 0x100 : 1); ++second) {
        const char text[] = {static_cast<char>(first), static_cast<char>(second), 0};
        const std::u16string units = toUnits(page.codePage, text);
        ASSERT_GE(units.size(), 2u) << first << " " << second;
        EXPECT_EQ(units, toUnits(page.codePage, toBytes(page.codePage, units)))
            << first << " " << second;
      }
    }
    // 0x81, a lead byte of every double-byte page, at the end of the text and before its
    // terminator stands alone.
    char16_t units[4] = {};
    EXPECT_EQ(1, MultiByteToWideChar(page.codePage, 0, "\x81", 1, wide(units), 4));
    EXPECT_EQ(page.loneLead, units[0]);
    EXPECT_EQ((std::u16string{page.loneLead, 0}), toUnits(page.codePage, "\x81"));
  }
}

#ifndef _WIN32
TEST(CodePages, EveryPageHasItsLeadBytes) {
  const unsigned previous = KQ_GetAnsiCodePage();
  for (const PageFacts& page : kPages) {
    SCOPED_TRACE(page.codePage);
    ASSERT_NE(0, KQ_SetAnsiCodePage(page.codePage));
    EXPECT_EQ(page.codePage, KQ_GetAnsiCodePage());
    for (int byte = 0; byte < 0x100; ++byte) {
      EXPECT_EQ(isLeadOf(page, byte) ? TRUE : FALSE, IsDBCSLeadByte(static_cast<BYTE>(byte)))
          << byte;
    }
  }
  KQ_SetAnsiCodePage(previous);
}

TEST(CodePages, AnsiCodePageIsSettable) {
  ASSERT_EQ(1252u, KQ_GetAnsiCodePage());
  EXPECT_EQ(u"\u20AC", toUnits(CP_ACP, "\x80").substr(0, 1));

  ASSERT_NE(0, KQ_SetAnsiCodePage(932));
  EXPECT_EQ(932u, KQ_GetAnsiCodePage());
  EXPECT_EQ((std::u16string{u'\u3042', 0}), toUnits(CP_ACP, "\x82\xA0"));
  EXPECT_EQ(std::string("\x82\xA0", 3), toBytes(CP_ACP, u"\u3042"));

  EXPECT_EQ(0, KQ_SetAnsiCodePage(65001));  // UTF-8 is no ANSI code page
  EXPECT_EQ(0, KQ_SetAnsiCodePage(1259));
  EXPECT_EQ(0, KQ_SetAnsiCodePage(CP_ACP));
  EXPECT_EQ(932u, KQ_GetAnsiCodePage());

  ASSERT_NE(0, KQ_SetAnsiCodePage(1252));
  EXPECT_EQ(0, MultiByteToWideChar(437, 0, "a", -1, nullptr, 0));
  EXPECT_EQ(0, MultiByteToWideChar(CP_ACP, 1, "a", -1, nullptr, 0));  // flags are not supported
}
#endif

}  // namespace
