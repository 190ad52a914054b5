// The CSS writer: the pieces of a rule (its head, its declarations, its end) into a text sink.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kqcss {

// Where the writer puts its text: the exporter's buffer, which sends it on when flushed.
class TextSink {
 public:
  virtual ~TextSink() = default;
  // Appends a piece whole, sending the buffer on first when the piece does not fit.
  virtual void append(std::string_view piece) = 0;
  // Bytes waiting in the buffer.
  virtual std::size_t fill() const = 0;
  // Sends the waiting bytes on.
  virtual void flush() = 0;
  // Room for a piece of `bytes` bytes written in place, as append would place it (after
  // sending the buffer on when the piece does not fit), or nullptr for a sink without a buffer
  // or a piece longer than its buffer; commit(bytes) then adds the written piece.
  virtual char* reserve(std::size_t bytes) {
    (void)bytes;
    return nullptr;
  }
  virtual void commit(std::size_t bytes) { (void)bytes; }
};

// The sink is flushed after a rule once this many bytes are waiting.
inline constexpr std::size_t kFlushThresholdBytes = 6000;

// The pieces of one rule; each reaches the sink whole, however long. A rule is its head, its
// declarations and its end, which flushes the sink once kFlushThresholdBytes wait, so a flush
// never splits a rule.
void writeRuleHead(TextSink& sink, std::string_view selector);
// "\r\n\tname: value;", the value between apostrophes for font-family, which the model stores
// without its quotes.
void writeDeclaration(TextSink& sink, std::int16_t property, std::string_view name,
                      std::string_view value);
void writeRuleEnd(TextSink& sink);

}  // namespace kqcss
