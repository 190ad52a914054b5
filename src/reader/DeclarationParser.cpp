// Declaration blocks: the character filter, the property dispatch and the longhand entry.
#include "reader/DeclarationParser.h"

#include <string>
#include <utility>

#include "model/StyleFactory.h"
#include "reader/Shorthands.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

constexpr bool isNameByte(unsigned char c) { return isAlnum(c) || c == '-' || c == '*'; }

constexpr bool isValueByte(unsigned char c) {
  constexpr std::string_view kPunctuation = "#.-(),\"'%/";
  return isAlnum(c) || c >= 0x80 ||
         (c != 0 && kPunctuation.find(static_cast<char>(c)) != std::string_view::npos);
}

// The line of the pair's first byte that is not white space.
std::uint32_t lineOfPair(const BlockSite& site, std::string_view collected, std::size_t first,
                         std::size_t last) {
  while (first < last && isSpace(static_cast<unsigned char>(collected[first]))) ++first;
  if (site.lines.empty()) return 0;
  return site.lines[first < site.lines.size() ? first : site.lines.size() - 1];
}

}  // namespace

std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view collected,
                                                       const LeadBytes& leads,
                                                       const BlockSite* site) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createDeclarationList();
  std::string name;
  std::string value;
  bool inValue = false;
  std::size_t pairStart = 0;
  for (std::size_t i = 0; i < collected.size();) {
    const std::size_t length = leads.charLength(collected, i);
    const auto c = static_cast<unsigned char>(collected[i]);
    const bool single = length == 1;
    if (single && c == ':') inValue = true;
    // Everything outside the two byte sets is lost: "!" of !important, "_", a second ":".
    // A value keeps the bytes from 0x80 up as it keeps letters, and a character of two bytes
    // whole, so a font name in Japanese or with an accented letter is stored as written. A ";"
    // ends the pair even inside quotes or parentheses.
    if (!inValue) {
      if (single && isNameByte(c)) name += static_cast<char>(c);
    } else if (!single) {
      value.append(collected, i, 2);
    } else if (isValueByte(c)) {
      value += static_cast<char>(c);
    } else if (isSpace(c)) {
      if (!value.empty()) value += ' ';
    }
    i += length;
    if ((single && c == ';') || i == collected.size()) {
      inValue = false;
      if (site == nullptr) {
        if (!name.empty() && !value.empty()) addDeclaration(*list, name, value, leads);
      } else if (!name.empty() || !value.empty()) {
        const DeclarationSite declaration{site->diagnostics,
                                          lineOfPair(*site, collected, pairStart, i - 1)};
        if (name.empty() || value.empty()) {
          declaration.report(DiagnosticKind::IncompleteDeclaration, name,
                             leads.trimTrailingSpace(value));
        } else {
          addDeclaration(*list, name, value, leads, &declaration);
        }
      }
      name.clear();
      value.clear();
      pairStart = i;
    }
  }
  return list;
}

void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value,
                    const LeadBytes& leads, const DeclarationSite* site) {
  // clang-format off
  switch (propertyId(name)) {
    case prop::kBackground: expandBackground(list, value, leads, site); break;
    case prop::kBorder: expandBorder(list, value, leads, site); break;
    case prop::kBorderTop: expandBorderSide(list, BoxSide::Top, value, leads, site); break;
    case prop::kBorderRight: expandBorderSide(list, BoxSide::Right, value, leads, site); break;
    case prop::kBorderBottom: expandBorderSide(list, BoxSide::Bottom, value, leads, site); break;
    case prop::kBorderLeft: expandBorderSide(list, BoxSide::Left, value, leads, site); break;
    case prop::kBorderWidth: expandBox(list, value, BoxFamily::BorderWidth, leads, site); break;
    case prop::kBorderStyle: expandBox(list, value, BoxFamily::BorderStyle, leads, site); break;
    case prop::kBorderColor: expandBox(list, value, BoxFamily::BorderColor, leads, site); break;
    case prop::kMargin: expandBox(list, value, BoxFamily::Margin, leads, site); break;
    case prop::kPadding: expandBox(list, value, BoxFamily::Padding, leads, site); break;
    case prop::kFont: expandFont(list, value, leads, site); break;
    case prop::kFontFamily: addFontFamily(list, value, leads, site); break;
    case prop::kListStyle: expandListStyle(list, value, leads, site); break;
    case prop::kTextDecoration: addTextDecoration(list, value, leads, site); break;
    case kUnknownProperty:
      if (site) {
        site->report(DiagnosticKind::UnknownProperty, name, leads.trimTrailingSpace(value));
      }
      break;
    default: addLonghand(list, name, value, leads, site); break;
  }
  // clang-format on
}

void addLonghand(DeclarationList& list, std::string_view name, std::string_view value,
                 const LeadBytes& leads, const DeclarationSite* site) {
  const std::int16_t id = propertyId(name);
  value = leads.trimTrailingSpace(value);
  if (id == kUnknownProperty) {
    if (site) site->report(DiagnosticKind::UnknownProperty, name, value);
    return;
  }
  if (!isValidValue(id, value, leads)) {
    if (site) site->report(DiagnosticKind::RefusedValue, name, value);
    return;
  }
  if (auto declaration = StyleFactory::instance().createDeclaration(id, value)) {
    if (site) site->diagnostics.declarationKept(*declaration, site->line);
    list.push_back(std::move(declaration));
  }
}

}  // namespace kqcss
