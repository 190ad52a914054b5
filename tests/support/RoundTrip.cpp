// Both roads of the filter for one sheet, as a host calls them, and their one-line summary.
#include "support/RoundTrip.h"

#include <cstring>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/ImportDocument.h"
#include "support/Sha256.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kqcss::test {
namespace {

std::vector<std::uint8_t> blockBytes(HGLOBAL block) {
  std::vector<std::uint8_t> bytes(GlobalSize(block));
  if (bytes.empty()) return bytes;
  const void* data = GlobalLock(block);
  if (data == nullptr) return {};
  std::memcpy(bytes.data(), data, bytes.size());
  GlobalUnlock(block);
  return bytes;
}

HGLOBAL blockHolding(const std::vector<std::uint8_t>& bytes) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) return nullptr;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  return block;
}

// A file opened for reading and writing that disappears when closed.
class ScratchFile {
 public:
  ScratchFile() {
#ifdef _WIN32
    char dir[MAX_PATH];
    char path[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    GetTempFileNameA(dir, "kqg", 0, path);
    handle_ = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
#else
    char path[] = "/tmp/kqcss-trip-XXXXXX";
    fd_ = ::mkstemp(path);
    if (fd_ >= 0) ::unlink(path);
    handle_ = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd_));
#endif
  }
  ~ScratchFile() {
#ifdef _WIN32
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
#else
    if (fd_ >= 0) ::close(fd_);
#endif
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;

  bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }

  std::vector<std::uint8_t> contents() const {
    std::vector<std::uint8_t> out;
    std::uint8_t buffer[4096];
#ifdef _WIN32
    SetFilePointer(handle_, 0, nullptr, FILE_BEGIN);
    DWORD got = 0;
    while (ReadFile(handle_, buffer, sizeof buffer, &got, nullptr) && got > 0)
      out.insert(out.end(), buffer, buffer + got);
#else
    ::lseek(fd_, 0, SEEK_SET);
    ssize_t got;
    while ((got = ::read(fd_, buffer, sizeof buffer)) > 0)
      out.insert(out.end(), buffer, buffer + got);
#endif
    return out;
  }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
#ifndef _WIN32
  int fd_ = -1;
#endif
};

ExportOutcome exportToFile(HGLOBAL document) {
  ExportOutcome outcome;
  ScratchFile file;
  if (!file.isOpen()) return outcome;
  void* unused = nullptr;
  outcome.code = KQ_Export(document, file.handle(), &unused, nullptr, &outcome.count);
  outcome.bytes = file.contents();
  return outcome;
}

ExportOutcome exportToMemory(HGLOBAL document) {
  ExportOutcome outcome;
  void* received = nullptr;
  outcome.code = KQ_Export(document, INVALID_HANDLE_VALUE, &received, nullptr, &outcome.count);
  if (received != nullptr) {
    outcome.bytes = blockBytes(received);
    GlobalFree(received);
  }
  return outcome;
}

std::string exportField(const char* label, const ExportOutcome& outcome) {
  return std::string(" ") + label + "=" + std::to_string(outcome.code) + "/" +
         std::to_string(outcome.count) + "/" + std::to_string(outcome.bytes.size()) + "/" +
         sha256Hex(outcome.bytes.data(), outcome.bytes.size());
}

}  // namespace

RoundTrip roundTrip(const std::vector<std::uint8_t>& hostText) {
  RoundTrip trip;
  void* table = nullptr;
  trip.importCode = KQ_Import(nullptr, nullptr, hostText.data(), &table, nullptr, nullptr);
  if (trip.importCode != 0 || table == nullptr) return trip;
  trip.importBlock = blockBytes(table);
  GlobalFree(table);

  const std::vector<std::uint8_t> document =
      documentFromImportBlock(trip.importBlock.data(), trip.importBlock.size());
  if (document.empty()) return trip;
  HGLOBAL block = blockHolding(document);
  if (block == nullptr) return trip;
  trip.exported = true;
  trip.file = exportToFile(block);
  trip.memory = exportToMemory(block);
  GlobalFree(block);
  return trip;
}

std::string summaryLine(const std::string& name, const RoundTrip& trip) {
  std::string line = name + " import=" + std::to_string(trip.importCode) + "/" +
                     std::to_string(trip.importBlock.size()) + "/" +
                     sha256Hex(trip.importBlock.data(), trip.importBlock.size());
  if (!trip.exported) return line + " file=- memory=-";
  return line + exportField("file", trip.file) + exportField("memory", trip.memory);
}

}  // namespace kqcss::test
