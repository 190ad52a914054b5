// A one-line dump of a declaration list, so a test states the outcome of a block in one string.
#pragma once

#include <string>
#include <string_view>

#include "model/Declarations.h"
#include "reader/DeclarationParser.h"
#include "reader/Vocabulary.h"

namespace kqcss {

// "name=value;name=value" in list order, the name from propertyName (the id in decimal when it
// has none); "" for an empty list.
inline std::string dumpDeclarations(const DeclarationList& list) {
  std::string out;
  for (const auto& declaration : list) {
    if (!out.empty()) out += ';';
    const char* name = propertyName(declaration->property());
    out += name ? std::string(name) : std::to_string(declaration->property());
    out += '=';
    out += declaration->value();
  }
  return out;
}

// The dump of what parseDeclarationBlock makes of the block text (by default in a single-byte
// code page); "<none>" when it makes no list.
inline std::string dumpBlock(std::string_view block, const LeadBytes& leads = LeadBytes{}) {
  const auto list = parseDeclarationBlock(block, leads, nullptr);
  return list ? dumpDeclarations(*list) : "<none>";
}

}  // namespace kqcss
