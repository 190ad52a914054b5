// Splitting, normalising and classifying the selectors of a rule.
#include "reader/SelectorParser.h"

#include "model/StyleFactory.h"
#include "values/Chars.h"

namespace kqcss {
std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view collected) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createSelectorList();
  std::string part;
  auto flush = [&]() {
    if (part.empty()) return;
    list->push_back(parseSelector(normaliseSelectorText(part)));
    part.clear();
  };
  for (char c : collected) {
    if (c == ',') {
      flush();
    } else if (!isControl(static_cast<unsigned char>(c))) {
      part.push_back(c);
    }
  }
  flush();
  return list;
}

std::string normaliseSelectorText(std::string_view text) {
  if (text.size() <= 1) return std::string(text);

  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isSpace(static_cast<unsigned char>(text[first]))) ++first;
  while (last > first && isSpace(static_cast<unsigned char>(text[last - 1]))) --last;

  // Each run of white space keeps its first byte.
  std::string collapsed;
  collapsed.reserve(last - first);
  bool inSpace = false;
  for (std::size_t i = first; i < last; ++i) {
    const bool space = isSpace(static_cast<unsigned char>(text[i]));
    if (!space || !inSpace) collapsed.push_back(text[i]);
    inSpace = space;
  }

  // Child and adjacent combinators take no white space on either side; every other character,
  // "~" included, is left alone. One pass, so a long chain of combinators costs linear time.
  std::string out;
  out.reserve(collapsed.size());
  for (std::size_t i = 0; i < collapsed.size(); ++i) {
    const char c = collapsed[i];
    if (c != '>' && c != '+') {
      out.push_back(c);
      continue;
    }
    if (!out.empty() && isSpace(static_cast<unsigned char>(out.back()))) out.pop_back();
    out.push_back(c);
    if (i + 1 < collapsed.size() && isSpace(static_cast<unsigned char>(collapsed[i + 1]))) ++i;
  }
  return out;
}

std::unique_ptr<Selector> parseSelector(std::string_view text) {
  const StyleFactory& factory = StyleFactory::instance();
  if (text == "*") return factory.createWildcardSelector();
  if (const std::size_t dot = text.find('.'); dot != std::string_view::npos) {
    return factory.createDotSelector(text.substr(0, dot), text.substr(dot + 1));
  }
  if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) {
    return factory.createHashSelector(text.substr(0, hash), text.substr(hash + 1));
  }
  return factory.createSimpleSelector(text);
}

}  // namespace kqcss
