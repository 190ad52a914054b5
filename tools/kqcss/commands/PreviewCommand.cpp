// kqcss preview: one self-contained HTML page that shows what the host makes of each style.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>

#include "CheckSummary.h"
#include "DocumentPlacement.h"
#include "Files.h"
#include "RecordDecoder.h"
#include "StyleTable.h"
#include "ToolError.h"
#include "Utf.h"
#include "commands/CheckMessage.h"
#include "commands/Command.h"
#include "commands/Results.h"
#include "commands/StyleSheetImport.h"
#include "host/FilterCalls.h"
#include "host/HostApi.h"
#include "preview/PreviewPage.h"
#include "preview/SafeCss.h"
#include "preview/SheetReader.h"

namespace kqcss::tool {
namespace {

struct PreviewOptions {
  std::string input;
  std::string output = "-";
  std::string encoding;
};

constexpr std::uint16_t kParagraphStyle = 1;
constexpr std::uint16_t kCharacterStyle = 2;

// Text in the ANSI code page as UTF-8, for showing: the code page 1252 reads as Latin-1 above
// 0xA0; other bytes above 0x7F (and every one of a multi-byte page) show as U+FFFD.
std::string ansiToUtf8(Bytes text) {
  const bool singleByte = ansiCodePage().value_or(1252) == 1252;
  std::u16string units;
  for (std::uint8_t byte : text) {
    if (byte == 0) break;
    units.push_back(byte < 0x80 || (singleByte && byte >= 0xA0) ? char16_t(byte) : u'\uFFFD');
  }
  return utf16ToUtf8(units);
}

// The sheet as the tool handed it to the filter, in UTF-8.
std::string sheetUtf8(const StyleSheetText& sheet) {
  Bytes bytes = sheet.text.bytes;
  const bool low = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
  const bool high = bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
  if (low || high) {
    std::u16string units;
    for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
      char16_t unit = static_cast<char16_t>(low ? bytes[at] | (bytes[at + 1] << 8)
                                                : (bytes[at] << 8) | bytes[at + 1]);
      if (unit == 0) break;
      units.push_back(unit);
    }
    return utf16ToUtf8(units);
  }
  return ansiToUtf8(bytes);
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

bool isNormalStyle(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(toLowerAscii(c));
  return lower == "[normal]";
}

std::vector<PreviewDeclaration> toPreview(const std::vector<SheetDeclaration>& declarations) {
  std::vector<PreviewDeclaration> out;
  for (const SheetDeclaration& declaration : declarations) {
    out.push_back({declaration.property, declaration.value, declaration.important});
  }
  return out;
}

// The value each longhand ends with, as a browser applies the declarations in order:
// a later one wins, except over an earlier !important.
std::map<std::string, std::pair<std::string, bool>> finalLonghands(
    const std::vector<PreviewDeclaration>& declarations) {
  std::map<std::string, std::pair<std::string, bool>> values;
  for (const PreviewDeclaration& declaration : declarations) {
    for (auto& [property, value] : longhandsOf(declaration.property, declaration.value)) {
      auto found = values.find(property);
      if (found != values.end() && found->second.second && !declaration.important) continue;
      values[property] = {value, declaration.important};
    }
  }
  return values;
}

// What changed between the sheet's declarations and the rule written back, declaration by
// declaration: a shorthand whose longhands all went the same way is told once. Properties the
// import dropped are told by the check findings already.
std::vector<std::string> changesOf(const std::vector<PreviewDeclaration>& written,
                                   const std::vector<PreviewDeclaration>& back,
                                   const std::set<std::string>& dropped) {
  std::vector<std::string> changes;
  auto told = [&changes](const std::string& change) {
    if (std::find(changes.begin(), changes.end(), change) == changes.end()) {
      changes.push_back(change);
    }
  };
  auto before = finalLonghands(written);
  auto after = finalLonghands(back);
  for (const PreviewDeclaration& declaration : back) {
    std::vector<std::string> added;
    std::vector<std::string> parts;
    auto longhands = longhandsOf(declaration.property, declaration.value);
    for (auto& [property, value] : longhands) {
      auto found = before.find(property);
      if (found == before.end()) {
        added.push_back(property + ": " + value);
      } else if (comparableValue(found->second.first) != comparableValue(value)) {
        parts.push_back(property + ": " + found->second.first + " is written back as " + value);
      }
    }
    if (added.size() == longhands.size()) {
      told(declaration.property + ": " + declaration.value + " is added by the export");
    } else {
      for (const std::string& part : added) told(part + " is added by the export");
    }
    for (const std::string& part : parts) told(part);
  }
  for (const PreviewDeclaration& declaration : written) {
    std::vector<std::string> lost;
    auto longhands = longhandsOf(declaration.property, declaration.value);
    for (auto& [property, value] : longhands) {
      // Only the value that stands at the end counts; an earlier one was replaced in the sheet.
      if (after.count(property) || dropped.count(property) || before[property].first != value) {
        continue;
      }
      lost.push_back(property + ": " + value);
    }
    if (lost.size() == longhands.size() && !lost.empty()) {
      told(declaration.property + ": " + declaration.value + " is not written back");
    } else {
      for (const std::string& part : lost) told(part + " is not written back");
    }
  }
  return changes;
}

struct TableStyle {
  DecodedRecord record;
  bool nameRefused = false;  // the export refuses the name; the placement left it out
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

struct Inputs {
  std::string container;
  bool isDocument = false;
  std::optional<std::string> sheet;    // UTF-8, for a style sheet
  std::vector<CheckFinding> findings;  // for a style sheet
  CheckKept kept;                      // for a style sheet
  ByteVector table;                    // an import block or a document
};

// The document the export reads, and the styles of its table in order.
struct Exported {
  std::vector<TableStyle> styles;
  std::string css;  // UTF-8 of the export's text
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

Exported exportForPreview(const std::string& subject, Bytes input) {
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
      TableStyle style{decodeRecord(record, ++position, span.offset), exportRefusesName(record)};
      refused = refused || style.nameRefused;
      exported.styles.push_back(std::move(style));
    }
    if (table.container == Container::ImportBlock || refused) {
      // The placement convert uses, leaving out the names the export refuses. A document's
      // records are taken into an import block for it first.
      ByteVector block;
      if (table.container == Container::ImportBlock) {
        block.assign(input.begin(), input.end());
      } else {
        appendLe<std::uint32_t>(block, 0);
        appendLe<std::uint32_t>(block, kImportFirstRecord);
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
  } catch (const LayoutError& error) {
    throw ToolError(error.code(), subject, withResult(error.what(), error.code()));
  }
  ExportOutcome outcome = callExportToMemory(document);
  if (outcome.code != kResultOk) {
    throw ToolError(outcome.code, subject,
                    withResult("the filter refused to export the style table", outcome.code));
  }
  exported.css = ansiToUtf8(outcome.text);
  return exported;
}

// The findings about one declaration, which belong to the styles of the rule that holds it.
bool isDeclarationFinding(int kind) {
  return (kind >= KQ_CHECK_UNKNOWN_PROPERTY && kind <= KQ_CHECK_TOO_MANY_VALUES) ||
         kind == KQ_CHECK_UNREAD_COLOR;
}

std::string findingText(const CheckFinding& finding) {
  return "line " + std::to_string(finding.line) + ": " + checkMessage(finding);
}

// Finds the rule of each declaration finding. The reader's findings come in text order and name
// their line and property, so a cursor walks the sheet's declarations forward: a minified sheet
// has all its rules on one line, where the line alone tells nothing. The colours the import
// cannot read are told once the styles are made, after the reader's findings of their line, so
// they walk with a cursor of their own.
class FindingPlaces {
 public:
  explicit FindingPlaces(const std::vector<SheetRule>& rules) : rules_(rules) {}

  // The rule that holds the finding's declaration, or nullptr when none does (the finding is
  // then the sheet's, not a style's).
  const SheetRule* ruleOf(const CheckFinding& finding) {
    Cursor& cursor = finding.kind == KQ_CHECK_UNREAD_COLOR ? colors_ : reader_;
    for (std::size_t rule = cursor.rule; rule < rules_.size(); ++rule) {
      const std::vector<SheetDeclaration>& list = rules_[rule].declarations;
      for (std::size_t at = rule == cursor.rule ? cursor.declaration : 0; at < list.size(); ++at) {
        if (list[at].line == finding.line && names(list[at].property, finding.text)) {
          // A shorthand gives a finding for each longhand it fills and each word it drops, so
          // the next finding may be about it as well; any other finding is its declaration's
          // only one.
          const bool more =
              finding.kind == KQ_CHECK_SHORTHAND_WORD || !sameName(list[at].property, finding.text);
          cursor.rule = rule;
          cursor.declaration = more ? at : at + 1;
          return &rules_[rule];
        }
        if (list[at].line > finding.line) break;
      }
      if (rules_[rule].firstLine > finding.line) break;
    }
    // A declaration the browser's reading drops too (a name without a value): the first rule
    // from the cursor on that holds the line.
    for (std::size_t rule = cursor.rule; rule < rules_.size(); ++rule) {
      if (rules_[rule].firstLine > finding.line) break;
      if (finding.line <= rules_[rule].lastLine &&
          finding.kind == KQ_CHECK_INCOMPLETE_DECLARATION) {
        return &rules_[rule];
      }
    }
    return nullptr;
  }

 private:
  struct Cursor {
    std::size_t rule = 0;
    std::size_t declaration = 0;
  };

  // The declaration's property is the finding's, or the shorthand of the longhand it names
  // (margin for margin-top, border for border-top-width).
  static bool names(const std::string& property, const std::string& named) {
    return sameName(property, named) || lowered(named).starts_with(property + "-");
  }
  static bool sameName(const std::string& property, const std::string& named) {
    return lowered(named) == property;
  }
  static std::string lowered(const std::string& text) {
    std::string lower;
    for (char c : text) lower.push_back(toLowerAscii(c));
    return lower;
  }

  const std::vector<SheetRule>& rules_;
  Cursor reader_;
  Cursor colors_;
};

PreviewPage buildPage(const std::string& file, const Inputs& inputs) {
  PreviewPage page;
  page.file = file;
  page.container = inputs.container;
  page.hasSource = inputs.sheet.has_value();

  Exported exported = exportForPreview(file, inputs.table);
  std::vector<SheetRule> backRules = readExportedRules(exported.css);
  std::vector<SheetRule> sheetRules;
  if (inputs.sheet) sheetRules = readSheetRules(*inputs.sheet);

  // The findings of each selector, by the declarations of its rules.
  FindingPlaces declarations(sheetRules);
  std::map<std::string, std::vector<std::string>> findingsOf;
  std::map<std::string, std::set<std::string>> droppedOf;
  std::set<std::string> styleNames;
  for (const TableStyle& style : exported.styles) styleNames.insert(style.record.name);
  for (const CheckFinding& finding : inputs.findings) {
    const std::string text = findingText(finding);
    if (finding.kind == KQ_CHECK_DUPLICATE_SELECTOR && styleNames.count(finding.text)) {
      findingsOf[finding.text].push_back(text);
      continue;
    }
    if (finding.kind == KQ_CHECK_EMPTY_BLOCK || finding.kind == KQ_CHECK_SELECTOR_TOO_LONG ||
        finding.kind == KQ_CHECK_DUPLICATE_SELECTOR) {
      page.leftOut.push_back({escapeBytes(finding.text), checkMessage(finding), {}});
      continue;
    }
    bool placed = false;
    if (isDeclarationFinding(finding.kind)) {
      if (const SheetRule* rule = declarations.ruleOf(finding)) {
        for (const std::string& selector : rule->selectors) {
          if (!styleNames.count(selector)) continue;
          findingsOf[selector].push_back(text);
          droppedOf[selector].insert(finding.text);
          placed = true;
        }
      }
    }
    if (!placed) page.sheetFindings.push_back(text);
  }

  std::size_t nextRule = 0;
  bool normalSeen = false;
  std::uint64_t writtenBack = 0;
  for (const TableStyle& style : exported.styles) {
    const DecodedRecord& record = style.record;
    const bool styleKind = record.kind == kParagraphStyle || record.kind == kCharacterStyle;
    if (!styleKind) {
      page.leftOut.push_back({record.name, skippedReason(record), findingsOf[record.name]});
      continue;
    }
    if (record.name.empty()) {
      page.leftOut.push_back({"(record " + std::to_string(record.position) + ")",
                              "a style without a name, which the export skips",
                              {}});
      continue;
    }
    if (style.nameRefused) {
      page.leftOut.push_back(
          {record.name,
           inputs.isDocument ? "the name holds one of # { } / @ \\ and cannot be a selector: the "
                               "export of this document ends with result 11 on it; the other "
                               "styles are shown as the export writes them without it"
                             : "the name holds one of # { } / @ \\ and cannot be a selector, so "
                               "the export refuses it (result 11); convert leaves it out",
           {}});
      continue;
    }
    if (isNormalStyle(record.name) && !normalSeen) {
      normalSeen = true;
      page.leftOut.push_back({record.name, "the host's default style, which the export skips", {}});
      continue;
    }
    PreviewCard card;
    card.name = record.name;
    std::tie(card.form, card.kind) = formOf(record);
    if (inputs.sheet) card.written = toPreview(declarationsFor(sheetRules, record.name));
    // A character style that sets no attribute writes no rule; every other style writes one.
    const bool writes = record.kind == kParagraphStyle || record.attributeFlags != 0;
    // The export writes its rules in table order; a name above ASCII may come back in other
    // bytes through the code page, so only an ASCII name is held to its selector.
    const bool ascii = std::all_of(record.name.begin(), record.name.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (writes && nextRule < backRules.size() &&
        (!ascii || backRules[nextRule].selectors.front() == exportSelector(record.name))) {
      card.writtenBack = true;
      card.back = toPreview(backRules[nextRule++].declarations);
      ++writtenBack;
    }
    card.dropped = findingsOf[record.name];
    if (inputs.sheet && card.writtenBack) {
      card.changed = changesOf(card.written, card.back, droppedOf[record.name]);
    }
    page.cards.push_back(std::move(card));
  }

  page.summary = {
      {"styles made", exported.styles.size()},
      {"styles written back", writtenBack},
      {"styles left out", page.leftOut.size()},
  };
  if (inputs.sheet) {
    // The figures of kqcss check --summary.
    CheckSummary summary = summarizeCheck(inputs.findings, inputs.kept);
    page.summary.push_back({"rules read", summary.rules});
    page.summary.push_back({"declarations", summary.declarations()});
    page.summary.push_back({"declarations that reached a record", summary.reached()});
    page.summary.push_back({"declarations dropped", summary.dropped});
    page.summary.push_back({"colours unread", summary.unreadColors});
    page.summary.push_back({"findings", summary.findings});
  }
  return page;
}

// Bytes that start as text: a style sheet rather than a binary block.
bool looksLikeStyleSheet(Bytes bytes) {
  if (bytes.size() >= 2 &&
      ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF))) {
    return true;
  }
  if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return true;
  std::size_t look = std::min<std::size_t>(bytes.size(), 16);
  for (std::size_t i = 0; i < look; ++i) {
    std::uint8_t byte = bytes[i];
    bool text = byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
    if (!text) return false;
  }
  return true;
}

int runPreview(const PreviewOptions& options, ToolStreams& streams) {
  Inputs inputs;
  ByteVector bytes = readInput(options.input, streams.in);
  if (bytes.empty()) {
    throw ToolError(kResultBadInput, options.input,
                    withResult("the file is empty", kResultBadInput));
  }
  if (!options.encoding.empty() || looksLikeStyleSheet(bytes)) {
    // The same reading as import and check; standard input can be read only once.
    std::istringstream again(std::string(bytes.begin(), bytes.end()));
    ToolStreams reread{again, streams.out, streams.err};
    StyleSheetText sheet = readStyleSheet(options.input, options.encoding, reread);
    ImportOutcome imported = callImport(sheet.text.bytes);
    if (imported.code != kResultOk) throw importFailure(options.input, imported.code, sheet);
    CheckOutcome checked = callCheck(sheet.text.bytes);
    if (checked.lostFindings) throw std::bad_alloc();
    inputs.container = "A style sheet";
    inputs.sheet = sheetUtf8(sheet);
    inputs.findings = std::move(checked.findings);
    inputs.kept = checked.kept;
    inputs.table = std::move(imported.table);
  } else {
    try {
      inputs.isDocument = identifyContainer(bytes) == Container::Document;
      inputs.container = inputs.isDocument ? "A document" : "An import block";
    } catch (const LayoutError& error) {
      throw ToolError(error.code(), options.input, withResult(error.what(), error.code()));
    }
    inputs.table = std::move(bytes);
  }
  std::string shownName = options.input == kStandardStream
                              ? "standard input"
                              : std::filesystem::path(options.input).filename().string();
  std::string html = writePreviewHtml(buildPage(shownName, inputs));
  writeOutput(options.output, asBytes(html), streams.out);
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
