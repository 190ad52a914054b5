// A small Windows host: loads kqcss.dll, finds the three exports by ordinal and checks them
// against the names and against the result codes a host relies on.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kqcss/kqcss.h"

namespace {

using ImportFn = std::uint16_t (*)(void*, void*, const void*, void**, void*, void*);
using ExportFn = std::uint16_t (*)(void*, void*, void**, const void*, std::int32_t*);
using InfoFn = void (*)(KQ_FilterInfo*);

// Loads the DLL named by the first argument, or kqcss.dll, and looks up ordinals 5, 6 and 7,
// comparing each with the address its export name gives. Once all three resolve, main passes them
// to checkFilterInfo and then checkConversions, which call them with edge-case arguments. Results
// go through check, which adds to the two counters below and carries on after a failure, so one
// run reports every mismatch it reaches. The exit code is 0 only while failed stays 0.
int passed = 0;
int failed = 0;

void check(bool ok, const char* what) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    std::printf("FAILED: %s\n", what);
  }
}

// The cast goes through void* because a direct cast between unlike function pointer types draws a
// warning from some compilers. A missing export gives null, so test the result before calling it.
template <typename T>
T byOrdinal(HMODULE module, WORD ordinal) {
  // MAKEINTRESOURCEA puts the ordinal in the low word of an otherwise zero pointer, which is how
  // GetProcAddress tells it from a name.
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))));
}

template <typename T>
T byName(HMODULE module, const char* name) {
  return reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Copied with memcpy because a byte buffer promises no alignment for a 32-bit read.
std::uint32_t dwordAt(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

void checkFilterInfo(InfoFn info) {
  // This check passes by being reached: a crash on null would end the process first.
  info(nullptr);
  check(true, "GetFilterInfo(null) returns");

  // Sizes 0 to 3 cannot even cover the size field. The 0xAB filler makes any write from byte 4 on
  // visible.
  for (std::uint32_t size = 0; size < 4; ++size) {
    std::uint8_t b[64];
    std::memset(b, 0xAB, sizeof b);
    std::memcpy(b, &size, 4);
    info(reinterpret_cast<KQ_FilterInfo*>(b));
    bool untouched = dwordAt(b) == size;
    for (int i = 4; i < 64; ++i) untouched = untouched && b[i] == 0xAB;
    check(untouched, "GetFilterInfo with a size below 4 writes nothing");
  }

  std::uint8_t b12[64];
  std::memset(b12, 0xAB, sizeof b12);
  std::uint32_t twelve = 12;
  std::memcpy(b12, &twelve, 4);
  info(reinterpret_cast<KQ_FilterInfo*>(b12));
  // Byte 12 is the first one past the stated size, so it must still hold the filler.
  check(dwordAt(b12) == 12 && dwordAt(b12 + 4) == 900 && dwordAt(b12 + 8) == 2000 && b12[12] == 0xAB,
        "GetFilterInfo with size 12 writes the size and the version range only");

  // 56 is an exact fit and 100 is larger; both must come back as 56, with byte 56 untouched.
  for (std::uint32_t size : {56u, 100u}) {
    std::uint8_t b[128];
    std::memset(b, 0xAB, sizeof b);
    std::memcpy(b, &size, 4);
    info(reinterpret_cast<KQ_FilterInfo*>(b));
    std::uint16_t c47;
    std::memcpy(&c47, b + 22, 2);
    bool ok = dwordAt(b) == 56 && dwordAt(b + 4) == 900 && dwordAt(b + 8) == 2000 &&
              dwordAt(b + 12) == 1 && c47 == 47 && b[56] == 0xAB;
    // The two loops skip bytes 22 and 23, which hold the 47 checked above.
    for (int i = 16; i < 22; ++i) ok = ok && b[i] == 0;
    for (int i = 24; i < 56; ++i) ok = ok && b[i] == 0;
    check(ok, "GetFilterInfo with size 56 or more writes 56 bytes");
  }
}

// A document with a valid header, one empty chunk and no style table.
HGLOBAL emptyDocument() {
  // Zero-filled, so only the fields that are not zero need to be stored below.
  std::uint8_t doc[64] = {};
  std::uint16_t version = 1000, chunks = 1;
  std::uint32_t firstChunk = 14, tag = 0x00020000, sectionLength = 48;
  std::memcpy(doc + 0, &version, 2);
  std::memcpy(doc + 2, &chunks, 2);
  std::memcpy(doc + 4, &firstChunk, 4);
  std::memcpy(doc + 14, &tag, 4);          // L = 0: one 16-bit unit follows
  // 18: the unit, 20: N = 0, 24: the section
  std::memcpy(doc + 24 + 4, &sectionLength, 4);
  // The caller owns the block and must free it with GlobalFree. A movable block has to be locked
  // to get a pointer for the copy.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof doc);
  void* p = GlobalLock(h);
  std::memcpy(p, doc, sizeof doc);
  GlobalUnlock(h);
  return h;
}

void checkConversions(ImportFn import, ExportFn exportFn) {
  void* handle = nullptr;
  check(import(nullptr, nullptr, nullptr, &handle, nullptr, nullptr) == KQ_RESULT_BAD_INPUT && handle == nullptr,
        "KQ_Import of a null text gives 1");
  check(import(nullptr, nullptr, "", &handle, nullptr, nullptr) == KQ_RESULT_BAD_INPUT && handle == nullptr,
        "KQ_Import of an empty text gives 1");

  void* readOnly = VirtualAlloc(nullptr, 4096, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  DWORD old = 0;
  // The page can now be read but a write faults, so the call must report the bad pointer instead
  // of crashing. VirtualProtect fails without a place for the old protection, hence the otherwise
  // unused variable.
  VirtualProtect(readOnly, 4096, PAGE_READONLY, &old);
  check(import(nullptr, nullptr, "p { color: red }", static_cast<void**>(readOnly), nullptr, nullptr) ==
            KQ_RESULT_BAD_ARGUMENT,
        "KQ_Import with a read-only outHandle gives 9");
  // MEM_RELEASE requires a size of 0.
  VirtualFree(readOnly, 0, MEM_RELEASE);

  handle = nullptr;
  // A marker value: any write to count would show.
  std::int32_t count = -7;
  check(exportFn(nullptr, INVALID_HANDLE_VALUE, &handle, nullptr, &count) == KQ_RESULT_BAD_INPUT &&
            handle == nullptr && count == -7,
        "KQ_Export of no document gives 1 and leaves the host's variables");

  // A real document is passed here, so that the missing outHandle is what the call has to report.
  HGLOBAL doc = emptyDocument();
  check(exportFn(doc, INVALID_HANDLE_VALUE, nullptr, nullptr, &count) == KQ_RESULT_OUTPUT && count == -7,
        "KQ_Export in memory mode with no outHandle gives 5");
  GlobalFree(doc);
}

}  // namespace

int main(int argc, char** argv) {
  const char* path = argc > 1 ? argv[1] : "kqcss.dll";
  HMODULE module = LoadLibraryA(path);
  check(module != nullptr, "LoadLibrary finds kqcss.dll");
  if (module == nullptr) {
    std::printf("%d passed, %d failed\n", passed, failed);
    return 1;
  }

  auto import = byOrdinal<ImportFn>(module, 5);
  auto exportFn = byOrdinal<ExportFn>(module, 6);
  auto info = byOrdinal<InfoFn>(module, 7);
  // Null is tested first, since two failed lookups would compare equal.
  check(import != nullptr && import == byName<ImportFn>(module, "KQ_Import"), "ordinal 5 is KQ_Import");
  check(exportFn != nullptr && exportFn == byName<ExportFn>(module, "KQ_Export"), "ordinal 6 is KQ_Export");
  check(info != nullptr && info == byName<InfoFn>(module, "GetFilterInfo"), "ordinal 7 is GetFilterInfo");
  // A missing export has already been counted as a failure above, so skipping the calls hides
  // nothing.
  if (import && exportFn && info) {
    checkFilterInfo(info);
    checkConversions(import, exportFn);
  }

  // The three function pointers are invalid from here on.
  FreeLibrary(module);
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
