// UTF-8 and UTF-16 checks and conversions for the text the tool reads and prints.
#include "kqcss/Utf.h"

#include <array>

namespace kqcss::tool {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one scalar value at offset; returns its length in bytes, 0 when the sequence is bad.
std::size_t decodeUtf8(Bytes text, std::size_t offset, char32_t& scalar) {
  // The offset has to be less than the size of the text; the loops of the callers see to that. The
  // scalar may be partly filled when 0 is returned, so it counts only with a nonzero length.
  std::uint8_t lead = text[offset];
  if (lead < 0x80) {
    scalar = lead;
    return 1;
  }
  std::size_t length;
  char32_t lowest;
  // C0 and C1 are left out because they could only spell values below 0x80, which take one byte.
  // 80 to BF are continuation bytes and cannot lead; F5 and above would pass U+10FFFF.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    lowest = 0x80;
    scalar = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = 0x800;
    scalar = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = 0x10000;
    scalar = lead & 0x07;
  } else {
    return 0;
  }
  // Checked before the loop reads on, so a sequence cut off by the end of the text is bad rather
  // than read past it.
  if (!fitsIn(text, offset, length)) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    std::uint8_t next = text[offset + i];
    if ((next & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 0x2, becomes 0x82 and then 0x20AC.
    scalar = (scalar << 6) | (next & 0x3F);
  }
  // Catches what the lead byte alone cannot show: E0 80 80 is too long a form of 0, ED A0 80 is
  // the surrogate 0xD800, and F4 90 80 80 is 0x110000.
  if (scalar < lowest || scalar > 0x10FFFF || (scalar >= 0xD800 && scalar <= 0xDFFF)) return 0;
  return length;
}

// Expects a scalar value up to U+10FFFF that is no surrogate, as it checks nothing itself. U+00E9
// takes the second branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
void appendUtf8(std::string& out, char32_t scalar) {
  if (scalar < 0x80) {
    out.push_back(static_cast<char>(scalar));
  } else if (scalar < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else if (scalar < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
  }
}

}  // namespace

Utf8Check checkUtf8(Bytes text) {
  Utf8Check check;
  std::size_t offset = 0;
  while (offset < text.size()) {
    char32_t scalar;
    std::size_t length = decodeUtf8(text, offset, scalar);
    if (length == 0) {
      // Stops at the first bad sequence, so hasNonAscii then speaks only of the text before it and
      // is worth reading only when valid is true.
      check.valid = false;
      check.errorOffset = offset;
      return check;
    }
    if (length > 1) check.hasNonAscii = true;
    offset += length;
  }
  return check;
}

std::optional<std::u16string> utf8ToUtf16(Bytes text) {
  std::u16string units;
  // Enough for any text: sequences of one to three bytes give one unit, those of four give two, so
  // there are never more units than bytes.
  units.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    char32_t scalar;
    std::size_t length = decodeUtf8(text, offset, scalar);
    if (length == 0) return std::nullopt;
    if (scalar >= 0x10000) {
      // U+1F600 less 0x10000 is 0xF600; its upper ten bits, 0x3D, give D83D and its lower ten,
      // 0x200, give DE00.
      scalar -= 0x10000;
      units.push_back(static_cast<char16_t>(0xD800 + (scalar >> 10)));
      units.push_back(static_cast<char16_t>(0xDC00 + (scalar & 0x3FF)));
    } else {
      units.push_back(static_cast<char16_t>(scalar));
    }
    offset += length;
  }
  return units;
}

std::string utf16ToUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t unit = units[i];
    // The next unit is looked at only when there is one, so a high surrogate at the very end falls
    // to the replacement branch. So does a low surrogate without a high one before it.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00));
      ++i;
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      appendUtf8(out, kReplacement);
    } else {
      appendUtf8(out, unit);
    }
  }
  return out;
}

std::string escapeBytes(std::string_view bytes) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    // The backslash is doubled so that the output can be read back: a real backslash before "x41"
    // shows as two, an escaped byte as one.
    if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
      out.push_back(c);
    } else if (byte == '\\') {
      out += "\\\\";
    } else {
      out += "\\x";
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 0xF]);
    }
  }
  return out;
}

std::string escapeControls(std::string_view text) {
  static constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  Bytes bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  std::string out;
  out.reserve(text.size());
  // Writes a fixed number of digits from the highest down: with four digits the shifts are 12, 8,
  // 4 and 0, and 0x9B comes out as 009B.
  auto hexEscape = [&](const char* prefix, unsigned value, int digits) {
    out += prefix;
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) {
      out.push_back(kHex[(value >> shift) & 0xF]);
    }
  };
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    char32_t scalar;
    std::size_t length = decodeUtf8(bytes, offset, scalar);
    if (length == 0) {
      hexEscape("\\x", bytes[offset], 2);  // not UTF-8: the byte itself
      // Only one byte is passed over, so that decoding starts afresh at the next: E2 followed by
      // 'A' gives \xE2A, and the letter is not lost with the broken sequence.
      ++offset;
      continue;
    }
    if (scalar < 0x20 || scalar == 0x7F) {
      hexEscape("\\x", static_cast<unsigned>(scalar), 2);
    } else if (scalar >= 0x80 && scalar <= 0x9F) {
      hexEscape("\\u", static_cast<unsigned>(scalar), 4);  // C1 controls: CSI, OSC, ...
    } else {
      out.append(text.substr(offset, length));
    }
    offset += length;
  }
  return out;
}

}  // namespace kqcss::tool
