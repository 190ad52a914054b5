// The values a style ends with, and what the export writes of its own.
#include "kqcss/preview/FinalValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "kqcss/Utf.h"
#include "kqcss/preview/SafeCss.h"

namespace kqcss::tool {
namespace {

// Reduces a style's declarations to one final value per longhand and recognises values the export
// writes unasked. applyDeclarations does this within one rule, and applyFinalValues lays a later
// result over an earlier one by the same precedence, so callers must apply rules in sheet order.
// The parsing helpers serve isExportDefault, which needs to know whether a length is zero.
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

// Whatever follows the number must be letters or "%", so "0pt" gives 0 and "pt", while "auto" has
// no number and gives nothing.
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
  // Zero needs no unit conversion, so even a relative "0em" is accepted as 0 points.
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

}  // namespace

void applyDeclarations(FinalValues& values, const std::vector<PreviewDeclaration>& declarations,
                       std::uint32_t rule) {
  for (std::uint32_t i = 0; i < declarations.size(); ++i) {
    const PreviewDeclaration& declaration = declarations[i];
    const std::string& value = declaration.drawn.empty() ? declaration.value : declaration.drawn;
    // Shorthands are split before they are stored, so a later margin-left can replace one side of
    // an earlier margin.
    for (auto& [property, part] : longhandsOf(declaration.property, value)) {
      auto found = values.find(property);
      // The check is made for each longhand: an earlier important margin-left survives a later
      // plain margin, whose other sides still apply.
      if (found != values.end() && found->second.important && !declaration.important) continue;
      values[property] = {std::move(part), declaration.important, rule, i};
    }
  }
}

void applyFinalValues(FinalValues& values, const FinalValues& later) {
  for (const auto& [property, value] : later) {
    auto found = values.find(property);
    if (found != values.end() && found->second.important && !value.important) continue;
    // The whole entry is replaced, so the value keeps pointing to the declaration that set it.
    values[property] = value;
  }
}

bool isExportDefault(std::string_view property, std::string_view value) {
  const std::string name = lowered(property);
  const std::string low = lowered(value);
  if (name == "margin" || name.starts_with("margin-") || name == "text-indent") {
    std::vector<std::string> words = blankSeparated(low);
    // Every side must be zero: "0 0 1pt 0" is no default, nor is an empty value, which all_of
    // alone would accept.
    return !words.empty() && std::all_of(words.begin(), words.end(), [](const std::string& word) {
      std::optional<double> points = pointsOf(word);
      return points && *points == 0;
    });
  }
  // These compare the lowered text exactly, so font-weight: 400 is not taken for the default
  // although it means normal.
  return (name == "text-align" && low == "left") || (name == "widows" && low == "2") ||
         (name == "orphans" && low == "2") || (name == "font-style" && low == "normal") ||
         (name == "font-weight" && low == "normal");
}

}  // namespace kqcss::tool
