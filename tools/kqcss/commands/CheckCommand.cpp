// kqcss check: what the host has of each declaration after the round trip, as a linter reports
// it: FILE:LINE:COL: severity: message [kind].
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "kqcss/Files.h"
#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/kqcss.h"
#include "kqcss/account/SheetAccount.h"
#include "kqcss/commands/Command.h"
#include "kqcss/commands/StyleSheetImport.h"

namespace kqcss::tool {
namespace {

// Checks each input sheet and reports what became of its declarations. addCheckCommand only
// registers the options and leaves an action behind; runCheck then does the work once parsing is
// over. It expands folders, gives each file a Checked with an account, a failure or both, and
// builds the whole report in memory as text or JSON, in full or as a summary. The report is
// written in one go, then failures go to the error stream and the exit status is worked out. Both
// summary forms take their figures from figuresOf, so they agree on the counts.
enum class FailOn { Error, Warning, None };

struct CheckOptions {
  std::vector<std::string> inputs;
  std::string output = "-";
  std::string encoding;
  std::string failOn = "error";
  bool json = false;
  bool summary = false;
};

// A text for JSON: valid UTF-8 as it is, every byte of a sequence that is not as \xHH, so
// that the JSON stays valid whatever a file's name or content holds.
std::string jsonText(std::string_view text) {
  // Escaping starts only when the text as a whole is not valid; a valid text passes through
  // unchanged, non-ASCII characters included.
  if (checkUtf8(Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())).valid) {
    return std::string(text);
  }
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    // The lead byte gives the length the sequence should have; a stray continuation byte (0x80 to
    // 0xBF) gets 1 and so goes to the escape below. For the bytes E2 82 41 the length is 3 and the
    // check fails, so only E2 is escaped; 82 is then escaped on its own, and 41 comes out as the
    // letter A.
    std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    // The bounds test has to come before checkUtf8, which would otherwise be handed bytes past the
    // end for a sequence cut off by the end of the text.
    if (length > 1 && i + length <= text.size() &&
        checkUtf8(Bytes(reinterpret_cast<const std::uint8_t*>(text.data() + i), length)).valid) {
      out.append(text.substr(i, length));
      // The loop's own increment steps over the last byte of the sequence.
      i += length - 1;
    } else {
      out += escapeBytes(text.substr(i, 1));
    }
  }
  return out;
}

// The sheet's text of an entry for JSON; an ANSI sheet's bytes above 0x7F as \xHH.
std::string sheetText(const SheetAccount& account, SourceSpan span) {
  std::string_view text = account.text(span);
  return account.utf8 ? jsonText(text) : escapeBytes(text);
}

// Both conditions must hold for an entry to be hidden: one that is kept but has another cause
// still gets its line. Only the text form asks this; the JSON form lists the hidden entries too.
bool shownInText(const AccountEntry& entry) {
  return !(entry.fate == Fate::Kept && entry.cause == Cause::AsWritten);
}

// A note reaches no level, so a report of nothing but notes passes even with --fail-on warning.
bool reaches(Severity severity, FailOn failOn) {
  if (failOn == FailOn::None) return false;
  return severity == Severity::Error ||
         (failOn == FailOn::Warning && severity == Severity::Warning);
}

// One checked file: its account, or the failure that kept it from having one.
struct Checked {
  std::string file;
  // Can be set together with failure: when the import returns a result other than KQ_RESULT_OK the
  // account stays, and its entries still go into the report. Test this member, not failure, before
  // reading the account.
  std::optional<SheetAccount> account;
  std::optional<ToolError> failure;
};

// A style entry is named by its style, others by the selector text of their rule. A style entry
// without a style index falls back to its rule, and an entry with neither gives an empty string.
std::string selectorOf(const SheetAccount& account, const AccountEntry& entry) {
  if (entry.subject == Subject::Style && entry.style != kNoIndex) {
    return account.styles[entry.style].name;
  }
  if (entry.rule == kNoIndex) return "";
  return sheetText(account, account.rules[entry.rule].selectors);
}

// Dereferences the account without a test, so the caller must have skipped files that have none.
// The same holds for the other writers that take a Checked.
void writeText(const Checked& checked, std::ostream& out) {
  const SheetAccount& account = *checked.account;
  for (const AccountEntry& entry : account.entries) {
    if (!shownInText(entry)) continue;
    out << checked.file << ':' << entry.at.line << ':' << entry.at.column << ": "
        << severityName(entry.severity) << ": " << describe(account, entry) << " ["
        << causeName(entry.cause) << "]\n";
  }
}

// The selector texts of the rules for JSON, made once a rule: a rule of many selectors has many
// declarations too.
class SelectorTexts {
 public:
  explicit SelectorTexts(const SheetAccount& account)
      : account_(account), texts_(account.rules.size()) {}
  // The reference may point at single_, which the next call for a style or an entry without a rule
  // overwrites, so copy the text before calling again. entryJson does so by assigning it to a JSON
  // value.
  const std::string& of(const AccountEntry& entry) {
    if (entry.subject == Subject::Style || entry.rule == kNoIndex) {
      single_ = selectorOf(account_, entry);
      return single_;
    }
    // The cache is indexed by rule, which is why style entries are turned away above: their text
    // depends on the style, and storing it here would give it to the declarations of the same
    // rule.
    std::optional<std::string>& text = texts_[entry.rule];
    if (!text) text = selectorOf(account_, entry);
    return *text;
  }

 private:
  // Held by reference, so the account must outlive this object; rule indexes mean something only
  // within one account, hence one object for each account.
  const SheetAccount& account_;
  std::vector<std::optional<std::string>> texts_;
  std::string single_;
};

nlohmann::ordered_json entryJson(const Checked& checked, const AccountEntry& entry,
                                 SelectorTexts& selectors) {
  const SheetAccount& account = *checked.account;
  nlohmann::ordered_json json;
  json["file"] = jsonText(checked.file);
  json["line"] = entry.at.line;
  json["column"] = entry.at.column;
  json["subject"] = entry.subject == Subject::Declaration ? "declaration"
                    : entry.subject == Subject::Style     ? "style"
                                                          : "block";
  json["selector"] = selectors.of(entry);
  if (entry.subject == Subject::Declaration) {
    json["property"] = sheetText(account, entry.property);
    json["value"] = sheetText(account, entry.value);
  } else {
    // The keys are present for every subject, with null where the subject has no such text, so a
    // reader of the JSON finds the same shape in each entry.
    json["property"] = nullptr;
    json["value"] = entry.subject == Subject::Block
                        ? nlohmann::ordered_json(sheetText(account, entry.value))
                        : nlohmann::ordered_json(nullptr);
  }
  json["fate"] = fateName(entry.fate);
  json["severity"] = severityName(entry.severity);
  json["kind"] = causeName(entry.cause);
  json["writtenBack"] = entry.writtenBack.empty()
                            ? nlohmann::ordered_json(nullptr)
                            : nlohmann::ordered_json(jsonText(account.text(entry.writtenBack)));
  json["message"] = jsonText(describe(account, entry));
  return json;
}

// The three figures: survive (notes), change (warnings) and are lost (errors), with their
// causes, most first, each with the first entry that has it.
struct CauseFigure {
  Cause cause;
  std::size_t count = 0;
  const AccountEntry* first = nullptr;
};

// Both arrays are indexed by the numeric value of Severity, so its values must stay 0 to 2 in the
// order note, warning, error. kBucketNames and the keys in summaryJson follow the same order.
struct Figures {
  std::size_t declarations = 0;
  std::size_t bySeverity[3] = {0, 0, 0};
  std::vector<CauseFigure> causes[3];
};

// Counts in one pass over the declarations, skipping styles and blocks. The first pointers lead
// into account.entries, so the figures must not outlive the account or a change to its entries.
Figures figuresOf(const SheetAccount& account) {
  Figures figures;
  std::map<std::pair<int, Cause>, std::size_t> where;
  for (const AccountEntry& entry : account.entries) {
    if (entry.subject != Subject::Declaration) continue;
    ++figures.declarations;
    const int severity = static_cast<int>(entry.severity);
    ++figures.bySeverity[severity];
    // The current size is the index a new cause will get, and the push_back below makes it valid.
    // With causes A, B, A at one severity, A gets slot 0 and B slot 1, and the third entry finds
    // slot 0 again and raises A to 2.
    auto [slot, fresh] =
        where.try_emplace({severity, entry.cause}, figures.causes[severity].size());
    if (fresh) figures.causes[severity].push_back({entry.cause, 0, &entry});
    ++figures.causes[severity][slot->second].count;
  }
  for (auto& causes : figures.causes) {
    // Sorting has to wait until the counting is over, since it makes the slots in the map stale.
    // Being stable, it leaves causes of equal count in the order in which they first appear in the
    // account.
    std::stable_sort(causes.begin(), causes.end(),
                     [](const CauseFigure& a, const CauseFigure& b) { return a.count > b.count; });
  }
  return figures;
}

// Limits the text summary only; the JSON summary lists each cause.
constexpr std::size_t kTopCauses = 5;
const char* const kBucketNames[] = {"survive", "change", "are lost"};

// One of three gives 33.3%. A whole of zero gives 100.0% rather than a division by zero, so a
// sheet without declarations shows that figure for all three severities.
std::string percent(std::size_t part, std::size_t whole) {
  std::ostringstream out;
  out.setf(std::ios::fixed);
  out.precision(1);
  out << (whole == 0 ? 100.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole))
      << '%';
  return out.str();
}

void writeSummaryText(const Checked& checked, std::ostream& out) {
  const SheetAccount& account = *checked.account;
  const Figures figures = figuresOf(account);
  const std::string& file = checked.file;
  out << file << ": " << figures.declarations << " declarations: " << figures.bySeverity[0]
      << " survive (" << percent(figures.bySeverity[0], figures.declarations) << "), "
      << figures.bySeverity[1] << " change ("
      << percent(figures.bySeverity[1], figures.declarations) << "), " << figures.bySeverity[2]
      << " are lost (" << percent(figures.bySeverity[2], figures.declarations) << ")\n";
  out << file << ": " << account.counts.kept << " kept as written, "
      << account.counts.keptDifferently << " written differently with the same meaning, "
      << account.counts.replaced << " replaced by a later declaration; " << account.styles.size()
      << " styles, " << account.rules.size() << " rules\n";
  for (int severity = 0; severity < 3; ++severity) {
    if (figures.causes[severity].empty()) continue;
    out << file << ": " << kBucketNames[severity] << ", by cause:\n";
    for (std::size_t i = 0; i < figures.causes[severity].size() && i < kTopCauses; ++i) {
      const CauseFigure& figure = figures.causes[severity][i];
      std::string count = std::to_string(figure.count);
      // Right-aligns the count in seven columns: 42 gets five blanks before it. The test keeps the
      // unsigned subtraction from wrapping around when a count has more than seven digits.
      out << file << ": " << std::string(count.size() < 7 ? 7 - count.size() : 0, ' ') << count
          << "  " << causeName(figure.cause) << ", first on line " << figure.first->at.line << ": "
          << describe(account, *figure.first) << '\n';
    }
  }
  std::size_t styleErrors = 0;
  for (const AccountEntry& entry : account.entries) {
    // The figures above cover declarations alone, so errors on styles and blocks would go
    // unmentioned without this separate count.
    if (entry.subject != Subject::Declaration && entry.severity == Severity::Error) ++styleErrors;
  }
  if (styleErrors > 0) {
    out << file << ": " << styleErrors << " errors about styles and blocks besides\n";
  }
}

nlohmann::ordered_json summaryJson(const Checked& checked) {
  const SheetAccount& account = *checked.account;
  const Figures figures = figuresOf(account);
  nlohmann::ordered_json json;
  json["declarations"] = figures.declarations;
  json["survive"] = figures.bySeverity[0];
  json["change"] = figures.bySeverity[1];
  json["lost"] = figures.bySeverity[2];
  json["kept"] = account.counts.kept;
  json["keptDifferently"] = account.counts.keptDifferently;
  json["replaced"] = account.counts.replaced;
  json["styles"] = account.styles.size();
  json["rules"] = account.rules.size();
  const char* const keys[] = {"surviveCauses", "changeCauses", "lostCauses"};
  for (int severity = 0; severity < 3; ++severity) {
    nlohmann::ordered_json causes = nlohmann::ordered_json::array();
    for (const CauseFigure& figure : figures.causes[severity]) {
      nlohmann::ordered_json cause;
      cause["kind"] = causeName(figure.cause);
      cause["count"] = figure.count;
      cause["firstLine"] = figure.first->at.line;
      cause["firstMessage"] = jsonText(describe(account, *figure.first));
      causes.push_back(std::move(cause));
    }
    json[keys[severity]] = std::move(causes);
  }
  return json;
}

// The files to check: each argument, a folder standing for its *.css files in name order.
std::vector<std::string> expandInputs(const std::vector<std::string>& inputs) {
  std::vector<std::string> files;
  for (const std::string& input : inputs) {
    std::error_code error;
    // A path that does not exist, or cannot be examined, is no directory here and stays in the
    // list as a file. The test for - comes first so that standard input is never looked up as a
    // folder.
    if (input != "-" && std::filesystem::is_directory(input, error)) {
      std::vector<std::string> found;
      for (auto it = std::filesystem::recursive_directory_iterator(input, error);
           !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        std::string extension = it->path().extension().string();
        for (char& c : extension) c = toLowerAscii(c);
        // The folded extension lets .CSS match as well, and a folder whose own name ends in .css
        // is not taken for a sheet.
        if (extension == ".css" && !it->is_directory(error)) found.push_back(it->path().string());
      }
      // Directory iteration has no set order, so sorting keeps the report the same from run to
      // run. Only the files of one folder are sorted; the arguments keep their order, and a file
      // named twice is checked twice.
      std::sort(found.begin(), found.end());
      files.insert(files.end(), found.begin(), found.end());
    } else {
      files.push_back(input);
    }
  }
  return files;
}

int runCheck(const CheckOptions& options, ToolStreams& streams) {
  // Any other string means error; the IsMember check on the option lets only the three known words
  // get this far.
  const FailOn failOn = options.failOn == "warning" ? FailOn::Warning
                        : options.failOn == "none"  ? FailOn::None
                                                    : FailOn::Error;
  std::vector<Checked> checked;
  for (const std::string& file : expandInputs(options.inputs)) {
    Checked one{file, std::nullopt, std::nullopt};
    // Caught for each file, so one bad sheet does not stop the others. Exceptions other than
    // ToolError still leave runCheck.
    try {
      StyleSheetText sheet = readStyleSheet(file, options.encoding, streams);
      one.account = buildAccount(file, sheet.text.bytes);
      if (one.account->result != KQ_RESULT_OK) {
        one.failure = importFailure(file, one.account->result, sheet);
      }
    } catch (const ToolError& error) {
      one.failure = error;
    }
    checked.push_back(std::move(one));
  }

  std::ostringstream out;
  if (options.json) {
    // With this handler dump puts a replacement character in place of invalid UTF-8, where the
    // default would throw and lose the report.
    constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;
    nlohmann::ordered_json head;
    head["format"] = options.summary ? "kqcss-check-summary" : "kqcss-check";
    head["formatVersion"] = 2;
    nlohmann::ordered_json files = nlohmann::ordered_json::array();
    for (const Checked& one : checked) {
      nlohmann::ordered_json file;
      file["file"] = jsonText(one.file);
      file["result"] = one.failure ? one.failure->status() : 0;
      file["error"] = one.failure ? nlohmann::ordered_json(jsonText(one.failure->what()))
                                  : nlohmann::ordered_json(nullptr);
      if (one.account) {
        file["exportResult"] = one.account->exportResult;
        file["unplacedFindings"] = one.account->unplacedFindings;
        if (options.summary) file.update(summaryJson(one));
      }
      files.push_back(std::move(file));
    }
    head["files"] = std::move(files);
    std::string text = head.dump(2, ' ', false, kReplace);
    if (!options.summary) {
      // The entries go out one a line as they are made: a sheet has thousands, and a tree of
      // them all would cost more than the account.
      text.erase(text.rfind('}'));
      while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
      out << text << ",\n  \"entries\": [";
      bool first = true;
      for (const Checked& one : checked) {
        if (!one.account) continue;
        SelectorTexts selectors(*one.account);
        for (const AccountEntry& entry : one.account->entries) {
          out << (first ? "\n    " : ",\n    ")
              << entryJson(one, entry, selectors).dump(-1, ' ', false, kReplace);
          first = false;
        }
      }
      // Without entries the bracket closes at once, giving an empty array; otherwise it goes on a
      // line of its own.
      out << (first ? "]\n}\n" : "\n  ]\n}\n");
    } else {
      out << text << '\n';
    }
  } else {
    for (const Checked& one : checked) {
      if (!one.account) continue;
      if (options.summary) {
        writeSummaryText(one, out);
      } else {
        writeText(one, out);
      }
    }
  }
  // The named string keeps the characters alive while writeOutput uses the pointer into them.
  const std::string text = out.str();
  writeOutput(options.output,
              Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), streams.out);

  // A file that cannot be read or imported fails the call with its result code, after the
  // report of the others; the first such failure is the exit status.
  int status = 0;
  for (const Checked& one : checked) {
    if (one.failure) {
      streams.err << "kqcss: " << one.failure->subject() << ": " << one.failure->what() << '\n';
      if (status == 0) status = one.failure->status();
    }
  }
  // A failed file outranks --fail-on: its result code is returned even when the entries hold
  // errors.
  if (status != 0) return status;
  for (const Checked& one : checked) {
    if (!one.account) continue;
    for (const AccountEntry& entry : one.account->entries) {
      if (reaches(entry.severity, failOn)) return kStatusFailOn;
    }
  }
  return 0;
}

}  // namespace

void addCheckCommand(CLI::App& app, CommandContext& context) {
  // CLI11 keeps references to these fields and the action reads them after this function has
  // returned, so the lambdas share ownership of the options.
  auto options = std::make_shared<CheckOptions>();
  CLI::App* command = app.add_subcommand(
      "check",
      "Tell what the host has of each declaration after the round trip convert makes (import, "
      "placing, export), one line each as FILE:LINE:COL: severity: message [kind]: kept as "
      "written (not shown) or in another form (note), changed in meaning (warning), lost "
      "(error), with what to write instead");
  command
      ->add_option("IN", options->inputs,
                   "Style sheets, - for standard input; a folder stands for its *.css files")
      ->required();
  command
      ->add_option("-o,--output", options->output,
                   "Where the report goes (default: standard output)")
      ->type_name("OUT");
  command->add_flag("--json", options->json,
                    "Write the report as JSON, every declaration with its fate (its form is "
                    "described in the tool's README)");
  command->add_flag(
      "--summary", options->summary,
      "Instead of the lines, the figures: how many declarations survive, change "
      "and are lost, and the causes of each, most first, with the first line of each");
  command
      ->add_option("--fail-on", options->failOn,
                   "Exit with 1 when the report holds an error (error, the default), a warning "
                   "or an error (warning), or never (none)")
      ->check(CLI::IsMember({"error", "warning", "none"}))
      ->type_name("LEVEL");
  addEncodingOption(*command, options->encoding);
  // Runs during parsing and only stores the action; runTool calls it later, once the code page has
  // been set.
  command->callback([&context, options] {
    context.action = [&context, options] { return runCheck(*options, context.streams); };
  });
}

}  // namespace kqcss::tool
