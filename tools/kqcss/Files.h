// The tool's inputs and outputs: files by name, "-" for standard input and standard output.
// Named output files are replaced only when everything was written.
#pragma once

#include <functional>
#include <istream>
#include <ostream>
#include <string>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

inline constexpr const char* kStandardStream = "-";

// The whole file, or all of standard input for "-". Throws ToolError (status 1) when the file is
// missing, a directory or unreadable; an empty file is returned empty.
ByteVector readInput(const std::string& path, std::istream& standardInput);

// Writes the bytes to standard output for "-", otherwise to the file: a regular file (or a new
// one) through a temporary file beside it that is renamed over it at the end, anything else
// (a device, a pipe) directly. The file is a new one, with the permissions a new file gets (on
// POSIX 0666 less the umask), whatever those of a file it replaces. Throws ToolError (status 5).
void writeOutput(const std::string& path, Bytes bytes, std::ostream& standardOutput);

// The same for output that is written as it is made: write puts it on the stream it is given,
// which goes to standard output for "-", otherwise to the file as writeOutput writes it. What
// write throws passes through, and a file named by path is then left as it was.
void writeOutputStream(const std::string& path, const std::function<void(std::ostream&)>& write,
                       std::ostream& standardOutput);

// True when path names a regular file or nothing yet: an output that writeThroughHandle can make.
bool canReplaceFile(const std::string& path);

// Opens a new temporary file beside path and hands its handle to write, as the filter's file mode
// takes it: a HANDLE on Windows, elsewhere a file descriptor carried in the pointer. When write
// returns true the temporary replaces path; otherwise it is removed and path is left as it was.
// Returns what write returned. Throws ToolError (status 5) when the file system fails.
bool writeThroughHandle(const std::string& path, const std::function<bool(void* handle)>& write);

}  // namespace kqcss::tool
