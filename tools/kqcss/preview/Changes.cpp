// Comparing a style as written with the rule written back.
#include "preview/Changes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "Utf.h"
#include "preview/SafeCss.h"

namespace kqcss::tool {
namespace {

// Compares the values a style ends with in the sheet against the rule written back, and sorts each
// difference into lost, changed, rewritten or defaults. applyDeclarations and applyFinalValues
// first reduce declarations to one value per longhand, each remembering its rule and declaration.
// changesOf then walks the written-back declarations against that map, asks sameMeaning whether a
// difference is only one of notation and isExportDefault whether an addition is the export's own,
// and last looks for longhands that did not come back. The small parsers above them return nothing
// for a value they cannot compare.
std::string lowered(std::string_view text) {
  std::string out;
  for (char c : text) out.push_back(toLowerAscii(c));
  return out;
}

std::vector<std::string> blankSeparated(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word.push_back(c);
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

struct Number {
  double value = 0;
  std::string unit;  // lower case, "%" for a percentage, empty for none
};

// strtod takes the longest number and the rest must be a unit of letters or "%": "1em" gives 1 and
// "em", since an "e" without digits is no exponent. Text with no leading number, or with other
// characters after it such as "12px/2", gives nothing.
std::optional<Number> numberOf(std::string_view word) {
  std::string text(word);
  char* end = nullptr;
  Number number;
  number.value = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return std::nullopt;
  number.unit = lowered(std::string_view(end));
  for (char c : number.unit) {
    if (!(c >= 'a' && c <= 'z') && c != '%') return std::nullopt;
  }
  return number;
}

// Points for an absolute length ("0" of any unit too), or nothing for a relative one.
std::optional<double> pointsOf(std::string_view word) {
  std::optional<Number> number = numberOf(word);
  if (!number) return std::nullopt;
  // Tested before the units, so that "0em" and "0%" count as zero although their units have no
  // fixed size.
  if (number->value == 0) return 0.0;
  static const std::array<std::pair<std::string_view, double>, 7> kUnits = {{
      {"pt", 1.0}, {"px", 0.75}, {"pc", 12.0}, {"in", 72.0}, {"cm", 72.0 / 2.54},
      {"mm", 72.0 / 25.4}, {"q", 72.0 / 101.6},
  }};
  for (const auto& [unit, points] : kUnits) {
    if (number->unit == unit) return number->value * points;
  }
  return std::nullopt;
}

bool nearlyEqual(double a, double b) {
  // The fixed 0.06 rules up to 12 points, the half percent of a above that. 1cm is 28.346pt, so
  // 28.3pt is 0.046 away and within the 0.14 allowed.
  return std::fabs(a - b) <= std::max(0.06, 0.005 * std::fabs(a));
}

std::optional<std::array<int, 3>> hexColor(std::string_view word) {
  if (word.empty() || word[0] != '#') return std::nullopt;
  std::string digits = lowered(word.substr(1));
  // The short form doubles each digit, so #1af becomes 11aaff. Forms with an alpha digit have 4 or
  // 8 digits and fail the length test below.
  if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
  if (digits.size() != 6 || digits.find_first_not_of("0123456789abcdef") != std::string::npos) {
    return std::nullopt;
  }
  std::array<int, 3> rgb{};
  for (int i = 0; i < 3; ++i) rgb[i] = std::stoi(digits.substr(2 * i, 2), nullptr, 16);
  return rgb;
}

// rgb(r, g, b) and rgba(r, g, b, 1) of numbers or percentages; nothing for another alpha.
std::optional<std::array<int, 3>> functionColor(std::string_view text) {
  std::string value = lowered(text);
  std::size_t open = value.find('(');
  if (open == std::string::npos || value.back() != ')') return std::nullopt;
  std::string name = value.substr(0, open);
  if (name != "rgb" && name != "rgba") return std::nullopt;
  std::string inside = value.substr(open + 1, value.size() - open - 2);
  // Commas and the slash before an alpha become blanks, so "1, 2, 3" and "1 2 3 / 1" split alike.
  for (char& c : inside) {
    if (c == ',' || c == '/') c = ' ';
  }
  std::vector<std::string> parts = blankSeparated(inside);
  if (parts.size() != 3 && parts.size() != 4) return std::nullopt;
  std::array<int, 3> rgb{};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::optional<Number> number = numberOf(parts[i]);
    if (!number) return std::nullopt;
    double channel = number->unit == "%" ? number->value * 2.55 : number->value;
    if (i == 3) {
      double alpha = number->unit == "%" ? number->value / 100 : number->value;
      // A hex colour of six digits cannot carry transparency, so a colour that is partly
      // transparent must not compare equal to one.
      if (alpha < 1) return std::nullopt;
      continue;
    }
    // Out-of-range channels are clamped before rounding: 300 becomes 255, and 20% becomes 51.
    rgb[i] = static_cast<int>(std::lround(std::clamp(channel, 0.0, 255.0)));
  }
  return rgb;
}

// Quotes are removed, letters lowered and runs of blanks made one, so "Times  New Roman", serif
// gives times new roman.
std::string firstFamily(std::string_view families) {
  std::string first(families.substr(0, families.find(',')));
  std::string out;
  for (char c : first) {
    if (c != '"' && c != '\'') out.push_back(toLowerAscii(c));
  }
  std::vector<std::string> words = blankSeparated(out);
  out.clear();
  for (const std::string& word : words) out += (out.empty() ? "" : " ") + word;
  return out;
}

bool isGenericFamily(const std::string& family) {
  return family == "serif" || family == "sans-serif" || family == "monospace" ||
         family == "cursive" || family == "fantasy" || family == "system-ui";
}

// Relative weights such as bolder give nothing, as they depend on the parent element.
std::optional<int> weightOf(std::string_view word) {
  std::string low = lowered(word);
  if (low == "normal") return 400;
  if (low == "bold") return 700;
  std::optional<Number> number = numberOf(low);
  if (number && number->unit.empty()) return static_cast<int>(number->value);
  return std::nullopt;
}

std::string declarationText(std::string_view property, std::string_view value) {
  return std::string(property) + ": " + std::string(value);
}

// Keeps the first of equal messages and so the order of discovery; the same text can arise from
// several declarations.
void told(std::vector<std::string>& list, std::string text) {
  if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

}  // namespace

void applyDeclarations(FinalValues& values, const std::vector<PreviewDeclaration>& declarations,
                       std::uint32_t rule) {
  for (std::uint32_t i = 0; i < declarations.size(); ++i) {
    const PreviewDeclaration& declaration = declarations[i];
    // drawn is the value to use where it is filled in; an empty one falls back to the value as
    // written.
    const std::string& value = declaration.drawn.empty() ? declaration.value : declaration.drawn;
    for (auto& [property, part] : longhandsOf(declaration.property, value)) {
      auto found = values.find(property);
      // Only an important value resists, and only against one that is not: between two important
      // values, or two plain ones, the later wins.
      if (found != values.end() && found->second.important && !declaration.important) continue;
      values[property] = {std::move(part), declaration.important, rule, i};
    }
  }
}

void applyFinalValues(FinalValues& values, const FinalValues& later) {
  for (const auto& [property, value] : later) {
    auto found = values.find(property);
    if (found != values.end() && found->second.important && !value.important) continue;
    // Copies the rule and declaration indexes too, so both maps must number their rules against
    // the same list.
    values[property] = value;
  }
}

bool isExportDefault(std::string_view property, std::string_view value) {
  const std::string name = lowered(property);
  const std::string low = lowered(value);
  if (name == "margin" || name.starts_with("margin-") || name == "text-indent") {
    std::vector<std::string> words = blankSeparated(low);
    // The test for no words is needed because all_of is true of an empty list. "0pt 0pt 0cm 0pt"
    // passes; "auto" is no length and fails.
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& word) {
      std::optional<double> points = pointsOf(word);
      return points && *points == 0;
    });
  }
  return (name == "text-align" && low == "left") || (name == "widows" && low == "2") ||
         (name == "orphans" && low == "2") || (name == "font-style" && low == "normal") ||
         (name == "font-weight" && low == "normal");
}

bool sameMeaning(std::string_view property, std::string_view written, std::string_view back) {
  const std::string name = lowered(property);
  if (comparableValue(written) == comparableValue(back)) return true;
  if (name == "color" || name.ends_with("-color")) {
    // The written-back side must be a hex colour; with any other notation there is nothing to
    // compare against and the change is reported as a real one.
    std::optional<std::array<int, 3>> to = hexColor(back);
    if (!to) return false;
    if (std::optional<std::array<int, 3>> from = hexColor(written)) return *from == *to;
    if (std::optional<std::array<int, 3>> from = functionColor(written)) return *from == *to;
    // A colour name: the import found it (otherwise check tells a colour it cannot read), and
    // the export writes what the import stored.
    std::string low = lowered(written);
    return !low.empty() && low.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos &&
           low != "transparent" && low != "currentcolor" && low != "inherit";
  }
  if (name == "font-family") {
    std::string from = firstFamily(written);
    std::string to = firstFamily(back);
    // A generic family counts as kept when a single named face stands in its place: serif may come
    // back as Georgia, but not as a list with a comma.
    return from == to || (isGenericFamily(from) && !to.empty() && back.find(',') == std::string_view::npos);
  }
  if (name == "font-weight") {
    std::optional<int> from = weightOf(written);
    std::optional<int> to = weightOf(back);
    return from && to && *from == *to;
  }
  if (name == "line-height") {
    std::optional<Number> from = numberOf(written);
    std::optional<Number> to = numberOf(back);
    if (!from || !to || to->unit != "%") return false;
    // A bare number and em are both multiples of the font size, so 1.2 and 1.2em become 120 and
    // match 120%. Other units give -1, which the range test below turns into false.
    double percent = from->unit == "%" ? from->value
                     : (from->unit.empty() || from->unit == "em") ? from->value * 100
                                                                   : -1;
    return percent >= 0 && std::fabs(percent - to->value) <= 0.5;
  }
  std::vector<std::string> from = blankSeparated(written);
  std::vector<std::string> to = blankSeparated(back);
  if (from.empty() || from.size() != to.size()) return false;
  for (std::size_t i = 0; i < from.size(); ++i) {
    std::optional<double> a = pointsOf(from[i]);
    std::optional<double> b = pointsOf(to[i]);
    // Two lengths are compared by size, otherwise the words must match but for case. So 1in equals
    // 72pt, while 1em against 12pt is a difference, because the em has no absolute size here.
    if (a && b ? !nearlyEqual(*a, *b) : lowered(from[i]) != lowered(to[i])) return false;
  }
  return true;
}

// The rule and declaration indexes in before are used unchecked on rules, so before must have been
// built from this same list. dropped only silences the search for lost properties at the end.
Changes changesOf(const FinalValues& before, const std::vector<PreviewRule>& rules,
                  const std::vector<PreviewDeclaration>& back, const std::set<std::string>& dropped) {
  Changes changes;
  FinalValues after;
  // Only the property names in after are looked at later, so the rule number 0 is a placeholder.
  applyDeclarations(after, back, 0);
  for (const PreviewDeclaration& declaration : back) {
    std::vector<std::pair<std::string, std::string>> added;
    auto longhands = longhandsOf(declaration.property, declaration.value);
    struct Part {
      std::string text;
      bool same = false;
      const FinalValue* from = nullptr;
    };
    std::vector<Part> parts;
    for (auto& [property, value] : longhands) {
      auto found = before.find(property);
      if (found == before.end()) {
        added.emplace_back(property, value);
        continue;
      }
      // A longhand that came back equal enters neither list, which also keeps the two
      // whole-shorthand tests below from succeeding.
      if (comparableValue(found->second.value) == comparableValue(value)) continue;
      // from points into before, which is not modified here, so the pointer stays valid.
      parts.push_back({declarationText(property, found->second.value) + " is written back as " + value,
                       sameMeaning(property, found->second.value, value), &found->second});
    }
    // A shorthand written back as a shorthand, every side changed alike: told once, in the
    // sheet's words (margin: 1cm is written back as 28.3pt 28.3pt 28.3pt 28.3pt).
    const bool alike =
        longhands.size() > 1 && parts.size() == longhands.size() &&
        std::all_of(parts.begin(), parts.end(), [&parts](const Part& part) {
          // All sides must also come from one declaration. After margin: 1cm and then margin-left:
          // 2cm, the left side has another source, and the sides are told one by one.
          return part.same == parts[0].same && part.from->rule == parts[0].from->rule &&
                 part.from->declaration == parts[0].from->declaration;
        });
    if (alike) {
      const PreviewDeclaration& source =
          rules[parts[0].from->rule].declarations[parts[0].from->declaration];
      if (source.property == declaration.property) {
        const std::string& value = source.drawn.empty() ? source.value : source.drawn;
        parts = {{declarationText(source.property, value) + " is written back as " +
                      declaration.value,
                  parts[0].same, parts[0].from}};
      }
    }
    for (Part& part : parts) told(part.same ? changes.rewritten : changes.changed, std::move(part.text));
    // Nothing the declaration sets was in the sheet, so it is told once as a whole; only a value
    // that is entirely default goes to defaults.
    if (!added.empty() && added.size() == longhands.size() &&
        isExportDefault(declaration.property, declaration.value)) {
      told(changes.defaults, declarationText(declaration.property, declaration.value));
      continue;
    }
    if (added.size() == longhands.size() && !added.empty()) {
      told(changes.changed,
           declarationText(declaration.property, declaration.value) + " is added by the export");
      continue;
    }
    // Reached with entries only when the sheet set part of the shorthand. With just margin-left
    // set and a full margin written back, each of the other three sides is judged alone: zero is a
    // default, anything else a change.
    for (auto& [property, value] : added) {
      if (isExportDefault(property, value)) {
        told(changes.defaults, declarationText(property, value));
      } else {
        told(changes.changed, declarationText(property, value) + " is added by the export");
      }
    }
  }
  // What the sheet sets and the rule written back lacks, told by the declaration it comes from,
  // in the sheet's order.
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::string>> lostOf;
  for (const auto& [property, value] : before) {
    if (after.count(property) || dropped.count(property)) continue;
    lostOf[{value.rule, value.declaration}].push_back(declarationText(property, value.value));
  }
  for (const auto& [where, parts] : lostOf) {
    const PreviewDeclaration& declaration = rules[where.first].declarations[where.second];
    const std::string& value = declaration.drawn.empty() ? declaration.value : declaration.drawn;
    // Equal counts mean that the whole declaration is missing, so it is told as the sheet has it.
    // If a later declaration took over one side, or one side did come back, fewer parts are left
    // here and each is told by its longhand.
    if (parts.size() == longhandsOf(declaration.property, value).size()) {
      told(changes.lost, declarationText(declaration.property, value) + " is not written back");
    } else {
      for (const std::string& part : parts) told(changes.lost, part + " is not written back");
    }
  }
  return changes;
}

}  // namespace kqcss::tool
