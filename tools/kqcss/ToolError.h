// The one failure the tool reports: its exit status, the file it is about and its message.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kqcss::tool {

// Exit statuses besides the filter's result codes.
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusBadInput = 1;   // also an input file that cannot be read
inline constexpr int kStatusOutput = 5;     // an output file that cannot be written
inline constexpr int kStatusFailOn = 1;     // check: the report holds what --fail-on names

// "result 1: bad input"; "result 7" for a code the filter does not list.
std::string resultLabel(std::uint16_t code);

// The message followed by " (result N: meaning)".
std::string withResult(const std::string& message, std::uint16_t code);

// Printed as "kqcss: SUBJECT: MESSAGE"; the subject is the file the message is about, or empty.
// A failure that ends in one of the filter's result codes (the filter's own answer, or the one it
// gives for what the tool finds first) names the code after its message.
class ToolError : public std::runtime_error {
 public:
  // A failure with a status of the tool's own (usage, a file that cannot be read or written),
  // its message printed as it is.
  ToolError(int status, std::string subject, const std::string& message);

  // A failure with the filter's result code, about the file subject: what() is the message and
  // the code's words.
  static ToolError result(int code, std::string subject, const std::string& message);

  // What a step that reads bytes finds wrong with them (a table the tool cannot walk, text not
  // in its encoding), before anyone names their file: what() is the bare message until about()
  // names the file. refusedByFilter says the filter refuses the same bytes before it reads
  // beyond what was checked (a bad header or chunk tag), so they are safe to hand to it;
  // otherwise they are truncated or malformed and the tool keeps them from the filter.
  static ToolError inBytes(int code, const std::string& message, bool refusedByFilter = false);

  // An error of inBytes about the file subject, its result code named; any other is returned as
  // it is.
  ToolError about(const std::string& subject) const;

  int status() const { return status_; }
  const std::string& subject() const { return subject_; }
  // The message without the file and without the result code's words.
  const std::string& message() const { return message_; }
  bool refusedByFilter() const { return refusedByFilter_; }

 private:
  ToolError(int status, std::string subject, const std::string& message, const std::string& what,
            bool inBytes, bool refusedByFilter);

  int status_;
  std::string subject_;
  std::string message_;
  bool inBytes_;  // made by inBytes and not yet named by about
  bool refusedByFilter_;
};

}  // namespace kqcss::tool
