/* A host ported from Windows that keeps its own GlobalAlloc, GlobalLock, GlobalUnlock and
   GlobalFree, plain functions over malloc of the same names as libkqcss's. Its own calls must
   reach its own functions and the filter's calls the library's: the import, the export and the
   blocks they hand over work, and the host's functions are never called by the filter. The host
   reaches the library's memory calls through dlsym on the library's handle. */
#define _POSIX_C_SOURCE 200809L
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kqcss/kqcss.h"

static int hostCalls;

/* The host's own global memory: a fixed block is its address. */
void* GlobalAlloc(unsigned flags, size_t bytes) {
  (void)flags;
  ++hostCalls;
  return calloc(1, bytes ? bytes : 1);
}
void* GlobalLock(void* block) {
  ++hostCalls;
  return block;
}
int GlobalUnlock(void* block) {
  (void)block;
  ++hostCalls;
  return 1;
}
void* GlobalFree(void* block) {
  ++hostCalls;
  free(block);
  return NULL;
}

typedef void* (*AllocFn)(unsigned, size_t);
typedef void* (*LockFn)(void*);
typedef int (*UnlockFn)(void*);
typedef void* (*FreeFn)(void*);

/* The library's own memory calls, found with dlsym. */
static AllocFn kqAlloc;
static LockFn kqLock;
static UnlockFn kqUnlock;
static FreeFn kqFree;

/* The placing function of docs/embedding.md, its memory calls taken to the library's. */
#define GHND 0x42u
#define GlobalAlloc(flags, bytes) kqAlloc(flags, bytes)
#define GlobalLock(block) kqLock(block)
#define GlobalUnlock(block) kqUnlock(block)
#define GlobalFree(block) kqFree(block)
#include "doc_placement.c"
#undef GlobalAlloc
#undef GlobalLock
#undef GlobalUnlock
#undef GlobalFree

static int fail(const char* what) {
  printf("FAILED: %s (the host's own functions were called %d times)\n", what, hostCalls);
  return 1;
}

int main(void) {
  /* The library the program was linked with, already loaded: its own symbols. */
  void* library = dlopen("libkqcss.so.0", RTLD_NOW | RTLD_NOLOAD);
  void* table = NULL;
  void* document;
  void* text = NULL;
  const unsigned char* block;
  uint32_t leftOut = 0;
  int32_t written = 0;
  uint16_t result;
  void* own;

  if (library == NULL) return fail("libkqcss.so.0 is not loaded");
  kqAlloc = (AllocFn)(uintptr_t)dlsym(library, "GlobalAlloc");
  kqLock = (LockFn)(uintptr_t)dlsym(library, "GlobalLock");
  kqUnlock = (UnlockFn)(uintptr_t)dlsym(library, "GlobalUnlock");
  kqFree = (FreeFn)(uintptr_t)dlsym(library, "GlobalFree");
  if (!kqAlloc || !kqLock || !kqUnlock || !kqFree) return fail("dlsym of the memory calls");
  if (kqAlloc == GlobalAlloc || kqLock == GlobalLock) return fail("dlsym gave the host's own");

  result = KQ_Import(NULL, NULL, "h1 { color: navy } p.note { font-style: italic }", &table,
                     NULL, NULL);
  if (result != KQ_RESULT_OK) return fail("KQ_Import");
  if (hostCalls != 0) return fail("KQ_Import called the host's functions");
  /* The block is the library's movable block: its handle is not an address. */
  block = (const unsigned char*)kqLock(table);
  if (block == NULL || block == table) return fail("the library's GlobalLock of the table");
  if (load32(block + 8) != 2) return fail("the record count");
  document = placeRecords(block, &leftOut);
  kqUnlock(table);
  kqFree(table);
  if (document == NULL) return fail("placing the records with the library's GlobalAlloc");

  result = KQ_Export(document, (void*)(intptr_t)-1, &text, NULL, &written);
  kqFree(document);
  if (result != KQ_RESULT_OK) return fail("KQ_Export");
  if (strstr((const char*)kqLock(text), "p.note {") == NULL) return fail("the exported text");
  kqUnlock(text);
  kqFree(text);
  if (hostCalls != 0) return fail("KQ_Export called the host's functions");

  /* The host's own calls still reach its own functions. */
  own = GlobalAlloc(0, 16);
  GlobalFree(own);
  if (hostCalls != 2) return fail("the host's own GlobalAlloc and GlobalFree");
  printf("the filter kept to its own global memory; the host's own functions served the host\n");
  return 0;
}
