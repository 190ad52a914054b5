// The words of kqcss check's findings of the filter, for the subcommands that show them.
#include "kqcss/commands/CheckMessage.h"

#include <string_view>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// Texts longer than this are cut in the text form; the JSON form keeps them whole.
constexpr std::size_t kShownChars = 100;

// The text printable (control bytes and bytes above 0x7F as \xHH), cut to kShownChars.
std::string shown(std::string_view text) {
  if (text.size() <= kShownChars) return escapeBytes(text);
  return escapeBytes(text.substr(0, kShownChars)) + "... (" + std::to_string(text.size()) +
         " characters)";
}

// A block's text with each run of blanks (what is left of its indentation) cut to one.
std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  }
  return out;
}

// What the finding says, after "FILE:LINE: ".
std::string message(const CheckFinding& finding) {
  const std::string text = shown(finding.text);
  const bool block =
      finding.kind == KQ_CHECK_AT_RULE_BLOCK || finding.kind == KQ_CHECK_BLOCK_WITHOUT_SELECTOR;
  const std::string detail =
      block ? shown(collapsed(finding.detail.value_or(""))) : shown(finding.detail.value_or(""));
  switch (finding.kind) {
    case KQ_CHECK_DROPPED_PRELUDE:
      return "prelude ended by \";\" dropped: " + text;
    case KQ_CHECK_CUT_OFF_PRELUDE:
      return "prelude cut off by the end of the text dropped: " + text;
    case KQ_CHECK_AT_RULE_STATEMENT:
      return "at-rule dropped: " + text;
    case KQ_CHECK_AT_RULE_BLOCK:
      return "at-rule dropped with its block, which ends at the first \"}\": " + text + " { " +
             detail + " }";
    case KQ_CHECK_BLOCK_WITHOUT_SELECTOR:
      return "block without a selector dropped: " + (text.empty() ? "" : text + " ") + "{ " +
             detail + " }";
    case KQ_CHECK_EMPTY_BLOCK:
      return "rule with an empty block makes no style: " + text;
    case KQ_CHECK_UNKNOWN_PROPERTY:
      return "unknown property dropped: " + text + ": " + detail;
    case KQ_CHECK_REFUSED_VALUE:
      return "value refused: " + text + ": " + detail;
    case KQ_CHECK_INCOMPLETE_DECLARATION:
      return text.empty() ? "declaration without a name dropped: : " + detail
                          : "declaration without a value dropped: " + text;
    case KQ_CHECK_SHORTHAND_WORD:
      return "word dropped from " + text + ": " + detail;
    case KQ_CHECK_TOO_MANY_VALUES:
      return text + " has more than 4 values, all dropped: " + detail;
    case KQ_CHECK_DUPLICATE_SELECTOR:
      return "selector makes no style of its own, its declarations join the earlier style of "
             "that name: " +
             text;
    case KQ_CHECK_SELECTOR_TOO_LONG:
      return "selector makes no style, its name is too long: " + text;
    case KQ_CHECK_UNREAD_COLOR:
      return "colour the import cannot read, nothing set: " + text + ": " + detail;
    default:
      return "kind " + std::to_string(finding.kind) + ": " + text +
             (finding.detail ? ": " + detail : "");
  }
}

}  // namespace

std::string checkMessage(const CheckFinding& finding) { return message(finding); }

}  // namespace kqcss::tool
