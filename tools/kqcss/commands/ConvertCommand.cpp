// kqcss convert: a style sheet through import and export, as a host would write it back.
#include <memory>

#include "kqcss/DocumentPlacement.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/commands/Command.h"
#include "kqcss/commands/DocumentExport.h"
#include "kqcss/commands/StyleSheetImport.h"

namespace kqcss::tool {
namespace {

// Takes a style sheet through the filter and back: runConvert imports it into a table, places the
// table in a document and exports that to the chosen target. Without --strict, styles whose names
// the export refuses are left out during placement and named on the error stream; with it they
// stay in. Each step needs the bytes of the one before, and a ToolError from any of them ends the
// command.
struct ConvertOptions {
  std::string input;
  std::string encoding;
  ExportTarget target;
  bool strict = false;
};

// Two names a and b give "left out 2 styles whose names cannot be selectors: a, b". The names come
// from the sheet, so their control characters are escaped before printing.
std::string leftOutNote(const std::vector<std::u16string>& names) {
  std::string note = "left out " + std::to_string(names.size()) +
                     (names.size() == 1 ? " style whose name cannot be a selector: "
                                        : " styles whose names cannot be selectors: ");
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) note += ", ";
    note += escapeControls(utf16ToUtf8(names[i]));
  }
  return note;
}

int runConvert(const ConvertOptions& options, ToolStreams& streams) {
  ByteVector table = importStyleSheet(options.input, options.encoding, streams);
  PlacedDocument placed;
  try {
    // The predicate returns true for the records to keep, hence the negation.
    placed = options.strict ? placeInDocument(table) : placeInDocument(table, [](Bytes record) {
      return !exportRefusesName(record);
    });
  } catch (const ToolError& error) {
    // Keeps the status but names the input file and the import block, so the user sees which stage
    // failed.
    throw ToolError::result(error.status(), options.input,
                            "the filter's import block: " + error.message());
  }
  // Printed before the export, so the note appears even if that fails.
  if (!placed.leftOut.empty()) {
    streams.err << "kqcss: " << options.input << ": " << leftOutNote(placed.leftOut) << '\n';
  }
  exportDocument(placed.bytes, options.input, options.target, streams,
                 "; without --strict such styles are left out");
  return 0;
}

}  // namespace

void addConvertCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ConvertOptions>();
  CLI::App* command = app.add_subcommand(
      "convert",
      "Import a style sheet, place its table into a document and export it again: the CSS as a "
      "host would write it back");
  command->add_option("IN.css", options->input, "The style sheet, - for standard input")
      ->required();
  addExportTargetOptions(*command, options->target);
  addEncodingOption(*command, options->encoding);
  command->add_flag("--strict", options->strict,
                    "Keep the styles whose names cannot be selectors (id selectors and others), "
                    "so that the export fails with result 11 as it does for a host");
  runWhenParsed(*command, context, options, runConvert);
}

}  // namespace kqcss::tool
