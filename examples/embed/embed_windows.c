/* embed_windows.c: a small Windows host of kqcss.dll. It loads the library, finds the three
   exports by their ordinals, imports a style sheet, places the records in a minimal document
   block and exports that document in file mode, into a file it opened with CreateFileA.

   Build (mingw-w64; no import library needed, the DLL is found at run time):
     x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -I include \
         examples/embed/embed_windows.c -o embed_windows.exe
   Run next to kqcss.dll (the build puts it in build/windows-dll/bin/ or build/windows/bin/,
   cmake --install in PREFIX/bin/): embed_windows.exe [out.css] */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kqcss/kqcss.h"

typedef uint16_t (*ImportFn)(void*, void*, const void*, void**, void*, void*);
typedef uint16_t (*ExportFn)(void*, void*, void**, const void*, int32_t*);
typedef void (*InfoFn)(KQ_FilterInfo*);
/* GetProcAddress gives a FARPROC; a cast through void (*)(void) turns it into the real type. */
typedef void (*AnyFn)(void);

/* The minimal document: a 14-byte header, one empty chunk, the style table section with its
   8-byte head, a 48-byte table head and the records. */
enum { kChunkAt = 14, kSectionAt = 24, kTableHeadAt = 32, kTableHeadBytes = 48, kFirstRecordAt = 80 };

static void put16(unsigned char* at, unsigned value) {
  at[0] = (unsigned char)(value & 0xFF);
  at[1] = (unsigned char)((value >> 8) & 0xFF);
}

static void put32(unsigned char* at, uint32_t value) {
  put16(at, (unsigned)(value & 0xFFFF));
  put16(at + 2, (unsigned)(value >> 16));
}

static uint32_t get32(const unsigned char* at) {
  return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

/* A document block around the records of an import block, or NULL. */
static HGLOBAL placeInDocument(const unsigned char* table) {
  uint32_t first = get32(table + 4);
  uint32_t count = get32(table + 8);
  uint32_t recordBytes = get32(table) - first;
  HGLOBAL document;
  unsigned char* doc;

  if (count > 0xFFFF) return NULL; /* a table head counts its records in 16 bits */
  document = GlobalAlloc(GHND, kFirstRecordAt + (SIZE_T)recordBytes);
  if (document == NULL) return NULL;
  doc = (unsigned char*)GlobalLock(document);
  put16(doc + 0, 2000);                 /* data version */
  put16(doc + 2, 1);                    /* chunk count */
  put32(doc + 4, kChunkAt);             /* first chunk */
  put32(doc + kChunkAt, 0x00020000u);   /* chunk tag: no extra units, length 0 */
  put32(doc + kSectionAt + 4, 8 + kTableHeadBytes + recordBytes); /* section length */
  put16(doc + kTableHeadAt + 0, kTableHeadBytes);                 /* to the first record */
  put16(doc + kTableHeadAt + 32, (unsigned)count);                /* record count */
  memcpy(doc + kFirstRecordAt, table + first, recordBytes);
  GlobalUnlock(document);
  return document;
}

int main(int argc, char** argv) {
  static const char css[] =
      "h1 { font: bold 16pt Arial; color: navy }\r\n"
      "p.note { font-style: italic; text-align: justify }\r\n";
  const char* outPath = argc > 1 ? argv[1] : "embed_windows.css";
  HMODULE module;
  ImportFn import;
  ExportFn exportCss;
  InfoFn info;
  KQ_FilterInfo filterInfo;
  HGLOBAL table = NULL;
  HGLOBAL document;
  HANDLE file;
  int32_t written = 0;
  uint16_t result;
  const unsigned char* records;

  module = LoadLibraryA("kqcss.dll");
  if (module == NULL) {
    fprintf(stderr, "kqcss.dll not found\n");
    return 1;
  }
  /* By ordinal, as a host that does not know the names looks them up. */
  import = (ImportFn)(AnyFn)GetProcAddress(module, MAKEINTRESOURCEA(5));
  exportCss = (ExportFn)(AnyFn)GetProcAddress(module, MAKEINTRESOURCEA(6));
  info = (InfoFn)(AnyFn)GetProcAddress(module, MAKEINTRESOURCEA(7));
  if (import == NULL || exportCss == NULL || info == NULL) {
    fprintf(stderr, "kqcss.dll lacks an export\n");
    return 1;
  }

  memset(&filterInfo, 0, sizeof filterInfo);
  filterInfo.size = sizeof filterInfo;
  info(&filterInfo);
  printf("data versions %lu to %lu\n", (unsigned long)filterInfo.lowestVersion,
         (unsigned long)filterInfo.highestVersion);

  result = import(NULL, NULL, css, (void**)&table, NULL, NULL);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "KQ_Import failed with result %u\n", (unsigned)result);
    return 1;
  }
  records = (const unsigned char*)GlobalLock(table);
  printf("records: %lu\n", (unsigned long)get32(records + 8));
  document = placeInDocument(records);
  GlobalUnlock(table);
  GlobalFree(table); /* the style table was ours */
  if (document == NULL) return 1;

  /* File mode: the filter cuts the file at its current position and writes from there; the
     handle stays ours to close. */
  file = CreateFileA(outPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (file == INVALID_HANDLE_VALUE) {
    GlobalFree(document);
    return 1;
  }
  result = exportCss(document, file, NULL, NULL, &written);
  CloseHandle(file);
  GlobalFree(document);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "KQ_Export failed with result %u\n", (unsigned)result);
    return 1;
  }
  printf("wrote %ld bytes of CSS to %s\n", (long)written, outPath);

  FreeLibrary(module);
  return 0;
}
