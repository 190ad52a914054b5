// Routes the three exports to kqcss.dll, found by ordinal, so the filter suite that links this
// file in place of the static entry points exercises the real DLL.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "kqcss/kqcss.h"

namespace {

using ImportFn = std::uint16_t (*)(void*, void*, const void*, void**, void*, void*);
using ExportFn = std::uint16_t (*)(void*, void*, void**, const void*, std::int32_t*);
using InfoFn = void (*)(KQ_FilterInfo*);

struct Dll {
  HMODULE module = nullptr;
  ImportFn import = nullptr;
  ExportFn exportFn = nullptr;
  InfoFn info = nullptr;

  Dll() {
    module = LoadLibraryA("kqcss.dll");
    if (module == nullptr) die("kqcss.dll cannot be loaded");
    import = reinterpret_cast<ImportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(5))));
    exportFn = reinterpret_cast<ExportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(6))));
    info = reinterpret_cast<InfoFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(7))));
    if (import == nullptr || exportFn == nullptr || info == nullptr) die("an ordinal is missing");
  }

  [[noreturn]] static void die(const char* why) {
    std::fprintf(stderr, "DllShim: %s\n", why);
    std::exit(1);
  }
};

const Dll& dll() {
  static const Dll loaded;
  return loaded;
}

}  // namespace

extern "C" {

std::uint16_t KQ_Import(void* reserved1, void* reserved2, const void* text, void** outHandle,
                        void* reserved3, void* reserved4) {
  return dll().import(reserved1, reserved2, text, outHandle, reserved3, reserved4);
}

std::uint16_t KQ_Export(void* document, void* file, void** outHandle, const void* hostBlock,
                        std::int32_t* outCount) {
  return dll().exportFn(document, file, outHandle, hostBlock, outCount);
}

void GetFilterInfo(KQ_FilterInfo* info) { dll().info(info); }

}  // extern "C"

#include <gtest/gtest.h>

// The suite must reach the DLL, not a copy of the entry points linked into the test program.
TEST(ThroughDll, TheExportsComeFromTheLoadedDll) {
  GetFilterInfo(nullptr);
  HMODULE module = GetModuleHandleA("kqcss.dll");
  ASSERT_NE(nullptr, module);
  HMODULE owner = nullptr;
  ASSERT_TRUE(GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                     GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                 reinterpret_cast<LPCSTR>(reinterpret_cast<void*>(dll().import)), &owner));
  EXPECT_EQ(module, owner);
}
