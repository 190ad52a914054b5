// The vocabulary lookups: property names ignore ASCII case, value keywords are exact.
#include "reader/Vocabulary.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "reader/VocabularyTables.h"
#include "values/Chars.h"

namespace kqcss {

// propertyId of a view is PropertyTable.cpp's, beside the table it searches.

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
