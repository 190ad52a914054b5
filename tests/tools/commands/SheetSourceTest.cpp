// The account's reading of a sheet, held to the filter's: where each unit and declaration
// stands, what the tokenizer drops, and how an at-rule's block ends at its first "}".
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "kqcss/account/SheetSource.h"

namespace kqcss::tool {
namespace {

const char* kindName(UnitKind kind) {
  switch (kind) {
    case UnitKind::Rule:
      return "rule";
    case UnitKind::EmptyBlock:
      return "empty";
    case UnitKind::BlockWithoutSelector:
      return "noselector";
    case UnitKind::AtRuleBlock:
      return "atblock";
    case UnitKind::AtRuleStatement:
      return "atstatement";
    case UnitKind::DroppedPrelude:
      return "dropped";
    case UnitKind::CutOffPrelude:
      return "cutoff";
  }
  return "?";
}

// One line a unit: kind@line:col[selectors]{name@line:col=value;...}, and "in ATRULE" for a rule
// read out of an at-rule's block.
std::string dump(std::string_view css, bool utf8 = true, unsigned codePage = 1252) {
  const std::string text(css);
  SheetSource sheet = readSheetSource(text, utf8, codePage);
  std::ostringstream out;
  for (const SourceUnit& unit : sheet.units) {
    out << kindName(unit.kind) << '@' << unit.at.line << ':' << unit.at.column;
    if (unit.selectorCount > 0) {
      out << '[';
      for (std::size_t i = 0; i < unit.selectorCount; ++i) {
        out << (i ? "|" : "") << sheet.selectorNames[sheet.selectors[unit.firstSelector + i]] << '@'
            << sheet.selectorAt[unit.firstSelector + i].column;
      }
      out << ']';
    }
    if (unit.nestedSelectors.length) {
      out << '<' << text.substr(unit.nestedSelectors.offset, unit.nestedSelectors.length) << '>';
    }
    out << '{';
    for (std::uint32_t k = 0; k < unit.declarationCount; ++k) {
      const SourceDeclaration& d = sheet.declarations[unit.firstDeclaration + k];
      out << d.name << '@' << d.at.line << ':' << d.at.column << '='
          << text.substr(d.value.offset, d.value.length) << ';';
    }
    out << '}';
    if (unit.atRule.length) out << " in " << text.substr(unit.atRule.offset, unit.atRule.length);
    out << '\n';
  }
  return out.str();
}

TEST(SheetSource, UnitsAndPlacesAsTheFilterCutsThem) {
  const struct {
    const char* css;
    const char* expected;
  } kCases[] = {
      // Lines end at LF, CR LF and a lone CR; the value is quoted as written, !important and all.
      {"h1 {\r\n  color: red !important;\r  margin: calc(1rem + 1px)\n}",
       "rule@1:1[h1@1]{color@2:3=red !important;margin@3:3=calc(1rem + 1px);}\n"},
      // Control characters vanish from names; comments anywhere; selectors split and normalised.
      {"/* x */ ul  >  li,\n\tp.a { font\tsize: 1pt }",
       "rule@1:9[ul>li@9|p.a@2]{fontsize@2:8=1pt;}\n"},
      // A ";" ends a pair even in quotes: a name without a value and a value without a name
      // follow.
      {"p { content: \"a;b\"; : red }", "rule@1:1[p@1]{content@1:5=\"a;b@1:17=;@1:21=red;}\n"},
      // Preludes the filter drops, and a rule with an empty block.
      {"h3; @import url(x.css);} h4 {} { color: blue } h5",
       "dropped@1:1{}\natstatement@1:5{}\nempty@1:26[h4@26]{}\nnoselector@1:32{color@1:34=blue;}\n"
       "cutoff@1:48{}\n"},
      // An at-rule's block ends at its first "}": the first nested rule goes with it, the next
      // is read as an ordinary rule of that at-rule, and the "}" left over closes it.
      {"@media print { h1 { color: black }\np { color: red } }\nq { color: blue }",
       "atblock@1:1<h1>{color@1:21=black;}\nrule@2:1[p@1]{color@2:5=red;} in @media print\n"
       "rule@3:1[q@1]{color@3:5=blue;}\n"},
      // Columns count characters of UTF-8.
      {"\xE8\xA1\xA8 { color: red }", "rule@1:1[\xE8\xA1\xA8@1]{color@1:5=red;}\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.css);
    EXPECT_EQ(c.expected, dump(c.css));
  }
}

TEST(SheetSource, TwoByteCharactersOfCodePage932StayWhole) {
  // The second bytes of 0x83 0x7B and 0x95 0x5C are "{" and "\": no brace, no end of a block.
  const std::string sheet = ".\x83{\x83^ { color: red }\np.\x95\\ { margin: 1pt }";
  EXPECT_EQ("rule@1:1[.\x83{\x83^@1]{color@1:9=red;}\nrule@2:1[p.\x95\\@1]{margin@2:8=1pt;}\n",
            dump(sheet, false, 932));
  // In code page 1252 the same bytes are single characters, and the "{" opens a block.
  EXPECT_NE(dump(sheet, false, 932), dump(sheet, false, 1252));
}

}  // namespace
}  // namespace kqcss::tool
