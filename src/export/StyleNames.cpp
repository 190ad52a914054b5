// Style names as selectors: the record's UTF-16 name becomes the text of a plain selector.
#include "export/StyleNames.h"

#include <string>
#include <string_view>

#include "host/Result.h"
#include "model/StyleFactory.h"
#include "platform/Platform.h"
#include "values/Encodings.h"

namespace kqcss {
namespace {

constexpr std::u16string_view kRefusedCharacters = u"#{}/@\\";
constexpr std::uint16_t kBodyNameBytes = 10;  // "body" and its zero unit

char16_t toLowerUnit(char16_t unit) {
  return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool isBodyName(const StyleRecord& record) {
  if (record.head().nameSize != kBodyNameBytes || record.name().size() < 4) return false;
  constexpr std::u16string_view kBody = u"body";
  for (std::size_t i = 0; i < kBody.size(); ++i) {
    if (toLowerUnit(record.name()[i]) != kBody[i]) return false;
  }
  return true;
}

// The characters of the converted text are tested, not its bytes: in a double-byte code page
// the second byte of a character may be "\\", "{", "}" or "@" without the name holding one.
// Reading the text back also catches a character the conversion mapped onto a refused one.
bool holdsRefusedCharacter(const std::string& text) {
  return toWide(text, CP_ACP).find_first_of(kRefusedCharacters) != std::u16string::npos;
}

}  // namespace

StyleSelector makeSelector(const StyleRecord& record) {
  // Two bytes a character and three more, so a double-byte code page always fits.
  std::size_t room = static_cast<std::size_t>(record.head().nameSize) + 1;
  std::string text = toNarrow(record.name(), CP_ACP, room);
  if (!text.empty()) text.pop_back();  // the terminating zero byte

  if (holdsRefusedCharacter(text)) fail(Result::BadStyleName);
  for (char& c : text) {
    if (c == ' ') c = '_';
  }

  StyleSelector result;
  result.selector = StyleFactory::instance().createSimpleSelector(text);
  result.isBody = isBodyName(record);
  return result;
}

}  // namespace kqcss
