// How a written-back value is judged against the sheet's, and custom properties resolved.
#include "preview/Changes.h"

#include <gtest/gtest.h>

#include "preview/CustomProperties.h"

namespace kqcss::tool {
namespace {

// Each row is judged by what the value amounts to, not by its text. 1cm is 72/2.54 = 28.35pt, so
// 28.3pt counts as the same and 28pt does not; 12px at 96 to the inch is exactly 9pt. An em, rem
// or % length never equals a point value in these rows, but line-height 1.4em and 140% are the
// same multiple of the font size. A colour may change its notation, not its opacity: rgba with
// alpha 1 equals #000000, with alpha 0.03 it does not.
TEST(SameMeaning, TellsAnotherFormFromAnotherValue) {
  const struct {
    const char* property;
    const char* written;
    const char* back;
    bool same;
  } kCases[] = {
      {"margin-left", "1cm", "28.3pt", true},
      {"margin-left", "12px", "9pt", true},
      {"margin-left", "0", "0pt", true},
      {"margin-left", "1in", "72pt", true},
      {"margin-left", "1cm", "28pt", false},
      {"text-indent", "1em", "0pt", false},
      {"font-size", "1.2rem", "12pt", false},
      {"margin-top", "5%", "0pt", false},
      {"color", "#fff", "#FFFFFF", true},
      {"color", "rgb(255, 250, 220)", "#FFFADC", true},
      {"color", "rgba(0,0,0,0.03)", "#000000", false},
      {"color", "rgba(0,0,0,1)", "#000000", true},
      {"background-color", "navy", "#000080", true},
      {"color", "currentcolor", "#000000", false},
      {"font-family", "Georgia, serif", "'Georgia'", true},
      {"font-family", "serif", "'Times New Roman'", true},
      {"font-family", "\"ＭＳ 明朝\"", "'?" "?'", false},
      {"font-weight", "bold", "700", true},
      {"font-weight", "600", "bold", false},
      {"line-height", "1.4em", "140%", true},
      {"line-height", "1.5", "150%", true},
      {"line-height", "20px", "150%", false},
      {"text-align", "Left", "left", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.property) + ": " + c.written + " -> " + c.back);
    EXPECT_EQ(c.same, sameMeaning(c.property, c.written, c.back));
  }
}

TEST(IsExportDefault, KnowsWhatTheExportAddsOfItsOwn) {
  EXPECT_TRUE(isExportDefault("text-align", "left"));
  EXPECT_TRUE(isExportDefault("widows", "2"));
  EXPECT_TRUE(isExportDefault("margin", "0pt 0pt 0pt 0pt"));
  EXPECT_TRUE(isExportDefault("margin-top", "0pt"));
  EXPECT_TRUE(isExportDefault("font-style", "normal"));
  // One side other than zero, here the left one at 18pt, is enough to make the whole shorthand
  // count as the sheet's.
  EXPECT_FALSE(isExportDefault("margin", "0pt 0pt 0pt 18pt"));
  EXPECT_FALSE(isExportDefault("text-align", "right"));
  // Since disc is no default, the ChangesOf test below expects it among the changed values when
  // the sheet never set it.
  EXPECT_FALSE(isExportDefault("list-style-type", "disc"));
}

// The sheet sets a margin the export drops, a colour it rewrites; the export adds its defaults.
TEST(ChangesOf, SortsEachChangeByWhatItMeans) {
  std::vector<PreviewRule> rules = {
      {1,
       {{"color", "navy", false, {}},
        {"margin", "1cm", false, {}},
        {"vertical-align", "top", false, {}},
        {"text-indent", "1em", false, {}},
        {"colour", "red", false, {}}},
       {}}};
  FinalValues before;
  // The 0 is the rule's index in rules; it is kept with every value, as the cascade test reads
  // back through rule.
  applyDeclarations(before, rules[0].declarations, 0);
  std::vector<PreviewDeclaration> back = {{"text-align", "left", false, {}},
                                          {"widows", "2", false, {}},
                                          {"margin", "28.3pt 28.3pt 28.3pt 28.3pt", false, {}},
                                          {"text-indent", "0pt", false, {}},
                                          {"color", "#000080", false, {}},
                                          {"list-style-type", "disc", false, {}}};
  // colour is named in the last argument, and so it turns up in none of the four lists, although
  // nothing in back answers it.
  Changes changes = changesOf(before, rules, back, {"colour"});
  EXPECT_EQ(std::vector<std::string>{"vertical-align: top is not written back"}, changes.lost);
  // Two cases land here: a value that came back with another meaning, and one the sheet lacks that
  // is no export default.
  EXPECT_EQ((std::vector<std::string>{"text-indent: 1em is written back as 0pt",
                                      "list-style-type: disc is added by the export"}),
            changes.changed);
  // The order is that of back, where margin stands before color, and not that of the sheet. The
  // margin is quoted as the shorthand the sheet wrote, with 1cm matched against 28.3pt on each
  // side.
  EXPECT_EQ((std::vector<std::string>{"margin: 1cm is written back as 28.3pt 28.3pt 28.3pt 28.3pt",
                                      "color: navy is written back as #000080"}),
            changes.rewritten);
  EXPECT_EQ((std::vector<std::string>{"text-align: left", "widows: 2"}), changes.defaults);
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
  // Merging two finished sets must give what applying the declarations one after the other gives.
  // For that the set has to remember that red was !important, or blue from the later rule would
  // replace it.
  FinalValues merged = rule1;
  applyFinalValues(merged, rule2);
  FinalValues inOrder;
  applyDeclarations(inOrder, first, 0);
  applyDeclarations(inOrder, second, 1);
  for (const FinalValues* values : {&merged, &inOrder}) {
    EXPECT_EQ("red", values->at("color").value);
    EXPECT_EQ("2pt", values->at("margin-left").value);
    // The later margin-left replaces one side of the earlier margin: 1pt, and brings its own rule
    // index along; the other sides keep 1pt, as margin-top shows.
    EXPECT_EQ(1u, values->at("margin-left").rule);
    EXPECT_EQ("1pt", values->at("margin-top").value);
  }
}

TEST(CustomProperties, ResolvesWhatTheSheetDefines) {
  CustomProperties custom;
  custom.define("--brand", " #0d6efd ");
  // --unit is defined only on the next line, so references are followed when a value is resolved,
  // not when it is defined.
  custom.define("--gap", "var(--unit)");
  custom.define("--unit", "4pt");
  // A property that refers to itself must end as unresolvable instead of being followed without
  // end.
  custom.define("--loop", "var(--loop)");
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
      // The streamed *resolved is evaluated only when the expectation fails, which is when there
      // is a value to show.
      EXPECT_FALSE(resolved) << *resolved;
    } else {
      ASSERT_TRUE(resolved);
      EXPECT_EQ(c.resolved, *resolved);
    }
  }
  EXPECT_TRUE(hasVarReference("1px var(--x)"));
  EXPECT_FALSE(hasVarReference("invar(--x)"));
}

}  // namespace
}  // namespace kqcss::tool
