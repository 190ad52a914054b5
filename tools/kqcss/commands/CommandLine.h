// The kqcss command line: parses the arguments, runs the subcommand and reports its failure.
#pragma once

#include <string>
#include <vector>

#include "kqcss/commands/Command.h"

namespace kqcss::tool {

// Runs the tool on the arguments (without the program name) and returns the exit status: 0, the
// filter's result code of a failed conversion, 1 for an input that cannot be read, 5 for an
// output that cannot be written, 2 for a usage error.
int runTool(const std::vector<std::string>& args, ToolStreams streams);

}  // namespace kqcss::tool
