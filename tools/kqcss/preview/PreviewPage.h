// The preview page: what it shows, and the HTML writer that turns it into one self-contained
// page. Every text from a sheet or a style table goes into the page as escaped HTML text; the
// samples are styled by a style sheet the writer builds from re-serialised values only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss::tool {

// How a style's sample is set: a paragraph is a block between two plain ones, a character style
// a run inside a plain paragraph, a table-cell style a cell beside a plain one.
enum class SampleForm { Paragraph, Character, TableCell };

struct PreviewDeclaration {
  std::string property;
  std::string value;
  bool important = false;
};

struct PreviewCard {
  std::string name;  // UTF-8
  std::string kind;  // "paragraph style", "table-cell style" ...
  SampleForm form = SampleForm::Paragraph;
  std::vector<PreviewDeclaration> written;  // the sheet's declarations, in order
  bool writtenBack = false;                 // false: the export writes no rule for it
  std::vector<PreviewDeclaration> back;     // the rule the export writes
  std::vector<std::string> dropped;         // what the import left unused, in check's words
  std::vector<std::string> changed;         // "margin-left: 1cm is written back as 28.3pt"
};

struct LeftOutStyle {
  std::string name;
  std::string reason;
  std::vector<std::string> dropped;  // what the import left unused of its rules
};

struct PreviewFigure {
  std::string label;  // "styles made"
  std::uint64_t value = 0;
};

struct PreviewPage {
  std::string file;        // the input's name, as shown
  std::string container;   // "style sheet", "import block", "document"
  bool hasSource = false;  // false: no "as written" side
  std::vector<PreviewFigure> summary;
  std::vector<PreviewCard> cards;          // in table order
  std::vector<std::string> sheetFindings;  // what the import dropped outside any style
  std::vector<LeftOutStyle> leftOut;       // styles that make no record or are not exported
};

// The page as UTF-8 HTML. Nothing but the writer's own markup, escaped texts and the style sheet
// it builds from safeCssValue; a Content-Security-Policy forbids scripts and every load.
std::string writePreviewHtml(const PreviewPage& page);

// Text for an HTML element or a quoted attribute: & < > " ' as references, control characters
// but tab and line feed dropped, and bytes that are not UTF-8 as U+FFFD.
std::string escapeHtml(std::string_view text);

}  // namespace kqcss::tool
