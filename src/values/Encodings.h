// Conversions between the ANSI code page and UTF-16 that keep the terminator.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kqcss {

// UTF-16 of the bytes up to the first zero byte (or the end), with the terminating zero unit
// as its last element; empty when the conversion fails.
std::u16string toWide(std::string_view text, unsigned codePage);

// Bytes of the units up to the first zero unit (or the end), converted into a room of the given
// size; the terminating zero byte is the last element. Empty when the conversion fails or the
// room is too small.
std::string toNarrow(std::u16string_view text, unsigned codePage, std::size_t room);

}  // namespace kqcss
