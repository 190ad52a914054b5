// Writing the preview page.
#include "preview/PreviewPage.h"

#include <optional>
#include <sstream>

#include "preview/SafeCss.h"

namespace kqcss::tool {
namespace {

// No script and no load of any kind: the page holds its own style sheet and nothing else.
constexpr const char* kContentPolicy =
    "default-src 'none'; style-src 'unsafe-inline'; img-src 'none'; font-src 'none'; "
    "base-uri 'none'; form-action 'none'";

// The page's own look. The samples stand on a white "paper" in both colour schemes, so that
// what a style does to its text reads as it would in a document.
constexpr const char* kPageStyle = R"(:root { color-scheme: light dark; }
body { margin: 0 auto; max-width: 72rem; padding: 1.5rem; font: 15px/1.45 system-ui, sans-serif;
  background: #f4f4f1; color: #1d1d1f; }
h1 { font-size: 1.6rem; margin: 0 0 .25rem; }
h2 { font-size: 1.2rem; margin: 0 0 .5rem; }
h3 { font-size: .95rem; margin: .75rem 0 .25rem; }
.lead { margin: 0 0 1rem; color: #555; }
.summary dl { display: grid; grid-template-columns: repeat(auto-fill, minmax(11rem, 1fr));
  gap: .5rem; margin: 0 0 1.5rem; }
.summary div { background: #fff; border: 1px solid #d6d6d0; border-radius: 6px; padding: .5rem .75rem; }
.summary dt { font-size: .85rem; color: #555; }
.summary dd { margin: 0; font-size: 1.4rem; font-weight: 600; }
.card { background: #fff; border: 1px solid #d6d6d0; border-radius: 8px; padding: 1rem;
  margin: 0 0 1rem; }
.card .kind { font-size: .85rem; font-weight: normal; color: #555; margin-left: .5rem; }
.name, code, pre { font-family: ui-monospace, monospace; }
.pair, .notes { display: grid; grid-template-columns: 1fr 1fr; gap: 1rem; }
.notes { font-size: .9rem; }
.side { margin: 0; min-width: 0; }
.side figcaption { font-size: .85rem; font-weight: 600; color: #555; margin-bottom: .25rem; }
.paper { background: #fff; color: #000; font-family: "Times New Roman", serif; font-size: 12pt;
  line-height: normal; text-align: left; border: 1px solid #c8c8c0; padding: 8px 12px;
  overflow: hidden; }
.paper .plain { color: #6b6b6b; margin: 0; padding: 0; }
.paper table { border-collapse: separate; border-spacing: 0; margin: 0; }
.paper td.plain { border: 1px dotted #aaa; padding: 2px 6px; }
.none { color: #777; font-style: italic; margin: 0; }
pre { font-size: .8rem; background: #f0f0ec; border-radius: 4px; padding: .4rem .6rem;
  margin: .5rem 0 0; white-space: pre-wrap; overflow-wrap: anywhere; }
.notdrawn { font-size: .8rem; color: #666; margin: .25rem 0 0; }
ul { margin: .25rem 0; padding-left: 1.25rem; }
li { overflow-wrap: anywhere; }
table.left { border-collapse: collapse; width: 100%; }
table.left th, table.left td { text-align: left; border-bottom: 1px solid #d6d6d0; padding: .3rem .5rem;
  overflow-wrap: anywhere; }
@media (prefers-color-scheme: dark) {
  body { background: #1b1c1e; color: #e4e4e2; }
  .lead, .summary dt, .card .kind, .side figcaption, .notdrawn { color: #a9a9a6; }
  .summary div, .card { background: #26282b; border-color: #3c3e42; }
  pre { background: #1f2023; }
  table.left th, table.left td { border-color: #3c3e42; }
}
@media (max-width: 40rem) { .pair, .notes { grid-template-columns: 1fr; } }
@media print {
  body { background: #fff; color: #000; max-width: none; padding: 0; font-size: 10pt; }
  .card, .summary div { background: #fff; border-color: #999; break-inside: avoid; }
  pre { background: #fff; border: 1px solid #ccc; }
  .pair, .notes { grid-template-columns: 1fr 1fr; }
}
)";

// This goes into the page without escapeHtml, so it must stay free of markup characters.
constexpr const char* kSampleText =
    "The quick brown fox jumps over the lazy dog. A second sentence runs on, so that the "
    "paragraph wraps and shows its line spacing and its indents.";

// Writes one code point as UTF-8 in one to four bytes. It does not check its argument: escapeHtml
// rules out surrogates and values above 0x10FFFF before it calls this.
void appendCodePoint(std::string& out, char32_t point) {
  if (point < 0x80) {
    out.push_back(static_cast<char>(point));
  } else if (point < 0x800) {
    // Two bytes carry 5 and 6 bits: U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, which is C3 A9.
    out.push_back(static_cast<char>(0xC0 | (point >> 6)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else if (point < 0x10000) {
    // Three bytes carry 4, 6 and 6 bits: the replacement character U+FFFD becomes EF BF BD.
    out.push_back(static_cast<char>(0xE0 | (point >> 12)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  } else {
    // Four bytes carry 3, 6, 6 and 6 bits: U+1F600 becomes F0 9F 98 80.
    out.push_back(static_cast<char>(0xF0 | (point >> 18)));
    out.push_back(static_cast<char>(0x80 | ((point >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((point >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (point & 0x3F)));
  }
}

// The declarations that draw a sample, and those it cannot draw, as text.
struct SampleRules {
  // This text enters the style element unescaped, so sampleRules puts in only accepted property
  // names and the values safeCssValue returned.
  std::string css;                    // "property: value; ..." for the page's style sheet
  // These are kept as raw text, and writeSide escapes them when it writes them.
  std::vector<std::string> notDrawn;  // "position: absolute", as the sheet has them
};

// Gives the declaration as plain text with its value unchecked, such as "color: red !important".
// It is meant for reading, so the callers' output has to pass through escapeHtml before it reaches
// the page.
std::string declarationText(const PreviewDeclaration& declaration) {
  return declaration.property + ": " + declaration.value +
         (declaration.important ? " !important" : "");
}

// Splits the declarations in two by passing each through two gates: the property must be one a
// sample may use, and safeCssValue must return a value. What fails either gate is listed as not
// drawn. Both results keep the input order, which matters in the CSS because a later declaration
// of equal importance overrides an earlier one.
SampleRules sampleRules(const std::vector<PreviewDeclaration>& declarations) {
  SampleRules rules;
  for (const PreviewDeclaration& declaration : declarations) {
    std::optional<std::string> value;
    // The value stays empty when the property is refused, so the single test below covers both
    // gates.
    if (isSampleProperty(declaration.property)) value = safeCssValue(declaration.value);
    if (!value) {
      rules.notDrawn.push_back(declarationText(declaration));
      continue;
    }
    // The value written is the one safeCssValue returned, not the one in the declaration.
    rules.css += " " + declaration.property + ": " + *value +
                 (declaration.important ? " !important" : "") + ";";
  }
  return rules;
}

// Joins the declarations one to a line for the pre element, including those the sample does not
// draw.
std::string ruleText(const std::vector<PreviewDeclaration>& declarations) {
  std::string text;
  for (const PreviewDeclaration& declaration : declarations) {
    text += declarationText(declaration) + ";\n";
  }
  // The last newline goes, so the block does not end in one; pop_back on an empty string would be
  // undefined, hence the test.
  if (!text.empty()) text.pop_back();
  return text;
}

// Writes the markup that shows one style at work beside unstyled text. The class name links the
// sample to its rule in the page's style sheet, so it must be the name writePreviewHtml used
// there. Neither className nor side is escaped; both are built from fixed text and a card number.
void writeSample(std::ostream& out, const PreviewCard& card, const std::string& className,
                 const char* side) {
  const std::string sample = "class=\"sample " + className + "\" data-side=\"" + side + "\"";
  out << "<div class=\"paper\">";
  switch (card.form) {
    case SampleForm::Paragraph:
      // The plain blocks on both sides make the sample's outer spacing visible.
      out << "<div class=\"plain\">A plain paragraph before the style.</div>"
          << "<div " << sample << ">" << kSampleText << "</div>"
          << "<div class=\"plain\">A plain paragraph after it.</div>";
      break;
    case SampleForm::Character:
      out << "<p class=\"plain\">A plain paragraph with <span " << sample
          << ">these words in the character style</span> and plain words after them.</p>";
      break;
    case SampleForm::TableCell:
      // The cell needs a table around it, because an HTML parser ignores a td that stands outside
      // one.
      out << "<table><tr><td " << sample << ">A cell in the style</td>"
          << "<td class=\"plain\">a plain cell</td></tr></table>";
      break;
  }
  out << "</div>";
}

// Writes one half of a card: the sample, its full rule and the declarations left out of the
// drawing. When present is false, the absent sentence takes the place of all three. The caption
// and that sentence are written as they are, so they must be fixed text that is valid HTML.
void writeSide(std::ostream& out, const PreviewCard& card, const std::string& className,
               const char* side, const char* caption, const std::vector<PreviewDeclaration>& rule,
               const std::vector<std::string>& notDrawn, bool present, const char* absent) {
  out << "<figure class=\"side " << side << "\"><figcaption>" << caption << "</figcaption>";
  if (!present) {
    // The figure is closed here as well, since the early return skips the closing tag at the end.
    out << "<p class=\"none\">" << absent << "</p></figure>\n";
    return;
  }
  writeSample(out, card, className, side);
  out << "<pre class=\"rule\">" << escapeHtml(ruleText(rule)) << "</pre>";
  if (!notDrawn.empty()) {
    out << "<p class=\"notdrawn\">Not drawn in the sample: ";
    for (std::size_t i = 0; i < notDrawn.size(); ++i) {
      // The separator comes before each item but the first, which gives "a; b" with nothing
      // trailing.
      out << (i ? "; " : "") << "<code>" << escapeHtml(notDrawn[i]) << "</code>";
    }
    out << "</p>";
  }
  out << "</figure>\n";
}

// An empty list writes nothing, not even its heading, so a caller can pass both of a card's lists
// without testing each. The items are escaped here; the heading is not.
void writeList(std::ostream& out, const char* heading, const std::vector<std::string>& items) {
  if (items.empty()) return;
  out << "<div><h3>" << heading << "</h3><ul>";
  for (const std::string& item : items) out << "<li>" << escapeHtml(item) << "</li>";
  out << "</ul></div>";
}

}  // namespace

// Makes text of unknown origin fit for the page: markup characters become entities, most control
// characters are dropped, and bytes that are not valid UTF-8 become U+FFFD. Quotes are escaped as
// well, so the result can also stand inside a quoted attribute. It must be applied once only,
// since a second pass would turn "&amp;" into "&amp;amp;".
std::string escapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    // Where char is signed, bytes from 0x80 up would be negative and pass the ASCII test below
    // without this cast.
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
        case '"':
          out += "&quot;";
          break;
        case '\'':
          out += "&#39;";
          break;
        default:
          // Of the control characters only tab and newline survive; a carriage return is dropped,
          // so a CRLF line end becomes a single newline.
          if (byte >= 0x20 && byte != 0x7F)
            out.push_back(static_cast<char>(byte));
          else if (byte == '\t' || byte == '\n')
            out.push_back(static_cast<char>(byte));
      }
      continue;
    }
    // The lead byte gives the length of the sequence. Zero marks a byte that cannot start one: 80
    // to BF are continuation bytes, C0 and C1 could only begin overlong forms, and F5 upwards
    // would pass 0x10FFFF.
    std::size_t length = byte < 0xC2 ? 0 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : byte < 0xF5 ? 4 : 0;
    char32_t point = 0;
    // A sequence cut off by the end of the text fails here, before the loop below could read past
    // it.
    bool good = length != 0 && at + length <= text.size();
    if (good) {
      // The shift leaves just the lead byte's payload bits: the mask is 0x1F for length 2, 0x0F
      // for 3 and 0x07 for 4.
      point = byte & (0x7F >> length);
      for (std::size_t i = 1; i < length && good; ++i) {
        auto next = static_cast<unsigned char>(text[at + i]);
        // A continuation byte has 10 as its top two bits; the first that does not ends the loop.
        good = (next & 0xC0) == 0x80;
        point = (point << 6) | (next & 0x3F);
      }
      // Overlong forms must fail because the decoded point is written out again without escaping:
      // E0 80 BC would decode to 0x3C and put a bare "<" into the page. Surrogates and points
      // above 0x10FFFF are not characters in UTF-8 either.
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
      appendCodePoint(out, 0xFFFD);
      // Only one byte is skipped after a failure, so the next is tried afresh. E2 28 41 gives
      // U+FFFD followed by "(A", and the readable characters are not lost.
      ++at;
    }
  }
  return out;
}

// Builds the whole page in memory in two passes over the cards. The first makes the CSS classes,
// which have to be in the head; the second writes the body, using the not-drawn lists kept from
// the first. Text from the page's data goes through escapeHtml on its way out, except for the
// sample CSS, which sampleRules has filtered.
std::string writePreviewHtml(const PreviewPage& page) {
  std::ostringstream styles;
  // Both vectors run parallel to page.cards: entry i belongs to card i.
  std::vector<SampleRules> writtenRules;
  std::vector<SampleRules> backRules;
  for (std::size_t i = 0; i < page.cards.size(); ++i) {
    const PreviewCard& card = page.cards[i];
    writtenRules.push_back(sampleRules(card.written));
    backRules.push_back(sampleRules(card.back));
    // The class number is the index plus one, so the first card gets .s1w and .s1b. The second
    // pass builds the same names for the samples, and the two must change together.
    styles << ".s" << i + 1 << "w {" << writtenRules.back().css << " }\n";
    styles << ".s" << i + 1 << "b {" << backRules.back().css << " }\n";
  }

  std::ostringstream out;
  // Escaped once and used in both the title and the heading.
  const std::string file = escapeHtml(page.file);
  out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << kContentPolicy << "\">\n"
      << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      << "<meta name=\"color-scheme\" content=\"light dark\">\n"
      << "<title>kqcss preview: " << file << "</title>\n<style>\n"
      << kPageStyle << "/* One class for each sample: w as written, b as written back. */\n"
      << styles.str() << "</style>\n</head>\n<body>\n";

  out << "<header><h1>What the host makes of <span class=\"name\">" << file << "</span></h1>\n"
      << "<p class=\"lead\">" << escapeHtml(page.container) << ". "
      << (page.hasSource
              ? "Each style shows a sample as the sheet writes it (its rules for that selector, "
                "in order) beside the rule the filter writes back after the import."
              : "The input holds no style sheet, so each style shows only the rule the filter "
                "writes for it.")
      << "</p></header>\n";

  out << "<section class=\"summary\"><h2>Summary</h2><dl>";
  for (const PreviewFigure& figure : page.summary) {
    out << "<div><dt>" << escapeHtml(figure.label) << "</dt><dd>" << figure.value << "</dd></div>";
  }
  out << "</dl></section>\n<section class=\"cards\">\n";

  // The order must match the first pass, since the index picks the stored rules and the number
  // picks the class.
  for (std::size_t i = 0; i < page.cards.size(); ++i) {
    const PreviewCard& card = page.cards[i];
    const std::string number = std::to_string(i + 1);
    out << "<article class=\"card\" id=\"style-" << number << "\" data-style=\"" << number
        << "\">\n<h2><span class=\"name\">" << escapeHtml(card.name)
        << "</span><span class=\"kind\">" << escapeHtml(card.kind)
        << "</span></h2>\n<div class=\"pair\">\n";
    writeSide(out, card, "s" + number + "w", "written", "As written", card.written,
              writtenRules[i].notDrawn, page.hasSource,
              page.hasSource ? "The sheet sets nothing for this selector." : "No style sheet.");
    // The writtenBack flag decides whether this side shows a sample or the sentence that no rule
    // was written.
    writeSide(out, card, "s" + number + "b", "back", "As the host writes it back", card.back,
              backRules[i].notDrawn, card.writtenBack,
              "The export writes no rule for this style: it sets nothing the export writes.");
    out << "</div>\n";
    // The two-column wrapper is written only when at least one list has items, and writeList
    // leaves out the other if it is empty.
    if (!card.dropped.empty() || !card.changed.empty()) {
      out << "<div class=\"notes\">";
      writeList(out, "Dropped by the import", card.dropped);
      writeList(out, "Changed on the way back", card.changed);
      out << "</div>\n";
    }
    out << "</article>\n";
  }
  // Without cards the section would be blank, so a sentence stands in for them.
  if (page.cards.empty()) out << "<p class=\"none\">No style is written back.</p>\n";
  out << "</section>\n";

  // These findings belong to no card, so they get a section of their own, left out when there are
  // none.
  if (!page.sheetFindings.empty()) {
    out << "<section class=\"card\"><h2>Dropped outside any style</h2><ul>";
    for (const std::string& finding : page.sheetFindings) {
      out << "<li>" << escapeHtml(finding) << "</li>";
    }
    out << "</ul></section>\n";
  }
  if (!page.leftOut.empty()) {
    out << "<section class=\"card\"><h2>Styles that make no record or are not written back</h2>\n"
        << "<table class=\"left\"><tr><th>Selector or style</th><th>Why</th></tr>\n";
    for (const LeftOutStyle& style : page.leftOut) {
      out << "<tr><td class=\"name\">" << escapeHtml(style.name) << "</td><td>"
          << escapeHtml(style.reason);
      // The nested list sits in the same cell as the reason and is skipped when empty, which
      // avoids a ul without items.
      if (!style.dropped.empty()) {
        out << "<ul>";
        for (const std::string& item : style.dropped) out << "<li>" << escapeHtml(item) << "</li>";
        out << "</ul>";
      }
      out << "</td></tr>\n";
    }
    out << "</table></section>\n";
  }
  out << "</body>\n</html>\n";
  return out.str();
}

}  // namespace kqcss::tool
