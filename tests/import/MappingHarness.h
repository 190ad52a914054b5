// Style sheets stated as compact rule texts, built without the CSS reader, and one record
// mapped from them into a sink that keeps what the mapping writes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/Layouts.h"
#include "import/RecordSink.h"
#include "model/Stylesheet.h"

namespace kqcss {

// The record as the importer starts it: a zero head with the two "not set" colours; every
// appended byte is kept and counted in the record length.
class RecordingSink : public RecordSink {
 public:
  RecordingSink();
  void append(const void* bytes, std::uint32_t length) override;
  StyleRecordHead& head() override { return head_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  StyleRecordHead head_{};
  std::vector<std::uint8_t> bytes_;
};

// "h1, h2 { margin-left: 2pt; color: red } p { ... }": rules of selectors (split at commas,
// blanks trimmed) and declarations (split at ";" and the first ":", blanks trimmed), stored
// through the StyleFactory exactly as written, so each value reaches the mapping unchecked.
// A property name outside the vocabulary fails the test.
std::unique_ptr<Stylesheet> sheetOf(std::string_view rules);

// describeHead and describeBlocks of the record mapped for the selector text, joined by a
// blank; the block chain's fault instead when the appended bytes do not chain up, or when
// the record length disagrees with the bytes appended.
std::string mapSelector(Stylesheet& sheet, std::string_view selector);

// mapSelector of a sheet built from the rules.
std::string mapCss(std::string_view rules, std::string_view selector = "p");

}  // namespace kqcss
