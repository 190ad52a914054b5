// Shorthand expansion: the word helpers, and the list-style, text-decoration and background
// handlers.
#include "reader/Shorthands.h"

#include <string>

#include "reader/DeclarationParser.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"
#include "values/Colors.h"

namespace kqcss {
namespace {

constexpr bool isQuote(char c) { return c == '"' || c == '\''; }

// The bytes of the text's last character, 1 or 2; only a walk from the start can tell.
std::size_t lastCharLength(std::string_view text, const LeadBytes& leads) {
  std::size_t length = 1;
  for (std::size_t i = 0; i < text.size(); i += length) length = leads.charLength(text, i);
  return length;
}

}  // namespace

void splitWords(std::string_view value, const LeadBytes& leads, ShorthandWords& words) {
  // The closing quote is the last character: a trail byte that looks like a quote is none.
  if (!value.empty() && isQuote(value.front()) && isQuote(value.back()) &&
      (!leads.any() || value.size() == 1 || lastCharLength(value, leads) == 1)) {
    value = value.size() == 1 ? std::string_view() : value.substr(1, value.size() - 2);
  }
  // Cut as if one blank were appended: the last word ends at the end of the value, and white
  // space that runs to the end gives no further word.
  const std::size_t size = value.size();
  std::size_t pos = 0;
  while (true) {
    std::size_t blank = findInShortText(value, ' ', pos, leads);
    if (blank == std::string_view::npos) blank = size;
    words.push_back(value.substr(pos, blank - pos));
    pos = blank + 1;
    while (pos < size && isSpace(static_cast<unsigned char>(value[pos]))) ++pos;
    if (pos >= size) break;
  }
}

// Border words are folded byte by byte, as in a code page without lead bytes.
constexpr LeadBytes kSingleBytes{};

int borderWidthPixels(std::string_view word) {
  const LoweredText loweredWord(word, kSingleBytes);
  const std::string_view lower = loweredWord;
  if (lower == "thin") return 2;
  if (lower == "medium") return 4;
  if (lower == "thick") return 6;
  return 0;
}

void expandListStyle(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                     const DeclarationSite* site) {
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  // Keywords are matched as written here: Square or INSIDE is no list style.
  for (std::string_view word : words) {
    const int k = valueKeywordId(word);
    if (k == kw::kOutside || k == kw::kInside) {
      addLonghand(list, prop::kListStylePosition, "list-style-position", word, leads, site);
    } else if ((k >= kw::kDisc && k <= kw::kUpperLatin) || k == kw::kArmenian ||
               k == kw::kGeorgian) {
      addLonghand(list, prop::kListStyleType, "list-style-type", word, leads, site);
    } else if (word.starts_with("url(")) {
      addLonghand(list, prop::kListStyleImage, "list-style-image", word, leads, site);
    } else {
      reportWord(site, "list-style", word);
    }
  }
}

void addTextDecoration(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                       const DeclarationSite* site) {
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  // Every kept word is a word of the value with a blank after it: no more than the value and
  // one blank.
  ShorthandText kept(value.size() + 1, list.get_allocator().resource());
  for (std::string_view word : words) {
    if (word == "line-through" || word == "underline" || word == "none") {
      kept.append(word);
      kept.push_back(' ');
    } else {
      reportWord(site, "text-decoration", word);
    }
  }
  if (!kept.empty()) {
    addLonghand(list, prop::kTextDecoration, "text-decoration", kept.view(), leads, site);
  }
}

void expandBackground(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                      const DeclarationSite* site) {
  ShorthandWords words(list.get_allocator().resource());
  splitWords(value, leads, words);
  bool colorDone = false;
  for (std::string_view word : words) {
    if (!colorDone && isColorText(word)) {
      addLonghand(list, prop::kBackgroundColor, "background-color", word, leads, site);
      // Every later word is ignored; only a listener needs to hear of them.
      if (site == nullptr) return;
      colorDone = true;
    } else {
      reportWord(site, "background", word);
    }
  }
}

void reportWord(const DeclarationSite* site, std::string_view property, std::string_view word) {
  if (site != nullptr && !word.empty()) site->report(DiagnosticKind::ShorthandWord, property, word);
}

}  // namespace kqcss
