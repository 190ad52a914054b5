// The two name tables of the vocabulary and their exact-match lookups, behind Vocabulary.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kqcss::vocabulary {

// No property name is shorter or longer, so a lookup may refuse other lengths at once.
inline constexpr std::size_t kMinPropertyBytes = 3;
inline constexpr std::size_t kMaxPropertyBytes = 21;
inline constexpr std::size_t kMinKeywordBytes = 3;
inline constexpr std::size_t kMaxKeywordBytes = 20;

// The position of the name in the sorted property table, or -1; exact and case-sensitive.
int findPropertyName(std::string_view name);
// A name of up to kMaxPropertyBytes bytes in little-endian words, the bytes after it zero.
inline constexpr std::size_t kPropertyWords = (kMaxPropertyBytes + 7) / 8;
using PropertyWords = std::array<std::uint64_t, kPropertyWords>;
// The property name at a position, 0 to 102; nullptr elsewhere.
const char* propertyNameAt(int index);

// The keyword id (1 to 173) of the text, or 0; exact and case-sensitive.
int findValueKeyword(std::string_view text);
// The keyword of an id, 1 to 173; nullptr elsewhere.
const char* valueKeywordAt(int id);

}  // namespace kqcss::vocabulary
