// A one-line text dump of a style sheet, so a test states a whole sheet as one readable string.
#pragma once

#include <cstdint>
#include <string>

#include "model/Stylesheet.h"

namespace kqcss {

// The rules in order, joined by " | "; each rule is written as
//
//     [<type>:<text>,<type>:<text>]{<prop>=<value>;<prop>=<value>}
//
// where <type> is the selector's type code (1 simple, 2 wildcard, 3 class, 4 id), <text> its
// full text, <prop> the property name given by propertyName (the id in decimal when no lookup
// is given or it knows no name for the id) and <value> the stored value, all byte for byte with
// no escaping. Example: "[1:h1,3:p.note]{color=red;margin-top=1px} | [2:*]{}". An empty sheet
// gives "".
std::string dumpSheet(const Stylesheet& sheet, const char* (*propertyName)(std::int16_t) = nullptr);

}  // namespace kqcss
