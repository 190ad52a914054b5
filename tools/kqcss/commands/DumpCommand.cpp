// kqcss dump: every record of an import block or a document, as text or JSON.
#include <memory>
#include <utility>

#include "kqcss/DumpWriter.h"
#include "kqcss/ContainerCheck.h"
#include "kqcss/Files.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/commands/Command.h"

namespace kqcss::tool {
namespace {

// Reads an import block or a document and writes out its records, as text or as JSON. Input that
// is empty or neither container is turned away first, then the whole dump is built in memory, and
// only then is the output written. A layout error halfway through the records therefore ends the
// command before writeOutput is called, and no partial dump is left behind.
struct DumpOptions {
  std::string input;
  std::string output = "-";
  bool json = false;
};

int runDump(const DumpOptions& options, ToolStreams& streams) {
  ByteVector input = readContainer(options.input, streams.in);
  // Written as it is made, one attribute block at a time: a crafted block of hundreds of
  // thousands of attribute blocks is dumped in memory a small multiple of its size. The table
  // is checked before the first byte is written, so a layout error leaves no output behind.
  try {
    writeOutputStream(options.output, [&](std::ostream& out) {
      if (options.json) {
        writeDumpJson(out, input, options.input);
      } else {
        writeDumpText(out, input, options.input);
      }
    }, streams.out);
  } catch (const ToolError& error) {
    throw error.about(options.input);
  }
  return 0;
}

}  // namespace

void addDumpCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<DumpOptions>();
  CLI::App* command = app.add_subcommand(
      "dump",
      "Show every record of an import block or a document: name, kind, the head fields whose "
      "flags are set, and every attribute block, with units");
  command->add_option("FILE", options->input, "An import block or a document, - for standard input")
      ->required();
  command
      ->add_option("-o,--output", options->output, "Where the dump goes (default: standard output)")
      ->type_name("OUT");
  command->add_flag("--json", options->json,
                    "Write the dump as JSON (its form is described in the tool's README)");
  runWhenParsed(*command, context, options, runDump);
}

}  // namespace kqcss::tool
