// What KQ_Check tells of a style sheet: the findings, one for each thing the import left
// unused, and what the reader kept. Plain data, so that the figures need no filter.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kqcss/TextBlocks.h"
#include "kqcss/check.h"

namespace kqcss::tool {

struct CheckFinding {
  int kind = 0;                       // a KQ_CHECK_ code
  std::uint32_t line = 0;             // of the text, from 1
  std::string text;                   // in the ANSI code page, as the filter read it
  std::optional<std::string> detail;  // for the kinds with a second text
};

// A finding as CheckFindings holds it: its texts are views into the list's own store.
struct CheckFindingView {
  int kind = 0;
  std::uint32_t line = 0;
  std::string_view text;
  std::optional<std::string_view> detail;
};

// The findings of a large sheet held flat: 16 bytes a finding, its texts numbers of views into
// blocks that never move, instead of two strings a finding. A sheet gives millions, most of them
// saying a text said lately, which is held once.
class CheckFindings {
 public:
  void add(int kind, std::uint32_t line, std::string_view text,
           std::optional<std::string_view> detail);
  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  CheckFindingView operator[](std::size_t at) const;
  // In line order; those of one line keep the order they came in.
  void sortByLine();

 private:
  static constexpr std::uint32_t kNoText = 0xFFFFFFFF;
  static constexpr std::size_t kRecentTexts = 4096;  // a power of two
  struct Item {
    std::uint32_t text = 0;        // in views_
    std::uint32_t detail = kNoText;  // in views_; kNoText for none
    std::int32_t kind = 0;
    std::uint32_t line = 0;
  };
  // The number of the text's view, a view kept lately where it is the same text.
  std::uint32_t viewOf(std::string_view text);
  std::vector<Item> items_;
  std::vector<std::string_view> views_;
  std::unique_ptr<std::uint32_t[]> recent_;  // by a hash of the text: a number in views_
  TextBlocks texts_;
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
