// The subcommands end to end through the library: arguments, failures that name their file,
// the encodings people's style sheets come in, and the two export modes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TableBuilder.h"
#include "ToolRun.h"
#include "kqcss/library/FilterCalls.h"

namespace kqcss::tool {
namespace {

using testing::DocumentBuilder;
using testing::importBlock;
using testing::RecordBuilder;
using testing::runKqcss;
using testing::ToolRun;
using testing::ToolTest;
using Json = nlohmann::json;

// Two rules but three selectors, because the group "p.note, em" counts twice: the round-trip tests
// expect three records named h1, p.note and em, in that order. The lines end in a bare \n, so the
// \r\n those tests look for in exported text must come from the tool. Adding a selector here
// changes the record counts they expect.
const char kSheet[] =
    "h1 { font-size: 24pt; color: #800000; text-align: center }\n"
    "p.note, em { font-style: italic; margin-left: 1cm }\n";

// Table-driven: every case must exit with 2, start its error text with "kqcss: " and leave
// standard output empty, so a caller that pipes the output never receives half a result along with
// a usage error.
TEST(CommandLine, UsageErrorsExitWithTwo) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } kCases[] = {
      {{}, "A subcommand is required"},
      {{"import"}, "IN.css is required"},
      {{"frobnicate"}, "frobnicate is not a subcommand (info, import, export, convert, dump, check, preview)"},
      {{"dump", "x.tbl", "--bogus"}, "--bogus"},
      {{"convert", "a.css", "--encoding", "latin1"}, "expected ansi, utf-8 or utf-16, not latin1"},
      {{"export", "a", "b"}, "b"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    ToolRun run = runKqcss(c.args);
    EXPECT_EQ(2, run.status);
    // A find result of 0 means the text starts with the prefix; the case's own message may stand
    // anywhere after it, so only the telling part is spelled out in the table.
    EXPECT_EQ(0u, run.err.find("kqcss: ")) << run.err;
    EXPECT_NE(std::string::npos, run.err.find(c.message)) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
}

TEST(CommandLine, HelpAndVersion) {
  ToolRun version = runKqcss({"--version"});
  EXPECT_EQ(0, version.status);
  // The whole output is compared, with the version taken from the build's macro, so a version bump
  // needs no edit here.
  EXPECT_EQ(std::string("kqcss ") + KQCSS_TOOL_VERSION + "\n", version.out);

  ToolRun help = runKqcss({"--help"});
  EXPECT_EQ(0, help.status);
  for (const char* command : {"info", "import", "export", "convert", "dump", "check", "preview"}) {
    SCOPED_TRACE(command);
    // The leading line break and two spaces tie the match to a row of the command list; a mention
    // of the word inside a sentence of the help would not satisfy it.
    EXPECT_NE(std::string::npos, help.out.find(std::string("\n  ") + command));
    ToolRun sub = runKqcss({command, "--help"});
    EXPECT_EQ(0, sub.status);
    EXPECT_NE(std::string::npos, sub.out.find(std::string("Usage: kqcss ") + command)) << sub.out;
  }
  EXPECT_NE(std::string::npos, runKqcss({"convert", "--help"}).out.find("--strict"));
  EXPECT_NE(std::string::npos, runKqcss({"export", "--help"}).out.find("--memory"));
}

TEST(CommandLine, InfoReportsTheFilter) {
  ToolRun run = runKqcss({"info"});
  EXPECT_EQ(0, run.status);
  // These are the same bounds that the Failures cases step over by one, with 899 and 2001; a
  // change to the supported range has to be made in both places.
  EXPECT_NE(std::string::npos, run.out.find("data versions: 900 to 2000\n"));
  EXPECT_NE(std::string::npos, run.out.find("FilterInfo: 56 bytes, 1 at offset 12, 47 at offset 22\n"));
}

TEST(CommandLine, CodePageOption) {
  // Where the system fixes the code page there is nothing to choose, so the test is skipped and
  // not failed. GTEST_SKIP returns from the test body at once.
  if (!hostChoosesCodePage()) GTEST_SKIP() << "the system chooses the ANSI code page";
  ToolRun run = runKqcss({"info", "--codepage", "932"});
  EXPECT_EQ(0, run.status);
  EXPECT_NE(std::string::npos, run.out.find("ANSI code page: 932\n"));
  // The run above chose 932. Going back to 1252 matters beyond this test: the encoding test
  // further down expects the byte 0xE9 to be read and written under 1252.
  ASSERT_TRUE(setAnsiCodePage(1252));
  // Here the option stands before the subcommand, while the run above has it after; both positions
  // have to be accepted. The refusal is a usage error, hence status 2.
  ToolRun bad = runKqcss({"--codepage", "437", "info"});
  EXPECT_EQ(2, bad.status);
  EXPECT_EQ(
      "kqcss: code page 437 is not one the filter supports (874, 932, 936, 949, 950 and 1250 to "
      "1258 are)\n",
      bad.err);
}

class Failures : public ToolTest {};

// The input files are made first, each with one defect, and a table then pairs a command with its
// exit status and the start of its message. The statuses are the result codes that the messages
// quote, such as 10 for newer data and 9 for text without usable rules.
TEST_F(Failures, NameTheFileAndExitWithTheResultCode) {
  std::string css = write("sheet.css", kSheet);
  ByteVector table = importBlock({RecordBuilder(u"h1").bytes(), RecordBuilder(u"p").bytes()});
  // Only the tail is cut, so the header still gives the full size. The expected message quotes
  // both figures, table.size() and table.size() - 20.
  std::string truncated =
      writeBytes("truncated.tbl", ByteVector(table.begin(), table.end() - 20));
  // One builder serves three files: bytes() is called again after each change of version, so the
  // order of assignments and calls decides which version lands in which file.
  DocumentBuilder builder;
  builder.records = {RecordBuilder(u"p").bytes()};
  builder.version = 2001;
  std::string newer = writeBytes("newer.doc", builder.bytes());
  builder.version = 899;
  std::string older = writeBytes("older.doc", builder.bytes());
  // Back to a version the filter reads; otherwise the shortened document would be refused for its
  // version before its missing byte came to light.
  builder.version = 2000;
  ByteVector cutDocument = builder.bytes();
  // One byte short is the smallest possible cut, and with a single record it falls in "record 1 of
  // 1".
  cutDocument.resize(cutDocument.size() - 1);
  std::string cut = writeBytes("cut.doc", cutDocument);
  std::string wideSheet{'\xFF', '\xFE'};
  // Each ASCII character becomes a little-endian UTF-16 unit by adding a zero byte, after the mark
  // FF FE. As a valid style sheet in UTF-16 it must still be refused by dump, which takes
  // containers only.
  for (char c : std::string("h1 { color: red }\n")) wideSheet += {c, '\0'};
  std::string wide = write("wide.css", wideSheet);
  std::string empty = write("empty.css", "");
  std::string missing = path("missing.css");
  std::string dir = dir_.string();
  std::string html = write("page.html", "<!DOCTYPE html><html><style>p{color:red}</style>");
  std::string comments = write("comments.css", "/* nothing but a comment */\n");
  // The offset in the expected message counts from 0: the @charset line with its line break fills
  // bytes 0 to 17, ".caf" fills 18 to 21, so 0xE9 is byte 22. Editing the text before it shifts
  // that number.
  std::string latin1 = write("latin1.css", "@charset \"UTF-8\";\n.caf\xE9 { color: red }");
  // A program's first bytes read as a data version of 17791, a picture's as 20617: without a
  // look at the magic both would be "newer data".
  std::string program = write("ls", std::string("\x7F" "ELF\x02\x01\x01\x00", 8) +
                                        std::string(56, '\x01'));
  // The explicit length 16 is needed because the literal holds zero bytes, at which a plain C
  // string would end. With 48 filler bytes the file has 64, as many as the program above.
  std::string picture = write("x.png", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) +
                                           std::string(48, '\x01'));

  const struct {
    std::vector<std::string> args;
    int status;
    // Compared as the beginning of the error text after "kqcss: ". A message that ends in \n pins
    // the whole line; the others leave the rest open.
    std::string message;
  } kCases[] = {
      {{"import", missing}, 1, missing + ": no such file"},
      {{"convert", missing}, 1, missing + ": no such file"},
      {{"dump", dir}, 1, dir + ": is a directory, not a file"},
      {{"export", dir}, 1, dir + ": is a directory, not a file"},
      {{"import", empty}, 1, empty + ": the text is empty (result 1: bad input)"},
      {{"convert", empty}, 1, empty + ": the text is empty (result 1: bad input)"},
      {{"export", empty}, 1, empty + ": the file is empty (result 1: bad input)"},
      {{"dump", empty}, 1, empty + ": the file is empty (result 1: bad input)"},
      {{"dump", truncated}, 1, truncated + ": the table is truncated: the import block gives its "
                                           "size as " + std::to_string(table.size()) +
                                           " bytes, the file holds " + std::to_string(table.size() - 20) +
                                           " (result 1: bad input)"},
      {{"export", truncated}, 1, truncated + ": the table is truncated"},
      {{"export", cut}, 1, cut + ": the table is truncated: record 1 of 1"},
      {{"dump", cut}, 1, cut + ": the table is truncated: record 1 of 1"},
      {{"export", newer}, 10, newer + ": the document's data version 2001 is newer than 2000, the "
                                      "newest the filter reads (result 10: newer data)"},
      {{"dump", newer}, 10, newer + ": the document's data version 2001"},
      {{"export", older}, 1, older + ": the document's data version 899 is below 900"},
      // A style sheet is neither container; the one line says where it goes.
      {{"export", css}, 1, css + ": the file is neither an import block (its header's sizes do "
                                 "not agree with the file) nor a document (its header does not "
                                 "hold together); a style sheet goes to kqcss import or kqcss "
                                 "convert (result 1: bad input)\n"},
      {{"dump", css}, 1, css + ": the file is neither an import block"},
      {{"dump", wide}, 1, wide + ": the file is neither an import block"},
      {{"export", program}, 1, program + ": the file is a program (ELF), neither an import block "
                                         "nor a document; a style sheet goes to kqcss import or "
                                         "kqcss convert (result 1: bad input)\n"},
      {{"dump", program}, 1, program + ": the file is a program (ELF), neither"},
      {{"export", picture}, 1, picture + ": the file is a PNG picture, neither"},
      {{"dump", picture}, 1, picture + ": the file is a PNG picture, neither"},
      {{"import", html}, 9, html + ": the text is an HTML document, not a style sheet (result 9: "},
      {{"convert", comments}, 9, comments + ": the filter found no rule in the text (result 9: "},
      {{"import", latin1}, 1, latin1 + ": the text is not valid UTF-8: byte 0xE9 at byte 22 (the "
                                        "encoding came from @charset \"UTF-8\"; --encoding ansi"},
      {{"import", css, "-o", dir}, 5, dir + ": is a directory, not a file"},
  };
  for (const auto& c : kCases) {
    // Reads args[1] unchecked, so a new case needs at least a command and one more argument.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    ToolRun run = runKqcss(c.args);
    EXPECT_EQ(c.status, run.status);
    EXPECT_EQ(0u, run.err.find("kqcss: " + c.message)) << run.err;
    // Exactly one line break: a failure is reported on one line, however long. For a message
    // ending in \n, this and the prefix check together fix the complete error text.
    EXPECT_EQ(1, std::count(run.err.begin(), run.err.end(), '\n')) << run.err;
    EXPECT_TRUE(run.out.empty());
  }
  // The same file that failed above goes through once --encoding ansi is given, so the option
  // outranks the sheet's own @charset, as the error's hint promises.
  EXPECT_EQ(0, runKqcss({"import", latin1, "--encoding", "ansi", "-o", path("ok.tbl")}).status);
}

// A failed run must neither alter an output that exists nor create one that doesn't, in memory
// mode and in file mode alike. Two different failures are tried: data that is too new (10) and a
// style name refused under --strict (11).
TEST_F(Failures, FailedExportLeavesTheOutputAlone) {
  DocumentBuilder builder;
  builder.version = 2001;
  std::string newer = writeBytes("newer.doc", builder.bytes());
  std::string css = write("ids.css", "#main { color: red }");
  std::string kept = write("kept.css", "kept");
  for (bool memory : {true, false}) {
    SCOPED_TRACE(memory ? "memory mode" : "file mode");
    // Takes the arguments by value, so the flag is added to a copy and each call starts from its
    // own list.
    auto withMode = [&](std::vector<std::string> args) {
      if (memory) args.push_back("--memory");
      return args;
    };
    EXPECT_EQ(10, runKqcss(withMode({"export", newer, "-o", kept})).status);
    EXPECT_EQ(11, runKqcss(withMode({"convert", "--strict", css, "-o", kept})).status);
    EXPECT_EQ("kept", read(kept));
    EXPECT_EQ(10, runKqcss(withMode({"export", newer, "-o", path("new.css")})).status);
    EXPECT_FALSE(exists("new.css"));
  }
  // The three entries are newer.doc, ids.css and kept.css. A temporary file left behind by any
  // failed run would make it four, even if new.css itself is absent. The cast avoids comparing a
  // signed distance with an unsigned 3.
  EXPECT_EQ(3u, static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_),
                                                       std::filesystem::directory_iterator())));
}

class Roads : public ToolTest {};

TEST_F(Roads, ImportDumpAndExportAgree) {
  std::string css = write("sheet.css", kSheet);
  ToolRun imported = runKqcss({"import", css, "-o", path("sheet.tbl")});
  ASSERT_EQ(0, imported.status) << imported.err;
  EXPECT_TRUE(imported.out.empty());
  std::string table = read(path("sheet.tbl"));
  // Stops the test before the size field is loaded from offset 0, so that a short file can't lead
  // to a read past its end.
  ASSERT_GE(table.size(), 12u);
  // The block as returned: its header gives its own size and the records made.
  EXPECT_EQ(table.size(), loadLe<std::uint32_t>(Bytes(reinterpret_cast<const std::uint8_t*>(table.data()), table.size()), 0));

  ToolRun dump = runKqcss({"dump", path("sheet.tbl"), "--json"});
  ASSERT_EQ(0, dump.status) << dump.err;
  Json json = Json::parse(dump.out);
  EXPECT_EQ("importBlock", json["container"]);
  // Asserted, not just expected, since the next lines index records 0 to 2.
  ASSERT_EQ(3, json["recordCount"]);
  EXPECT_EQ("h1", json["records"][0]["name"]);
  EXPECT_EQ("p.note", json["records"][1]["name"]);
  EXPECT_EQ("em", json["records"][2]["name"]);

  ToolRun text = runKqcss({"dump", path("sheet.tbl")});
  ASSERT_EQ(0, text.status);
  EXPECT_EQ(0u, text.out.find(path("sheet.tbl") + ": import block, 3 records\n"));
  EXPECT_NE(std::string::npos, text.out.find("record 1: \"h1\", paragraph style"));

  // File mode, memory mode and standard output give the same text, and so does convert.
  ToolRun fileMode = runKqcss({"export", path("sheet.tbl"), "-o", path("file.css")});
  ASSERT_EQ(0, fileMode.status) << fileMode.err;
  ToolRun memoryMode = runKqcss({"export", path("sheet.tbl"), "--memory", "-o", path("memory.css")});
  ASSERT_EQ(0, memoryMode.status) << memoryMode.err;
  ToolRun toStdout = runKqcss({"export", path("sheet.tbl")});
  ToolRun converted = runKqcss({"convert", css});
  // The file-mode result is the reference for the other three; its content is checked for two
  // rules first, so that four equal but empty texts would not pass.
  std::string exported = read(path("file.css"));
  EXPECT_NE(std::string::npos, exported.find("h1 {\r\n"));
  EXPECT_NE(std::string::npos, exported.find("p.note {\r\n"));
  EXPECT_EQ(exported, read(path("memory.css")));
  EXPECT_EQ(exported, toStdout.out);
  EXPECT_EQ(exported, converted.out);
  // Convert uses stderr to name the styles it leaves out; with three usable selectors there is
  // nothing to report.
  EXPECT_TRUE(converted.err.empty()) << converted.err;

  // The document the tool places, dumped, holds the same records.
  ToolRun placed = runKqcss({"dump", "-", "--json"}, table);
  ASSERT_EQ(0, placed.status);
  EXPECT_EQ(3, Json::parse(placed.out)["recordCount"]);
}

TEST_F(Roads, StandardStreams) {
  // The second argument is what the command finds on standard input. The binary table then travels
  // through imported.out into the next command, so a zero byte or line break changed on the way
  // would break the export.
  ToolRun imported = runKqcss({"import", "-"}, kSheet);
  ASSERT_EQ(0, imported.status) << imported.err;
  ToolRun exported = runKqcss({"export", "-", "-o", "-"}, imported.out);
  ASSERT_EQ(0, exported.status) << exported.err;
  ToolRun converted = runKqcss({"convert", "-"}, kSheet);
  EXPECT_EQ(exported.out, converted.out);
  EXPECT_NE(std::string::npos, converted.out.find("em {\r\n"));
  ToolRun dumped = runKqcss({"dump", "-", "-o", path("dump.txt")}, imported.out);
  ASSERT_EQ(0, dumped.status);
  // With input from a stream there is no path to show, and the report calls it "-".
  EXPECT_EQ(0u, read(path("dump.txt")).find("-: import block, 3 records\n"));
}

TEST_F(Roads, ConvertLeavesOutNamesThatCannotBeSelectors) {
  std::string css = write("ids.css", "#main, #nav { color: red }\np { color: blue }\n");
  // Leaving styles out is not a failure: the status stays 0 and the notice goes to stderr, apart
  // from the CSS. Both selectors of the group are listed, in source order.
  ToolRun run = runKqcss({"convert", css});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ("kqcss: " + css + ": left out 2 styles whose names cannot be selectors: #main, #nav\n",
            run.err);
  EXPECT_NE(std::string::npos, run.out.find("p {\r\n"));
  EXPECT_EQ(std::string::npos, run.out.find("#main"));

  // With --strict the same two names stop the conversion, and not even the valid p rule is
  // written.
  ToolRun strict = runKqcss({"convert", css, "--strict"});
  EXPECT_EQ(11, strict.status);
  EXPECT_EQ("kqcss: " + css + ": 2 style names cannot be selectors: #main, #nav; without --strict "
            "such styles are left out (result 11: bad style name)\n",
            strict.err);
  EXPECT_TRUE(strict.out.empty());

  // Export leaves nothing out: it is the host's road.
  ASSERT_EQ(0, runKqcss({"import", css, "-o", path("ids.tbl")}).status);
  ToolRun exported = runKqcss({"export", path("ids.tbl")});
  EXPECT_EQ(11, exported.status);
  // The wording matches the strict refusal except for the advice about --strict, which belongs to
  // convert alone.
  EXPECT_EQ("kqcss: " + path("ids.tbl") + ": 2 style names cannot be selectors: #main, #nav "
            "(result 11: bad style name)\n",
            exported.err);

  std::string one = write("one.css", "#main { color: red }\np { color: blue }\n");
  EXPECT_EQ("kqcss: " + one + ": left out 1 style whose name cannot be a selector: #main\n",
            runKqcss({"convert", one}).err);
}

TEST_F(Roads, EveryEncodingOfTheSameSheetConvertsAlike) {
  const std::string utf8 = ".caf\xC3\xA9 { color: red }\np { font-size: 12pt }\n";
  // 0xE9 followed by a space is not valid UTF-8, yet this form converts without an option. The
  // latin1.css case in Failures is refused because there an @charset claims UTF-8.
  const std::string ansi = ".caf\xE9 { color: red }\np { font-size: 12pt }\n";
  std::string utf16le = "\xFF\xFE";
  std::string utf16be = "\xFE\xFF";
  for (unsigned char c : ansi) {  // Latin-1 characters are their own UTF-16 units
    utf16le += {static_cast<char>(c), '\0'};
    utf16be += {'\0', static_cast<char>(c)};
  }
  // The unmarked UTF-16 form drops the two mark bytes with substr(2), and so it is given its
  // encoding by option.
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> options;
  } kForms[] = {
      {"ansi.css", ansi, {}},
      {"utf8.css", utf8, {}},
      {"utf8-mark.css", "\xEF\xBB\xBF" + utf8, {}},
      {"charset.css", "@charset \"utf-8\";\n" + utf8, {}},
      {"utf16le.css", utf16le, {}},
      {"utf16be.css", utf16be, {}},
      {"utf16-nomark.css", utf16le.substr(2), {"--encoding", "utf-16"}},
      {"forced.css", ansi, {"--encoding", "ansi"}},
  };
  // The ANSI form converted without options sets the standard; every form must then match it byte
  // for byte, whatever encoding it came in.
  std::string expected = runKqcss({"convert", write("reference.css", ansi)}).out;
  EXPECT_NE(std::string::npos, expected.find(".caf\xE9 {\r\n"));  // written back in code page 1252
  for (const auto& form : kForms) {
    SCOPED_TRACE(form.name);
    std::vector<std::string> args = {"convert", write(form.name, form.bytes)};
    args.insert(args.end(), form.options.begin(), form.options.end());
    ToolRun run = runKqcss(args);
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(expected, run.out);
  }
}

TEST_F(Roads, HostDocumentWithChunksAndEntries) {
  DocumentBuilder builder;
  builder.chunks = {{3, 17}, {0, 2}};
  builder.headSizes[0] = 60;
  builder.headSizes[2] = 6;
  // The first record is there to be left out: "[NORMAL]" must not show up in the export, though it
  // still takes index 0 in the dump. The space in "Heading 1" becomes an underscore in the
  // selector.
  builder.records = {RecordBuilder(u"[NORMAL]").bytes(),
                     RecordBuilder(u"Heading 1").set<std::int16_t>(10, -280).attributes(0x2).bytes(),
                     RecordBuilder(u"Emphasis", 2).set<std::uint8_t>(20, 1).attributes(0x8).bytes()};
  std::string doc = writeBytes("host.doc", builder.bytes());
  ToolRun run = runKqcss({"export", doc});
  ASSERT_EQ(0, run.status) << run.err;
  EXPECT_EQ(std::string::npos, run.out.find("NORMAL"));
  EXPECT_NE(std::string::npos, run.out.find("Heading_1 {"));
  EXPECT_NE(std::string::npos, run.out.find("Emphasis {"));

  // The builder keeps all its earlier settings and only gains entries, so any difference between
  // the two exports would come from them.
  builder.entries = {4, 0};
  std::string entries = writeBytes("entries.doc", builder.bytes());
  EXPECT_EQ(run.out, runKqcss({"export", entries}).out);
  ToolRun dump = runKqcss({"dump", entries, "--json"});
  ASSERT_EQ(0, dump.status) << dump.err;
  Json json = Json::parse(dump.out);
  EXPECT_EQ("document", json["container"]);
  // The test never sets a version, so this is the builder's default, the newest the filter reads.
  EXPECT_EQ(2000, json["dataVersion"]);
  EXPECT_EQ("Heading 1", json["records"][1]["name"]);
  // The -280 stored at offset 10 of this record is shown as a positive size in points: 280 / 20 =
  // 14.
  EXPECT_EQ("14pt", json["records"][1]["fields"][0]["text"]);
}

}  // namespace
}  // namespace kqcss::tool
