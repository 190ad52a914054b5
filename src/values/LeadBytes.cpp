// The lead-byte table of the ANSI code page and the character-wise byte helpers.
#include "values/LeadBytes.h"

#include "platform/Platform.h"
#include "values/Chars.h"

namespace kqcss {

LeadBytes LeadBytes::ofAnsiCodePage() {
  return where([](unsigned char byte) { return IsDBCSLeadByte(static_cast<BYTE>(byte)) != FALSE; });
}

LeadBytes LeadBytes::where(bool (*isLead)(unsigned char byte)) {
  LeadBytes leads;
  for (unsigned byte = 0x80; byte < 0x100; ++byte) {
    if (isLead(static_cast<unsigned char>(byte))) {
      leads.lead_[byte] = true;
      leads.any_ = true;
    }
  }
  return leads;
}

std::size_t LeadBytes::find(std::string_view text, char c, std::size_t from) const {
  if (!any_) return text.find(c, from);
  for (std::size_t i = from; i < text.size(); i += charLength(text, i)) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

std::string LeadBytes::toLowerAscii(std::string_view text) const {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t length = charLength(out, i);
    if (length == 1) out[i] = kqcss::toLowerAscii(out[i]);
    i += length;
  }
  return out;
}

std::string_view LeadBytes::trimTrailingSpace(std::string_view text) const {
  if (!any_) return kqcss::trimTrailingSpace(text);
  // Only a walk from the start tells a trail byte from a character of its own.
  std::size_t end = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = charLength(text, i);
    if (length == 2 || !isSpace(static_cast<unsigned char>(text[i]))) end = i + length;
    i += length;
  }
  return text.substr(0, end);
}

}  // namespace kqcss
