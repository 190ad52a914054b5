// Appending attribute blocks to a record, and the rule that turns a length into a payload.
#pragma once

#include <cstdint>
#include <optional>

#include "host/Layouts.h"
#include "import/RecordSink.h"
#include "values/Lengths.h"

namespace kqcss {

// A 32-bit block payload with its value type (block offset 8).
struct LengthPayload {
  std::uint32_t valueType;  // kValueTwips, kValueEm100 or kValuePercent
  std::int32_t value;
};

// Absolute units give twips, em gives hundredths of the font size, percent the percentage,
// each truncated toward zero; no unit and keywords give nothing.
std::optional<LengthPayload> lengthPayload(const Length& length);

// The 16-byte block head alone, for a block whose payload is appended separately.
void appendBlockHead(RecordSink& sink, std::uint32_t size, BlockKind kind, std::uint32_t value,
                     std::uint32_t form);

// A 16-byte block whose value is a code and which has no payload.
void appendCodeBlock(RecordSink& sink, BlockKind kind, std::uint32_t code);

// A 20-byte block with a 32-bit signed payload.
void appendInt32Block(RecordSink& sink, BlockKind kind, std::uint32_t valueType,
                      std::int32_t payload);

// A 17-byte block with value 0 and a one-byte payload.
void appendByteBlock(RecordSink& sink, BlockKind kind, std::uint8_t payload);

// The byte of an opacity or alpha: the number limited to 0..1, times 255, rounded half away
// from zero. NaN counts as 0.
std::uint8_t alphaByte(double value);

}  // namespace kqcss
