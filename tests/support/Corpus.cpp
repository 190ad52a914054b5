/*
 * Finds the style sheets on disk and makes UTF-16 copies of text for the tests. corpusSheets()
 * joins the folder's sheets with the files that each listed pattern expands to through
 * filesMatching(), and corpusByteSheets() and firstAsciiSheet() narrow that result by reading the
 * files. Nothing is cached, so each call searches the disk again. A missing list or folder gives
 * fewer sheets, not an error.
 */
#include "support/Corpus.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

namespace kqcss::test {
namespace {

namespace fs = std::filesystem;

bool hasWildcard(std::string_view part) { return part.find_first_of("*?") != std::string_view::npos; }

std::vector<std::string> splitPath(const std::string& pattern) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : pattern) {
    if (c == '/') {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

// The path patterns of the list: the second word of every line that is not blank or a comment.
std::vector<std::string> listedPatterns() {
  std::ifstream in(KQCSS_CORPUS_SOURCES);
  std::vector<std::string> patterns;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string package;
    std::string pattern;
    // A successful read means package has at least one character, so package[0] is valid. A line
    // with one word adds no pattern, and words after the second are ignored.
    if (!(words >> package) || package[0] == '#') continue;
    if (words >> pattern) patterns.push_back(pattern);
  }
  return patterns;
}

std::vector<fs::path> folderSheets(const fs::path& folder) {
  std::vector<fs::path> sheets;
  std::error_code error;
  if (!fs::is_directory(folder, error)) return sheets;
  // The error_code forms keep an unreadable folder from throwing; the walk ends and what was found
  // so far is returned. Subfolders are not entered, and the extension is compared with its case.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".css" && fs::is_regular_file(it->path(), error)) {
      sheets.push_back(it->path());
    }
  }
  return sheets;
}

// Splitting the unit by shifts makes the result independent of the machine's own byte order:
// 0xFEFF becomes FF FE for Little and FE FF for Big.
void appendUnit(std::string& out, std::uint16_t unit, Utf16Order order) {
  const char high = static_cast<char>(unit >> 8);
  const char low = static_cast<char>(unit & 0xFF);
  if (order == Utf16Order::Little) {
    out.push_back(low);
    out.push_back(high);
  } else {
    out.push_back(high);
    out.push_back(low);
  }
}

// The code point of the UTF-8 sequence at `at`, and its length; U+FFFD for one byte that starts
// no well-formed sequence.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text, std::size_t at) {
  // The length of 1 lets the caller step over just the bad byte and try again at the next one.
  constexpr std::pair<char32_t, std::size_t> kBad{0xFFFD, 1};
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t code = 0;
  char32_t lowest = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code = lead & 0x1F, lowest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code = lead & 0x0F, lowest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code = lead & 0x07, lowest = 0x10000;
  } else {
    return kBad;
  }
  // Must come before the loop, which reads up to at + length - 1.
  if (at + length > text.size()) return kBad;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return kBad;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (next & 0x3F);
  }
  // Refuses a code written in more bytes than it needs (C0 80 gives 0, below 0x80), codes past the
  // Unicode range, and surrogates, which utf16Copy would otherwise write as lone units.
  if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return kBad;
  return {code, length};
}

}  // namespace

std::vector<fs::path> corpusSheets() {
  std::vector<fs::path> sheets = folderSheets(KQCSS_CORPUS_DIR);
  for (const std::string& pattern : listedPatterns()) {
    for (const fs::path& file : filesMatching(pattern)) sheets.push_back(file);
  }
  // unique() drops only neighbours, so the sort has to come first. Paths are compared as written:
  // one file reached by two spellings stays twice.
  std::sort(sheets.begin(), sheets.end());
  sheets.erase(std::unique(sheets.begin(), sheets.end()), sheets.end());
  return sheets;
}

std::vector<fs::path> corpusByteSheets() {
  std::vector<fs::path> sheets;
  for (const fs::path& sheet : corpusSheets()) {
    if (!startsWithUtf16Mark(readBytes(sheet))) sheets.push_back(sheet);
  }
  return sheets;
}

fs::path firstAsciiSheet() {
  for (const fs::path& sheet : corpusByteSheets()) {
    const std::string bytes = readBytes(sheet);
    // isAscii is true for an empty text, so an empty sheet has to be ruled out separately.
    if (!bytes.empty() && isAscii(bytes)) return sheet;
  }
  return {};
}

std::string corpusPlaces() {
  return std::string("the sheets listed in ") + KQCSS_CORPUS_SOURCES +
         " (scripts/setup.sh installs their packages) and the folder " + KQCSS_CORPUS_DIR;
}

std::vector<fs::path> filesMatching(const std::string& pattern) {
  // Each part of the pattern replaces this list with the paths that match one level deeper. Once a
  // part matches nothing, the list stays empty.
  std::vector<fs::path> found{pattern.starts_with('/') ? fs::path("/") : fs::path(".")};
  std::error_code error;
  for (const std::string& part : splitPath(pattern)) {
    std::vector<fs::path> next;
    for (const fs::path& folder : found) {
      if (!hasWildcard(part)) {
        if (fs::exists(folder / part, error)) next.push_back(folder / part);
        continue;
      }
      for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (nameMatches(it->path().filename().string(), part)) next.push_back(it->path());
      }
      error.clear();
    }
    found = std::move(next);
  }
  // Folders are kept while the parts are walked, so a pattern that ends on a folder is filtered
  // out only here.
  std::erase_if(found, [&](const fs::path& file) { return !fs::is_regular_file(file, error); });
  std::sort(found.begin(), found.end());
  return found;
}

bool nameMatches(std::string_view name, std::string_view pattern) {
  // Walks both once, going back to the last `*` on a mismatch.
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      // Lets the star take one more character and retries. For "aab" against "*ab", 'b' fails at
      // index 1, so matching restarts there and succeeds.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so whatever is left of the pattern may only be stars, which match an
  // empty run.
  return p == pattern.size();
}

std::string readBytes(const fs::path& path) {
  // Binary mode keeps line ends as they are on disk. A file that cannot be opened gives an empty
  // string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool startsWithUtf16Mark(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  const auto b1 = static_cast<unsigned char>(bytes[1]);
  return (b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF);
}

bool isAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string utf16Copy(std::string_view utf8, Utf16Order order) {
  // Without this the copy would carry two marks, as U+FEFF is written below in any case.
  if (utf8.starts_with("\xEF\xBB\xBF")) utf8.remove_prefix(3);
  std::string out;
  // An upper bound: no UTF-8 byte yields more than two output bytes, and the mark takes two.
  out.reserve(2 * utf8.size() + 2);
  appendUnit(out, 0xFEFF, order);
  for (std::size_t at = 0; at < utf8.size();) {
    const auto [code, length] = decodeUtf8(utf8, at);
    at += length;
    if (code < 0x10000) {
      appendUnit(out, static_cast<std::uint16_t>(code), order);
    } else {
      // A code above 0xFFFF becomes two units: U+1F600 less 0x10000 is 0xF600, which gives D83D
      // and DE00.
      appendUnit(out, static_cast<std::uint16_t>(0xD800 + ((code - 0x10000) >> 10)), order);
      appendUnit(out, static_cast<std::uint16_t>(0xDC00 + ((code - 0x10000) & 0x3FF)), order);
    }
  }
  return out;
}

}  // namespace kqcss::test
