// What changed between the sheet's declarations for a style and the rule the host writes back,
// told property by property, and how much it matters.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "preview/PreviewPage.h"

namespace kqcss::tool {

// The value a longhand ends with, and the declaration it comes from.
struct FinalValue {
  std::string value;
  bool important = false;
  std::uint32_t rule = 0;         // an index of the rules handed to changesOf
  std::uint32_t declaration = 0;  // of that rule's declarations
};
using FinalValues = std::map<std::string, FinalValue>;

// Applies the declarations in order, as a browser does: a later one wins, except over an earlier
// !important. The values are those the sample is drawn with (var() resolved).
void applyDeclarations(FinalValues& values, const std::vector<PreviewDeclaration>& declarations,
                       std::uint32_t rule);
// Applies the final values of a later rule (or group of rules) over those of earlier ones.
void applyFinalValues(FinalValues& values, const FinalValues& later);

struct Changes {
  std::vector<std::string> lost;       // "vertical-align: top is not written back"
  std::vector<std::string> changed;    // "text-indent: 1em is written back as 0pt"
  std::vector<std::string> rewritten;  // "margin-left: 1cm is written back as 28.3pt"
  std::vector<std::string> defaults;   // "widows: 2": what the export adds of its own
};

// The changes from the sheet's final values (of the given rules) to the rule written back. A
// shorthand whose longhands all went the same way is told once; the properties in dropped were
// dropped by the import and are told by check's findings already.
Changes changesOf(const FinalValues& before, const std::vector<PreviewRule>& rules,
                  const std::vector<PreviewDeclaration>& back, const std::set<std::string>& dropped);

// True when the written-back value means what the sheet's value does, in another form: a length
// in other units of the same size, a colour in another notation, the first family of a list or
// a generic family given its face, a line height as a percentage.
bool sameMeaning(std::string_view property, std::string_view written, std::string_view back);

// True for what the export writes for a property the style does not set: left alignment, two
// lines of widows and orphans, zero margins and indent, the normal font style and weight.
bool isExportDefault(std::string_view property, std::string_view value);

}  // namespace kqcss::tool
