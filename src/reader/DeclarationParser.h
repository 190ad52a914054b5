// Declaration blocks: the character filter, the property dispatch and the longhand entry.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>

#include "model/Declarations.h"
#include "reader/Diagnostics.h"
#include "values/LeadBytes.h"

namespace kqcss {

// A listener for one block: the diagnostics, and the input line of every byte of the collected
// text (as many entries as it has bytes).
struct BlockSite {
  Diagnostics& diagnostics;
  std::span<const std::uint32_t> lines;
};

// The declarations of a collected block text, in the order they were accepted; none when the
// text is empty. The list may hold no declaration. The list and its declarations belong to
// the caller. With a site, every pair that makes no declaration is reported on its line. The
// lead bytes are those of the text's code page: a character of two bytes is kept whole in a
// value and never ends a pair. All of it is made in the arena (null: on the heap).
std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view collected,
                                                       const LeadBytes& leads, Arena* arena,
                                                       const BlockSite* site = nullptr);

// One name/value pair as the block filter built it: shorthands and the two cut-down properties
// go to their handlers, every other known property to addLonghand. Appends zero or more
// declarations; an unknown name appends nothing. The site, when given, hears of what is dropped.
void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value,
                    const LeadBytes& leads, const DeclarationSite* site = nullptr);
// The same for a name whose property id is known already.
void addDeclaration(DeclarationList& list, std::int16_t id, std::string_view name,
                    std::string_view value, const LeadBytes& leads,
                    const DeclarationSite* site = nullptr);

// One longhand: the value without trailing white space is appended when the value check
// accepts it for the property. Appends zero or one declaration; a refused value is reported to
// the site.
void addLonghand(DeclarationList& list, std::string_view name, std::string_view value,
                 const LeadBytes& leads, const DeclarationSite* site = nullptr);
// The same for a name whose property id is known already.
void addLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                 std::string_view value, const LeadBytes& leads,
                 const DeclarationSite* site = nullptr);
// The same for a value its caller has lowered already: lower and keyword as isKnownValueValid
// takes them. The value is stored as written; the outcome and the reports are those of the
// plain call.
void addLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                 std::string_view value, std::string_view lower, int keyword,
                 const LeadBytes& leads, const DeclarationSite* site = nullptr);


// The end of addLonghand for a known property whose value has been trimmed and checked
// already: valid is isValidValue's answer for the id and the value. Appends the declaration,
// or reports the value as refused.
void keepCheckedLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                         std::string_view value, bool valid,
                         const DeclarationSite* site = nullptr);

}  // namespace kqcss
