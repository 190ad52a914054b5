// The import mapping: one style record from what a style sheet says about one selector text.
#pragma once

#include <string_view>

#include "import/RecordSink.h"
#include "model/Stylesheet.h"
#include "reader/Diagnostics.h"

namespace kqcss {

// Fills the sink's current record, whose head and name are already in place: the style kind,
// the head fields with their flag bits, and the attribute blocks in the host's order. Values it
// cannot use are left out; it raises only what the sink's append raises. A listener, when
// given, hears of the colour values it finds no colour in.
void mapRecord(Stylesheet& sheet, std::string_view selectorText, RecordSink& sink,
               Diagnostics* listener = nullptr);

// What mapRecord needs for one record, kept by a caller that maps many so that nothing is made
// anew for each; the merged values are laid out afresh every time from the text's rules, not
// taken from the sheet's cache.
struct RecordScratch {
  // Set by a caller that found the code page to widen every byte from 1 to 127 to the unit of
  // the same value: a font name of those bytes alone is then widened without the call.
  bool asciiWidensItself = false;
};
void mapRecord(Stylesheet& sheet, std::string_view selectorText, RecordSink& sink,
               RecordScratch& scratch, Diagnostics* listener = nullptr);
// The same for a text the caller found in the sheet already (null: a text no rule holds).
void mapRecord(Stylesheet& sheet, const Stylesheet::Entry* text, RecordSink& sink,
               RecordScratch& scratch, Diagnostics* listener = nullptr);

}  // namespace kqcss
