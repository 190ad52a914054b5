// The preview page's HTML: escaped texts, the samples' own style sheet, the three sample forms.
#include "preview/PreviewPage.h"

#include <gtest/gtest.h>

namespace kqcss::tool {
namespace {

TEST(EscapeHtml, LeavesNoMarkupAndOnlyGoodText) {
  // Bad bytes are replaced one by one, each with its own U+FFFD: the overlong slash has two bytes
  // and gives two, the surrogate gives three. U+0085 is well-formed but still gives two. Tab and
  // newline stay, while carriage return, \x01 and \x7F vanish. The literal is split after \x01 so
  // that the e is not read as a further hex digit.
  const struct {
    const char* text;
    const char* expected;
  } kCases[] = {
      {"<script>a&b</script>", "&lt;script&gt;a&amp;b&lt;/script&gt;"},
      {"\"x\" 'y'", "&quot;x&quot; &#39;y&#39;"},
      {"a\tb\nc\rd\x01"
       "e\x7F",
       "a\tb\ncde"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong "/"
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xC2\x85", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // C1 control
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, escapeHtml(c.text));
  }
}

// Both sides are filled, with the same colour in two spellings. The kind text stays the same
// whatever the form, so differences in the samples' markup come from the form alone.
PreviewCard card(std::string name, SampleForm form) {
  PreviewCard card;
  card.name = std::move(name);
  card.kind = "paragraph style";
  card.form = form;
  card.written = {{"color", "red"}};
  card.writtenBack = true;
  card.back = {{"color", "#FF0000"}};
  return card;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

TEST(PreviewPage, KeepsHostileTextsOutOfMarkupAndStyle) {
  PreviewPage page;
  page.file = "x</title><script>alert(1)</script>.css";
  page.container = "A style sheet";
  page.hasSource = true;
  PreviewCard hostile = card("p.a<img src=x onerror=alert(2)>", SampleForm::Paragraph);
  // The first value tries to close its rule and open another, so it is shown as text but not
  // drawn. The family is drawn, with its brackets and slashes as hex escapes: "(3" becomes \28 3,
  // where the blank ends the escape; without it \283 would be read as one longer code.
  hostile.written = {{"color", "red;} aside { background: url(http://x/) } p {"},
                     {"font-family", "'</style><script>alert(3)</script>'"},
                     {"position", "absolute"}};
  hostile.dropped = {"line 1: unknown property dropped: x: <b>"};
  page.cards.push_back(hostile);
  page.leftOut.push_back({"#main<script>", "why <i>", {"line 2: <u>"}});
  page.sheetFindings.push_back("line 9: at-rule dropped: @import url(<x>)");
  const std::string html = writePreviewHtml(page);

  EXPECT_EQ(0u, count(html, "<script")) << html;
  EXPECT_EQ(0u, count(html, "<img"));
  EXPECT_EQ(0u, count(html, "<b>"));
  EXPECT_EQ(0u, count(html, "<i>"));
  EXPECT_EQ(0u, count(html, "<u>"));
  EXPECT_NE(std::string::npos, html.find("<li>line 2: &lt;u&gt;</li>"));
  EXPECT_EQ(1u, count(html, "<style>"));
  EXPECT_EQ(1u, count(html, "</style>"));
  // The cut runs from the only opening to the only closing style tag, both counted just above.
  const std::string style =
      html.substr(html.find("<style>"), html.find("</style>") - html.find("<style>"));
  EXPECT_EQ(0u, count(style, "url("));
  EXPECT_EQ(0u, count(style, "aside")) << "a rule of the sheet reached the style element";
  EXPECT_EQ(
      1u,
      count(html, "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "));
  // The refused colour is not drawn but shown; the family is drawn through hex escapes.
  EXPECT_NE(std::string::npos,
            html.find(".s1w { font-family: \"\\3C \\2F style\\3E \\3C script\\3E alert\\28 3\\29 "
                      "\\3C \\2F script\\3E \"; }"));
  EXPECT_NE(std::string::npos, html.find("<code>color: red;} aside { background: "));
  // The rule expected for the sample holds the family alone, so position, too, is listed in the
  // card but not applied.
  EXPECT_NE(std::string::npos, html.find("<code>position: absolute</code>"));
  EXPECT_NE(std::string::npos, html.find("p.a&lt;img src=x onerror=alert(2)&gt;"));
  EXPECT_NE(std::string::npos, html.find("#main&lt;script&gt;"));
}

TEST(PreviewPage, SetsEachFormAndEachMissingSide) {
  PreviewPage page;
  page.file = "s.css";
  page.hasSource = true;
  page.cards = {card("p", SampleForm::Paragraph), card("em", SampleForm::Character),
                card("td", SampleForm::TableCell), card("q", SampleForm::Character)};
  // q keeps its written side and loses the other. Cards are numbered from 1 in page order, so p is
  // s1 and q is s4: its s4b sample must be missing, which leaves four written samples and three
  // written back.
  page.cards[3].writtenBack = false;
  page.cards[3].back.clear();
  const std::string html = writePreviewHtml(page);
  EXPECT_NE(std::string::npos, html.find("<div class=\"sample s1w\" data-side=\"written\">"));
  EXPECT_NE(std::string::npos, html.find("<div class=\"sample s1b\" data-side=\"back\">"));
  EXPECT_NE(std::string::npos, html.find("<p class=\"plain\">A plain paragraph with <span "
                                         "class=\"sample s2w\" data-side=\"written\">"));
  EXPECT_NE(std::string::npos, html.find("<td class=\"sample s3b\" data-side=\"back\">"));
  EXPECT_EQ(std::string::npos, html.find("s4b\" data-side"));
  EXPECT_NE(std::string::npos, html.find("The export writes no rule for this style"));
  EXPECT_NE(std::string::npos, html.find(".s1b { color: #ff0000; }"));
  EXPECT_EQ(4u, count(html, "data-side=\"written\""));
  EXPECT_EQ(3u, count(html, "data-side=\"back\""));

  // The cards still hold their written declarations; the page's flag alone must suppress that
  // side.
  page.hasSource = false;
  const std::string blockPage = writePreviewHtml(page);
  EXPECT_EQ(0u, count(blockPage, "data-side=\"written\""));
  EXPECT_EQ(3u, count(blockPage, "data-side=\"back\""));
}

}  // namespace
}  // namespace kqcss::tool
