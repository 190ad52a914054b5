// Selector groups: a rule's selector text split at commas into classified selectors.
#pragma once

#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>

#include "model/Selectors.h"
#include "values/LeadBytes.h"

namespace kqcss {

// The selectors of a collected selector text, one for every non-empty part between commas;
// none when the text is empty. The list and its selectors belong to the caller. A character of
// two bytes of the code page is never a comma, a blank or a control character. All of it is
// made in the arena (null: on the heap).
std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view collected, const LeadBytes& leads,
                                                 Arena* arena);

// Where every character is one byte: the selector of one part of a selector text, as
// parseSelectorGroup makes it, added to list in the list's arena; nothing when the part is empty
// once its control bytes are left out. The part may hold control bytes, which are left out as the
// tokenizer leaves them out, but never a comma.
void addSingleByteSelector(SelectorList& list, std::string_view part, const LeadBytes& leads);
// The same for a part that is not empty and holds no control byte, whose first and last bytes
// are no white space: it is normalised straight away.
void addCleanSingleBytePart(SelectorList& list, std::string_view part, const LeadBytes& leads);

// The text with white space trimmed, runs of it cut to their first byte and the blanks next
// to ">" and "+" removed, into out in place of what it held. Texts of one byte or none are
// given as they are.
void normaliseSelectorInto(std::string_view text, const LeadBytes& leads, std::pmr::string& out);

// The selector a normalised text stands for: "*" is universal, a "." makes a class selector
// and otherwise a "#" an id selector, split at the first one; anything else is an element
// selector named by the whole text. The caller owns the result, made in the arena (null: on
// the heap).
std::unique_ptr<Selector> parseSelector(std::string_view text, const LeadBytes& leads,
                                        Arena* arena);

}  // namespace kqcss
