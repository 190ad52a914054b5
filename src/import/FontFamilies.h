// The generic CSS font families and the host fonts that stand in for them.
#pragma once

#include <array>
#include <string_view>

namespace kqcss {

struct GenericFamily {
  std::string_view family;  // as CSS writes it, lower case
  std::string_view font;    // the face name stored in the record
};

inline constexpr std::size_t kGenericFamilyCount = 5;

// Read-only for the life of the process.
extern const std::array<GenericFamily, kGenericFamilyCount> kGenericFamilies;

// The font for a generic family name (exact, case-sensitive), or the name itself when it is
// none. The view refers to the table or to the argument.
std::string_view substituteGenericFamily(std::string_view name);

}  // namespace kqcss
