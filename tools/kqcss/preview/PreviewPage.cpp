// Writing the preview page.
#include "kqcss/preview/PreviewPage.h"

#include <array>
#include <optional>
#include <string>

#include "kqcss/preview/SafeCss.h"

namespace kqcss::tool {
namespace {

// No script and no load of any kind: the page holds its own style sheet and nothing else.
constexpr const char* kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; font-src 'none'; "
    "base-uri 'none'; form-action 'none'";

// The page's own look. The samples stand on a white "paper" in both colour schemes, so that
// what a style does to its text reads as it would in a document. Printed, the cards stand two
// abreast in a smaller type, and the contents stay.
constexpr const char* kPageStyle = R"(:root { color-scheme: light dark; }
body { margin: 0 auto; max-width: 72rem; padding: 1.5rem; font: 15px/1.45 system-ui, sans-serif;
  background: #f4f4f1; color: #1d1d1f; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.2rem; margin: 0 0 .5rem; }
h3 { font-size: .95rem; margin: .75rem 0 .25rem; }
a { color: #0b57a4; }
.lead { margin: 0 0 1rem; color: #555; }
.summary dl { display: grid; grid-template-columns: repeat(auto-fill, minmax(11rem, 1fr));
  gap: .5rem; margin: 0 0 1rem; }
.summary div { background: #fff; border: 1px solid #d6d6d0; border-radius: 6px; padding: .5rem .75rem; }
.summary dt { font-size: .85rem; color: #555; }
.summary dd { margin: 0; font-size: 1.4rem; font-weight: 600; }
.losses, .toc { background: #fff; border: 1px solid #d6d6d0; border-radius: 8px; padding: .75rem 1rem;
  margin: 0 0 1rem; }
.losses ol { margin: .25rem 0; padding-left: 1.5rem; }
.losses li { margin: .1rem 0; }
.toc ol { columns: 16rem; column-gap: 1.5rem; margin: .25rem 0 .75rem; padding-left: 0;
  list-style: none; font-size: .9rem; }
.toc li { break-inside: avoid; overflow-wrap: anywhere; }
.toc ol.long { columns: auto; }
.toc .jump { font-size: .9rem; }
.fate { font-size: .75rem; font-weight: 600; border-radius: 3px; padding: 0 .3rem; margin-left: .4rem;
  white-space: nowrap; }
.f-lost { background: #fbe3e0; color: #8a1c10; }
.f-changed { background: #fcefd2; color: #6b4500; }
.f-rewritten { background: #e3eefb; color: #17457a; }
.f-kept { background: #e2f3e4; color: #1d5b27; }
.f-out { background: #e8e8e4; color: #444; }
.card { background: #fff; border: 1px solid #d6d6d0; border-radius: 8px; padding: 1rem;
  margin: 0 0 1rem; }
.card .kind { font-size: .85rem; font-weight: normal; color: #555; margin-left: .5rem; }
.why { font-size: .85rem; color: #555; margin: -.25rem 0 .5rem; }
.name, code, pre { font-family: ui-monospace, monospace; }
.pair, .notes { display: grid; grid-template-columns: 1fr 1fr; gap: 1rem; }
.notes { font-size: .9rem; }
.side { margin: 0; min-width: 0; }
.side figcaption { font-size: .85rem; font-weight: 600; color: #555; margin-bottom: .25rem; }
.paper { background: #fff; color: #000; font-family: "Times New Roman", serif; font-size: 12pt;
  line-height: normal; text-align: left; border: 1px solid #c8c8c0; padding: 8px 12px;
  overflow: hidden; }
.paper .plain { color: #6b6b6b; margin: 0; padding: 0; }
.paper .list { padding-left: 2.5em; }
.paper .li { display: list-item; }
.paper table { border-collapse: separate; border-spacing: 0; margin: 0; }
.paper td.plain { border: 1px dotted #aaa; padding: 2px 6px; }
.none { color: #777; font-style: italic; margin: 0; }
pre { font-size: .8rem; background: #f0f0ec; border-radius: 4px; padding: .4rem .6rem;
  margin: .5rem 0 0; white-space: pre-wrap; overflow-wrap: anywhere; }
.ruleref, .notdrawn, .cut { font-size: .8rem; color: #666; margin: .25rem 0 0; }
.cut { font-size: .9rem; color: #8a1c10; }
ul { margin: .25rem 0; padding-left: 1.25rem; }
li { overflow-wrap: anywhere; }
ul.findings { font-size: .85rem; }
details.defaults { grid-column: 1 / -1; font-size: .85rem; color: #555; }
details.defaults summary { cursor: pointer; }
table.left { border-collapse: collapse; width: 100%; }
table.left th, table.left td { text-align: left; border-bottom: 1px solid #d6d6d0; padding: .3rem .5rem;
  overflow-wrap: anywhere; vertical-align: top; }
@media (prefers-color-scheme: dark) {
  body { background: #1b1c1e; color: #e4e4e2; }
  a { color: #8ab8f0; }
  .lead, .summary dt, .card .kind, .side figcaption, .notdrawn, .ruleref, .why,
  details.defaults { color: #a9a9a6; }
  .summary div, .card, .losses, .toc { background: #26282b; border-color: #3c3e42; }
  pre { background: #1f2023; }
  table.left th, table.left td { border-color: #3c3e42; }
}
@media (max-width: 40rem) { .pair, .notes { grid-template-columns: 1fr; } }
@media print {
  body { background: #fff; color: #000; max-width: none; padding: 0; font-size: 8pt; }
  h1 { font-size: 13pt; } h2 { font-size: 10pt; margin-bottom: 2pt; }
  .summary dl { grid-template-columns: repeat(6, 1fr); gap: 3pt; }
  .summary dd { font-size: 10pt; }
  .summary div, .losses, .toc { padding: 2pt 4pt; }
  .cardlist { display: grid; grid-template-columns: 1fr 1fr; gap: 4pt; align-items: start; }
  .card, .summary div { background: #fff; border-color: #999; break-inside: avoid; padding: 4pt;
    margin: 0; }
  .pair, .notes { grid-template-columns: 1fr 1fr; gap: 4pt; }
  .paper { padding: 2pt 4pt; }
  pre { background: #fff; border: 1px solid #ccc; font-size: 7pt; padding: 1pt 3pt; margin-top: 2pt; }
  ul { margin: 1pt 0; }
  h3 { margin: 3pt 0 1pt; font-size: 8pt; }
  .lead, .paper .plain, .notdrawn, details.defaults, .toc .jump { display: none; }
  .toc ol { columns: 4; font-size: 7pt; }
}
)";

// The sample texts, in the script a style's family is made for.
struct SampleTexts {
  // Value of the lang attribute on the sample. writeSample leaves it off for Latin text, which the
  // page's own lang="en" already covers.
  const char* lang;
  const char* paragraph;
  const char* item;
  const char* run;
  const char* cell;
};

// writeSample indexes this array with the number of the card's SampleScript, unchecked. The rows
// must stand in the order of that enum, and a new script needs its row here, or the index runs
// past the end.
constexpr std::array<SampleTexts, 4> kSampleTexts = {{
    {"en",
     "The quick brown fox jumps over the lazy dog. A second sentence runs on, so that the "
     "paragraph wraps and shows its line spacing and its indents.",
     "A second item of the same list", "these words in the character style",
     "A cell in the style"},
    {"ja",
     "いろはにほへと、ちりぬるを。二つ目の文が続いて段落が折り返し、行の間隔と字下げが"
     "見えるようにします。",
     "同じリストの二つ目の項目", "この文字スタイルの言葉", "このスタイルのセル"},
    {"zh",
     "敏捷的棕色狐狸跳过了那只懒狗。第二个句子接着写下去，让段落换行，显出行距和缩进。",
     "同一列表的第二项", "这几个字用字符样式", "这个样式的单元格"},
    {"ko",
     "다람쥐 헌 쳇바퀴에 타고파. 두 번째 문장이 이어져서 문단이 줄을 바꾸고 줄 간격과 "
     "들여쓰기를 보여 줍니다.",
     "같은 목록의 두 번째 항목", "이 문자 스타일의 낱말들", "이 스타일의 셀"},
}};

// The longest contents list still laid out in columns: 2000 entries keep them, 2001 get the class
// "long", which the page style sets to a single column.
constexpr std::size_t kColumnedEntries = 2000;

// The names must match the .f- rules in kPageStyle. writeCard also puts them in data-fate, so a
// renamed class changes that attribute too. The return after the switch serves a value outside the
// enumerators.
const char* fateClass(CardFate fate) {
  switch (fate) {
    case CardFate::Lost: return "f-lost";
    case CardFate::Changed: return "f-changed";
    case CardFate::Rewritten: return "f-rewritten";
    case CardFate::Kept: return "f-kept";
  }
  return "f-kept";
}

// The words on the badge of a card and of a contents entry. Single findings use the shorter
// fateWord instead.
const char* fateLabel(CardFate fate) {
  switch (fate) {
    case CardFate::Lost: return "loses something";
    case CardFate::Changed: return "changes in meaning";
    case CardFate::Rewritten: return "kept, in another form";
    case CardFate::Kept: return "kept as written";
  }
  return "";
}

// Writes one code point as UTF-8, in one to four bytes. U+00E9 takes the second branch: 0xC0 | 3
// gives C3 and 0x80 | 0x29 gives A9. Surrogates and values past 0x10FFFF are not tested here, so
// the caller must have ruled them out, as escapeHtml does.
void appendCodePoint(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// The declarations of a rule that draw a sample, and those it cannot draw, as text.
struct SampleRules {
  // Goes unescaped into the page's style element, so a value may get in here only through
  // safeCssValue.
  std::string css;                    // "property: value; ..." for the page's style sheet
  std::vector<std::string> notDrawn;  // "position: absolute", as the sheet has them, each once
};

// The declaration as the sheet has it, from value and not from drawn, without a closing semicolon.
// The result is plain text: whoever puts it in the page has to escape it.
std::string declarationText(const PreviewDeclaration& declaration) {
  return declaration.property + ": " + declaration.value +
         (declaration.important ? " !important" : "");
}

// Splits the declarations in two, keeping their order. One is drawn only if isSampleProperty takes
// its property and safeCssValue returns a value for it; failing either, it is told in notDrawn.
// Since the order in css is that of the sheet, a later declaration of a property still overrides
// an earlier one in the browser.
SampleRules sampleRules(const std::vector<PreviewDeclaration>& declarations) {
  SampleRules rules;
  for (const PreviewDeclaration& declaration : declarations) {
    std::optional<std::string> value;
    if (isSampleProperty(declaration.property)) {
      // A non-empty drawn is the value with its var() references resolved and goes first, since
      // the page does not define the sheet's custom properties.
      value = safeCssValue(declaration.drawn.empty() ? declaration.value : declaration.drawn);
    }
    if (!value) {
      std::string text = declarationText(declaration);
      // A rule that repeats one declaration many times tells it once.
      if (rules.notDrawn.empty() || rules.notDrawn.back() != text) {
        rules.notDrawn.push_back(std::move(text));
      }
      continue;
    }
    // Each declaration brings its own leading space and closing semicolon, so head can set the
    // whole string between braces. The !important is kept because several rules may meet on one
    // sample, and it decides which of them wins there.
    rules.css += " " + declaration.property + ": " + *value +
                 (declaration.important ? " !important" : "") + ";";
  }
  return rules;
}

// One line a declaration; a value drawn with its var() references resolved says with what.
std::string ruleText(const std::vector<PreviewDeclaration>& declarations) {
  std::string text;
  for (const PreviewDeclaration& declaration : declarations) {
    text += declarationText(declaration) + ";";
    // The note looks like a CSS comment but is for reading only: both callers pass this text
    // through escapeHtml into a pre element, not into the style sheet.
    if (!declaration.drawn.empty()) text += " /* drawn as " + declaration.drawn + " */";
    text += "\n";
  }
  // Drops the newline after the last declaration. A rule without declarations leaves the text
  // empty, and pop_back on an empty string is undefined, hence the test.
  if (!text.empty()) text.pop_back();
  return text;
}

const char* fateWord(CardFate fate) {
  switch (fate) {
    case CardFate::Lost: return "lost";
    case CardFate::Changed: return "changed";
    case CardFate::Rewritten: return "same meaning";
    case CardFate::Kept: return "note";
  }
  return "";
}

std::string findingText(const PreviewPage& page, const PreviewFinding& finding) {
  std::string text = "line " + std::to_string(finding.line) + ", " + fateWord(finding.fate) +
                     ": " + page.messages[finding.message];
  if (finding.times > 1) text += " (" + std::to_string(finding.times) + " times)";
  return text;
}

// Writes one page and is then used up. Writing the cards records which cards were shown, which
// rules were drawn and where, and how many findings were placed. The contents and the head depend
// on those records, so they are built after the body although they stand before it in the page.
class PageWriter {
 public:
  // Keeps references to the page and to makeCard, so both must outlive the writer. The vectors get
  // one slot for each rule or card up front, because the writing methods index them directly.
  PageWriter(const PreviewPage& page, std::size_t budget, const CardMaker& makeCard)
      : page_(page), budget_(budget), makeCard_(makeCard), ruleWhere_(page.rules.size()),
        ruleWhereName_(page.rules.size()), ruleDrawn_(page.rules.size(), false),
        cardShown_(page.cards.size(), false) {}

  // To be called once for each object: the findings count and the places of the rules are not
  // reset.
  WrittenPage write();

 private:
  // Anchors count from one, so card 0 is "style-1". The article's id and the links to it both come
  // from here and so cannot drift apart.
  std::string cardId(std::size_t card) const { return "style-" + std::to_string(card + 1); }
  void writeCard(std::string& out, const PreviewCard& card, std::size_t index);
  // classes, side and rules go into attributes without escaping, so they may hold only names and
  // numbers built by this class.
  void writeSample(std::string& out, const PreviewCard& card, const std::string& classes,
                   const char* side, const std::string& rules);
  // where is an anchor without its "#". It must not be empty, since an empty entry in ruleWhere_
  // means that the rule has not been shown yet.
  void writeRuleOnce(std::string& out, std::uint32_t rule, const std::string& where,
                     const std::string& whereName);
  void writeList(std::string& out, const char* heading, const std::vector<std::string>& items);
  void writeNotDrawn(std::string& out, const std::vector<std::string>& notDrawn);
  // The findings as a list, counted as placed.
  void writeFindings(std::string& out, const std::vector<PreviewFinding>& findings);
  // Needs the final findings count and the records of what was drawn, so it has to run after
  // everything that places findings.
  std::string head();
  // Reads cardShown_ to choose between a link and a bare name, so the cards must have been written
  // before.
  std::string overview(const std::vector<std::size_t>& order, std::size_t firstKept);
  // used is the number of bytes already charged to the whole budget, the estimate for the contents
  // included.
  std::string leftOutTable(std::size_t used);

  const PreviewPage& page_;
  // In bytes. It is checked between cards, findings and table rows, so the last one written may
  // run past it.
  std::size_t budget_;
  // May be empty; the cards are then taken from the page as they are.
  const CardMaker& makeCard_;
  // Where each rule is shown first, an anchor of its card or left-out row, and that style's name.
  std::vector<std::string> ruleWhere_;
  std::vector<std::string> ruleWhereName_;
  std::vector<bool> ruleDrawn_;           // a shown sample is drawn with the rule's class
  std::vector<bool> cardShown_;
  // Kept here because a card made by makeCard_ is gone by the time head writes its class.
  std::vector<SampleRules> backRules_;    // of the shown cards, by card
  // The sum of the findings' times, not the number of list entries. It ends up in the page's meta
  // element and in WrittenPage.
  std::size_t findingsPlaced_ = 0;
};

void PageWriter::writeFindings(std::string& out, const std::vector<PreviewFinding>& findings) {
  out += "<ul class=\"findings\">";
  for (const PreviewFinding& finding : findings) {
    out += "<li>" + escapeHtml(findingText(page_, finding)) + "</li>";
    // A finding told once with "(3 times)" counts as three, so the total stays comparable with a
    // count of single occurrences.
    findingsPlaced_ += finding.times;
  }
  out += "</ul>";
}

void PageWriter::writeNotDrawn(std::string& out, const std::vector<std::string>& notDrawn) {
  if (notDrawn.empty()) return;
  out += "<p class=\"notdrawn\">Not drawn in the sample: ";
  for (std::size_t i = 0; i < notDrawn.size(); ++i) {
    out += (i ? "; <code>" : "<code>") + escapeHtml(notDrawn[i]) + "</code>";
  }
  out += "</p>";
}

// The heading is written unescaped and must be a literal; the items are escaped here. An empty
// list writes nothing, not even its heading.
void PageWriter::writeList(std::string& out, const char* heading,
                           const std::vector<std::string>& items) {
  if (items.empty()) return;
  out += "<div><h3>";
  out += heading;
  out += "</h3><ul>";
  for (const std::string& item : items) out += "<li>" + escapeHtml(item) + "</li>";
  out += "</ul></div>";
}

void PageWriter::writeSample(std::string& out, const PreviewCard& card,
                             const std::string& classes, const char* side,
                             const std::string& rules) {
  const SampleTexts& text = kSampleTexts[static_cast<std::size_t>(card.script)];
  // The lang attribute lets the browser choose glyphs for the script: Chinese and Japanese share
  // code points that are drawn differently.
  std::string lang = card.script == SampleScript::Latin ? "" : std::string(" lang=\"") + text.lang + "\"";
  // One attribute string serves all four forms. It starts at class= and is put into whichever
  // element the form needs, a div, span or td.
  std::string sample = std::string("class=\"sample ") +
                       (card.form == SampleForm::ListItem ? "li " : "") + classes +
                       "\" data-side=\"" + side + "\"" + lang;
  // The back side passes an empty string, so data-rules is present only on samples of the sheet's
  // own rules.
  if (!rules.empty()) sample += " data-rules=\"" + rules + "\"";
  out += "<div class=\"paper\">";
  switch (card.form) {
    case SampleForm::Paragraph:
      // The sample is a div and not a p because browsers give p margins of their own, which would
      // mix with those of the style. The plain neighbours have zero margins, so the gaps seen come
      // from the style.
      out += "<div class=\"plain\">A plain paragraph before the style.</div><div " + sample + ">" +
             text.paragraph + "</div><div class=\"plain\">A plain paragraph after it.</div>";
      break;
    case SampleForm::ListItem:
      // Two items with the same classes make the spacing between items visible. Only the first
      // carries the data attributes, so a card has one marked sample on each side. The divs become
      // list items through the class "li" in kPageStyle.
      out += "<div class=\"plain\">A plain paragraph before the list.</div><div class=\"list\">"
             "<div " + sample + " data-item=\"1\">" + text.paragraph + "</div><div class=\"li " +
             classes + "\"" + lang + ">" + text.item + "</div></div>";
      break;
    case SampleForm::Character:
      out += "<p class=\"plain\">A plain paragraph with <span " + sample + ">" + text.run +
             "</span> and plain words after them.</p>";
      break;
    case SampleForm::TableCell:
      out += "<table><tr><td " + sample + ">" + text.cell +
             "</td><td class=\"plain\">a plain cell</td></tr></table>";
      break;
  }
  out += "</div>";
}

// A rule's text, what it cannot draw and its findings, where it is first shown; a pointer to
// that place everywhere else.
void PageWriter::writeRuleOnce(std::string& out, std::uint32_t rule, const std::string& where,
                               const std::string& whereName) {
  // Cards may share a rule, for instance one with several selectors. Printing it at its first
  // place only keeps the page smaller and counts its findings once.
  const PreviewRule& shown = page_.rules[rule];
  const std::string id = std::to_string(rule + 1);
  if (!ruleWhere_[rule].empty()) {
    const std::string& first = ruleWhere_[rule];
    out += "<p class=\"ruleref\">The rule of line " + std::to_string(shown.line) +
           (shown.findings.empty() ? "" : " and its findings") + ", shown with <a href=\"#" +
           first + "\">" + escapeHtml(ruleWhereName_[rule]) + "</a>.</p>";
    return;
  }
  // Recorded as soon as the rule is printed, so the next card that holds it takes the pointer
  // above.
  ruleWhere_[rule] = where;
  ruleWhereName_[rule] = whereName;
  out += "<pre class=\"rule\" id=\"rule-" + id + "\" data-rule=\"" + id + "\">" +
         escapeHtml(ruleText(shown.declarations)) + "</pre>";
  // Only notDrawn is of use here; the css half of the same split is written by head.
  writeNotDrawn(out, sampleRules(shown.declarations).notDrawn);
  if (!shown.findings.empty()) {
    writeFindings(out, shown.findings);
  }
}

// Writes the two samples side by side, then the notes. It expects write to have filled
// backRules_[index], and it marks the rules it draws so that head gives them a class.
void PageWriter::writeCard(std::string& out, const PreviewCard& card, std::size_t index) {
  const std::string number = std::to_string(index + 1);
  const std::string id = cardId(index);
  out += "<article class=\"card\" id=\"" + id + "\" data-style=\"" + number + "\" data-fate=\"" +
         fateClass(card.fate) + "\">\n<h2><span class=\"name\">" + escapeHtml(card.name) +
         "</span><span class=\"kind\">" + escapeHtml(card.kind) + "</span><span class=\"fate " +
         fateClass(card.fate) + "\">" + fateLabel(card.fate) + "</span></h2>\n";
  if (!card.formReason.empty()) out += "<p class=\"why\">" + escapeHtml(card.formReason) + "</p>\n";
  out += "<div class=\"pair\">\n";

  // As written: one class for each of its rules, in the sheet's order, so the browser merges
  // them as it would.
  out += "<figure class=\"side written\"><figcaption>As written</figcaption>";
  if (!page_.hasSource) {
    out += "<p class=\"none\">No style sheet.</p>";
  } else if (card.rules.empty()) {
    out += "<p class=\"none\">The sheet sets nothing for this selector.</p>";
  } else {
    // For rules 0 and 2 classes becomes "r1 r3" and rules "1 3". The order of names within a class
    // attribute has no effect in a browser; what decides between rules is the order of the .rN
    // blocks, which head writes by ascending index.
    std::string classes;
    std::string rules;
    for (std::uint32_t rule : card.rules) {
      const std::string id = std::to_string(rule + 1);
      classes += (classes.empty() ? "r" : " r") + id;
      rules += (rules.empty() ? "" : " ") + id;
      // Without this mark head leaves out the class and the sample stays unstyled.
      ruleDrawn_[rule] = true;
    }
    writeSample(out, card, classes, "written", rules);
    // Comes after the sample, so the drawing stands on top and the text of each rule, or the
    // pointer to it, below.
    for (std::uint32_t rule : card.rules) writeRuleOnce(out, rule, id, card.name);
  }
  out += "</figure>\n";

  out += "<figure class=\"side back\"><figcaption>As the host writes it back</figcaption>";
  // A card without a written rule gets a sentence in place of the sample. head tests the same flag
  // and writes no class for it.
  if (!card.writtenBack) {
    out += "<p class=\"none\">The export writes no rule for this style: it sets nothing the "
           "export writes.</p>";
  } else {
    // Card 2 uses the class "s3b". The suffix and number must match what head writes.
    writeSample(out, card, "s" + number + "b", "back", "");
    out += "<pre class=\"rule\">" + escapeHtml(ruleText(card.back)) + "</pre>";
    writeNotDrawn(out, backRules_[index].notDrawn);
  }
  out += "</figure>\n</div>\n";

  std::vector<std::string> own;
  for (const PreviewFinding& finding : card.dropped) {
    own.push_back(findingText(page_, finding));
    // These findings go through writeList, which does not count, so they are added here. The
    // entries of card.changed are plain strings and have no part in the count.
    findingsPlaced_ += finding.times;
  }
  // The notes grid is opened only if one of its three parts has content, so that an untouched
  // style shows no empty block.
  if (!own.empty() || !card.changed.empty() || !card.defaults.empty()) {
    out += "<div class=\"notes\">";
    writeList(out, "Of the style", own);
    writeList(out, "Added by the export", card.changed);
    if (!card.defaults.empty()) {
      std::string names;
      std::string all;
      for (const std::string& item : card.defaults) {
        // The name is what stands before the colon: "margin-top: 0" and "color: black" give the
        // summary "margin-top, color", while all keeps both in full. An item without a colon makes
        // find return npos, and substr then takes it whole.
        names += (names.empty() ? "" : ", ") + item.substr(0, item.find(':'));
        all += (all.empty() ? "" : "; ") + item;
      }
      out += "<details class=\"defaults\"><summary>The export adds its defaults for " +
             escapeHtml(names) + "</summary><code>" + escapeHtml(all) + "</code></details>";
    }
    out += "</div>\n";
  }
  out += "</article>\n";
}

std::string PageWriter::head() {
  std::string out;
  const std::string file = escapeHtml(page_.file);
  out += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  out += std::string("<meta http-equiv=\"Content-Security-Policy\" content=\"") + kContentPolicy +
         "\">\n";
  // The count is copied into the text at this point, so findings placed after head runs would be
  // missing from it.
  out += "<meta name=\"findings-placed\" content=\"" + std::to_string(findingsPlaced_) + "\">\n";
  out += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
         "<meta name=\"color-scheme\" content=\"light dark\">\n";
  out += "<title>kqcss preview: " + file + "</title>\n<style>\n" + kPageStyle;
  out += "/* One class for each sample: rN a rule of the sheet, sNb a rule written back. */\n";
  // Ascending rule index is the order of the sheet. All these selectors are single classes of
  // equal specificity, so between two normal declarations the later block wins, as it must for the
  // sample to look as the sheet would make it.
  for (std::size_t r = 0; r < page_.rules.size(); ++r) {
    // Rules that belong to no shown card are skipped, which keeps a page cut by its budget from
    // carrying styles nobody uses.
    if (!ruleDrawn_[r]) continue;
    out += ".r" + std::to_string(r + 1) + " {" + sampleRules(page_.rules[r].declarations).css +
           " }\n";
  }
  for (std::size_t i = 0; i < page_.cards.size(); ++i) {
    // backRules_ is filled only for shown cards. The flag is read from the page's own card here
    // but from the made one in writeCard, so a CardMaker must leave writtenBack in agreement with
    // the page.
    if (!cardShown_[i] || !page_.cards[i].writtenBack) continue;
    out += ".s" + std::to_string(i + 1) + "b {" + backRules_[i].css + " }\n";
  }
  out += "</style>\n</head>\n<body>\n";
  out += "<header><h1>What the host makes of <span class=\"name\">" + file + "</span></h1>\n";
  out += "<p class=\"lead\">" + escapeHtml(page_.container) + ". ";
  out += page_.hasSource
             ? "Each style shows a sample as the sheet writes it (its rules for that selector, in "
               "order) beside the rule the filter writes back after the import. The styles that "
               "lose something or change in meaning come first."
             : "The input holds no style sheet, so each style shows only the rule the filter "
               "writes for it.";
  out += "</p></header>\n";
  return out;
}

// Builds the summary figures, the largest losses and the contents. order holds card indexes, with
// those before firstKept losing something or changing; it lists all the cards, shown or not.
std::string PageWriter::overview(const std::vector<std::size_t>& order, std::size_t firstKept) {
  std::string out = "<section class=\"summary\"><h2>Summary</h2><dl>";
  for (const PreviewFigure& figure : page_.summary) {
    out += "<div><dt>" + escapeHtml(figure.label) + "</dt><dd>" + std::to_string(figure.value) +
           "</dd></div>";
  }
  out += "</dl></section>\n";

  if (!page_.topLosses.empty()) {
    out += "<section class=\"losses\" id=\"losses\"><h2>Lost most</h2><ol>";
    for (const TopLoss& loss : page_.topLosses) {
      out += "<li>" + escapeHtml(loss.cause) + " <small>(" + std::to_string(loss.count) +
             (loss.count == 1 ? " time" : " times") + ")</small>";
      for (std::size_t i = 0; i < loss.cards.size(); ++i) {
        std::size_t card = loss.cards[i];
        out += i ? ", " : ": ";
        // A card past the budget has no article, so a link to it would lead nowhere; its bare name
        // is written instead.
        if (cardShown_[card]) {
          out += "<a href=\"#" + cardId(card) + "\">" + escapeHtml(page_.cards[card].name) + "</a>";
        } else {
          out += escapeHtml(page_.cards[card].name);
        }
      }
      out += "</li>";
    }
    out += "</ol></section>\n";
  }

  // Every style with its worst fate: first those that lose something or change, then the rest.
  out += "<nav class=\"toc\" id=\"contents\"><h2>Contents</h2>";
  const std::size_t kept = order.size() - firstKept;
  out += "<p class=\"jump\">" + std::to_string(firstKept) +
         " styles lose something or change in meaning; <a href=\"#contents-kept\">" +
         std::to_string(kept) + " come back with their meaning</a>";
  if (!page_.leftOut.empty()) {
    out += "; <a href=\"#left-out\">" + std::to_string(page_.leftOut.size()) + " are left out</a>";
  }
  out += ".</p>";
  // Writes the half-open range from..to of order as one list, so the two calls below split the
  // cards at firstKept without overlap or gap. An empty range gives an empty list.
  auto entries = [&](std::size_t from, std::size_t to) {
    // Columns of tens of thousands of entries take the browser seconds to lay out.
    out += to - from > kColumnedEntries ? "<ol class=\"long\">" : "<ol>";
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t card = order[i];
      const PreviewCard& shown = page_.cards[card];
      out += "<li>";
      if (cardShown_[card]) {
        out += "<a href=\"#" + cardId(card) + "\">" + escapeHtml(shown.name) + "</a>";
      } else {
        out += escapeHtml(shown.name) + " <small>(not on this page)</small>";
      }
      out += std::string("<span class=\"fate ") + fateClass(shown.fate) + "\">" +
             fateLabel(shown.fate) + "</span></li>";
    }
    out += "</ol>";
  };
  entries(0, firstKept);
  // The id is the target of the link in the sentence above the lists, and is written even when no
  // style follows it.
  out += "<h3 id=\"contents-kept\">Styles that come back with their meaning</h3>";
  entries(firstKept, order.size());
  if (!page_.leftOut.empty()) {
    out += "<h3>Left out</h3><ol>";
    for (std::size_t i = 0; i < page_.leftOut.size(); ++i) {
      out += "<li><a href=\"#left-" + std::to_string(i + 1) + "\">" +
             escapeHtml(page_.leftOut[i].name) + "</a><span class=\"fate f-out\">left out</span></li>";
    }
    out += "</ol>";
  }
  out += "</nav>\n";
  return out;
}

// Gives one row to each left-out style, with its reason and the findings not yet told elsewhere.
// It runs after the cards, so a rule that a card has shown gets a pointer to that card.
std::string PageWriter::leftOutTable(std::size_t used) {
  std::string out;
  if (page_.leftOut.empty()) return out;
  out += "<section class=\"card\" id=\"left-out\"><h2>Styles that make no record or are not "
         "written back</h2>\n<table class=\"left\"><tr><th>Selector or style</th><th>Why</th></tr>\n";
  for (std::size_t i = 0; i < page_.leftOut.size(); ++i) {
    // Tested before each row, and this way out closes the table and section itself. With 10 styles
    // and the limit met at i = 7, the line tells of 3 more. Findings of the rows not written stay
    // out of the count.
    if (used + out.size() >= budget_) {
      out += "</table><p class=\"cut\">And " + std::to_string(page_.leftOut.size() - i) +
             " more, past the page's size.</p></section>\n";
      return out;
    }
    const LeftOutStyle& style = page_.leftOut[i];
    const std::string id = "left-" + std::to_string(i + 1);
    out += "<tr id=\"" + id + "\"><td class=\"name\">" + escapeHtml(style.name) + "</td><td>" +
           escapeHtml(style.reason);
    if (!style.own.empty()) {
      writeFindings(out, style.own);
    }
    for (std::uint32_t rule : style.rules) {
      // A rule without findings adds nothing to the row; its text is not printed in this table
      // either.
      if (page_.rules[rule].findings.empty()) continue;
      if (ruleWhere_[rule].empty()) {
        // Only the findings: the rule draws nothing here.
        ruleWhere_[rule] = id;
        ruleWhereName_[rule] = style.name;
        writeFindings(out, page_.rules[rule].findings);
      } else {
        // The anchor may be that of a card or of an earlier row here, since both are recorded in
        // ruleWhere_.
        out += "<p class=\"ruleref\">The findings of its rule of line " +
               std::to_string(page_.rules[rule].line) + " are shown with <a href=\"#" +
               ruleWhere_[rule] + "\">" + escapeHtml(ruleWhereName_[rule]) + "</a>.</p>";
      }
    }
    out += "</td></tr>\n";
  }
  out += "</table></section>\n";
  return out;
}

// Settles the order first, then writes cards, loose findings and the left-out table, and last the
// contents and the head, which depend on what the others recorded. The pieces are joined in page
// order at the end.
WrittenPage PageWriter::write() {
  // The styles that lose something or change in meaning first, each group in table order.
  std::vector<std::size_t> order;
  for (std::size_t i = 0; i < page_.cards.size(); ++i) {
    // Relies on the numeric order of CardFate: what loses or changes meaning must be at or above
    // Changed. The second loop takes the exact complement, so each card enters order once.
    if (page_.cards[i].fate >= CardFate::Changed) order.push_back(i);
  }
  const std::size_t firstKept = order.size();
  for (std::size_t i = 0; i < page_.cards.size(); ++i) {
    if (page_.cards[i].fate < CardFate::Changed) order.push_back(i);
  }

  // Sized for all cards because writeCard and head index it by card; the slots of cards not shown
  // stay empty.
  backRules_.resize(page_.cards.size());
  // The contents hold every style whatever the budget, and the style sheet a rule or two for
  // each card; the cards get what is left of it.
  std::size_t contents = 0;
  // An estimate in bytes, not a measure: a name of 10 bytes is charged 270, for its contents entry
  // with link and badge and for its classes in the style sheet.
  for (const PreviewCard& card : page_.cards) contents += 2 * card.name.size() + 250;
  for (const LeftOutStyle& style : page_.leftOut) contents += style.name.size() + 100;
  // The sizes are unsigned, so a plain subtraction would wrap to a huge budget when the contents
  // alone exceed it.
  const std::size_t budget = budget_ > contents ? budget_ - contents : 0;
  std::string cards = "<section class=\"cards\"><div class=\"cardlist\">\n";
  std::size_t shown = 0;
  for (std::size_t at = 0; at < order.size(); ++at) {
    const std::size_t index = order[at];
    // The first card is written even when the budget is 0, so a page with styles shows at least
    // one. The test comes before the card, which may therefore run past the limit.
    if (shown > 0 && cards.size() >= budget) break;
    // Reached at the first kept style: closes the grid, writes the heading and opens a new grid.
    // With firstKept 0 there is no group above to set apart, and the heading is left out.
    if (at == firstKept && firstKept != 0) {
      cards += "</div>\n<h2 id=\"kept\">Styles that come back with their meaning</h2>"
               "<div class=\"cardlist\">\n";
    }
    // With a CardMaker the full card exists only during this turn of the loop, so the page does
    // not hold all cards in memory at once. The order and the contents still use the page's own
    // cards, which must have their names and fates.
    PreviewCard made;
    if (makeCard_) made = makeCard_(index);
    const PreviewCard& card = makeCard_ ? made : page_.cards[index];
    // Has to come before writeCard, which reads the undrawn declarations from this slot.
    backRules_[index] = sampleRules(card.back);
    cardShown_[index] = true;
    writeCard(cards, card, index);
    ++shown;
  }
  if (page_.cards.empty()) cards += "<p class=\"none\">No style is written back.</p>\n";
  cards += "</div>\n";
  // The loop stopped early. The number given is the whole budget in units of 1048576 bytes, before
  // the contents were taken off, so 8388608 reads as 8 MB.
  if (shown < order.size()) {
    cards += "<p class=\"cut\" id=\"cut\">The page stops here, at " +
             std::to_string(budget_ >> 20) + " MB: the other " +
             std::to_string(order.size() - shown) +
             " styles are listed in the contents by name only. kqcss check lists all their "
             "findings; a sheet split in parts shows each part in full.</p>\n";
  }
  cards += "</section>\n";

  std::string tail;
  if (!page_.sheetFindings.empty()) {
    tail += "<section class=\"card\"><h2>Dropped outside any style</h2><ul>";
    std::size_t told = 0;
    for (const PreviewFinding& finding : page_.sheetFindings) {
      // Cards and loose findings share the reduced budget. If the cards have used it up, the
      // section has an empty list and the line below tells how many findings it holds back.
      if (cards.size() + tail.size() >= budget) break;
      tail += "<li>" + escapeHtml(findingText(page_, finding)) + "</li>";
      findingsPlaced_ += finding.times;
      ++told;
    }
    tail += "</ul>";
    if (told < page_.sheetFindings.size()) {
      tail += "<p class=\"cut\">And " + std::to_string(page_.sheetFindings.size() - told) +
              " more, past the page's size: kqcss check lists them.</p>";
    }
    tail += "</section>\n";
  }
  // leftOutTable compares with the whole budget, so contents is added back. With a budget of 1000
  // and contents of 300, the cards stop at 700, and the table stops at 700 + 300, the same point.
  tail += leftOutTable(cards.size() + tail.size() + contents);

  WrittenPage written;
  // Must follow the cards, for its links, and head must follow leftOutTable, for the findings
  // count; swapping either would give a page that disagrees with its body.
  std::string top = overview(order, firstKept);
  written.html = head();
  // The 32 spare bytes cover the 16 of the closing tags, so the appends below do not reallocate.
  written.html.reserve(written.html.size() + top.size() + cards.size() + tail.size() + 32);
  written.html += top;
  written.html += cards;
  written.html += tail;
  written.html += "</body>\n</html>\n";
  written.cardsShown = shown;
  written.findingsPlaced = findingsPlaced_;
  return written;
}

}  // namespace

// Makes any bytes fit for HTML text and quoted attributes: markup characters become entities,
// well-formed UTF-8 is passed on, and each byte that starts no acceptable character becomes
// U+FFFD. It does not recognise existing entities, so escaping twice shows "&amp;" to the reader.
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      ++at;
      switch (byte) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        // Both kinds of quote are replaced, so the result can also stand inside an attribute
        // value.
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        default:
          // Control characters other than tab and newline are dropped without a replacement. A
          // carriage return goes too, so CR LF becomes a single newline.
          if (byte >= 0x20 && byte != 0x7F)
            out.push_back(static_cast<char>(byte));
          else if (byte == '\t' || byte == '\n')
            out.push_back(static_cast<char>(byte));
      }
      continue;
    }
    // The length follows from the lead byte. 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1
    // could only start overlong forms, and from 0xF5 on the value would exceed 0x10FFFF; all of
    // these get 0.
    std::size_t length = byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
    char32_t point = 0;
    // A sequence cut off by the end of the text is bad, and the test keeps the loop below from
    // reading past it.
    bool good = length != 0 && at + length <= text.size();
    if (good) {
      // Strips the length bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
      // and 0x07 for four.
      point = byte & (0x7F >> length);
      for (std::size_t i = 1; i < length && good; ++i) {
        auto next = static_cast<unsigned char>(text[at + i]);
        good = (next & 0xC0) == 0x80;
        point = (point << 6) | (next & 0x3F);
      }
      // Refuses overlong forms such as E0 80 80, surrogates, and values past 0x10FFFF such as F4
      // 90 80 80. Two-byte overlong forms are already out through the lead byte.
      good = good && !(length == 3 && point < 0x800) && !(length == 4 && point < 0x10000) &&
             point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
      // The C1 controls and the non-characters have no place in HTML text.
      good = good && !(point >= 0x80 && point <= 0x9F) && !(point >= 0xFDD0 && point <= 0xFDEF) &&
             (point & 0xFFFE) != 0xFFFE;
    }
    if (good) {
      appendCodePoint(out, point);
      at += length;
    } else {
      // Moves on by one byte, not by the length the lead byte promised, so nothing that follows is
      // swallowed. E3 81 followed by "<" gives two U+FFFD and then "&lt;".
      appendCodePoint(out, 0xFFFD);
      ++at;
    }
  }
  return out;
}

// makeCard is used only during this call. The contents list every style whatever budgetBytes says,
// so the result can be larger than it.
WrittenPage writePreviewHtml(const PreviewPage& page, std::size_t budgetBytes,
                             const CardMaker& makeCard) {
  return PageWriter(page, budgetBytes, makeCard).write();
}

// Looks at the characters first: kana or Hangul settle the script at once, while Han characters
// are only noted, as several scripts use them. If there are none of these, known font names
// written in Latin letters are searched for.
SampleScript scriptOfFamilies(std::string_view families) {
  bool han = false;
  // This word of Japanese font names is written in Han characters alone, so the kana test cannot
  // catch it. It turns a Han-only list from Chinese to Japanese.
  bool japaneseWord = families.find("明朝") != std::string_view::npos;
  for (std::size_t at = 0; at < families.size();) {
    auto byte = static_cast<unsigned char>(families[at]);
    // The length is taken from the lead byte without validating the rest. Each value is at least
    // 1, so the loop advances on malformed text too.
    std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    char32_t point = byte;
    // A character cut off at the end keeps its lead byte as the point. That is below 0x100 and
    // falls in none of the ranges tested.
    if (length > 1 && at + length <= families.size()) {
      point = byte & (0x7F >> length);
      for (std::size_t i = 1; i < length; ++i) {
        point = (point << 6) | (static_cast<unsigned char>(families[at + i]) & 0x3F);
      }
    }
    at += length;
    // Hiragana and katakana, then the halfwidth katakana.
    if ((point >= 0x3040 && point <= 0x30FF) || (point >= 0xFF66 && point <= 0xFF9F)) {
      return SampleScript::Japanese;
    }
    // Hangul syllables, then the jamo and the compatibility jamo. A name beginning with U+BC14
    // returns Korean at its first character.
    if ((point >= 0xAC00 && point <= 0xD7A3) || (point >= 0x1100 && point <= 0x11FF) ||
        (point >= 0x3130 && point <= 0x318F)) {
      return SampleScript::Korean;
    }
    // The main block of Han ideographs and Extension A. The scan goes on, since kana or Hangul
    // later in the list still take precedence.
    if ((point >= 0x4E00 && point <= 0x9FFF) || (point >= 0x3400 && point <= 0x4DBF)) han = true;
  }
  if (han) return japaneseWord ? SampleScript::Japanese : SampleScript::Chinese;
  std::string lower;
  // Lowers ASCII letters only. The bytes of other characters are copied as they are, which keeps
  // their UTF-8 intact and the result independent of the locale.
  for (char c : families) lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
  struct Known {
    std::string_view name;
    SampleScript script;
  };
  // Names must be in lower case to match the lowered list. They are matched as parts of it, so
  // "hiragino" also finds longer names that contain it.
  static constexpr Known kKnown[] = {
      {"ms mincho", SampleScript::Japanese},      {"ms gothic", SampleScript::Japanese},
      {"ms pmincho", SampleScript::Japanese},     {"ms pgothic", SampleScript::Japanese},
      {"meiryo", SampleScript::Japanese},         {"yu gothic", SampleScript::Japanese},
      {"yu mincho", SampleScript::Japanese},      {"hiragino", SampleScript::Japanese},
      {"noto sans jp", SampleScript::Japanese},   {"noto serif jp", SampleScript::Japanese},
      {"noto sans cjk jp", SampleScript::Japanese}, {"ipagothic", SampleScript::Japanese},
      {"ipamincho", SampleScript::Japanese},      {"simsun", SampleScript::Chinese},
      {"simhei", SampleScript::Chinese},          {"nsimsun", SampleScript::Chinese},
      {"microsoft yahei", SampleScript::Chinese}, {"microsoft jhenghei", SampleScript::Chinese},
      {"pingfang", SampleScript::Chinese},        {"mingliu", SampleScript::Chinese},
      {"kaiti", SampleScript::Chinese},           {"fangsong", SampleScript::Chinese},
      {"noto sans sc", SampleScript::Chinese},    {"noto sans tc", SampleScript::Chinese},
      {"noto sans cjk sc", SampleScript::Chinese}, {"wenquanyi", SampleScript::Chinese},
      {"malgun gothic", SampleScript::Korean},    {"gulim", SampleScript::Korean},
      {"dotum", SampleScript::Korean},            {"batang", SampleScript::Korean},
      {"gungsuh", SampleScript::Korean},          {"nanum", SampleScript::Korean},
      {"apple sd gothic neo", SampleScript::Korean}, {"noto sans kr", SampleScript::Korean},
      {"noto sans cjk kr", SampleScript::Korean},
  };
  for (const Known& known : kKnown) {
    // The first match in table order wins, not the first font in the list: "SimSun, Meiryo" gives
    // Japanese because "meiryo" stands earlier in the table.
    if (lower.find(known.name) != std::string::npos) return known.script;
  }
  // The answer for everything else, an empty list of families included.
  return SampleScript::Latin;
}

}  // namespace kqcss::tool
