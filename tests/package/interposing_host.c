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

static uint32_t get32(const unsigned char* at) {
  return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

static void put32(unsigned char* at, uint32_t value) {
  at[0] = (unsigned char)(value & 0xFF);
  at[1] = (unsigned char)((value >> 8) & 0xFF);
  at[2] = (unsigned char)((value >> 16) & 0xFF);
  at[3] = (unsigned char)(value >> 24);
}

static int fail(const char* what) {
  printf("FAILED: %s (the host's own functions were called %d times)\n", what, hostCalls);
  return 1;
}

int main(void) {
  /* The library the program was linked with, already loaded: its own symbols. */
  void* library = dlopen("libkqcss.so.0", RTLD_NOW | RTLD_NOLOAD);
  AllocFn kqAlloc;
  LockFn kqLock;
  UnlockFn kqUnlock;
  FreeFn kqFree;
  void* table = NULL;
  void* document;
  void* text = NULL;
  const unsigned char* block;
  unsigned char* doc;
  uint32_t count, first, recordBytes, at;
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
  count = get32(block + 8);
  first = get32(block + 4);
  recordBytes = get32(block) - first;
  if (count != 2) return fail("the record count");

  document = kqAlloc(0x42 /* GHND */, 80 + (size_t)recordBytes);
  doc = (unsigned char*)kqLock(document);
  if (doc == NULL) return fail("the library's GlobalAlloc of the document");
  doc[0] = 2000 & 0xFF;
  doc[1] = 2000 >> 8;
  doc[2] = 1;
  put32(doc + 4, 14);
  put32(doc + 14, 0x00020000u);
  put32(doc + 28, 8 + 48 + recordBytes);
  doc[32] = 48;
  doc[64] = (unsigned char)count;
  memcpy(doc + 80, block + first, recordBytes);
  for (at = 80; at < 80 + recordBytes; at += get32(doc + at)) {
    if ((get32(doc + at + 252) & 0x800) == 0) doc[at + 212] = 1; /* no list */
  }
  kqUnlock(document);
  kqUnlock(table);
  kqFree(table);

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
