// Shorthand expansion for the box families, border and the four side borders.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "reader/DeclarationParser.h"
#include "reader/Shorthands.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Colors.h"

namespace kqcss {
namespace {

// Longhand names and their property ids in the order top, right, bottom, left; the ids spare
// each expanded side a look-up of its name.
struct SideNames {
  std::array<const char*, 4> names;
  std::array<std::int16_t, 4> ids;
  const char* operator[](std::size_t side) const { return names[side]; }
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

const char* shorthandOf(BoxFamily family) {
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
template <typename Values>
void distribute(DeclarationList& list, const SideNames& names, const Values& values,
                std::string_view shorthand, const LeadBytes& leads, const DeclarationSite* site) {
  enum { kTop, kRight, kBottom, kLeft };
  switch (values.size()) {
    case 0:
      break;
    case 1:
      addSide(list, names, kTop, values[0], leads, site);
      addSide(list, names, kBottom, values[0], leads, site);
      addSide(list, names, kRight, values[0], leads, site);
      addSide(list, names, kLeft, values[0], leads, site);
      break;
    case 2:
      addSide(list, names, kTop, values[0], leads, site);
      addSide(list, names, kBottom, values[0], leads, site);
      addSide(list, names, kRight, values[1], leads, site);
      addSide(list, names, kLeft, values[1], leads, site);
      break;
    case 3:
      addSide(list, names, kTop, values[0], leads, site);
      addSide(list, names, kRight, values[1], leads, site);
      addSide(list, names, kLeft, values[1], leads, site);
      addSide(list, names, kBottom, values[2], leads, site);
      break;
    case 4:
      addSide(list, names, kTop, values[0], leads, site);
      addSide(list, names, kRight, values[1], leads, site);
      addSide(list, names, kBottom, values[2], leads, site);
      addSide(list, names, kLeft, values[3], leads, site);
      break;
    default:
      if (site != nullptr) {
        std::pmr::string joined(currentResource());
        for (const auto& value : values) {
          if (!joined.empty()) joined += ' ';
          joined += value;
        }
        site->report(DiagnosticKind::TooManyValues, shorthand, joined);
      }
      break;
  }
}

// "2px", "4px" or "6px" for a width keyword.
std::string pixelsText(int pixels) {
  return std::string(1, static_cast<char>('0' + pixels)) + "px";
}

}  // namespace

void expandBox(DeclarationList& list, std::string_view value, BoxFamily family,
               const LeadBytes& leads, const DeclarationSite* site) {
  distribute(list, namesOf(family), splitWords(value, leads), shorthandOf(family), leads, site);
}

void expandBorder(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                  const DeclarationSite* site) {
  std::pmr::vector<std::pmr::string> widths(currentResource());
  std::pmr::vector<std::string_view> styles(currentResource());
  std::pmr::vector<std::string_view> colors(currentResource());
  for (std::string_view word : splitWords(value, leads)) {
    if (isLength(word)) {
      widths.emplace_back(word);
    } else if (isBorderStyle(word)) {
      styles.push_back(word);
    } else if (isColorText(word)) {
      colors.push_back(word);
    } else if (const int pixels = borderWidthPixels(word); pixels > 0) {
      widths.emplace_back(pixelsText(pixels));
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
  constexpr std::array<const char*, 4> kSideShorthands = {"border-top", "border-right",
                                                          "border-bottom", "border-left"};
  const auto index = static_cast<std::size_t>(side);
  for (std::string_view word : splitWords(value, leads)) {
    // Each word is added at once, so a second width on the same side wins over the first.
    if (isLength(word)) {
      addSide(list, kWidthNames, index, word, leads, site);
    } else if (const int pixels = borderWidthPixels(word); pixels > 0) {
      addSide(list, kWidthNames, index, pixelsText(pixels), leads, site);
    } else if (isBorderStyle(word)) {
      addSide(list, kStyleNames, index, word, leads, site);
    } else if (isColorText(word)) {
      addSide(list, kColorNames, index, word, leads, site);
    } else {
      reportWord(site, kSideShorthands[index], word);
    }
  }
}

}  // namespace kqcss
