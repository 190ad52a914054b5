// The preview's CSS vocabulary and the re-serialisation of values.
#include "kqcss/preview/SafeCss.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// Sorted, for the binary search; every one is a property of the filter's vocabulary.
constexpr std::array<std::string_view, 51> kSampleProperties = {"background",
                                                                "background-color",
                                                                "border",
                                                                "border-bottom",
                                                                "border-bottom-color",
                                                                "border-bottom-style",
                                                                "border-bottom-width",
                                                                "border-color",
                                                                "border-left",
                                                                "border-left-color",
                                                                "border-left-style",
                                                                "border-left-width",
                                                                "border-right",
                                                                "border-right-color",
                                                                "border-right-style",
                                                                "border-right-width",
                                                                "border-style",
                                                                "border-top",
                                                                "border-top-color",
                                                                "border-top-style",
                                                                "border-top-width",
                                                                "border-width",
                                                                "color",
                                                                "direction",
                                                                "font",
                                                                "font-family",
                                                                "font-size",
                                                                "font-style",
                                                                "font-variant",
                                                                "font-weight",
                                                                "letter-spacing",
                                                                "line-height",
                                                                "list-style",
                                                                "list-style-position",
                                                                "list-style-type",
                                                                "margin",
                                                                "margin-bottom",
                                                                "margin-left",
                                                                "margin-right",
                                                                "margin-top",
                                                                "opacity",
                                                                "padding",
                                                                "padding-bottom",
                                                                "padding-left",
                                                                "padding-right",
                                                                "padding-top",
                                                                "text-align",
                                                                "text-decoration",
                                                                "text-indent",
                                                                "text-transform",
                                                                "vertical-align"};

// These tests name ASCII ranges directly, so a byte from 0x80 up matches none of them, whether
// char is signed or not.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// A backslash or a non-ASCII byte is no name character. An unquoted word holding one therefore
// ends there, and the next call of safeToken refuses the whole value; such names get through only
// as quoted strings.
bool isNameChar(char c) { return isLetter(c) || isDigit(c) || c == '-' || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(toLowerAscii(c));
  return out;
}

// Reads one UTF-8 sequence at text[at]; the code point, or nothing for a bad sequence.
std::optional<char32_t> readUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  // The lead byte gives the length. ASCII, stray continuation bytes, 0xC0, 0xC1 and everything
  // from 0xF5 get 0 and so fail, which is why callers come here only for bytes from 0x80 up.
  std::size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // The mask keeps the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. For E6 98 8E the steps are 0x6, 0x198 and 0x660E.
  char32_t point = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte(at + i) & 0x3F);
  }
  // Two-byte overlong forms need no test here, since the leads 0xC0 and 0xC1 were refused above.
  bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
  if (overlong || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return std::nullopt;
  // The position moves only on success; after a failure it still points at the lead byte.
  at += length;
  return point;
}

bool isSafeInString(char32_t c) {
  // The test against 0x80 has to come before the casts: cut down to a char, U+0141 would become
  // 0x41 and pass for the letter A.
  return (c < 0x80 && (isLetter(static_cast<char>(c)) || isDigit(static_cast<char>(c)))) ||
         c == ' ' || c == '-' || c == '_' || c == '.';
}

// A quoted string (a family name): its characters as a browser reads them, CSS escapes of the
// sheet undone, then rebuilt between double quotes with letters, digits and " -_." as they are
// and every other character as a CSS hex escape. Nothing for an unclosed string or a control
// character in it.
std::optional<std::string> safeString(std::string_view value, std::size_t& at) {
  // The caller has seen a quote at this position. Only the same kind of quote closes the string,
  // while the result is put between double quotes whichever kind the sheet used.
  char quote = value[at++];
  std::string out = "\"";
  auto put = [&out](char32_t point) {
    // An escape can name a number that is no character, such as 0, a surrogate or one past
    // U+10FFFF. It becomes U+FFFD instead of failing the value.
    if (point == 0 || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) point = 0xFFFD;
    if (isSafeInString(point)) {
      out.push_back(static_cast<char>(point));
    } else {
      char escape[16];
      // The blank after the digits ends the escape. Without it a following letter or digit could
      // be read as part of the number: é and then b must come out as "\E9 b", since "\E9b" is one
      // other character. Six digits at most, the backslash, the blank and the final zero fit well
      // in the buffer.
      std::snprintf(escape, sizeof escape, "\\%X ", static_cast<unsigned>(point));
      out += escape;
    }
  };
  // A quote behind a backslash is consumed inside the loop, so this condition meets only a quote
  // that really closes the string.
  while (at < value.size() && value[at] != quote) {
    char c = value[at];
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return std::nullopt;
    if (byte >= 0x80) {
      std::optional<char32_t> point = readUtf8(value, at);
      if (!point) return std::nullopt;
      put(*point);
      continue;
    }
    // From here on, at points past c; after a backslash that is the character being escaped.
    ++at;
    if (c != '\\') {
      put(static_cast<char32_t>(byte));
      continue;
    }
    if (at >= value.size()) return std::nullopt;
    if (isHex(value[at])) {
      char32_t point = 0;
      // CSS reads at most six hex digits in an escape, which also keeps the sum at 0xFFFFFF or
      // less. In "\41 B" the digits give A, the blank is swallowed, and the result is "AB".
      for (int digits = 0; digits < 6 && at < value.size() && isHex(value[at]); ++digits) {
        char h = toLowerAscii(value[at++]);
        point = point * 16 + static_cast<char32_t>(isDigit(h) ? h - '0' : h - 'a' + 10);
      }
      if (at < value.size() && isBlank(value[at])) ++at;  // the blank that ends the escape
      put(point);
    } else if (static_cast<unsigned char>(value[at]) >= 0x80) {
      std::optional<char32_t> point = readUtf8(value, at);
      if (!point) return std::nullopt;
      put(*point);
    } else if (value[at] == '\n') {
      ++at;  // an escaped line break continues the string
    } else {
      // Any other escaped character stands for itself. An escaped double quote reaches put() as a
      // plain character and leaves as "\22 ", so it can't end the rebuilt string early.
      put(static_cast<char32_t>(static_cast<unsigned char>(value[at++])));
    }
  }
  // The loop also stops at the end of the text; only a closing quote leaves at inside the value.
  if (at >= value.size()) return std::nullopt;
  ++at;
  out.push_back('"');
  return out;
}

// A number at value[at] with its unit or percentage: digits with at most one point, a sign.
std::optional<std::string> safeNumber(std::string_view value, std::size_t& at) {
  std::string out;
  if (value[at] == '+' || value[at] == '-') out.push_back(value[at++]);
  bool digits = false;
  bool point = false;
  // A second point ends the number and is left for the next token.
  while (at < value.size() && (isDigit(value[at]) || (value[at] == '.' && !point))) {
    if (value[at] == '.')
      point = true;
    else
      digits = true;
    out.push_back(value[at++]);
  }
  // A sign or a point without a digit, such as "-." or ".", is no number. This matters because
  // startsNumber looks at no more than two characters and lets both through.
  if (!digits) return std::nullopt;
  // Either a percent sign or a run of letters follows, not both. The letters are lowered but not
  // checked against a list of units, so "12PT" gives "12pt"; safeColorArguments adds a check of
  // its own.
  if (at < value.size() && value[at] == '%') {
    out.push_back(value[at++]);
  } else {
    while (at < value.size() && isLetter(value[at])) out.push_back(toLowerAscii(value[at++]));
  }
  return out;
}

constexpr std::array<std::string_view, 4> kColorFunctions = {"hsl", "hsla", "rgb", "rgba"};

// The arguments of a colour function after its "(": numbers, commas, slashes and blanks.
std::optional<std::string> safeColorArguments(std::string_view value, std::size_t& at) {
  // The opening parenthesis in out doubles as a marker: the blank rule below looks at the last
  // character written, so out must not be empty.
  std::string out = "(";
  while (at < value.size() && value[at] != ')') {
    char c = value[at];
    if (isBlank(c)) {
      // A run of blanks becomes one, and none is kept after the parenthesis or a separator. A
      // blank before a separator is taken back when the separator arrives, so "(255 , 0, 0 )"
      // comes out as "(255,0,0)".
      if (out.back() != '(' && out.back() != ' ' && out.back() != ',' && out.back() != '/') {
        out.push_back(' ');
      }
      ++at;
    } else if (c == ',' || c == '/') {
      if (out.back() == ' ') out.pop_back();
      out.push_back(c);
      ++at;
    } else if (isDigit(c) || c == '.' || c == '+' || c == '-') {
      std::optional<std::string> number = safeNumber(value, at);
      if (!number) return std::nullopt;
      *number = lowered(*number);
      // The letters in this set are those of the angle units deg, grad, rad and turn. It tests
      // characters, not whole units: "120deg" passes, while "10px" fails on its p.
      if (number->find_first_not_of("+-.0123456789%degturnad") != std::string::npos) {
        return std::nullopt;
      }
      out += *number;
    } else {
      // A letter that doesn't follow a number ends up here, so keywords and nested functions
      // inside the parentheses refuse the value.
      return std::nullopt;
    }
  }
  if (at >= value.size()) return std::nullopt;
  ++at;
  if (out.back() == ' ') out.pop_back();
  out.push_back(')');
  return out;
}

// A hexadecimal colour at value[at], its "#" included: 3, 4, 6 or 8 digits, lowered.
std::optional<std::string> safeHexColor(std::string_view value, std::size_t& at) {
  const std::size_t start = ++at;
  while (at < value.size() && isHex(value[at])) ++at;
  const std::size_t digits = at - start;
  if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return std::nullopt;
  // Without this test "#fffzz" would be split into a colour and a separate word, and come out as
  // "#fff zz".
  if (at < value.size() && isNameChar(value[at])) return std::nullopt;
  return "#" + lowered(value.substr(start, digits));
}

// A word at value[at]: a keyword or a family name as written, or a colour function with its
// arguments. Any other function (url(), expression(), var() ...) refuses the value.
std::optional<std::string> safeWord(std::string_view value, std::size_t& at) {
  // safeToken calls this only at a name character, so at least one character is consumed and the
  // loop in safeCssValue moves on. A name of several words comes through here once for each, and
  // safeCssValue joins them with single blanks.
  const std::size_t start = at;
  while (at < value.size() && isNameChar(value[at])) ++at;
  if (at >= value.size() || value[at] != '(') {
    // Family names keep their letter case; keywords read alike in any case.
    return std::string(value.substr(start, at - start));
  }
  // The parenthesis must touch the name. In "rgb (0,0,0)" the word rgb is returned alone and the
  // "(" is then refused as a token.
  std::string word = lowered(value.substr(start, at - start));
  if (std::find(kColorFunctions.begin(), kColorFunctions.end(), word) == kColorFunctions.end()) {
    return std::nullopt;
  }
  ++at;
  std::optional<std::string> arguments = safeColorArguments(value, at);
  if (!arguments) return std::nullopt;
  // The name was lowered for the lookup and is written that way: "RGB(255, 0, 0)" gives
  // "rgb(255,0,0)".
  return word + *arguments;
}

// True where a number starts: a digit, a point, or a sign before either.
bool startsNumber(std::string_view value, std::size_t at) {
  const char c = value[at];
  if (isDigit(c) || c == '.') return true;
  return (c == '+' || c == '-') && at + 1 < value.size() &&
         (isDigit(value[at + 1]) || value[at + 1] == '.');
}

// One token at value[at], in the form the page may carry, or nothing for a token it must not.
std::optional<std::string> safeToken(std::string_view value, std::size_t& at) {
  // The first character picks the reader. Numbers must be tried before words, because a minus can
  // begin both: "-5px" is a number, "-webkit-auto" a word.
  const char c = value[at];
  if (c == '"' || c == '\'') return safeString(value, at);
  if (c == '#') return safeHexColor(value, at);
  if (startsNumber(value, at)) return safeNumber(value, at);
  if (isLetter(c) || c == '-' || c == '_') return safeWord(value, at);
  // Whatever no reader claims refuses the whole value, among it backslashes, semicolons, braces,
  // "!" and unquoted non-ASCII text.
  return std::nullopt;
}

}  // namespace

bool isSampleProperty(std::string_view property) {
  // The search compares exact bytes, so the name must already be in lower case. A new entry has to
  // go in its sorted place and the array size has to grow with it; a size too large would leave
  // empty names at the end and break the order.
  return std::binary_search(kSampleProperties.begin(), kSampleProperties.end(), property);
}

std::optional<std::string> safeCssValue(std::string_view value) {
  std::string out;
  std::size_t at = 0;
  while (at < value.size()) {
    const char c = value[at];
    // Blanks are only skipped here; the one between two tokens is written just before the second.
    // "12pt/1.5  Arial , serif" thus becomes "12pt/1.5 Arial,serif".
    if (isBlank(c)) {
      ++at;
      continue;
    }
    if (c == ',' || c == '/') {
      if (!out.empty() && out.back() == ' ') out.pop_back();
      // A separator needs a token before it, so a value can't begin with one.
      if (out.empty()) return std::nullopt;
      out.push_back(c);
      ++at;
      continue;
    }
    std::optional<std::string> token = safeToken(value, at);
    if (!token) return std::nullopt;
    // Tokens stand one blank apart, unless a separator lies between them.
    if (!out.empty() && out.back() != ' ' && out.back() != ',' && out.back() != '/') {
      out.push_back(' ');
    }
    out += *token;
  }
  // An empty or all-blank value is refused too, as is one that ends in a separator.
  if (out.empty() || out.back() == ',' || out.back() == '/') return std::nullopt;
  return out;
}

std::string comparableValue(std::string_view value) {
  std::string out;
  // While this is set, the text belongs to a quoted string and is copied with its blanks and
  // letter case; it holds the kind of quote that will close it.
  char quote = 0;
  for (char c : value) {
    if (quote) {
      out.push_back(c);
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') {
      quote = c;
      out.push_back('\'');
      continue;
    }
    if (isBlank(c)) {
      // No blank is written at the start, after another or after a comma. With the removal before
      // a comma below, "Arial , Serif" and "arial,serif" both give "arial,serif".
      if (!out.empty() && out.back() != ' ' && out.back() != ',') out.push_back(' ');
      continue;
    }
    if (c == ',' && !out.empty() && out.back() == ' ') out.pop_back();
    out.push_back(toLowerAscii(c));
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // Quotes of either kind read alike.
  std::replace(out.begin(), out.end(), '"', '\'');
  // The result is meant for comparing, not for a style sheet: unquoted family names have lost
  // their case.
  return out;
}

namespace {

// Splits at blanks that lie outside quotes and parentheses, so "1px rgb(0, 0, 0)" gives two words
// and a quoted family name stays whole. Quotes stay in the words.
std::vector<std::string> words(std::string_view value) {
  std::vector<std::string> list;
  std::string current;
  char quote = 0;
  int depth = 0;
  for (char c : value) {
    if (quote) {
      current.push_back(c);
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '"' || c == '\'') quote = c;
    if (c == '(') ++depth;
    // The guard keeps a stray ")" from taking the depth below zero, after which blanks would no
    // longer split.
    if (c == ')' && depth > 0) --depth;
    if (isBlank(c) && depth == 0) {
      if (!current.empty()) list.push_back(std::move(current));
      // A string that was moved from has an unspecified content, so it is cleared before the next
      // word.
      current.clear();
      continue;
    }
    current.push_back(c);
  }
  if (!current.empty()) list.push_back(std::move(current));
  return list;
}

bool oneOf(std::string_view word, std::initializer_list<std::string_view> keywords) {
  // Only the word is lowered, so the keywords passed in must be in lower case.
  std::string low = lowered(word);
  return std::find(keywords.begin(), keywords.end(), low) != keywords.end();
}

}  // namespace

std::vector<std::pair<std::string, std::string>> longhandsOf(std::string_view property,
                                                             std::string_view value) {
  std::vector<std::pair<std::string, std::string>> longhands;
  std::string name(property);
  std::vector<std::string> parts = words(value);

  // This flag covers padding as well: both put the side at the end of the name, while the border
  // shorthands put it in the middle.
  const bool margin = name == "margin" || name == "padding";
  const bool border = name == "border-width" || name == "border-style" || name == "border-color";
  // With no words or more than four, the value fits no side pattern, and the property falls
  // through to come back alone at the end.
  if ((margin || border) && !parts.empty() && parts.size() <= 4) {
    // top, right, bottom, left: the missing sides repeat the opposite one.
    std::array<std::string, 4> sides;
    // The order of these four lines matters, as later sides copy earlier ones. "1px 2px" gives
    // 1px, 2px, 1px, 2px; "1px 2px 3px" gives 1px, 2px, 3px, 2px.
    sides[0] = parts[0];
    sides[1] = parts.size() > 1 ? parts[1] : sides[0];
    sides[2] = parts.size() > 2 ? parts[2] : sides[0];
    sides[3] = parts.size() > 3 ? parts[3] : sides[1];
    constexpr std::array<std::string_view, 4> kSides = {"top", "right", "bottom", "left"};
    for (std::size_t i = 0; i < 4; ++i) {
      // The substr drops "border" and keeps the hyphen: "border-width" leaves "-width", which
      // makes "border-top-width".
      std::string longhand = margin ? name + "-" + std::string(kSides[i])
                                    : "border-" + std::string(kSides[i]) + name.substr(6);
      longhands.emplace_back(longhand, sides[i]);
    }
    return longhands;
  }
  // A single word, such as inherit, names no size and family, so it comes back under font itself.
  if (name == "font" && parts.size() >= 2) {
    std::size_t i = 0;
    // Takes the words before the size, in any order. A "normal" is passed over without a longhand,
    // since it doesn't tell which property it belongs to. The first word that is none of these is
    // taken as the size; whole words are compared, so "600" is a weight but "600px" ends the loop.
    for (; i < parts.size(); ++i) {
      const std::string& word = parts[i];
      if (oneOf(word, {"italic", "oblique"})) {
        longhands.emplace_back("font-style", word);
      } else if (oneOf(word, {"small-caps"})) {
        longhands.emplace_back("font-variant", word);
      } else if (oneOf(word, {"bold", "bolder", "lighter", "100", "200", "300", "400", "500", "600",
                              "700", "800", "900"})) {
        longhands.emplace_back("font-weight", word);
      } else if (!oneOf(word, {"normal"})) {
        break;
      }
    }
    // Every word was a style, variant or weight, so there is no size; the longhands gathered so
    // far are dropped and the value comes back whole.
    if (i >= parts.size()) return {{name, std::string(value)}};
    std::string size = parts[i++];
    // The line height is looked for inside the size word: "italic 12pt/1.5 Times New Roman" gives
    // font-style italic, font-size 12pt, line-height 1.5 and font-family "Times New Roman".
    std::size_t slash = size.find('/');
    if (slash != std::string::npos) {
      longhands.emplace_back("font-size", size.substr(0, slash));
      if (slash + 1 < size.size()) longhands.emplace_back("line-height", size.substr(slash + 1));
    } else {
      longhands.emplace_back("font-size", size);
    }
    std::string family;
    // The remaining words are joined again with single blanks, so a comma-separated list stays one
    // family value.
    for (; i < parts.size(); ++i) family += (family.empty() ? "" : " ") + parts[i];
    if (!family.empty()) longhands.emplace_back("font-family", family);
    return longhands;
  }
  if (name == "list-style") {
    // Each word makes one pair, in the order written: "square inside" gives the type and then the
    // position. An empty value gives an empty list here, where the other properties return at
    // least one pair.
    for (const std::string& word : parts) {
      if (oneOf(word, {"inside", "outside"}))
        longhands.emplace_back("list-style-position", word);
      else
        longhands.emplace_back("list-style-type", word);
    }
    return longhands;
  }
  longhands.emplace_back(name, std::string(value));
  return longhands;
}

}  // namespace kqcss::tool
