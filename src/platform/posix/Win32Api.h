// Our declarations of the Windows calls the filter makes, with the names, signatures and
// constants of the real API, for builds outside Windows. Include platform/Platform.h instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "kqcss/posix_host.h"

// Calls that only the filter makes stay inside libkqcss; the host calls of posix_host.h are
// exported with KQCSS_API.
#define KQCSS_PLATFORM_LOCAL __attribute__((visibility("hidden")))

namespace kqcss::posix {
// Opaque targets of the handle types that are never dereferenced.
struct CursorObject;
struct ModuleObject;
struct OverlappedObject;
}  // namespace kqcss::posix

typedef int BOOL;
typedef unsigned char BYTE;
typedef std::uint16_t WORD;
typedef std::uint32_t DWORD;
typedef unsigned int UINT;
typedef std::int32_t LONG;
typedef int INT;
typedef std::size_t SIZE_T;
typedef std::uintptr_t UINT_PTR;
typedef char16_t WCHAR;

typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef kqcss::posix::CursorObject* HCURSOR;
typedef kqcss::posix::ModuleObject* HINSTANCE;
typedef DWORD COLORREF;

typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef DWORD* LPDWORD;
typedef BOOL* LPBOOL;
typedef kqcss::posix::OverlappedObject* LPOVERLAPPED;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A file handle carries a file descriptor: (HANDLE)(intptr_t)fd.
#define INVALID_HANDLE_VALUE ((HANDLE)(std::intptr_t)-1)

#define CP_ACP 0

#define MAKEINTRESOURCEA(id) ((LPSTR)(std::uintptr_t)(WORD)(id))
#define IDC_WAIT MAKEINTRESOURCEA(32514)

// GetSysColor indexes.
#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_DESKTOP 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_3DFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_3DSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24

// GMEM_FIXED, GMEM_MOVEABLE, GMEM_ZEROINIT, GHND and the global-memory calls come from
// posix_host.h; these checks keep them in step with the Windows signatures.
static_assert(GMEM_FIXED == 0x0 && GMEM_MOVEABLE == 0x2 && GMEM_ZEROINIT == 0x40 && GHND == 0x42);
static_assert(std::is_same_v<decltype(GlobalAlloc), HGLOBAL(UINT, SIZE_T)>);
static_assert(std::is_same_v<decltype(GlobalReAlloc), HGLOBAL(HGLOBAL, SIZE_T, UINT)>);
static_assert(std::is_same_v<decltype(GlobalLock), LPVOID(HGLOBAL)>);
static_assert(std::is_same_v<decltype(GlobalUnlock), BOOL(HGLOBAL)>);
static_assert(std::is_same_v<decltype(GlobalSize), SIZE_T(HGLOBAL)>);
static_assert(std::is_same_v<decltype(GlobalFree), HGLOBAL(HGLOBAL)>);

extern "C" {

// File output on a descriptor handle. WriteFile writes all count bytes (retrying short writes)
// or returns FALSE; *written, when given, receives the bytes written either way. Only
// synchronous writes: an overlapped structure makes it fail.
KQCSS_PLATFORM_LOCAL BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD written,
                                    LPOVERLAPPED overlapped);
// Cuts the file at its current position.
KQCSS_PLATFORM_LOCAL BOOL SetEndOfFile(HANDLE file);

// Pointer probes: TRUE when some byte of the range cannot be read (written). A size of 0 is
// never bad; a null pointer with a size is. IsBadStringPtrA reads up to the first zero byte or
// maxBytes bytes, whichever comes first.
KQCSS_PLATFORM_LOCAL BOOL IsBadReadPtr(const void* pointer, UINT_PTR bytes);
KQCSS_PLATFORM_LOCAL BOOL IsBadWritePtr(LPVOID pointer, UINT_PTR bytes);
KQCSS_PLATFORM_LOCAL BOOL IsBadStringPtrA(LPCSTR text, UINT_PTR maxBytes);

// Code-page conversions for the ANSI code pages of Windows (CP_ACP is the page of
// KQ_SetAnsiCodePage), with the system's best-fit mappings and default characters. Lengths of
// -1 mean up to and including the terminating zero; a room of 0 asks for the size needed. The
// result is the number of units (bytes) stored or needed, 0 on failure: an unsupported page,
// flags other than 0, or a room too small (which still holds what fitted).
KQCSS_PLATFORM_LOCAL int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes,
                                             LPWSTR room, int roomUnits);
KQCSS_PLATFORM_LOCAL int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int units,
                                             LPSTR room, int roomBytes, LPCSTR defaultChar,
                                             LPBOOL usedDefaultChar);
// TRUE when the byte starts a character of two bytes in the ANSI code page (932's leads
// 0x81-0x9F and 0xE0-0xFC, say); never in a single-byte page such as 1252.
KQCSS_PLATFORM_LOCAL BOOL IsDBCSLeadByte(BYTE testChar);
// The units before the first zero unit; 0 for null.
KQCSS_PLATFORM_LOCAL int lstrlenW(LPCWSTR text);
// Negative, 0 or positive as first sorts before, with or after second; null sorts first.
KQCSS_PLATFORM_LOCAL int lstrcmpA(LPCSTR first, LPCSTR second);

// The user interface calls the filter makes: the wait cursor, the system colours and
// formatting into a buffer of at most 1024 bytes.
KQCSS_PLATFORM_LOCAL HCURSOR LoadCursorA(HINSTANCE module, LPCSTR name);
KQCSS_PLATFORM_LOCAL HCURSOR SetCursor(HCURSOR cursor);
KQCSS_PLATFORM_LOCAL DWORD GetSysColor(int index);
KQCSS_PLATFORM_LOCAL int wsprintfA(LPSTR buffer, LPCSTR format, ...)
    __attribute__((format(printf, 2, 3)));

}  // extern "C"
