// Shorthand expansion for the box families, border and the four side borders.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "reader/DeclarationParser.h"
#include "reader/Shorthands.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Colors.h"

namespace kqcss {
namespace {

// Longhand names and their property ids in the order top, right, bottom, left; the ids spare
// each expanded side a look-up of its name, and the names carry their lengths, so no side
// measures its name.
struct SideNames {
  std::array<std::string_view, 4> names;
  std::array<std::int16_t, 4> ids;
  std::string_view operator[](std::size_t side) const { return names[side]; }
};

constexpr SideNames kMarginNames = {
    {"margin-top", "margin-right", "margin-bottom", "margin-left"},
    {prop::kMarginTop, prop::kMarginRight, prop::kMarginBottom, prop::kMarginLeft}};
constexpr SideNames kPaddingNames = {
    {"padding-top", "padding-right", "padding-bottom", "padding-left"},
    {prop::kPaddingTop, prop::kPaddingRight, prop::kPaddingBottom, prop::kPaddingLeft}};
constexpr SideNames kWidthNames = {
    {"border-top-width", "border-right-width", "border-bottom-width", "border-left-width"},
    {prop::kBorderTopWidth, prop::kBorderRightWidth, prop::kBorderBottomWidth,
     prop::kBorderLeftWidth}};
constexpr SideNames kStyleNames = {
    {"border-top-style", "border-right-style", "border-bottom-style", "border-left-style"},
    {prop::kBorderTopStyle, prop::kBorderRightStyle, prop::kBorderBottomStyle,
     prop::kBorderLeftStyle}};
constexpr SideNames kColorNames = {
    {"border-top-color", "border-right-color", "border-bottom-color", "border-left-color"},
    {prop::kBorderTopColor, prop::kBorderRightColor, prop::kBorderBottomColor,
     prop::kBorderLeftColor}};

// One side's longhand.
void addSide(DeclarationList& list, const SideNames& names, std::size_t side,
             std::string_view value, const LeadBytes& leads, const DeclarationSite* site) {
  addLonghand(list, names.ids[side], names.names[side], value, leads, site);
}

const SideNames& namesOf(BoxFamily family) {
  switch (family) {
    case BoxFamily::Margin:
      return kMarginNames;
    case BoxFamily::Padding:
      return kPaddingNames;
    case BoxFamily::BorderWidth:
      return kWidthNames;
    case BoxFamily::BorderStyle:
      return kStyleNames;
    case BoxFamily::BorderColor:
      return kColorNames;
  }
  return kMarginNames;
}

std::string_view shorthandOf(BoxFamily family) {
  switch (family) {
    case BoxFamily::Margin:
      return "margin";
    case BoxFamily::Padding:
      return "padding";
    case BoxFamily::BorderWidth:
      return "border-width";
    case BoxFamily::BorderStyle:
      return "border-style";
    case BoxFamily::BorderColor:
      return "border-color";
  }
  return "margin";
}

// One to four values onto the sides; none, or five and more, give nothing. The emission order
// is fixed (it is the order the declarations keep in the rule, and the order they are written).
// The four sides of a family share one value check, so a value given to two sides is trimmed
// and checked once, as addLonghand would check it for either.
template <typename Values>
void distribute(DeclarationList& list, const SideNames& names, const Values& values,
                std::string_view shorthand, const LeadBytes& leads, const DeclarationSite* site) {
  enum { kTop, kRight, kBottom, kLeft };
  const std::size_t count = values.size();
  if (count == 0) return;
  if (count > 4) {
    if (site != nullptr) {
      std::pmr::string joined(list.get_allocator().resource());
      for (const auto& value : values) {
        if (!joined.empty()) joined += ' ';
        joined += value;
      }
      site->report(DiagnosticKind::TooManyValues, shorthand, joined);
    }
    return;
  }
  std::array<std::string_view, 4> trimmed;
  std::array<bool, 4> valid{};
  for (std::size_t i = 0; i < count; ++i) {
    trimmed[i] = leads.trimTrailingSpace(values[i]);
    valid[i] = isValidValue(names.ids[0], trimmed[i], leads);
  }
  const auto side = [&](std::size_t at, std::size_t value) {
    keepCheckedLonghand(list, names.ids[at], names.names[at], trimmed[value], valid[value], site);
  };
  switch (count) {
    case 1:
      side(kTop, 0);
      side(kBottom, 0);
      side(kRight, 0);
      side(kLeft, 0);
      break;
    case 2:
      side(kTop, 0);
      side(kBottom, 0);
      side(kRight, 1);
      side(kLeft, 1);
      break;
    case 3:
      side(kTop, 0);
      side(kRight, 1);
      side(kLeft, 1);
      side(kBottom, 2);
      break;
    default:
      side(kTop, 0);
      side(kRight, 1);
      side(kBottom, 2);
      side(kLeft, 3);
      break;
  }
}

// "2px", "4px" or "6px" for a width keyword, by its pixels.
std::string_view pixelsText(int pixels) {
  switch (pixels) {
    case 2:
      return "2px";
    case 4:
      return "4px";
    default:
      return "6px";
  }
}

// The pixels of the width keywords by id, as borderWidthPixels gives them by text.
int keywordPixels(int keyword) {
  switch (keyword) {
    case kw::kThin:
      return 2;
    case kw::kMedium:
      return 4;
    case kw::kThick:
      return 6;
    default:
      return 0;
  }
}

bool isBorderStyleKeyword(int keyword) { return keyword >= kw::kNone && keyword <= kw::kOutset; }

}  // namespace

void expandBox(DeclarationList& list, std::string_view value, BoxFamily family,
               const LeadBytes& leads, const DeclarationSite* site) {
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  distribute(list, namesOf(family), words, shorthandOf(family), leads, site);
}

// A border word is lowered and looked up once for the width keywords and the styles: a keyword
// is all ASCII, so the code page's lead bytes change none of the answers.
void expandBorder(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                  const DeclarationSite* site) {
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  ShorthandWords widths(list.get_allocator().resource());
  ShorthandWords styles(list.get_allocator().resource());
  ShorthandWords colors(list.get_allocator().resource());
  for (std::string_view word : words) {
    if (isLength(word)) {
      widths.push_back(word);
      continue;
    }
    const LoweredText lower(word, leads, list.get_allocator().resource());
    const int k = valueKeywordId(lower);
    if (isBorderStyleKeyword(k)) {
      styles.push_back(word);
    } else if (isColorText(word)) {
      colors.push_back(word);
    } else if (const int pixels = keywordPixels(k); pixels > 0) {
      widths.push_back(pixelsText(pixels));
    } else {
      reportWord(site, "border", word);
    }
  }
  distribute(list, kWidthNames, widths, "border", leads, site);
  distribute(list, kStyleNames, styles, "border", leads, site);
  distribute(list, kColorNames, colors, "border", leads, site);
}

void expandBorderSide(DeclarationList& list, BoxSide side, std::string_view value,
                      const LeadBytes& leads, const DeclarationSite* site) {
  constexpr std::array<std::string_view, 4> kSideShorthands = {"border-top", "border-right",
                                                               "border-bottom", "border-left"};
  const auto index = static_cast<std::size_t>(side);
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  for (std::string_view word : words) {
    // Each word is added at once, so a second width on the same side wins over the first.
    if (isLength(word)) {
      addSide(list, kWidthNames, index, word, leads, site);
      continue;
    }
    const LoweredText lower(word, leads, list.get_allocator().resource());
    const int k = valueKeywordId(lower);
    if (const int pixels = keywordPixels(k); pixels > 0) {
      addSide(list, kWidthNames, index, pixelsText(pixels), leads, site);
    } else if (isBorderStyleKeyword(k)) {
      addLonghand(list, kStyleNames.ids[index], kStyleNames[index], word, lower, k, leads, site);
    } else if (isColorText(word)) {
      addLonghand(list, kColorNames.ids[index], kColorNames[index], word, lower, k, leads, site);
    } else {
      reportWord(site, kSideShorthands[index], word);
    }
  }
}

}  // namespace kqcss
