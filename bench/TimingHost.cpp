// A timing host: loads the filter library as a host does (kqcss.dll by ordinal on Windows,
// libkqcss.so by name elsewhere) and times its calls on style sheets and generated tables.
//
//   kqcss_timing [--library PATH] import FILE...   KQ_Import of each file: ms, MB/s and the
//                                                  page faults of one call (POSIX)
//   kqcss_timing [--library PATH] scale N...       generated sheets of N selectors: import and
//                                                  memory-mode export of the imported table,
//                                                  time per style and MB/s, and the file-mode
//                                                  export into a scratch file
//   kqcss_timing [--library PATH] export N...      the same without timing the import
//   kqcss_timing [--library PATH] calls FILE|N     heap allocations and peak heap of one
//                                                  import and one export, peak resident memory
//   kqcss_timing sheet N                           writes the generated sheet of N selectors
//
// Every figure is the median of several runs (at least one, up to 200 while they take under
// a second), the first left out; freeing the block a call hands over is not timed. The library
// may come from another build: that is how two builds are compared.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#include <sys/resource.h>
#endif

#include "bench/Generated.h"
#include "bench/Median.h"
#include "bench/HeapCounter.h"
#include "support/ImportDocument.h"

namespace {

using ImportFn = std::uint16_t (*)(void*, void*, const void*, void**, void*, void*);
using ExportFn = std::uint16_t (*)(void*, void*, void**, const void*, std::int32_t*);

// The host's calls: the filter's two and the global-memory calls of the platform.
struct Api {
  ImportFn import = nullptr;
  ExportFn exportStyles = nullptr;
  void* (*alloc)(unsigned, std::size_t) = nullptr;
  void* (*lock)(void*) = nullptr;
  int (*unlock)(void*) = nullptr;
  std::size_t (*size)(void*) = nullptr;
  void* (*release)(void*) = nullptr;
};

void* const kMemoryMode = reinterpret_cast<void*>(~std::uintptr_t{0});
constexpr unsigned kMoveable = 0x0002;

#ifdef _WIN32
void* winAlloc(unsigned flags, std::size_t bytes) { return GlobalAlloc(flags, bytes); }
void* winLock(void* block) { return GlobalLock(block); }
int winUnlock(void* block) { return GlobalUnlock(block); }
std::size_t winSize(void* block) { return GlobalSize(block); }
void* winFree(void* block) { return GlobalFree(block); }

bool loadApi(const char* path, Api& api) {
  HMODULE module = LoadLibraryA(path);
  if (module == nullptr) return false;
  api.import = reinterpret_cast<ImportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(5))));
  api.exportStyles =
      reinterpret_cast<ExportFn>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(6))));
  api.alloc = winAlloc;
  api.lock = winLock;
  api.unlock = winUnlock;
  api.size = winSize;
  api.release = winFree;
  return api.import != nullptr && api.exportStyles != nullptr;
}
#else
template <typename T>
bool symbol(void* module, const char* name, T& out) {
  out = reinterpret_cast<T>(dlsym(module, name));
  return out != nullptr;
}

bool loadApi(const char* path, Api& api) {
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) {
    std::fprintf(stderr, "%s\n", dlerror());
    return false;
  }
  return symbol(module, "KQ_Import", api.import) && symbol(module, "KQ_Export", api.exportStyles) &&
         symbol(module, "GlobalAlloc", api.alloc) && symbol(module, "GlobalLock", api.lock) &&
         symbol(module, "GlobalUnlock", api.unlock) && symbol(module, "GlobalSize", api.size) &&
         symbol(module, "GlobalFree", api.release);
}
#endif

Api api;


// What a timed call answers when it leaves no block to free.
char noBlockAnswer;
void* const kNoBlock = &noBlockAnswer;

// Runs `once` until a second has passed or 200 runs are done, at least once, and gives the
// median time of one run in seconds; negative on failure. `once` answers the block the call
// handed over, which the host frees outside the timing, kNoBlock, or nullptr on failure.
template <typename F>
double medianSeconds(F once) {
  return kqcss::bench::medianOfRuns([&] {
    const double start = kqcss::bench::seconds();
    void* block = once();
    const double took = kqcss::bench::seconds() - start;
    if (block == nullptr) return -1.0;
    if (block != kNoBlock) api.release(block);
    return took;
  });
}

// The text as the host hands it over: its bytes and a zero byte.
bool readFile(const char* path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A UTF-16 text ends with a zero unit, so two zero bytes end either kind.
  text.push_back('\0');
  text.push_back('\0');
  return true;
}

void* importText(const std::string& text) {
  void* table = nullptr;
  if (api.import(nullptr, nullptr, text.c_str(), &table, nullptr, nullptr) != 0) return nullptr;
  return table;
}

// The imported table placed in a document block, as a host holds it.
void* documentOf(void* table) {
  const auto* bytes = static_cast<const std::uint8_t*>(api.lock(table));
  std::vector<std::uint8_t> doc = kqcss::test::documentFromImportBlock(bytes, api.size(table));
  api.unlock(table);
  if (doc.empty()) return nullptr;
  void* block = api.alloc(kMoveable, doc.size());
  if (block == nullptr) return nullptr;
  std::memcpy(api.lock(block), doc.data(), doc.size());
  api.unlock(block);
  return block;
}

// A memory-mode export: the text block and its byte count, or nullptr.
void* exportDocument(void* document, std::int32_t& count) {
  void* text = nullptr;
  count = 0;
  if (api.exportStyles(document, kMemoryMode, &text, nullptr, &count) != 0) return nullptr;
  return text;
}

// A file-mode export into a scratch file, rewound before each run; true on success.
bool exportToFile(void* document, std::int32_t& count) {
  count = 0;
#ifdef _WIN32
  static HANDLE file = CreateFileA("kqcss-timing.tmp", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE,
                                   nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  void* handle = file;
#else
  static std::FILE* file = std::tmpfile();
  if (file == nullptr) return false;
  int fd = fileno(file);
  if (lseek(fd, 0, SEEK_SET) != 0) return false;
  void* handle = reinterpret_cast<void*>(static_cast<std::intptr_t>(fd));
#endif
  return api.exportStyles(document, handle, nullptr, nullptr, &count) == 0;
}

double megabytesPerSecond(std::size_t bytes, double secs) { return bytes / secs / 1e6; }

// The page faults the process has taken so far (each a fresh page from the kernel); 0 where the
// count is not at hand.
long minorFaults() {
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
#endif
}

int importFiles(int count, char** paths) {
  int status = 0;
  for (int i = 0; i < count; ++i) {
    std::string text;
    if (!readFile(paths[i], text)) {
      std::fprintf(stderr, "cannot read %s\n", paths[i]);
      status = 1;
      continue;
    }
    std::size_t bytes = text.size() - 2;
    long runs = 0;
    const long faultsBefore = minorFaults();
    double secs = medianSeconds([&] {
      ++runs;
      return importText(text);
    });
    const double faults = runs > 0 ? double(minorFaults() - faultsBefore) / double(runs) : 0;
    if (secs < 0) {
      std::fprintf(stderr, "import of %s failed\n", paths[i]);
      status = 1;
      continue;
    }
    std::printf("import %s bytes=%zu ms=%.3f MB/s=%.1f faults_per_call=%.0f\n", paths[i], bytes,
                secs * 1e3, megabytesPerSecond(bytes, secs), faults);
  }
  return status;
}

int scale(int count, char** sizes, bool timeImport) {
  for (int i = 0; i < count; ++i) {
    int n = std::atoi(sizes[i]);
    if (n <= 0) return 2;
    std::string css = kqcss::bench::generatedSheet(n);
    double importSecs = !timeImport ? 0 : medianSeconds([&] { return importText(css); });
    void* table = importText(css);
    void* document = table != nullptr ? documentOf(table) : nullptr;
    if (importSecs < 0 || document == nullptr) {
      std::fprintf(stderr, "import of %d selectors failed\n", n);
      return 1;
    }
    api.release(table);
    std::int32_t written = 0;
    double exportSecs = medianSeconds([&] { return exportDocument(document, written); });
    double fileSecs = medianSeconds([&] { return exportToFile(document, written) ? kNoBlock : nullptr; });
    api.release(document);
    if (exportSecs < 0 || fileSecs < 0) {
      std::fprintf(stderr, "export of %d styles failed\n", n);
      return 1;
    }
    std::printf(
        "scale n=%d sheet_bytes=%zu import_us_per_style=%.2f import_MB/s=%.1f css_bytes=%d "
        "export_us_per_style=%.2f export_MB/s=%.1f file_export_us_per_style=%.2f\n",
        n, css.size(), importSecs * 1e6 / n, megabytesPerSecond(css.size(), importSecs), written,
        exportSecs * 1e6 / n, megabytesPerSecond(static_cast<std::size_t>(written), exportSecs),
        fileSecs * 1e6 / n);
  }
  return 0;
}

long peakResidentKilobytes() {
#ifdef _WIN32
  return 0;
#else
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
#endif
}

// One import and one export of a file or of a generated sheet (a number), counted.
int calls(const char* what) {
  std::string text;
  char* end = nullptr;
  long n = std::strtol(what, &end, 10);
  if (end != what && *end == '\0' && n > 0) {
    text = kqcss::bench::generatedSheet(static_cast<int>(n));
    text.push_back('\0');
  } else if (!readFile(what, text)) {
    std::fprintf(stderr, "cannot read %s\n", what);
    return 1;
  }
  // The peak resident memory of the import alone: the input, the call and its output block.
  kqcss::bench::resetHeapCounts();
  void* table = importText(text);
  kqcss::bench::HeapCounts imported = kqcss::bench::heapCounts();
  long peakKb = peakResidentKilobytes();
  if (table == nullptr) {
    std::fprintf(stderr, "import of %s failed\n", what);
    return 1;
  }
  std::size_t tableBytes = api.size(table);
  std::size_t inputBytes = text.size();
  if (!kqcss::bench::heapCounted()) {
    std::printf("calls %s heap not counted in this build\n", what);
    api.release(table);
    return 0;
  }
  std::printf(
      "calls %s input_bytes=%zu table_bytes=%zu import_allocations=%llu import_peak_heap=%llu "
      "peak_rss_kb=%ld rss_per_input_output=%.2f",
      what, inputBytes, tableBytes, static_cast<unsigned long long>(imported.allocations),
      static_cast<unsigned long long>(imported.peakBytes), peakKb,
      peakKb * 1024.0 / static_cast<double>(inputBytes + tableBytes));

  // The export of the imported table, when the table makes a document the export takes (at
  // most 65 535 records, every name one a selector can hold).
  void* document = documentOf(table);
  api.release(table);
  std::int32_t written = 0;
  kqcss::bench::resetHeapCounts();
  void* css = document != nullptr ? exportDocument(document, written) : nullptr;
  kqcss::bench::HeapCounts exported = kqcss::bench::heapCounts();
  if (css != nullptr) {
    std::printf(" css_bytes=%d export_allocations=%llu export_peak_heap=%llu", written,
                static_cast<unsigned long long>(exported.allocations),
                static_cast<unsigned long long>(exported.peakBytes));
    api.release(css);
  } else {
    std::printf(" export=none");
  }
  std::printf("\n");
  if (document != nullptr) api.release(document);
  return 0;
}

int usage() {
  std::fprintf(stderr,
               "usage: kqcss_timing [--library PATH] import FILE... | scale N... | export N... | calls FILE|N\n"
               "       kqcss_timing sheet N\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "sheet") == 0 && std::atoi(argv[2]) > 0) {
    std::string css = kqcss::bench::generatedSheet(std::atoi(argv[2]));
    return std::fwrite(css.data(), 1, css.size(), stdout) == css.size() ? 0 : 1;
  }
  int at = 1;
  const char* library = KQCSS_TIMING_LIBRARY;
  if (at + 1 < argc && std::strcmp(argv[at], "--library") == 0) {
    library = argv[at + 1];
    at += 2;
  }
  if (at + 1 >= argc) return usage();
  if (!loadApi(library, api)) {
    std::fprintf(stderr, "cannot load the filter from %s\n", library);
    return 1;
  }
  std::string command = argv[at];
  int rest = argc - at - 1;
  char** args = argv + at + 1;
  if (command == "import") return importFiles(rest, args);
  if (command == "scale") return scale(rest, args, true);
  if (command == "export") return scale(rest, args, false);
  if (command == "calls" && rest == 1) return calls(args[0]);
  return usage();
}
