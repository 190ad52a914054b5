// The values a style's declarations end with, as a browser applies them, and what the export
// writes of its own. What became of each declaration is the account's (account/SheetAccount.h).
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/preview/PreviewPage.h"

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

// True for what the export writes for a property the style does not set: left alignment, two
// lines of widows and orphans, zero margins and indent, the normal font style and weight.
bool isExportDefault(std::string_view property, std::string_view value);

}  // namespace kqcss::tool
