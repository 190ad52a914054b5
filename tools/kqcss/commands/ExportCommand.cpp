// kqcss export: a document block, or an import block placed into one, to CSS.
#include <memory>

#include "kqcss/DocumentPlacement.h"
#include "kqcss/ContainerCheck.h"
#include "kqcss/Files.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/commands/Command.h"
#include "kqcss/commands/DocumentExport.h"

namespace kqcss::tool {
namespace {

// Turns a document block into CSS: the input is read whole, an import block is first wrapped into
// a document, and exportDocument handles both forms from there. Failures leave as exceptions, so
// runExport itself returns only 0.
struct ExportOptions {
  std::string input;
  ExportTarget target;
};

int runExport(const ExportOptions& options, ToolStreams& streams) {
  ByteVector input = readContainer(options.input, streams.in);
  try {
    if (identifyContainer(input) == Container::ImportBlock) {
      PlacedDocument placed = placeInDocument(input);
      exportDocument(placed.bytes, options.input, options.target, streams);
      return 0;
    }
  } catch (const ToolError& error) {
    throw error.about(options.input);
  }
  // Outside the try because exportDocument puts options.input into its own errors; the catch above
  // serves identifyContainer and placeInDocument, which are not given the name.
  exportDocument(input, options.input, options.target, streams);
  return 0;
}

}  // namespace

void addExportCommand(CLI::App& app, CommandContext& context) {
  // CLI11 fills these fields while parsing, after this function has returned, so they cannot be
  // locals on its stack.
  auto options = std::make_shared<ExportOptions>();
  CLI::App* command = app.add_subcommand(
      "export",
      "Export the style table of a document block as CSS; an import block is first placed into a "
      "minimal document (header, one chunk, the style table section and its head, the records)");
  command
      ->add_option("IN", options->input,
                   "A document block or an import block, - for standard input")
      ->required();
  addExportTargetOptions(*command, options->target);
  runWhenParsed(*command, context, options, runExport);
}

}  // namespace kqcss::tool
