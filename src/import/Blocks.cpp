// Attribute blocks as the host lays them out, and the length payload rule.
#include "import/Blocks.h"

#include <cmath>
#include <cstring>

#include "import/Fields.h"

namespace kqcss {

// The unit family decides the payload's value type, and so how its number is read: 1.25em becomes
// 125 under kValueEm100, while 12.9% loses its fraction and becomes 12 under kValuePercent.
// Callers must test for an empty result before using it.
std::optional<LengthPayload> lengthPayload(const Length& length) {
  if (isAbsolute(length.unit)) {
    return LengthPayload{kValueTwips, lengthToTwips(length.value, length.unit)};
  }
  if (length.unit == LengthUnit::Em) {
    return LengthPayload{kValueEm100, truncateToInt32(length.value * 100)};
  }
  if (length.unit == LengthUnit::Percent) {
    return LengthPayload{kValuePercent, truncateToInt32(length.value)};
  }
  return std::nullopt;
}

void appendBlockHead(RecordSink& sink, std::uint32_t size, BlockKind kind, std::uint32_t value,
                     std::uint32_t form) {
  const BlockHead head{size, static_cast<std::uint32_t>(kind), value, form};
  sink.append(&head, kBlockHeadBytes);
}

void appendCodeBlock(RecordSink& sink, BlockKind kind, std::uint32_t code) {
  appendBlockHead(sink, kBlockHeadBytes, kind, code, kFormNone);
}

void appendInt32Block(RecordSink& sink, BlockKind kind, std::uint32_t valueType,
                      std::int32_t payload) {
  unsigned char bytes[kBlockHeadBytes + sizeof payload];
  // The size in the head counts head and payload together, here 16 + 4 = 20. Both are copied into
  // one buffer so that the block reaches the sink in a single append.
  const BlockHead head{sizeof bytes, static_cast<std::uint32_t>(kind), valueType, kFormInt32};
  std::memcpy(bytes, &head, kBlockHeadBytes);
  std::memcpy(bytes + kBlockHeadBytes, &payload, sizeof payload);
  sink.append(bytes, sizeof bytes);
}

void appendByteBlock(RecordSink& sink, BlockKind kind, std::uint8_t payload) {
  unsigned char bytes[kBlockHeadBytes + 1];
  const BlockHead head{sizeof bytes, static_cast<std::uint32_t>(kind), 0, kFormByte};
  std::memcpy(bytes, &head, kBlockHeadBytes);
  bytes[kBlockHeadBytes] = payload;
  sink.append(bytes, sizeof bytes);
}

std::uint8_t alphaByte(double value) {
  // NaN needs its own test because every comparison with it is false, so neither limit would catch
  // it.
  if (std::isnan(value) || value < 0) value = 0;
  if (value > 1) value = 1;
  // Adding 0.5 before the floor rounds to the nearest byte: 0.5 gives 127.5, then 128.
  return static_cast<std::uint8_t>(std::floor(value * 255 + 0.5));
}

}  // namespace kqcss
