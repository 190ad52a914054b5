// What the subcommands share: the streams they use, and how each one joins the command line.
// A subcommand is one file with one add...Command function; adding one is adding a line to
// CommandLine.cpp.
#pragma once

#include <functional>
#include <istream>
#include <memory>
#include <ostream>

#include <CLI/CLI.hpp>

namespace kqcss::tool {

struct ToolStreams {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
};

// The work of the subcommand that was parsed; returns the exit status or throws ToolError.
using CommandAction = std::function<int()>;

struct CommandContext {
  ToolStreams streams;
  CommandAction action;  // left by the parsed subcommand's callback
};

// Makes run, on the subcommand's options, the action once the subcommand is the one parsed.
template <typename Options>
void runWhenParsed(CLI::App& command, CommandContext& context, std::shared_ptr<Options> options,
                   int (*run)(const Options&, ToolStreams&)) {
  command.callback([&context, options, run] {
    context.action = [&context, options, run] { return run(*options, context.streams); };
  });
}

void addInfoCommand(CLI::App& app, CommandContext& context);
void addImportCommand(CLI::App& app, CommandContext& context);
void addExportCommand(CLI::App& app, CommandContext& context);
void addConvertCommand(CLI::App& app, CommandContext& context);
void addDumpCommand(CLI::App& app, CommandContext& context);
void addCheckCommand(CLI::App& app, CommandContext& context);
void addPreviewCommand(CLI::App& app, CommandContext& context);

}  // namespace kqcss::tool
