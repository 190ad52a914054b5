// Reading a style sheet and importing it through the filter, for the subcommands that start
// from CSS text.
#pragma once

#include <string>

#include "Bytes.h"
#include "commands/Command.h"

namespace kqcss::tool {

// The --encoding option of the subcommands that read CSS; the word is checked while parsing.
void addEncodingOption(CLI::App& command, std::string& word);

// Reads the file ("-" for standard input), brings it into one of the filter's two text forms
// (after --encoding, a byte-order mark, @charset or a look at its bytes), calls KQ_Import and
// returns the import block. Warnings go to standard error. Throws ToolError naming the file,
// with the filter's result code.
ByteVector importStyleSheet(const std::string& path, const std::string& encodingWord,
                            ToolStreams& streams);

}  // namespace kqcss::tool
