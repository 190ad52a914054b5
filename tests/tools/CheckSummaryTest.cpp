// The figures of a check: how the filter's view of a property or a value is classed, the counts
// by kind and by property, and the share of the declarations that reached a record.
#include "kqcss/CheckSummary.h"

#include <gtest/gtest.h>

#include <vector>

namespace kqcss::tool {
namespace {

// Checks how a list of findings becomes the figures of a report, without running the filter:
// findings are written by hand with this helper. The first two tests classify a single value or
// property name from a table of cases. The third feeds one mixed list and the kept counts to
// summarizeCheck and compares totals, groups and their order with numbers worked out by hand. The
// last renders such summaries as text and JSON, so a change of wording, column width or key name
// shows up there.
CheckFinding finding(int kind, std::uint32_t line, std::string text,
                     std::optional<std::string> detail = std::nullopt) {
  // The braces fill the members of CheckFinding by position, so their order there matters. The
  // text holds a property name, a selector or an at-rule; the detail holds the value and stays
  // unset where there is none, as for a duplicate selector.
  return {kind, line, std::move(text), std::move(detail)};
}

TEST(CheckSummary, ClassesOfValuesAsTheFilterSawThem) {
  // Several rows fit more than one class and so pin which wins: "0 important" is Important
  // although it starts with a number, "var(--bs-body-color)" is VarReference and not Function, and
  // "calc(100% 2px)" is Function despite its blank. The property and the kind count too: a quoted
  // word left over from font is LaterFamily, while one from list-style is Quoted.
  const struct {
    int kind;
    const char* property;
    const char* value;
    ValueClass expected;
  } kCases[] = {
      {KQ_CHECK_REFUSED_VALUE, "margin-top", "0", ValueClass::UnitlessNumber},
      {KQ_CHECK_REFUSED_VALUE, "line-height", "-1.5", ValueClass::UnitlessNumber},
      {KQ_CHECK_REFUSED_VALUE, "margin-top", ".5", ValueClass::UnitlessNumber},
      {KQ_CHECK_REFUSED_VALUE, "margin-top", "1.5rem", ValueClass::NumberWithUnit},
      {KQ_CHECK_REFUSED_VALUE, "width", "100%", ValueClass::NumberWithUnit},
      // !important reaches the check as a word; what it marks does not matter.
      {KQ_CHECK_REFUSED_VALUE, "margin-top", "0 important", ValueClass::Important},
      {KQ_CHECK_REFUSED_VALUE, "display", "none IMPORTANT", ValueClass::Important},
      {KQ_CHECK_REFUSED_VALUE, "color", "var(--bs-body-color) important", ValueClass::Important},
      {KQ_CHECK_REFUSED_VALUE, "color", "var(--bs-body-color)", ValueClass::VarReference},
      {KQ_CHECK_REFUSED_VALUE, "width", "calc(100% 2px)", ValueClass::Function},
      {KQ_CHECK_REFUSED_VALUE, "border-top", "2)", ValueClass::Function},
      {KQ_CHECK_REFUSED_VALUE, "content", "\"\"", ValueClass::Quoted},
      {KQ_CHECK_REFUSED_VALUE, "color", "#abcd", ValueClass::Hash},
      {KQ_CHECK_REFUSED_VALUE, "color", "Inherit", ValueClass::WideKeyword},
      {KQ_CHECK_REFUSED_VALUE, "color", "unset", ValueClass::WideKeyword},
      {KQ_CHECK_REFUSED_VALUE, "background-position", "right 0.75rem", ValueClass::SeveralWords},
      {KQ_CHECK_REFUSED_VALUE, "display", "flex", ValueClass::Keyword},
      {KQ_CHECK_REFUSED_VALUE, "color", "transparent", ValueClass::Keyword},
      {KQ_CHECK_TOO_MANY_VALUES, "padding", "1px 2px 3px 4px 5px", ValueClass::SeveralWords},
      {KQ_CHECK_SHORTHAND_WORD, "border", "groove2", ValueClass::Keyword},
      {KQ_CHECK_SHORTHAND_WORD, "font-family", "sans-serif", ValueClass::LaterFamily},
      {KQ_CHECK_SHORTHAND_WORD, "font", "'Trebuchet MS'", ValueClass::LaterFamily},
      {KQ_CHECK_SHORTHAND_WORD, "list-style", "'x'", ValueClass::Quoted},
      // A colour the import cannot read is told by its kind, whatever its form.
      {KQ_CHECK_UNREAD_COLOR, "color", "rgb(1.5,0,0)", ValueClass::UnreadColor},
      {KQ_CHECK_UNREAD_COLOR, "color", "rgba(var(--x), 1)", ValueClass::UnreadColor},
  };
  for (const auto& c : kCases) {
    // The rows share one assertion, so the trace is what tells which of them failed.
    SCOPED_TRACE(std::string(c.property) + ": " + c.value);
    // Comparing names rather than enum values makes a failure readable, and the std::string on one
    // side makes it a comparison of text.
    EXPECT_EQ(valueClassName(c.expected),
              std::string(valueClassName(classifyValue(finding(c.kind, 1, c.property, c.value)))));
  }
}

// The entry is the key under which dropped properties are counted together. Custom properties
// share "--*" and prefixed ones share their prefix in lower case, while a prefix with nothing
// behind it, such as "-webkit-", stays a name of its own.
TEST(CheckSummary, PropertiesAreGroupedByHowTheyAreNamed) {
  const struct {
    const char* property;
    PropertyClass expected;
    const char* entry;
  } kCases[] = {
      {"--bs-blue", PropertyClass::Custom, "--*"},
      {"--", PropertyClass::Custom, "--*"},
      {"-webkit-appearance", PropertyClass::VendorPrefixed, "-webkit-*"},
      {"-MOZ-osx-font-smoothing", PropertyClass::VendorPrefixed, "-moz-*"},
      {"-webkit-", PropertyClass::Named, "-webkit-"},
      {"-x", PropertyClass::Named, "-x"},
      {"Transition", PropertyClass::Named, "transition"},
      {"*zoom", PropertyClass::Named, "*zoom"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.property);
    // Declared inside the loop so that text left by an earlier row cannot satisfy a later one.
    std::string entry;
    // This call also fills entry, so it has to come before the check of entry.
    EXPECT_EQ(propertyClassName(c.expected),
              std::string(propertyClassName(classifyProperty(c.property, &entry))));
    EXPECT_EQ(c.entry, entry);
  }
}

TEST(CheckSummary, CountsKindsPropertiesValuesAndTheShare) {
  // Out of line order, as the filter tells the selectors last.
  const std::vector<CheckFinding> findings = {
      finding(KQ_CHECK_AT_RULE_BLOCK, 1, "@media print", "h1 { color: red"),
      finding(KQ_CHECK_UNKNOWN_PROPERTY, 4, "--bs-blue", "#00f"),
      finding(KQ_CHECK_UNKNOWN_PROPERTY, 5, "--bs-red", "#f00"),
      finding(KQ_CHECK_UNKNOWN_PROPERTY, 6, "-webkit-appearance", "none"),
      finding(KQ_CHECK_REFUSED_VALUE, 9, "margin-top", "0"),
      finding(KQ_CHECK_REFUSED_VALUE, 7, "margin-top", "0 important"),
      finding(KQ_CHECK_INCOMPLETE_DECLARATION, 8, "margin-top", ""),
      finding(KQ_CHECK_REFUSED_VALUE, 12, "margin-left", "1rem"),
      finding(KQ_CHECK_UNREAD_COLOR, 10, "color", "rgb(0,0)"),
      finding(KQ_CHECK_SHORTHAND_WORD, 11, "border", "groove2"),
      finding(KQ_CHECK_REFUSED_VALUE, 3, "margin-bottom", "0"),
      finding(KQ_CHECK_DUPLICATE_SELECTOR, 2, "h1"),
  };
  // The first number is the rules, the second the declarations kept; the findings alone cannot
  // give either.
  const CheckSummary summary = summarizeCheck(findings, CheckKept{5, 10});

  EXPECT_EQ(12u, summary.findings);
  // An ASSERT, because the lines below index into the vector and must not run when it is shorter.
  ASSERT_EQ(7u, summary.kinds.size());
  // Kinds are not sorted by count: the at-rule block with its single finding comes before the four
  // refused values.
  EXPECT_EQ(KQ_CHECK_AT_RULE_BLOCK, summary.kinds[0].kind);
  EXPECT_EQ(KQ_CHECK_UNKNOWN_PROPERTY, summary.kinds[1].kind);
  EXPECT_EQ(3u, summary.kinds[1].count);
  EXPECT_EQ(KQ_CHECK_REFUSED_VALUE, summary.kinds[2].kind);
  EXPECT_EQ(4u, summary.kinds[2].count);

  // Dropped: 3 unknown, 4 refused, 1 without a value; the word and the at-rule block are not
  // declarations, and the unread colour was kept but set nothing.
  EXPECT_EQ(5u, summary.rules);
  EXPECT_EQ(10u, summary.kept);
  EXPECT_EQ(8u, summary.dropped);
  EXPECT_EQ(1u, summary.unreadColors);
  // 10 kept and 8 dropped make 18.
  EXPECT_EQ(18u, summary.declarations());
  // 10 kept less the 1 unread colour leaves 9, and 9 of 18 is the share of 0.5 below.
  EXPECT_EQ(9u, summary.reached());
  EXPECT_DOUBLE_EQ(0.5, summary.reachedShare());

  // Only the first two entries have distinct counts, 3 and 2; the order of those with one finding
  // is left open here.
  ASSERT_GE(summary.properties.size(), 3u);
  EXPECT_EQ("margin-top", summary.properties[0].property);
  EXPECT_EQ(3u, summary.properties[0].count);
  EXPECT_EQ(2u, summary.properties[0].refused);
  EXPECT_EQ(1u, summary.properties[0].incomplete);
  EXPECT_EQ("--*", summary.properties[1].property);
  EXPECT_EQ(2u, summary.properties[1].unknown);

  // Most first, ties in class order; the example is the first in line order.
  ASSERT_EQ(5u, summary.values.size());
  // Only refused values, the shorthand word and the unread colour are classed. The values of
  // unknown properties stay out; otherwise "#00f" and "#f00" would add a Hash class with a count
  // of 2.
  EXPECT_EQ(ValueClass::UnitlessNumber, summary.values[0].valueClass);
  EXPECT_EQ(2u, summary.values[0].count);
  EXPECT_EQ(3u, summary.values[0].example.line);
  EXPECT_EQ("margin-bottom", summary.values[0].example.text);
  EXPECT_EQ(ValueClass::UnreadColor, summary.values[1].valueClass);
  EXPECT_EQ(ValueClass::Important, summary.values[2].valueClass);
}

TEST(CheckSummary, TextAndJsonForms) {
  const std::vector<CheckFinding> findings = {
      finding(KQ_CHECK_UNKNOWN_PROPERTY, 2, "--a\x80", "1"),
      finding(KQ_CHECK_REFUSED_VALUE, 3, "margin-top", "0"),
  };
  // 3 kept and 2 dropped give 5 declarations, so the text must say 60.0%.
  const CheckSummary summary = summarizeCheck(findings, CheckKept{2, 3});
  EXPECT_EQ(
      "s.css: 2 findings, 2 rules\n"
      "s.css: 3 of 5 declarations reached a record (60.0%): 2 dropped, 0 colours unread\n"
      "s.css: findings by kind:\n"
      "s.css:      1  unknown property dropped\n"
      "s.css:      1  value refused\n"
      "s.css: most-dropped properties:\n"
      "s.css:      1  --* (custom properties: 1 unknown property)\n"
      "s.css:      1  margin-top (1 value refused)\n"
      "s.css: most-dropped values, as the filter saw them:\n"
      "s.css:      1  unit-less number, first on line 3: margin-top: 0\n",
      summaryText("s.css", summary));
  // A sheet the filter uses whole.
  EXPECT_EQ(
      "s.css: 0 findings, 1 rule\n"
      "s.css: 4 of 4 declarations reached a record (100.0%): 0 dropped, 0 colours unread\n",
      summaryText("s.css", summarizeCheck({}, CheckKept{1, 4})));
  // Covers the singular forms and a share of zero: the only declaration was kept, but its colour
  // was unread, so 0 of 1 reached a record and none counts as dropped.
  const std::vector<CheckFinding> one = {finding(KQ_CHECK_UNREAD_COLOR, 1, "color", "rgb(0,0)")};
  // Finding the text at position 0 means the summary starts with it; the lines that follow are not
  // compared.
  EXPECT_EQ(0u, summaryText("s.css", summarizeCheck(one, CheckKept{2, 1}))
                    .find("s.css: 1 finding, 2 rules\n"
                          "s.css: 0 of 1 declaration reached a record (0.0%): 0 dropped, 1 colour "
                          "unread\n"));

  const nlohmann::ordered_json json = summaryJson(summary);
  EXPECT_EQ(2, json["findingCount"]);
  EXPECT_EQ(5, json["declarations"]["total"]);
  EXPECT_EQ(3, json["declarations"]["reached"]);
  // The share is a fraction in the JSON, 3 / 5, where the text shows a percentage.
  EXPECT_DOUBLE_EQ(0.6, json["declarations"]["reachedShare"].get<double>());
  EXPECT_EQ("refusedValue", json["kinds"][1]["kindName"]);
  EXPECT_EQ("custom", json["properties"][0]["class"]);
  EXPECT_EQ("unitlessNumber", json["values"][0]["class"]);
  EXPECT_EQ(3, json["values"][0]["example"]["line"]);
  EXPECT_EQ("margin-top", json["values"][0]["example"]["property"]);
  // Bytes above 0x7F are written as in the findings, so the JSON stays valid UTF-8.
  EXPECT_NO_THROW(static_cast<void>(json.dump()));
}

}  // namespace
}  // namespace kqcss::tool
