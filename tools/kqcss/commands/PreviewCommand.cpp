// kqcss preview: one self-contained HTML page that shows what the host makes of each style.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "kqcss/ContainerCheck.h"
#include "kqcss/DocumentPlacement.h"
#include "kqcss/Files.h"
#include "kqcss/RecordDecoder.h"
#include "kqcss/StyleTable.h"
#include "kqcss/ToolError.h"
#include "kqcss/Utf.h"
#include "kqcss/commands/Command.h"
#include "kqcss/ToolError.h"
#include "kqcss/commands/StyleSheetImport.h"
#include "kqcss/library/FilterCalls.h"
#include "kqcss/library/HostApi.h"
#include "kqcss/account/SheetAccount.h"
#include "kqcss/preview/FinalValues.h"
#include "kqcss/preview/CustomProperties.h"
#include "kqcss/preview/FindingPlaces.h"
#include "kqcss/preview/PreviewPage.h"
#include "kqcss/preview/SafeCss.h"
#include "kqcss/preview/SheetReader.h"

namespace kqcss::tool {
namespace {

struct PreviewOptions {
  std::string input;
  std::string output = "-";
  std::string encoding;
};

constexpr std::uint16_t kParagraphStyle = 1;
constexpr std::uint16_t kCharacterStyle = 2;

// Where a record keeps its face name: in the ANSI code page and in UTF-16, both zero-ended.
constexpr std::size_t kAnsiFaceName = 28;
constexpr std::size_t kAnsiFaceNameBytes = 32;
constexpr std::size_t kWideFaceName = 76;
constexpr std::size_t kWideFaceNameUnits = 32;
constexpr std::uint32_t kFaceNameFlag = 0x1;  // of the record's attribute flags

// A rule named by several styles whose declarations are worth adding up once, not per style.
constexpr std::size_t kSharedRuleDeclarations = 16;
constexpr std::size_t kTopLosses = 10;
constexpr std::size_t kCardsPerLoss = 5;

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// A family's bytes in the ANSI code page and the same name in UTF-8, from a record that holds
// it in both forms.
using FaceName = std::pair<std::string, std::string>;

// Text in the ANSI code page as UTF-8, for showing: a family the import read (faces) as its
// record has it in UTF-16; otherwise the code page 1252 reads as Latin-1 above 0xA0, and other
// bytes above 0x7F (and every one of a multi-byte page) show as U+FFFD.
std::string ansiToUtf8(std::string_view text, const std::vector<FaceName>& faces = {}) {
  text = text.substr(0, text.find('\0'));
  if (isAscii(text)) return std::string(text);
  const bool singleByte = ansiCodePage().value_or(1252) == 1252;
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<std::uint8_t>(text[at]);
    if (byte < 0x80) {
      out.push_back(text[at++]);
      continue;
    }
    // The longest family that starts here, faces being longest first.
    const auto face = std::find_if(faces.begin(), faces.end(), [&](const FaceName& name) {
      return text.compare(at, name.first.size(), name.first) == 0;
    });
    if (face != faces.end()) {
      out += face->second;
      at += face->first.size();
      continue;
    }
    if (singleByte && byte >= 0xA0) {
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    } else {
      out += "\xEF\xBF\xBD";  // U+FFFD
    }
    ++at;
  }
  return out;
}

// The sheet as the account holds it, in UTF-8: a view of the account's own text where that is
// UTF-8 already (read from UTF-16, or ANSI text all ASCII), else a copy in converted, where in
// the ANSI code page the families of faces read as their records have them.
std::string_view sheetUtf8(const SheetAccount& account, const std::vector<FaceName>& faces,
                           std::string& converted) {
  if (account.utf8 || isAscii(account.source)) return account.source;
  converted = ansiToUtf8(account.source, faces);
  return converted;
}

Bytes asBytes(const std::string& text) {
  return Bytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The selector the export writes for a style name: every blank as "_".
std::string exportSelector(std::string name) {
  for (char& c : name) {
    if (c == ' ') c = '_';
  }
  return name;
}

std::string lowered(std::string_view text) {
  std::string lower;
  for (char c : text) lower.push_back(toLowerAscii(c));
  return lower;
}

bool isNormalStyle(const std::string& name) { return lowered(name) == "[normal]"; }

struct TableStyle {
  DecodedRecord record;
  bool nameRefused = false;  // the export refuses the name; the placement left it out
  std::string ansiFace;      // the face name's bytes in the code page, when the record has one
  std::string wideFace;      // the same name from its UTF-16 copy, in UTF-8
};

// The sample form and the kind shown, from the record's kind and its display block.
std::pair<SampleForm, std::string> formOf(const DecodedRecord& record) {
  if (record.kind == kCharacterStyle) return {SampleForm::Character, "character style"};
  for (const DecodedBlock& block : record.blocks) {
    if (block.kindId == "display" && block.valueName == "table-cell") {
      return {SampleForm::TableCell, "table-cell style"};
    }
  }
  return {SampleForm::Paragraph, "paragraph style"};
}

std::string skippedReason(const DecodedRecord& record) {
  for (const DecodedBlock& block : record.blocks) {
    if (block.kindId == "display") {
      return "display: " + block.valueName +
             " makes a record of no style kind, which the export skips";
    }
  }
  return "sets nothing the import keeps: its record is of no style kind, which the export skips";
}

// The document the export reads, and the styles of its table in order.
struct Exported {
  std::vector<TableStyle> styles;
  std::string css;  // the export's text, bytes in the ANSI code page
};

// The placement gives a record without the list flag the host's default list type, as a host
// does with styles it takes in; a document's records are the host's already, so they get their
// own list types back.
void keepListTypes(ByteVector& placed, Bytes document, const std::vector<RecordSpan>& spans) {
  constexpr std::size_t kListType = 212;
  StyleTable table = locateStyleTable(placed);
  std::vector<RecordSpan> placedSpans = walkRecords(placed, table);
  std::size_t next = 0;
  for (const RecordSpan& span : spans) {
    Bytes record = document.subspan(span.offset, span.length);
    if (exportRefusesName(record) || next >= placedSpans.size()) continue;
    storeLe<std::uint16_t>(placed, placedSpans[next++].offset + kListType,
                           loadLe<std::uint16_t>(record, kListType));
  }
}

void readFaceNames(Bytes record, TableStyle& style) {
  if (!(style.record.attributeFlags & kFaceNameFlag) ||
      record.size() < kWideFaceName + 2 * kWideFaceNameUnits) {
    return;
  }
  for (std::size_t i = 0; i < kAnsiFaceNameBytes && record[kAnsiFaceName + i] != 0; ++i) {
    style.ansiFace.push_back(static_cast<char>(record[kAnsiFaceName + i]));
  }
  std::u16string units;
  for (std::size_t i = 0; i < kWideFaceNameUnits; ++i) {
    auto unit = loadLe<char16_t>(record, kWideFaceName + 2 * i);
    if (unit == 0) break;
    units.push_back(unit);
  }
  style.wideFace = utf16ToUtf8(units);
}

// exportedCss, where given, is what the export wrote for this import block already: the
// account's round trip places and exports it as convert does, so it is not done twice.
Exported exportForPreview(const std::string& subject, Bytes input, const std::string* exportedCss) {
  Exported exported;
  PlacedDocument placed;
  Bytes document = input;
  try {
    StyleTable table = locateStyleTable(input);
    std::vector<RecordSpan> spans = walkRecords(input, table);
    bool refused = false;
    std::uint32_t position = 0;
    for (const RecordSpan& span : spans) {
      Bytes record = input.subspan(span.offset, span.length);
      TableStyle style{
          decodeRecord(record, ++position, span.offset), exportRefusesName(record), {}, {}};
      readFaceNames(record, style);
      // Of the decoded record the page needs its head and its display block only.
      std::vector<DecodedBlock>& blocks = style.record.blocks;
      blocks.erase(
          std::remove_if(blocks.begin(), blocks.end(),
                         [](const DecodedBlock& block) { return block.kindId != "display"; }),
          blocks.end());
      blocks.shrink_to_fit();
      style.record.fields = {};
      refused = refused || style.nameRefused;
      exported.styles.push_back(std::move(style));
    }
    if (exportedCss != nullptr && table.container == Container::ImportBlock) {
      exported.css = *exportedCss;
      return exported;
    }
    if (table.container == Container::ImportBlock || refused) {
      // The placement convert uses, leaving out the names the export refuses. A document's
      // records are taken into an import block for it first.
      ByteVector block;
      if (table.container == Container::ImportBlock) {
        block.assign(input.begin(), input.end());
      } else {
        appendLe<std::uint32_t>(block, 0);
        appendLe<std::uint32_t>(block, kImportHeaderBytes);
        appendLe<std::uint32_t>(block, static_cast<std::uint32_t>(spans.size()));
        for (const RecordSpan& span : spans) {
          block.insert(block.end(), input.begin() + static_cast<std::ptrdiff_t>(span.offset),
                       input.begin() + static_cast<std::ptrdiff_t>(span.offset + span.length));
        }
        storeLe<std::uint32_t>(block, 0, static_cast<std::uint32_t>(block.size()));
      }
      placed = placeInDocument(block, [](Bytes record) { return !exportRefusesName(record); });
      if (table.container == Container::Document) keepListTypes(placed.bytes, input, spans);
      document = placed.bytes;
    }
  } catch (const ToolError& error) {
    throw error.about(subject);
  }
  ExportOutcome outcome = callExportToMemory(document);
  if (outcome.code != KQ_RESULT_OK) {
    throw ToolError(outcome.code, subject,
                    withResult("the filter refused to export the style table", outcome.code));
  }
  exported.css.assign(outcome.text.begin(), outcome.text.end());
  return exported;
}

// The rule written back, in UTF-8. The export writes in the ANSI code page; the one text in it
// beyond ASCII that a style sets is its family, which the record holds in UTF-16 as well, so
// the family reads as the host has it whatever the code page.
std::vector<PreviewDeclaration> decodeBack(std::vector<SheetDeclaration>& declarations,
                                           const TableStyle& style) {
  std::vector<PreviewDeclaration> out;
  for (SheetDeclaration& declaration : declarations) {
    std::string value = std::move(declaration.value);
    if (!isAscii(value)) {
      if (declaration.property == "font-family" && !style.ansiFace.empty() &&
          value == "'" + style.ansiFace + "'") {
        value = "'" + style.wideFace + "'";
      } else {
        value = ansiToUtf8(value);
      }
    }
    out.push_back({std::move(declaration.property), std::move(value), false, {}});
  }
  return out;
}

// Adds the finding, or counts it once more when it repeats the last one.
void addFinding(std::vector<PreviewFinding>& findings, std::uint32_t message, std::uint32_t line,
                CardFate fate) {
  if (!findings.empty() && findings.back().message == message && findings.back().line == line) {
    ++findings.back().times;
    return;
  }
  findings.push_back({message, line, 1, fate});
}

// Why a style is drawn as a table cell, from what its rules set, in the sheet's order.
std::string tableCellReason(const std::vector<PreviewRule>& rules,
                            const std::vector<std::uint32_t>& named, bool hasSource) {
  const PreviewDeclaration* display = nullptr;
  const PreviewDeclaration* box = nullptr;
  for (std::uint32_t r : named) {
    for (const PreviewDeclaration& declaration : rules[r].declarations) {
      const std::string& property = declaration.property;
      if (property == "display") display = &declaration;
      const bool boxProperty = property.starts_with("border") || property.starts_with("padding") ||
                               property == "vertical-align";
      if (boxProperty && box == nullptr) box = &declaration;
    }
  }
  if (display != nullptr) {
    return "Drawn as a table cell: its display: " + display->value + " makes a table-cell style.";
  }
  if (box != nullptr) {
    return "Drawn as a table cell: it sets " + box->property + ": " + box->value +
           " and no display, and the import takes a style with a border, padding or "
           "vertical-align for a table cell (display: block keeps it a paragraph).";
  }
  return hasSource ? "Drawn as a table cell: the import gave its record a table-cell display "
                     "block."
                   : "Drawn as a table cell: its record has a table-cell display block.";
}

bool setsList(const FinalValues& values) {
  auto type = values.find("list-style-type");
  return type != values.end() && lowered(type->second.value) != "none";
}

// The losses of the whole sheet by cause, with the first styles each one hits.
class LossCauses {
 public:
  std::uint32_t cause(const std::string& text) {
    auto [found, added] = index_.try_emplace(text, static_cast<std::uint32_t>(losses_.size()));
    if (added) losses_.push_back({text, 0, {}});
    return found->second;
  }
  void count(std::uint32_t cause) { ++losses_[cause].count; }
  void hits(std::uint32_t cause, std::size_t card) {
    std::vector<std::size_t>& cards = losses_[cause].cards;
    if (cards.size() < kCardsPerLoss && (cards.empty() || cards.back() != card)) {
      cards.push_back(card);
    }
  }
  std::vector<TopLoss> top() {
    std::stable_sort(losses_.begin(), losses_.end(),
                     [](const TopLoss& a, const TopLoss& b) { return a.count > b.count; });
    while (!losses_.empty() && losses_.back().count == 0) losses_.pop_back();
    if (losses_.size() > kTopLosses) losses_.resize(kTopLosses);
    return std::move(losses_);
  }

 private:
  std::unordered_map<std::string, std::uint32_t> index_;
  std::vector<TopLoss> losses_;
};

// Builds the page in the order the inputs come: the sheet's rules, the style table and what the
// export writes back, then check's findings one at a time as the filter reports them (a large
// sheet has millions, which are placed and let go, never kept all at once), then the cards.
class PageBuilder {
 public:
  PageBuilder(const std::string& file, const std::string& container, bool isDocument)
      : isDocument_(isDocument) {
    page_.file = file;
    page_.container = container;
  }

  void readSheet(std::vector<SheetRule> rules, const std::vector<SheetDeclaration>& nestedCustom);
  void exportTable(const std::string& subject, Bytes table,
                   const std::string* exportedCss = nullptr);
  // The families of the table's records that go beyond ASCII, in both forms, longest first.
  std::vector<FaceName> faceNames() const;
  // The words of each entry of the account, as check tells them, each distinct text once: all
  // the account gives, so this runs while the sheet's rules are still being read.
  void describeAccount(const SheetAccount& account);
  // The account's entries, placed in the rules once those are read: what became of each
  // declaration, style and block, in their words.
  void takeAccount(const SheetAccount& account);
  // The page with what the contents show of every card; wholeCard makes the rest of a card
  // the page shows, for writePreviewHtml.
  PreviewPage finish();
  PreviewCard wholeCard(const PreviewPage& page, std::size_t index);

 private:
  std::vector<std::uint32_t> rulesNamed(const std::string& name) const {
    auto found = rulesOf_.find(name);
    return found == rulesOf_.end() ? std::vector<std::uint32_t>{} : found->second;
  }
  FinalValues finalValuesOf(const std::vector<PreviewRule>& sheetRules,
                            const std::vector<std::uint32_t>& rules);
  void makeRules();

  PreviewPage page_;
  bool isDocument_ = false;
  std::vector<SheetRule> sheetRules_;
  std::unordered_map<std::string, std::vector<std::uint32_t>> rulesOf_;  // by selector
  CustomProperties custom_;
  std::vector<std::size_t> groupSizes_;  // selectors of each rule

  std::vector<TableStyle> styles_;
  std::vector<SheetRule> backRules_;
  std::unordered_set<std::string> styleNames_;

  std::optional<FindingPlaces> places_;
  std::vector<std::int8_t> namesStyle_;  // a selector of the rule names a style; -1 not known
  std::vector<std::vector<PreviewFinding>> ruleFindings_;
  // A kind of finding about a property: the loss it counts under, and the property dropped.
  struct CauseEntry {
    int kind = 0;
    std::string text;      // the finding's first text: a property, a selector
    std::string property;  // the text in lower case
    std::uint32_t cause = 0;
  };
  // A finding as check told it, kept until the sheet's rules are there to place it in.
  struct ToldFinding {
    std::uint32_t message = 0;
    std::uint32_t entry = 0;
    std::uint32_t line = 0;
  };
  std::vector<ToldFinding> told_;
  std::vector<CauseEntry> entries_;
  std::unordered_map<std::string, std::uint32_t> entryOf_;    // by kind and property
  std::vector<std::vector<std::uint32_t>> ruleEntries_;       // of each rule's findings, each once
  std::unordered_map<std::string, std::uint32_t> messageOf_;  // by kind and texts, the words
  std::string key_;
  std::unordered_map<std::string, std::vector<PreviewFinding>> styleFindings_;
  LossCauses causes_;

  // The figures of kqcss check --summary, added up finding by finding.
  AccountCounts counts_;
  std::size_t accountRules_ = 0;
  std::unordered_map<std::string, std::vector<std::string>> addedOf_;  // what the export adds
  std::size_t findings_ = 0;

  std::unordered_map<std::uint32_t, FinalValues> sharedFinals_;
  // What each card is made from: its record in styles_ and the rule written back for it.
  struct CardSource {
    std::uint32_t style = 0;
    std::uint32_t backRule = kNoIndex;
  };
  std::vector<CardSource> cardSources_;
  std::vector<std::uint32_t> entryMessages_;  // each entry's in page_.messages; kNoIndex: kept
};

void PageBuilder::readSheet(std::vector<SheetRule> rules,
                            const std::vector<SheetDeclaration>& nestedCustom) {
  page_.hasSource = true;
  sheetRules_ = std::move(rules);
  groupSizes_.resize(sheetRules_.size());
  // The custom properties in text order, those of at-rule blocks among the others: the last
  // definition wins.
  std::vector<const SheetDeclaration*> custom;
  for (const SheetDeclaration& declaration : nestedCustom) custom.push_back(&declaration);
  for (std::uint32_t r = 0; r < sheetRules_.size(); ++r) {
    groupSizes_[r] = sheetRules_[r].selectors.size();
    // The rules of each selector, each rule once however often its group names the selector.
    for (const std::string& selector : sheetRules_[r].selectors) {
      std::vector<std::uint32_t>& rules = rulesOf_[selector];
      if (rules.empty() || rules.back() != r) rules.push_back(r);
    }
    for (const SheetDeclaration& declaration : sheetRules_[r].declarations) {
      if (declaration.property.starts_with("--")) custom.push_back(&declaration);
    }
  }
  std::stable_sort(
      custom.begin(), custom.end(),
      [](const SheetDeclaration* a, const SheetDeclaration* b) { return a->line < b->line; });
  for (const SheetDeclaration* declaration : custom) {
    custom_.define(declaration->property, declaration->value);
  }
  places_.emplace(sheetRules_);
  namesStyle_.assign(sheetRules_.size(), -1);
  ruleFindings_.resize(sheetRules_.size());
  ruleEntries_.resize(sheetRules_.size());
}

void PageBuilder::exportTable(const std::string& subject, Bytes table,
                              const std::string* exportedCss) {
  Exported exported = exportForPreview(subject, table, exportedCss);
  styles_ = std::move(exported.styles);
  backRules_ = readExportedRules(exported.css);
  for (const TableStyle& style : styles_) styleNames_.insert(style.record.name);
}

std::vector<FaceName> PageBuilder::faceNames() const {
  std::vector<FaceName> faces;
  for (const TableStyle& style : styles_) {
    if (style.ansiFace.empty() || isAscii(style.ansiFace) || style.wideFace.empty()) continue;
    faces.emplace_back(style.ansiFace, style.wideFace);
  }
  std::sort(faces.begin(), faces.end(), [](const FaceName& a, const FaceName& b) {
    return a.first.size() != b.first.size() ? a.first.size() > b.first.size() : a < b;
  });
  faces.erase(std::unique(faces.begin(), faces.end(),
                          [](const FaceName& a, const FaceName& b) { return a.first == b.first; }),
              faces.end());
  return faces;
}

CardFate cardFateOf(Fate fate) {
  switch (fate) {
    case Fate::Kept:
    case Fate::Replaced:
      return CardFate::Kept;
    case Fate::KeptDifferently:
      return CardFate::Rewritten;
    case Fate::Changed:
    case Fate::FromAtRule:
      return CardFate::Changed;
    case Fate::Lost:
    case Fate::NameRefused:
      return CardFate::Lost;
  }
  return CardFate::Lost;
}

void PageBuilder::describeAccount(const SheetAccount& account) {
  std::unordered_map<std::string, std::uint32_t> messageOf;
  entryMessages_.assign(account.entries.size(), kNoIndex);
  for (std::size_t e = 0; e < account.entries.size(); ++e) {
    const AccountEntry& entry = account.entries[e];
    // What comes back as written needs no word; everything else is told as check tells it,
    // a declaration a later one replaces (as in a browser) as a note.
    if (entry.fate == Fate::Kept) continue;
    auto [known, added] = messageOf.try_emplace(describe(account, entry), 0);
    if (added) {
      known->second = static_cast<std::uint32_t>(page_.messages.size());
      page_.messages.push_back(known->first);
    }
    entryMessages_[e] = known->second;
  }
}

void PageBuilder::takeAccount(const SheetAccount& account) {
  counts_ = account.counts;
  accountRules_ = account.rules.size();
  for (const AccountStyle& style : account.styles) {
    std::vector<std::string>& added = addedOf_[style.name];
    for (const WrittenDeclaration& declaration : style.writtenBack) {
      if (declaration.from == kNoIndex)
        added.push_back(std::string(account.text(declaration.property)) + ": " +
                        std::string(account.text(declaration.value)));
    }
  }
  if (entryMessages_.size() != account.entries.size()) describeAccount(account);
  for (std::size_t e = 0; e < account.entries.size(); ++e) {
    const AccountEntry& entry = account.entries[e];
    if (entry.fate == Fate::Kept) continue;
    ++findings_;
    const CardFate fate = cardFateOf(entry.fate);
    const std::uint32_t message = entryMessages_[e];
    const std::uint32_t line = entry.at.line;
    if (entry.subject == Subject::Style) {
      if (entry.style < account.styles.size()) {
        kqcss::tool::addFinding(styleFindings_[account.styles[entry.style].name], message, line,
                                fate);
      }
      continue;
    }
    std::optional<std::uint32_t> rule;
    const std::string property = lowered(account.text(entry.property));
    if (places_ && entry.subject == Subject::Declaration) {
      rule = places_->ruleOf(line, property, entry.cause == Cause::Incomplete);
    }
    if (rule && namesStyle_[*rule] < 0) {
      const std::vector<std::string>& selectors = sheetRules_[*rule].selectors;
      namesStyle_[*rule] =
          std::any_of(selectors.begin(), selectors.end(),
                      [this](const std::string& s) { return styleNames_.count(s); });
    }
    if (!rule || namesStyle_[*rule] == 0) {
      kqcss::tool::addFinding(page_.sheetFindings, message, line, fate);
      continue;
    }
    kqcss::tool::addFinding(ruleFindings_[*rule], message, line, fate);
    if (fate != CardFate::Lost) continue;
    key_ = std::string(causeName(entry.cause)) + ": " + property;
    auto [knownEntry, addedEntry] = entryOf_.try_emplace(key_, 0);
    if (addedEntry) {
      knownEntry->second = static_cast<std::uint32_t>(entries_.size());
      entries_.push_back({0, key_, property, causes_.cause(key_)});
    }
    causes_.count(entries_[knownEntry->second].cause);
    std::vector<std::uint32_t>& ruleEntries = ruleEntries_[*rule];
    if (std::find(ruleEntries.begin(), ruleEntries.end(), knownEntry->second) ==
        ruleEntries.end()) {
      ruleEntries.push_back(knownEntry->second);
    }
  }
}

// The rules as the page shows them, var() resolved for drawing; the sheet's reading goes.
void PageBuilder::makeRules() {
  places_.reset();
  page_.rules.reserve(sheetRules_.size());
  for (std::uint32_t r = 0; r < sheetRules_.size(); ++r) {
    SheetRule& rule = sheetRules_[r];
    PreviewRule shown;
    shown.line = rule.firstLine;
    shown.declarations.reserve(rule.declarations.size());
    for (SheetDeclaration& declaration : rule.declarations) {
      PreviewDeclaration out{
          std::move(declaration.property), std::move(declaration.value), declaration.important, {}};
      if (!custom_.empty() && hasVarReference(out.value)) {
        if (std::optional<std::string> resolved = custom_.resolve(out.value)) out.drawn = *resolved;
      }
      shown.declarations.push_back(std::move(out));
    }
    shown.findings = std::move(ruleFindings_[r]);
    page_.rules.push_back(std::move(shown));
    rule = {};
  }
  sheetRules_ = {};
  ruleFindings_ = {};
}

FinalValues PageBuilder::finalValuesOf(const std::vector<PreviewRule>& sheetRules,
                                       const std::vector<std::uint32_t>& rules) {
  FinalValues values;
  for (std::uint32_t r : rules) {
    const std::vector<PreviewDeclaration>& declarations = sheetRules[r].declarations;
    if (groupSizes_[r] > 1 && declarations.size() >= kSharedRuleDeclarations) {
      auto [found, added] = sharedFinals_.try_emplace(r);
      if (added) applyDeclarations(found->second, declarations, r);
      applyFinalValues(values, found->second);
    } else {
      applyDeclarations(values, declarations, r);
    }
  }
  return values;
}

PreviewPage PageBuilder::finish() {
  makeRules();

  std::size_t nextRule = 0;
  bool normalSeen = false;
  std::uint64_t writtenBack = 0;
  std::array<std::uint64_t, 4> fates{};
  // The findings of the style itself, for its card or its row among those left out.
  auto ownFindings = [this](const std::string& name) {
    auto found = styleFindings_.find(name);
    if (found == styleFindings_.end()) return std::vector<PreviewFinding>{};
    std::vector<PreviewFinding> own = std::move(found->second);
    styleFindings_.erase(found);
    return own;
  };
  for (const TableStyle& style : styles_) {
    const DecodedRecord& record = style.record;
    const bool styleKind = record.kind == kParagraphStyle || record.kind == kCharacterStyle;
    if (!styleKind) {
      page_.leftOut.push_back(
          {record.name, skippedReason(record), rulesNamed(record.name), ownFindings(record.name)});
      continue;
    }
    if (record.name.empty()) {
      page_.leftOut.push_back({"(record " + std::to_string(record.position) + ")",
                               "a style without a name, which the export skips",
                               {},
                               {}});
      continue;
    }
    if (style.nameRefused) {
      page_.leftOut.push_back(
          {record.name,
           isDocument_ ? "the name holds one of # { } / @ \\ and cannot be a selector: the "
                         "export of this document ends with result 11 on it; the other "
                         "styles are shown as the export writes them without it"
                       : "the name holds one of # { } / @ \\ and cannot be a selector, so "
                         "the export refuses it (result 11); convert leaves it out",
           rulesNamed(record.name), ownFindings(record.name)});
      continue;
    }
    if (isNormalStyle(record.name) && !normalSeen) {
      normalSeen = true;
      page_.leftOut.push_back({record.name,
                               "the host's default style, which the export skips",
                               {},
                               ownFindings(record.name)});
      continue;
    }
    // Of every style what the contents show; the rest of its card is made only if the page
    // shows it (wholeCard).
    PreviewCard card;
    card.name = record.name;
    std::tie(card.form, card.kind) = formOf(record);
    card.rules = rulesNamed(record.name);
    CardSource source{static_cast<std::uint32_t>(&style - styles_.data()), kNoIndex};
    // A character style that sets no attribute writes no rule; every other style writes one.
    const bool writes = record.kind == kParagraphStyle || record.attributeFlags != 0;
    // The export writes its rules in table order; a name above ASCII may come back in other
    // bytes through the code page, so only an ASCII name is held to its selector.
    if (writes && nextRule < backRules_.size() &&
        (!isAscii(record.name) ||
         backRules_[nextRule].selectors.front() == exportSelector(record.name))) {
      card.writtenBack = true;
      source.backRule = static_cast<std::uint32_t>(nextRule++);
      ++writtenBack;
    }
    card.dropped = ownFindings(record.name);

    // What became of the style: the worst of its rules' entries and its own, and what the
    // export adds of its own, a default in one collapsed line, anything else a change.
    CardFate worst = CardFate::Kept;
    for (std::uint32_t r : card.rules) {
      for (const PreviewFinding& finding : page_.rules[r].findings)
        worst = std::max(worst, finding.fate);
    }
    for (const PreviewFinding& finding : card.dropped) worst = std::max(worst, finding.fate);
    if (auto added = addedOf_.find(record.name); added != addedOf_.end()) {
      for (const std::string& declaration : added->second) {
        const std::size_t colon = declaration.find(": ");
        if (!isExportDefault(declaration.substr(0, colon), declaration.substr(colon + 2))) {
          worst = std::max(worst, CardFate::Changed);
        }
      }
    }
    card.fate = worst;
    ++fates[static_cast<std::size_t>(card.fate)];

    const std::size_t index = page_.cards.size();
    for (std::uint32_t r : card.rules) {
      for (std::uint32_t entry : ruleEntries_[r]) causes_.hits(entries_[entry].cause, index);
    }
    page_.cards.push_back(std::move(card));
    cardSources_.push_back(source);
  }
  // Styles the account tells of that make no record (a name too long, an empty block): a row
  // each among those left out, in the order the sheet names them.
  std::vector<std::pair<std::string, std::vector<PreviewFinding>>> unmade(
      std::make_move_iterator(styleFindings_.begin()),
      std::make_move_iterator(styleFindings_.end()));
  std::sort(unmade.begin(), unmade.end(), [](const auto& a, const auto& b) {
    const std::uint32_t lineA = a.second.empty() ? 0 : a.second.front().line;
    const std::uint32_t lineB = b.second.empty() ? 0 : b.second.front().line;
    return std::tie(lineA, a.first) < std::tie(lineB, b.first);
  });
  for (auto& [name, own] : unmade) {
    page_.leftOut.push_back({name, "makes no record", rulesNamed(name), std::move(own)});
  }
  styleFindings_ = {};
  page_.topLosses = causes_.top();

  page_.summary = {
      {"styles made", styles_.size()},
      {"styles written back", writtenBack},
      {"styles left out", page_.leftOut.size()},
  };
  if (page_.hasSource) {
    page_.summary.push_back({"styles that lose something", fates[3]});
    page_.summary.push_back({"styles that change in meaning", fates[2]});
    page_.summary.push_back({"styles kept, some in another form", fates[1] + fates[0]});
    // The figures of kqcss check --summary.
    page_.summary.push_back({"rules read", accountRules_});
    page_.summary.push_back({"declarations", counts_.declarations});
    page_.summary.push_back({"declarations that survive", counts_.survive});
    page_.summary.push_back({"declarations that change", counts_.change});
    page_.summary.push_back({"declarations lost", counts_.lose});
    page_.summary.push_back({"of them replaced by a later declaration", counts_.replaced});
    page_.summary.push_back({"findings", findings_});
  }
  return std::move(page_);
}

PreviewCard PageBuilder::wholeCard(const PreviewPage& page, std::size_t index) {
  PreviewCard card = page.cards[index];
  const CardSource& source = cardSources_[index];
  const TableStyle& style = styles_[source.style];
  if (source.backRule != kNoIndex) {
    card.back = decodeBack(backRules_[source.backRule].declarations, style);
  }
  if (auto added = addedOf_.find(card.name); added != addedOf_.end()) {
    for (const std::string& declaration : added->second) {
      const std::size_t colon = declaration.find(": ");
      if (isExportDefault(declaration.substr(0, colon), declaration.substr(colon + 2))) {
        card.defaults.push_back(declaration);
      } else {
        card.changed.push_back(declaration + " is added by the export");
      }
    }
  }
  const FinalValues before = finalValuesOf(page.rules, card.rules);
  FinalValues after;
  applyDeclarations(after, card.back, 0);
  if (card.form == SampleForm::TableCell) {
    card.formReason = tableCellReason(page.rules, card.rules, page.hasSource);
  } else if (card.form == SampleForm::Paragraph && (setsList(before) || setsList(after))) {
    card.form = SampleForm::ListItem;
  }
  std::string families;
  if (auto family = before.find("font-family"); family != before.end()) {
    families = family->second.value;
  }
  if (auto family = after.find("font-family"); family != after.end()) {
    families += ", " + family->second.value;
  }
  card.script = scriptOfFamilies(families);
  return card;
}

// Bytes that start as text: a style sheet rather than a binary block. A sheet in UTF-16 without
// a byte-order mark starts with @charset, which the reading of import takes for its mark.
bool looksLikeStyleSheet(Bytes bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return true;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return true;
  static constexpr std::string_view kCharset = "@charset";
  if (bytes.size() >= 2 * kCharset.size()) {
    bool low = true;
    bool high = true;
    for (std::size_t i = 0; i < kCharset.size(); ++i) {
      low = low && bytes[2 * i] == kCharset[i] && bytes[2 * i + 1] == 0;
      high = high && bytes[2 * i] == 0 && bytes[2 * i + 1] == kCharset[i];
    }
    if (low || high) return true;
  }
  std::size_t look = std::min<std::size_t>(bytes.size(), 16);
  for (std::size_t i = 0; i < look; ++i) {
    std::uint8_t byte = bytes[i];
    bool text = byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    if (!text) return false;
  }
  return true;
}

// The first bytes of a file, enough to tell a sheet from a block; nothing when the file cannot
// be opened, which readInput then says why.
std::optional<ByteVector> headOf(const std::string& path) {
  constexpr std::size_t kHeadBytes = 64;
  std::error_code error;
  if (path == kStandardStream || !std::filesystem::is_regular_file(path, error))
    return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  ByteVector head(kHeadBytes);
  file.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(file.gcount()));
  return head;
}

int runPreview(const PreviewOptions& options, ToolStreams& streams) {
  // A sheet is read once, by the reading import makes; a block whole, here.
  std::optional<ByteVector> head = headOf(options.input);
  const bool sheetFile =
      head && !head->empty() && (!options.encoding.empty() || looksLikeStyleSheet(*head));
  ByteVector bytes = sheetFile ? std::move(*head) : readInput(options.input, streams.in);
  if (bytes.empty()) {
    throw ToolError::result(KQ_RESULT_BAD_INPUT, options.input, "the file is empty");
  }
  std::string shownName = options.input == kStandardStream
                              ? "standard input"
                              : std::filesystem::path(options.input).filename().string();
  std::optional<PageBuilder> builder;
  if (!options.encoding.empty() || looksLikeStyleSheet(bytes)) {
    // The same reading as import and check. Standard input can be read only once, so its bytes
    // are read again from memory; a file is read from its place.
    StyleSheetText sheet;
    if (!sheetFile) {
      std::istringstream again(std::string(bytes.begin(), bytes.end()));
      bytes = {};
      ToolStreams reread{again, streams.out, streams.err};
      sheet = readStyleSheet(options.input, options.encoding, reread);
    } else {
      bytes = {};
      sheet = readStyleSheet(options.input, options.encoding, streams);
    }
    builder.emplace(shownName, "A style sheet", false);
    // The account of every declaration's fate, which check reads too; the table for the
    // records the cards are drawn from; the sheet as a browser reads it.
    SheetAccount account = buildAccount(options.input, sheet.text.bytes, true);
    if (account.result != KQ_RESULT_OK) throw importFailure(options.input, account.result, sheet);
    // The account's import block and export are the page's: one round trip. Where the
    // export failed, the page's own placing says why.
    if (account.importResult != KQ_RESULT_OK) {
      throw importFailure(options.input, account.importResult, sheet);
    }
    builder->exportTable(options.input, account.importBlock,
                         account.exportResult == KQ_RESULT_OK ? &account.exported : nullptr);
    account.importBlock = ByteVector();
    std::string converted;
    const std::string_view text = sheetUtf8(account, builder->faceNames(), converted);
    std::vector<SheetRule> rules;
    std::vector<SheetDeclaration> nestedCustom;
    std::thread reader([&rules, text, &converted, &nestedCustom] {
      rules = readSheetRules(text, &nestedCustom);
      std::string().swap(converted);
    });
    try {
      builder->describeAccount(account);
    } catch (...) {
      reader.join();
      throw;
    }
    reader.join();
    sheet = {};
    builder->readSheet(std::move(rules), nestedCustom);
    builder->takeAccount(account);
  } else {
    if (auto kind = knownFileKind(bytes)) {
      throw ToolError::result(
          KQ_RESULT_BAD_INPUT, options.input,
          "the file is " + *kind + ", neither a style sheet, an import block nor a document");
    }
    if (auto neither = neitherContainer(bytes)) {
      throw ToolError::result(KQ_RESULT_BAD_INPUT, options.input, *neither);
    }
    bool isDocument = false;
    try {
      isDocument = identifyContainer(bytes) == Container::Document;
    } catch (const ToolError& error) {
      throw error.about(options.input);
    }
    builder.emplace(shownName, isDocument ? "A document" : "An import block", isDocument);
    builder->exportTable(options.input, bytes);
  }
  PreviewPage page = builder->finish();
  WrittenPage written = writePreviewHtml(
      page, kPageBudgetBytes, [&](std::size_t index) { return builder->wholeCard(page, index); });
  if (written.cardsShown < page.cards.size()) {
    streams.err << "kqcss: " << options.input << ": the page shows " << written.cardsShown << " of "
                << page.cards.size() << " styles; the other "
                << page.cards.size() - written.cardsShown << " would take it past "
                << (kPageBudgetBytes >> 20) << " MB and are listed by name only\n";
  }
  page = {};
  writeOutput(options.output, asBytes(written.html), streams.out);
  return 0;
}

}  // namespace

void addPreviewCommand(CLI::App& app, CommandContext& context) {
  auto options = std::make_shared<PreviewOptions>();
  CLI::App* command = app.add_subcommand(
      "preview",
      "Write one self-contained HTML page that shows each style of a style sheet (or of an "
      "import block or a document) as written and as the host writes it back, with what the "
      "import dropped and what changed");
  command
      ->add_option("IN", options->input,
                   "A style sheet, an import block or a document, - for standard input")
      ->required();
  command
      ->add_option("-o,--output", options->output, "Where the page goes (default: standard output)")
      ->type_name("OUT.html");
  addEncodingOption(*command, options->encoding);
  command->callback([&context, options] {
    context.action = [&context, options] { return runPreview(*options, context.streams); };
  });
}

}  // namespace kqcss::tool
