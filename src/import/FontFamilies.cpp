// The generic font family table.
#include "import/FontFamilies.h"

namespace kqcss {

const std::array<GenericFamily, kGenericFamilyCount> kGenericFamilies = {{
    {"serif", "Times New Roman"},
    {"sans-serif", "Arial"},
    {"cursive", "Comic Sans MS"},
    {"fantasy", "Impact"},
    {"monospace", "Courier New"},
}};

std::string_view substituteGenericFamily(std::string_view name) {
  // The comparison is exact, so "serif" gives "Times New Roman", while "Serif" or a real face name
  // falls through and comes back unchanged.
  for (const GenericFamily& generic : kGenericFamilies) {
    if (generic.family == name) return generic.font;
  }
  return name;
}

}  // namespace kqcss
