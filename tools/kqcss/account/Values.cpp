// Lengths, colours and shorthands of written values, read without the filter.
#include "kqcss/account/Values.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// The last range covers tab, line feed, vertical tab, form feed and carriage return. Bytes of 0x80
// and above match neither test whether char is signed or not, so UTF-8 text is not cut inside a
// character.
bool isBlank(char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); }

// The result is a view into the caller's text, not a copy, so it lives only as long as that text
// does. Text of nothing but blanks gives an empty view.
std::string_view trim(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The words of a value, split at blanks outside parentheses and quotes; a comma sticks to the
// word before it.
std::vector<std::string_view> words(std::string_view value) {
  std::vector<std::string_view> out;
  std::size_t start = std::string_view::npos;
  int depth = 0;
  char quote = 0;
  for (std::size_t i = 0; i <= value.size(); ++i) {
    // One step past the end reads as a blank, so the last word is pushed by the same branch as the
    // others.
    const char c = i < value.size() ? value[i] : ' ';
    // Inside quotes neither blanks nor parentheses count, and only the same quote character ends
    // the run: an apostrophe within double quotes is plain text.
    if (quote != 0) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(') ++depth;
    // A stray ")" leaves the depth at zero, so the blanks after it still split: "a) b" gives "a)"
    // and "b".
    if (c == ')' && depth > 0) --depth;
    if (isBlank(c) && depth == 0 && i <= value.size()) {
      if (start != std::string_view::npos) out.push_back(value.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
  }
  return out;
}

// The order is that of the columns of the table in box, which uses one index for both. Changing it
// here would hand values to the wrong sides.
const char* const kSides[] = {"top", "right", "bottom", "left"};

// CSS's one to four values of a box: top, right, bottom, left.
std::vector<std::pair<std::string, std::string>> box(std::string_view prefix,
                                                     std::string_view suffix,
                                                     std::string_view value) {
  std::vector<std::string_view> parts = words(value);
  std::vector<std::pair<std::string, std::string>> out;
  // With no words, or more than four, there is no rule for dealing them out, so each side gets the
  // whole value as it stands. The caller gets four entries either way.
  if (parts.empty() || parts.size() > 4) {
    for (const char* side : kSides) {
      out.emplace_back(std::string(prefix) + side + std::string(suffix), std::string(value));
    }
    return out;
  }
  const std::size_t n = parts.size();
  // The row is the number of words less one, the column the side, the entry the word to take. For
  // "1px 2px 3px" row 2 is {0, 1, 2, 1}: top 1px, right 2px, bottom 3px, and left takes the 2px of
  // the right side.
  const std::size_t pick[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
  for (std::size_t side = 0; side < 4; ++side) {
    out.emplace_back(std::string(prefix) + kSides[side] + std::string(suffix),
                     std::string(parts[pick[n - 1][side]]));
  }
  return out;
}

bool isBorderStyle(std::string_view word) {
  static const char* const kStyles[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                        "double", "groove", "ridge",  "inset",  "outset"};
  const std::string w = lower(word);
  for (const char* style : kStyles) {
    if (w == style) return true;
  }
  return false;
}

// A number without a unit passes too, since parseWrittenLength takes it, so the "0" of "0 solid
// red" is a width.
bool isWidthWord(std::string_view word) {
  const std::string w = lower(word);
  return w == "thin" || w == "medium" || w == "thick" || parseWrittenLength(word).has_value();
}

// border, border-top and the like: width, style and colour words in any order.
void sideBorder(std::string_view side, std::string_view value,
                std::vector<std::pair<std::string, std::string>>& out) {
  // Each word is sorted by what it looks like, not by where it stands, and a later word of the
  // same kind replaces the earlier one. Colour is what remains after style and width, so colour
  // names need no table here. The words keep their written case.
  std::string width, style, color;
  for (std::string_view word : words(value)) {
    if (isBorderStyle(word)) {
      style = std::string(word);
    } else if (isWidthWord(word)) {
      width = std::string(word);
    } else {
      color = std::string(word);
    }
  }
  const std::string base = "border-" + std::string(side);
  // A part left out is still set, to its CSS initial value, because the shorthand resets it: "2px
  // solid" also gives currentcolor. Three entries are added even for an empty value.
  out.emplace_back(base + "-width", width.empty() ? "medium" : width);
  out.emplace_back(base + "-style", style.empty() ? "none" : style);
  out.emplace_back(base + "-color", color.empty() ? "currentcolor" : color);
}

// Reads style, variant and weight words in any order, then the size with its line height, and
// takes the rest as the family. Unlike sideBorder it adds nothing for parts left out, so an empty
// value adds no entries.
void font(std::string_view value, std::vector<std::pair<std::string, std::string>>& out) {
  std::vector<std::string_view> parts = words(value);
  std::size_t i = 0;
  for (; i < parts.size(); ++i) {
    const std::string w = lower(parts[i]);
    if (w == "italic" || w == "oblique") {
      out.emplace_back("font-style", std::string(parts[i]));
    } else if (w == "small-caps") {
      out.emplace_back("font-variant", std::string(parts[i]));
    } else if (w == "bold" || w == "bolder" || w == "lighter" ||
               (w.size() == 3 && w[1] == '0' && w[2] == '0' && w[0] >= '1' && w[0] <= '9')) {
      out.emplace_back("font-weight", std::string(parts[i]));
    } else if (w != "normal") {
      break;
    }
  }
  if (i < parts.size()) {
    std::string_view size = parts[i];
    const std::size_t slash = size.find('/');
    // The size and line height may be one word: "12px/1.5" gives 12px and 1.5. A slash set off by
    // a blank is handled further down.
    if (slash != std::string_view::npos) {
      out.emplace_back("font-size", std::string(size.substr(0, slash)));
      if (slash + 1 < size.size())
        out.emplace_back("line-height", std::string(size.substr(slash + 1)));
    } else {
      out.emplace_back("font-size", std::string(size));
    }
    ++i;
    // Here the slash opens the next word, either joined to the line height ("12px /1.5") or alone
    // with the line height in the word after it ("12px / 1.5").
    if (i < parts.size() && parts[i].starts_with("/")) {
      if (parts[i].size() > 1) {
        out.emplace_back("line-height", std::string(parts[i].substr(1)));
      } else if (i + 1 < parts.size()) {
        out.emplace_back("line-height", std::string(parts[++i]));
      }
      ++i;
    }
  }
  if (i < parts.size()) {
    // A family list may hold blanks and commas, so it is cut from the value as one piece, not
    // joined from words. The pointer difference is valid only because words returns views into
    // this same value.
    const std::size_t from = static_cast<std::size_t>(parts[i].data() - value.data());
    out.emplace_back("font-family", std::string(trim(value.substr(from))));
  }
}

bool isListPosition(std::string_view word) {
  const std::string w = lower(word);
  return w == "inside" || w == "outside";
}

}  // namespace

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toLowerAscii(c);
  return out;
}

bool WrittenLength::absolute() const {
  return unit == "pt" || unit == "px" || unit == "cm" || unit == "mm" || unit == "in" ||
         unit == "pc";
}

// A number without a unit is neither relative nor absolute, so a caller that asks only one of the
// two must not infer the other.
bool WrittenLength::relative() const {
  return unit == "em" || unit == "rem" || unit == "%" || unit == "vw" || unit == "vh" ||
         unit == "vmin" || unit == "vmax" || unit == "ex" || unit == "ch";
}

// The px factor follows from 96 px and 72 points to the inch: 16px is 12 points. Units that are
// not absolute, or none at all, give the number back unconverted, so ask absolute() before taking
// the result as points.
double WrittenLength::points() const {
  if (unit == "pt") return number;
  if (unit == "px") return number * 0.75;
  if (unit == "in") return number * 72;
  if (unit == "cm") return number * 72 / 2.54;
  if (unit == "mm") return number * 72 / 25.4;
  if (unit == "pc") return number * 12;
  return number;
}

// Takes a sign, digits and a unit with nothing between them. The unit is lower-cased, which
// absolute, relative and points rely on, but it need not be one they know. "10 px", "1e3" and
// "auto" all give nullopt.
std::optional<WrittenLength> parseWrittenLength(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  std::size_t i = 0;
  if (text[i] == '-' || text[i] == '+') ++i;
  const std::size_t digits = i;
  bool sawDigit = false;
  while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) {
    sawDigit = sawDigit || text[i] != '.';
    ++i;
  }
  // Rejects a lone sign or dot, and any text that does not begin with a number.
  if (!sawDigit || i == digits) return std::nullopt;
  WrittenLength length;
  // The view is copied because strtod needs a terminated string, and is cut at the unit so that no
  // letter can be read as part of the number.
  length.number = std::strtod(std::string(text.substr(0, i)).c_str(), nullptr);
  length.unit = lower(text.substr(i));
  for (char c : length.unit) {
    if (!((c >= 'a' && c <= 'z') || c == '%')) return std::nullopt;
  }
  return length;
}

// Reads hex colours, rgb() and rgba(), and just three names. Any other name, "red" included, gives
// nullopt, so an empty result does not mean that the text is no colour.
std::optional<WrittenColor> parseWrittenColor(std::string_view text) {
  text = trim(text);
  const std::string w = lower(text);
  const auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  };
  if (w.size() > 1 && w[0] == '#') {
    const std::string digits = w.substr(1);
    for (char c : digits) {
      if (hex(c) < 0) return std::nullopt;
    }
    WrittenColor color;
    if (digits.size() == 3 || digits.size() == 4) {
      // One digit stands for itself doubled, which is a factor of 17: "f" is 15 * 17 = 255, and
      // "8" is 8 * 17 = 136, or 0x88.
      color.red = static_cast<unsigned>(hex(digits[0]) * 17);
      color.green = static_cast<unsigned>(hex(digits[1]) * 17);
      color.blue = static_cast<unsigned>(hex(digits[2]) * 17);
      if (digits.size() == 4) color.alpha = hex(digits[3]) * 17 / 255.0;
      return color;
    }
    if (digits.size() == 6 || digits.size() == 8) {
      color.red = static_cast<unsigned>(hex(digits[0]) * 16 + hex(digits[1]));
      color.green = static_cast<unsigned>(hex(digits[2]) * 16 + hex(digits[3]));
      color.blue = static_cast<unsigned>(hex(digits[4]) * 16 + hex(digits[5]));
      if (digits.size() == 8) color.alpha = (hex(digits[6]) * 16 + hex(digits[7])) / 255.0;
      return color;
    }
    return std::nullopt;
  }
  if (w == "black") return WrittenColor{0, 0, 0, 1};
  if (w == "white") return WrittenColor{255, 255, 255, 1};
  if (w == "transparent") return WrittenColor{0, 0, 0, 0};
  const bool rgba = w.starts_with("rgba(");
  if ((w.starts_with("rgb(") || rgba) && w.back() == ')') {
    std::string inside = w.substr(w.find('(') + 1);
    inside.pop_back();
    // With commas and the slash turned to blanks, the old and the new notation split alike: "255,
    // 0, 0, .5" and "255 0 0 / .5" both give four words. The words are views into inside, which
    // has to outlive them.
    for (char& c : inside) {
      if (c == ',' || c == '/') c = ' ';
    }
    std::vector<std::string_view> parts = words(inside);
    if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
    // The fourth entry is the alpha used when only three words are given.
    double channels[4] = {0, 0, 0, 1};
    for (std::size_t k = 0; k < parts.size(); ++k) {
      std::optional<WrittenLength> number = parseWrittenLength(parts[k]);
      if (!number || (!number->unit.empty() && number->unit != "%")) return std::nullopt;
      double v = number->number;
      // A percentage counts against 255 for a colour channel but against 1 for alpha: 50% is 127.5
      // in the first case, rounded to 128 below, and 0.5 in the second.
      if (number->unit == "%") v = k < 3 ? v * 255 / 100 : v / 100;
      channels[k] = v;
    }
    // Clamps before rounding, so that a negative number is never converted to unsigned: rgb(300,
    // -5, 0) becomes 255, 0, 0.
    const auto channel = [](double v) {
      return static_cast<unsigned>(std::lround(std::fmin(255.0, std::fmax(0.0, v))));
    };
    return WrittenColor{channel(channels[0]), channel(channels[1]), channel(channels[2]),
                        std::fmin(1.0, std::fmax(0.0, channels[3]))};
  }
  return std::nullopt;
}

std::string formatColor(const WrittenColor& color) {
  // Exactly "#", six digits and the terminator. The masks hold each channel to two digits, without
  // which the text could be cut short. Alpha is not written.
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", color.red & 0xFF, color.green & 0xFF,
                color.blue & 0xFF);
  return text;
}

std::string formatPoints(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", points);
  std::string out = text;
  // Strips zeros only while a dot is left, so "12.50" becomes "12.5" and "10.00" becomes "10", not
  // "1".
  while (out.find('.') != std::string::npos && (out.back() == '0' || out.back() == '.')) {
    const bool dot = out.back() == '.';
    out.pop_back();
    if (dot) break;
  }
  // A small negative number such as -0.001 is printed as "-0.00" and stripped to "-0".
  if (out == "-0") out = "0";
  return out;
}

std::string_view withoutImportant(std::string_view value, bool* important) {
  value = trim(value);
  bool found = false;
  // Only the last "!" is looked at, and blanks after it are allowed, so "red ! important" gives
  // "red". Any other word after it leaves the value whole. The result is a view of the caller's
  // text.
  const std::size_t bang = value.rfind('!');
  if (bang != std::string_view::npos) {
    std::string rest = lower(trim(value.substr(bang + 1)));
    if (rest == "important") {
      found = true;
      value = trim(value.substr(0, bang));
    }
  }
  if (important != nullptr) *important = found;
  return value;
}

std::vector<std::pair<std::string, std::string>> splitLonghands(std::string_view property,
                                                                std::string_view value) {
  // The mark is dropped before splitting, or it would be taken for a word of the value, in a
  // border for the colour. The longhands do not tell whether it was there.
  value = withoutImportant(value);
  std::vector<std::pair<std::string, std::string>> out;
  if (property == "margin") return box("margin-", "", value);
  if (property == "padding") return box("padding-", "", value);
  if (property == "border-width") return box("border-", "-width", value);
  if (property == "border-style") return box("border-", "-style", value);
  if (property == "border-color") return box("border-", "-color", value);
  if (property == "border") {
    for (const char* side : kSides) sideBorder(side, value, out);
    return out;
  }
  // The whole name must match, so "border-top" is split here while "border-top-width" goes on to
  // the end and comes back as its own single entry.
  for (const char* side : kSides) {
    if (property == "border-" + std::string(side)) {
      sideBorder(side, value, out);
      return out;
    }
  }
  if (property == "font") {
    font(value, out);
    return out;
  }
  if (property == "list-style") {
    for (std::string_view word : words(value)) {
      if (isListPosition(word)) {
        out.emplace_back("list-style-position", std::string(word));
      } else if (lower(word).starts_with("url(")) {
        out.emplace_back("list-style-image", std::string(word));
      } else {
        out.emplace_back("list-style-type", std::string(word));
      }
    }
    return out;
  }
  if (property == "background") {
    for (std::string_view word : words(value)) {
      const std::string w = lower(word);
      // A bare word that is not one of the listed keywords counts as a colour, which catches names
      // parseWrittenColor does not know, such as "red".
      if (parseWrittenColor(word) ||
          (!w.starts_with("url(") && !parseWrittenLength(word) &&
           w.find_first_of("(") == std::string::npos && w != "none" && w != "repeat" &&
           w != "no-repeat" && w != "repeat-x" && w != "repeat-y" && w != "fixed" &&
           w != "scroll" && w != "center" && w != "top" && w != "left" && w != "right" &&
           w != "bottom")) {
        out.emplace_back("background-color", std::string(word));
      } else if (w.starts_with("rgb") || w.starts_with("hsl")) {
        out.emplace_back("background-color", std::string(word));
      } else {
        out.emplace_back("background-image", std::string(word));
      }
    }
    if (out.empty()) out.emplace_back("background-color", std::string(value));
    return out;
  }
  // A property that is no shorthand known here is returned under its own name, with the value
  // trimmed and without "!important".
  out.emplace_back(std::string(property), std::string(value));
  return out;
}

// The way back from splitLonghands: the shorthands that can set a longhand, the narrower before
// "border". "border-top-width" gives border-top, border-width and border. The views point to
// string literals, so they outlive the call.
std::vector<std::string_view> shorthandsOf(std::string_view longhand) {
  std::vector<std::string_view> out;
  if (longhand.starts_with("margin-")) out.push_back("margin");
  if (longhand.starts_with("padding-")) out.push_back("padding");
  if (longhand.starts_with("border-")) {
    static const char* const kSideShorthands[] = {"border-top", "border-right", "border-bottom",
                                                  "border-left"};
    for (const char* side : kSideShorthands) {
      // The second test keeps a side shorthand from being listed as its own shorthand:
      // "border-top" gives only "border".
      if (longhand.starts_with(side) && longhand != side) out.push_back(side);
    }
    if (longhand.ends_with("-width")) out.push_back("border-width");
    if (longhand.ends_with("-style")) out.push_back("border-style");
    if (longhand.ends_with("-color")) out.push_back("border-color");
    out.push_back("border");
  }
  if (longhand == "font-style" || longhand == "font-variant" || longhand == "font-weight" ||
      longhand == "font-size" || longhand == "line-height" || longhand == "font-family") {
    out.push_back("font");
  }
  if (longhand.starts_with("list-style-")) out.push_back("list-style");
  if (longhand.starts_with("background-")) out.push_back("background");
  return out;
}

}  // namespace kqcss::tool
