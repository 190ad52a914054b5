// The 103 property names in ascending byte order (a name's position is its id) and their hash.
#include <algorithm>
#include <array>
#include <string_view>

#include "reader/PerfectHash.h"
#include "reader/Vocabulary.h"
#include "reader/VocabularyTables.h"

namespace kqcss::vocabulary {
namespace {

constexpr std::array<std::string_view, prop::kCount> kPropertyNames = {
    "background",
    "background-attachment",
    "background-color",
    "background-image",
    "background-position",
    "background-repeat",
    "border",
    "border-bottom",
    "border-bottom-color",
    "border-bottom-style",
    "border-bottom-width",
    "border-collapse",
    "border-color",
    "border-left",
    "border-left-color",
    "border-left-style",
    "border-left-width",
    "border-right",
    "border-right-color",
    "border-right-style",
    "border-right-width",
    "border-spacing",
    "border-style",
    "border-top",
    "border-top-color",
    "border-top-style",
    "border-top-width",
    "border-width",
    "bottom",
    "caption-side",
    "clear",
    "clip",
    "color",
    "content",
    "counter-increment",
    "counter-reset",
    "cursor",
    "direction",
    "display",
    "empty-cells",
    "float",
    "font",
    "font-family",
    "font-size",
    "font-size-adjust",
    "font-stretch",
    "font-style",
    "font-variant",
    "font-weight",
    "height",
    "left",
    "letter-spacing",
    "line-height",
    "list-style",
    "list-style-image",
    "list-style-position",
    "list-style-type",
    "margin",
    "margin-bottom",
    "margin-left",
    "margin-right",
    "margin-top",
    "marker-offset",
    "max-height",
    "max-width",
    "min-height",
    "min-width",
    "opacity",
    "orphans",
    "outline",
    "outline-color",
    "outline-style",
    "outline-width",
    "overflow",
    "padding",
    "padding-bottom",
    "padding-left",
    "padding-right",
    "padding-top",
    "page",
    "page-break-after",
    "page-break-before",
    "page-break-inside",
    "position",
    "quotes",
    "right",
    "size",
    "table-layout",
    "text-align",
    "text-decoration",
    "text-decoration-color",
    "text-indent",
    "text-shadow",
    "text-transform",
    "top",
    "unicode-bidi",
    "vertical-align",
    "visibility",
    "white-space",
    "widows",
    "width",
    "word-spacing",
    "z-index",
};

// Ids are positions, so the table must stay sorted byte by byte.
static_assert(std::is_sorted(kPropertyNames.begin(), kPropertyNames.end()));
static_assert(std::adjacent_find(kPropertyNames.begin(), kPropertyNames.end()) ==
              kPropertyNames.end());
static_assert(std::all_of(kPropertyNames.begin(), kPropertyNames.end(), [](std::string_view n) {
  return n.size() >= kMinPropertyBytes && n.size() <= kMaxPropertyBytes;
}));

constexpr auto kPropertyHash = buildPerfectHash<2048>(kPropertyNames);
static_assert(findsEveryKey(kPropertyHash, kPropertyNames), "no collision-free seed found");

// Every name in words, as findPropertyWords compares it.
struct PaddedName {
  PropertyWords words{};
  std::size_t size = 0;
};
constexpr auto kPaddedPropertyNames = [] {
  std::array<PaddedName, kPropertyNames.size()> padded{};
  for (std::size_t i = 0; i < kPropertyNames.size(); ++i) {
    const std::string_view name = kPropertyNames[i];
    for (std::size_t at = 0; at < name.size(); ++at) {
      padded[i].words[at / 8] |= std::uint64_t{static_cast<unsigned char>(name[at])}
                                 << (8 * (at % 8));
    }
    padded[i].size = name.size();
  }
  return padded;
}();

}  // namespace

int findPropertyName(std::string_view name) { return kPropertyHash.find(name, kPropertyNames); }

int findPropertyWords(const PropertyWords& words, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(words.data()), size);
  const int index = kPropertyHash.slotIndex(text);
  if (index < 0) return -1;
  const PaddedName& name = kPaddedPropertyNames[static_cast<std::size_t>(index)];
  return name.size == size && name.words == words ? index : -1;
}

const char* propertyNameAt(int index) {
  if (index < 0 || index >= prop::kCount) return nullptr;
  return kPropertyNames[static_cast<std::size_t>(index)].data();
}

}  // namespace kqcss::vocabulary
