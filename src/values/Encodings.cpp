// ANSI code page and UTF-16 conversions over the platform's code-page calls.
#include "values/Encodings.h"

#include <climits>

#include "platform/Platform.h"

namespace kqcss {
namespace {

// The code-page calls take their sizes as int.
int roomArgument(std::size_t room) { return room > INT_MAX ? INT_MAX : static_cast<int>(room); }

}  // namespace

std::u16string toWide(std::string_view text, unsigned codePage) {
  // The call reads up to a zero byte, so give it a terminated copy.
  const std::string source(text);
  // One unit a byte at most, and the terminator.
  std::u16string room(2 * text.size() + 2, u'\0');
  const int units = MultiByteToWideChar(codePage, 0, source.c_str(), -1,
                                        reinterpret_cast<WCHAR*>(room.data()),
                                        roomArgument(room.size()));
  room.resize(units > 0 ? static_cast<std::size_t>(units) : 0);
  return room;
}

std::string toNarrow(std::u16string_view text, unsigned codePage, std::size_t room) {
  // A room of 0 would turn the call into a size query that writes nothing; not even the
  // terminator fits, so the conversion fails.
  if (room == 0) return std::string();
  const std::u16string source(text);
  std::string out(room, '\0');
  const int bytes =
      WideCharToMultiByte(codePage, 0, reinterpret_cast<const WCHAR*>(source.c_str()), -1,
                          out.data(), roomArgument(out.size()), nullptr, nullptr);
  out.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
  return out;
}

}  // namespace kqcss
