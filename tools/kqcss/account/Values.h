// The meaning of a value as a sheet writes it and as the export writes it back, for judging
// whether the host kept it: lengths in points, colours as RGB with their alpha, families, and
// the longhands of the shorthands.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kqcss::tool {

// A length or a number as written: the number, and its unit in lower case ("" for none).
struct WrittenLength {
  double number = 0;
  std::string unit;
  bool absolute() const;  // pt, px, cm, mm, in, pc
  bool relative() const;  // em, rem, %, vw, vh, vmin, vmax, ex, ch
  double points() const;  // for an absolute unit
};

std::optional<WrittenLength> parseWrittenLength(std::string_view text);

struct WrittenColor {
  unsigned red = 0, green = 0, blue = 0;
  double alpha = 1;
};

// #rgb, #rgba, #rrggbb, #rrggbbaa, rgb() and rgba() of numbers or percentages, and the few
// names a report may need to compare (black, white); nothing for other names.
std::optional<WrittenColor> parseWrittenColor(std::string_view text);

// "#RRGGBB".
std::string formatColor(const WrittenColor& color);

// A number as the report writes it: up to two decimals, no trailing zeros.
std::string formatPoints(double points);

// The longhands a property's value sets, with the part of the value each takes, by the rules a
// browser applies to the shorthands the filter reads (margin, padding, border and its parts,
// font, list-style, background). Any other property is its own longhand with the whole value.
// property is lower case.
std::vector<std::pair<std::string, std::string>> splitLonghands(std::string_view property,
                                                                std::string_view value);

// The shorthands a longhand belongs to, nearest first ("margin-top": "margin").
std::vector<std::string_view> shorthandsOf(std::string_view longhand);

// The text with A to Z folded to a to z.
std::string lower(std::string_view text);

// The value without "!important" and blanks at its ends; important tells whether it had one.
std::string_view withoutImportant(std::string_view value, bool* important = nullptr);

}  // namespace kqcss::tool
