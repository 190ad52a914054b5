// Reading a style sheet into rules the way a browser does.
#include "kqcss/preview/SheetReader.h"

#include <algorithm>

#include "kqcss/Utf.h"

namespace kqcss::tool {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool isControl(char c) {
  auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A cursor over the text that steps over comments and keeps count of lines.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ >= text_.size(); }
  std::size_t offset() const { return at_; }
  char peek() const { return text_[at_]; }
  std::uint32_t line() const { return line_; }

  void advance() {
    if (text_[at_] == '\n') ++line_;
    ++at_;
  }

  // Steps over a comment at the cursor; true when there was one.
  bool skipComment() {
    if (at_ + 1 >= text_.size() || text_[at_] != '/' || text_[at_ + 1] != '*') return false;
    advance();
    advance();
    while (!atEnd() && !(peek() == '*' && at_ + 1 < text_.size() && text_[at_ + 1] == '/')) {
      advance();
    }
    if (!atEnd()) {
      advance();
      advance();
    }
    return true;
  }

  // Steps over the markers <!-- and --> that may stand between rules.
  bool skipMarker() {
    if (text_.substr(at_, 4) == "<!--") {
      for (int i = 0; i < 4; ++i) advance();
      return true;
    }
    if (text_.substr(at_, 3) == "-->") {
      for (int i = 0; i < 3; ++i) advance();
      return true;
    }
    return false;
  }

  void skipBlanksAndComments(bool markers) {
    while (!atEnd()) {
      if (isBlank(peek())) {
        advance();
      } else if (!skipComment() && !(markers && skipMarker())) {
        return;
      }
    }
  }

  // Appends a quoted string at the cursor to out, up to its closing quote, a line break that
  // ends it unclosed, or the end of the text.
  void takeString(std::string& out) {
    char quote = peek();
    out.push_back(quote);
    advance();
    while (!atEnd() && peek() != quote && peek() != '\n') {
      if (peek() == '\\' && at_ + 1 < text_.size()) {
        out.push_back(peek());
        advance();
      }
      out.push_back(peek());
      advance();
    }
    if (!atEnd() && peek() == quote) {
      out.push_back(quote);
      advance();
    }
  }

  // Text up to one of the stop characters outside strings, brackets and comments (comments
  // become a blank). Leaves the cursor on the stop character or at the end.
  std::string takeUntil(std::string_view stops) {
    std::string out;
    int depth = 0;
    while (!atEnd()) {
      // A run of plain characters goes in at once.
      std::size_t run = at_;
      while (run < text_.size() && !isSpecial(text_[run], stops)) ++run;
      if (run > at_) {
        out.append(text_.substr(at_, run - at_));
        at_ = run;
        continue;
      }
      char c = peek();
      if (depth == 0 && stops.find(c) != std::string_view::npos) break;
      if (skipComment()) {
        out.push_back(' ');
        continue;
      }
      if (c == '"' || c == '\'') {
        takeString(out);
        continue;
      }
      if (c == '\\' && at_ + 1 < text_.size()) {
        out.push_back(c);
        advance();
        c = peek();
      } else if (c == '(' || c == '[') {
        ++depth;
      } else if ((c == ')' || c == ']') && depth > 0) {
        --depth;
      } else if (c == '}' && depth > 0) {
        break;  // a bracket left open does not hold the block's end
      }
      out.push_back(c);
      advance();
    }
    return out;
  }

  // Steps over a block whose "{" is at the cursor, nested blocks included.
  void skipBlock() {
    int depth = 0;
    while (!atEnd()) {
      char c = peek();
      if (skipComment()) continue;
      if (c == '"' || c == '\'') {
        std::string ignored;
        takeString(ignored);
        continue;
      }
      if (c == '\\' && at_ + 1 < text_.size())
        advance();
      else if (c == '{')
        ++depth;
      else if (c == '}' && --depth == 0) {
        advance();
        return;
      }
      advance();
    }
  }

 private:
  // The characters takeUntil looks at one by one; the line feed, to count lines.
  static bool isSpecial(char c, std::string_view stops) {
    switch (c) {
      case '/': case '"': case '\'': case '\\': case '(': case ')': case '[': case ']':
      case '}': case '\n':
        return true;
      default:
        return stops.find(c) != std::string_view::npos;
    }
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::uint32_t line_ = 1;
};

// Splits a selector group at every comma, as the filter does: a comma inside :is() or an
// attribute selector parts two of its style names too.
std::vector<std::string> splitGroup(std::string_view group) {
  std::vector<std::string> selectors;
  std::size_t start = 0;
  while (start <= group.size()) {
    std::size_t comma = group.find(',', start);
    if (comma == std::string_view::npos) comma = group.size();
    std::string selector = normaliseSelector(group.substr(start, comma - start));
    if (!selector.empty()) selectors.push_back(std::move(selector));
    start = comma + 1;
  }
  return selectors;
}

// Cuts a block's text into declarations at the semicolons outside strings and brackets.
std::vector<SheetDeclaration> readDeclarations(std::string_view block, std::uint32_t firstLine) {
  std::vector<SheetDeclaration> declarations;
  std::uint32_t line = firstLine;
  std::size_t start = 0;
  std::uint32_t startLine = line;
  int depth = 0;
  char quote = 0;
  auto finish = [&](std::size_t end) {
    std::string_view part = block.substr(start, end - start);
    std::uint32_t declLine = startLine;
    for (char c : part) {
      if (!isBlank(c)) break;
      if (c == '\n') ++declLine;
    }
    part = trimmed(part);
    std::size_t colon = part.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view name = trimmed(part.substr(0, colon));
    std::string_view value = trimmed(part.substr(colon + 1));
    if (name.empty() || value.empty()) return;
    SheetDeclaration declaration;
    for (char c : name) declaration.property.push_back(toLowerAscii(c));
    std::size_t bang = value.rfind('!');
    if (bang != std::string_view::npos) {
      std::string word;
      for (char c : trimmed(value.substr(bang + 1))) word.push_back(toLowerAscii(c));
      if (word == "important") {
        declaration.important = true;
        value = trimmed(value.substr(0, bang));
      }
    }
    if (value.empty()) return;
    declaration.value = std::string(value);
    declaration.line = declLine;
    declarations.push_back(std::move(declaration));
  };
  for (std::size_t i = 0; i < block.size(); ++i) {
    char c = block[i];
    if (c == '\n') ++line;
    if (quote) {
      if (c == '\\' && i + 1 < block.size())
        ++i;
      else if (c == quote)
        quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '(' || c == '[') {
      ++depth;
    } else if ((c == ')' || c == ']') && depth > 0) {
      --depth;
    } else if (c == ';' && depth == 0) {
      finish(i);
      start = i + 1;
      startLine = line;
    }
  }
  finish(block.size());
  return declarations;
}

}  // namespace

std::string normaliseSelector(std::string_view selector) {
  std::string out;
  for (char c : selector) {
    if (isControl(c)) continue;
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out.push_back(c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  std::string joined;
  for (std::size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (c == ' ') {
      bool beforeCombinator = i + 1 < out.size() && (out[i + 1] == '>' || out[i + 1] == '+');
      bool afterCombinator = !joined.empty() && (joined.back() == '>' || joined.back() == '+');
      if (beforeCombinator || afterCombinator) continue;
    }
    joined.push_back(c);
  }
  return joined;
}

std::vector<SheetRule> readSheetRules(std::string_view text,
                                      std::vector<SheetDeclaration>* nestedCustom) {
  std::vector<SheetRule> rules;
  Scanner scanner(text);
  while (true) {
    scanner.skipBlanksAndComments(true);
    if (scanner.atEnd()) break;
    std::uint32_t firstLine = scanner.line();
    if (scanner.peek() == '@') {
      scanner.takeUntil(";{}");
      if (!scanner.atEnd() && scanner.peek() == '{') {
        const std::size_t open = scanner.offset();
        const std::uint32_t blockLine = scanner.line();
        scanner.skipBlock();
        // The custom properties a block of @media or @supports defines (a sheet's colours for
        // a colour scheme), from the rules inside it.
        std::string_view block = text.substr(open + 1, scanner.offset() - open - 1);
        if (nestedCustom != nullptr && block.find("--") != std::string_view::npos) {
          const std::size_t first = nestedCustom->size();
          for (SheetRule& inner : readSheetRules(block, nestedCustom)) {
            for (SheetDeclaration& declaration : inner.declarations) {
              if (declaration.property.starts_with("--")) {
                nestedCustom->push_back(std::move(declaration));
              }
            }
          }
          auto begin = nestedCustom->begin() + static_cast<std::ptrdiff_t>(first);
          for (auto at = begin; at != nestedCustom->end(); ++at) at->line += blockLine - 1;
          std::stable_sort(begin, nestedCustom->end(),
                           [](const SheetDeclaration& a, const SheetDeclaration& b) {
                             return a.line < b.line;
                           });
        }
      } else if (!scanner.atEnd()) {
        scanner.advance();
      }
      continue;
    }
    std::string prelude = scanner.takeUntil("{");
    if (scanner.atEnd()) break;  // a prelude without a block makes no rule
    scanner.advance();
    std::uint32_t blockLine = scanner.line();
    std::string block = scanner.takeUntil("}");
    SheetRule rule;
    rule.firstLine = firstLine;
    rule.lastLine = scanner.line();
    if (!scanner.atEnd()) scanner.advance();
    // A prelude holding a semicolon or a brace is no selector group; the browser drops the rule.
    if (prelude.find_first_of(";{}") != std::string::npos) continue;
    rule.selectors = splitGroup(prelude);
    if (rule.selectors.empty()) continue;
    rule.declarations = readDeclarations(block, blockLine);
    rules.push_back(std::move(rule));
  }
  return rules;
}

std::vector<SheetRule> readExportedRules(std::string_view text) {
  std::vector<SheetRule> rules;
  std::uint32_t line = 0;
  SheetRule* current = nullptr;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view row = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++line;
    if (!row.empty() && row.back() == '\r') row.remove_suffix(1);
    if (current == nullptr && row.ends_with(" {")) {
      rules.push_back({{std::string(row.substr(0, row.size() - 2))}, {}, line, line});
      current = &rules.back();
    } else if (current != nullptr && row == "}") {
      current->lastLine = line;
      current = nullptr;
    } else if (current != nullptr && row.starts_with('\t') && row.ends_with(';')) {
      std::string_view declaration = row.substr(1, row.size() - 2);
      std::size_t colon = declaration.find(": ");
      if (colon == std::string_view::npos) continue;
      current->declarations.push_back({std::string(declaration.substr(0, colon)),
                                       std::string(trimmed(declaration.substr(colon + 2))), false,
                                       line});
    }
  }
  return rules;
}

std::vector<SheetDeclaration> declarationsFor(const std::vector<SheetRule>& rules,
                                              std::string_view selector) {
  std::vector<SheetDeclaration> declarations;
  for (const SheetRule& rule : rules) {
    for (const std::string& candidate : rule.selectors) {
      if (candidate != selector) continue;
      declarations.insert(declarations.end(), rule.declarations.begin(), rule.declarations.end());
      break;
    }
  }
  return declarations;
}

}  // namespace kqcss::tool
