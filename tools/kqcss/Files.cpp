// Reading the tool's inputs and writing its outputs, on Windows and on POSIX systems.
#include "kqcss/Files.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "kqcss/ToolError.h"

#ifdef _WIN32
#  include "kqcss/library/HostApi.h"  // <windows.h> as the rest of the tool has it
#else
#  include <fcntl.h>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace kqcss::tool {
namespace {

namespace fs = std::filesystem;

// Reads a whole input into memory and puts output on standard output, on a device or pipe, or into
// a temporary file renamed over its target. For a replaceable target, writeOutput and
// writeOutputStream go through writeThroughHandle, which makes the TemporaryFile, lends out its
// handle and commits it once the callback reports success; after a failure or an exception the
// destructor removes it. writeAll and TemporaryFile have a Windows and a POSIX form, and
// HandleBuffer puts a std::ostream on top of writeAll. The constant, 65536 bytes, sizes both the
// reading steps and HandleBuffer's buffer.
constexpr std::size_t kReadChunkBytes = 1 << 16;

std::string errnoText(int error) { return std::generic_category().message(error); }

[[noreturn]] void outputError(const std::string& path, const std::string& message) {
  throw ToolError(kStatusOutput, path, message);
}

// A temporary file beside the target, removed again unless it was committed.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::string& target);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  void* handle() const;
  // Closes the file and renames it over the target.
  void commit();

 private:
  void close();

  std::string target_;
  std::string path_;
#ifdef _WIN32
  HANDLE file_ = INVALID_HANDLE_VALUE;
#else
  int file_ = -1;
#endif
  // Set as the last step of commit(), so a failed rename still leaves the destructor to delete the
  // temporary.
  bool committed_ = false;
};

#ifdef _WIN32

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  // CREATE_NEW refuses a name that exists, so a leftover file is not overwritten but skipped by
  // trying the next number. Another error, such as a missing directory, would fail for the other
  // numbers too and ends the loop.
  for (unsigned attempt = 0; attempt < 100 && file_ == INVALID_HANDLE_VALUE; ++attempt) {
    path_ = target + ".kqcss-" + std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(attempt);
    file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file_ == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (file_ == INVALID_HANDLE_VALUE) {
    outputError(target, "cannot be written (no temporary file could be made beside it)");
  }
}

void* TemporaryFile::handle() const { return file_; }

void TemporaryFile::close() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
  file_ = INVALID_HANDLE_VALUE;
}

void TemporaryFile::commit() {
  // The file was opened with share mode 0, so Windows would refuse to rename it while the handle
  // is still open.
  close();
  if (!MoveFileExA(path_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    outputError(target_, "cannot be replaced");
  }
  committed_ = true;
}

TemporaryFile::~TemporaryFile() {
  close();
  if (!committed_) DeleteFileA(path_.c_str());
}

bool writeAll(void* handle, Bytes bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // WriteFile takes a 32-bit length, so a large buffer goes out in pieces of at most 1 GiB: 2.5
    // GiB takes three calls. Zero bytes written counts as failure, or the loop could run forever.
    DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}

#else

TemporaryFile::TemporaryFile(const std::string& target) : target_(target) {
  fs::path targetPath(target);
  fs::path directory = targetPath.parent_path();
  // A target "out/site.css" gives "out/.site.css.kqcss-XXXXXX", and mkstemp overwrites the six X
  // in path_ with the name it chose. The file has to be in the target's own directory because
  // rename cannot cross file systems.
  std::string name = "." + targetPath.filename().string() + ".kqcss-XXXXXX";
  path_ = (directory.empty() ? fs::path(name) : directory / name).string();
  file_ = ::mkstemp(path_.data());
  if (file_ < 0) outputError(target, "cannot be written: " + errnoText(errno));
  // mkstemp makes the file private; give it a new file's permissions. Never those of a file it
  // replaces: that file's mode bits (setuid, setgid, execute) are no part of CSS or a dump.
  mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(file_, 0666 & ~mask);
}

void* TemporaryFile::handle() const {
  return reinterpret_cast<void*>(static_cast<std::intptr_t>(file_));
}

void TemporaryFile::close() {
  if (file_ >= 0) ::close(file_);
  file_ = -1;
}

void TemporaryFile::commit() {
  int result = ::close(file_);
  // Cleared before the result is looked at, so the destructor does not close the same descriptor
  // number twice. The result matters because some file systems report a failed write only on
  // close.
  file_ = -1;
  if (result != 0) outputError(target_, "cannot be written: " + errnoText(errno));
  if (::rename(path_.c_str(), target_.c_str()) != 0) {
    outputError(target_, "cannot be replaced: " + errnoText(errno));
  }
  committed_ = true;
}

TemporaryFile::~TemporaryFile() {
  close();
  if (!committed_) ::unlink(path_.c_str());
}

bool writeAll(void* handle, Bytes bytes) {
  int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal that arrives before anything was written is no error, so the call is repeated. A
    // short write moves done forward and the loop sends the rest.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

#endif

// A stream buffer that writes to a file handle in large pieces; ok() says whether every write
// succeeded.
class HandleBuffer : public std::streambuf {
 public:
  explicit HandleBuffer(void* handle) : handle_(handle), buffer_(kReadChunkBytes) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  bool ok() const { return ok_; }

 protected:
  int_type overflow(int_type c) override {
    // drain() resets the put area, so there is room for c afterwards. Once a write has failed, eof
    // is returned, which makes the stream above set its badbit.
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return drain() ? 0 : -1; }

 private:
  bool drain() {
    std::size_t filled = static_cast<std::size_t>(pptr() - pbase());
    // After the first failure ok_ stays false: later data is dropped without another write, so the
    // output cannot go on with a gap in it.
    if (ok_ && filled > 0) {
      ok_ = writeAll(handle_, Bytes(reinterpret_cast<const std::uint8_t*>(pbase()), filled));
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return ok_;
  }

  void* handle_;
  std::vector<char> buffer_;
  bool ok_ = true;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

ByteVector readInput(const std::string& path, std::istream& standardInput) {
  if (path == kStandardStream) {
    // In chunks, as a file is read, not a byte at a time.
    ByteVector bytes;
    std::size_t filled = 0;
    if (std::streambuf* in = standardInput.rdbuf()) {
      for (;;) {
        bytes.resize(filled + kReadChunkBytes);
        std::streamsize got =
            in->sgetn(reinterpret_cast<char*>(bytes.data() + filled), kReadChunkBytes);
        filled += static_cast<std::size_t>(got > 0 ? got : 0);
        // A short count means the end of the input. For 70000 bytes the first step gives 65536 and
        // the second 4464, which ends the loop; an exact multiple of 65536 takes one more step
        // that gives 0. The final resize cuts off the unfilled part.
        if (got < static_cast<std::streamsize>(kReadChunkBytes)) break;
      }
    }
    bytes.resize(filled);
    if (standardInput.bad()) throw ToolError(kStatusBadInput, "-", "standard input cannot be read");
    return bytes;
  }
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  if (status.type() == fs::file_type::not_found) {
    throw ToolError(kStatusBadInput, path, "no such file");
  }
  // Some systems let fopen open a directory and fail only on the read, so it is turned away here
  // with a clearer message. Other errors of status are left for fopen to report.
  if (status.type() == fs::file_type::directory) {
    throw ToolError(kStatusBadInput, path, "is a directory, not a file");
  }
  // C does not require fopen to set errno, so it is cleared first to keep an older error out of
  // the message.
  errno = 0;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    std::string reason = errno != 0 ? errnoText(errno) : "cannot be opened";
    throw ToolError(kStatusBadInput, path, "cannot be opened: " + reason);
  }
  ByteVector bytes;
  std::size_t filled = 0;
  for (;;) {
    bytes.resize(filled + kReadChunkBytes);
    std::size_t got = std::fread(bytes.data() + filled, 1, kReadChunkBytes, file.get());
    filled += got;
    if (got < kReadChunkBytes) break;
  }
  bytes.resize(filled);
  if (std::ferror(file.get())) {
    throw ToolError(kStatusBadInput, path, "cannot be read: " + errnoText(errno));
  }
  return bytes;
}

bool canReplaceFile(const std::string& path) {
  if (path == kStandardStream) return false;
  std::error_code error;
  fs::file_status status = fs::status(path, error);
  // Where status fails for another reason than a missing file, the type is neither of these two
  // and the answer is false.
  return status.type() == fs::file_type::not_found || status.type() == fs::file_type::regular;
}

bool writeThroughHandle(const std::string& path, const std::function<bool(void* handle)>& write) {
  std::error_code error;
  if (fs::is_directory(path, error)) outputError(path, "is a directory, not a file");
  TemporaryFile temporary(path);
  // Returning here, or an exception out of write, destroys the temporary uncommitted, which
  // deletes it and leaves path alone.
  if (!write(temporary.handle())) return false;
  temporary.commit();
  return true;
}

void writeOutputStream(const std::string& path, const std::function<void(std::ostream&)>& write,
                       std::ostream& standardOutput) {
  if (path == kStandardStream) {
    write(standardOutput);
    standardOutput.flush();
    if (!standardOutput) outputError("-", "standard output cannot be written");
    return;
  }
  if (canReplaceFile(path)) {
    bool written = writeThroughHandle(path, [&](void* handle) {
      HandleBuffer buffer(handle);
      std::ostream out(&buffer);
      write(out);
      // Needed before ok() is asked: a stream buffer's destructor does not write what it still
      // holds, so the last piece would be lost and its failure missed.
      out.flush();
      return buffer.ok() && static_cast<bool>(out);
    });
    if (!written) outputError(path, "cannot be written");
    return;
  }
  std::error_code error;
  if (fs::is_directory(path, error)) outputError(path, "is a directory, not a file");
  std::ofstream out(path, std::ios::binary);
  write(out);
  out.close();
  // One test covers opening, writing and closing, since the stream keeps its failure state. It
  // comes after close() because the last buffered bytes go out there.
  if (!out) outputError(path, "cannot be written");
}

void writeOutput(const std::string& path, Bytes bytes, std::ostream& standardOutput) {
  if (path == kStandardStream) {
    standardOutput.write(reinterpret_cast<const char*>(bytes.data()),
                         static_cast<std::streamsize>(bytes.size()));
    standardOutput.flush();
    if (!standardOutput) outputError("-", "standard output cannot be written");
    return;
  }
  if (canReplaceFile(path)) {
    bool written = writeThroughHandle(path, [&](void* handle) { return writeAll(handle, bytes); });
    if (!written) outputError(path, "cannot be written");
    return;
  }
  std::error_code error;
  if (fs::is_directory(path, error)) outputError(path, "is a directory, not a file");
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) outputError(path, "cannot be written");
}

}  // namespace kqcss::tool
