// Reading a style sheet and importing it through the filter.
#include "kqcss/commands/StyleSheetImport.h"

#include "kqcss/Files.h"
#include "kqcss/TextEncoding.h"
#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/library/FilterCalls.h"
#include "kqcss/kqcss.h"

namespace kqcss::tool {
namespace {

// Turns a style sheet, from a file or standard input, into the filter's import block, or into an
// error that names the path. Bytes are read, their encoding is settled by the option or by
// detection, and the text is prepared in a form the filter takes before the import call. The
// prepared text and its encoding travel together, because a refusal is explained from both: the
// result code alone does not tell an HTML page from a sheet without rules.
constexpr std::size_t kPreviewChars = 16;

// The first characters of the filter's text as lower-case ASCII (anything else as '?'), read in
// its own form: bytes, or the UTF-16 units after the mark.
std::string preview(Bytes text) {
  std::string start;
  bool low = text.size() >= 2 && text[0] == 0xFF && text[1] == 0xFE;
  bool high = text.size() >= 2 && text[0] == 0xFE && text[1] == 0xFF;
  if (low || high) {
    // Starts past the two mark bytes and needs a whole pair, so an odd last byte is dropped. After
    // FF FE, the bytes 3C 00 give 0x3C, '<'; after FE FF the same unit is stored as 00 3C.
    for (std::size_t at = 2; at + 1 < text.size() && start.size() < kPreviewChars; at += 2) {
      unsigned unit = low ? text[at] | (text[at + 1] << 8) : (text[at] << 8) | text[at + 1];
      if (unit == 0) break;
      start.push_back(unit < 0x80 ? toLowerAscii(static_cast<char>(unit)) : '?');
    }
  } else {
    for (std::size_t at = 0; at < text.size() && text[at] != 0 && start.size() < kPreviewChars; ++at) {
      start.push_back(text[at] < 0x80 ? toLowerAscii(static_cast<char>(text[at])) : '?');
    }
  }
  return start;
}

std::string codePageText() {
  std::optional<unsigned> page = ansiCodePage();
  return page ? "the ANSI code page " + std::to_string(*page) : "the ANSI code page";
}

std::string explainImportFailure(std::uint16_t code, Bytes text, const DetectedEncoding& encoding) {
  std::string start = preview(text);
  bool wide = encoding.encoding != TextEncoding::Ansi;
  switch (code) {
    case KQ_RESULT_BAD_INPUT:
      // Only for ANSI text: in UTF-16 a zero byte can be half of an ordinary character.
      if (!wide && !text.empty() && text[0] == 0) return "the text starts with a zero byte";
      if (wide) {
        return "the filter cannot bring the text into " + codePageText() +
               " (a character needs more than one byte there)";
      }
      return "the filter cannot read the text";
    case KQ_RESULT_BAD_ARGUMENT:
      // The preview is empty for no text, for a mark with nothing after it, and for text whose
      // first character is zero.
      if (start.empty()) return "the text holds nothing the filter reads";
      // The preview is already lower-case, so "<!DOCTYPE" matches too; kPreviewChars must stay at
      // least 9, the length of the longer prefix.
      if (start.starts_with("<html") || start.starts_with("<!doctype")) {
        return "the text is an HTML document, not a style sheet";
      }
      return "the filter found no rule in the text";
    case KQ_RESULT_MEMORY:
      return "the filter ran out of global memory";
    default:
      return "the import failed";
  }
}

}  // namespace

void addEncodingOption(CLI::App& command, std::string& word) {
  command
      .add_option("--encoding", word,
                  "The style sheet's encoding: ansi, utf-8 or utf-16. Without it a byte-order mark, "
                  "@charset at the start, or text that is valid UTF-8 decides; otherwise ANSI.")
      ->type_name("ENCODING")
      ->check(CLI::Validator(
          [](std::string& value) -> std::string {
            // For CLI11 an empty string means the value passed; any other string is the error
            // shown.
            return parseEncodingChoice(value) ? "" : "expected ansi, utf-8 or utf-16, not " + value;
          },
          "ansi|utf-8|utf-16"));
}

StyleSheetText readStyleSheet(const std::string& path, const std::string& encodingWord,
                              ToolStreams& streams) {
  ByteVector bytes = readInput(path, streams.in);
  if (bytes.empty()) {
    throw ToolError::result(KQ_RESULT_BAD_INPUT, path, "the text is empty");
  }
  EncodingChoice choice = EncodingChoice::Detect;
  // An unknown word falls back to detection here; the option's check is what rejects it.
  if (!encodingWord.empty()) choice = parseEncodingChoice(encodingWord).value_or(choice);
  StyleSheetText sheet;
  sheet.encoding = detectEncoding(bytes, choice);

  try {
    sheet.text = prepareFilterText(bytes, sheet.encoding);
  } catch (const ToolError& error) {
    std::string hint = sheet.encoding.encoding == TextEncoding::Utf8
                           ? " (the encoding came from " + sheet.encoding.reason +
                                 "; --encoding ansi reads the bytes as they are)"
                           : "";
    // Thrown anew to add the path, keeping the original status.
    throw ToolError::result(error.status(), path, error.message() + hint);
  }
  for (const std::string& warning : sheet.text.warnings) {
    streams.err << "kqcss: " << path << ": warning: " << warning << '\n';
  }
  return sheet;
}

ToolError importFailure(const std::string& path, std::uint16_t code, const StyleSheetText& sheet) {
  return ToolError::result(code, path, explainImportFailure(code, sheet.text.bytes, sheet.encoding));
}

ByteVector importStyleSheet(const std::string& path, const std::string& encodingWord,
                            ToolStreams& streams) {
  StyleSheetText sheet = readStyleSheet(path, encodingWord, streams);
  ImportOutcome outcome = callImport(sheet.text.bytes);
  if (outcome.code != KQ_RESULT_OK) throw importFailure(path, outcome.code, sheet);
  // The table is a member of a local, so without the move it would be copied.
  return std::move(outcome.table);
}

}  // namespace kqcss::tool
