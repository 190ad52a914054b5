// Encoding detection and the filter's two text forms.
#include "kqcss/TextEncoding.h"

#include <algorithm>
#include <array>

#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

constexpr std::array<std::uint8_t, 3> kUtf8Mark = {0xEF, 0xBB, 0xBF};
constexpr std::uint8_t kLowMark = 0xFF;   // FF FE: little-endian UTF-16
constexpr std::uint8_t kHighMark = 0xFE;  // FE FF: big-endian UTF-16
// The start is compared exactly and by case: one blank and a double quote after the word.
// "@Charset" or a single quote gives no name, and detection goes on to the next sign.
constexpr std::string_view kCharsetStart = "@charset \"";
constexpr std::size_t kLongestCharsetName = 64;

// Folds only A to Z, so "UTF-8" equals "utf-8" while bytes above 0x7F have to match exactly. Texts
// of different length are told apart before the loop, which is why b[i] stays in range.
bool sameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
  }
  return true;
}

// Always two digits, the high half first: 0x0A gives "0A". The byte is unsigned, so the shift
// leaves an index of 0 to 15.
std::string hex2(std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  return {kHex[byte >> 4], kHex[byte & 0xF]};
}

// The name in "@charset \"NAME\";" at the very start of the text, read with units of the given
// width (1, or 2 with the ASCII byte first or second); nothing when the text does not start so.
std::optional<std::string> charsetName(Bytes text, std::size_t width, bool asciiSecond) {
  // The index counts characters, not bytes; the width turns it into a byte offset. It fails at the
  // end of the text and, for two-byte units, when the other half is not zero. With the ASCII byte
  // first, 40 00 reads as '@'; 00 40 is refused there and read only with asciiSecond.
  auto charAt = [&](std::size_t index, char& c) {
    std::size_t at = index * width;
    if (!fitsIn(text, at, width)) return false;
    if (width == 2) {
      std::uint8_t ascii = asciiSecond ? text[at + 1] : text[at];
      std::uint8_t zero = asciiSecond ? text[at] : text[at + 1];
      if (zero != 0) return false;
      c = static_cast<char>(ascii);
    } else {
      c = static_cast<char>(text[at]);
    }
    return true;
  };
  std::size_t index = 0;
  for (char expected : kCharsetStart) {
    char c;
    if (!charAt(index++, c) || c != expected) return std::nullopt;
  }
  std::string name;
  // The bound ends the search when a quote never closes. The closing quote has to be met while
  // fewer than 64 characters are held, so 63 is the longest name returned.
  while (name.size() < kLongestCharsetName) {
    char c;
    if (!charAt(index++, c)) return std::nullopt;
    if (c == '"') {
      char semicolon;
      // The index already stands behind the quote, since reading the quote moved it on. Without
      // the semicolon the rule does not count, and the text is judged by its bytes instead.
      if (!charAt(index, semicolon) || semicolon != ';') return std::nullopt;
      return name;
    }
    auto byte = static_cast<unsigned char>(c);
    // Only visible ASCII belongs to a name. A blank, a control character or a byte above 0x7F ends
    // the attempt, so the name can be put into the reason text without escaping.
    if (byte < 0x21 || byte > 0x7E) return std::nullopt;
    name.push_back(c);
  }
  return std::nullopt;
}

// What @charset in 8-bit text means. A UTF-16 name there cannot be true (the rule itself was
// readable as bytes), so it reads as UTF-8, as browsers read it; any other name is taken to be
// the ANSI code page the filter converts with.
TextEncoding charsetEncoding(std::string_view name) {
  // The UTF-16 names stand here on purpose, mapped to UTF-8 like the first two. Names in real
  // UTF-16 text do not come this way: detectEncoding tries the two-byte forms first.
  static constexpr std::array<std::string_view, 5> kUtf8Names = {"utf-8", "utf8", "utf-16",
                                                                 "utf-16le", "utf-16be"};
  for (std::string_view utf : kUtf8Names) {
    if (sameIgnoringCase(name, utf)) return TextEncoding::Utf8;
  }
  return TextEncoding::Ansi;
}

// Without a mark, text whose first unit has its zero byte first is big-endian.
TextEncoding guessUtf16Order(Bytes text) {
  // The second byte has to be nonzero: 00 2E is a big-endian '.', whereas 00 00 says nothing about
  // the order and falls to little-endian, as does a text of fewer than two bytes.
  if (text.size() >= 2 && text[0] == 0 && text[1] != 0) return TextEncoding::Utf16Be;
  return TextEncoding::Utf16Le;
}

// Writes the two halves one by one, so the result does not depend on the byte order of the
// machine: 0xFEFF becomes FF FE, or FE FF when bigEndian is set.
void appendUnit(ByteVector& out, char16_t unit, bool bigEndian) {
  auto low = static_cast<std::uint8_t>(unit & 0xFF);
  auto high = static_cast<std::uint8_t>(unit >> 8);
  if (bigEndian) {
    out.push_back(high);
    out.push_back(low);
  } else {
    out.push_back(low);
    out.push_back(high);
  }
}

std::string zeroWarning(std::size_t offset, std::string_view what) {
  return "the text holds a zero " + std::string(what) + " at byte " + std::to_string(offset) +
         "; the filter reads only what comes before it";
}

}  // namespace

// The words are compared without regard to case. Detect has no word here, so "detect" gives
// nothing, like any unknown word.
std::optional<EncodingChoice> parseEncodingChoice(std::string_view word) {
  if (sameIgnoringCase(word, "ansi")) return EncodingChoice::Ansi;
  if (sameIgnoringCase(word, "utf-8") || sameIgnoringCase(word, "utf8")) return EncodingChoice::Utf8;
  if (sameIgnoringCase(word, "utf-16") || sameIgnoringCase(word, "utf16")) {
    return EncodingChoice::Utf16;
  }
  return std::nullopt;
}

std::string_view encodingName(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Ansi: return "ANSI";
    case TextEncoding::Utf8: return "UTF-8";
    case TextEncoding::Utf16Le: return "UTF-16LE";
    case TextEncoding::Utf16Be: return "UTF-16BE";
  }
  return "ANSI";
}

// The order of the checks is the precedence. A given choice returns from the switch; only Detect
// breaks out of it to the marks, @charset and the UTF-8 check below.
DetectedEncoding detectEncoding(Bytes text, EncodingChoice choice) {
  bool utf8Mark = text.size() >= kUtf8Mark.size() &&
                  std::equal(kUtf8Mark.begin(), kUtf8Mark.end(), text.begin());
  bool lowMark = text.size() >= 2 && text[0] == kLowMark && text[1] == kHighMark;
  bool highMark = text.size() >= 2 && text[0] == kHighMark && text[1] == kLowMark;

  switch (choice) {
    case EncodingChoice::Ansi:
      // A UTF-8 mark is not skipped here: markBytes stays 0, and its three bytes are handed on as
      // ANSI characters.
      return {TextEncoding::Ansi, 0, "--encoding ansi"};
    case EncodingChoice::Utf8:
      // Only a UTF-8 mark is skipped. A text that starts with FF FE keeps those bytes, and
      // prepareFilterText then rejects it at byte 0, because 0xFF cannot start a UTF-8 sequence.
      return {TextEncoding::Utf8, utf8Mark ? kUtf8Mark.size() : 0, "--encoding utf-8"};
    case EncodingChoice::Utf16:
      if (lowMark) return {TextEncoding::Utf16Le, 2, "--encoding utf-16"};
      if (highMark) return {TextEncoding::Utf16Be, 2, "--encoding utf-16"};
      return {guessUtf16Order(text), 0, "--encoding utf-16"};
    case EncodingChoice::Detect:
      break;
  }

  if (utf8Mark) return {TextEncoding::Utf8, kUtf8Mark.size(), "a UTF-8 byte-order mark"};
  if (lowMark) return {TextEncoding::Utf16Le, 2, "a UTF-16 byte-order mark"};
  if (highMark) return {TextEncoding::Utf16Be, 2, "a UTF-16 byte-order mark"};

  // At most one of the three readings can match: after '@' the first needs a zero byte, the second
  // needs one before it, and the third needs 'c' directly.
  if (charsetName(text, 2, false)) return {TextEncoding::Utf16Le, 0, "@charset in UTF-16LE"};
  if (charsetName(text, 2, true)) return {TextEncoding::Utf16Be, 0, "@charset in UTF-16BE"};
  if (auto name = charsetName(text, 1, false)) {
    return {charsetEncoding(*name), 0, "@charset \"" + *name + "\""};
  }

  // Plain ASCII is valid UTF-8 too, but without a byte above 0x7F it proves nothing, so it goes
  // the ANSI way. One bad sequence anywhere also makes the whole text ANSI.
  Utf8Check check = checkUtf8(text);
  if (check.valid && check.hasNonAscii) return {TextEncoding::Utf8, 0, "valid UTF-8"};
  return {TextEncoding::Ansi, 0, "no sign of another encoding"};
}

FilterText prepareFilterText(Bytes text, const DetectedEncoding& encoding) {
  FilterText result;
  // subspan must not start beyond the end, so a mark length greater than the text is cut to the
  // text's size and leaves an empty body.
  Bytes body = text.subspan(std::min(encoding.markBytes, text.size()));
  switch (encoding.encoding) {
    case TextEncoding::Ansi: {
      result.bytes.reserve(text.size() + 1);
      result.bytes.assign(text.begin(), text.end());
      result.bytes.push_back(0);
      auto zero = std::find(text.begin(), text.end(), std::uint8_t{0});
      if (zero != text.end()) {
        auto offset = static_cast<std::size_t>(zero - text.begin());
        std::string warning = zeroWarning(offset, "byte");
        // An ASCII character in UTF-16 has a zero in its first or second byte: 2E 00 puts it at
        // offset 1, 00 2E at offset 0. A zero further on gets no such hint. Either way the text is
        // handed over whole, with a warning only.
        if (offset < 2) warning += " (UTF-16 without a byte-order mark? try --encoding utf-16)";
        result.warnings.push_back(warning);
      }
      return result;
    }
    case TextEncoding::Utf8: {
      Utf8Check check = checkUtf8(body);
      if (!check.valid) {
        // The check counted from behind the mark, while the message counts from the start of the
        // text: an error at 5 behind a three-byte mark is byte 8.
        std::size_t offset = encoding.markBytes + check.errorOffset;
        throw ToolError::inBytes(KQ_RESULT_BAD_INPUT, "the text is not valid UTF-8: byte 0x" +
                                                          hex2(text[offset]) + " at byte " +
                                                          std::to_string(offset));
      }
      // Taking the value without a test holds only because checkUtf8 has accepted the same body
      // and both functions use decodeUtf8. If either gets rules of its own, this needs a test.
      std::u16string units = *utf8ToUtf16(body);
      result.bytes.reserve(2 * units.size() + 4);
      appendUnit(result.bytes, 0xFEFF, false);
      for (char16_t unit : units) appendUnit(result.bytes, unit, false);
      appendUnit(result.bytes, 0, false);
      // In UTF-8 a zero byte is the character U+0000 and nothing else.
      auto zero = std::find(body.begin(), body.end(), std::uint8_t{0});
      if (zero != body.end()) {
        result.warnings.push_back(zeroWarning(
            encoding.markBytes + static_cast<std::size_t>(zero - body.begin()), "character"));
      }
      return result;
    }
    case TextEncoding::Utf16Le:
    case TextEncoding::Utf16Be: {
      // A UTF-16 mark is two bytes long, so body and text are odd together, and the message can
      // name the size of the whole text.
      if (body.size() % 2 != 0) {
        throw ToolError::inBytes(KQ_RESULT_BAD_INPUT,
                                 "the UTF-16 text has an odd number of bytes (" +
                                     std::to_string(text.size()) + ")");
      }
      bool bigEndian = encoding.encoding == TextEncoding::Utf16Be;
      result.bytes.reserve(body.size() + 4);
      // The body comes without its mark, so writing one here gives exactly one, whether or not the
      // text had it. It goes in the body's own byte order, since the units are copied unswapped.
      appendUnit(result.bytes, 0xFEFF, bigEndian);
      result.bytes.insert(result.bytes.end(), body.begin(), body.end());
      appendUnit(result.bytes, 0, bigEndian);
      // Steps by whole units, because zeros of two neighbours are no zero unit: 41 00 00 42 in
      // little-endian is 0x0041 and 0x4200. Only the first zero is reported, as nothing behind it
      // is read.
      for (std::size_t i = 0; i + 1 < body.size(); i += 2) {
        if (body[i] == 0 && body[i + 1] == 0) {
          result.warnings.push_back(zeroWarning(encoding.markBytes + i, "character"));
          break;
        }
      }
      return result;
    }
  }
  return result;
}

}  // namespace kqcss::tool
