// The tool's one error: what a step finds in bytes, named for its file by the command that read
// it, and the failures that already name theirs.
#include "kqcss/ToolError.h"

#include <gtest/gtest.h>

#include "kqcss/StyleTable.h"
#include "TableBuilder.h"

namespace kqcss::tool {
namespace {

TEST(ToolError, AStepsFindingIsNamedForItsFileWithItsResult) {
  ToolError found = ToolError::inBytes(10, "the document's data version 2001 is newer", true);
  EXPECT_EQ("", found.subject());
  EXPECT_STREQ("the document's data version 2001 is newer", found.what());

  ToolError named = found.about("a.doc");
  EXPECT_EQ("a.doc", named.subject());
  EXPECT_EQ(10, named.status());
  EXPECT_STREQ("the document's data version 2001 is newer (result 10: newer data)", named.what());
  EXPECT_EQ("the document's data version 2001 is newer", named.message());
  EXPECT_TRUE(named.refusedByFilter());

  // Named once: a second command further out does not rename it.
  EXPECT_EQ("a.doc", named.about("other").subject());
}

TEST(ToolError, FailuresThatNameTheirFileKeepIt) {
  const struct {
    const char* what;
    ToolError error;
    const char* subject;
    const char* text;
  } kCases[] = {
      {"an output file", ToolError(kStatusOutput, "out.css", "cannot be written"), "out.css",
       "cannot be written"},
      {"usage", ToolError(kStatusUsage, "", "code page 437 is not one"), "", "code page 437 is not one"},
      {"a result", ToolError::result(11, "t.css", "a style name cannot be a selector"), "t.css",
       "a style name cannot be a selector (result 11: bad style name)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    ToolError kept = c.error.about("in.tbl");
    EXPECT_EQ(c.subject, kept.subject());
    EXPECT_STREQ(c.text, kept.what());
    EXPECT_EQ(c.error.status(), kept.status());
    EXPECT_FALSE(kept.refusedByFilter());
  }
}

TEST(ToolError, ResultLabels) {
  EXPECT_EQ("result 0: success", resultLabel(0));
  EXPECT_EQ("result 9: bad argument or failed conversion", resultLabel(9));
  EXPECT_EQ("result 7", resultLabel(7));
}

// The table walk and the text encoding both throw it, with no file named yet.
TEST(ToolError, StepsThatReadBytesThrowItUnnamed) {
  ByteVector cut = testing::importBlock({testing::RecordBuilder(u"h1").bytes()});
  cut.resize(cut.size() - 1);
  try {
    walkRecords(cut, locateStyleTable(cut));
    ADD_FAILURE() << "no ToolError";
  } catch (const ToolError& error) {
    EXPECT_EQ("", error.subject());
    EXPECT_EQ(1, error.status());
    EXPECT_FALSE(error.refusedByFilter());
    EXPECT_STREQ(error.message().c_str(), error.what());
  }
}

}  // namespace
}  // namespace kqcss::tool
