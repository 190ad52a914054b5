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
  return isAlnum(c) ||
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
                                                       const BlockSite* site) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createDeclarationList();
  std::string name;
  std::string value;
  bool inValue = false;
  std::size_t pairStart = 0;
  for (std::size_t i = 0; i < collected.size(); ++i) {
    const auto c = static_cast<unsigned char>(collected[i]);
    if (c == ':') inValue = true;
    // Everything outside the two byte sets is lost: "!" of !important, "_", a second ":",
    // and every byte from 0x80 up. A ";" ends the pair even inside quotes or parentheses.
    if (!inValue) {
      if (isNameByte(c)) name += static_cast<char>(c);
    } else if (isValueByte(c)) {
      value += static_cast<char>(c);
    } else if (isSpace(c)) {
      if (!value.empty()) value += ' ';
    }
    if (c == ';' || i + 1 == collected.size()) {
      inValue = false;
      if (site == nullptr) {
        if (!name.empty() && !value.empty()) addDeclaration(*list, name, value);
      } else if (!name.empty() || !value.empty()) {
        const DeclarationSite declaration{site->diagnostics,
                                          lineOfPair(*site, collected, pairStart, i)};
        if (name.empty() || value.empty()) {
          declaration.report(DiagnosticKind::IncompleteDeclaration, name, trimTrailingSpace(value));
        } else {
          addDeclaration(*list, name, value, &declaration);
        }
      }
      name.clear();
      value.clear();
      pairStart = i + 1;
    }
  }
  return list;
}

void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value,
                    const DeclarationSite* site) {
  // clang-format off
  switch (propertyId(name)) {
    case prop::kBackground: expandBackground(list, value, site); break;
    case prop::kBorder: expandBorder(list, value, site); break;
    case prop::kBorderTop: expandBorderSide(list, BoxSide::Top, value, site); break;
    case prop::kBorderRight: expandBorderSide(list, BoxSide::Right, value, site); break;
    case prop::kBorderBottom: expandBorderSide(list, BoxSide::Bottom, value, site); break;
    case prop::kBorderLeft: expandBorderSide(list, BoxSide::Left, value, site); break;
    case prop::kBorderWidth: expandBox(list, value, BoxFamily::BorderWidth, site); break;
    case prop::kBorderStyle: expandBox(list, value, BoxFamily::BorderStyle, site); break;
    case prop::kBorderColor: expandBox(list, value, BoxFamily::BorderColor, site); break;
    case prop::kMargin: expandBox(list, value, BoxFamily::Margin, site); break;
    case prop::kPadding: expandBox(list, value, BoxFamily::Padding, site); break;
    case prop::kFont: expandFont(list, value, site); break;
    case prop::kFontFamily: addFontFamily(list, value, site); break;
    case prop::kListStyle: expandListStyle(list, value, site); break;
    case prop::kTextDecoration: addTextDecoration(list, value, site); break;
    case kUnknownProperty:
      if (site) site->report(DiagnosticKind::UnknownProperty, name, trimTrailingSpace(value));
      break;
    default: addLonghand(list, name, value, site); break;
  }
  // clang-format on
}

void addLonghand(DeclarationList& list, std::string_view name, std::string_view value,
                 const DeclarationSite* site) {
  const std::int16_t id = propertyId(name);
  value = trimTrailingSpace(value);
  if (id == kUnknownProperty) {
    if (site) site->report(DiagnosticKind::UnknownProperty, name, value);
    return;
  }
  if (!isValidValue(id, value)) {
    if (site) site->report(DiagnosticKind::RefusedValue, name, value);
    return;
  }
  if (auto declaration = StyleFactory::instance().createDeclaration(id, value)) {
    if (site) site->diagnostics.declarationKept(*declaration, site->line);
    list.push_back(std::move(declaration));
  }
}

}  // namespace kqcss
