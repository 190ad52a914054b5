// Style names as selectors: the record's UTF-16 name becomes the text of a plain selector.
#include "export/StyleNames.h"

#include <climits>
#include <string>
#include <string_view>

#include "host/Result.h"
#include "platform/Platform.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

constexpr std::u16string_view kRefusedCharacters = u"#{}/@\\";
constexpr std::uint16_t kBodyNameBytes = 10;  // "body" and its zero unit

bool isBodyName(const StyleRecord& record) {
  constexpr std::u16string_view kBody = u"body";
  if (record.head().nameSize != kBodyNameBytes || record.name().size() < kBody.size()) return false;
  return equalsIgnoringAsciiCase(record.name().substr(0, kBody.size()), kBody);
}

// The code-page calls take their sizes as int.
int roomArgument(std::size_t room) { return room > INT_MAX ? INT_MAX : static_cast<int>(room); }

}  // namespace

// The characters of the converted text are tested, not its bytes: in a double-byte code page
// the second byte of a character may be "\\", "{", "}" or "@" without the name holding one.
// Reading the text back also catches a character the conversion mapped onto a refused one.
std::string_view SelectorTexts::textOf(const StyleRecord& record) {
  std::u16string_view name = record.name();
  // Every ANSI code page keeps the ASCII characters as they are, so a name of ASCII alone is
  // its own text in any of them, and its characters are the ones to test.
  bool ascii = true;
  for (char16_t unit : name) ascii = ascii && unit < 0x80;
  if (ascii) {
    if (name.find_first_of(kRefusedCharacters) != std::u16string_view::npos) {
      fail(Result::BadStyleName);
    }
    narrow_.resize(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
      narrow_[i] = name[i] == u' ' ? '_' : static_cast<char>(name[i]);
    }
    return narrow_;
  }

  // The calls read up to a zero unit: a terminated copy of the name.
  wide_.assign(name.data(), name.size());
  // Two bytes a character and three more, so a double-byte code page always fits.
  std::size_t room = static_cast<std::size_t>(record.head().nameSize) + 1;
  narrow_.assign(room, '\0');
  int bytes = WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<const WCHAR*>(wide_.c_str()), -1,
                                  narrow_.data(), roomArgument(room), nullptr, nullptr);
  // The text without its terminating zero byte; nothing when the conversion failed.
  narrow_.resize(bytes > 1 ? static_cast<std::size_t>(bytes) - 1 : 0);

  // Back to UTF-16, one unit a byte at most, and the terminator.
  wide_.assign(2 * narrow_.size() + 2, u'\0');
  int units = MultiByteToWideChar(CP_ACP, 0, narrow_.c_str(), -1,
                                  reinterpret_cast<WCHAR*>(wide_.data()), roomArgument(wide_.size()));
  wide_.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  if (wide_.find_first_of(kRefusedCharacters) != std::u16string::npos) fail(Result::BadStyleName);

  for (char& c : narrow_) {
    if (c == ' ') c = '_';
  }
  return narrow_;
}

bool SelectorTexts::isBody(const StyleRecord& record) { return isBodyName(record); }

}  // namespace kqcss
