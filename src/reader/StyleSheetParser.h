// The CSS reader's entry point: style-sheet text to the rules of a Stylesheet.
#pragma once

#include <cstddef>

#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"
#include "values/LeadBytes.h"

namespace kqcss {

// Reads the NUL-terminated ANSI text and appends every complete rule to the sheet, in the
// order in which their blocks end. Returns 0 once the whole text is read, whether or not it
// held a rule; -1, with no rule read, for an empty or missing text or an HTML document.
// Malformed parts of the text are dropped; a listener, when given, hears of each one with its
// line and of every rule appended. The sheet comes out the same with or without one. What the
// reading makes lives in the sheet's arena.
// The text is read in the ANSI code page: its lead bytes are asked of the platform once a call.
int parseStyleSheet(const char* text, Stylesheet& sheet, Diagnostics* diagnostics = nullptr);

// The same with the lead bytes given: a lead byte and the byte after it are one character
// wherever the reader classifies bytes.
int parseStyleSheet(const char* text, Stylesheet& sheet, const LeadBytes& leads,
                    Diagnostics* diagnostics = nullptr);

// The same for a text whose length before its terminator is known: length is
// strlen(text), so the text need not be measured again.
int parseStyleSheet(const char* text, std::size_t length, Stylesheet& sheet,
                    Diagnostics* diagnostics = nullptr);

}  // namespace kqcss
