// The user interface calls the filter makes: the wait cursor, the system colours, wsprintfA.
#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "platform/Platform.h"

namespace {

// The system cursors that LoadCursorA knows by number (IDC_ARROW to IDC_HELP).
constexpr std::uintptr_t kFirstSystemCursor = 32512;
constexpr std::uintptr_t kLastSystemCursor = 32651;

// The current cursor. Windows keeps one per input queue; a process has one here.
std::atomic<HCURSOR> currentCursor{nullptr};

// The default scheme of the reference Windows environment, indexes 0 (COLOR_SCROLLBAR) to 30
// (COLOR_MENUBAR), as 0x00BBGGRR.
constexpr DWORD kSystemColors[] = {
    0x00FFFFFF, 0x00956F25, 0x00FA9632, 0x00808080, 0x00FFFFFF, 0x00FFFFFF, 0x009E9E9E, 0x00000000,
    0x00000000, 0x00000000, 0x00FFFFFF, 0x00FFFFFF, 0x00808080, 0x00FA9630, 0x00FFFFFF, 0x00F5F5F5,
    0x00A6A6A6, 0x00A6A6A6, 0x00000000, 0x00C8C8C8, 0x00FFFFFF, 0x006A6A6A, 0x00E3E3E3, 0x00000000,
    0x00FFFFFF, 0x00FFFFFF, 0x00E0E0E0, 0x00FA9632, 0x00808080, 0x00FA9630, 0x00FFFFFF,
};

// wsprintfA never stores more than this, its terminating zero included.
constexpr int kFormatLimitBytes = 1024;

}  // namespace

extern "C" {

// A system cursor is a token, its number; nothing is drawn.
HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name) {
  auto id = reinterpret_cast<std::uintptr_t>(name);
  if (module != nullptr || id < kFirstSystemCursor || id > kLastSystemCursor) return nullptr;
  return reinterpret_cast<HCURSOR>(id);
}

HCURSOR SetCursor(HCURSOR cursor) { return currentCursor.exchange(cursor); }

DWORD GetSysColor(int index) {
  constexpr int kCount = sizeof kSystemColors / sizeof kSystemColors[0];
  return index >= 0 && index < kCount ? kSystemColors[index] : 0;
}

// vsnprintf writes %s, %d and %x alike in every locale; the decimal point never comes up.
int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
  if (buffer == nullptr || format == nullptr) return 0;
  va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(buffer, kFormatLimitBytes, format, arguments);
  va_end(arguments);
  if (length < 0) {
    buffer[0] = 0;
    return 0;
  }
  return length < kFormatLimitBytes ? length : kFormatLimitBytes - 1;
}

}  // extern "C"
