// Telling a file that is no container at all (a style sheet given by mistake) from a damaged or
// newer import block or document.
#pragma once

#include <istream>
#include <optional>
#include <string>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

// Nothing when the bytes start as an import block (its second dword is 12) or as a document
// whose header holds together: at least one chunk, and the first chunk (or, with entries, the
// first entry) behind the 14-byte header and inside the file. Otherwise the one line that says
// the file is neither, pointing a style sheet to import or convert. Bytes too short for either
// are left to the table walk, which says so.
// A file whose first bytes name a kind of file everyone knows (a program, a picture, an
// archive) is said to be that instead.
std::optional<std::string> neitherContainer(Bytes bytes);

// What a file is whose first bytes are those of a kind of file everyone knows ("a program
// (ELF)", "a PNG picture"), or nothing.
std::optional<std::string> knownFileKind(Bytes bytes);

// Reads the file ("-" for standard input) that is to hold an import block or a document. Throws
// a ToolError naming it when it cannot be read, is empty or is neither.
ByteVector readContainer(const std::string& path, std::istream& standardInput);

}  // namespace kqcss::tool
