// The preview page: what it shows, and the HTML writer that turns it into one self-contained
// page. Every text from a sheet or a style table goes into the page as escaped HTML text; the
// samples are styled by a style sheet the writer builds from re-serialised values only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kqcss::tool {

// How a style's sample is set: a paragraph is a block between two plain ones, a list item two
// items of a list (so that the markers show), a character style a run inside a plain
// paragraph, a table-cell style a cell beside a plain one.
enum class SampleForm { Paragraph, ListItem, Character, TableCell };

// The script the sample text is written in, from the families a style names: a Japanese,
// Chinese or Korean family is judged on text in its own script.
enum class SampleScript { Latin, Japanese, Chinese, Korean };

// What became of a style through the round trip, worst last: it comes back as written, in
// another form with the same meaning, with another meaning, or it loses something.
enum class CardFate : std::uint8_t { Kept, Rewritten, Changed, Lost };

struct PreviewDeclaration {
  std::string property;
  std::string value;  // as written
  bool important = false;
  std::string drawn;  // the value the sample is drawn with when it differs (var() resolved)
};

// One rule of the sheet. However many selectors (and so styles) it names, its text, its
// findings and its sample class are written once; the other styles point at it.
// One of check's findings. A large sheet has millions, most of them saying the same things on
// other lines, so each keeps only the number of its words in page.messages.
struct PreviewFinding {
  std::uint32_t message = 0;  // "value refused: margin-left: auto"
  std::uint32_t line = 0;
  std::uint32_t times = 1;  // the same finding, told so many times in a row
  CardFate fate = CardFate::Lost;   // what became of what it is about
};

struct PreviewRule {
  std::uint32_t line = 0;
  std::vector<PreviewDeclaration> declarations;
  std::vector<PreviewFinding> findings;  // check's findings about its declarations, in order
};

struct PreviewCard {
  std::string name;  // UTF-8
  std::string kind;  // "paragraph style", "table-cell style" ...
  SampleForm form = SampleForm::Paragraph;
  std::string formReason;  // why a style is drawn as a table cell, in one line
  SampleScript script = SampleScript::Latin;
  std::vector<std::uint32_t> rules;  // the sheet's rules for its selector, indexes of page.rules
  bool writtenBack = false;          // false: the export writes no rule for it
  std::vector<PreviewDeclaration> back;  // the rule the export writes
  std::vector<PreviewFinding> dropped;   // findings of the style itself, in check's words
  std::vector<std::string> changed;      // "list-style-type: disc is added by the export"
  std::vector<std::string> defaults;     // "widows: 2", what the export adds of its own
  CardFate fate = CardFate::Kept;                // the worst of the above and of its rules' findings
};

struct LeftOutStyle {
  std::string name;
  std::string reason;
  std::vector<std::uint32_t> rules;  // the sheet's rules for it, whose findings tell what it lost
  std::vector<PreviewFinding> own;   // the findings of the style itself
};

struct PreviewFigure {
  std::string label;  // "styles made"
  std::uint64_t value = 0;
};

// A cause of losses across the sheet: "margin-left: not written back", with the styles it hits.
struct TopLoss {
  std::string cause;
  std::size_t count = 0;
  std::vector<std::size_t> cards;  // indexes of page.cards, the first few
};

struct PreviewPage {
  std::string file;        // the input's name, as shown
  std::string container;   // "style sheet", "import block", "document"
  bool hasSource = false;  // false: no "as written" side
  std::vector<PreviewFigure> summary;
  std::vector<TopLoss> topLosses;          // most first
  std::vector<PreviewRule> rules;          // the sheet's rules, in text order
  std::vector<PreviewCard> cards;          // in table order
  std::vector<PreviewFinding> sheetFindings;  // what the import dropped outside any style
  std::vector<std::string> messages;         // the words of the findings
  std::vector<LeftOutStyle> leftOut;       // styles that make no record or are not exported
};

// Past this size the writer stops adding cards and says what it left out.
inline constexpr std::size_t kPageBudgetBytes = 24u << 20;

struct WrittenPage {
  std::string html;
  std::size_t cardsShown = 0;  // of page.cards; the rest did not fit in the budget
  std::size_t findingsPlaced = 0;  // findings written into cards, rules and tables
};

// The whole card of page.cards[index], for a page whose cards hold only what the contents show
// of every style (its name, kind, rules, whether it is written back, its own findings and its
// fate): a sheet of many styles has far more than fit on the page.
using CardMaker = std::function<PreviewCard(std::size_t index)>;

// The page as UTF-8 HTML. Nothing but the writer's own markup, escaped texts and the style sheet
// it builds from safeCssValue; a Content-Security-Policy forbids scripts and every load.
// makeCard, where given, makes each card the page shows just before it is written.
WrittenPage writePreviewHtml(const PreviewPage& page, std::size_t budgetBytes = kPageBudgetBytes,
                             const CardMaker& makeCard = {});

// Text for an HTML element or a quoted attribute: & < > " ' as references, control characters
// but tab and line feed dropped, and bytes that are not UTF-8 as U+FFFD.
std::string escapeHtml(std::string_view text);

// The script of a family list's names: kana make Japanese, hangul Korean, other Han
// characters Chinese but for the Japanese words 明朝 and ゴシック; a known family name in
// Latin letters (MS Mincho, SimSun, Malgun Gothic ...) tells its script too.
SampleScript scriptOfFamilies(std::string_view families);

}  // namespace kqcss::tool
