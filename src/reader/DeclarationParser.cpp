// Declaration blocks: the character filter, the property dispatch and the longhand entry.
#include "reader/DeclarationParser.h"

#include <array>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <utility>

#include "model/StyleFactory.h"
#include "reader/ByteClasses.h"
#include "reader/Shorthands.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

using byteclass::has;
using byteclass::kByteClasses;

// The line of the pair's first byte that is not white space.
std::uint32_t lineOfPair(const BlockSite& site, std::string_view collected, std::size_t first,
                         std::size_t last) {
  while (first < last && isSpace(static_cast<unsigned char>(collected[first]))) ++first;
  if (site.lines.empty()) return 0;
  return site.lines[first < site.lines.size() ? first : site.lines.size() - 1];
}

}  // namespace

namespace {

// Reads the pairs of a collected block: each byte of a name or a value is stored where the next
// kept byte goes, and the length moves on only when the byte is kept, so a byte costs two look-ups
// and no branch. Everything outside the two byte sets is lost: "!" of !important, "_", a second
// ":". A ";" ends the pair even inside quotes or parentheses, and so does the block's end, where
// endPair(end) is called with the place after the pair. With kLeads the code page has lead
// bytes: a character of two bytes is never a ":" or a ";", is no name byte, and is kept whole in
// a value, so a font name in Japanese is stored as written (a value keeps the bytes from 0x80 up
// as it keeps letters).
template <bool kLeads, typename EndPair>
void readPairs(std::string_view collected, const LeadBytes& leads, char* nameOut, char* valueOut,
               std::size_t& nameLength, std::size_t& valueLength, EndPair endPair) {
  bool inValue = false;
  const std::size_t size = collected.size();
  for (std::size_t i = 0; i < size;) {
    const std::size_t length = kLeads ? leads.charLength(collected, i) : 1;
    const auto c = static_cast<unsigned char>(collected[i]);
    if (kLeads && length == 2) {
      if (inValue) {
        valueOut[valueLength++] = collected[i];
        valueOut[valueLength++] = collected[i + 1];
      }
    } else if (!inValue) {
      if (has(c, byteclass::kStartsValue)) {
        inValue = true;
      } else {
        nameOut[nameLength] = static_cast<char>(c);
        nameLength += has(c, byteclass::kName) ? 1 : 0;
      }
    } else {
      // A value byte is kept, white space kept as a blank once the value holds something.
      const byteclass::Classes classes = kByteClasses[c];
      const bool kept = (classes & byteclass::kValue) != 0;
      const bool blank = !kept && (classes & byteclass::kSpace) != 0;
      valueOut[valueLength] = blank ? ' ' : static_cast<char>(c);
      valueLength += (kept || (blank && valueLength != 0)) ? 1 : 0;
    }
    i += length;
    if ((has(c, byteclass::kEndsPair) && (!kLeads || length == 1)) || i == size) {
      endPair(i);
      inValue = false;
    }
  }
}

// The pairs of a collected block, not empty, into list. With kListening every pair that makes no
// declaration is told to the site on its line; with kLeads the code page has lead bytes.
template <bool kListening, bool kLeads>
void readBlockPairs(std::string_view collected, const LeadBytes& leads, Arena* arena,
                    const BlockSite* site, DeclarationList& list) {
  // The name and the value of the pair being read are written into two buffers of the block's
  // size, made once a block.
  std::pmr::string nameBuffer(collected.size(), '\0', resourceOf(arena));
  std::pmr::string valueBuffer(collected.size(), '\0', resourceOf(arena));
  char* const nameOut = nameBuffer.data();
  char* const valueOut = valueBuffer.data();
  std::size_t nameLength = 0;
  std::size_t valueLength = 0;
  std::size_t pairStart = 0;
  // The pair read so far goes to the list; the next begins after byte end.
  const auto endPair = [&](std::size_t end) {
    const std::string_view name(nameOut, nameLength);
    const std::string_view value(valueOut, valueLength);
    if constexpr (!kListening) {
      if (!name.empty() && !value.empty()) addDeclaration(list, name, value, leads);
    } else if (!name.empty() || !value.empty()) {
      const DeclarationSite declaration{site->diagnostics,
                                        lineOfPair(*site, collected, pairStart, end - 1)};
      if (name.empty() || value.empty()) {
        declaration.report(DiagnosticKind::IncompleteDeclaration, name,
                           leads.trimTrailingSpace(value));
      } else {
        addDeclaration(list, name, value, leads, &declaration);
      }
    }
    nameLength = 0;
    valueLength = 0;
    pairStart = end;
  };
  readPairs<kLeads>(collected, leads, nameOut, valueOut, nameLength, valueLength, endPair);
}

}  // namespace

std::unique_ptr<DeclarationList> parseDeclarationBlock(std::string_view collected,
                                                       const LeadBytes& leads, Arena* arena,
                                                       const BlockSite* site) {
  if (collected.empty()) return nullptr;
  auto list = StyleFactory::instance().createDeclarationList(arena);
  if (site != nullptr) {
    leads.any() ? readBlockPairs<true, true>(collected, leads, arena, site, *list)
                : readBlockPairs<true, false>(collected, leads, arena, site, *list);
  } else {
    leads.any() ? readBlockPairs<false, true>(collected, leads, arena, site, *list)
                : readBlockPairs<false, false>(collected, leads, arena, site, *list);
  }
  return list;
}

void addDeclaration(DeclarationList& list, std::string_view name, std::string_view value,
                    const LeadBytes& leads, const DeclarationSite* site) {
  addDeclaration(list, propertyId(name), name, value, leads, site);
}

void addDeclaration(DeclarationList& list, std::int16_t id, std::string_view name,
                    std::string_view value, const LeadBytes& leads, const DeclarationSite* site) {
  // clang-format off
  switch (id) {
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
    default: addLonghand(list, id, name, value, leads, site); break;
  }
  // clang-format on
}

void keepCheckedLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                         std::string_view value, bool valid, const DeclarationSite* site) {
  if (!valid) {
    if (site) site->report(DiagnosticKind::RefusedValue, name, value);
    return;
  }
  // Made in the list's arena, where its declarations belong.
  if (auto declaration = StyleFactory::instance().createDeclaration(id, value, list.arena())) {
    if (site) site->diagnostics.declarationKept(*declaration, site->line);
    list.push_back(std::move(declaration));
  }
}

void addLonghand(DeclarationList& list, std::string_view name, std::string_view value,
                 const LeadBytes& leads, const DeclarationSite* site) {
  addLonghand(list, propertyId(name), name, value, leads, site);
}

void addLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                 std::string_view value, const LeadBytes& leads, const DeclarationSite* site) {
  // Only a value that ends in white space has any to trim: a last byte that is white space is
  // never a trail byte, and any other last byte ends a character that stays.
  if (!value.empty() && isSpace(static_cast<unsigned char>(value.back()))) {
    value = leads.trimTrailingSpace(value);
  }
  if (id == kUnknownProperty) {
    if (site) site->report(DiagnosticKind::UnknownProperty, name, value);
    return;
  }
  if (acceptsEveryValue(id)) {
    keepCheckedLonghand(list, id, name, value, true, site);
    return;
  }
  const LoweredText lower(value, leads, list.get_allocator().resource());
  keepCheckedLonghand(list, id, name, value, isKnownValueValid(id, lower, kKeywordNotLooked), site);
}

void addLonghand(DeclarationList& list, std::int16_t id, std::string_view name,
                 std::string_view value, std::string_view lower, int keyword,
                 const LeadBytes& leads, const DeclarationSite* site) {
  // White space at the end is trimmed from the value, and the lowered text would have to be
  // trimmed with it: such a value takes the plain way. A last byte that is white space is never
  // a trail byte, so any other value is its own trimmed text.
  if (value.empty() || isSpace(static_cast<unsigned char>(value.back())) ||
      id == kUnknownProperty) {
    addLonghand(list, id, name, value, leads, site);
    return;
  }
  keepCheckedLonghand(list, id, name, value, isKnownValueValid(id, lower, keyword), site);
}

}  // namespace kqcss
