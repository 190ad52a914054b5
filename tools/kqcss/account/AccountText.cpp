// What each entry of an account says, with what to write instead, and the stable names.
#include <string>

#include "kqcss/Utf.h"
#include "kqcss/account/SheetAccount.h"
#include "kqcss/account/Values.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

// Texts of a report line stay on one line and printable: control characters as a blank,
// bytes that are not UTF-8 (or of an ANSI sheet, every byte above 0x7F) as \xHH. What is
// written back is UTF-8 whatever the sheet's encoding: the account decodes it.
std::string shown(bool utf8, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      // A run of control characters gives one blank, and none after a blank already written: a
      // line break and a tab between two words leave them one blank apart.
      if (out.empty() || out.back() != ' ') out.push_back(' ');
      continue;
    }
    // A backslash passes here as it is. Only bytes from 0x80 up reach escapeBytes below, which
    // would double it.
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (utf8) {
      // The lead byte only proposes a length; checkUtf8 decides on the slice. A continuation byte
      // standing alone gets length 1 and so goes to the escape below.
      std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (i + length <= text.size()) {
        Bytes sequence(reinterpret_cast<const std::uint8_t*>(text.data() + i), length);
        if (length > 1 && checkUtf8(sequence).valid) {
          out.append(text.substr(i, length));
          // One less than the length, since the loop's own step adds the last one. When the
          // sequence is bad, just its first byte is escaped and the bytes after it are looked at
          // anew.
          i += length - 1;
          continue;
        }
      }
    }
    out += escapeBytes(text.substr(i, 1));
  }
  return out;
}

std::string shown(const SheetAccount& account, std::string_view text) {
  return shown(account.utf8, text);
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// "margin-top: 0" as the sheet writes it.
std::string declarationText(const SheetAccount& account, const AccountEntry& entry) {
  return quoted(shown(account, account.text(entry.property)) + ": " +
                shown(account, account.text(entry.value)));
}

std::string styleName(const SheetAccount& account, const AccountEntry& entry) {
  // Entries without a style, or with an index past the list, give an empty name. The messages test
  // for that to leave out the words about a style.
  if (entry.style == kNoIndex || entry.style >= account.styles.size()) return "";
  return account.styles[entry.style].name;
}

// A relative length said in points, at the 12pt a paragraph has when nothing sets its size.
std::string inPoints(const WrittenLength& length) {
  constexpr double kBasePoints = 12;
  // With the 12pt base, 1.5em gives "18pt (1.5em of 12pt)", and 150% gives 18pt as well. Any other
  // unit has no known size here and gets only the general words at the end.
  if (length.unit == "em" || length.unit == "rem") {
    return formatPoints(length.number * kBasePoints) + "pt (" + formatPoints(length.number) +
           length.unit + " of 12pt)";
  }
  if (length.unit == "%") {
    return formatPoints(length.number * kBasePoints / 100) + "pt (" + formatPoints(length.number) +
           "% of 12pt)";
  }
  return "a length in pt";
}

// What to write instead of a value the reader refuses or the host changes, in the sheet's
// terms; empty when there is nothing better to say.
std::string advice(const SheetAccount& account, const AccountEntry& entry) {
  // The order of the tests below matters, as the first that fits gives the advice. Comparisons use
  // the lowered property and value, while the text proposed keeps the value's own case.
  const std::string property = lower(account.text(entry.property));
  bool important = false;
  const std::string value = std::string(withoutImportant(account.text(entry.value), &important));
  const std::string low = lower(value);
  // Comes before all other tests, so a value that has !important and a second trouble is told only
  // about the first. The value quoted is already without the mark.
  if (important) return "write it without !important: " + quoted(property + ": " + value);
  if (property.starts_with("--")) {
    return "custom properties are not kept: write the value itself where it is used";
  }
  // Found anywhere in the value, also inside a shorthand or a calc(), which is why this test
  // stands before the one for calc().
  if (low.find("var(") != std::string::npos) return "write the value itself in place of var()";
  if (low == "inherit" || low == "initial" || low == "unset" || low == "revert") {
    return "the host takes the word as a value of its own; write the value itself";
  }
  if (property == "font-family" || property == "font") {
    return "the host looks for a font of the first family's name; name an installed font first";
  }
  if (low.find("calc(") != std::string::npos) return "write the length it comes to, in pt";
  // Has to come before the general tests for numbers without a unit: a line-height of 1.5 is a
  // factor, so it becomes 150% and not 1.5pt. With a unit it goes on to the tests below.
  if (property == "line-height") {
    std::optional<WrittenLength> length = parseWrittenLength(value);
    if (length && length->unit.empty()) {
      return "write " + quoted(property + ": " + formatPoints(length->number * 100) + "%");
    }
  }
  std::optional<WrittenLength> length = parseWrittenLength(value);
  if (length && length->unit.empty() && length->number == 0) {
    return "write " + quoted(property + ": 0pt");
  }
  // A percentage of a box is one of its width, which a style does not know; of a font size,
  // one of the size around it.
  if (length && length->unit == "%" && property != "font-size") {
    return "write a length in pt: a share of the page's width has no size in a style";
  }
  // Of the percentages, only those of font-size get this far; the test above has returned for the
  // others. So 50% here rightly comes to 6pt.
  if (length && length->relative()) return "write " + inPoints(*length);
  // A box shorthand: each relative word in points.
  std::string words;
  bool converted = false;
  std::size_t start = 0;
  // Splits at blanks; a run of blanks gives empty words, which are skipped, and the result has
  // single blanks. "1em 0 2pt" becomes "12pt 0pt 2pt", and words that are no such length are
  // copied as they stand.
  while (start < value.size()) {
    std::size_t end = value.find(' ', start);
    if (end == std::string::npos) end = value.size();
    const std::string word = value.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    std::optional<WrittenLength> part = parseWrittenLength(word);
    if (!words.empty()) words += ' ';
    if (part && (part->unit == "em" || part->unit == "rem")) {
      words += formatPoints(part->number * 12) + "pt";
      converted = true;
    } else if (part && part->unit.empty() && part->number == 0) {
      words += "0pt";
      converted = true;
    } else {
      words += word;
    }
  }
  // Without a converted word the text put together says nothing new, so it is dropped and the
  // tests below get their turn.
  if (converted) return "write " + quoted(property + ": " + words) + " (em and rem of 12pt)";
  // A lone zero has been answered above, so this is a number other than 0: 5 gives "give the
  // length a unit, as 5pt".
  if (length && length->unit.empty())
    return "give the length a unit, as " + formatPoints(length->number) + "pt";
  // Reached only when no word of the border was converted: "1em solid red" has already been
  // answered with its length in points.
  if (property.starts_with("border") && entry.cause == Cause::OtherValue) {
    return "the host keeps a frame's width and style, and writes every frame line back black";
  }
  std::optional<WrittenColor> color = parseWrittenColor(value);
  if (color && color->alpha < 1) {
    WrittenColor onWhite;
    // Mixes each channel with white by its alpha, and the 0.5 makes the cast round: black at alpha
    // 0.5 gives 127.5 + 0.5, so 128 in each channel.
    const auto blend = [&](unsigned channel) {
      return static_cast<unsigned>(channel * color->alpha + 255 * (1 - color->alpha) + 0.5);
    };
    onWhite.red = blend(color->red);
    onWhite.green = blend(color->green);
    onWhite.blue = blend(color->blue);
    return "write the colour it gives on white, " + formatColor(onWhite);
  }
  return "";
}

std::string withAdvice(std::string message, const std::string& more) {
  return more.empty() ? message : message + "; " + more;
}

std::string codePage() {
  std::optional<unsigned> page = ansiCodePage();
  return page ? "the ANSI code page " + std::to_string(*page) : "the ANSI code page";
}

std::string declarationMessage(const SheetAccount& account, const AccountEntry& entry) {
  const std::string text = declarationText(account, entry);
  // A family comes back between apostrophes already.
  const std::string shownBack = shown(true, account.text(entry.writtenBack));
  // Stays empty when nothing is written back, and the cases below choose their wording by that. A
  // size above 1 is asked for so that a single apostrophe is not taken for both the opening and
  // the closing one.
  const std::string back =
      entry.writtenBack.empty() ? ""
      : shownBack.size() > 1 && shownBack.front() == '\'' && shownBack.back() == '\''
          ? shownBack
          : quoted(shownBack);
  const std::string style = styleName(account, entry);
  // Carries its own leading blank, so that the messages can append it without a test and read well
  // when there is no style.
  const std::string inStyle = style.empty() ? "" : " in " + quoted(style);
  const std::string detail = entry.detail.empty() ? "" : shown(account, account.text(entry.detail));
  switch (entry.cause) {
    case Cause::AsWritten:
      return text + " is written back as written";
    case Cause::OtherForm:
      // display is answered apart because the general sentence quotes what is written back, and
      // the export writes no display.
      if (lower(account.text(entry.property)) == "display") {
        return text + " makes the host's style kind; the export writes no display for it";
      }
      return withAdvice(text + " is written back as " + back + ", which means the same",
                        entry.detail.empty() ? "" : "dropped: " + detail);
    case Cause::HostDefault:
      return withAdvice(
          text + ": the reader refuses the value, but the host writes " + back + " anyway",
          advice(account, entry));
    case Cause::RelativeLength:
      // The one cause for lengths covers two outcomes: a value written back changed, and one not
      // written back at all. Which of them is told depends only on whether back is empty.
      return withAdvice(text +
                            (back.empty() ? " is not written back" + inStyle
                                          : " is written back as " + back + inStyle) +
                            ": the host keeps no such relative length here",
                        advice(account, entry));
    case Cause::AlphaLost:
      return withAdvice(text + " is written back opaque as " + back, advice(account, entry));
    case Cause::FamilyCodePage:
      return text + ": " + codePage() + " cannot hold the family" +
             (back.empty() ? ", so none is written back" : ", written back as " + back) +
             "; convert with --codepage of a page that holds it (932 for Japanese), or name a "
             "family the code page holds";
    case Cause::OtherValue:
      return withAdvice(text + " is written back as " + back + inStyle, advice(account, entry));
    case Cause::UnknownProperty:
      // The advice for custom properties is given directly and not through advice(), whose other
      // hints are about values; here the property itself is unknown, so any other name gets no
      // advice.
      return withAdvice(text + ": the filter knows no property " +
                            quoted(shown(account, account.text(entry.property))),
                        account.text(entry.property).starts_with("--")
                            ? "custom properties are not kept: write the value itself where it "
                              "is used"
                            : "");
    case Cause::RefusedValue:
      return withAdvice(text + ": the reader refuses " +
                            (detail.empty() ? std::string("the value") : quoted(detail)),
                        advice(account, entry));
    case Cause::Incomplete:
      // One cause stands for both halves of a broken declaration. The empty property is tested
      // first, so an entry with neither part is reported as a value without a name.
      return account.text(entry.property).empty() ? text + ": a value without a property name"
                                                  : text + ": a property without a value";
    case Cause::TooManyValues:
      return text + ": more than four values, all dropped; write at most four";
    case Cause::ShorthandWord:
      return text + ": the word " + quoted(detail) + " is taken by no longhand" +
             (back.empty() ? "" : "; written back as " + back);
    case Cause::LaterFamily:
      return text + ": only the first family is kept, " + quoted(detail) + " dropped" +
             (back.empty() ? "" : "; written back as " + back);
    case Cause::UnreadColor:
      return text + ": the import finds no colour in it; write #RRGGBB";
    case Cause::NoSettings:
      return text + ": nothing of it reaches the host, whose style " + quoted(style) +
             " has no settings";
    case Cause::NotWrittenBack: {
      // Only margins of the body style have a reason of their own. Those of other styles go on;
      // they are no cell part, so they end at the general sentence of this case.
      if (lower(account.text(entry.property)) == "margin" ||
          lower(account.text(entry.property)).starts_with("margin-")) {
        if (!style.empty() && lower(style) == "body") {
          return text + " is not written back: the export writes no margin for the body style";
        }
      }
      const std::string name = lower(account.text(entry.property));
      const bool cellPart =
          name.starts_with("border") || name.starts_with("padding") || name == "vertical-align";
      // A style index is needed before the style is looked up. The same properties on a style that
      // is no table cell get the general sentence below.
      if (cellPart && entry.style != kNoIndex && account.styles[entry.style].tableCell) {
        // Takes the element from the front of the selector: "TD.head" gives "td". Without any of
        // the separators the whole name is the element. A name that starts with one, as ".note"
        // does, gives an empty element.
        std::string element = lower(style.substr(0, style.find_first_of(".#:[ ")));
        const bool cell = element == "td" || element == "th";
        return text + ": the host makes " + quoted(style) +
               " a table cell (it sets padding, a border side or vertical-align without a "
               "display), and the export writes nothing of a cell's frame, spacing or "
               "alignment" +
               (cell ? std::string() : "; add 'display: block' to keep it a paragraph");
      }
      return text + ": the host takes it in, but the export writes nothing of it" + inStyle;
    }
    case Cause::NoRecord:
      return text + ": its selector makes no style (the name is too long for a style record)";
    case Cause::StyleNotExported:
      return text + ": the style " + quoted(style) +
             " is made without a paragraph or character kind (display), and the export skips it";
    case Cause::AtRuleBlock:
      // The at-rule's text is found through the rule of the entry, so an entry with this cause
      // needs a valid rule index. The last words are added only when that rule has selectors of
      // its own, as it is then lost along with the at-rule.
      return text + ": the import drops " +
             quoted(shown(account, account.text(account.rules[entry.rule].atRule))) +
             " with its block up to the first \"}\"" +
             (account.rules[entry.rule].selectors.length > 0 ? ", this rule with it" : "");
    case Cause::BlockWithoutSelector:
      return text + ": the block has no selector and is dropped";
    case Cause::RefusedName:
      return text + ": not written back: the export refuses the style name " + quoted(style);
    case Cause::LaterDeclaration: {
      // The winner is not always known. Without it the sentence names neither the declaration nor
      // its line, and entries is not indexed.
      if (entry.by == kNoIndex) return text + " is replaced by a later declaration" + inStyle;
      const AccountEntry& winner = account.entries[entry.by];
      std::string message = text + " is replaced by " + declarationText(account, winner) +
                            " on line " + std::to_string(winner.at.line) + inStyle;
      // Here the later declaration stood inside an at-rule, so a value meant for one medium has
      // beaten the ordinary one. The message says so, because the line number alone would not
      // explain it.
      if (winner.fate == Fate::FromAtRule) {
        message += ", which the import reads out of " +
                   quoted(shown(account, account.text(account.rules[winner.rule].atRule))) +
                   ", so the host takes it for every medium";
      }
      return message;
    }
    case Cause::ReadOutOfAtRule:
      // The value does reach the host, which is why the message speaks of where it applies and
      // mentions the written-back form only in brackets, when there is one.
      return text + " is read out of " +
             quoted(shown(account, account.text(account.rules[entry.rule].atRule))) +
             " as an ordinary rule, so the host applies it to every medium" +
             (back.empty() ? "" : " (written back as " + back + ")") +
             "; move the rule out of the at-rule or leave it out of this sheet";
    default:
      return text;
  }
}

// Turns a refused style name into a class selector. A run of refused characters gives one hyphen,
// and none at the front: "a##b" gives ".a-b" and "#a" gives ".a". A blank becomes a hyphen too, so
// "li a" gives ".li-a". When nothing is left, the result is ".name".
std::string classFor(const std::string& name) {
  std::string out = ".";
  for (char c : name) {
    if (c == '#' || c == '{' || c == '}' || c == '/' || c == '@' || c == '\\') {
      if (out.size() > 1 && out.back() != '-') out.push_back('-');
      continue;
    }
    out.push_back(c == ' ' ? '-' : c);
  }
  return out.size() > 1 ? out : ".name";
}

// Speaks of the style as a whole, not of one declaration. It works on the raw name and passes it
// through shown() only when quoting, so classFor sees the characters the sheet holds and not their
// escapes.
std::string styleMessage(const SheetAccount& account, const AccountEntry& entry) {
  const std::string name = styleName(account, entry);
  switch (entry.cause) {
    case Cause::RefusedName:
      return "the host imports the style " + quoted(shown(account, name)) +
             ", but then every export of a document that holds it fails with result 11 (a "
             "style name holding one of # { } / @ \\ cannot be a selector); name it with a "
             "class, such as " +
             quoted(shown(account, classFor(name)));
    case Cause::ParagraphStyle:
      return quoted(shown(account, name)) +
             " becomes a paragraph style, with a paragraph and margins of its own, where the "
             "sheet means text inside a paragraph; add 'display: inline' to make it a "
             "character style";
    case Cause::NoSettings:
      return "the style " + quoted(shown(account, name)) +
             " has no settings: nothing the sheet sets for it reaches the host";
    case Cause::StyleNotExported:
      return "the style " + quoted(shown(account, name)) +
             " is made without a paragraph or character kind (display: none and the like), and "
             "the export skips it";
    case Cause::NoRecord:
      return "the selector " + quoted(shown(account, name)) +
             " makes no style: its name is too long for a style record";
    default:
      return "the style " + quoted(shown(account, name)) + " is made";
  }
}

// For blocks, the entry's value holds the text before the block or the whole statement, so that is
// what gets quoted.
std::string blockMessage(const SheetAccount& account, const AccountEntry& entry) {
  const std::string prelude = quoted(shown(account, account.text(entry.value)));
  switch (entry.cause) {
    case Cause::AtRuleBlock: {
      std::string message = prelude +
                            " is dropped with its block, which the import ends at the "
                            "first \"}\"";
      // Rules read out of the block follow it.
      for (std::uint32_t r = entry.rule + 1; r < account.rules.size(); ++r) {
        const AccountRule& rule = account.rules[r];
        if (rule.atRule.length == 0 ||
            rule.atRule.offset != account.rules[entry.rule].atRule.offset)
          break;
        return message + "; its later rules are read as ordinary rules and apply to every medium";
      }
      return message;
    }
    case Cause::AtRuleStatement:
      // Compared in lower case, so "@IMPORT" gets the hint as well. Other statements are only
      // reported as dropped.
      if (lower(account.text(entry.value)).starts_with("@import")) {
        return prelude +
               " is dropped: the filter imports no other sheet; put its rules into this "
               "sheet";
      }
      return prelude + " is dropped";
    case Cause::BlockWithoutSelector:
      // With no text to show, the colon and the empty quotes are left out.
      return "a block without a selector is dropped" +
             (account.text(entry.value).empty() ? std::string() : ": " + prelude);
    case Cause::DroppedPrelude:
      return prelude + " is dropped: a \";\" ends it before any block";
    case Cause::CutOffPrelude:
      return prelude + " is cut off by the end of the sheet and dropped";
    case Cause::EmptyBlock:
      return prelude + " makes no style: its block is empty";
    default:
      return prelude;
  }
}

}  // namespace

// Picks the wording by subject first and by cause only then: the same cause, such as RefusedName
// or NoSettings, reads differently for a declaration and for a style. A subject outside the
// enumeration gives an empty text.
std::string describe(const SheetAccount& account, const AccountEntry& entry) {
  switch (entry.subject) {
    case Subject::Declaration:
      return declarationMessage(account, entry);
    case Subject::Style:
      return styleMessage(account, entry);
    case Subject::Block:
      return blockMessage(account, entry);
  }
  return "";
}

// The names are fixed words, apart from the sentences of describe(), whose wording can change
// without touching them. Fates are written in camel case, causes with hyphens.
const char* fateName(Fate fate) {
  switch (fate) {
    case Fate::Kept:
      return "kept";
    case Fate::KeptDifferently:
      return "keptDifferently";
    case Fate::Changed:
      return "changed";
    case Fate::Lost:
      return "lost";
    case Fate::NameRefused:
      return "nameRefused";
    case Fate::Replaced:
      return "replaced";
    case Fate::FromAtRule:
      return "fromAtRule";
  }
  return "unknown";
}

// Returns a string literal, as fateName and causeName do, so the pointer stays valid and the
// caller frees nothing. A value outside the enumeration gives "unknown".
const char* severityName(Severity severity) {
  switch (severity) {
    case Severity::Note:
      return "note";
    case Severity::Warning:
      return "warning";
    case Severity::Error:
      return "error";
  }
  return "unknown";
}

// A new cause needs a line here, or it reads as "unknown", and a case in the message function of
// its subject, or it falls to that function's general wording.
const char* causeName(Cause cause) {
  // clang-format off
  switch (cause) {
    case Cause::AsWritten: return "as-written";
    case Cause::OtherForm: return "other-form";
    case Cause::HostDefault: return "host-default";
    case Cause::RelativeLength: return "relative-length";
    case Cause::AlphaLost: return "alpha-lost";
    case Cause::FamilyCodePage: return "family-code-page";
    case Cause::OtherValue: return "other-value";
    case Cause::ParagraphStyle: return "paragraph-style";
    case Cause::UnknownProperty: return "unknown-property";
    case Cause::RefusedValue: return "refused-value";
    case Cause::Incomplete: return "incomplete";
    case Cause::TooManyValues: return "too-many-values";
    case Cause::ShorthandWord: return "shorthand-word";
    case Cause::LaterFamily: return "later-family";
    case Cause::UnreadColor: return "unread-color";
    case Cause::NotWrittenBack: return "not-written-back";
    case Cause::NoSettings: return "no-settings";
    case Cause::NoRecord: return "no-record";
    case Cause::StyleNotExported: return "style-not-exported";
    case Cause::AtRuleBlock: return "at-rule-block";
    case Cause::AtRuleStatement: return "at-rule-statement";
    case Cause::BlockWithoutSelector: return "block-without-selector";
    case Cause::DroppedPrelude: return "dropped-prelude";
    case Cause::CutOffPrelude: return "cut-off-prelude";
    case Cause::EmptyBlock: return "empty-block";
    case Cause::RefusedName: return "refused-name";
    // This name and the next do not follow their enumerators; they match the fates "replaced" and
    // "fromAtRule" instead. Deriving the names from the enumerators would change both.
    case Cause::LaterDeclaration: return "replaced";
    case Cause::ReadOutOfAtRule: return "from-at-rule";
  }
  // clang-format on
  return "unknown";
}

}  // namespace kqcss::tool
