// The CSS writer: prints the rules of a sheet as CSS text into a text sink.
#pragma once

#include <cstddef>
#include <string_view>

namespace kqcss {

class Stylesheet;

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
};

// The sink is flushed after a rule once this many bytes are waiting.
inline constexpr std::size_t kFlushThresholdBytes = 6000;

// Writes every rule: "selector {", one "\r\n\tname: value;" line a declaration (font-family
// between apostrophes), "\r\n}\r\n"; flushes between rules at the threshold.
void writeCss(const Stylesheet& sheet, TextSink& sink);

}  // namespace kqcss
