// Splitting, normalising and classifying the selectors of a rule.
#include "reader/SelectorParser.h"

#include "model/StyleFactory.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

// A single byte that is white space; a character of two bytes never is.
bool isSpaceAt(std::string_view text, std::size_t at, const LeadBytes& leads) {
  return leads.charLength(text, at) == 1 && isSpace(static_cast<unsigned char>(text[at]));
}

}  // namespace

std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view collected,
                                                 const LeadBytes& leads) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createSelectorList();
  std::string part;
  auto flush = [&]() {
    if (part.empty()) return;
    list->push_back(parseSelector(normaliseSelectorText(part, leads), leads));
    part.clear();
  };
  for (std::size_t i = 0; i < collected.size();) {
    const std::size_t length = leads.charLength(collected, i);
    const char c = collected[i];
    if (length == 2) {
      part.append(collected.substr(i, 2));
    } else if (c == ',') {
      flush();
    } else if (!isControl(static_cast<unsigned char>(c))) {
      part.push_back(c);
    }
    i += length;
  }
  flush();
  return list;
}

std::string normaliseSelectorText(std::string_view text, const LeadBytes& leads) {
  if (text.size() <= 1) return std::string(text);

  std::size_t first = 0;
  while (first < text.size() && isSpaceAt(text, first, leads)) ++first;
  const std::string_view trimmed = leads.trimTrailingSpace(text.substr(first));

  // Each run of white space keeps its first byte.
  std::string collapsed;
  collapsed.reserve(trimmed.size());
  bool inSpace = false;
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t length = leads.charLength(trimmed, i);
    const bool space = isSpaceAt(trimmed, i, leads);
    if (!space || !inSpace) collapsed.append(trimmed.substr(i, length));
    inSpace = space;
    i += length;
  }

  // Child and adjacent combinators take no white space on either side; every other character,
  // "~" included, is left alone. One pass, so a long chain of combinators costs linear time.
  std::string out;
  out.reserve(collapsed.size());
  bool lastIsSpace = false;  // the last character in out is a single white-space byte
  for (std::size_t i = 0; i < collapsed.size();) {
    const std::size_t length = leads.charLength(collapsed, i);
    const char c = collapsed[i];
    if (length == 2 || (c != '>' && c != '+')) {
      out.append(collapsed, i, length);
      lastIsSpace = isSpaceAt(collapsed, i, leads);
      i += length;
      continue;
    }
    if (lastIsSpace) out.pop_back();
    out.push_back(c);
    lastIsSpace = false;
    ++i;
    if (i < collapsed.size() && isSpaceAt(collapsed, i, leads)) ++i;
  }
  return out;
}

std::unique_ptr<Selector> parseSelector(std::string_view text, const LeadBytes& leads) {
  const StyleFactory& factory = StyleFactory::instance();
  if (text == "*") return factory.createWildcardSelector();
  if (const std::size_t dot = leads.find(text, '.'); dot != std::string_view::npos) {
    return factory.createDotSelector(text.substr(0, dot), text.substr(dot + 1));
  }
  if (const std::size_t hash = leads.find(text, '#'); hash != std::string_view::npos) {
    return factory.createHashSelector(text.substr(0, hash), text.substr(hash + 1));
  }
  return factory.createSimpleSelector(text);
}

}  // namespace kqcss
