// The preview page's HTML: escaped texts, the samples' own style sheet, the three sample forms.
#include "kqcss/preview/PreviewPage.h"

#include <gtest/gtest.h>

namespace kqcss::tool {
namespace {

// Builds PreviewPage values by hand, passes them to writePreviewHtml and searches the returned
// string for exact fragments, so class names, attributes and wording are pinned here. card() adds
// a rule to the page and returns a card that points at it by index; the test must still put that
// card into page.cards. count() tells how often a fragment occurs, for checks that something
// appears once or not at all. escapeHtml and scriptOfFamilies are checked apart, by tables of
// input and result. No state passes between tests.
TEST(EscapeHtml, LeavesNoMarkupAndOnlyGoodText) {
  const struct {
    // The third text is split after \x01 because a hex escape takes every hex digit that follows:
    // joined, "\x01e" would be the single character 0x1E. Bytes refused in the last cases are
    // replaced one by one, so the three bytes of the surrogate give three U+FFFD.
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

// A page of one rule per card: rule i is the card's "as written" side.
PreviewCard card(PreviewPage& page, std::string name, SampleForm form) {
  PreviewCard card;
  card.name = std::move(name);
  card.kind = "paragraph style";
  card.form = form;
  // The size is read before the push below, so it is the index the new rule will get: 0 for the
  // first card of an empty page, 1 for the second.
  card.rules = {static_cast<std::uint32_t>(page.rules.size())};
  page.rules.push_back({1, {{"color", "red", false, {}}}, {}});
  card.writtenBack = true;
  // Upper-case digits on purpose: the style element must show #ff0000, which tells a rebuilt value
  // from a copied one.
  card.back = {{"color", "#FF0000", false, {}}};
  return card;
}

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t found = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" occurs
  // twice in "aaa".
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
  page.messages = {"unknown property dropped: x: <b>", "<u>", "at-rule dropped: @import url(<x>)"};
  PreviewCard hostile = card(page, "p.a<img src=x onerror=alert(2)>", SampleForm::Paragraph);
  // card() has just added rule 0, so its plain red can be replaced: by a value that closes the
  // rule, a family that closes the style element, and a property the samples do not draw.
  page.rules[0].declarations = {{"color", "red;} aside { background: url(http://x/) } p {", false, {}},
                                {"font-family", "'</style><script>alert(3)</script>'", false, {}},
                                {"position", "absolute", false, {}}};
  page.rules[0].findings = {{0, 1, 1}};
  hostile.fate = CardFate::Lost;
  page.cards.push_back(hostile);
  page.rules.push_back({2, {{"color", "blue", false, {}}}, {{1, 2, 1}}});
  page.leftOut.push_back({"#main<script>", "why <i>", {1}, {{0, 3, 1, CardFate::Lost}}});
  page.sheetFindings.push_back({2, 9, 1});
  page.topLosses.push_back({"lost <s>", 3, {0}});
  const std::string html = writePreviewHtml(page).html;

  // The tag is left open so that one with attributes counts as well. The short tags below each
  // stand in a different text of the page, so the failing line tells which text went out
  // unescaped.
  EXPECT_EQ(0u, count(html, "<script")) << html;
  EXPECT_EQ(0u, count(html, "<img"));
  EXPECT_EQ(0u, count(html, "<b>"));
  EXPECT_EQ(0u, count(html, "<i>"));
  EXPECT_EQ(0u, count(html, "<u>"));
  EXPECT_EQ(0u, count(html, "<s>"));
  EXPECT_NE(std::string::npos, html.find("<li>line 2, lost: &lt;u&gt;</li>"));
  EXPECT_NE(std::string::npos, html.find("<li>line 9, lost: at-rule dropped: @import url(&lt;x&gt;)</li>"));
  EXPECT_EQ(1u, count(html, "<style>"));
  EXPECT_EQ(1u, count(html, "</style>"));
  // Cuts from the opening tag up to the closing one. If the opening tag were missing, substr would
  // throw, as the EXPECT lines above do not end the test.
  const std::string style =
      html.substr(html.find("<style>"), html.find("</style>") - html.find("<style>"));
  // Only the style element is searched, because the body does show the refused declaration as
  // text.
  EXPECT_EQ(0u, count(style, "url("));
  EXPECT_EQ(0u, count(style, "aside")) << "a rule of the sheet reached the style element";
  EXPECT_EQ(
      1u,
      count(html, "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "));
  // The refused colour is not drawn but shown; the family is drawn through hex escapes.
  EXPECT_NE(std::string::npos,
            html.find(".r1 { font-family: \"\\3C \\2F style\\3E \\3C script\\3E alert\\28 3\\29 "
                      "\\3C \\2F script\\3E \"; }"));
  EXPECT_NE(std::string::npos, html.find("<code>color: red;} aside { background: "));
  // The .r1 rule matched above is complete up to its brace, so position is not drawn and appears
  // only in the listing.
  EXPECT_NE(std::string::npos, html.find("<code>position: absolute</code>"));
  EXPECT_NE(std::string::npos, html.find("p.a&lt;img src=x onerror=alert(2)&gt;"));
  EXPECT_NE(std::string::npos, html.find("#main&lt;script&gt;"));
}

TEST(PreviewPage, SetsEachFormAndEachMissingSide) {
  PreviewPage page;
  page.file = "s.css";
  page.hasSource = true;
  // A braced list is evaluated from left to right, so these calls give the cards rules 0 to 4 in
  // order, though each call changes the page.
  page.cards = {card(page, "p", SampleForm::Paragraph), card(page, "em", SampleForm::Character),
                card(page, "td", SampleForm::TableCell), card(page, "q", SampleForm::Character),
                card(page, "ul", SampleForm::ListItem)};
  page.cards[2].formReason = "Drawn as a table cell: because.";
  page.cards[3].writtenBack = false;
  page.cards[3].back.clear();
  page.cards[4].script = SampleScript::Japanese;
  const std::string html = writePreviewHtml(page).html;
  // Class numbers are indexes plus one: r1 is rule 0 as written, s1b is card 0 as written back.
  EXPECT_NE(std::string::npos,
            html.find("<div class=\"sample r1\" data-side=\"written\" data-rules=\"1\">"));
  EXPECT_NE(std::string::npos, html.find("<div class=\"sample s1b\" data-side=\"back\">"));
  EXPECT_NE(std::string::npos, html.find("<p class=\"plain\">A plain paragraph with <span "
                                         "class=\"sample r2\" data-side=\"written\""));
  EXPECT_NE(std::string::npos, html.find("<td class=\"sample s3b\" data-side=\"back\">"));
  EXPECT_NE(std::string::npos, html.find("<p class=\"why\">Drawn as a table cell: because.</p>"));
  // Card 3 has nothing written back. The text starts inside the class attribute, so it would match
  // whatever element or further classes came before s4b.
  EXPECT_EQ(std::string::npos, html.find("s4b\" data-side"));
  EXPECT_NE(std::string::npos, html.find("The export writes no rule for this style"));
  EXPECT_NE(std::string::npos, html.find(".s1b { color: #ff0000; }"));
  // A list draws two items, so that the markers show; Japanese text for a Japanese family.
  EXPECT_NE(std::string::npos,
            html.find("<div class=\"list\"><div class=\"sample li s5b\" data-side=\"back\" "
                      "lang=\"ja\" data-item=\"1\">"));
  // The second item has neither the sample class nor data-side, so the counts below stay at one
  // for each card and side.
  EXPECT_NE(std::string::npos, html.find("<div class=\"li s5b\" lang=\"ja\">"));
  EXPECT_EQ(5u, count(html, "data-side=\"written\""));
  EXPECT_EQ(4u, count(html, "data-side=\"back\""));

  page.hasSource = false;
  const std::string blockPage = writePreviewHtml(page).html;
  EXPECT_EQ(0u, count(blockPage, "data-side=\"written\""));
  EXPECT_EQ(4u, count(blockPage, "data-side=\"back\""));
}

// Cards that hold only what the contents show, made whole as the page shows them, give the
// same page; a card past the budget is never made.
TEST(PreviewPage, MakesOnlyTheCardsItShows) {
  PreviewPage page;
  page.file = "s.css";
  page.hasSource = true;
  page.cards = {card(page, "p", SampleForm::Paragraph), card(page, "td", SampleForm::TableCell),
                card(page, "ul", SampleForm::ListItem), card(page, "em", SampleForm::Character)};
  page.cards[1].formReason = "Drawn as a table cell: because.";
  page.cards[1].fate = CardFate::Lost;
  page.cards[2].script = SampleScript::Korean;
  page.cards[2].changed = {"list-style-type: disc is added by the export"};
  page.cards[3].defaults = {"widows: 2"};
  // Copied once every field is set and before light is stripped, so the callback can hand out the
  // full cards.
  const std::vector<PreviewCard> whole = page.cards;
  PreviewPage light = page;
  for (PreviewCard& shown : light.cards) {
    shown.back.clear();
    shown.changed.clear();
    shown.defaults.clear();
    shown.formReason.clear();
    // The contents need to know a table cell; the other forms are falsified, so a card drawn from
    // light instead of whole would change the HTML.
    if (shown.form != SampleForm::TableCell) shown.form = SampleForm::Paragraph;
    shown.script = SampleScript::Latin;
  }
  for (std::size_t budget : {kPageBudgetBytes, std::size_t{1}}) {
    SCOPED_TRACE(budget);
    std::vector<std::size_t> made;
    const WrittenPage expected = writePreviewHtml(page, budget);
    // Both pages must order the cards alike, though the second call sees only stripped ones; the
    // callback notes which cards are asked for and when.
    const WrittenPage written = writePreviewHtml(light, budget, [&](std::size_t index) {
      made.push_back(index);
      return whole[index];
    });
    EXPECT_EQ(expected.html, written.html);
    EXPECT_EQ(expected.cardsShown, written.cardsShown);
    EXPECT_EQ(expected.findingsPlaced, written.findingsPlaced);
    // Equal numbers mean that no card was made and then left out. Even the budget of one byte
    // shows a card, which front() below relies on.
    EXPECT_EQ(written.cardsShown, made.size());
    EXPECT_EQ(1u, made.front()) << "the lost style comes first";
  }
}

// A rule many styles share is written once; the others point at it. The styles that lose
// something come first, and the contents link every style.
TEST(PreviewPage, WritesEachRuleOnceAndLossesFirst) {
  PreviewPage page;
  page.file = "s.css";
  page.hasSource = true;
  page.messages = {"unknown property dropped: x: y"};
  page.rules.push_back({4, {{"color", "red", false, {}}}, {{0, 4, 3}}});
  // Built without card(), which would give each style a rule of its own; here all three point at
  // rule 0.
  for (const char* name : {"a", "b", "c"}) {
    PreviewCard shared;
    shared.name = name;
    shared.rules = {0};
    shared.fate = std::string(name) == "c" ? CardFate::Lost : CardFate::Kept;
    page.cards.push_back(shared);
  }
  WrittenPage written = writePreviewHtml(page);
  const std::string& html = written.html;
  EXPECT_EQ(1u, count(html, "<pre class=\"rule\" id=\"rule-1\""));
  EXPECT_EQ(1u, count(html, "line 4, lost: unknown property dropped: x: y (3 times)"));
  EXPECT_EQ(3u, written.findingsPlaced);
  // The styles a and b both point at c, since c loses something and is therefore written first,
  // taking the rule with it. Its id stays style-3, from its place in page.cards.
  EXPECT_EQ(2u, count(html, "The rule of line 4 and its findings, shown with <a href=\"#style-3\">c</a>"));
  EXPECT_EQ(1u, count(html, ".r1 {"));
  EXPECT_LT(html.find("id=\"style-3\""), html.find("id=\"style-1\""));
  for (const char* link : {"href=\"#style-1\"", "href=\"#style-2\"", "href=\"#style-3\""}) {
    EXPECT_NE(std::string::npos, html.find(link)) << link;
  }
  EXPECT_LT(html.find("<nav class=\"toc\""), html.find("<article"));

  // Past the budget the cards stop, and the page says so.
  WrittenPage cut = writePreviewHtml(page, 1);
  // The budget does not hold back the first card, so one byte still gives one.
  EXPECT_EQ(1u, cut.cardsShown);
  EXPECT_NE(std::string::npos, cut.html.find("<p class=\"cut\" id=\"cut\">The page stops here"));
  EXPECT_NE(std::string::npos, cut.html.find("a <small>(not on this page)</small>"));
}

TEST(ScriptOfFamilies, TellsTheScriptFromTheNames) {
  // Native and romanised names, quoted or not, must lead to the same script. Chinese characters
  // alone do not decide it: 明朝 is Japanese here and 宋体 Chinese. Names that point to no other
  // script give Latin.
  const struct {
    const char* families;
    SampleScript script;
  } kCases[] = {
      {"Georgia, serif", SampleScript::Latin},
      {"'ＭＳ 明朝', serif", SampleScript::Japanese},
      {"\"メイリオ\"", SampleScript::Japanese},
      {"'MS Gothic'", SampleScript::Japanese},
      {"宋体, SimSun", SampleScript::Chinese},
      {"'Microsoft YaHei'", SampleScript::Chinese},
      {"'맑은 고딕'", SampleScript::Korean},
      {"Malgun Gothic, sans-serif", SampleScript::Korean},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.families);
    EXPECT_EQ(c.script, scriptOfFamilies(c.families));
  }
}

}  // namespace
}  // namespace kqcss::tool
