// The 103 property names in ascending byte order (a name's position is its id) and their hash.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "reader/AsciiWords.h"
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

// Every name in words, as findFoldedPropertyName compares it.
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

// findPropertyName of the text with A to Z folded to a to z (no other byte is folded), its
// words compared a word at a time.
int findFoldedPropertyName(std::string_view text) {
  const char* const bytes = text.data();
  const std::size_t size = text.size();
  if (size < kMinPropertyBytes || size > kMaxPropertyBytes) return -1;
  // The name in words, lowered eight bytes at a time, and the head and tail the hash mixes,
  // taken from the same loads: nothing is read outside the text.
  PropertyWords words{};
  std::uint64_t head;
  std::uint64_t tail = 0;
  if (size >= 8) {
    words[0] = lowerCaseWord(nameBytes<8>(text, 0));
    tail = lowerCaseWord(nameBytes<8>(text, size - 8));
    if (size >= 16) {
      words[1] = lowerCaseWord(nameBytes<8>(text, 8));
      if (size > 16) words[2] = tail >> (8 * (24 - size));
    } else if (size > 8) {
      words[1] = tail >> (8 * (16 - size));
    }
    head = words[0];
  } else if (size >= 4) {
    head = lowerCaseWord(nameBytes<4>(text, 0) | (nameBytes<4>(text, size - 4) << 32));
    // The first and the last four bytes, which overlap unless there are eight.
    words[0] = (head & 0xFFFFFFFFULL) | ((head >> 32) << (8 * (size - 4)));
  } else {
    // Three bytes: the first, the middle and the last are all of them.
    head = lowerCaseWord(std::uint64_t{static_cast<unsigned char>(bytes[0])} |
                         (std::uint64_t{static_cast<unsigned char>(bytes[1])} << 8) |
                         (std::uint64_t{static_cast<unsigned char>(bytes[2])} << 16));
    words[0] = head;
  }
  const int index = kPropertyHash.slotIndexOfWords(head, tail, size);
  if (index < 0) return -1;
  const PaddedName& name = kPaddedPropertyNames[static_cast<std::size_t>(index)];
  return name.size == size && name.words == words ? index : -1;
}

}  // namespace

int findPropertyName(std::string_view name) { return kPropertyHash.find(name, kPropertyNames); }

const char* propertyNameAt(int index) {
  if (index < 0 || index >= prop::kCount) return nullptr;
  return kPropertyNames[static_cast<std::size_t>(index)].data();
}

}  // namespace kqcss::vocabulary

namespace kqcss {

std::int16_t propertyId(std::string_view name) {
  const int index = vocabulary::findFoldedPropertyName(name);
  return index < 0 ? kUnknownProperty : static_cast<std::int16_t>(index);
}

}  // namespace kqcss
