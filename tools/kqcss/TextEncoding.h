// How the tool decides the encoding of a style sheet and brings it into a form the filter reads:
// ANSI text with a zero byte, or UTF-16 with a byte-order mark and a zero unit.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/Bytes.h"

namespace kqcss::tool {

enum class TextEncoding { Ansi, Utf8, Utf16Le, Utf16Be };

// What the user asked for with --encoding; Detect when nothing was asked.
enum class EncodingChoice { Detect, Ansi, Utf8, Utf16 };

// The --encoding word, or nothing when it is not one of ansi, utf-8 (utf8) and utf-16 (utf16).
std::optional<EncodingChoice> parseEncodingChoice(std::string_view word);

struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::Ansi;
  std::size_t markBytes = 0;  // length of the byte-order mark at the start, 0 when none
  std::string reason;         // how it was decided, for messages: "a UTF-8 byte-order mark"
};

// The choice wins; then a byte-order mark; then @charset at the very start (in 8-bit or in
// UTF-16 form); then valid UTF-8 with some byte above 0x7F; otherwise ANSI.
DetectedEncoding detectEncoding(Bytes text, EncodingChoice choice);

// The text the filter is handed, and what the tool has to say about it.
struct FilterText {
  ByteVector bytes;                   // ends with its zero byte or zero unit
  std::vector<std::string> warnings;  // e.g. a zero inside the text, where the filter stops
};

// Builds the filter's text. Throws a ToolError of inBytes (bad input) when the text is not in the
// given encoding (invalid UTF-8, an odd number of UTF-16 bytes).
FilterText prepareFilterText(Bytes text, const DetectedEncoding& encoding);

std::string_view encodingName(TextEncoding encoding);

}  // namespace kqcss::tool
