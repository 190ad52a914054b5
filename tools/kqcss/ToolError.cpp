// The one failure the tool reports, and the words of the filter's result codes.
#include "kqcss/ToolError.h"

#include <utility>

#include "kqcss/kqcss.h"

namespace kqcss::tool {

// A listed code gets its meaning after a colon; any other gives the bare "result N", so the label
// is never empty and can be put between brackets as it is.
std::string resultLabel(std::uint16_t code) {
  std::string label = "result " + std::to_string(code);
  switch (code) {
    case KQ_RESULT_OK: return label + ": success";
    case KQ_RESULT_BAD_INPUT: return label + ": bad input";
    case KQ_RESULT_MEMORY: return label + ": out of global memory";
    case KQ_RESULT_OUTPUT: return label + ": output failure";
    case KQ_RESULT_BAD_ARGUMENT: return label + ": bad argument or failed conversion";
    case KQ_RESULT_NEWER_DATA: return label + ": newer data";
    case KQ_RESULT_BAD_STYLE_NAME: return label + ": bad style name";
    default: return label;
  }
}

std::string withResult(const std::string& message, std::uint16_t code) {
  return message + " (" + resultLabel(code) + ")";
}

// The message serves both as what() and as message(), with no result code named. inBytes_ is
// false, so a later about() changes nothing.
ToolError::ToolError(int status, std::string subject, const std::string& message)
    : ToolError(status, std::move(subject), message, message, false, false) {}

ToolError::ToolError(int status, std::string subject, const std::string& message,
                     const std::string& what, bool inBytes, bool refusedByFilter)
    : std::runtime_error(what),
      status_(status),
      subject_(std::move(subject)),
      message_(message),
      inBytes_(inBytes),
      refusedByFilter_(refusedByFilter) {}

// Keeps two wordings: what() has the code's words added, message() stays bare. The code is
// narrowed to 16 bits for the words only; status() returns it as given.
ToolError ToolError::result(int code, std::string subject, const std::string& message) {
  return ToolError(code, std::move(subject), message,
                   withResult(message, static_cast<std::uint16_t>(code)), false, false);
}

// The code's words are left out of what() because about() adds them together with the subject.
// Until then the subject is empty.
ToolError ToolError::inBytes(int code, const std::string& message, bool refusedByFilter) {
  return ToolError(code, "", message, message, true, refusedByFilter);
}

ToolError ToolError::about(const std::string& subject) const {
  // An error that already has its subject goes through unchanged. The copy made below has inBytes_
  // false, so a second about() further up can neither replace the file nor add the result code
  // twice.
  if (!inBytes_) return *this;
  return ToolError(status_, subject, message_, withResult(message_, static_cast<std::uint16_t>(status_)), false,
                   refusedByFilter_);
}

}  // namespace kqcss::tool
