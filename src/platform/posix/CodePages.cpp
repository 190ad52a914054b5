// The process ANSI code page and the conversions between code pages and UTF-16.
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/posix/OwnMemory.h"
#include "platform/posix/CodePageTables.h"

namespace kqcss::posix {

const CodePageTable* codePageTable(unsigned codePage) {
  switch (codePage) {
    case 874: return &kCodePage874;
    case 932: return &kCodePage932;
    case 936: return &kCodePage936;
    case 949: return &kCodePage949;
    case 950: return &kCodePage950;
    case 1250: return &kCodePage1250;
    case 1251: return &kCodePage1251;
    case 1252: return &kCodePage1252;
    case 1253: return &kCodePage1253;
    case 1254: return &kCodePage1254;
    case 1255: return &kCodePage1255;
    case 1256: return &kCodePage1256;
    case 1257: return &kCodePage1257;
    case 1258: return &kCodePage1258;
    default: return nullptr;
  }
}

}  // namespace kqcss::posix

namespace {

using kqcss::posix::CodePageTable;

// The page that CP_ACP stands for. Like the system code page of Windows it belongs to the
// process, not to a conversion.
std::atomic<const CodePageTable*> ansiCodePage{&kqcss::posix::kCodePage1252};

const CodePageTable* tableOf(UINT codePage) {
  return codePage == CP_ACP ? ansiCodePage.load() : kqcss::posix::codePageTable(codePage);
}

// The next character of bytes[0, length) from position i on; advances i past it.
char16_t decodeNext(const CodePageTable& page, const unsigned char* bytes, std::size_t length,
                    std::size_t& i) {
  const unsigned char byte = bytes[i++];
  // A lead byte takes the next byte with it when the two make a pair; not at the end of the
  // text, nor before a zero byte, which stays the terminator.
  if (!page.isLead(byte) || i == length || bytes[i] == 0) return page.byteUnits[byte];
  const char16_t unit = page.pairUnit(byte, bytes[i]);
  if (unit == 0) return page.byteUnits[byte];
  ++i;
  return unit;
}

// The bytes of one character: one or two, or none when the page lacks it.
struct EncodedChar {
  std::uint8_t length = 0;
  std::uint8_t bytes[2] = {};
};

// Windows' best-fit mappings are in the table: a character that has a look-alike in the page
// (an A for an A with a macron) becomes the look-alike, and only the others are lacking.
EncodedChar encode(const CodePageTable& page, char16_t unit) {
  EncodedChar encoded;
  if (unit == 0) {
    encoded.length = 1;
    return encoded;
  }
  const std::uint16_t bytes = page.encodings[unit];
  if (bytes == 0) return encoded;
  if (bytes < 0x100) {
    encoded.length = 1;
    encoded.bytes[0] = static_cast<std::uint8_t>(bytes);
  } else {
    encoded.length = 2;
    encoded.bytes[0] = static_cast<std::uint8_t>(bytes >> 8);
    encoded.bytes[1] = static_cast<std::uint8_t>(bytes & 0xFF);
  }
  return encoded;
}

// The caller's default character (a lead byte takes its trail byte along), or the page's own.
EncodedChar defaultCharOf(const CodePageTable& page, LPCSTR defaultChar) {
  EncodedChar encoded;
  if (defaultChar == nullptr) {
    encoded.length = page.defaultLength;
    encoded.bytes[0] = page.defaultBytes[0];
    encoded.bytes[1] = page.defaultBytes[1];
    return encoded;
  }
  const auto first = static_cast<unsigned char>(defaultChar[0]);
  encoded.length = 1;
  encoded.bytes[0] = first;
  if (page.isLead(first) && defaultChar[1] != 0) {
    encoded.length = 2;
    encoded.bytes[1] = static_cast<unsigned char>(defaultChar[1]);
  }
  return encoded;
}

}  // namespace

extern "C" {

int KQ_SetAnsiCodePage(unsigned codePage) {
  const CodePageTable* page = kqcss::posix::codePageTable(codePage);
  if (page == nullptr) return 0;
  ansiCodePage.store(page);
  return 1;
}

unsigned KQ_GetAnsiCodePage(void) { return ansiCodePage.load()->number; }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR room,
                        int roomUnits) {
  const CodePageTable* page = tableOf(codePage);
  if (page == nullptr || flags != 0 || text == nullptr || bytes == 0 || bytes < -1 ||
      roomUnits < 0 || (roomUnits > 0 && room == nullptr)) {
    return 0;
  }
  // With -1 the terminating zero is converted and counted too.
  std::size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
  if (length > INT_MAX) return 0;
  const auto* source = reinterpret_cast<const unsigned char*>(text);
  int units = 0;
  for (std::size_t i = 0; i < length;) {
    char16_t unit = decodeNext(*page, source, length, i);
    if (roomUnits > 0) {
      if (units == roomUnits) return 0;  // the room keeps what fitted
      room[units] = unit;
    }
    ++units;
  }
  return units;
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int units, LPSTR room,
                        int roomBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar) {
  const CodePageTable* page = tableOf(codePage);
  if (page == nullptr || flags != 0 || text == nullptr || units == 0 || units < -1 ||
      roomBytes < 0 || (roomBytes > 0 && room == nullptr)) {
    return 0;
  }
  std::size_t length = units;
  if (units == -1) {
    length = 0;
    while (text[length] != 0) ++length;
    ++length;
  }
  EncodedChar fallback = defaultCharOf(*page, defaultChar);
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  std::size_t stored = 0;
  for (std::size_t i = 0; i < length; ++i) {
    EncodedChar encoded = encode(*page, text[i]);
    if (encoded.length == 0) {
      encoded = fallback;
      if (usedDefaultChar != nullptr) *usedDefaultChar = TRUE;
    }
    if (roomBytes > 0) {
      // A character that does not fit whole is left out; the room keeps what came before it.
      if (stored + encoded.length > static_cast<std::size_t>(roomBytes)) return 0;
      std::memcpy(room + stored, encoded.bytes, encoded.length);
    }
    stored += encoded.length;
    if (stored > INT_MAX) return 0;
  }
  return static_cast<int>(stored);
}

BOOL IsDBCSLeadByte(BYTE testChar) { return ansiCodePage.load()->isLead(testChar) ? TRUE : FALSE; }

// Windows' lstrlenW catches a fault and answers 0; ours reads through the kernel and answers 0
// when the memory before the zero unit cannot be read, so a text without its terminator ends
// in an error code rather than a crash.
int lstrlenW(LPCWSTR text) {
  if (text == nullptr) return 0;
  int lowByte = -1;  // the first byte of a unit split between two pieces
  std::uintptr_t units = 0;
  bool found = false;
  const bool readable = kqcss::posix::scanOwnMemory(
      text, UINTPTR_MAX, [&](const unsigned char* bytes, std::size_t length) {
        for (std::size_t i = 0; i < length; ++i) {
          if (lowByte < 0) {
            lowByte = bytes[i];
            continue;
          }
          if (lowByte == 0 && bytes[i] == 0) return found = true;
          lowByte = -1;
          ++units;
        }
        return false;
      });
  if (!readable || !found || units > static_cast<std::uintptr_t>(INT_MAX)) return 0;
  return static_cast<int>(units);
}

// Windows compares by the rules of the user's locale ("a" sorts before "A" there); we compare
// the bytes, which orders some strings differently. Equal strings are equal either way, and
// equality is all the filter asks.
int lstrcmpA(LPCSTR first, LPCSTR second) {
  if (first == second) return 0;
  if (first == nullptr) return -1;
  if (second == nullptr) return 1;
  int order = std::strcmp(first, second);
  return (order > 0) - (order < 0);
}

}  // extern "C"
