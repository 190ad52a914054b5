// What KQ_Check tells of a style sheet: the findings, one for each thing the import left
// unused, and what the reader kept. Plain data, so that the figures need no filter.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kqcss/check.h"

namespace kqcss::tool {

struct CheckFinding {
  int kind = 0;                       // a KQ_CHECK_ code
  std::uint32_t line = 0;             // of the text, from 1
  std::string text;                   // in the ANSI code page, as the filter read it
  std::optional<std::string> detail;  // for the kinds with a second text
};

// What the reader kept of the text: its rules, and their declarations with each shorthand
// counted by its longhands.
struct CheckKept {
  std::uint32_t rules = 0;
  std::uint32_t declarations = 0;
};

// The findings in line order; those of one line keep the order they came in.
void sortByLine(std::vector<CheckFinding>& findings);

// The JSON name of a kind ("refusedValue"), stable for a format version; "unknown" for a
// code the tool does not know.
const char* checkKindName(int kind);

// A few words on a kind for people ("value refused").
const char* checkKindLabel(int kind);

}  // namespace kqcss::tool
