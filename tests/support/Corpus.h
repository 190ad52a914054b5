// The real-world style sheets that the corpus tests read: those that Debian packages put where
// tests/data/corpus-sources.txt says, and those of the folder KQCSS_CORPUS_DIR when it is there.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss::test {

// Every sheet found, sorted and without repeats. Empty when neither the packages' files nor the
// folder are there: a corpus test asserts it is not, so that it never passes on nothing.
std::vector<std::filesystem::path> corpusSheets();

// The sheets of corpusSheets() that are bytes (8-bit or UTF-8), not UTF-16 with a byte-order
// mark.
std::vector<std::filesystem::path> corpusByteSheets();

// The first sheet of corpusByteSheets() that is plain ASCII, so that it reads the same in every
// code page and in UTF-16; an empty path when there is none.
std::filesystem::path firstAsciiSheet();

// Where the sheets are looked for, for the message of a test that found none.
std::string corpusPlaces();

// The files that one path pattern of the list names, sorted. `*` stands for any run of
// characters and `?` for one, both within one folder or file name.
std::vector<std::filesystem::path> filesMatching(const std::string& pattern);

// Whether a folder or file name matches one part of a pattern.
bool nameMatches(std::string_view name, std::string_view pattern);

std::string readBytes(const std::filesystem::path& path);

bool startsWithUtf16Mark(std::string_view bytes);
bool isAscii(std::string_view bytes);

enum class Utf16Order { Little, Big };

// The UTF-8 text (with or without its own byte-order mark) as an editor saves it in UTF-16: the
// byte-order mark FF FE or FE FF, then the units, and no terminating zero unit. A byte that is not
// part of a UTF-8 sequence becomes U+FFFD.
std::string utf16Copy(std::string_view utf8, Utf16Order order);

}  // namespace kqcss::test
