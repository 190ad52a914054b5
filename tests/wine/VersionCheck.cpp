// Reads the version resource of each file named on the command line and checks its version.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Compares the FileVersion string of each file with the first argument and prints one line per
// file, then the totals. A file passes only if both version queries succeed, the string matches
// exactly and the fixed block carries its signature. The exit code is 0 when all pass, 1 after a
// failure and 2 for too few arguments.
int main(int argc, char** argv) {
  if (argc < 3) {
    std::printf("usage: VersionCheck VERSION FILE...\n");
    return 2;
  }
  const std::string expected = argv[1];
  int passed = 0, failed = 0;
  for (int i = 2; i < argc; ++i) {
    DWORD ignored = 0;
    DWORD size = GetFileVersionInfoSizeA(argv[i], &ignored);
    std::vector<char> data(size);
    char* text = nullptr;
    UINT length = 0;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedLength = 0;
    // The order matters: the queries need the loaded data, and both pointers they set point into
    // it, so they last only for this pass.
    bool ok = size > 0 && GetFileVersionInfoA(argv[i], 0, size, data.data()) &&
              VerQueryValueA(data.data(), "\\StringFileInfo\\040904b0\\FileVersion",
                             reinterpret_cast<void**>(&text), &length) &&
              VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &fixedLength);
    std::string found = ok ? std::string(text) : std::string("(none)");
    if (ok && found == expected && fixed->dwSignature == 0xFEEF04BD) {
      ++passed;
      // Each 32-bit field packs two numbers: 0x00010002 prints as 1.2. These are shown but not
      // compared.
      std::printf("%s: version %s (%u.%u.%u)\n", argv[i], found.c_str(), HIWORD(fixed->dwFileVersionMS),
                  LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS));
    } else {
      ++failed;
      std::printf("FAILED: %s carries version %s, expected %s\n", argv[i], found.c_str(), expected.c_str());
    }
  }
  std::printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
