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

}  // namespace

std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view collected) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createDeclarationList();
  std::string name;
  std::string value;
  bool inValue = false;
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
      if (!name.empty() && !value.empty()) addDeclaration(*list, name, value);
      name.clear();
      value.clear();
    }
  }
  return list;
}

void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value) {
  // clang-format off
  switch (propertyId(name)) {
    case prop::kBackground: expandBackground(list, value); break;
    case prop::kBorder: expandBorder(list, value); break;
    case prop::kBorderTop: expandBorderSide(list, BoxSide::Top, value); break;
    case prop::kBorderRight: expandBorderSide(list, BoxSide::Right, value); break;
    case prop::kBorderBottom: expandBorderSide(list, BoxSide::Bottom, value); break;
    case prop::kBorderLeft: expandBorderSide(list, BoxSide::Left, value); break;
    case prop::kBorderWidth: expandBox(list, value, BoxFamily::BorderWidth); break;
    case prop::kBorderStyle: expandBox(list, value, BoxFamily::BorderStyle); break;
    case prop::kBorderColor: expandBox(list, value, BoxFamily::BorderColor); break;
    case prop::kMargin: expandBox(list, value, BoxFamily::Margin); break;
    case prop::kPadding: expandBox(list, value, BoxFamily::Padding); break;
    case prop::kFont: expandFont(list, value); break;
    case prop::kFontFamily: addFontFamily(list, value); break;
    case prop::kListStyle: expandListStyle(list, value); break;
    case prop::kTextDecoration: addTextDecoration(list, value); break;
    case kUnknownProperty: break;
    default: addLonghand(list, name, value); break;
  }
  // clang-format on
}

void addLonghand(DeclarationList& list, std::string_view name, std::string_view value) {
  const std::int16_t id = propertyId(name);
  if (id == kUnknownProperty) return;
  value = trimTrailingSpace(value);
  if (!isValidValue(id, value)) return;
  if (auto declaration = StyleFactory::instance().createDeclaration(id, value)) {
    list.push_back(std::move(declaration));
  }
}

}  // namespace kqcss
