// The process ANSI code page and the conversions between code pages and UTF-16.
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/Platform.h"
#include "platform/posix/OwnMemory.h"
#include "platform/posix/CodePageTables.h"

namespace {

using kqcss::posix::EncodedChar;

constexpr unsigned kDefaultAnsiCodePage = 1252;

// The page that CP_ACP stands for. Like the system code page of Windows it belongs to the
// process, not to a conversion.
std::atomic<unsigned> ansiCodePage{kDefaultAnsiCodePage};

bool isSupported(unsigned codePage) { return codePage == 1252 || codePage == 932; }

unsigned resolve(UINT codePage) { return codePage == CP_ACP ? ansiCodePage.load() : codePage; }

// The next character of bytes[0, length) from position i on; advances i past it.
char16_t decodeNext(unsigned codePage, const unsigned char* bytes, std::size_t length,
                    std::size_t& i) {
  using namespace kqcss::posix;
  unsigned char byte = bytes[i++];
  if (codePage == 1252) return unitFromCp1252(byte);
  if (!isCp932LeadByte(byte)) return unitFromCp932Single(byte);
  // A lead byte takes the next byte with it, unless the text ends there or goes on with a zero
  // byte, which stays the terminator.
  if (i == length || bytes[i] == 0) return kCp932DefaultUnit;
  char16_t unit = unitFromCp932Pair(byte, bytes[i++]);
  return unit != 0 ? unit : kCp932DefaultUnit;
}

// The bytes of one unit, or no bytes when the page lacks the character. Windows may give a
// best-fit character instead (an A for an A with a macron); we never do, so whatever the page
// lacks becomes the default character.
EncodedChar encode(unsigned codePage, char16_t unit) {
  return codePage == 1252 ? kqcss::posix::cp1252FromUnit(unit) : kqcss::posix::cp932FromUnit(unit);
}

// The caller's default character (a lead byte takes its trail byte along), or "?".
EncodedChar defaultCharOf(unsigned codePage, LPCSTR defaultChar) {
  EncodedChar encoded;
  encoded.length = 1;
  encoded.bytes[0] = '?';
  if (defaultChar == nullptr) return encoded;
  auto first = static_cast<unsigned char>(defaultChar[0]);
  encoded.bytes[0] = first;
  if (codePage == 932 && kqcss::posix::isCp932LeadByte(first) && defaultChar[1] != 0) {
    encoded.length = 2;
    encoded.bytes[1] = static_cast<unsigned char>(defaultChar[1]);
  }
  return encoded;
}

}  // namespace

extern "C" {

int KQ_SetAnsiCodePage(unsigned codePage) {
  if (!isSupported(codePage)) return 0;
  ansiCodePage.store(codePage);
  return 1;
}

unsigned KQ_GetAnsiCodePage(void) { return ansiCodePage.load(); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR room,
                        int roomUnits) {
  unsigned page = resolve(codePage);
  if (!isSupported(page) || flags != 0 || text == nullptr || bytes == 0 || bytes < -1 ||
      roomUnits < 0 || (roomUnits > 0 && room == nullptr)) {
    return 0;
  }
  // With -1 the terminating zero is converted and counted too.
  std::size_t length = bytes == -1 ? std::strlen(text) + 1 : static_cast<std::size_t>(bytes);
  if (length > INT_MAX) return 0;
  const auto* source = reinterpret_cast<const unsigned char*>(text);
  int units = 0;
  for (std::size_t i = 0; i < length;) {
    char16_t unit = decodeNext(page, source, length, i);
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
  unsigned page = resolve(codePage);
  if (!isSupported(page) || flags != 0 || text == nullptr || units == 0 || units < -1 ||
      roomBytes < 0 || (roomBytes > 0 && room == nullptr)) {
    return 0;
  }
  std::size_t length = units;
  if (units == -1) {
    length = 0;
    while (text[length] != 0) ++length;
    ++length;
  }
  EncodedChar fallback = defaultCharOf(page, defaultChar);
  if (usedDefaultChar != nullptr) *usedDefaultChar = FALSE;
  std::size_t stored = 0;
  for (std::size_t i = 0; i < length; ++i) {
    EncodedChar encoded = encode(page, text[i]);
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

BOOL IsDBCSLeadByte(BYTE testChar) {
  return ansiCodePage.load() == 932 && kqcss::posix::isCp932LeadByte(testChar) ? TRUE : FALSE;
}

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
