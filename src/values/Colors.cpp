// Colour texts to host colours and back, and the colour-name table with the system colours.
#include "values/Colors.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Platform.h"
#include "values/Chars.h"
#include "values/ColorNames.h"
#include "values/Numbers.h"

namespace kqcss {
namespace {

struct SystemColor {
  const char* name;
  int index;  // the GetSysColor index
};

// The CSS 2 system colour names that the filter knows, with their GetSysColor indexes.
// ButtonShadow and InactiveCaptionText are not among them, and greytext is spelled with an e.
constexpr SystemColor kSystemColors[] = {
    {"activeborder", COLOR_ACTIVEBORDER},
    {"activecaption", COLOR_ACTIVECAPTION},
    {"appworkspace", COLOR_APPWORKSPACE},
    {"background", COLOR_BACKGROUND},
    {"buttonface", COLOR_BTNFACE},
    {"buttonhighlight", COLOR_BTNHIGHLIGHT},
    {"buttontext", COLOR_BTNTEXT},
    {"captiontext", COLOR_CAPTIONTEXT},
    {"greytext", COLOR_GRAYTEXT},
    {"highlight", COLOR_HIGHLIGHT},
    {"highlighttext", COLOR_HIGHLIGHTTEXT},
    {"inactiveborder", COLOR_INACTIVEBORDER},
    {"inactivecaption", COLOR_INACTIVECAPTION},
    {"infobackground", COLOR_INFOBK},
    {"infotext", COLOR_INFOTEXT},
    {"menu", COLOR_MENU},
    {"menutext", COLOR_MENUTEXT},
    {"scrollbar", COLOR_SCROLLBAR},
    {"threeddarkshadow", COLOR_3DDKSHADOW},
    {"threedface", COLOR_3DFACE},
    {"threedhighlight", COLOR_3DHIGHLIGHT},
    {"threedlightshadow", COLOR_3DLIGHT},
    {"threedshadow", COLOR_3DSHADOW},
    {"window", COLOR_WINDOW},
    {"windowframe", COLOR_WINDOWFRAME},
    {"windowtext", COLOR_WINDOWTEXT},
};

// The digits of a "#rrggbb" text read as strtol with base 16 reads them: white space, a sign
// and a "0x" prefix are taken, and the reading stops at the first other character.
std::int32_t readHexLong(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isSpace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i + 2 < text.size() && text[i] == '0' && toLowerAscii(text[i + 1]) == 'x' &&
      isHexDigit(static_cast<unsigned char>(text[i + 2]))) {
    i += 2;
  }
  std::int64_t value = 0;
  for (; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!isHexDigit(c)) break;
    const int digit = isDigit(c) ? c - '0' : toLowerAscii(static_cast<char>(c)) - 'a' + 10;
    if (value <= 0x7FFFFFFF) value = value * 16 + digit;
  }
  if (value > 0x7FFFFFFF) return negative ? INT32_MIN : INT32_MAX;
  return static_cast<std::int32_t>(negative ? -value : value);
}

std::uint32_t rgbValue(std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return red | green << 8 | blue << 16;
}

// Percentages of a component round half away from zero.
std::int32_t roundHalfAway(double x) {
  return static_cast<std::int32_t>(x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5));
}

// One red, green or blue component of an rgb form: digits, optionally followed by "%".
// False when anything else is in it.
bool readComponent(std::string_view text, std::uint32_t& out) {
  const bool percent = !text.empty() && text.back() == '%';
  if (percent) text.remove_suffix(1);
  for (char c : text) {
    if (!isDigit(static_cast<unsigned char>(c))) return false;
  }
  std::int32_t number = readLong(text);
  if (percent) {
    if (number > 100) number = 100;
    out = static_cast<std::uint32_t>(roundHalfAway(2.55 * number));
  } else {
    out = static_cast<std::uint32_t>(number > 255 ? 255 : number);
  }
  return true;
}

// The rgb( and rgba( forms; text is already lower case and trimmed.
std::uint32_t parseRgb(std::string_view text, bool withAlpha, std::string& alpha) {
  const std::size_t open = text.find('(');
  const std::size_t close = text.rfind(')');
  // Without a closing parenthesis the components run to the end of the text.
  const std::string_view inner = close == std::string_view::npos || close < open
                                     ? text.substr(open + 1)
                                     : text.substr(open + 1, close - open - 1);

  // Commas and blanks both separate, and runs of them count as one. Only the count of parts
  // beyond the fourth matters.
  std::string_view parts[4];
  std::size_t count = 0;
  std::size_t i = 0;
  while (i < inner.size()) {
    while (i < inner.size() && (inner[i] == ',' || inner[i] == ' ')) ++i;
    const std::size_t start = i;
    while (i < inner.size() && inner[i] != ',' && inner[i] != ' ') ++i;
    if (i > start) {
      if (count < 4) parts[count] = inner.substr(start, i - start);
      ++count;
    }
  }
  if (count != (withAlpha ? 4u : 3u)) return kNoColor;

  std::uint32_t rgb[3];
  for (int k = 0; k < 3; ++k) {
    if (!readComponent(parts[k], rgb[k])) return kNoColor;
  }
  if (withAlpha) {
    alpha.assign(parts[3]);
    for (char& c : alpha) c = toLowerAscii(c);
  }
  return rgbValue(rgb[0], rgb[1], rgb[2]);
}

std::uint32_t parseTrimmedColor(std::string_view text, std::string& alpha) {
  // Text of white space alone trims to nothing, which names no colour.
  if (text.empty()) return kNoColor;

  if (text[0] == '#') {
    if (text.size() == 7) {
      const std::int32_t v = readHexLong(text.substr(1));
      return rgbValue(static_cast<std::uint32_t>((v >> 16) & 0xFF),
                      static_cast<std::uint32_t>((v >> 8) & 0xFF),
                      static_cast<std::uint32_t>(v & 0xFF));
    }
    if (text.size() == 4) {
      const char doubled[] = {'#', text[1], text[1], text[2], text[2], text[3], text[3]};
      return parseTrimmedColor(std::string_view(doubled, sizeof doubled), alpha);
    }
    return kNoColor;
  }

  if (const std::string* value = ColorTable::instance().findAnyCase(text)) {
    return parseTrimmedColor(*value, alpha);
  }
  // Only the rgb forms are left. Their components are digits, "%", commas and blanks, so only
  // the name and the alpha text are read without regard to case, and no lowered copy is made.
  auto startsWith = [text](std::string_view lowered) {
    return text.size() >= lowered.size() &&
           equalsIgnoringAsciiCase(text.substr(0, lowered.size()), lowered);
  };
  if (startsWith("rgba(")) return parseRgb(text, true, alpha);
  if (startsWith("rgb(")) return parseRgb(text, false, alpha);
  return kNoColor;
}

char upperHexDigit(unsigned value) { return "0123456789ABCDEF"[value & 0xF]; }

}  // namespace

std::uint32_t parseColor(std::string_view text, std::string& alpha) {
  alpha.clear();
  return parseTrimmedColor(trimTrailingSpace(text), alpha);
}

namespace {

// isColorText with the name look-up given: the text itself when it is already in lower case.
template <typename FindName>
bool isColorTextWith(std::string_view text, FindName&& findName) {
  text = trimTrailingSpace(text);
  if (text.size() < 3) return false;
  // Any rgb text passes here; parseColor refuses the malformed ones later.
  if (text.starts_with("rgb")) return true;
  if (text[0] == '#') {
    if (text.size() != 4 && text.size() != 7) return false;
    for (char c : text.substr(1)) {
      if (!isHexDigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
  }
  return findName(text);
}

}  // namespace

bool isColorText(std::string_view text) {
  return isColorTextWith(text, [](std::string_view trimmed) {
    return ColorTable::instance().findAnyCase(trimmed) != nullptr;
  });
}

bool isLoweredColorText(std::string_view lowered) {
  return isColorTextWith(lowered, [](std::string_view trimmed) {
    return ColorTable::instance().find(trimmed) != nullptr;
  });
}

std::string formatColor(std::uint32_t color) {
  std::string text = "#";
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned byte = (color >> shift) & 0xFF;
    text += upperHexDigit(byte >> 4);
    text += upperHexDigit(byte);
  }
  return text;
}

const ColorTable ColorTable::kLoaded;

const ColorTable& ColorTable::instance() { return kLoaded; }

ColorTable::ColorTable() {
  for (const NamedColor& color : kNamedColors) {
    entries_.emplace(color.name, color.value);
  }
  // The system colours are read once: later changes of the Windows colours do not reach the table.
  for (const SystemColor& system : kSystemColors) {
    const DWORD color = GetSysColor(system.index);
    char text[16];
    wsprintfA(text, "#%02hx%02hx%02hx", static_cast<unsigned short>(color & 0xFF),
              static_cast<unsigned short>((color >> 8) & 0xFF),
              static_cast<unsigned short>((color >> 16) & 0xFF));
    entries_.emplace(system.name, text);
  }
  for (const Entry& entry : entries_) {
    std::size_t slot = slotOf(entry.first);
    while (slots_[slot] != nullptr) slot = (slot + 1) % kSlots;
    slots_[slot] = &entry;
    longest_ = std::max(longest_, entry.first.size());
  }
}

std::size_t ColorTable::slotOf(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash % kSlots;
}

const std::string* ColorTable::find(std::string_view lowerName) const {
  // A text longer than every name needs no search.
  if (lowerName.size() > longest_) return nullptr;
  for (std::size_t slot = slotOf(lowerName);; slot = (slot + 1) % kSlots) {
    const Entry* entry = slots_[slot];
    if (entry == nullptr) return nullptr;
    // Names are short: compared here, without a call.
    const std::string& name = entry->first;
    if (name.size() != lowerName.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && name[i] == lowerName[i]) ++i;
    if (i == name.size()) return &entry->second;
  }
}

const std::string* ColorTable::findAnyCase(std::string_view name) const {
  // The room holds the longest name; a text longer than every name is none of them.
  if (name.size() > longest_ || name.size() > kLongestNameBytes) return nullptr;
  char lower[kLongestNameBytes];
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = toLowerAscii(name[i]);
  return find(std::string_view(lower, name.size()));
}

}  // namespace kqcss
