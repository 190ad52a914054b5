// The longhand entry for a caller that has lowered the value and looked its keyword up already
// must keep, refuse and report exactly what the plain entry does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/Declarations.h"
#include "reader/DeclarationDump.h"
#include "reader/DeclarationParser.h"
#include "reader/Diagnostics.h"
#include "reader/ShiftJis.h"
#include "reader/ValueChecks.h"
#include "reader/Vocabulary.h"

namespace kqcss {
namespace {

// Every report and kept declaration, one line each.
class Transcript : public Diagnostics {
 public:
  void report(const Diagnostic& d) override {
    text += std::to_string(static_cast<int>(d.kind)) + " [" + std::string(d.text) + "] [" +
            std::string(d.detail) + "]\n";
  }
  void declarationKept(const Declaration& declaration, std::uint32_t line) override {
    text += "kept " + std::to_string(declaration.property()) + " " +
            std::string(declaration.value()) + " " + std::to_string(line) + "\n";
  }
  std::string text;
};

// The vocabulary's keywords as written, in capitals and capitalised, and words that take the
// checks' other paths: lengths and numbers, colours by hash and by name (one longer than a
// short string), rgb in both cases, capitals past the stack copy, Shift-JIS characters (one
// with a trail byte that is a capital, one whose trail byte is "\"), a lone lead byte at the end,
// empty text and trailing white space.
std::vector<std::string> trickyWords() {
  std::vector<std::string> words;
  for (int id = 1; id <= kw::kCount; ++id) {
    const std::string keyword = valueKeywordText(id);
    std::string upper = keyword;
    for (char& c : upper) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    std::string capitalised = keyword;
    capitalised[0] = upper[0];
    words.insert(words.end(), {keyword, upper, capitalised});
  }
  const std::string longCapitals = "A" + std::string(120, 'b') + "PX";
  words.insert(words.end(), {"",
                             " ",
                             "1pt",
                             "1PT",
                             "-.5em",
                             "50%",
                             "12pt/14pt",
                             "0",
                             "007",
                             "-5",
                             "1.5",
                             ".5.",
                             "#abc",
                             "#ABCDEF",
                             "#abcd",
                             "red",
                             "RED",
                             "LightGoldenrodYellow",
                             "lightgoldenrodyellow",
                             "rgb(1,2,3)",
                             "RGB(1,2,3)",
                             "url(a.png)",
                             longCapitals,
                             "\x83"
                             "A",
                             "\x83"
                             "Abold",
                             "\x95\\",
                             "bold\x83",
                             "\x82\xa0"
                             "pt",
                             "1pt ",
                             "bold\t",
                             "AUTO  ",
                             "Times New Roman"});
  return words;
}

const LeadBytes kSingleBytes{};

// The keyword given by the caller gives the answer of the check that looks it up itself, for
// every property id and one past both ends.
TEST(KnownValuesTest, KnownKeywordCheckAnswersAsThePlainOne) {
  const std::vector<std::string> words = trickyWords();
  for (const LeadBytes* leads : {&kSingleBytes, &test::shiftJisLeads()}) {
    for (int id = -1; id <= prop::kCount; ++id) {
      const auto property = static_cast<std::int16_t>(id);
      for (const std::string& word : words) {
        SCOPED_TRACE(std::to_string(id) + " [" + word + "]" + (leads->any() ? " sjis" : ""));
        const LoweredText lower(word, *leads);
        EXPECT_EQ(isValidValue(property, word, *leads),
                  isKnownValueValid(property, lower, valueKeywordId(lower)));
      }
    }
  }
}

// The same declarations and the same reports, with the keyword given and left to be looked up;
// a value with white space at its end, whose lowered text the caller did not trim, included.
TEST(KnownValuesTest, KnownLonghandKeepsAndReportsAsThePlainOne) {
  const std::vector<std::string> words = trickyWords();
  for (const LeadBytes* leads : {&kSingleBytes, &test::shiftJisLeads()}) {
    for (std::int16_t id = 0; id < prop::kCount; ++id) {
      const std::string_view name = propertyName(id);
      for (const std::string& word : words) {
        SCOPED_TRACE(std::string(name) + " [" + word + "]" + (leads->any() ? " sjis" : ""));
        const LoweredText lower(word, *leads);
        Transcript plainHeard;
        const DeclarationSite plainSite{plainHeard, 3};
        DeclarationList plain;
        addLonghand(plain, id, name, word, *leads, &plainSite);
        for (const int keyword : {valueKeywordId(lower), kKeywordNotLooked}) {
          Transcript knownHeard;
          const DeclarationSite knownSite{knownHeard, 3};
          DeclarationList known;
          addLonghand(known, id, name, word, lower, keyword, *leads, &knownSite);
          EXPECT_EQ(dumpDeclarations(plain), dumpDeclarations(known));
          EXPECT_EQ(plainHeard.text, knownHeard.text);
        }
        // Without a listener the outcome is the same again.
        DeclarationList quiet;
        addLonghand(quiet, id, name, word, lower, valueKeywordId(lower), *leads);
        EXPECT_EQ(dumpDeclarations(plain), dumpDeclarations(quiet));
      }
    }
  }
}

}  // namespace
}  // namespace kqcss
