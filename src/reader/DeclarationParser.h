// Declaration blocks: the character filter, the property dispatch and the longhand entry.
#pragma once

#include <memory>
#include <string_view>

#include "model/Declarations.h"

namespace kqcss {

// The declarations of a collected block text, in the order they were accepted; none when the
// text is empty. The list may hold no declaration. The list and its declarations belong to
// the caller.
std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view collected);

// One name/value pair as the block filter built it: shorthands and the two cut-down properties
// go to their handlers, every other known property to addLonghand. Appends zero or more
// declarations; an unknown name appends nothing.
void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value);

// One longhand: the value without trailing white space is appended when the value check
// accepts it for the property. Appends zero or one declaration.
void addLonghand(DeclarationList& list, std::string_view name, std::string_view value);

}  // namespace kqcss
