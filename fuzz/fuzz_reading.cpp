// Reads arbitrary bytes as a style sheet on every path the reader has: the quick one (no listener,
// no lead bytes), the listening one, and, for ASCII text, the double-byte one of code page 932,
// which reads ASCII as every single-byte code page does. The three sheets must be the same, byte
// for byte, and so must the results.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"
#include "reader/ShiftJis.h"
#include "reader/StyleSheetParser.h"
#include "values/LeadBytes.h"

namespace {

// Hears everything and keeps nothing: it only turns the listening path on.
class Deaf : public kqcss::Diagnostics {};

void put(std::string& out, std::string_view text) {
  out += std::to_string(text.size());
  out += ':';
  out += text;
}

// Every selector's type and text and every declaration's property and value, each text with
// its length in front, so two sheets give the same dump exactly when they hold the same bytes.
std::string dump(const kqcss::Stylesheet& sheet) {
  std::string out;
  for (const auto& rule : sheet.rules()) {
    out += '[';
    for (const auto& selector : rule->selectors()) {
      out += selector ? std::to_string(static_cast<int>(selector->type())) : "null";
      if (selector) put(out, selector->text());
    }
    out += '{';
    for (const auto& declaration : rule->declarations()) {
      if (!declaration) {
        out += "null";
        continue;
      }
      out += std::to_string(declaration->property());
      put(out, declaration->value());
    }
    out += ']';
  }
  return out;
}

struct Reading {
  int result;
  std::string sheet;
};

Reading read(const std::string& text, const kqcss::LeadBytes& leads, kqcss::Diagnostics* listener) {
  kqcss::Stylesheet sheet;
  const int result = kqcss::parseStyleSheet(text.c_str(), sheet, leads, listener);
  return {result, dump(sheet)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The reader takes the text up to its first zero byte, as the importer hands it over.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string css = text.substr(0, text.find('\0'));
  const Reading quick = read(css, kqcss::LeadBytes{}, nullptr);
  Deaf deaf;
  const Reading heard = read(css, kqcss::LeadBytes{}, &deaf);
  if (quick.result != heard.result || quick.sheet != heard.sheet) std::abort();
  bool ascii = true;
  for (const char c : css) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    const Reading shiftJis = read(css, kqcss::test::shiftJisLeads(), nullptr);
    if (quick.result != shiftJis.result || quick.sheet != shiftJis.sheet) std::abort();
  }
  return 0;
}
