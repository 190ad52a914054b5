/* A host that links nothing of kqcss: it opens the library at run time, as docs/embedding.md
   "Loading the library at run time" tells, finds the functions with dlsym, asks the version,
   and imports and frees a table through the library's own memory calls.
   Usage: dlopen_host LIBRARY (the path of libkqcss.so.0) */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>

#include "kqcss/kqcss.h"

typedef uint16_t (*ImportFn)(void*, void*, const void*, void**, void*, void*);
typedef uint32_t (*VersionFn)(void);
typedef void* (*LockFn)(void*);
typedef int (*UnlockFn)(void*);
typedef void* (*FreeFn)(void*);

int main(int argc, char** argv) {
  void* kq;
  ImportFn import;
  VersionFn version;
  LockFn lock;
  UnlockFn unlock;
  FreeFn release;
  void* table = NULL;
  const unsigned char* block;
  uint16_t result;
  unsigned count;

  if (argc != 2) return 2;
  kq = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (kq == NULL) {
    printf("FAILED: dlopen: %s\n", dlerror());
    return 1;
  }
  import = (ImportFn)(uintptr_t)dlsym(kq, "KQ_Import");
  version = (VersionFn)(uintptr_t)dlsym(kq, "KQ_GetVersion");
  lock = (LockFn)(uintptr_t)dlsym(kq, "GlobalLock");
  unlock = (UnlockFn)(uintptr_t)dlsym(kq, "GlobalUnlock");
  release = (FreeFn)(uintptr_t)dlsym(kq, "GlobalFree");
  if (!import || !version || !lock || !unlock || !release) {
    printf("FAILED: dlsym\n");
    return 1;
  }
  if (version() != KQCSS_VERSION) {
    printf("FAILED: the library is version %06lx, the header %06lx\n", (unsigned long)version(),
           (unsigned long)KQCSS_VERSION);
    return 1;
  }
  result = import(NULL, NULL, "h1, h2 { color: red }", &table, NULL, NULL);
  if (result != KQ_RESULT_OK) {
    printf("FAILED: KQ_Import gave %u\n", (unsigned)result);
    return 1;
  }
  block = (const unsigned char*)lock(table);
  count = block != NULL ? block[8] : 0;
  unlock(table);
  release(table);
  if (count != 2) {
    printf("FAILED: %u records\n", count);
    return 1;
  }
  printf("loaded %s at run time, version %lu.%lu.%lu, imported 2 records\n", argv[1],
         (unsigned long)(version() >> 16), (unsigned long)(version() >> 8 & 0xFF),
         (unsigned long)(version() & 0xFF));
  /* The library stays loaded, as a host keeps the filters it has opened. */
  return 0;
}
