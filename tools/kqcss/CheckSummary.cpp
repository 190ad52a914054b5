// Counting the findings of a check: by kind, by property, by the form of the value.
#include "kqcss/CheckSummary.h"

#include <algorithm>
#include <array>
#include <map>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// Counts the findings of a check and writes the counts as text or JSON. summarizeCheck goes over
// the findings once; each counts under its kind and, where the predicates below admit that kind,
// also under a property entry from classifyProperty and a value class from classifyValue.
// summaryText and summaryJson then only read the finished CheckSummary, relying on its lists being
// sorted already. The tally of values is an array indexed by ValueClass and sized from Keyword, so
// Keyword must stay the enumerator with the highest value.
constexpr std::size_t kValueClasses = static_cast<std::size_t>(ValueClass::Keyword) + 1;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with at most one ".", after an optional sign; the length of that prefix, 0 for none.
std::size_t numberLength(std::string_view text) {
  // "-1.5em" gives 4 and "1.5.5" gives 3, ending at the second point. An exponent is not read:
  // "1e5" gives 1, which leaves "e5" to look like a unit.
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digits = false;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      digits = true;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A sign or a point without a digit is no number: "+" and "-." give 0.
  return digits ? i : 0;
}

// Only A to Z change. Bytes above 0x7F stay as they are, and the process locale plays no part.
std::string lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The kinds whose text is counted as a property name. A word dropped from a shorthand is not among
// them, though it does count by its value.
bool countsForProperty(int kind) {
  return kind == KQ_CHECK_UNKNOWN_PROPERTY || kind == KQ_CHECK_REFUSED_VALUE ||
         kind == KQ_CHECK_INCOMPLETE_DECLARATION || kind == KQ_CHECK_TOO_MANY_VALUES ||
         kind == KQ_CHECK_UNREAD_COLOR;
}

// An unknown property or an incomplete declaration says nothing about a form of value, so neither
// is counted here.
bool countsForValue(int kind) {
  return kind == KQ_CHECK_REFUSED_VALUE || kind == KQ_CHECK_SHORTHAND_WORD ||
         kind == KQ_CHECK_TOO_MANY_VALUES || kind == KQ_CHECK_UNREAD_COLOR;
}

// One declaration as written (or one longhand of a shorthand) that the reader did not keep.
bool isDroppedDeclaration(int kind) {
  // An unread colour is left out because summarizeCheck counts it in unreadColors instead; listing
  // it here would count it twice.
  return kind == KQ_CHECK_UNKNOWN_PROPERTY || kind == KQ_CHECK_REFUSED_VALUE ||
         kind == KQ_CHECK_INCOMPLETE_DECLARATION || kind == KQ_CHECK_TOO_MANY_VALUES;
}

}  // namespace

// A sheet without declarations counts as fully reached, which also avoids dividing by zero. The
// casts come before the division, as whole numbers would give 0 for any share below 1.
double CheckSummary::reachedShare() const {
  const std::size_t total = declarations();
  return total == 0 ? 1.0 : static_cast<double>(reached()) / static_cast<double>(total);
}

// The entry is the key under which summarizeCheck groups: all custom properties share "--*", and
// each vendor prefix has one entry. A caller that needs only the class may pass null.
PropertyClass classifyProperty(std::string_view property, std::string* entry) {
  if (property.starts_with("--")) {
    if (entry != nullptr) *entry = "--*";
    return PropertyClass::Custom;
  }
  // In "-webkit-box-shadow" the second dash is at 7, so the entry is "-webkit-*". "-moz-" has
  // nothing after its second dash and "-x" has no second dash, so both count as plain names.
  if (property.size() > 1 && property[0] == '-') {
    const std::size_t dash = property.find('-', 1);
    if (dash != std::string_view::npos && dash > 1 && dash + 1 < property.size()) {
      if (entry != nullptr) *entry = lowered(property.substr(0, dash + 1)) + "*";
      return PropertyClass::VendorPrefixed;
    }
  }
  if (entry != nullptr) *entry = lowered(property);
  return PropertyClass::Named;
}

// The first test that matches decides, so the order of the tests is part of the meaning of the
// classes.
ValueClass classifyValue(const CheckFinding& finding) {
  if (finding.kind == KQ_CHECK_UNREAD_COLOR) return ValueClass::UnreadColor;
  // Words dropped from other shorthands go on to the tests of the value below.
  if (finding.kind == KQ_CHECK_SHORTHAND_WORD &&
      (finding.text == "font-family" || finding.text == "font")) {
    return ValueClass::LaterFamily;
  }
  const std::string value = lowered(finding.detail.value_or(""));
  // For "red important" the last blank is at 3 and the last word starts at 4. Without a blank the
  // whole value is the last word.
  const std::size_t lastBlank = value.rfind(' ');
  const std::string_view lastWord =
      std::string_view(value).substr(lastBlank == std::string::npos ? 0 : lastBlank + 1);
  if (lastWord == "important") return ValueClass::Important;
  // This has to come before the test for parentheses, which would take every var() too.
  // "calc(var(--x) + 1px)" counts as a reference.
  if (value.find("var(") != std::string::npos) return ValueClass::VarReference;
  // Tested before blanks and commas, so "rgb(1, 2, 3)" is a function and not several words. Quoted
  // text likewise goes first: "'Open Sans', serif" counts as quoted.
  if (value.find_first_of("()") != std::string::npos) return ValueClass::Function;
  if (!value.empty() && (value[0] == '"' || value[0] == '\'')) return ValueClass::Quoted;
  if (!value.empty() && value[0] == '#') return ValueClass::Hash;
  if (value == "inherit" || value == "initial" || value == "unset" || value == "revert" ||
      value == "revert-layer") {
    return ValueClass::WideKeyword;
  }
  // Must precede the number tests, or "1px solid" would count as a number with a unit.
  if (value.find_first_of(" ,") != std::string::npos) return ValueClass::SeveralWords;
  // "12" is a number to its end and so has no unit; "12pt" has text after its 2 digits. A value
  // that starts with no number, such as "auto", ends as a keyword, and so does an empty or absent
  // one.
  const std::size_t number = numberLength(value);
  if (number != 0 && number == value.size()) return ValueClass::UnitlessNumber;
  if (number != 0) return ValueClass::NumberWithUnit;
  return ValueClass::Keyword;
}

// The findings may come in any order; only the choice among equal counts and equal lines depends
// on it or on the keys.
CheckSummary summarizeCheck(std::span<const CheckFinding> findings, const CheckKept& kept) {
  CheckSummary summary;
  summary.findings = findings.size();
  summary.rules = kept.rules;
  summary.kept = kept.declarations;

  // The maps fix the order of what is copied out of them: kinds by rising code, properties by the
  // bytes of their entry.
  std::map<int, std::size_t> kinds;
  std::map<std::string, PropertyCount> properties;
  std::array<ValueCount, kValueClasses> values{};
  for (std::size_t i = 0; i < kValueClasses; ++i) {
    values[i].valueClass = static_cast<ValueClass>(i);
  }

  for (const CheckFinding& finding : findings) {
    ++kinds[finding.kind];
    if (isDroppedDeclaration(finding.kind)) ++summary.dropped;
    if (finding.kind == KQ_CHECK_UNREAD_COLOR) ++summary.unreadColors;

    // A finding without a text would otherwise make an entry with an empty name.
    if (countsForProperty(finding.kind) && !finding.text.empty()) {
      std::string entry;
      const PropertyClass propertyClass = classifyProperty(finding.text, &entry);
      // A new entry starts with all its counts at zero, because the map value-initializes it.
      PropertyCount& count = properties[entry];
      count.property = entry;
      count.propertyClass = propertyClass;
      ++count.count;
      if (finding.kind == KQ_CHECK_UNKNOWN_PROPERTY) {
        ++count.unknown;
      } else if (finding.kind == KQ_CHECK_INCOMPLETE_DECLARATION) {
        ++count.incomplete;
      } else if (finding.kind == KQ_CHECK_UNREAD_COLOR) {
        ++count.unread;
      } else {
        // Refused values and box shorthands with too many values both land here, so the four
        // detailed counts add up to count.
        ++count.refused;
      }
    }

    if (countsForValue(finding.kind)) {
      // On equal lines the earlier finding stays the example, as the comparison is strict.
      ValueCount& count = values[static_cast<std::size_t>(classifyValue(finding))];
      // The example is the first in line order, whatever order the findings came in.
      if (count.count == 0 || finding.line < count.example.line) count.example = finding;
      ++count.count;
    }
  }

  for (const auto& [kind, count] : kinds) summary.kinds.push_back({kind, count});
  for (auto& [entry, count] : properties) summary.properties.push_back(std::move(count));
  // The sort is stable, so properties with equal counts stay in the order of the map and the
  // result is the same from run to run.
  std::stable_sort(
      summary.properties.begin(), summary.properties.end(),
      [](const PropertyCount& a, const PropertyCount& b) { return a.count > b.count; });
  // Classes that no finding fell into are left out, so the example of each listed class is a real
  // finding.
  for (ValueCount& count : values) {
    if (count.count != 0) summary.values.push_back(std::move(count));
  }
  std::stable_sort(summary.values.begin(), summary.values.end(),
                   [](const ValueCount& a, const ValueCount& b) { return a.count > b.count; });
  return summary;
}

const char* propertyClassName(PropertyClass propertyClass) {
  switch (propertyClass) {
    case PropertyClass::Custom:
      return "custom";
    case PropertyClass::VendorPrefixed:
      return "vendorPrefixed";
    case PropertyClass::Named:
      return "named";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets
  // compilers warn when a new class is not handled.
  return "named";
}

const char* valueClassName(ValueClass valueClass) {
  // clang-format off
  switch (valueClass) {
    case ValueClass::UnreadColor: return "unreadColor";
    case ValueClass::LaterFamily: return "laterFamily";
    case ValueClass::Important: return "important";
    case ValueClass::VarReference: return "varReference";
    case ValueClass::Function: return "function";
    case ValueClass::Quoted: return "quoted";
    case ValueClass::Hash: return "hash";
    case ValueClass::WideKeyword: return "wideKeyword";
    case ValueClass::SeveralWords: return "severalWords";
    case ValueClass::UnitlessNumber: return "unitlessNumber";
    case ValueClass::NumberWithUnit: return "numberWithUnit";
    case ValueClass::Keyword: return "keyword";
  }
  // clang-format on
  return "keyword";
}

// These are the words for people; valueClassName gives the short names for JSON. A new class needs
// a case in both.
const char* valueClassLabel(ValueClass valueClass) {
  // clang-format off
  switch (valueClass) {
    case ValueClass::UnreadColor: return "colour form the import cannot read";
    case ValueClass::LaterFamily: return "family after the first of font-family or font";
    case ValueClass::Important: return "marked !important (read as the word important)";
    case ValueClass::VarReference: return "var() reference";
    case ValueClass::Function: return "other function or parenthesis";
    case ValueClass::Quoted: return "quoted text";
    case ValueClass::Hash: return "# text that is no colour";
    case ValueClass::WideKeyword: return "inherit, initial, unset or revert";
    case ValueClass::SeveralWords: return "several words";
    case ValueClass::UnitlessNumber: return "unit-less number";
    case ValueClass::NumberWithUnit: return "number with a unit the property refuses";
    case ValueClass::Keyword: return "keyword the property refuses";
  }
  // clang-format on
  return "";
}

namespace {

// In tenths, with "." whatever the process locale.
std::string percent(double share) {
  // Adding 0.5 before the cut rounds to the nearest tenth: 0.98765 becomes 988 and prints as
  // "98.8%". A share just below 1, such as 0.9996, therefore prints as "100.0%". The share must
  // not be negative, since tenths is unsigned.
  const auto tenths = static_cast<std::uint64_t>(share * 1000.0 + 0.5);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string padded(std::size_t count, std::size_t width) {
  std::string text = std::to_string(count);
  // A count longer than the width is printed whole and pushes its line to the right; it is never
  // cut.
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// "10 unknown, 2 without a value" for the findings behind one property's count.
std::string propertyDetail(const PropertyCount& count) {
  std::string text;
  // Zero counts are skipped, and the comma depends on whether text is still empty. That is why the
  // class is put in front only after the last call: "custom properties: 10 unknown property, 2
  // without a value".
  auto add = [&text](std::size_t n, const char* words) {
    if (n == 0) return;
    if (!text.empty()) text += ", ";
    text += std::to_string(n) + " " + words;
  };
  add(count.unknown, "unknown property");
  add(count.refused, "value refused");
  add(count.incomplete, "without a value");
  add(count.unread, "colour unread");
  if (count.propertyClass == PropertyClass::Custom) text = "custom properties: " + text;
  if (count.propertyClass == PropertyClass::VendorPrefixed) text = "vendor prefix: " + text;
  return text;
}

}  // namespace

// Every line starts with the file name. top limits the properties and the values separately, while
// the kinds are always listed in full.
std::string summaryText(const std::string& file, const CheckSummary& summary, std::size_t top) {
  std::string out;
  const std::string lead = file + ": ";
  out += lead + counted(summary.findings, "finding", "findings") + ", " +
         counted(summary.rules, "rule", "rules") + "\n";
  out += lead + std::to_string(summary.reached()) + " of " +
         counted(summary.declarations(), "declaration", "declarations") + " reached a record (" +
         percent(summary.reachedShare()) + "): " + std::to_string(summary.dropped) + " dropped, " +
         counted(summary.unreadColors, "colour", "colours") + " unread\n";

  constexpr std::size_t kWidth = 6;
  if (!summary.kinds.empty()) out += lead + "findings by kind:\n";
  for (const KindCount& kind : summary.kinds) {
    out += lead + padded(kind.count, kWidth) + "  " + checkKindLabel(kind.kind) + "\n";
  }
  if (!summary.properties.empty()) out += lead + "most-dropped properties:\n";
  // The list is sorted by falling count, so its first entries are the most frequent. With top at 0
  // the heading still appears, with no lines under it.
  for (std::size_t i = 0; i < summary.properties.size() && i < top; ++i) {
    const PropertyCount& count = summary.properties[i];
    // The property name comes from the sheet, so it goes through escapeBytes; the labels are
    // literals of this program and do not.
    out += lead + padded(count.count, kWidth) + "  " + escapeBytes(count.property) + " (" +
           propertyDetail(count) + ")\n";
  }
  if (!summary.values.empty()) out += lead + "most-dropped values, as the filter saw them:\n";
  for (std::size_t i = 0; i < summary.values.size() && i < top; ++i) {
    const ValueCount& count = summary.values[i];
    // The example's text and detail are bytes of the sheet as well. A missing detail is written as
    // an empty one.
    out += lead + padded(count.count, kWidth) + "  " + valueClassLabel(count.valueClass) +
           ", first on line " + std::to_string(count.example.line) + ": " +
           escapeBytes(count.example.text) + ": " + escapeBytes(count.example.detail.value_or("")) +
           "\n";
  }
  return out;
}

// ordered_json keeps keys in the order they are added, so the order of these statements is the
// order in the output. Unlike summaryText, this lists all properties and values.
nlohmann::ordered_json summaryJson(const CheckSummary& summary) {
  using Json = nlohmann::ordered_json;
  Json json;
  json["findingCount"] = summary.findings;
  json["rules"] = summary.rules;
  Json declarations;
  declarations["total"] = summary.declarations();
  declarations["kept"] = summary.kept;
  declarations["dropped"] = summary.dropped;
  declarations["unreadColors"] = summary.unreadColors;
  declarations["reached"] = summary.reached();
  // Written as a plain fraction, not as a percentage: 1.0 where the sheet has no declarations.
  declarations["reachedShare"] = summary.reachedShare();
  json["declarations"] = std::move(declarations);

  Json kinds = Json::array();
  for (const KindCount& kind : summary.kinds) {
    kinds.push_back(Json{{"kind", kind.kind},
                         {"kindName", checkKindName(kind.kind)},
                         {"label", checkKindLabel(kind.kind)},
                         {"count", kind.count}});
  }
  json["kinds"] = std::move(kinds);

  Json properties = Json::array();
  for (const PropertyCount& count : summary.properties) {
    // The library refuses by default to write strings that are not UTF-8, and these names are
    // bytes in the ANSI code page, so they must be escaped first.
    properties.push_back(Json{{"property", escapeBytes(count.property)},
                              {"class", propertyClassName(count.propertyClass)},
                              {"count", count.count},
                              {"unknown", count.unknown},
                              {"refused", count.refused},
                              {"incomplete", count.incomplete},
                              {"unread", count.unread}});
  }
  json["properties"] = std::move(properties);

  Json values = Json::array();
  for (const ValueCount& count : summary.values) {
    values.push_back(
        Json{{"class", valueClassName(count.valueClass)},
             {"label", valueClassLabel(count.valueClass)},
             {"count", count.count},
             {"example", Json{{"line", count.example.line},
                              {"kindName", checkKindName(count.example.kind)},
                              {"property", escapeBytes(count.example.text)},
                              {"value", escapeBytes(count.example.detail.value_or(""))}}}});
  }
  json["values"] = std::move(values);
  return json;
}

}  // namespace kqcss::tool
