// The mapping harness: compact rule texts to sheets, and records mapped into a RecordingSink.
#include "MappingHarness.h"

#include <gtest/gtest.h>

#include "import/RecordMapping.h"
#include "model/StyleFactory.h"
#include "reader/Vocabulary.h"
#include "support/ImportBlock.h"

namespace kqcss {
namespace {

// Strips blanks only; a tab or line break stays part of the text. The result is a view into the
// caller's text, so that text must outlive it.
std::string_view trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The parts of the text between separators; empty parts (after trimming) are dropped.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    const std::size_t end = text.find(separator);
    // When no separator is left, end is npos and substr takes the whole rest, so a last part
    // without a closing separator still counts.
    const std::string_view part = trim(text.substr(0, end));
    if (!part.empty()) parts.push_back(part);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return parts;
}

}  // namespace

RecordingSink::RecordingSink() {
  // The head starts zeroed, and zero is also the colour black, so both colours need their own "not
  // set" value.
  head_.textColor = kTextColorNotSet;
  head_.backColor = kBackColorNotSet;
}

void RecordingSink::append(const void* bytes, std::uint32_t length) {
  // Counted apart from bytes_, so that mapSelector can notice when the head's length and the bytes
  // kept disagree.
  head_.length += length;
  const auto* first = static_cast<const std::uint8_t*>(bytes);
  bytes_.insert(bytes_.end(), first, first + length);
}

std::unique_ptr<Stylesheet> sheetOf(std::string_view rules) {
  const StyleFactory& factory = StyleFactory::instance();
  auto sheet = std::make_unique<Stylesheet>();
  // "p { color: red }" arrives here as "p { color: red", since the split drops the brace. "p { }"
  // still adds a rule, with no declarations.
  for (std::string_view rule : split(rules, '}')) {
    const std::size_t open = rule.find('{');
    if (open == std::string_view::npos) {
      ADD_FAILURE() << "rule without a block: " << rule;
      continue;
    }
    auto selectors = factory.createSelectorList(nullptr);
    // Commas separate only the selectors; those in a value such as rgba(255, 0, 0, 0.5) stay in
    // the value.
    for (std::string_view text : split(rule.substr(0, open), ',')) {
      selectors->push_back(factory.createSimpleSelector(text, nullptr));
    }
    auto declarations = factory.createDeclarationList(nullptr);
    for (std::string_view declaration : split(rule.substr(open + 1), ';')) {
      // Only the first colon divides, so a value may hold more of them. Without a colon the whole
      // text is the name and the value is empty, as it is for "text-indent:".
      const std::size_t colon = declaration.find(':');
      const std::string name(trim(declaration.substr(0, colon)));
      const std::int16_t property = propertyId(name);
      if (property == kUnknownProperty) {
        ADD_FAILURE() << "no property " << name;
        continue;
      }
      const std::string_view value = colon == std::string_view::npos
                                         ? std::string_view()
                                         : trim(declaration.substr(colon + 1));
      // The factory may return null; that declaration is then left out without failing the test.
      if (auto made = factory.createDeclaration(property, value, nullptr))
        declarations->push_back(std::move(made));
    }
    sheet->addRule(factory.createRule(std::move(selectors), std::move(declarations)));
  }
  return sheet;
}

std::string mapSelector(Stylesheet& sheet, std::string_view selector) {
  RecordingSink sink;
  mapRecord(sheet, selector, sink);
  // Compared before the blocks are read, so a wrong length shows up as its own message in the
  // caller's comparison.
  if (sink.head().length != sink.bytes().size()) {
    return "record length " + std::to_string(sink.head().length) + " for " +
           std::to_string(sink.bytes().size()) + " bytes";
  }
  std::vector<AttributeBlock> blocks;
  const std::string fault = readBlocks(sink.bytes().data(), sink.bytes().size(), blocks);
  if (!fault.empty()) return fault;
  return describeHead(sink.head()) + " " + describeBlocks(blocks);
}

std::string mapCss(std::string_view rules, std::string_view selector) {
  auto sheet = sheetOf(rules);
  return mapSelector(*sheet, selector);
}

}  // namespace kqcss
