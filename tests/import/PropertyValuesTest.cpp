// The merged values laid out straight from a text's rules answer every property of the
// vocabulary as the sheet's own merged style does.
#include <gtest/gtest.h>

#include <string>

#include "MappingHarness.h"
#include "import/MappingContext.h"

namespace kqcss {
namespace {

TEST(PropertyValues, FromTheRulesAsFromTheMergedStyle) {
  const auto sheet = sheetOf(
      "p { margin-left: 2pt; color: red; margin-left: 3pt } "
      "h1, p { color: blue; font-size: ; display: table-cell } "
      "h2 { width: 5pt } "
      "p, h3 { border-left-width: 1pt; margin-left: 4em; text-indent: }");
  for (const char* text : {"p", "h1", "h2", "h3", "h4"}) {
    SCOPED_TRACE(text);
    const Stylesheet::Entry* entry = sheet->findText(text);
    const ResolvedStyle& resolved = *sheet->resolve(text);
    const PropertyValues merged(resolved);
    const PropertyValues laidOut(entry != nullptr ? std::span<const Rule* const>(entry->rules)
                                                  : std::span<const Rule* const>());
    EXPECT_EQ(resolved.count() != 0, laidOut.declaresAnything());
    EXPECT_EQ(merged.declaresAnything(), laidOut.declaresAnything());
    for (std::int16_t property = 0; property < prop::kCount; ++property) {
      ASSERT_EQ(merged.valueOf(property), laidOut.valueOf(property)) << "property " << property;
      const std::int16_t one[] = {property};
      ASSERT_EQ(merged.declaresAnyOf(PropertyValues::idsOf(one)),
                laidOut.declaresAnyOf(PropertyValues::idsOf(one)))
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
