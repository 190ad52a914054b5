// The one failure the tool reports: a message about one file and the exit status that goes with it.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kqcss::tool {

// Exit statuses besides the filter's result codes.
inline constexpr int kStatusUsage = 2;
inline constexpr int kStatusBadInput = 1;   // also an input file that cannot be read
inline constexpr int kStatusOutput = 5;     // an output file that cannot be written
inline constexpr int kStatusFailOn = 1;     // check: the report holds what --fail-on names

// Printed as "kqcss: SUBJECT: MESSAGE"; the subject is the file the message is about, or empty.
class ToolError : public std::runtime_error {
 public:
  ToolError(int status, std::string subject, const std::string& message)
      : std::runtime_error(message), status_(status), subject_(std::move(subject)) {}

  int status() const { return status_; }
  const std::string& subject() const { return subject_; }

 private:
  int status_;
  std::string subject_;
};

}  // namespace kqcss::tool
