// The CSS writer: prints the rules of a sheet as CSS text into a text sink.
#include "model/CssWriter.h"

#include <cstring>
#include <string>

#include "model/Stylesheet.h"
#include "platform/Platform.h"

namespace kqcss {

namespace {

constexpr std::int16_t kFontFamilyId = 42;

// wsprintfA stores at most this many bytes, its terminating zero included.
constexpr std::size_t kFormatBufferBytes = 1024;

constexpr std::string_view kRuleEnd = "\r\n}\r\n";

bool holdsZeroByte(std::string_view text) {
  return std::memchr(text.data(), '\0', text.size()) != nullptr;
}

// The piece goes through wsprintfA when the finished text fits its buffer; its length is known
// beforehand, which matters because some wsprintfA report 1024 for a full 1023-byte piece. A longer piece, or
// one with a zero byte that %s would stop at, is built as a string with the same bytes, so
// nothing is ever cut.
void appendHead(TextSink& sink, const std::string& selector) {
  const std::size_t length = selector.size() + 2;
  if (length < kFormatBufferBytes && !holdsZeroByte(selector)) {
    char buffer[kFormatBufferBytes];
    wsprintfA(buffer, "%s {", selector.c_str());
    sink.append(std::string_view(buffer, length));
    return;
  }
  std::string piece;
  piece.reserve(length);
  piece += selector;
  piece += " {";
  sink.append(piece);
}

void appendDeclaration(TextSink& sink, const char* name, const std::string& value, bool quoted) {
  const std::string_view nameText(name);
  const std::size_t length = 2 + 1 + nameText.size() + 2 + value.size() + 1 + (quoted ? 2 : 0);
  if (length < kFormatBufferBytes && !holdsZeroByte(value)) {
    char buffer[kFormatBufferBytes];
    wsprintfA(buffer, quoted ? "\r\n\t%s: '%s';" : "\r\n\t%s: %s;", name, value.c_str());
    sink.append(std::string_view(buffer, length));
    return;
  }
  std::string piece;
  piece.reserve(length);
  piece += "\r\n\t";
  piece += nameText;
  piece += ": ";
  if (quoted) piece += '\'';
  piece += value;
  if (quoted) piece += '\'';
  piece += ';';
  sink.append(piece);
}

}  // namespace

void writeCss(const Stylesheet& sheet, TextSink& sink, PropertyNameLookup propertyName) {
  for (const auto& rule : sheet.rules()) {
    // Every exported rule has one selector; a rule without any has nothing to stand before
    // its block.
    const Selector* selector = nullptr;
    for (const auto& candidate : rule->selectors()) {
      if (candidate) {
        selector = candidate.get();
        break;
      }
    }
    if (selector == nullptr) continue;

    appendHead(sink, selector->text().str());
    for (const auto& declaration : rule->declarations()) {
      if (!declaration) continue;
      const char* name = propertyName ? propertyName(declaration->property()) : nullptr;
      // The model stores font-family without its quotes; apostrophes keep a family name with
      // spaces in one piece.
      appendDeclaration(sink, name ? name : "", declaration->value().str(),
                        declaration->property() == kFontFamilyId);
    }
    sink.append(kRuleEnd);

    // Only between rules, so a flush never splits one.
    if (sink.fill() >= kFlushThresholdBytes) sink.flush();
  }
}

}  // namespace kqcss
