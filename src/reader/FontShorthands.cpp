// Shorthand expansion for font and font-family.
#include <string>

#include "reader/DeclarationParser.h"
#include "reader/Shorthands.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

std::size_t skipBlanks(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  return pos;
}

}  // namespace

void expandFont(DeclarationList& list, std::string_view value) {
  // Cut at blanks by hand rather than with splitWords: a quoted family name spans words.
  std::string text(value);
  text += ' ';
  bool familyDone = false;
  std::size_t pos = 0;
  while (true) {
    const std::size_t blank = text.find(' ', pos);
    if (blank == std::string::npos) break;
    const std::string_view word = std::string_view(text).substr(pos, blank - pos);

    std::string_view family = word;
    if (!word.empty() && isQuote(word.front())) {
      const std::size_t start = pos + 1;
      std::size_t end = text.find(word.front(), start);
      if (end == std::string::npos) end = text.size();
      family = std::string_view(text).substr(start, end - start);
    }

    const std::string lower = toLowerAscii(word);
    const int k = valueKeywordId(lower);
    if (k == kw::kItalic || k == kw::kOblique || k == kw::kNormal) {
      addLonghand(list, "font-style", lower);
    } else if (k == kw::kSmallCaps) {
      addLonghand(list, "font-variant", lower);
    } else if (k >= kw::kBold && k <= kw::kWeight900) {
      addLonghand(list, "font-weight", lower);
    } else if (isLength(lower) || isDigitString(lower)) {
      // Size keywords such as "large" are not sizes here; they end up as the family.
      const std::size_t slash = lower.find('/');
      if (slash == std::string::npos) {
        addLonghand(list, "font-size", lower);
      } else {
        addLonghand(list, "font-size", std::string_view(lower).substr(0, slash));
        addLonghand(list, "line-height", std::string_view(lower).substr(slash + 1));
      }
    } else if (!familyDone) {
      addFontFamily(list, family);
      familyDone = true;
    }

    pos = blank + 1;
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
  }
}

void addFontFamily(DeclarationList& list, std::string_view value) {
  if (value.empty()) return;
  std::size_t pos = skipBlanks(value, 0);
  if (pos == value.size()) return;
  char terminator = ',';
  if (isQuote(value.front())) {
    terminator = value.front();
    pos = 1;
  }
  pos = skipBlanks(value, pos);
  std::size_t end = value.find(terminator, pos);
  if (end == std::string_view::npos) end = value.size();
  const std::string_view family = trimTrailingSpace(value.substr(pos, end - pos));
  if (!family.empty()) addLonghand(list, "font-family", family);
}

}  // namespace kqcss
