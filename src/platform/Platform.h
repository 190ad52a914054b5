// The one header through which the filter reaches its platform: the Windows API itself, or our
// own implementation of the calls the filter makes, with the same names and signatures.
#pragma once

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include "platform/posix/Win32Api.h"
#endif

// Filter code moves UTF-16 between char16_t strings and LPWSTR on every platform.
static_assert(sizeof(WCHAR) == 2, "WCHAR must be a 16-bit unit");
static_assert(sizeof(DWORD) == 4 && sizeof(LONG) == 4, "DWORD and LONG must be 32 bits wide");
