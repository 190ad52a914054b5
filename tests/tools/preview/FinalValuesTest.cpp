// The cascade of a style's declarations, the export's defaults, and custom properties resolved.
#include "kqcss/preview/FinalValues.h"

#include <gtest/gtest.h>

#include "kqcss/preview/CustomProperties.h"

namespace kqcss::tool {
namespace {

TEST(IsExportDefault, KnowsWhatTheExportAddsOfItsOwn) {
  EXPECT_TRUE(isExportDefault("text-align", "left"));
  EXPECT_TRUE(isExportDefault("widows", "2"));
  EXPECT_TRUE(isExportDefault("margin", "0pt 0pt 0pt 0pt"));
  EXPECT_TRUE(isExportDefault("margin-top", "0pt"));
  EXPECT_TRUE(isExportDefault("font-style", "normal"));
  EXPECT_FALSE(isExportDefault("margin", "0pt 0pt 0pt 18pt"));
  EXPECT_FALSE(isExportDefault("text-align", "right"));
  EXPECT_FALSE(isExportDefault("list-style-type", "disc"));
}

// A later declaration wins over an earlier one, but not over an earlier !important, also when
// the two stand in different rules.
TEST(ApplyFinalValues, KeepsTheCascadeAcrossRules) {
  std::vector<PreviewDeclaration> first = {{"color", "red", true, {}}, {"margin", "1pt", false, {}}};
  std::vector<PreviewDeclaration> second = {{"color", "blue", false, {}},
                                            {"margin-left", "2pt", false, {}}};
  FinalValues rule1;
  FinalValues rule2;
  applyDeclarations(rule1, first, 0);
  applyDeclarations(rule2, second, 1);
  FinalValues merged = rule1;
  // The argument order matters: the second set counts as the later one, so its margin-left wins,
  // while its blue still yields to the !important red.
  applyFinalValues(merged, rule2);
  FinalValues inOrder;
  applyDeclarations(inOrder, first, 0);
  applyDeclarations(inOrder, second, 1);
  for (const FinalValues* values : {&merged, &inOrder}) {
    EXPECT_EQ("red", values->at("color").value);
    EXPECT_EQ("2pt", values->at("margin-left").value);
    // 1 is the index passed with the second list, so a value can be traced to the rule that won
    // it.
    EXPECT_EQ(1u, values->at("margin-left").rule);
    EXPECT_EQ("1pt", values->at("margin-top").value);
  }
}

TEST(CustomProperties, ResolvesWhatTheSheetDefines) {
  CustomProperties custom;
  // The blanks around the value are not part of it: the first case below expects #0d6efd without
  // them.
  custom.define("--brand", " #0d6efd ");
  custom.define("--gap", "var(--unit)");
  custom.define("--unit", "4pt");
  custom.define("--loop", "var(--loop)");
  // A fallback counts only when the name is undefined, and may itself hold a var(). One reference
  // that cannot be resolved, or that lacks its closing parenthesis, leaves the whole value without
  // a result.
  const struct {
    const char* value;
    const char* resolved;  // nullptr: cannot be resolved
  } kCases[] = {
      {"var(--brand)", "#0d6efd"},
      {"1px solid VAR(--brand)", "1px solid #0d6efd"},
      {"var(--gap) var(--gap)", "4pt 4pt"},
      {"var(--missing, red)", "red"},
      {"var(--missing, var(--brand))", "#0d6efd"},
      {"var(--missing)", nullptr},
      {"var(--loop)", nullptr},
      {"var(--brand", nullptr},
      {"invar(--brand)", "invar(--brand)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    std::optional<std::string> resolved = custom.resolve(c.value);
    if (c.resolved == nullptr) {
      EXPECT_FALSE(resolved) << *resolved;
    } else {
      // This must be an ASSERT: it leaves the test before the next line would dereference an empty
      // optional.
      ASSERT_TRUE(resolved);
      EXPECT_EQ(c.resolved, *resolved);
    }
  }
  EXPECT_TRUE(hasVarReference("1px var(--x)"));
  // The name has to stand on its own; var( as the tail of a longer function name is no reference,
  // which is why resolve returns such a text unchanged.
  EXPECT_FALSE(hasVarReference("invar(--x)"));
}

}  // namespace
}  // namespace kqcss::tool
