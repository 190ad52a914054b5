// The account of a style sheet: each declaration's fate through import, placing and export.
#include "kqcss/account/SheetAccount.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <span>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "kqcss/DocumentPlacement.h"
#include "kqcss/StyleTable.h"
#include "kqcss/Utf.h"
#include "kqcss/account/SheetSource.h"
#include "kqcss/account/Values.h"

namespace kqcss::tool {
namespace {

constexpr std::uint16_t kParagraphKind = 1;
constexpr std::uint16_t kCharacterKind = 2;
// Twips are the host's unit: a length it writes back is the sheet's within half a twip, and a
// frame width within half a pixel, which the export rounds to.
constexpr double kPointTolerance = 0.05;
constexpr double kPixelTolerancePoints = 0.75;

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The longhands the export can write, after the expansion of the shorthands it writes (margin,
// padding, border-width, border-style, border-color).
const std::vector<std::string>& exportedLonghands() {
  static const std::vector<std::string> kLonghands = [] {
    std::vector<std::string> out = {"text-align",       "page-break-inside",
                                    "page-break-after", "page-break-before",
                                    "widows",           "orphans",
                                    "text-indent",      "line-height",
                                    "list-style-type",  "list-style-position",
                                    "font-family",      "font-size",
                                    "font-weight",      "font-style",
                                    "text-decoration",  "color",
                                    "background-color"};
    for (const char* side : {"top", "right", "bottom", "left"}) {
      out.push_back(std::string("margin-") + side);
      out.push_back(std::string("padding-") + side);
      for (const char* part : {"-width", "-style", "-color"}) {
        out.push_back(std::string("border-") + side + part);
      }
    }
    return out;
  }();
  return kLonghands;
}

// The property of the export's rule that holds a longhand: margin, padding and the three box
// shorthands of the frame hold their sides.
std::string exportedPropertyOf(std::string_view longhand) {
  if (longhand.starts_with("margin-")) return "margin";
  if (longhand.starts_with("padding-")) return "padding";
  if (longhand.starts_with("border-")) {
    if (longhand.ends_with("-width")) return "border-width";
    if (longhand.ends_with("-style")) return "border-style";
    if (longhand.ends_with("-color")) return "border-color";
  }
  return std::string(longhand);
}

// How far a finding looks for its declaration among those of its line with its property, from
// the last one told: findings come in text order, so the one it belongs to is near.
constexpr std::size_t kMostDeclarationsScanned = 256;

// The ASCII bytes of a text the filter read, blanks at the end left out: the bytes the sheet and
// the filter's code page have alike.
std::string asciiOf(std::string_view text) {
  std::string out;
  for (char c : text) {
    // A shorthand tells its values with single blanks; a dropped "+" leaves two in the value.
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    if (static_cast<unsigned char>(c) < 0x80) out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool isExportedLonghand(std::string_view longhand) {
  static const std::unordered_map<std::string_view, bool> kSet = [] {
    std::unordered_map<std::string_view, bool> set;
    for (const std::string& name : exportedLonghands()) set.emplace(name, true);
    return set;
  }();
  return kSet.count(longhand) != 0;
}

// The elements a sheet means as text: in a browser they run inside a paragraph.
bool isTextElement(std::string_view element) {
  static const char* const kElements[] = {
      "a",      "abbr", "b",   "bdi",   "bdo",  "big", "cite", "code", "data",  "dfn",  "em",
      "font",   "i",    "kbd", "label", "mark", "q",   "s",    "samp", "small", "span", "strike",
      "strong", "sub",  "sup", "time",  "tt",   "u",   "var",  "del",  "ins"};
  const std::string name = lower(element);
  for (const char* text : kElements) {
    if (name == text) return true;
  }
  return false;
}

// The element of a selector's last compound: "p strong" gives strong, "a:hover" a, ".x" "".
std::string_view subjectElement(std::string_view selector) {
  const std::size_t start = selector.find_last_of(" >+~");
  std::string_view last = start == std::string_view::npos ? selector : selector.substr(start + 1);
  const std::size_t end = last.find_first_of(".#:[");
  return end == std::string_view::npos ? last : last.substr(0, end);
}

struct RecordInfo {
  std::string name;
  std::uint16_t kind = 0;
  bool refused = false;
  bool claimed = false;
  bool tableCell = false;
  std::uint32_t exportedRule = kNoIndex;  // the rule the export wrote for it
  std::string ansiFace;                   // the face name in the ANSI code page, where beyond ASCII
  std::string wideFace;                   // the same name from the record's UTF-16 copy, in UTF-8
};

constexpr std::size_t kRecordAttributeFlags = offsetof(StyleRecordHead, attrFlags);
// Where a record keeps its face name: in the ANSI code page and in UTF-16, both zero-ended.
constexpr std::size_t kAnsiFaceName = offsetof(StyleRecordHead, faceName);
constexpr std::size_t kAnsiFaceNameBytes = sizeof(StyleRecordHead::faceName);
constexpr std::size_t kWideFaceName = offsetof(StyleRecordHead, wideFaceName);
constexpr std::size_t kWideFaceNameUnits = std::size(StyleRecordHead{}.wideFaceName);
constexpr std::uint32_t kFaceNameFlag = attr::kFaceName;
constexpr std::uint32_t kDisplayBlock = static_cast<std::uint32_t>(BlockKind::Display);
constexpr std::uint32_t kTableCellClass = static_cast<std::uint32_t>(DisplayClass::TableCell);

// A display block first behind the name, of class 19: the import made a table cell.
bool isTableCell(Bytes record) {
  const std::size_t at = kRecordHeadBytes + loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, nameSize));
  if (at + kBlockHeadBytes > record.size()) return false;
  return loadLe<std::uint32_t>(record, at + 4) == kDisplayBlock &&
         loadLe<std::uint32_t>(record, at + 8) == kTableCellClass;
}

// The face name of a record in both its forms, when the ANSI one goes beyond ASCII: the export
// writes the ANSI bytes, which in a code page of two-byte characters read as UTF-8 only by
// the UTF-16 copy the import made of the same name.
void readFaceNames(Bytes record, RecordInfo& info) {
  if (record.size() < kWideFaceName + 2 * kWideFaceNameUnits ||
      !(loadLe<std::uint32_t>(record, kRecordAttributeFlags) & kFaceNameFlag)) {
    return;
  }
  std::string ansi;
  for (std::size_t i = 0; i < kAnsiFaceNameBytes && record[kAnsiFaceName + i] != 0; ++i) {
    ansi.push_back(static_cast<char>(record[kAnsiFaceName + i]));
  }
  if (std::all_of(ansi.begin(), ansi.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    return;
  }
  std::u16string units;
  for (std::size_t i = 0; i < kWideFaceNameUnits; ++i) {
    const auto unit = loadLe<char16_t>(record, kWideFaceName + 2 * i);
    if (unit == 0) break;
    units.push_back(unit);
  }
  info.ansiFace = std::move(ansi);
  info.wideFace = utf16ToUtf8(units);
}

// The family as the export quotes it, in the code page's bytes, replaced in a written-back
// text by the same family in UTF-8.
void decodeFace(std::string& text, const RecordInfo& info) {
  if (info.ansiFace.empty() || text.empty()) return;
  const std::string from = "'" + info.ansiFace + "'";
  const std::string to = "'" + info.wideFace + "'";
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

// The export's text: a selector and " {", then a tab, a name, ": ", a value and ";" for each
// declaration, then "}", each on a line ended by CR LF.
struct ExportedRule {
  std::string_view selector;  // views of the text read
  std::vector<std::pair<std::string_view, std::string_view>> declarations;
};

std::vector<ExportedRule> readExported(std::string_view text) {
  std::vector<ExportedRule> rules;
  std::vector<std::pair<std::string_view, std::string_view>>* current = nullptr;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    at = end + 1;
    if (line.empty()) continue;
    if (current == nullptr) {
      if (line.ends_with(" {")) {
        rules.push_back({line.substr(0, line.size() - 2), {}});
        current = &rules.back().declarations;
      }
      continue;
    }
    if (line == "}") {
      current = nullptr;
      continue;
    }
    if (line.front() == '\t') line.remove_prefix(1);
    const std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 2);
    if (!value.empty() && value.back() == ';') value.remove_suffix(1);
    current->emplace_back(line.substr(0, colon), value);
  }
  return rules;
}

// Bytes of the ANSI code page as UTF-8: code page 1252 reads as Latin-1 above 0xA0; other bytes
// above 0x7F show as U+FFFD.
std::string ansiToUtf8(std::string_view text) {
  std::u16string units;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    units.push_back(byte < 0x80 || byte >= 0xA0 ? char16_t(byte) : u'\uFFFD');
  }
  return utf16ToUtf8(units);
}

// The exported rule of a style by longhand, for comparing: the shorthands the export writes
// expanded, and for widows and orphans the last pair.
std::unordered_map<std::string, std::string> writtenLonghands(
    const SheetAccount& account, const std::vector<WrittenDeclaration>& rule) {
  std::unordered_map<std::string, std::string> out;
  for (const WrittenDeclaration& declaration : rule) {
    for (auto& [longhand, value] :
         splitLonghands(account.text(declaration.property), account.text(declaration.value))) {
      out[longhand] = value;
    }
  }
  return out;
}

enum class Compare { Same, Equivalent, Different };

struct Verdict {
  Fate fate = Fate::Lost;
  Cause cause = Cause::NotWrittenBack;
};

int rank(Fate fate) {
  switch (fate) {
    case Fate::Kept:
      return 5;
    case Fate::KeptDifferently:
      return 4;
    case Fate::Changed:
      return 3;
    case Fate::NameRefused:
      return 1;
    case Fate::Lost:
      return 0;
    default:
      return 2;
  }
}

std::string stripQuotes(std::string_view text) {
  while (!text.empty() && (text.front() == ' ')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ')) text.remove_suffix(1);
  if (text.size() >= 2 && (text.front() == '\'' || text.front() == '"') &&
      text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return std::string(text);
}

std::string firstFamily(std::string_view value) {
  const std::size_t comma = value.find(',');
  std::string family = stripQuotes(value.substr(0, comma));
  static const std::pair<const char*, const char*> kGeneric[] = {{"serif", "Times New Roman"},
                                                                 {"sans-serif", "Arial"},
                                                                 {"cursive", "Comic Sans MS"},
                                                                 {"fantasy", "Impact"},
                                                                 {"monospace", "Courier New"}};
  for (const auto& [generic, font] : kGeneric) {
    if (family == generic) return font;
  }
  return family;
}

bool hasNonAscii(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

bool isLengthLonghand(std::string_view longhand) {
  return longhand.starts_with("margin-") || longhand.starts_with("padding-") ||
         longhand == "text-indent" || longhand == "font-size" || longhand == "line-height" ||
         (longhand.starts_with("border-") && longhand.ends_with("-width"));
}

bool isColorLonghand(std::string_view longhand) {
  return longhand == "color" || longhand == "background-color" ||
         (longhand.starts_with("border-") && longhand.ends_with("-color"));
}

std::string weightClass(std::string_view value) {
  const std::string w = lower(value);
  if (w == "bold" || w == "bolder" || w == "600" || w == "700" || w == "800" || w == "900") {
    return "bold";
  }
  if (w == "normal" || w == "lighter" || w == "light" || w == "100" || w == "200" || w == "300" ||
      w == "400" || w == "500") {
    return "normal";
  }
  return w;
}

// How the value the sheet gives a longhand compares with what the export writes for it.
std::pair<Compare, Cause> compareValue(std::string_view longhand, std::string_view source,
                                       std::string_view written) {
  const std::string a = lower(withoutImportant(source));
  const std::string b = lower(written);
  auto trimmedB = std::string_view(b);
  while (!trimmedB.empty() && trimmedB.back() == ' ') trimmedB.remove_suffix(1);
  // A var() reference or a keyword of the cascade reaches the host as text where a property
  // takes any value: a family named "inherit", a size of "var(--x)".
  if (a.find("var(") != std::string::npos || a == "inherit" || a == "initial" || a == "unset" ||
      a == "revert" || a == "revert-layer") {
    return {Compare::Different, Cause::OtherValue};
  }
  if (a == trimmedB) {
    // The same but for the letter case: #fff against #FFF.
    return {withoutImportant(source) == trim(written) ? Compare::Same : Compare::Equivalent,
            withoutImportant(source) == trim(written) ? Cause::AsWritten : Cause::OtherValue};
  }
  if (longhand == "font-family") {
    const std::string family = firstFamily(withoutImportant(source));
    // Families a browser finds for itself; the host looks for a font of that name.
    static const char* const kSystemFamilies[] = {
        "system-ui",  "-apple-system", "ui-serif", "ui-sans-serif", "ui-monospace",
        "ui-rounded", "emoji",         "math",     "fangsong",      "BlinkMacSystemFont"};
    for (const char* name : kSystemFamilies) {
      if (lower(family) == lower(name)) return {Compare::Different, Cause::OtherValue};
    }
    const std::string back = stripQuotes(written);
    if (family == back) {
      return {family == stripQuotes(withoutImportant(source)) &&
                      source.find(',') == std::string_view::npos
                  ? Compare::Same
                  : Compare::Equivalent,
              Cause::OtherForm};
    }
    // In a code page of two-byte characters the export's bytes are not UTF-8; a family it
    // wrote back whole is taken as held.
    if (hasNonAscii(family) && hasNonAscii(back) &&
        !checkUtf8(Bytes(reinterpret_cast<const std::uint8_t*>(back.data()), back.size())).valid) {
      return {Compare::Equivalent, Cause::OtherForm};
    }
    return {Compare::Different, hasNonAscii(family) ? Cause::FamilyCodePage : Cause::OtherValue};
  }
  if (isLengthLonghand(longhand)) {
    std::optional<WrittenLength> from = parseWrittenLength(a);
    std::optional<WrittenLength> to = parseWrittenLength(b);
    if (longhand == "line-height" && from && to && to->unit == "%") {
      double percent = from->unit == "em"   ? from->number * 100
                       : from->unit == "%"  ? from->number
                       : from->unit.empty() ? from->number * 100
                                            : -1;
      if (percent >= 0 && std::fabs(percent - to->number) < 1)
        return {Compare::Equivalent, Cause::OtherForm};
    }
    if (longhand == "line-height" && a == "normal" && b == "100%") {
      return {Compare::Equivalent, Cause::OtherForm};
    }
    if (from && to && to->absolute()) {
      const double tolerance = to->unit == "px" ? kPixelTolerancePoints : kPointTolerance;
      if (from->absolute() || (from->unit.empty() && from->number == 0)) {
        return {std::fabs(from->points() - to->points()) <= tolerance ? Compare::Equivalent
                                                                      : Compare::Different,
                Cause::OtherValue};
      }
      if (from->relative()) return {Compare::Different, Cause::RelativeLength};
    }
    if (from && from->relative()) return {Compare::Different, Cause::RelativeLength};
    if (longhand == "font-size" && !from && to && to->absolute() &&
        a.find_first_of("(") == std::string::npos) {
      return {Compare::Equivalent, Cause::OtherForm};  // a size keyword: the host's table
    }
    if (longhand.ends_with("-width") && (a == "thin" || a == "medium" || a == "thick")) {
      return {Compare::Equivalent, Cause::OtherForm};
    }
    return {Compare::Different, Cause::OtherValue};
  }
  if (isColorLonghand(longhand)) {
    std::optional<WrittenColor> from = parseWrittenColor(a);
    std::optional<WrittenColor> to = parseWrittenColor(b);
    if (from && to) {
      const bool same = from->red == to->red && from->green == to->green && from->blue == to->blue;
      if (from->alpha < 1) return {Compare::Different, Cause::AlphaLost};
      return {same ? Compare::Equivalent : Compare::Different, Cause::OtherValue};
    }
    // A colour name the tool does not hold: the filter read it, so it wrote the name's colour.
    if (!from && to && a.find_first_of("(#") == std::string::npos && a != "inherit" &&
        a != "currentcolor" && a != "initial" && a != "unset" && a != "transparent") {
      return {Compare::Equivalent, Cause::OtherForm};
    }
    return {Compare::Different, Cause::OtherValue};
  }
  if (longhand == "font-weight") {
    return {weightClass(a) == weightClass(b) ? Compare::Equivalent : Compare::Different,
            Cause::OtherValue};
  }
  if (longhand == "list-style-type") {
    if ((a == "lower-latin" && b == "lower-alpha") || (a == "upper-latin" && b == "upper-alpha")) {
      return {Compare::Equivalent, Cause::OtherForm};
    }
  }
  if (longhand == "text-decoration") {
    std::string words = a;
    if (words == std::string(trimmedB)) return {Compare::Same, Cause::AsWritten};
  }
  return {Compare::Different, Cause::OtherValue};
}

// What is known of one declaration while the account is made.
// Every declaration has one: its one-byte fields lie together, so that it holds no padding.
struct Judged {
  std::uint32_t style = kNoIndex;
  WrittenSpan written;  // the export's own bytes, not yet decoded
  std::uint32_t by = kNoIndex;
  Fate fate = Fate::Lost;
  Cause cause = Cause::NotWrittenBack;
  bool judged = false;  // some style gave a verdict
  bool winner = false;  // the declaration wins some longhand in some style
  // From the findings.
  Cause readerCause = Cause::AsWritten;  // AsWritten for none
  bool dropped = false;           // unknown, incomplete, too many values: nothing of it is kept
  std::uint32_t told = kNoIndex;     // what the findings told of it, for the few they tell of
  std::uint32_t refused = kNoIndex;  // the last longhand a finding refused, in refused_
  WrittenSpan detail;  // the finding's text for the entry, while no Told spells it out
};

// A longhand the reader refused in a declaration, and the one refused before it.
struct RefusedLonghand {
  std::string_view name;  // in AccountBuilder::refusedNames_
  std::uint32_t before = kNoIndex;
};

// The words of a shorthand a declaration drops, joined, with the detail told before them: kept
// apart from Judged, which every declaration has, for the few that have any.
struct Told {
  bool joined = false;  // detail holds the entry's text
  std::string detail;
};

class AccountBuilder {
 public:
  AccountBuilder(SheetAccount& account, RoundTrip& trip) : account_(account), trip_(trip) {}
  void build();

 private:
  void readRecords();
  void makeRulesAndStyles();
  void matchFindings();
  void judgeDeclarations();
  void judgeStyle(std::uint32_t style,
                  const std::unordered_map<std::string, std::uint32_t>& winners);
  void finishEntries();
  void decodeFaces();
  std::uint32_t styleFor(const std::string& name);

  SheetAccount& account_;
  RoundTrip& trip_;
  SheetSource source_;
  std::vector<RecordInfo> records_;
  std::unordered_map<std::string, std::uint32_t> recordByName_;
  std::unordered_map<std::string, std::uint32_t> styleByName_;
  std::vector<std::uint32_t> declarationEntry_;  // source declaration -> entry
  std::vector<std::uint32_t> declarationRule_;   // source declaration -> account rule
  std::vector<std::uint32_t> ruleSource_;        // account rule -> its first source declaration
  std::vector<std::unordered_map<std::string, std::uint32_t>> groups_;  // winners by longhand
  std::vector<std::uint32_t> styleGroup_;                               // style -> its group
  std::vector<Judged> judged_;
  std::vector<Told> told_;
  // The account's texts of the entries, each distinct one once: most repeat ("0pt").
  std::unordered_map<std::string, WrittenSpan> interned_;
  WrittenSpan keep(std::string_view text) {
    if (text.empty()) return {};
    auto [found, fresh] = interned_.try_emplace(std::string(text));
    if (fresh) {
      found->second = {static_cast<std::uint32_t>(account_.written.size()),
                       static_cast<std::uint32_t>(text.size())};
      account_.written += text;
    }
    return found->second;
  }
  // The longhands refused in each declaration, as lists through refused_, their names once.
  std::vector<RefusedLonghand> refused_;
  std::unordered_set<std::string> refusedNames_;
  bool isRefused(std::uint32_t d, std::string_view longhand) const {
    for (std::uint32_t at = judged_[d].refused; at != kNoIndex; at = refused_[at].before) {
      if (refused_[at].name == longhand) return true;
    }
    return false;
  }
  void refuse(std::uint32_t d, const std::string& longhand) {
    refused_.push_back({*refusedNames_.insert(longhand).first, judged_[d].refused});
    judged_[d].refused = static_cast<std::uint32_t>(refused_.size() - 1);
  }
  Told& toldFor(std::uint32_t d) {
    if (judged_[d].told == kNoIndex) {
      judged_[d].told = static_cast<std::uint32_t>(told_.size());
      told_.emplace_back();
    }
    return told_[judged_[d].told];
  }
  std::vector<ExportedRule> exported_;
  std::string exportedUtf8_;  // the text exported_ views, where it is not the account's own
};

void AccountBuilder::readRecords() {
  if (trip_.importBlock.empty()) return;
  try {
    Bytes block(trip_.importBlock.data(), trip_.importBlock.size());
    StyleTable table = locateStyleTable(block);
    for (const RecordSpan& span : walkRecords(block, table)) {
      Bytes record = block.subspan(span.offset, span.length);
      RecordInfo info;
      info.name = utf16ToUtf8(recordName(record));
      info.kind = loadLe<std::uint16_t>(record, offsetof(StyleRecordHead, kind));
      info.refused = exportRefusesName(record);
      info.tableCell = isTableCell(record);
      readFaceNames(record, info);
      recordByName_.emplace(info.name, static_cast<std::uint32_t>(records_.size()));
      records_.push_back(std::move(info));
    }
  } catch (const ToolError&) {
    records_.clear();
    return;
  }
  // The export writes one rule for each placed paragraph style, and for each character style
  // that sets something, in table order, passing over a nameless style and the first
  // "[NORMAL]". The rules are matched in that order, so names in a code page of two-byte
  // characters need no decoding; a name that differs where both are ASCII stops the matching.
  Bytes block(trip_.importBlock.data(), trip_.importBlock.size());
  std::vector<RecordSpan> spans = walkRecords(block, locateStyleTable(block));
  std::size_t next = 0;
  bool normalSeen = false;
  for (std::size_t i = 0; i < records_.size() && next < exported_.size(); ++i) {
    RecordInfo& info = records_[i];
    if (info.refused || info.name.empty()) continue;
    if (info.kind != kParagraphKind && info.kind != kCharacterKind) continue;
    if (!normalSeen && lower(info.name) == "[normal]") {
      normalSeen = true;
      continue;
    }
    Bytes record = block.subspan(spans[i].offset, spans[i].length);
    if (info.kind == kCharacterKind && loadLe<std::uint32_t>(record, kRecordAttributeFlags) == 0) {
      continue;
    }
    std::string selector = info.name;
    for (char& c : selector) {
      if (c == ' ') c = '_';
    }
    const std::string_view written = exported_[next].selector;
    const auto isAsciiText = [](std::string_view text) {
      return std::all_of(text.begin(), text.end(),
                         [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    };
    const bool ascii = isAsciiText(selector) && isAsciiText(written);
    if (ascii && selector != written) break;
    info.exportedRule = static_cast<std::uint32_t>(next++);
  }
}

std::uint32_t AccountBuilder::styleFor(const std::string& name) {
  auto found = styleByName_.find(name);
  if (found != styleByName_.end()) return found->second;
  const auto index = static_cast<std::uint32_t>(account_.styles.size());
  AccountStyle style;
  style.name = name;
  // The filter makes the records in the order the names first appear; the name decides, and
  // where the code page changed it the order does.
  auto record = recordByName_.find(name);
  std::uint32_t position = kNoIndex;
  if (record != recordByName_.end() && !records_[record->second].claimed) {
    position = record->second;
  } else if (index < records_.size() && !records_[index].claimed &&
             styleByName_.count(records_[index].name) == 0 && recordByName_.count(name) == 0) {
    position = index;
  }
  if (position != kNoIndex) {
    records_[position].claimed = true;
    style.record = position + 1;
    style.kind = static_cast<StyleKind>(records_[position].kind <= 2 ? records_[position].kind : 0);
    style.name = records_[position].name;
    style.tableCell = records_[position].tableCell;
    const std::uint32_t rule = records_[position].exportedRule;
    if (rule != kNoIndex) {
      style.exported = true;
      // Each exported rule belongs to one record, so its declarations move to the style.
      style.writtenBack.reserve(exported_[rule].declarations.size());
      for (const auto& [property, value] : exported_[rule].declarations) {
        style.writtenBack.push_back({keep(property), keep(value), kNoIndex});
      }
      exported_[rule].declarations = {};
    }
  }
  styleByName_.emplace(name, index);
  account_.styles.push_back(std::move(style));
  return index;
}

void AccountBuilder::makeRulesAndStyles() {
  std::vector<std::uint32_t> lastRuleOfStyle;
  std::vector<std::uint32_t> styleOfName;  // by the number of a selector's text
  declarationEntry_.assign(source_.declarations.size(), kNoIndex);
  declarationRule_.assign(source_.declarations.size(), kNoIndex);
  for (const SourceUnit& unit : source_.units) {
    const bool rule = unit.kind == UnitKind::Rule || unit.kind == UnitKind::AtRuleBlock;
    std::uint32_t ruleIndex = kNoIndex;
    if (unit.kind != UnitKind::Rule) {
      AccountEntry block;
      block.subject = Subject::Block;
      block.at = unit.at;
      block.value = unit.prelude;
      block.fate = Fate::Lost;
      block.severity = Severity::Error;
      switch (unit.kind) {
        case UnitKind::EmptyBlock:
          block.cause = Cause::EmptyBlock;
          block.severity = Severity::Note;
          break;
        case UnitKind::BlockWithoutSelector:
          block.cause = Cause::BlockWithoutSelector;
          break;
        case UnitKind::AtRuleBlock:
          block.cause = Cause::AtRuleBlock;
          block.severity = Severity::Warning;
          break;
        case UnitKind::AtRuleStatement: {
          block.cause = Cause::AtRuleStatement;
          const std::string prelude = lower(account_.text(unit.prelude));
          if (prelude.starts_with("@charset")) block.severity = Severity::Note;
          break;
        }
        case UnitKind::DroppedPrelude:
          block.cause = Cause::DroppedPrelude;
          break;
        case UnitKind::CutOffPrelude:
          block.cause = Cause::CutOffPrelude;
          break;
        default:
          break;
      }
      block.rule = unit.kind == UnitKind::AtRuleBlock
                       ? static_cast<std::uint32_t>(account_.rules.size())
                       : kNoIndex;
      account_.entries.push_back(std::move(block));
    }
    if (!rule && unit.kind != UnitKind::BlockWithoutSelector) continue;
    ruleIndex = static_cast<std::uint32_t>(account_.rules.size());
    AccountRule accountRule;
    accountRule.at = unit.at;
    accountRule.selectors =
        unit.kind == UnitKind::AtRuleBlock ? unit.nestedSelectors : unit.prelude;
    accountRule.atRule = unit.kind == UnitKind::AtRuleBlock ? unit.prelude : unit.atRule;
    accountRule.droppedWithAtRule = unit.kind != UnitKind::Rule;
    accountRule.firstStyle = static_cast<std::uint32_t>(account_.ruleStyles.size());
    if (unit.kind == UnitKind::Rule) {
      for (std::uint32_t i = unit.firstSelector; i < unit.firstSelector + unit.selectorCount; ++i) {
        // A selector's style is looked up once for each number of its text.
        const std::uint32_t name = source_.selectors[i];
        if (styleOfName.size() <= name) styleOfName.resize(source_.selectorNames.size(), kNoIndex);
        if (styleOfName[name] == kNoIndex) {
          styleOfName[name] = styleFor(std::string(source_.selectorNames[name]));
        }
        const std::uint32_t style = styleOfName[name];
        if (lastRuleOfStyle.size() <= style) lastRuleOfStyle.resize(style + 1, kNoIndex);
        if (lastRuleOfStyle[style] == ruleIndex) continue;
        lastRuleOfStyle[style] = ruleIndex;
        account_.ruleStyles.push_back(style);
        ++accountRule.styleCount;
        AccountStyle& accountStyle = account_.styles[style];
        accountStyle.rules.push_back(ruleIndex);
        if (accountStyle.entry == kNoIndex) {
          // The style's own entry stands where the selector first names it; it is filled in
          // once the style is judged.
          AccountEntry entry;
          entry.subject = Subject::Style;
          entry.at = source_.selectorAt[i];
          entry.rule = ruleIndex;
          entry.style = style;
          entry.fate = Fate::Kept;
          accountStyle.entry = static_cast<std::uint32_t>(account_.entries.size());
          account_.entries.push_back(std::move(entry));
        }
      }
    }
    ruleSource_.push_back(unit.firstDeclaration);
    accountRule.firstDeclaration = static_cast<std::uint32_t>(account_.entries.size());
    accountRule.declarationCount = unit.declarationCount;
    for (std::uint32_t k = 0; k < unit.declarationCount; ++k) {
      const std::uint32_t d = unit.firstDeclaration + k;
      const SourceDeclaration& declaration = source_.declarations[d];
      AccountEntry entry;
      entry.subject = Subject::Declaration;
      entry.at = declaration.at;
      entry.rule = ruleIndex;
      entry.property = declaration.property;
      entry.value = declaration.value;
      declarationEntry_[d] = static_cast<std::uint32_t>(account_.entries.size());
      declarationRule_[d] = ruleIndex;
      account_.entries.push_back(std::move(entry));
    }
    account_.rules.push_back(std::move(accountRule));
  }
}

// Each finding about a declaration goes to the declaration on its line that has its property,
// or a shorthand of it, the first one not yet told of that property.
void AccountBuilder::matchFindings() {
  // The declarations of a line by property, with where the last finding stood: findings come
  // in text order, those of the import's colours after the rest of their line. Declarations
  // are in text order, so their lines rise; sorted by line and then by name (text order kept
  // among those of one name), a line's declarations of one property lie together, and a slot
  // is that run, found by two binary searches with no text made for a key.
  const std::vector<SourceDeclaration>& declarations = source_.declarations;
  std::vector<std::uint32_t> byLineAndName(declarations.size());
  for (std::uint32_t d = 0; d < declarations.size(); ++d) byLineAndName[d] = d;
  for (std::size_t first = 0; first < byLineAndName.size();) {
    std::size_t last = first + 1;
    while (last < byLineAndName.size() &&
           declarations[last].at.line == declarations[first].at.line) {
      ++last;
    }
    std::stable_sort(byLineAndName.begin() + static_cast<std::ptrdiff_t>(first),
                     byLineAndName.begin() + static_cast<std::ptrdiff_t>(last),
                     [&declarations](std::uint32_t a, std::uint32_t b) {
                       return declarations[a].name < declarations[b].name;
                     });
    first = last;
  }
  // Where the last finding of each slot stood, kept at the slot's first place.
  std::vector<std::uint32_t> nextOf(byLineAndName.size(), 0);
  std::vector<std::uint32_t> nextColorOf(byLineAndName.size(), 0);
  struct Slot {
    std::size_t begin = 0;  // in byLineAndName
    std::size_t size = 0;
  };
  // The declarations of the line asked last: the findings come in line order, so the next
  // line is looked for from there, and the same line not again.
  using Place = std::vector<std::uint32_t>::iterator;
  Place lineBegin = byLineAndName.begin();
  Place lineEnd = byLineAndName.begin();
  std::uint32_t lineAsked = 0;
  bool anyAsked = false;
  const auto declarationsOn = [&](std::uint32_t line) {
    if (anyAsked && line == lineAsked) return;
    const Place from = anyAsked && line > lineAsked ? lineEnd : byLineAndName.begin();
    lineBegin = std::lower_bound(from, byLineAndName.end(), line,
                                 [&declarations](std::uint32_t d, std::uint32_t at) {
                                   return declarations[d].at.line < at;
                                 });
    lineEnd = std::upper_bound(lineBegin, byLineAndName.end(), line,
                               [&declarations](std::uint32_t at, std::uint32_t d) {
                                 return at < declarations[d].at.line;
                               });
    lineAsked = line;
    anyAsked = true;
  };
  const auto slotOf = [&](std::uint32_t line, std::string_view name) -> std::optional<Slot> {
    declarationsOn(line);
    auto [first, last] =
        std::equal_range(lineBegin, lineEnd, name, [&declarations](const auto& a, const auto& b) {
          if constexpr (std::is_same_v<std::decay_t<decltype(a)>, std::uint32_t>) {
            return std::string_view(declarations[a].name) < b;
          } else {
            return a < std::string_view(declarations[b].name);
          }
        });
    if (first == last) return std::nullopt;
    return Slot{static_cast<std::size_t>(first - byLineAndName.begin()),
                static_cast<std::size_t>(last - first)};
  };
  for (std::size_t f = 0; f < trip_.findings.size(); ++f) {
    const CheckFindingView finding = trip_.findings[f];
    const int kind = finding.kind;
    if (!isDeclarationFinding(kind)) continue;
    const std::string name = lower(finding.text);
    const std::string detailKept = asciiOf(finding.detail.value_or(""));
    // The finding goes to the first declaration in text order, among those of its line with
    // its property or a shorthand of it, from where the last finding of each stood, whose value
    // is the finding's (holds it, for a shorthand) and that was not told of this longhand yet.
    std::uint32_t d = kNoIndex;
    std::size_t chosen = 0;
    std::uint32_t chosenAt = 0;
    std::vector<std::string_view> names = shorthandsOf(name);
    names.insert(names.begin(), name);
    for (std::string_view candidateName : names) {
      std::optional<Slot> found = slotOf(finding.line, candidateName);
      if (!found) continue;
      const bool part = kind == KQ_CHECK_SHORTHAND_WORD || candidateName != name;
      const std::uint32_t from =
          kind == KQ_CHECK_UNREAD_COLOR ? nextColorOf[found->begin] : nextOf[found->begin];
      const std::size_t last = std::min(found->size, from + kMostDeclarationsScanned);
      for (std::size_t i = from; i < last; ++i) {
        const std::uint32_t candidate = byLineAndName[found->begin + i];
        if (d != kNoIndex && candidate > d) break;
        const Judged& seen = judged_[candidate];
        const std::string_view kept = source_.kept[candidate];
        const bool holds = part ? kept.find(detailKept) != std::string::npos : kept == detailKept;
        const bool told =
            (seen.dropped && kind != KQ_CHECK_SHORTHAND_WORD) || isRefused(candidate, name);
        if (holds && !told) {
          d = candidate;
          chosen = found->begin;
          chosenAt = static_cast<std::uint32_t>(i);
          break;
        }
      }
    }
    if (d == kNoIndex) {
      ++account_.unplacedFindings;
      continue;
    }
    (kind == KQ_CHECK_UNREAD_COLOR ? nextColorOf : nextOf)[chosen] = chosenAt;
    Judged* judged = &judged_[d];
    const std::string_view detail = finding.detail.value_or(std::string_view());
    switch (kind) {
      case KQ_CHECK_UNKNOWN_PROPERTY:
        judged->readerCause = Cause::UnknownProperty;
        judged->dropped = true;
        break;
      case KQ_CHECK_INCOMPLETE_DECLARATION:
        judged->readerCause = Cause::Incomplete;
        judged->dropped = true;
        break;
      case KQ_CHECK_TOO_MANY_VALUES:
        judged->readerCause = Cause::TooManyValues;
        judged->dropped = true;
        break;
      case KQ_CHECK_REFUSED_VALUE:
        judged->readerCause = Cause::RefusedValue;
        refuse(d, name);
        break;
      case KQ_CHECK_UNREAD_COLOR:
        judged->readerCause = Cause::UnreadColor;
        refuse(d, name);
        break;
      case KQ_CHECK_SHORTHAND_WORD: {
        const std::string family = lower(source_.declarations[d].name);
        const bool later = family == "font-family" || family == "font";
        if (judged->readerCause == Cause::AsWritten) {
          judged->readerCause =
              later && detail.find(' ') == std::string::npos && family == "font-family"
                  ? Cause::LaterFamily
                  : Cause::ShorthandWord;
        }
        Told& told = toldFor(d);
        if (!told.joined) {
          told.detail = std::string(account_.text(judged_[d].detail));
          told.joined = true;
        }
        if (!told.detail.empty()) told.detail += ", ";
        told.detail += detail;
        break;
      }
      default:
        break;
    }
    if (kind != KQ_CHECK_SHORTHAND_WORD && kind != KQ_CHECK_UNREAD_COLOR) {
      // The first text told of the declaration is its detail; words of a shorthand add to it.
      Told* told = judged_[d].told == kNoIndex ? nullptr : &told_[judged_[d].told];
      if (told != nullptr && told->joined) {
        if (told->detail.empty()) told->detail = detail;
      } else if (judged_[d].detail.empty()) {
        judged_[d].detail = keep(detail);
      }
    }
  }
}

// One style's verdicts for the longhands the export can write.
void AccountBuilder::judgeStyle(std::uint32_t styleIndex,
                                const std::unordered_map<std::string, std::uint32_t>& winners) {
  AccountStyle& style = account_.styles[styleIndex];
  const std::unordered_map<std::string, std::string> written =
      writtenLonghands(account_, style.writtenBack);
  // The verdicts of this style per declaration, combined over its longhands.
  std::unordered_map<std::uint32_t, std::pair<Verdict, std::string>> local;
  for (const std::string& longhand : exportedLonghands()) {
    auto winner = winners.find(longhand);
    if (winner == winners.end()) continue;
    const std::uint32_t d = winner->second;
    Judged& judged = judged_[d];
    if (judged.dropped) continue;
    std::string sourceValue;
    for (const auto& [name, value] : source_.longhands[d]) {
      if (name == longhand) sourceValue = value;
    }
    const bool refused = isRefused(d, longhand);
    Verdict verdict;
    auto back = written.find(longhand);
    std::string backText;
    if (!style.exported) {
      verdict = {Fate::Lost, Cause::NotWrittenBack};
    } else if (back == written.end()) {
      std::optional<WrittenLength> length = parseWrittenLength(withoutImportant(sourceValue));
      verdict = {Fate::Lost, refused                          ? judged.readerCause
                             : (length && length->relative()) ? Cause::RelativeLength
                                                              : Cause::NotWrittenBack};
    } else {
      backText = back->second;
      auto [compare, cause] = compareValue(longhand, sourceValue, back->second);
      if (refused) {
        // Only a value known to mean what the host writes anyway; a name the tool cannot
        // look up proves nothing when the reader refused it.
        const bool same = compare == Compare::Same ||
                          (compare == Compare::Equivalent && cause == Cause::OtherValue);
        verdict = same ? Verdict{Fate::KeptDifferently, Cause::HostDefault}
                       : Verdict{Fate::Lost, judged.readerCause};
      } else if (compare == Compare::Same) {
        verdict = {Fate::Kept, Cause::AsWritten};
      } else if (compare == Compare::Equivalent) {
        verdict = {Fate::KeptDifferently, Cause::OtherForm};
      } else {
        verdict = {Fate::Changed, cause};
      }
      // The export writes this value back for the sheet's declaration.
      const std::string owner = exportedPropertyOf(longhand);
      for (WrittenDeclaration& declaration : style.writtenBack) {
        if (declaration.from == kNoIndex && account_.text(declaration.property) == owner) {
          declaration.from = declarationEntry_[d];
        }
      }
    }
    auto [slot, fresh] = local.try_emplace(d, verdict, backText);
    if (!fresh) {
      // Over the longhands of one declaration the worst counts, a part lost making it changed.
      Verdict& seen = slot->second.first;
      if (seen.fate != verdict.fate) {
        const bool partLost = (seen.fate == Fate::Lost) != (verdict.fate == Fate::Lost);
        if (partLost) {
          seen = {Fate::Changed, seen.fate == Fate::Lost ? seen.cause : verdict.cause};
        } else if (rank(verdict.fate) < rank(seen.fate)) {
          seen = verdict;
        }
      }
      if (!backText.empty() && slot->second.second != backText) {
        if (!slot->second.second.empty()) slot->second.second += ' ';
        slot->second.second += backText;
      }
    }
  }
  // Over the styles of a rule the best counts: the declaration reaches the host in that style,
  // and each style that loses it has its own entry.
  for (auto& [d, pair] : local) {
    Judged& judged = judged_[d];
    if (!judged.judged || rank(pair.first.fate) > rank(judged.fate)) {
      judged.fate = pair.first.fate;
      judged.cause = pair.first.cause;
      judged.style = styleIndex;
      judged.written = keep(pair.second);
      judged.judged = true;
    }
  }
}

void AccountBuilder::judgeDeclarations() {
  // The longhands were split beside the library's import, with views of the sheet's text as
  // the caller had it; a text that moved (a short one) is split again here.
  if (source_.longhands.declarations() != source_.declarations.size() ||
      source_.longhands.source().data() != account_.source.data()) {
    readLonghands(source_, account_.source);
  }

  // Styles named by the same rules in the same order read the same declarations: their
  // winners are found once.
  std::unordered_map<std::string, std::uint32_t> groupBySignature;
  styleGroup_.assign(account_.styles.size(), kNoIndex);
  for (std::uint32_t s = 0; s < account_.styles.size(); ++s) {
    AccountStyle& style = account_.styles[s];
    std::string signature;
    for (std::uint32_t rule : style.rules) signature += std::to_string(rule) + ',';
    auto [group, fresh] =
        groupBySignature.try_emplace(signature, static_cast<std::uint32_t>(groups_.size()));
    styleGroup_[s] = group->second;
    if (fresh) {
      groups_.emplace_back();
      std::unordered_map<std::string, std::uint32_t>& winners = groups_.back();
      for (std::uint32_t ruleIndex : style.rules) {
        const AccountRule& rule = account_.rules[ruleIndex];
        for (std::uint32_t k = 0; k < rule.declarationCount; ++k) {
          const std::uint32_t d = ruleSource_[ruleIndex] + k;
          if (judged_[d].dropped) continue;
          // As in a browser, a later declaration wins, except over an earlier !important.
          bool important = false;
          withoutImportant(account_.text(source_.declarations[d].value), &important);
          for (const auto& [longhand, value] : source_.longhands[d]) {
            auto [slot, fresh] = winners.try_emplace(std::string(longhand), d);
            if (fresh) continue;
            bool earlierImportant = false;
            withoutImportant(account_.text(source_.declarations[slot->second].value),
                             &earlierImportant);
            if (important || !earlierImportant) slot->second = d;
          }
        }
      }
      for (const auto& [longhand, d] : winners) {
        judged_[d].winner = true;
        if (!isExportedLonghand(longhand) && !judged_[d].judged) {
          judged_[d].fate = Fate::Lost;
          judged_[d].cause = Cause::NotWrittenBack;
          judged_[d].style = s;
        }
      }
    }
    judgeStyle(s, groups_[styleGroup_[s]]);
  }
  // A declaration that wins nowhere is replaced, by the one that wins its first longhand in
  // the rule's first style.
  for (std::uint32_t d = 0; d < source_.declarations.size(); ++d) {
    Judged& judged = judged_[d];
    if (judged.winner || judged.dropped || source_.longhands[d].empty()) continue;
    const std::uint32_t ruleIndex = declarationRule_[d];
    if (ruleIndex == kNoIndex || account_.rules[ruleIndex].styleCount == 0) continue;
    judged.fate = Fate::Replaced;
    judged.cause = Cause::LaterDeclaration;
    judged.style = account_.stylesOf(account_.rules[ruleIndex]).front();
    const auto& winners = groups_[styleGroup_[judged.style]];
    auto winner = winners.find(std::string(source_.longhands[d].front().first));
    if (winner != winners.end()) judged.by = declarationEntry_[winner->second];
  }
}

void AccountBuilder::finishEntries() {
  // What each rule holds, once, so that no declaration or style looks through a whole rule.
  std::vector<std::uint8_t> ruleDisplay(account_.rules.size(), 0);
  std::vector<std::uint8_t> ruleExported(account_.rules.size(), 0);
  for (std::uint32_t r = 0; r < account_.rules.size(); ++r) {
    const AccountRule& rule = account_.rules[r];
    for (std::uint32_t k = 0; k < rule.declarationCount; ++k) {
      if (source_.declarations[ruleSource_[r] + k].name == "display") ruleDisplay[r] = 1;
    }
    for (std::uint32_t style : account_.stylesOf(rule)) {
      if (account_.styles[style].exported) ruleExported[r] = 1;
    }
  }
  // Declarations.
  for (std::uint32_t d = 0; d < source_.declarations.size(); ++d) {
    Judged& judged = judged_[d];
    AccountEntry& entry = account_.entries[declarationEntry_[d]];
    const AccountRule& rule = account_.rules[entry.rule];
    entry.detail = judged.told != kNoIndex && told_[judged.told].joined
                       ? keep(told_[judged.told].detail)
                       : judged.detail;
    std::string back;  // what is written back for it
    if (rule.droppedWithAtRule) {
      entry.fate = Fate::Lost;
      entry.cause = rule.atRule.length > 0 ? Cause::AtRuleBlock : Cause::BlockWithoutSelector;
    } else if (judged.dropped) {
      entry.fate = Fate::Lost;
      entry.cause = judged.readerCause;
    } else {
      entry.fate = judged.fate;
      entry.cause = judged.cause;
      entry.style = judged.style;
      entry.by = judged.by;
      back = std::string(account_.text(judged.written));
      // A style that reaches no rule loses all it reads, for the reason the style gives.
      if (!ruleExported[entry.rule] && entry.fate != Fate::Replaced && rule.styleCount > 0) {
        entry.style = account_.stylesOf(rule).front();
        const AccountStyle& style = account_.styles[entry.style];
        entry.fate = Fate::Lost;
        back.clear();
        if (style.record == 0) {
          entry.cause = Cause::NoRecord;
        } else if (records_[style.record - 1].refused) {
          entry.fate = Fate::NameRefused;
          entry.cause = Cause::RefusedName;
        } else if (style.kind == StyleKind::None) {
          entry.cause = Cause::StyleNotExported;
          if (!ruleDisplay[entry.rule]) entry.cause = Cause::NoSettings;
        }
        // What the reader refused says more than the empty style it leaves.
        if (judged.readerCause != Cause::AsWritten) entry.cause = judged.readerCause;
      }
      if (entry.fate == Fate::Lost && judged.readerCause != Cause::AsWritten &&
          entry.cause == Cause::NotWrittenBack) {
        entry.cause = judged.readerCause;
      }
      if (entry.fate == Fate::Lost && entry.cause == Cause::NotWrittenBack &&
          source_.declarations[d].name == "display" && entry.style != kNoIndex) {
        // display makes the style's kind, which the export shows by the rule it writes.
        const std::string value = lower(withoutImportant(account_.text(entry.value)));
        const AccountStyle& style = account_.styles[entry.style];
        if ((value == "inline" && style.kind == StyleKind::Character) ||
            (value != "inline" && value != "none" && style.kind == StyleKind::Paragraph)) {
          entry.fate = Fate::KeptDifferently;
          entry.cause = Cause::OtherForm;
        }
      }
      // As written means the text comes back: a shorthand written back as other longhands,
      // or a value in another letter case, is another form.
      bool important = false;
      const std::string_view asWritten = withoutImportant(account_.text(entry.value), &important);
      const std::string_view property = source_.declarations[d].name;
      // The export writes the longhands of its rows and the box shorthands; background, font,
      // list-style and the border shorthands come back as other properties.
      const bool writesSame = isExportedLonghand(property) || property == "margin" ||
                              property == "padding" || property == "border-width" ||
                              property == "border-style" || property == "border-color";
      if (entry.fate == Fate::Kept && (important || trim(back) != asWritten || !writesSame)) {
        entry.fate = Fate::KeptDifferently;
        entry.cause = Cause::OtherForm;
      }
      if (source_.declarations[d].name == "font-family" && entry.fate != Fate::Kept &&
          entry.fate != Fate::KeptDifferently && entry.fate != Fate::Replaced &&
          hasNonAscii(firstFamily(withoutImportant(account_.text(entry.value))))) {
        // The ANSI conversion turns what the code page cannot hold into characters the reader
        // drops, so the family arrives changed or not at all.
        entry.fate = Fate::Changed;
        entry.cause = Cause::FamilyCodePage;
      }
      if (rule.atRule.length > 0 &&
          (entry.fate == Fate::Kept || entry.fate == Fate::KeptDifferently ||
           entry.fate == Fate::Changed)) {
        entry.fate = Fate::FromAtRule;
        entry.cause = Cause::ReadOutOfAtRule;
      }
    }
    // Judged by the export's own bytes; kept as UTF-8.
    if (entry.style != kNoIndex && account_.styles[entry.style].record != 0) {
      decodeFace(back, records_[account_.styles[entry.style].record - 1]);
    }
    entry.writtenBack = keep(back);
  }
  interned_ = {};
  // Severities, now that the winners' fates are known.
  for (AccountEntry& entry : account_.entries) {
    if (entry.subject != Subject::Declaration) continue;
    switch (entry.fate) {
      case Fate::Kept:
      case Fate::KeptDifferently:
        entry.severity = Severity::Note;
        break;
      case Fate::Changed:
      case Fate::FromAtRule:
        entry.severity = Severity::Warning;
        break;
      case Fate::Lost:
      case Fate::NameRefused:
        entry.severity = Severity::Error;
        break;
      case Fate::Replaced: {
        const bool byAtRule = entry.by != kNoIndex &&
                              account_.entries[entry.by].fate == Fate::FromAtRule &&
                              account_.rules[entry.rule].atRule.length == 0;
        entry.severity = byAtRule ? Severity::Warning : Severity::Note;
        break;
      }
    }
  }
  // Styles: a style reaches the host when a declaration was judged kept or changed by it.
  std::vector<std::uint8_t> reached(account_.styles.size(), 0);
  for (const AccountEntry& entry : account_.entries) {
    if (entry.subject == Subject::Declaration && entry.style != kNoIndex &&
        entry.fate != Fate::Lost && entry.fate != Fate::NameRefused &&
        entry.fate != Fate::Replaced) {
      reached[entry.style] = 1;
    }
  }
  for (std::uint32_t s = 0; s < account_.styles.size(); ++s) {
    AccountStyle& style = account_.styles[s];
    if (style.entry == kNoIndex) continue;
    AccountEntry& entry = account_.entries[style.entry];
    entry.value = {entry.at.offset, 0};
    entry.fate = Fate::Kept;
    entry.cause = Cause::AsWritten;
    entry.severity = Severity::Note;
    bool anyDeclaration = false;
    bool anyReached = reached[s] != 0;
    bool display = false;
    for (std::uint32_t ruleIndex : style.rules) {
      anyDeclaration = anyDeclaration || account_.rules[ruleIndex].declarationCount > 0;
      display = display || ruleDisplay[ruleIndex] != 0;
    }
    for (const WrittenDeclaration& written : style.writtenBack) {
      anyReached = anyReached || written.from != kNoIndex;
    }
    if (style.record == 0) {
      entry.fate = Fate::Lost;
      entry.cause = Cause::NoRecord;
      entry.severity = Severity::Error;
    } else if (records_[style.record - 1].refused) {
      entry.fate = Fate::NameRefused;
      entry.cause = Cause::RefusedName;
      entry.severity = Severity::Error;
    } else if (!style.exported && style.kind == StyleKind::None && anyDeclaration) {
      entry.fate = Fate::Lost;
      entry.cause = display ? Cause::StyleNotExported : Cause::NoSettings;
      entry.severity = Severity::Error;
    } else if (anyDeclaration && !anyReached) {
      entry.fate = Fate::Lost;
      entry.cause = Cause::NoSettings;
      entry.severity = Severity::Error;
    } else if (style.kind == StyleKind::Paragraph && !display &&
               isTextElement(subjectElement(style.name))) {
      entry.fate = Fate::Changed;
      entry.cause = Cause::ParagraphStyle;
      entry.severity = Severity::Warning;
    }
  }
}

// What is written back reaches messages and the page in UTF-8: a family beyond ASCII that the
// export wrote in the code page's bytes is read from the record's UTF-16 copy. Done once every
// fate is judged, which compares the export's own bytes (the entries' texts are decoded as they
// are finished).
void AccountBuilder::decodeFaces() {
  for (AccountStyle& style : account_.styles) {
    if (style.record == 0 || records_[style.record - 1].ansiFace.empty()) continue;
    for (WrittenDeclaration& declaration : style.writtenBack) {
      if (account_.text(declaration.property) == "font-family") {
        std::string value(account_.text(declaration.value));
        decodeFace(value, records_[style.record - 1]);
        declaration.value = keep(value);
      }
    }
  }
}

void AccountBuilder::build() {
  if (trip_.sheetSource) {
    source_ = std::move(*trip_.sheetSource);
    trip_.sheetSource.reset();
  } else {
    source_ = readSheetSource(account_.source, account_.utf8, trip_.codePage);
  }
  // The export's rules, as views of its text in UTF-8 (code page 1252), or of its own bytes.
  if (trip_.codePage == 1252) exportedUtf8_ = ansiToUtf8(account_.exported);
  exported_ = readExported(trip_.codePage == 1252 ? exportedUtf8_ : account_.exported);
  readRecords();
  // What the round trip gave is read; only the account's own copy of the export stays, and the
  // block where the caller asked for it.
  if (trip_.keepImportBlock) {
    account_.importBlock = std::move(trip_.importBlock);
  } else {
    trip_.importBlock = ByteVector();
  }
  const std::size_t selectors = source_.selectors.size();
  account_.entries.reserve(source_.units.size() + source_.declarations.size() + selectors);
  account_.rules.reserve(source_.units.size());
  // The findings are placed first and go, with the texts they were matched by, before the
  // entries are made: the two are the largest parts of the making.
  judged_.assign(source_.declarations.size(), Judged());
  matchFindings();
  trip_.findings = CheckFindings();
  source_.kept = std::vector<std::string_view>();
  source_.keptText = TextBlocks();
  makeRulesAndStyles();
  exported_ = std::vector<ExportedRule>();
  exportedUtf8_ = std::string();
  source_.units = std::vector<SourceUnit>();
  source_.selectors = std::vector<std::uint32_t>();
  source_.selectorNames = std::vector<std::string_view>();
  source_.selectorAt = std::vector<SourcePosition>();
  source_.selectorText = TextBlocks();
  judgeDeclarations();
  finishEntries();
  decodeFaces();
  AccountCounts& counts = account_.counts;
  for (const AccountEntry& entry : account_.entries) {
    if (entry.subject != Subject::Declaration) continue;
    ++counts.declarations;
    switch (entry.severity) {
      case Severity::Note:
        ++counts.survive;
        break;
      case Severity::Warning:
        ++counts.change;
        break;
      case Severity::Error:
        ++counts.lose;
        break;
    }
    switch (entry.fate) {
      case Fate::Kept:
        ++counts.kept;
        break;
      case Fate::KeptDifferently:
        ++counts.keptDifferently;
        break;
      case Fate::Changed:
      case Fate::FromAtRule:
        ++counts.changed;
        break;
      case Fate::Lost:
      case Fate::NameRefused:
        ++counts.lost;
        break;
      case Fate::Replaced:
        ++counts.replaced;
        break;
    }
  }
}

}  // namespace

bool isDeclarationFinding(int kind) {
  return kind >= KQ_CHECK_UNKNOWN_PROPERTY && kind != KQ_CHECK_DUPLICATE_SELECTOR &&
         kind != KQ_CHECK_SELECTOR_TOO_LONG;
}

SheetAccount accountOf(std::string file, std::string source, bool utf8, RoundTrip roundTrip) {
  SheetAccount account;
  account.file = std::move(file);
  account.source = std::move(source);
  account.utf8 = utf8;
  account.result = roundTrip.result;
  account.importResult = roundTrip.importResult;
  account.exportResult = roundTrip.exportResult;
  account.exported = std::move(roundTrip.exported);
  for (const std::u16string& name : roundTrip.leftOut) account.leftOut.push_back(utf16ToUtf8(name));
  AccountBuilder(account, roundTrip).build();
  return account;
}

}  // namespace kqcss::tool
