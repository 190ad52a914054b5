// Resolving var() references.
#include "kqcss/preview/CustomProperties.h"

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

// Replaces var() references by text substitution, recursively, since a property's value or a
// fallback may hold references itself. define fills the map and resolve reads it, so definitions
// must be in place before values are resolved. A circle such as --a: var(--b) with --b: var(--a)
// is not detected as such: it ends when the depth passes this limit, and so does a straight chain
// that is longer.
constexpr int kDeepestReference = 16;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Where the next "var(" starts (in any case, not inside a longer name), or npos.
std::size_t findVar(std::string_view value, std::size_t from) {
  // The bound keeps all four characters read below inside the value.
  for (std::size_t at = from; at + 4 <= value.size(); ++at) {
    if (toLowerAscii(value[at]) != 'v' || toLowerAscii(value[at + 1]) != 'a' ||
        toLowerAscii(value[at + 2]) != 'r' || value[at + 3] != '(') {
      continue;
    }
    char before = at == 0 ? ' ' : value[at - 1];
    bool nameChar = (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z') ||
                    (before >= '0' && before <= '9') || before == '-' || before == '_';
    if (!nameChar) return at;
  }
  return std::string_view::npos;
}

}  // namespace

bool hasVarReference(std::string_view value) { return findVar(value, 0) != std::string_view::npos; }

void CustomProperties::define(std::string_view name, std::string_view value) {
  values_[std::string(name)] = std::string(trimmed(value));
}

std::optional<std::string> CustomProperties::resolve(std::string_view value) const {
  return resolve(value, 0);
}

std::optional<std::string> CustomProperties::resolve(std::string_view value, int depth) const {
  if (depth > kDeepestReference) return std::nullopt;
  std::string out;
  std::size_t done = 0;
  for (std::size_t at = findVar(value, 0); at != std::string_view::npos;
       at = findVar(value, done)) {
    out.append(value.substr(done, at - done));
    // The arguments, up to the bracket that closes var(, quotes and nested brackets respected.
    std::size_t start = at + 4;
    // In "1px solid var(--c, red)" the reference is at 10, start is 14, comma 17 and end 22,
    // giving the name --c and the fallback red.
    std::size_t end = start;
    std::size_t comma = std::string_view::npos;
    int nested = 0;
    char quote = 0;
    for (; end < value.size(); ++end) {
      char c = value[end];
      if (quote) {
        // An escaped character is skipped, so \" does not close the string.
        if (c == '\\') ++end;
        else if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '(') {
        ++nested;
      } else if (c == ')') {
        // Only a bracket with no open one inside belongs to var( itself.
        if (nested-- == 0) break;
      } else if (c == ',' && nested == 0 && comma == std::string_view::npos) {
        // Only the first comma separates; later ones are part of the fallback, as in var(--f,
        // Arial, serif).
        comma = end;
      }
    }
    if (end >= value.size()) return std::nullopt;  // var( left open
    std::string_view name = trimmed(value.substr(start, (comma == std::string_view::npos ? end : comma) - start));
    // The reader lowers property names, the definitions' too.
    std::string key;
    for (char c : name) key.push_back(toLowerAscii(c));
    auto found = values_.find(key);
    std::optional<std::string> replaced;
    if (found != values_.end()) {
      // A defined property whose own value cannot be resolved fails the whole value; the fallback
      // is not tried.
      replaced = resolve(found->second, depth + 1);
    } else if (comma != std::string_view::npos) {
      replaced = resolve(trimmed(value.substr(comma + 1, end - comma - 1)), depth + 1);
    }
    if (!replaced) return std::nullopt;
    out += *replaced;
    done = end + 1;
  }
  out.append(value.substr(done));
  return out;
}

}  // namespace kqcss::tool
