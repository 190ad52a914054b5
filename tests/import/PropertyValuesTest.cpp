// The merged values of a record, laid out straight from its text's rules.
#include <gtest/gtest.h>

#include <map>
#include <span>
#include <string>

#include "MappingHarness.h"
#include "import/MappingContext.h"

namespace kqcss {
namespace {

// The merged values laid out from a text's rules answer every property of the vocabulary as a
// plain merge does: each declaration in rule order replaces the value before it.
TEST(PropertyValues, TheLaterDeclarationOfAPropertyWins) {
  const auto sheet = sheetOf(
      "p { margin-left: 2pt; color: red; margin-left: 3pt } "
      "h1, p { color: blue; font-size: ; display: table-cell } "
      "h2 { width: 5pt } "
      "p, h3 { border-left-width: 1pt; margin-left: 4em; text-indent: }");
  for (const char* text : {"p", "h1", "h2", "h3", "h4"}) {
    SCOPED_TRACE(text);
    const Stylesheet::Entry* entry = sheet->findText(text);
    const std::span<const Rule* const> rules =
        entry != nullptr ? std::span<const Rule* const>(entry->rules) : std::span<const Rule* const>();
    std::map<std::int16_t, std::string> merged;
    for (const Rule* rule : rules) {
      for (const auto& declaration : rule->declarations()) {
        merged[declaration->property()] = std::string(declaration->value());
      }
    }
    const PropertyValues laidOut(rules);
    EXPECT_EQ(!merged.empty(), laidOut.declaresAnything());
    for (std::int16_t property = 0; property < prop::kCount; ++property) {
      const auto found = merged.find(property);
      ASSERT_EQ(found != merged.end() ? found->second : "", laidOut.valueOf(property))
          << "property " << property;
      const std::int16_t one[] = {property};
      ASSERT_EQ(found != merged.end(), laidOut.declaresAnyOf(PropertyValues::idsOf(one)))
          << "property " << property;
    }
  }
  // The later declaration wins within a rule and across rules, an empty value included.
  const PropertyValues p(sheet->findText("p")->rules);
  EXPECT_EQ("4em", p.valueOf(prop::kMarginLeft));
  EXPECT_EQ("blue", p.valueOf(prop::kColor));
  EXPECT_EQ("", p.valueOf(prop::kTextIndent));
  const std::int16_t textIndent[] = {prop::kTextIndent};
  EXPECT_TRUE(p.declaresAnyOf(PropertyValues::idsOf(textIndent)));
}

}  // namespace
}  // namespace kqcss
