// Shorthand expansion for font and font-family.
#include <memory_resource>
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

// The families of a list after its first, each reported as a word the property leaves unused.
// Commas inside quotes do not cut.
void reportOtherFamilies(const DeclarationSite& site, std::string_view property,
                         std::string_view rest, const LeadBytes& leads) {
  char quote = 0;
  std::size_t start = 0;
  for (std::size_t i = 0, length = 1; i <= rest.size(); i += length) {
    const bool atEnd = i == rest.size();
    length = atEnd ? 1 : leads.charLength(rest, i);
    if (length == 2) continue;
    if (!atEnd && quote != 0) {
      if (rest[i] == quote) quote = 0;
      continue;
    }
    if (!atEnd && isQuote(rest[i])) {
      quote = rest[i];
      continue;
    }
    if (!atEnd && rest[i] != ',') continue;
    std::string_view family = rest.substr(start, i - start);
    family = leads.trimTrailingSpace(family.substr(skipBlanks(family, 0)));
    reportWord(&site, property, family);
    start = i + 1;
  }
}

// The first family of the list as font-family; with a site, the others are reported as words
// of the property.
void takeFirstFamily(DeclarationList& list, std::string_view value, std::string_view property,
                     const LeadBytes& leads, const DeclarationSite* site) {
  if (value.empty()) return;
  std::size_t pos = skipBlanks(value, 0);
  if (pos == value.size()) return;
  char terminator = ',';
  if (isQuote(value.front())) {
    terminator = value.front();
    pos = 1;
  }
  pos = skipBlanks(value, pos);
  std::size_t end = findInShortText(value, terminator, pos, leads);
  if (end == std::string_view::npos) end = value.size();
  const std::string_view family = leads.trimTrailingSpace(value.substr(pos, end - pos));
  if (!family.empty()) addLonghand(list, prop::kFontFamily, "font-family", family, leads, site);
  if (site != nullptr && end < value.size()) {
    std::string_view rest = value.substr(end + 1);
    // After a quoted first family, the list goes on behind its comma.
    if (terminator != ',') {
      const std::size_t comma = findInShortText(rest, ',', 0, leads);
      const std::string_view between = rest.substr(0, comma);
      reportWord(site, property, leads.trimTrailingSpace(between.substr(skipBlanks(between, 0))));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    reportOtherFamilies(*site, property, rest, leads);
  }
}

// Only a word that starts as a style, variant or weight keyword, a length or a digit string
// does can give the font anything but its family: "it"alic, "ob"lique, "no"rmal, "sm"all-caps,
// "bo"ld, "bo"lder, "li"ghter, "li"ght, "100" to "900", "12pt", ".5em", "-1px", "12". Only
// those are lowered and looked up; the empty word is a digit string.
bool mayBeFontWord(std::string_view word) {
  if (word.empty()) return true;
  const char first = toLowerAscii(word.front());
  if (isDigit(static_cast<unsigned char>(first)) || first == '-' || first == '.') return true;
  if (word.size() < 2) return false;
  const char second = toLowerAscii(word[1]);
  switch (first) {
    case 'i':
      return second == 't';
    case 'o':
      return second == 'b';
    case 'n':
      return second == 'o';
    case 's':
      return second == 'm';
    case 'b':
      return second == 'o';
    case 'l':
      return second == 'i';
    default:
      return false;
  }
}

// The word as the font's style, variant, weight or size with line height; false when it is
// none of them.
bool takeFontWord(DeclarationList& list, std::string_view word, const LeadBytes& leads,
                  const DeclarationSite* site) {
  // A trail byte keeps its case: the size 12pt followed by a Japanese character is stored as
  // written after the unit.
  const LoweredText loweredWord(word, leads, list.get_allocator().resource());
  const std::string_view lower = loweredWord;
  const int k = valueKeywordId(lower);
  // The word is stored lowered, so it is its own lowered text; a part of it cut at a
  // character is too.
  if (k == kw::kItalic || k == kw::kOblique || k == kw::kNormal) {
    addLonghand(list, prop::kFontStyle, "font-style", lower, lower, k, leads, site);
  } else if (k == kw::kSmallCaps) {
    addLonghand(list, prop::kFontVariant, "font-variant", lower, lower, k, leads, site);
  } else if (k >= kw::kBold && k <= kw::kWeight900) {
    addLonghand(list, prop::kFontWeight, "font-weight", lower, lower, k, leads, site);
  } else if (isLength(lower) || isDigitString(lower)) {
    // Size keywords such as "large" are not sizes here; they end up as the family.
    const std::size_t slash = findInShortText(lower, '/', 0, leads);
    if (slash == std::string_view::npos) {
      addLonghand(list, prop::kFontSize, "font-size", lower, lower, k, leads, site);
    } else {
      const std::string_view size = lower.substr(0, slash);
      const std::string_view height = lower.substr(slash + 1);
      addLonghand(list, prop::kFontSize, "font-size", size, size, kKeywordNotLooked, leads, site);
      addLonghand(list, prop::kLineHeight, "line-height", height, height, kKeywordNotLooked,
                  leads, site);
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

void expandFont(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                const DeclarationSite* site) {
  // Cut at blanks by hand rather than with splitWords: a quoted family name spans words. The
  // copy with a blank appended is made on the stack for a value of the usual length.
  ShorthandText copy(value.size() + 1, list.get_allocator().resource());
  copy.append(value);
  copy.push_back(' ');
  const std::string_view text = copy.view();
  bool familyDone = false;
  std::size_t quotedEnd = 0;  // words that start before it are inside a quoted family name
  std::size_t pos = 0;
  const bool singleBytes = !leads.any();
  while (pos < text.size()) {
    // The blank appended last stops the search where every character is one byte.
    std::size_t blank = pos;
    if (singleBytes) {
      while (text[blank] != ' ') ++blank;
    } else {
      blank = findInShortText(text, ' ', pos, leads);
      if (blank == std::string_view::npos) break;
    }
    const std::string_view word = text.substr(pos, blank - pos);

    std::string_view family = word;
    std::size_t familyEnd = 0;
    if (!word.empty() && isQuote(word.front())) {
      const std::size_t start = pos + 1;
      std::size_t end = findInShortText(text, word.front(), start, leads);
      if (end == std::string_view::npos) end = text.size();
      family = text.substr(start, end - start);
      familyEnd = end;
    }

    if (mayBeFontWord(word) && takeFontWord(list, word, leads, site)) {
      // The style, the variant, the weight or the size.
    } else if (!familyDone) {
      takeFirstFamily(list, family, "font", leads, site);
      familyDone = true;
      quotedEnd = familyEnd;
    } else if (site != nullptr && pos >= quotedEnd) {
      // A later family: a quoted one is told once, with its quotes, and its words go with it.
      if (familyEnd != 0) {
        const std::size_t stop = familyEnd < text.size() ? familyEnd + 1 : text.size();
        reportWord(site, "font", leads.trimTrailingSpace(text.substr(pos, stop - pos)));
        quotedEnd = familyEnd;
      } else {
        reportWord(site, "font", word);
      }
    }

    pos = blank + 1;
    while (pos < text.size() && isSpace(static_cast<unsigned char>(text[pos]))) ++pos;
  }
}

void addFontFamily(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                   const DeclarationSite* site) {
  takeFirstFamily(list, value, "font-family", leads, site);
}

}  // namespace kqcss
