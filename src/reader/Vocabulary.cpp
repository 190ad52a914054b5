// The vocabulary lookups: property names ignore ASCII case, value keywords are exact.
#include "reader/Vocabulary.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "reader/AsciiWords.h"
#include "reader/VocabularyTables.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

std::uint64_t loadWord(const char* bytes) {
  std::uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// The last count bytes of a text of size bytes, count below eight and size at least eight, as
// the low bytes of a word: loaded with the seven before them and shifted down, so that nothing
// past the text is read.
std::uint64_t lastBytes(const char* bytes, std::size_t size, std::size_t count) {
  if (count == 0) return 0;
  return loadWord(bytes + size - 8) >> (8 * (8 - count));
}

}  // namespace

std::int16_t propertyId(std::string_view name) {
  if (name.size() < vocabulary::kMinPropertyBytes || name.size() > vocabulary::kMaxPropertyBytes) {
    return kUnknownProperty;
  }
  // The lower-cased copy fits in a few words on the stack, lowered eight bytes at a time: no
  // name is longer.
  vocabulary::PropertyWords words{};
  const char* const bytes = name.data();
  const std::size_t size = name.size();
  if (size >= 16) {
    words[0] = loadWord(bytes);
    words[1] = loadWord(bytes + 8);
    words[2] = lastBytes(bytes, size, size - 16);
  } else if (size >= 8) {
    words[0] = loadWord(bytes);
    words[1] = lastBytes(bytes, size, size - 8);
  } else if (size >= 4) {
    // The first and the last four bytes, which overlap unless there are eight.
    std::uint32_t head;
    std::uint32_t tail;
    std::memcpy(&head, bytes, 4);
    std::memcpy(&tail, bytes + size - 4, 4);
    words[0] = head | (std::uint64_t{tail} << (8 * (size - 4)));
  } else {
    for (std::size_t i = 0; i < size; ++i) {
      words[0] |= std::uint64_t{static_cast<unsigned char>(bytes[i])} << (8 * i);
    }
  }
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
