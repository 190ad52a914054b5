// The filter's result codes in the tool's messages.
#include "commands/Results.h"

namespace kqcss::tool {

// Puts a result code into words for messages: resultLabel starts from the bare number and adds a
// meaning where it has one, so an unlisted code still reaches the reader, and withResult appends
// that label to a message.
std::string resultLabel(std::uint16_t code) {
  std::string label = "result " + std::to_string(code);
  switch (code) {
    case 0: return label + ": success";
    case 1: return label + ": bad input";
    case 3: return label + ": out of global memory";
    case 5: return label + ": output failure";
    case 9: return label + ": bad argument or failed conversion";
    case 10: return label + ": newer data";
    case 11: return label + ": bad style name";
    default: return label;
  }
}

std::string withResult(const std::string& message, std::uint16_t code) {
  return message + " (" + resultLabel(code) + ")";
}

}  // namespace kqcss::tool
