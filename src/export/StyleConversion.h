// Style records to rules: the declarations of a record's paragraph and character attributes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "export/StyleRecord.h"

namespace kqcss {

// Receives the declarations of one converted record in their order. The value text is only
// valid during the call.
class DeclarationSink {
 public:
  virtual void declare(std::int16_t property, std::string_view value) = 0;

 protected:
  ~DeclarationSink() = default;
};

// The declarations of one reduced record in a fixed order (paragraph rows for paragraph styles,
// then character rows), each value without one enclosing pair of quotes; `isBody` for the style
// named "body", which has no margins or text indent. Nothing is allocated on the heap.
void convertDeclarations(const StyleRecord& record, bool isBody, DeclarationSink& sink);

// The value of border-width or padding for the frame's side lines (frame flags 0x1 left,
// 0x2 right, 0x4 top, 0x8 bottom): `value` + `unit` on a side with a line, "0" + `unit` on
// one without, in the shortest CSS form that says it.
std::string frameText(std::uint16_t frameFlags, std::string_view value, std::string_view unit);

// The text-decoration value of a record: "underline " and "line-through" as set, "none" for
// a character style that sets both off; empty when nothing is to be written.
std::string decorationText(const StyleRecordHead& head);

}  // namespace kqcss
