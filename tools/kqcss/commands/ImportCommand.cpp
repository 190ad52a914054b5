// kqcss import: a style sheet to the import block the filter returns.
#include <memory>

#include "kqcss/Files.h"
#include "kqcss/commands/Command.h"
#include "kqcss/commands/StyleSheetImport.h"

namespace kqcss::tool {
namespace {

// Reads a style sheet through the filter's import and writes the resulting block unchanged.
// Parsing the command line only stores an action in the context; the import happens when that
// action is run.
struct ImportOptions {
  std::string input;
  std::string output = "-";
  std::string encoding;
};

}  // namespace

void addImportCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<ImportOptions>();
  CLI::App* command =
      app.add_subcommand("import", "Import a style sheet and write the import block as returned");
  command->add_option("IN.css", options->input, "The style sheet, - for standard input")
      ->required();
  command->add_option("-o,--output", options->output,
                      "Where the import block goes (default: standard output)")
      ->type_name("TABLE");
  addEncodingOption(*command, options->encoding);
  // Both lambdas copy the shared pointer, which keeps the parsed options alive, but hold context
  // by reference, so context must outlive the action.
  command->callback([&context, options] {
    context.action = [&context, options] {
      // The import finishes before the output is touched, so an exception from it leaves an
      // existing output file as it was.
      ByteVector table = importStyleSheet(options->input, options->encoding, context.streams);
      writeOutput(options->output, table, context.streams.out);
      return 0;
    };
  });
}

}  // namespace kqcss::tool
