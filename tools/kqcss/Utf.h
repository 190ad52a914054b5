// UTF-8 and UTF-16 checks and conversions for the text the tool reads and prints.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

// Where a byte sequence stops being UTF-8: the offset of the first byte of the bad sequence.
struct Utf8Check {
  bool valid = true;
  bool hasNonAscii = false;   // some byte above 0x7F
  std::size_t errorOffset = 0;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
Utf8Check checkUtf8(Bytes text);

// The text as UTF-16 units, or nothing when it is not valid UTF-8.
std::optional<std::u16string> utf8ToUtf16(Bytes text);

// UTF-8 of the units; a lone surrogate becomes U+FFFD, so the result is always valid UTF-8.
std::string utf16ToUtf8(std::u16string_view units);

// A to Z folded to a to z, every other byte as it is, whatever the process locale.
inline char toLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Bytes that may be in any 8-bit code page, for printing: ASCII as it is, control characters
// and bytes above 0x7F as \xHH.
std::string escapeBytes(std::string_view bytes);

// UTF-8 text from a sheet or a table, made safe to print on a terminal: the C0 controls and DEL
// as \xHH, the C1 controls (U+0080 to U+009F) as \uHHHH, and bytes that are not UTF-8 as \xHH;
// every other character as it is, a backslash too (a Windows path keeps its look).
std::string escapeControls(std::string_view text);

}  // namespace kqcss::tool
