// The one-line text dump of a style sheet used by the model, reader and mapping tests.
#include "support/SheetDump.h"

#include <string>

namespace kqcss {

// Each separator is written before an item rather than after it, so none trails. A rule without
// selectors or declarations still shows its brackets, as "[]{}".
std::string dumpSheet(const Stylesheet& sheet, const char* (*propertyName)(std::int16_t)) {
  std::string out;
  bool firstRule = true;
  for (const auto& rule : sheet.rules()) {
    if (!firstRule) out += " | ";
    firstRule = false;

    out += '[';
    bool firstSelector = true;
    for (const auto& selector : rule->selectors()) {
      // Null entries are skipped before the comma is considered: a null followed by the simple
      // selector h1 gives "[1:h1]", not "[,1:h1]".
      if (!selector) continue;
      if (!firstSelector) out += ',';
      firstSelector = false;
      out += std::to_string(static_cast<int>(selector->type()));
      out += ':';
      out += selector->text();
    }
    out += "]{";

    bool firstDeclaration = true;
    for (const auto& declaration : rule->declarations()) {
      // The same order as for selectors keeps a null declaration from leaving a stray semicolon.
      if (!declaration) continue;
      if (!firstDeclaration) out += ';';
      firstDeclaration = false;
      const char* name = propertyName ? propertyName(declaration->property()) : nullptr;
      out += name ? std::string(name) : std::to_string(declaration->property());
      out += '=';
      out += declaration->value();
    }
    out += '}';
  }
  return out;
}

}  // namespace kqcss
