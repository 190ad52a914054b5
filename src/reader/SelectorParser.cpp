// Splitting, normalising and classifying the selectors of a rule.
#include "reader/SelectorParser.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <optional>
#include <string>

#include "model/StyleFactory.h"
#include "reader/ByteClasses.h"
#include "reader/ByteRuns.h"
#include "values/Chars.h"

namespace kqcss {
namespace {

// A single byte that is white space; a character of two bytes never is.
bool isSpaceAt(std::string_view text, std::size_t at, const LeadBytes& leads) {
  return leads.charLength(text, at) == 1 && isSpace(static_cast<unsigned char>(text[at]));
}

// What the normalisation does with a byte where every character is one byte: keeps a plain byte
// as it is, keeps the first byte of a run of white space, keeps no white space on either side of
// a combinator, and leaves a control byte out of a part before it is normalised.
using byteclass::kByteClasses;
using byteclass::kCombinator;
using byteclass::kControl;
using byteclass::kSpace;

std::size_t normaliseSingleByte(std::string_view text, char* out);

// The length of the run of plain selector bytes from bytes + from up to end.
std::size_t skipPlainBytes(const unsigned char* bytes, std::size_t from, std::size_t end) {
  while (end - from >= runs::kChunk) {
    const unsigned plain = runs::plainSelectorPrefix(bytes + from);
    from += plain;
    if (plain != runs::kChunk) break;
  }
  while (from < end && runs::isPlainSelectorByte(bytes[from])) ++from;
  return from;
}

// Blanks at the ends alone, as the last part before a "{" has: the normalisation would only
// trim them, so the plain text between them is the selector as it lies. Adds it and says so.
bool addPlainBetweenBlanks(SelectorList& list, std::string_view part, const LeadBytes& leads) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(part.data());
  if (part.empty() || (bytes[0] != ' ' && bytes[part.size() - 1] != ' ')) return false;
  std::size_t lead = 0;
  std::size_t tail = part.size();
  while (lead < tail && bytes[lead] == ' ') ++lead;
  while (tail > lead && bytes[tail - 1] == ' ') --tail;
  if (skipPlainBytes(bytes, lead, tail) != tail || tail == lead) return false;
  list.push_back(parseSelector(part.substr(lead, tail - lead), leads, list.arena()));
  return true;
}

// What the part may need: nothing for plain bytes alone; otherwise normalising, and leaving
// out its control bytes first where it has one.
byteclass::Classes singleBytePartKinds(std::string_view part) {
  const auto* const bytes = reinterpret_cast<const unsigned char*>(part.data());
  std::size_t from = skipPlainBytes(bytes, 0, part.size());
  if (from == part.size()) return 0;
  byteclass::Classes kinds = kSpace | kCombinator;
  while (part.size() - from >= runs::kChunk) {
    const unsigned clean = runs::nonControlPrefix(bytes + from);
    from += clean;
    if (clean != runs::kChunk) break;
  }
  while (from < part.size() && !byteclass::has(bytes[from], kControl)) ++from;
  if (from < part.size()) kinds |= kControl;
  return kinds;
}

// The part with its control bytes left out, made in filtered.
std::string_view withoutControlBytes(const SelectorList& list, std::string_view part,
                                     std::optional<std::pmr::string>& filtered) {
  if (!filtered) filtered.emplace(list.get_allocator().resource());
  filtered->clear();
  for (const char c : part) {
    if (!isControl(static_cast<unsigned char>(c))) filtered->push_back(c);
  }
  return *filtered;
}

// The selector of a part that may have white space or combinators, normalised on the stack
// when it is short and in normalised when it is long.
void addNormalisedPart(SelectorList& list, std::string_view part, const LeadBytes& leads,
                       std::optional<std::pmr::string>& normalised) {
  // A part of up to this many bytes is normalised on the stack.
  constexpr std::size_t kStackPartBytes = 256;
  if (part.size() <= kStackPartBytes) {
    std::array<char, kStackPartBytes> stack;
    const std::size_t length = normaliseSingleByte(part, stack.data());
    list.push_back(parseSelector(std::string_view(stack.data(), length), leads, list.arena()));
  } else {
    if (!normalised) normalised.emplace(list.get_allocator().resource());
    normaliseSelectorInto(part, leads, *normalised);
    list.push_back(parseSelector(*normalised, leads, list.arena()));
  }
}

// The selector of one part where every character is one byte, added to list unless the part is
// empty once its control bytes are left out. One that needs no normalisation (no white space,
// no combinator) becomes its selector as it lies. filtered and normalised are made only for a
// part with a control byte or a long one, which few sheets have, and kept for the next part.
void addSingleBytePart(SelectorList& list, std::string_view part, const LeadBytes& leads,
                       std::optional<std::pmr::string>& filtered,
                       std::optional<std::pmr::string>& normalised) {
  // Plain text between blanks is its selector as it lies.
  if (addPlainBetweenBlanks(list, part, leads)) return;
  // Find what the part needs, and leave its control bytes out where it has any.
  const byteclass::Classes kinds = singleBytePartKinds(part);
  if ((kinds & kControl) != 0) part = withoutControlBytes(list, part, filtered);
  if (part.empty()) return;
  // A text of plain bytes, or of one byte, is left as it is, as normaliseSelectorInto leaves it.
  if ((kinds & (kSpace | kCombinator)) == 0 || part.size() == 1) {
    list.push_back(parseSelector(part, leads, list.arena()));
    return;
  }
  // Any other is normalised first.
  addNormalisedPart(list, part, leads, normalised);
}

// parseSelectorGroup where every character is one byte: a part is found with one search for
// its comma.
std::unique_ptr<SelectorList> parseSingleByteGroup(std::string_view collected,
                                                   const LeadBytes& leads, Arena* arena) {
  auto list = StyleFactory::instance().createSelectorList(arena);
  std::optional<std::pmr::string> filtered;
  std::optional<std::pmr::string> normalised;
  const char* const end = collected.data() + collected.size();
  for (const char* partStart = collected.data();;) {
    const auto* comma = static_cast<const char*>(
        std::memchr(partStart, ',', static_cast<std::size_t>(end - partStart)));
    const char* const partEnd = comma != nullptr ? comma : end;
    addSingleBytePart(*list,
                      std::string_view(partStart, static_cast<std::size_t>(partEnd - partStart)),
                      leads, filtered, normalised);
    if (comma == nullptr) break;
    partStart = comma + 1;
  }
  return list;
}

// normaliseSelectorInto where every character is one byte, written straight into out, which
// has room for the whole text: the result is never longer. Returns its length.
std::size_t normaliseSingleByte(std::string_view text, char* const out) {
  std::size_t first = 0;
  while (first < text.size() && isSpace(static_cast<unsigned char>(text[first]))) ++first;
  const std::string_view trimmed = trimTrailingSpace(text.substr(first));
  std::size_t length = 0;
  bool inSpace = false;          // the character before was white space
  bool lastIsSpace = false;      // the last character in out is a white-space byte
  bool afterCombinator = false;  // no white space has been kept since the last combinator
  const auto* const bytes = reinterpret_cast<const unsigned char*>(trimmed.data());
  const std::size_t size = trimmed.size();
  for (std::size_t i = 0; i < size;) {
    // Plain bytes sixteen at a time: out never runs ahead of the text, so it has room for the
    // whole chunk, which is stored as it lies.
    if (size - i >= runs::kChunk) {
      const unsigned plain = runs::plainSelectorPrefix(bytes + i);
      std::memcpy(out + length, bytes + i, runs::kChunk);
      if (plain != 0) {
        length += plain;
        i += plain;
        inSpace = false;
        lastIsSpace = false;
        afterCombinator = false;
        continue;
      }
    }
    const char c = trimmed[i++];
    const byteclass::Classes kind =
        kByteClasses[static_cast<unsigned char>(c)] & (kSpace | kCombinator);
    if (kind == 0) {
      out[length++] = c;
      inSpace = false;
      lastIsSpace = false;
      afterCombinator = false;
    } else if (kind == kSpace) {
      if (!inSpace && !afterCombinator) {
        out[length++] = c;
        lastIsSpace = true;
      }
      inSpace = true;
    } else {
      if (lastIsSpace) --length;
      out[length++] = c;
      inSpace = false;
      lastIsSpace = false;
      afterCombinator = true;
    }
  }
  return length;
}

}  // namespace

void addCleanSingleBytePart(SelectorList& list, std::string_view part, const LeadBytes& leads) {
  std::optional<std::pmr::string> normalised;
  addNormalisedPart(list, part, leads, normalised);
}

void addSingleByteSelector(SelectorList& list, std::string_view part, const LeadBytes& leads) {
  std::optional<std::pmr::string> filtered;
  std::optional<std::pmr::string> normalised;
  addSingleBytePart(list, part, leads, filtered, normalised);
}

std::unique_ptr<SelectorList> parseSelectorGroup(std::string_view collected, const LeadBytes& leads,
                                                 Arena* arena) {
  if (collected.empty()) return nullptr;
  if (!leads.any()) return parseSingleByteGroup(collected, leads, arena);
  auto list = StyleFactory::instance().createSelectorList(arena);
  // Reused for every part: a part is read where it lies unless it holds a control character
  // to leave out, and each normalised text is made in the same buffer.
  std::pmr::string filtered(resourceOf(arena));
  std::pmr::string normalised(resourceOf(arena));
  std::size_t partStart = 0;
  bool hasControl = false;
  const auto flush = [&](std::size_t partEnd) {
    std::string_view part = collected.substr(partStart, partEnd - partStart);
    if (hasControl) {
      filtered.clear();
      for (std::size_t i = 0; i < part.size();) {
        const std::size_t length = leads.charLength(part, i);
        if (length == 2 || !isControl(static_cast<unsigned char>(part[i]))) {
          filtered.append(part.data() + i, length);
        }
        i += length;
      }
      part = filtered;
    }
    if (part.empty()) return;
    normaliseSelectorInto(part, leads, normalised);
    list->push_back(parseSelector(normalised, leads, list->arena()));
  };
  for (std::size_t i = 0; i < collected.size();) {
    const std::size_t length = leads.charLength(collected, i);
    if (length == 1) {
      const auto c = static_cast<unsigned char>(collected[i]);
      if (c == ',') {
        flush(i);
        partStart = i + 1;
        hasControl = false;
      } else if (isControl(c)) {
        hasControl = true;
      }
    }
    i += length;
  }
  flush(collected.size());
  return list;
}

void normaliseSelectorInto(std::string_view text, const LeadBytes& leads, std::pmr::string& out) {
  out.clear();
  if (text.size() <= 1) {
    if (!text.empty()) out.push_back(text.front());
    return;
  }

  if (!leads.any()) {
    out.resize(text.size());
    out.resize(normaliseSingleByte(text, out.data()));
    return;
  }
  std::size_t first = 0;
  while (first < text.size() && isSpaceAt(text, first, leads)) ++first;
  const std::string_view trimmed = leads.trimTrailingSpace(text.substr(first));

  // Each run of white space keeps its first byte, and child and adjacent combinators take no
  // white space on either side; every other character, "~" included, is left alone. One pass,
  // so a long chain of combinators costs linear time.
  out.reserve(trimmed.size());
  bool inSpace = false;          // the character before was white space
  bool lastIsSpace = false;      // the last character in out is a single white-space byte
  bool afterCombinator = false;  // no white space has been kept since the last combinator
  for (std::size_t i = 0; i < trimmed.size();) {
    const std::size_t length = leads.charLength(trimmed, i);
    const char c = trimmed[i];
    const bool single = length == 1;
    if (single && isSpace(static_cast<unsigned char>(c))) {
      if (!inSpace && !afterCombinator) {
        out.push_back(c);
        lastIsSpace = true;
      }
      inSpace = true;
      ++i;
      continue;
    }
    inSpace = false;
    if (single && (c == '>' || c == '+')) {
      if (lastIsSpace) out.pop_back();
      out.push_back(c);
      afterCombinator = true;
    } else {
      out.append(trimmed.data() + i, length);
      afterCombinator = false;
    }
    lastIsSpace = false;
    i += length;
  }
}

std::unique_ptr<Selector> parseSelector(std::string_view text, const LeadBytes& leads,
                                        Arena* arena) {
  const StyleFactory& factory = StyleFactory::instance();
  if (text == "*") return factory.createWildcardSelector(arena);
  std::size_t dot = std::string_view::npos;
  std::size_t hash = std::string_view::npos;
  if (!leads.any()) {
    // One walk finds the first "." and, before it, the first "#": a "." anywhere wins.
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '.') {
        dot = i;
        break;
      }
      if (text[i] == '#' && hash == std::string_view::npos) hash = i;
    }
  } else {
    dot = leads.find(text, '.');
    if (dot == std::string_view::npos) hash = leads.find(text, '#');
  }
  if (dot != std::string_view::npos) {
    return factory.createDotSelector(text.substr(0, dot), text.substr(dot + 1), arena);
  }
  if (hash != std::string_view::npos) {
    return factory.createHashSelector(text.substr(0, hash), text.substr(hash + 1), arena);
  }
  return factory.createSimpleSelector(text, arena);
}

}  // namespace kqcss
