// Reading a style sheet and importing it through the filter, for the subcommands that start
// from CSS text.
#pragma once

#include <cstdint>
#include <string>

#include "kqcss/Bytes.h"
#include "kqcss/TextEncoding.h"
#include "kqcss/ToolError.h"
#include "kqcss/commands/Command.h"

namespace kqcss::tool {

// The --encoding option of the subcommands that read CSS; the word is checked while parsing.
void addEncodingOption(CLI::App& command, std::string& word);

// A style sheet in the form the filter is handed, and how its encoding was decided.
struct StyleSheetText {
  FilterText text;
  DetectedEncoding encoding;
};

// Reads the file ("-" for standard input) and brings it into one of the filter's two text forms
// (after --encoding, a byte-order mark, @charset or a look at its bytes). Warnings go to
// standard error. Throws ToolError naming the file for an empty or unreadable file or one that is
// not in its encoding.
StyleSheetText readStyleSheet(const std::string& path, const std::string& encodingWord,
                              ToolStreams& streams);

// The failure the tool reports when the filter refuses the text with the result code: a
// ToolError naming the file, what went wrong and the code.
ToolError importFailure(const std::string& path, std::uint16_t code, const StyleSheetText& sheet);

// readStyleSheet, then KQ_Import; returns the import block. Throws ToolError naming the file,
// with the filter's result code.
ByteVector importStyleSheet(const std::string& path, const std::string& encodingWord,
                            ToolStreams& streams);

}  // namespace kqcss::tool
