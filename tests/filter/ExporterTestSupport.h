// Running KQ_Export in the tests: into a memory block or into a temporary file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "kqcss/kqcss.h"
#include "platform/Platform.h"
#include "support/DocumentBuilder.h"
#include "support/ScratchFile.h"

#ifndef _WIN32
#include <unistd.h>
#endif

namespace kqcss::test {

// What a memory-mode export handed back.
struct MemoryExport {
  std::uint16_t code = 0xFFFF;
  std::string text;             // the block's content before its final zero byte
  std::int32_t count = -1;      // -1: not written
  std::size_t blockBytes = 0;   // GlobalSize of the block received, 0 for none
  bool zeroEnded = false;       // the block's last byte is 0
  bool documentLocked = false;  // the export left a lock on the document block
};

// True when the block carries a lock besides the one this takes.
inline bool isLocked(HGLOBAL block) {
  if (GlobalLock(block) == nullptr) return false;
  return GlobalUnlock(block) != FALSE;
}

inline MemoryExport exportToMemory(const std::vector<std::uint8_t>& document,
                                   const void* hostBlock = nullptr) {
  ScopedGlobal doc = ScopedGlobal::holding(document);
  MemoryExport result;
  HGLOBAL received = nullptr;
  result.code = KQ_Export(doc.get(), INVALID_HANDLE_VALUE, &received, hostBlock, &result.count);
  result.documentLocked = isLocked(doc.get());
  if (received != nullptr) {
    ScopedGlobal block(received);
    std::vector<std::uint8_t> bytes = block.contents();
    result.blockBytes = bytes.size();
    result.zeroEnded = !bytes.empty() && bytes.back() == 0;
    if (!bytes.empty()) result.text.assign(bytes.begin(), bytes.end() - 1);
  }
  return result;
}

inline MemoryExport exportToMemory(const DocumentBuilder& builder) {
  return exportToMemory(builder.bytes());
}

// The file a file-mode export writes into.
using TempFile = ScratchFile;

// What a file-mode export did.
struct FileExport {
  std::uint16_t code = 0xFFFF;
  std::string file;            // the file's whole content afterwards
  std::int32_t count = -1;     // -1: not written
  bool handleTouched = false;  // the memory-mode variable changed
};

inline FileExport exportToFile(const std::vector<std::uint8_t>& document,
                               const std::string& before = "", long position = 0) {
  FileExport result;
  TempFile file;
  if (!file.isOpen()) return result;
  file.prepare(before, position);
  ScopedGlobal doc = ScopedGlobal::holding(document);
  HGLOBAL sentinel = reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x5EED));
  HGLOBAL variable = sentinel;
  result.code = KQ_Export(doc.get(), file.handle(), &variable, nullptr, &result.count);
  result.handleTouched = variable != sentinel;
  result.file = file.contents();
  return result;
}

}  // namespace kqcss::test
