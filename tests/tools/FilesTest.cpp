// Reading inputs and replacing outputs: missing files, directories, and outputs left alone when
// writing fails.
#include "kqcss/Files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "kqcss/ToolError.h"

namespace kqcss::tool {
namespace {

namespace fs = std::filesystem;

// Runs the reading and writing of files against a real directory that is made afresh for a test
// and removed after it. Tests build paths inside it, put files there with plain streams, call the
// functions under test and read the results back independently. Counting the directory's entries
// shows whether a failed write left a temporary file. A string stream stands for standard input or
// output, which the name "-" selects, and failures are compared by exit status and message.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The running test's name is part of the path, so tests of this fixture run side by side do
    // not share a directory. Removing it first clears what an interrupted run left.
    dir_ = fs::temp_directory_path() /
           ("kqcss-files-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string path(const char* name) const { return (dir_ / name).string(); }

  static void writeFile(const std::string& path, const std::string& text) {
    // Binary mode keeps Windows from turning \n into \r\n, which would spoil the exact
    // comparisons. The unnamed stream closes at the end of the statement, so the file is complete
    // on return.
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  std::size_t filesInDir() const {
    // Counts the entries directly in the directory. After a failed write the answer must be 1, the
    // target itself; a forgotten temporary makes it 2.
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
  }

  fs::path dir_;
};

// Returns 0 and leaves the message alone when nothing is thrown. Only ToolError is turned into a
// status; another exception passes through and fails the test.
int statusOf(const std::function<void()>& action, std::string& message) {
  try {
    action();
  } catch (const ToolError& error) {
    message = error.subject() + ": " + error.what();
    return error.status();
  }
  return 0;
}

TEST_F(FilesTest, InputsThatCannotBeRead) {
  std::istringstream in;
  std::string message;
  EXPECT_EQ(1, statusOf([&] { readInput(path("missing.css"), in); }, message));
  EXPECT_EQ(path("missing.css") + ": no such file", message);
  EXPECT_EQ(1, statusOf([&] { readInput(dir_.string(), in); }, message));
  EXPECT_EQ(dir_.string() + ": is a directory, not a file", message);
}

TEST_F(FilesTest, InputsByNameAndFromStandardInput) {
  // The length is given because the text holds a NUL, at which the one-argument constructor would
  // stop after "a". The bytes also include \r\n and 0xFF, so newline translation or text decoding
  // would show.
  std::string bytes("a\0b\r\n\xFF", 6);
  writeFile(path("in.bin"), bytes);
  std::istringstream none;
  EXPECT_EQ(ByteVector(bytes.begin(), bytes.end()), readInput(path("in.bin"), none));
  writeFile(path("empty.css"), "");
  // An empty file is valid input and gives no bytes, unlike a missing one, which is an error.
  EXPECT_TRUE(readInput(path("empty.css"), none).empty());

  std::istringstream in(bytes);
  EXPECT_EQ(ByteVector(bytes.begin(), bytes.end()), readInput("-", in));
}

TEST_F(FilesTest, OutputsReplaceTheFileOnlyWhenWritten) {
  std::ostringstream out;
  std::string target = path("out.css");
  ByteVector first = {'o', 'n', 'e'};
  writeOutput(target, first, out);
  EXPECT_EQ("one", readFile(target));
  ByteVector second = {'t', 'w', 'o', '\r', '\n'};
  writeOutput(target, second, out);
  EXPECT_EQ("two\r\n", readFile(target));
  // A named target must send nothing to the stream that stands for standard output.
  EXPECT_TRUE(out.str().empty());

  // A failed write leaves the old file and no temporary behind.
  EXPECT_FALSE(writeThroughHandle(target, [](void*) { return false; }));
  EXPECT_EQ("two\r\n", readFile(target));
  // One entry means the target alone: the failed write's temporary is gone.
  EXPECT_EQ(1u, filesInDir());

  writeOutput("-", second, out);
  EXPECT_EQ("two\r\n", out.str());
}

#ifndef _WIN32
// An output is a new file with a new file's permissions: the mode bits of the file it replaces
// (setuid and execute here) are not copied.
TEST_F(FilesTest, OutputsReplacingAFileGetANewFilesPermissions) {
  std::string target = path("out.css");
  writeFile(target, "old");
  fs::permissions(target, fs::perms::set_uid | fs::perms::owner_all | fs::perms::group_exec |
                              fs::perms::others_exec);
  // The umask belongs to the whole process, so it is fixed for the test and put back before the
  // checks. A new file's usual 0666 less 022 gives the 0644 expected below, whatever the caller's
  // own mask.
  mode_t mask = ::umask(022);
  std::ostringstream out;
  writeOutput(target, ByteVector{'n', 'e', 'w'}, out);
  fs::perms written = fs::status(target).permissions();
  // The streamed route is checked as well, here with no earlier file to replace.
  writeOutputStream(path("streamed.css"), [](std::ostream& stream) { stream << "x"; }, out);
  fs::perms streamed = fs::status(path("streamed.css")).permissions();
  ::umask(mask);
  const fs::perms expected = fs::perms::owner_read | fs::perms::owner_write |
                             fs::perms::group_read | fs::perms::others_read;
  EXPECT_EQ(expected, written);
  EXPECT_EQ(expected, streamed);
  EXPECT_EQ("new", readFile(target));
}
#endif

// What a streamed output's writer throws leaves the file as it was and no temporary behind.
TEST_F(FilesTest, StreamedOutputsReplaceTheFileOnlyWhenWritten) {
  std::ostringstream out;
  std::string target = path("dump.txt");
  writeOutputStream(target, [](std::ostream& stream) {
    // About a megabyte, so the output passes through the stream's buffer many times; finding the
    // last line shows that the final part was flushed too.
    for (int i = 0; i < 100000; ++i) stream << "line " << i << '\n';
  }, out);
  std::string whole = readFile(target);
  EXPECT_EQ(0u, whole.find("line 0\nline 1\n"));
  EXPECT_NE(std::string::npos, whole.find("line 99999\n"));
  // The writer fails after some output, and its own exception must reach the caller while the old
  // content stays.
  EXPECT_THROW(writeOutputStream(target, [](std::ostream& stream) {
    stream << "half";
    throw std::runtime_error("the writer failed");
  }, out), std::runtime_error);
  EXPECT_EQ(whole, readFile(target));
  EXPECT_EQ(1u, filesInDir());
  writeOutputStream("-", [](std::ostream& stream) { stream << "to standard output"; }, out);
  EXPECT_EQ("to standard output", out.str());
}

TEST_F(FilesTest, OutputsThatCannotBeWritten) {
  std::ostringstream out;
  std::string message;
  ByteVector bytes = {'x'};
  // Output failures give status 5, where unreadable inputs give 1.
  EXPECT_EQ(5, statusOf([&] { writeOutput(dir_.string(), bytes, out); }, message));
  EXPECT_NE(std::string::npos, message.find("is a directory"));
  // Missing parent directories are not created; the write fails instead.
  EXPECT_EQ(5, statusOf([&] { writeOutput(path("no/such/dir/out.css"), bytes, out); }, message));
  // Standard output and a directory cannot be replaced as files, while a name that does not exist
  // yet can.
  EXPECT_FALSE(canReplaceFile("-"));
  EXPECT_FALSE(canReplaceFile(dir_.string()));
  EXPECT_TRUE(canReplaceFile(path("new.css")));
}

}  // namespace
}  // namespace kqcss::tool
