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

std::pmr::vector<std::string_view> splitWords(std::string_view value, const LeadBytes& leads) {
  // The closing quote is the last character: a trail byte that looks like a quote is none.
  if (!value.empty() && isQuote(value.front()) && isQuote(value.back()) &&
      (!leads.any() || value.size() == 1 || lastCharLength(value, leads) == 1)) {
    value = value.size() == 1 ? std::string_view() : value.substr(1, value.size() - 2);
  }
  // Cut as if one blank were appended: the last word ends at the end of the value, and white
  // space that runs to the end gives no further word.
  std::pmr::vector<std::string_view> words(currentResource());
  std::size_t pos = 0;
  while (true) {
    std::size_t blank = leads.find(value, ' ', pos);
    if (blank == std::string_view::npos) blank = value.size();
    words.push_back(value.substr(pos, blank - pos));
    pos = blank + 1;
    while (pos < value.size() && isSpace(static_cast<unsigned char>(value[pos]))) ++pos;
    if (pos >= value.size()) break;
  }
  return words;
}

// Border words are folded byte by byte, as in a code page without lead bytes.
constexpr LeadBytes kSingleBytes{};

bool isBorderStyle(std::string_view word) {
  const int k = valueKeywordId(LoweredText(word, kSingleBytes));
  return k >= kw::kNone && k <= kw::kOutset;
}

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
  // Keywords are matched as written here: Square or INSIDE is no list style.
  for (std::string_view word : splitWords(value, leads)) {
    const int k = valueKeywordId(word);
    if (k == kw::kOutside || k == kw::kInside) {
      addLonghand(list, "list-style-position", word, leads, site);
    } else if ((k >= kw::kDisc && k <= kw::kUpperLatin) || k == kw::kArmenian ||
               k == kw::kGeorgian) {
      addLonghand(list, "list-style-type", word, leads, site);
    } else if (word.starts_with("url(")) {
      addLonghand(list, "list-style-image", word, leads, site);
    } else {
      reportWord(site, "list-style", word);
    }
  }
}

void addTextDecoration(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                       const DeclarationSite* site) {
  std::pmr::string kept(currentResource());
  for (std::string_view word : splitWords(value, leads)) {
    if (word == "line-through" || word == "underline" || word == "none") {
      kept += word;
      kept += ' ';
    } else {
      reportWord(site, "text-decoration", word);
    }
  }
  if (!kept.empty()) addLonghand(list, "text-decoration", kept, leads, site);
}

void expandBackground(DeclarationList& list, std::string_view value, const LeadBytes& leads,
                      const DeclarationSite* site) {
  bool colorDone = false;
  for (std::string_view word : splitWords(value, leads)) {
    if (!colorDone && isColorText(word)) {
      addLonghand(list, "background-color", word, leads, site);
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
