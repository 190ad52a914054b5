// The vocabulary lookups: property names ignore ASCII case, value keywords are exact.
#include "reader/Vocabulary.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "reader/AsciiWords.h"
#include "reader/VocabularyTables.h"
#include "values/Chars.h"

namespace kqcss {

std::int16_t propertyId(std::string_view name) {
  if (name.size() < vocabulary::kMinPropertyBytes || name.size() > vocabulary::kMaxPropertyBytes) {
    return kUnknownProperty;
  }
  // The lower-cased copy fits in a few words on the stack, lowered eight bytes at a time: no
  // name is longer.
  vocabulary::PropertyWords words{};
  std::memcpy(words.data(), name.data(), name.size());
  for (std::uint64_t& word : words) word = lowerCaseWord(word);
  const int index = vocabulary::findPropertyWords(words, name.size());
  return index < 0 ? kUnknownProperty : static_cast<std::int16_t>(index);
}

std::int16_t propertyId(const char* name) {
  if (name == nullptr) return kUnknownProperty;
  // Measure no further than one byte past the longest name: longer texts are refused anyway.
  std::size_t length = 0;
  while (length <= vocabulary::kMaxPropertyBytes && name[length] != '\0') ++length;
  return propertyId(std::string_view(name, length));
}

int valueKeywordId(std::string_view text) {
  if (text.size() < vocabulary::kMinKeywordBytes || text.size() > vocabulary::kMaxKeywordBytes) {
    return 0;
  }
  return vocabulary::findValueKeyword(text);
}

const char* propertyName(std::int16_t id) { return vocabulary::propertyNameAt(id); }

const char* valueKeywordText(int id) { return vocabulary::valueKeywordAt(id); }

}  // namespace kqcss
