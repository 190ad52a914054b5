// kqcss check: what the filter's import leaves unused in a style sheet, one line each.
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "CheckSummary.h"
#include "Files.h"
#include "Utf.h"
#include "commands/CheckMessage.h"
#include "commands/Command.h"
#include "commands/StyleSheetImport.h"
#include "host/FilterCalls.h"
#include "host/HostApi.h"

namespace kqcss::tool {
namespace {

// Runs the filter's check over one style sheet and writes what it found. The command line fills a
// shared CheckOptions, and the action left in the context later passes it to runCheck, which reads
// the sheet, calls the check, lets report choose among findings or summary, as text or JSON, and
// writes the result. Only after that is a refused import raised as a failure. The wording of a
// finding comes from message, which the text form, the JSON form and checkMessage share.
struct CheckOptions {
  std::string input;
  std::string output = "-";
  std::string encoding;
  bool json = false;
  bool summary = false;
};

// Texts longer than this are cut in the text form; the JSON form keeps them whole.
constexpr std::size_t kShownChars = 100;

// The text printable (control bytes and bytes above 0x7F as \xHH), cut to kShownChars.
std::string shown(std::string_view text) {
  // The limit counts input bytes and the cut comes before the escaping, so no \xHH is split. The
  // printed text can be longer than the limit: 100 control bytes print as 400 characters.
  if (text.size() <= kShownChars) return escapeBytes(text);
  return escapeBytes(text.substr(0, kShownChars)) + "... (" + std::to_string(text.size()) +
         " characters)";
}

// A block's text with each run of blanks (what is left of its indentation) cut to one.
std::string collapsed(std::string_view text) {
  std::string out;
  for (char c : text) {
    // Only spaces are merged, so "a   b" becomes "a b". A leading run also keeps one space, and
    // tabs and line breaks stay for escapeBytes to show.
    if (c != ' ' || out.empty() || out.back() != ' ') out.push_back(c);
  }
  return out;
}

// What the finding says, after "FILE:LINE: ".
std::string message(const CheckFinding& finding) {
  const std::string text = shown(finding.text);
  // For these two kinds the detail is treated as block text. Its runs of spaces are merged before
  // the cut, so indentation does not use up the characters shown; other details keep their
  // spacing. A missing detail reads as empty.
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
      // Without text the separating space is left out too, giving "dropped: { ... }".
      return "block without a selector dropped: " + (text.empty() ? "" : text + " ") + "{ " +
             detail + " }";
    case KQ_CHECK_EMPTY_BLOCK:
      return "rule with an empty block makes no style: " + text;
    case KQ_CHECK_UNKNOWN_PROPERTY:
      return "unknown property dropped: " + text + ": " + detail;
    case KQ_CHECK_REFUSED_VALUE:
      return "value refused: " + text + ": " + detail;
    case KQ_CHECK_INCOMPLETE_DECLARATION:
      // An empty text means the name is what is missing, so the detail is shown behind a bare
      // colon; otherwise the name alone is shown.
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
    // A kind without a case here still gets a line, with its number in place of words.
    default:
      return "kind " + std::to_string(finding.kind) + ": " + text +
             (finding.detail ? ": " + detail : "");
  }
}

std::string checkText(const std::string& file, const CheckOutcome& outcome) {
  std::ostringstream out;
  for (const CheckFinding& finding : outcome.findings) {
    out << file << ':' << finding.line << ": " << message(finding) << '\n';
  }
  return out.str();
}

std::string checkJson(const std::string& file, const CheckOutcome& outcome) {
  nlohmann::ordered_json findings = nlohmann::ordered_json::array();
  for (const CheckFinding& finding : outcome.findings) {
    // ordered_json writes the keys in the order they are set, so the order of these assignments is
    // the order in the report.
    nlohmann::ordered_json entry;
    entry["line"] = finding.line;
    entry["kind"] = finding.kind;
    entry["kindName"] = checkKindName(finding.kind);
    // dump throws on strings that are not valid UTF-8, and a sheet's bytes may be in an ANSI code
    // page. Escaping leaves plain ASCII, whose backslashes JSON then escapes once more.
    entry["text"] = escapeBytes(finding.text);
    // null tells a finding without a detail from one whose detail is empty.
    entry["detail"] = finding.detail ? nlohmann::ordered_json(escapeBytes(*finding.detail))
                                     : nlohmann::ordered_json(nullptr);
    // The same sentence as in the text form, so long texts are cut here although the two fields
    // above hold them whole.
    entry["message"] = message(finding);
    findings.push_back(std::move(entry));
  }
  nlohmann::ordered_json json;
  json["format"] = "kqcss-check";
  json["formatVersion"] = 1;
  json["file"] = file;
  json["result"] = outcome.code;
  json["findingCount"] = outcome.findings.size();
  json["findings"] = std::move(findings);
  return json.dump(2) + "\n";
}

std::string summaryJsonText(const std::string& file, const CheckOutcome& outcome) {
  nlohmann::ordered_json json;
  json["format"] = "kqcss-check-summary";
  json["formatVersion"] = 1;
  json["file"] = file;
  json["result"] = outcome.code;
  // update adds the summary's keys after the ones set above; a summary key of the same name would
  // replace the value there.
  json.update(summaryJson(summarizeCheck(outcome.findings, outcome.kept)));
  return json.dump(2) + "\n";
}

std::string report(const CheckOptions& options, const CheckOutcome& outcome) {
  // The summary takes the place of the findings, and --json then picks the form of either one.
  if (options.summary) {
    return options.json
               ? summaryJsonText(options.input, outcome)
               : summaryText(options.input, summarizeCheck(outcome.findings, outcome.kept));
  }
  return options.json ? checkJson(options.input, outcome) : checkText(options.input, outcome);
}

int runCheck(const CheckOptions& options, ToolStreams& streams) {
  StyleSheetText sheet = readStyleSheet(options.input, options.encoding, streams);
  CheckOutcome outcome = callCheck(sheet.text.bytes);
  // An incomplete list must not pass for a full report, so this is raised before anything is
  // written and ends in runTool's handler for lack of memory.
  if (outcome.lostFindings) throw std::bad_alloc();
  std::string text = report(options, outcome);
  // The view borrows the bytes of the report string, which has to stay alive and unchanged until
  // writeOutput returns.
  writeOutput(options.output,
              Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), streams.out);
  // What was dropped is the report; a text the import refuses is still its failure.
  if (outcome.code != KQ_RESULT_OK) throw importFailure(options.input, outcome.code, sheet);
  // Findings alone do not affect the status: a sheet with dropped declarations that the import
  // accepts still ends with 0.
  return 0;
}

}  // namespace

// message has internal linkage, so other subcommands reach the same wording through this function.
std::string checkMessage(const CheckFinding& finding) { return message(finding); }

void addCheckCommand(CLI::App& app, CommandContext& context) {
  // Shared ownership is needed because the parser keeps references to these fields and fills them
  // after this function has returned. The copies of the pointer held by the callback and the
  // action keep them alive.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "Show what the filter's import leaves unused in a style sheet, one line each with its "
      "line number: dropped preludes and at-rules, blocks without a selector, dropped "
      "declarations and shorthand words, selectors that make no style, and colours the import "
      "cannot read; in line order");
  command->add_option("IN.css", options->input, "The style sheet, - for standard input")
      ->required();
  command
      ->add_option("-o,--output", options->output,
                   "Where the report goes (default: standard output)")
      ->type_name("OUT");
  command->add_flag("--json", options->json,
                    "Write the report as JSON (its form is described in the tool's README)");
  command->add_flag("--summary", options->summary,
                    "Instead of the findings, their figures: counts by kind, the properties and "
                    "the kinds of values dropped most, and the share of the declarations that "
                    "reached a record");
  addEncodingOption(*command, options->encoding);
  // The callback runs during the parse and only stores the work. That leaves runTool time to set
  // the code page first, and failures of the work reach its own handlers instead of those for the
  // parse. The context is held by reference and must outlive both.
  command->callback([&context, options] {
    context.action = [&context, options] { return runCheck(*options, context.streams); };
  });
}

}  // namespace kqcss::tool
