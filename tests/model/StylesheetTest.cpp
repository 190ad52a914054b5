// Tests of the style sheet: rule order and ownership, and the entry of each selector text with
// the rules that hold it, as the import reads them.
#include "model/Stylesheet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "model/RuleBuilder.h"
#include "model/StyleFactory.h"
#include "support/SheetDump.h"

namespace kqcss {
namespace {

using modeltest::makeRule;
using modeltest::selectorFor;

constexpr std::int16_t kColor = 32;
constexpr std::int16_t kDisplay = 38;
constexpr std::int16_t kFontFamily = 42;
constexpr std::int16_t kMarginTop = 61;

const StyleFactory& factory() { return StyleFactory::instance(); }

// The declarations of the rules that hold the text, in rule order, as the import reads them from
// the text's entry; none for a text no rule holds.
std::vector<const Declaration*> declarationsOf(Stylesheet& sheet, std::string_view text) {
  std::vector<const Declaration*> list;
  const Stylesheet::Entry* entry = sheet.findText(text);
  if (entry == nullptr) return list;
  for (const Rule* rule : entry->rules) {
    for (const auto& declaration : rule->declarations()) {
      if (declaration) list.push_back(declaration.get());
    }
  }
  return list;
}

// The same as "id=value" joined by ";".
std::string describe(Stylesheet& sheet, std::string_view text) {
  std::string out;
  for (const Declaration* declaration : declarationsOf(sheet, text)) {
    if (!out.empty()) out += ';';
    out += std::to_string(declaration->property()) + "=" + declaration->value();
  }
  return out;
}

TEST(StylesheetTest, EmptySheetHoldsNoText) {
  Stylesheet sheet;
  EXPECT_TRUE(sheet.isEmpty());
  EXPECT_EQ(nullptr, sheet.findText("p"));
  EXPECT_EQ(0u, sheet.textCount());
  EXPECT_TRUE(sheet.selectorEntries().empty());
}

TEST(StylesheetTest, EntriesFollowRuleOrderAndExactText) {
  const struct {
    const char* label;
    std::vector<std::unique_ptr<Rule>> (*rules)();
    const char* name;
    const char* collected;  // every declaration, in order
  } kCases[] = {
      {"later rule wins",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p"}, {{kColor, "red"}}));
         r.push_back(makeRule({"p"}, {{kColor, "blue"}}));
         return r;
       },
       "p", "32=red;32=blue"},
      {"later declaration in one rule wins",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p"}, {{kColor, "red"}, {kMarginTop, "1px"}, {kColor, "blue"}}));
         return r;
       },
       "p", "32=red;61=1px;32=blue"},
      {"any selector of a group",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"h1", "h2"}, {{kColor, "red"}}));
         return r;
       },
       "h2", "32=red"},
      {"case counts",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"P"}, {{kColor, "red"}}));
         return r;
       },
       "p", ""},
      {"no part of a compound",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p.note"}, {{kColor, "red"}}));
         r.push_back(makeRule({".note"}, {{kDisplay, "block"}}));
         r.push_back(makeRule({"*"}, {{kFontFamily, "Arial"}}));
         r.push_back(makeRule({"p"}, {{kMarginTop, "2px"}}));
         return r;
       },
       "p", "61=2px"},
      {"class rule by its full text",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p.note"}, {{kColor, "red"}}));
         r.push_back(makeRule({"p"}, {{kMarginTop, "2px"}}));
         return r;
       },
       "p.note", "32=red"},
      {"wildcard by its text",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"*"}, {{kColor, "red"}}));
         return r;
       },
       "*", "32=red"},
      {"a text listed twice counts once",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"h1", "h2", "h1"}, {{kColor, "red"}, {kDisplay, "block"}}));
         return r;
       },
       "h1", "32=red;38=block"},
      {"interleaved rules keep insertion order",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p"}, {{kColor, "red"}}));
         r.push_back(makeRule({"h1"}, {{kColor, "green"}}));
         r.push_back(makeRule({"h1", "p"}, {{kColor, "blue"}, {kDisplay, "none"}}));
         r.push_back(makeRule({"p"}, {{kDisplay, "block"}}));
         return r;
       },
       "p", "32=red;32=blue;38=none;38=block"},
      {"the empty text",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({""}, {{kColor, "red"}}));
         r.push_back(makeRule({"p"}, {{kColor, "blue"}}));
         return r;
       },
       "", "32=red"},
      {"a rule without declarations",
       [] {
         std::vector<std::unique_ptr<Rule>> r;
         r.push_back(makeRule({"p"}, {}));
         return r;
       },
       "p", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.label);
    Stylesheet sheet;
    for (auto& rule : c.rules()) sheet.addRule(std::move(rule));
    EXPECT_EQ(c.collected, describe(sheet, c.name));
  }
}

// An entry takes in every rule added after it was first looked at.
TEST(StylesheetTest, EntriesTakeInLaterRules) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}}));
  EXPECT_EQ("32=red", describe(sheet, "p"));
  EXPECT_EQ(nullptr, sheet.findText("h1"));

  sheet.addRule(makeRule({"p", "h1"}, {{kColor, "blue"}}));
  EXPECT_EQ("32=red;32=blue", describe(sheet, "p"));
  EXPECT_EQ("32=blue", describe(sheet, "h1"));

  sheet.addRule(makeRule({"h2"}, {{kColor, "green"}}));
  EXPECT_EQ("32=green", describe(sheet, "h2"));
  EXPECT_EQ(3u, sheet.textCount());
}

TEST(StylesheetTest, CollectedDeclarationsAreTheRulesOwn) {
  Stylesheet sheet;
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}, {kDisplay, "block"}}));
  const auto list = declarationsOf(sheet, "p");
  ASSERT_EQ(2u, list.size());
  const auto& owned = sheet.rules()[0]->declarations();
  EXPECT_EQ(owned[0].get(), list[0]);
  EXPECT_EQ(owned[1].get(), list[1]);
  EXPECT_EQ(sheet.rules()[0], sheet.findText("p")->rules[0]);
}

TEST(StylesheetTest, AddRuleIgnoresNullAndKeepsEqualRulesApart) {
  Stylesheet sheet;
  sheet.addRule(nullptr);
  EXPECT_TRUE(sheet.isEmpty());
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}}));
  sheet.addRule(makeRule({"p"}, {{kColor, "red"}}));
  sheet.addRule(nullptr);
  EXPECT_EQ("[1:p]{32=red} | [1:p]{32=red}", dumpSheet(sheet));
}

TEST(StylesheetTest, CreateRuleWithAMissingListGivesAnEmptyRule) {
  const auto selectorsOnly = [] {
    auto selectors = factory().createSelectorList(nullptr);
    selectors->push_back(selectorFor("p"));
    return factory().createRule(std::move(selectors), nullptr);
  };
  const auto declarationsOnly = [] {
    auto declarations = factory().createDeclarationList(nullptr);
    declarations->push_back(factory().createDeclaration(kColor, "red", nullptr));
    return factory().createRule(nullptr, std::move(declarations));
  };
  const std::unique_ptr<Rule> rules[] = {selectorsOnly(), declarationsOnly(),
                                         factory().createRule(nullptr, nullptr)};
  for (const auto& rule : rules) {
    EXPECT_TRUE(rule->selectors().empty());
    EXPECT_TRUE(rule->declarations().empty());
  }

  Stylesheet sheet;
  sheet.addRule(selectorsOnly());
  EXPECT_FALSE(sheet.isEmpty());
  // The empty rule holds no selector, so no text.
  EXPECT_EQ(nullptr, sheet.findText("p"));
}

TEST(StylesheetTest, CreateRuleTakesOverBothListsInOrder) {
  auto selectors = factory().createSelectorList(nullptr);
  selectors->push_back(selectorFor("h1"));
  selectors->push_back(selectorFor("p.note"));
  const Selector* second = (*selectors)[1].get();
  auto declarations = factory().createDeclarationList(nullptr);
  declarations->push_back(factory().createDeclaration(kColor, "red", nullptr));
  declarations->push_back(factory().createDeclaration(kMarginTop, "1px", nullptr));
  const Declaration* first = (*declarations)[0].get();

  auto rule = factory().createRule(std::move(selectors), std::move(declarations));
  EXPECT_EQ(second, rule->selectors()[1].get());
  EXPECT_EQ(first, rule->declarations()[0].get());
  Stylesheet sheet;
  sheet.addRule(std::move(rule));
  EXPECT_EQ("[1:h1,3:p.note]{32=red;61=1px}", dumpSheet(sheet));
}

// Lists made for a given arena keep their room there; the rule made from them lands where its
// declarations' list is, and the emptied lists go back to that arena, which hands their room to
// the next lists. Lists of the heap make a rule of the heap; the sanitizers see each block
// freed where it came from.
TEST(StylesheetTest, ARuleIsMadeWhereItsListsAre) {
  Arena arena;
  for (Arena* target : {static_cast<Arena*>(nullptr), &arena}) {
    SCOPED_TRACE(target ? "lists in the arena" : "lists on the heap");
    auto selectors = factory().createSelectorList(target);
    auto declarations = factory().createDeclarationList(target);
    EXPECT_EQ(target, declarations->arena());
    EXPECT_EQ(target, selectors->arena());
    EXPECT_EQ(target == nullptr, ArenaAllocated::isOnHeap(selectors.get()));
    EXPECT_EQ(target == nullptr, ArenaAllocated::isOnHeap(declarations.get()));
    selectors->push_back(selectorFor("h1", target));
    declarations->push_back(factory().createDeclaration(kColor, "red", target));
    const void* selectorsAt = selectors.get();
    const void* declarationsAt = declarations.get();

    std::unique_ptr<Rule> rule =
        factory().createRule(std::move(selectors), std::move(declarations));
    EXPECT_EQ(target == nullptr, ArenaAllocated::isOnHeap(rule.get()));
    ASSERT_EQ(1U, rule->declarations().size());
    EXPECT_EQ("red", rule->declarations()[0]->value());
    EXPECT_EQ(target, rule->declarations().arena());
    if (target != nullptr) {
      // The arena takes the emptied lists' room back and gives it to the next two.
      const auto nextSelectors = factory().createSelectorList(target);
      const auto nextDeclarations = factory().createDeclarationList(target);
      const std::set<const void*> reused = {nextSelectors.get(), nextDeclarations.get()};
      EXPECT_EQ((std::set<const void*>{selectorsAt, declarationsAt}), reused);
    }
  }
}

TEST(StylesheetTest, NullSelectorsAndDeclarationsAreSkipped) {
  SelectorList selectors;
  selectors.push_back(nullptr);
  selectors.push_back(selectorFor("p.note"));
  DeclarationList declarations;
  declarations.push_back(nullptr);
  declarations.push_back(factory().createDeclaration(kColor, "red", nullptr));
  Stylesheet sheet;
  sheet.addRule(std::make_unique<Rule>(std::move(selectors), std::move(declarations)));
  EXPECT_EQ("32=red", describe(sheet, "p.note"));
  EXPECT_EQ(nullptr, sheet.findText("p"));
  EXPECT_EQ(1u, sheet.selectorEntries().size());
  EXPECT_EQ("[3:p.note]{32=red}", dumpSheet(sheet));
}

// The declarations of the rules whose selectors have exactly the text, found by a scan of every
// rule.
std::vector<const Declaration*> scanFor(const Stylesheet& sheet, std::string_view text) {
  std::vector<const Declaration*> scanned;
  for (const auto& rule : sheet.rules()) {
    bool holds = false;
    for (const auto& selector : rule->selectors()) {
      holds = holds || (selector && std::string_view(selector->text()) == text);
    }
    if (!holds) continue;
    for (const auto& declaration : rule->declarations()) {
      if (declaration) scanned.push_back(declaration.get());
    }
  }
  return scanned;
}

// The index must give exactly what scanning every rule gives.
TEST(StylesheetTest, EntriesEqualAScanOfEveryRule) {
  const char* const kTexts[] = {"p", "P", "p.note", ".note", "p#main", "*", "", "h1", "h1.a.b"};
  const std::int16_t kProperties[] = {2, kColor, kDisplay, kFontFamily, kMarginTop};
  std::mt19937 random(20240611);
  const auto pick = [&random](std::size_t count) {
    return static_cast<std::size_t>(random() % count);
  };

  Stylesheet sheet;
  for (int r = 0; r < 400; ++r) {
    SelectorList selectors;
    for (std::size_t s = pick(4); s > 0; --s) selectors.push_back(selectorFor(kTexts[pick(9)]));
    DeclarationList declarations;
    for (std::size_t d = pick(4); d > 0; --d) {
      declarations.push_back(factory().createDeclaration(
          kProperties[pick(5)], "v" + std::to_string(r * 10 + d), nullptr));
    }
    sheet.addRule(std::make_unique<Rule>(std::move(selectors), std::move(declarations)));
  }

  for (const char* text : {"p", "P", "p.note", ".note", "p#main", "*", "", "h1", "h1.a.b", "x"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(scanFor(sheet, text), declarationsOf(sheet, text));
  }
}

// What the index answers for a text equals a scan of every rule.
void expectIndexEqualsScan(Stylesheet& sheet, const std::vector<std::string>& texts) {
  for (const auto& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(scanFor(sheet, text), declarationsOf(sheet, text));
  }
}

// Texts held by 1 to 40 rules, some rules listing their text twice or three times, entered
// before anything looks at the sheet and after: the rules of each text stay in order, once
// each, and rooms grow on past whatever size they had when the sheet was first asked. In an
// arena, with and without a rule of the heap among them; and on the heap.
TEST(StylesheetTest, TextsOfManyRulesKeepTheirRulesInOrderAcrossEveryRoomSize) {
  const int kHolders[] = {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 40};
  std::vector<std::string> texts;
  for (const int holders : kHolders) texts.push_back("n" + std::to_string(holders));
  texts.push_back("p");
  texts.push_back("heap");
  texts.push_back("absent");
  for (int variant = 0; variant < 4; ++variant) {
    SCOPED_TRACE(variant);
    // A rule of the heap among those of the arena: the sheet no longer lets its arena take
    // everything, and gives every room back itself.
    auto heapRule = variant == 1 ? makeRule({"heap", "n3", "p"}, {{kDisplay, "heap"}}) : nullptr;
    Arena arena;
    Arena* const where = variant != 3 ? &arena : nullptr;
    Stylesheet sheet(where);
    sheet.addRule(std::move(heapRule));
    int made = 0;
    // Rule r of a text holds it, "p" every other time, and the text again every third time.
    const auto addRules = [&](int rounds, const std::string& text) {
      for (int r = 0; r < rounds; ++r, ++made) {
        SelectorList selectors(where);
        selectors.push_back(selectorFor(text, where));
        if (made % 2 == 0) selectors.push_back(selectorFor("p", where));
        if (made % 3 == 0) selectors.push_back(selectorFor(text, where));
        if (made % 5 == 0) selectors.push_back(nullptr);
        if (made % 7 == 0) selectors.push_back(selectorFor(text, where));
        DeclarationList declarations(where);
        declarations.push_back(factory().createDeclaration(made % 2 == 0 ? kColor : kMarginTop,
                                                           "v" + std::to_string(made), where));
        sheet.addRule(
            std::unique_ptr<Rule>(new (where) Rule(std::move(selectors), std::move(declarations))));
      }
    };
    // Interleaved, so that the rules of a text lie apart.
    for (int round = 0; round < 40; ++round) {
      for (std::size_t k = 0; k < std::size(kHolders); ++k) {
        if (round < kHolders[k]) addRules(1, texts[k]);
      }
    }
    if (variant == 2) sheet.findText("n9");  // asked before anything else
    expectIndexEqualsScan(sheet, texts);
    const std::size_t extra = variant == 1 ? 1 : 0;  // the heap rule holds "n3"
    for (std::size_t k = 0; k < std::size(kHolders); ++k) {
      EXPECT_EQ(static_cast<std::size_t>(kHolders[k]) + (k == 2 ? extra : 0),
                declarationsOf(sheet, texts[k]).size());
    }
    // Later rules, past every size the rooms had.
    for (std::size_t k = 0; k < std::size(kHolders); ++k) addRules(kHolders[k] + 1, texts[k]);
    expectIndexEqualsScan(sheet, texts);
    EXPECT_EQ(81u, declarationsOf(sheet, "n40").size());
    EXPECT_TRUE(declarationsOf(sheet, "absent").empty());
  }
}

// The entries a caller walks instead of looking texts up: one per selector, in the order of the
// rules and their selectors, the same as findText gives, keeping their addresses and the
// caller's byte while later rules add to their lists and the index grows; and answering as
// the calls by text do.
TEST(StylesheetTest, SelectorEntriesAndMarksFollowTheRules) {
  for (const bool inArena : {false, true}) {
    SCOPED_TRACE(inArena ? "in an arena" : "on the heap");
    Arena arena;
    Arena* const where = inArena ? &arena : nullptr;
    Stylesheet sheet(where);
    std::vector<std::string> order;
    // Rule r holds "t<r mod 7>" and, for a rule of even r, "shared" too: lists of 1 to 150 rules.
    for (int r = 0; r < 300; ++r) {
      std::vector<std::string> texts = {"t" + std::to_string(r % 7)};
      if (r % 2 == 0) texts.push_back("shared");
      texts.push_back("own" + std::to_string(r));  // some hundreds of texts: the index grows
      SelectorList selectors(where);
      for (const auto& text : texts) selectors.push_back(selectorFor(text, where));
      selectors.push_back(nullptr);  // has no entry
      DeclarationList declarations(where);
      declarations.push_back(factory().createDeclaration(kColor, "c" + std::to_string(r), where));
      sheet.addRule(
          std::unique_ptr<Rule>(new (where) Rule(std::move(selectors), std::move(declarations))));
      order.insert(order.end(), texts.begin(), texts.end());
      if (r == 10) {
        for (auto* entry : sheet.selectorEntries()) Stylesheet::callerMark(*entry) = 0;
        Stylesheet::callerMark(*sheet.findText("shared")) = 7;
        Stylesheet::callerMark(*sheet.findText("t3")) = 9;
      }
    }
    const auto entries = sheet.selectorEntries();
    ASSERT_EQ(order.size(), entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      ASSERT_EQ(sheet.findText(order[i]), entries[i]) << order[i];
    }
    EXPECT_EQ(nullptr, sheet.findText("t7"));
    EXPECT_EQ(7, Stylesheet::callerMark(*sheet.findText("shared")));
    EXPECT_EQ(9, Stylesheet::callerMark(*sheet.findText("t3")));
    EXPECT_EQ(0, Stylesheet::callerMark(*sheet.findText("t4")));
    EXPECT_EQ(0, Stylesheet::callerMark(*sheet.findText("own299")));

    for (const char* text : {"shared", "t0", "t3", "own0", "own299"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(scanFor(sheet, text), declarationsOf(sheet, text));
    }
    const auto list = declarationsOf(sheet, "shared");
    ASSERT_EQ(150u, list.size());
    EXPECT_EQ("c0", list.front()->value());
    EXPECT_EQ("c298", list.back()->value());
  }
}

// Two selectors belong to one text exactly when their full texts have the same bytes: case,
// trailing bytes and bytes beyond ASCII count, and the kind of selector does not, so that a class
// or id selector read from CSS and a plain selector with the same text share an entry.
TEST(StylesheetTest, TextsMatchByteForByteWhateverTheirKind) {
  const struct {
    const char* held;
    const char* asked;
    bool found;
  } kCases[] = {
      {"p", "p", true},           {"P", "p", false},          {"p.note", "p.note", true},
      {"*", "p", false},          {"p", "p.note", false},     {"p.note", ".note", false},
      {"p.note", "p#note", false}, {"p", "p ", false},         {"", "", true},
      {"", "p", false},           {"\xC4", "\xE4", false},    {"\xE4", "\xE4", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.held) + " / " + c.asked);
    Stylesheet sheet;
    sheet.addRule(makeRule({c.held}, {{kColor, "red"}}));
    EXPECT_EQ(c.found, sheet.findText(c.asked) != nullptr);
  }

  Stylesheet sheet;
  const auto add = [&sheet](std::unique_ptr<Selector> selector) {
    SelectorList selectors;
    selectors.push_back(std::move(selector));
    DeclarationList declarations;
    declarations.push_back(factory().createDeclaration(kColor, "red", nullptr));
    sheet.addRule(std::make_unique<Rule>(std::move(selectors), std::move(declarations)));
  };
  add(factory().createDotSelector("p", "note", nullptr));
  add(factory().createSimpleSelector("p.note", nullptr));
  add(factory().createHashSelector("", "main", nullptr));
  add(factory().createSimpleSelector("#main", nullptr));
  add(factory().createWildcardSelector(nullptr));
  add(factory().createSimpleSelector("*", nullptr));
  EXPECT_EQ(3u, sheet.textCount());
  for (const char* text : {"p.note", "#main", "*"}) {
    SCOPED_TRACE(text);
    ASSERT_NE(nullptr, sheet.findText(text));
    EXPECT_EQ(2u, sheet.findText(text)->rules.size());
  }
}

// Records the order in which the parts of a sheet are deleted.
class RecordingSelector : public SimpleSelector {
 public:
  RecordingSelector(std::string name, std::vector<std::string>& log, Arena* arena = nullptr)
      : SimpleSelector(std::move(name), arena), log_(log) {}
  ~RecordingSelector() override { log_.push_back("s:" + name()); }

 private:
  std::vector<std::string>& log_;
};

class RecordingDeclaration : public Declaration {
 public:
  RecordingDeclaration(std::string value, std::vector<std::string>& log, Arena* arena = nullptr)
      : Declaration(kColor, std::move(value), arena), log_(log) {}
  ~RecordingDeclaration() override { log_.push_back("d:" + value()); }

 private:
  std::vector<std::string>& log_;
};

TEST(StylesheetTest, DeletesRulesAndTheirPartsLastToFirst) {
  std::vector<std::string> log;
  {
    Stylesheet sheet;
    for (const char* prefix : {"a", "b"}) {
      const std::string p(prefix);
      SelectorList selectors;
      selectors.push_back(std::make_unique<RecordingSelector>(p + "1", log));
      selectors.push_back(std::make_unique<RecordingSelector>(p + "2", log));
      DeclarationList declarations;
      declarations.push_back(std::make_unique<RecordingDeclaration>(p + "1", log));
      declarations.push_back(std::make_unique<RecordingDeclaration>(p + "2", log));
      sheet.addRule(std::make_unique<Rule>(std::move(selectors), std::move(declarations)));
    }
    sheet.findText("a1");
  }
  const std::vector<std::string> expected = {"d:b2", "d:b1", "s:b2", "s:b1",
                                             "d:a2", "d:a1", "s:a2", "s:a1"};
  EXPECT_EQ(expected, log);
}

// A sheet made in an arena: its own objects go with the arena, and what it holds from elsewhere
// (a rule made on the heap, an object of another class, also one made in the arena) is still
// deleted, in the same order, also when its entries were settled later; the sanitizers see
// nothing leaked or freed twice.
TEST(StylesheetTest, ASheetOfAnArenaStillDeletesWhatIsNotTheArenas) {
  for (int variant = 0; variant < 5; ++variant) {
    SCOPED_TRACE(variant);
    std::vector<std::string> log;
    Arena arena;
    std::unique_ptr<Stylesheet> sheet;
    {
      Arena* const where = &arena;
      sheet = std::make_unique<Stylesheet>(where);
      sheet->addRule(makeRule({".long-enough-to-leave-the-object", "p"},
                              {{kColor, "a value longer than sixteen bytes"}}, where));
      if (variant == 1) {
        SelectorList selectors(where);
        selectors.push_back(
            std::unique_ptr<Selector>(new (where) RecordingSelector("r", log, where)));
        DeclarationList declarations(where);
        declarations.push_back(
            std::unique_ptr<Declaration>(new (where) RecordingDeclaration("v", log, where)));
        sheet->addRule(
            std::unique_ptr<Rule>(new (where) Rule(std::move(selectors), std::move(declarations))));
      }
      if (variant == 4) {
        // The model's own selector, and a declaration of a class derived from the model's.
        SelectorList selectors(where);
        selectors.push_back(selectorFor("q", where));
        DeclarationList declarations(where);
        declarations.push_back(
            std::unique_ptr<Declaration>(new (where) RecordingDeclaration("w", log, where)));
        sheet->addRule(
            std::unique_ptr<Rule>(new (where) Rule(std::move(selectors), std::move(declarations))));
      }
    }
    if (variant == 2) {
      sheet->addRule(makeRule({"p", "a heap selector of some length"}, {{kDisplay, "x"}}));
    }
    if (variant == 3) {
      EXPECT_NE(nullptr, sheet->findText("p"));
    }
    EXPECT_EQ(0u, describe(*sheet, "p").find("32=a value longer than sixteen bytes"));
    sheet.reset();
    const std::vector<std::string> expected =
        variant == 1   ? std::vector<std::string>{"d:v", "s:r"}
        : variant == 4 ? std::vector<std::string>{"d:w"}
                       : std::vector<std::string>{};
    EXPECT_EQ(expected, log);
  }
}

TEST(StylesheetTest, DumpSheetPrintsKindsTextsAndNames) {
  Stylesheet sheet;
  EXPECT_EQ("", dumpSheet(sheet));
  sheet.addRule(makeRule({"h1", "p.note"}, {{kColor, "red"}, {kMarginTop, "1px"}}));
  sheet.addRule(makeRule({"*", "#main"}, {}));
  const auto names = [](std::int16_t id) -> const char* {
    return id == kColor ? "color" : id == kMarginTop ? "margin-top" : nullptr;
  };
  EXPECT_EQ("[1:h1,3:p.note]{color=red;margin-top=1px} | [2:*,4:#main]{}", dumpSheet(sheet, names));
  EXPECT_EQ("[1:h1,3:p.note]{32=red;61=1px} | [2:*,4:#main]{}", dumpSheet(sheet));
}

}  // namespace
}  // namespace kqcss
