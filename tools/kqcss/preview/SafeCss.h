// The CSS the preview page may hold: the properties it draws samples with, and values
// re-serialised from their tokens so that nothing a sheet wrote reaches the page's style sheet.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss::tool {

// True for the properties the samples are drawn with: those of the filter's vocabulary that
// shape text, its box and its colours. Layout properties (position, float, the offsets, width,
// height, display, z-index) would move a sample out of its card and are not drawn.
bool isSampleProperty(std::string_view property);

// The value rebuilt from its tokens, or nothing when any token is not one the page allows:
// identifiers, numbers with a unit or a percentage, #hex colours, commas and slashes, the colour
// functions rgb(), rgba(), hsl() and hsla() with numbers, and quoted strings (family names),
// read as a browser reads them and rebuilt between double quotes with every character but
// letters, digits and " -_." as a CSS hex escape. So the result never holds a backslash but in
// those escapes, nor <, >, @, braces, semicolons, colons, parentheses but of the colour
// functions, or any quote but the double quotes around a string.
std::optional<std::string> safeCssValue(std::string_view value);

// One declaration of the page's own style sheet.
struct SafeDeclaration {
  std::string property;
  std::string value;  // re-serialised by safeCssValue
  bool important = false;
};

// A value with each run of blanks cut to one and none at the ends or after a comma, and
// keywords and hex digits in lower case: two values that a browser reads alike compare equal.
std::string comparableValue(std::string_view value);

// The longhands a shorthand of the box (margin, padding, border-width, border-style,
// border-color), font or list-style sets, with the words of the value given to each; any other
// property comes back alone. For telling which written value became which written-back one.
std::vector<std::pair<std::string, std::string>> longhandsOf(std::string_view property,
                                                             std::string_view value);

}  // namespace kqcss::tool
