// The kqcss command line: parses the arguments, runs the subcommand and reports its failure.
#include "kqcss/commands/CommandLine.h"

#include <optional>

#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/library/FilterCalls.h"
#include "kqcss/kqcss.h"

#ifndef KQCSS_TOOL_VERSION
// Takes a command line from its arguments to an exit status in two stages. While parsing, the
// chosen subcommand leaves its action in the context; afterwards the code page is set, if one was
// given, and the action runs. A failed parse ends as a usage error, whereas a failure of the
// action ends with the status its ToolError carries or as a failed conversion. Messages go to the
// streams passed in.
#  define KQCSS_TOOL_VERSION "unknown"
#endif

namespace kqcss::tool {
namespace {

constexpr const char* kDescription =
    "kqcss: moves styles between CSS style sheets and the host's binary style table through the "
    "kqcss filter, as a host of the filter does.";

constexpr const char* kFooter =
    "Exit status: 0 on success; the filter's result code when a conversion fails (1 bad input, "
    "3 memory, 5 output, 9 failed conversion, 10 newer data, 11 bad style name); 1 also for an "
    "input file that cannot be read or decoded, 5 for an output file that cannot be written, "
    "2 for a usage error. FILE may be - for standard input or output.";

// The unused first parameter is part of the signature that failure_message expects.
std::string usageFailure(const CLI::App*, const CLI::Error& error) {
  return std::string("kqcss: ") + error.what() + "\nRun 'kqcss --help' for more information.\n";
}

// A message may carry names from the input (a style name the export refuses), so its control
// characters are escaped before they reach a terminal.
void report(std::ostream& err, const ToolError& error) {
  err << "kqcss: ";
  if (!error.subject().empty()) err << escapeControls(error.subject()) << ": ";
  err << escapeControls(error.what()) << '\n';
}

}  // namespace

int runTool(const std::vector<std::string>& args, ToolStreams streams) {
  CLI::App app(kDescription, "kqcss");
  app.set_version_flag("--version", std::string("kqcss ") + KQCSS_TOOL_VERSION);
  app.footer(kFooter);
  app.require_subcommand(1);
  app.fallthrough();  // options of the program may follow the subcommand
  app.failure_message(usageFailure);
  // Options start with - everywhere, so that a path such as /tmp/a.css is never one.
  app.allow_windows_style_options(false);

  std::optional<unsigned> codePage;
  if (hostChoosesCodePage()) {
    app.add_option("--codepage", codePage,
                   "The ANSI code page the filter converts with: 1252 (the default), 874, "
                   "932, 936, 949, 950 or 1250 to 1258.")
        ->type_name("N");
  }

  CommandContext context{streams, {}};
  addInfoCommand(app, context);
  addImportCommand(app, context);
  addExportCommand(app, context);
  addConvertCommand(app, context);
  addDumpCommand(app, context);
  addCheckCommand(app, context);
  addPreviewCommand(app, context);

  try {
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    app.parse(std::move(reversed));
  } catch (const CLI::ParseError& error) {
    // A word that names no subcommand is left over when the parse stops for want of one.
    std::vector<std::string> left = app.remaining();
    if (app.get_subcommands().empty() && !left.empty() && !left.front().starts_with("-")) {
      streams.err << "kqcss: " << left.front() << " is not a subcommand (";
      const char* separator = "";
      for (const CLI::App* command : app.get_subcommands({})) {
        streams.err << separator << command->get_name();
        separator = ", ";
      }
      streams.err << ")\nRun 'kqcss --help' for more information.\n";
      return kStatusUsage;
    }
    int status = app.exit(error, streams.out, streams.err);
    return status == 0 ? 0 : kStatusUsage;
  }

  try {
    if (codePage && !setAnsiCodePage(*codePage)) {
      throw ToolError(kStatusUsage, "",
                      "code page " + std::to_string(*codePage) +
                          " is not one the filter supports (874, 932, 936, 949, 950 and 1250 "
                          "to 1258 are)");
    }
    return context.action ? context.action() : kStatusUsage;
  } catch (const ToolError& error) {
    report(streams.err, error);
    return error.status();
  } catch (const std::bad_alloc&) {
    streams.err << "kqcss: out of memory\n";
    return KQ_RESULT_BAD_ARGUMENT;
  } catch (const std::exception& error) {  // as the filter, any other failure is a 9
    streams.err << "kqcss: " << error.what() << '\n';
    return KQ_RESULT_BAD_ARGUMENT;
  }
}

}  // namespace kqcss::tool
