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
#include <stdlib.h>
#include <string.h>

#include "kqcss/kqcss.h"

typedef uint16_t (*ImportFn)(void*, void*, const void*, void**, void*, void*);
typedef uint16_t (*ExportFn)(void*, void*, void**, const void*, int32_t*);
typedef void (*InfoFn)(KQ_FilterInfo*);
/* GetProcAddress gives a FARPROC; a cast through void (*)(void) turns it into the real type. */
typedef void (*AnyFn)(void);

/* The placing function of docs/embedding.md, "Placing imported records into a document": the
   records in a minimal document block, with the list type a host gives a paragraph style that
   sets none, and without the styles whose names the export refuses. */
/* The blocks are little-endian whatever the machine: load and store byte by byte. */
static uint32_t load16(const unsigned char* at) { return (uint32_t)at[0] | (uint32_t)at[1] << 8; }
static uint32_t load32(const unsigned char* at) { return load16(at) | load16(at + 2) << 16; }
static void store16(unsigned char* at, uint32_t value) {
  at[0] = (unsigned char)(value & 0xFF);
  at[1] = (unsigned char)((value >> 8) & 0xFF);
}
static void store32(unsigned char* at, uint32_t value) {
  store16(at, value & 0xFFFF);
  store16(at + 2, value >> 16);
}

/* Nonzero when KQ_Export would refuse the record's name: a paragraph or character style
   whose UTF-16 name holds one of # { } / @ \. */
static int exportRefusesName(const unsigned char* record) {
  uint32_t kind = load16(record + 4), nameSize = load16(record + 246), i;
  if (kind != 1 && kind != 2) return 0;
  for (i = 0; i + 1 < nameSize; i += 2) {
    uint32_t unit = load16(record + 274 + i);
    if (unit == 0) break;
    if (unit == '#' || unit == '{' || unit == '}' || unit == '/' || unit == '@' || unit == '\\')
      return 1;
  }
  return 0;
}

/* table: the locked import block. Returns a new document block holding its records, every
   one but those whose names the export refuses (their count in *leftOut), or NULL when the
   records do not fit one table or memory runs out. */
static void* placeRecords(const unsigned char* table, uint32_t* leftOut) {
  uint32_t first = load32(table + 4), count = load32(table + 8);
  uint32_t i, at, kept = 0, keptBytes = 0;
  uint16_t* position; /* the new 1-based position of record i + 1; 0 when left out */
  void* document;
  unsigned char* doc;

  *leftOut = 0;
  if (count > 0xFFFF) return NULL; /* a table head counts in 16 bits */
  position = (uint16_t*)calloc((size_t)count + 1, sizeof *position);
  if (position == NULL) return NULL;
  for (i = 0, at = first; i < count; ++i, at += load32(table + at)) {
    if (exportRefusesName(table + at)) {
      ++*leftOut;
    } else {
      position[i + 1] = (uint16_t)++kept;
      keptBytes += load32(table + at);
    }
  }
  document = GlobalAlloc(GHND, 80 + (size_t)keptBytes);
  doc = document != NULL ? (unsigned char*)GlobalLock(document) : NULL;
  if (doc == NULL) {
    if (document != NULL) GlobalFree(document);
    free(position);
    return NULL;
  }
  store16(doc + 0, 2000);               /* data version */
  store16(doc + 2, 1);                  /* one chunk ... */
  store32(doc + 4, 14);                 /* ... at byte 14; no entries */
  store32(doc + 14, 0x00020000);        /* chunk tag; unit and length stay 0 */
  store32(doc + 28, 8 + 48 + keptBytes); /* section length (section at 24) */
  store16(doc + 32, 48);                /* table head at 32: to the first record */
  store16(doc + 64, kept);              /* record count, table head offset 32 */
  {
    unsigned char* out = doc + 80;
    for (i = 0, at = first; i < count; ++i, at += load32(table + at)) {
      uint32_t length = load32(table + at), parent = load16(table + at + 8);
      if (position[i + 1] == 0) continue;
      memcpy(out, table + at, length);
      if ((load32(out + 252) & 0x800) == 0) store16(out + 212, 1); /* no list */
      if (parent > 1 && parent <= count && parent < 0x8000) store16(out + 8, position[parent]);
      out += length;
    }
  }
  GlobalUnlock(document);
  free(position);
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
  uint32_t leftOut = 0;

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
  printf("records: %lu\n", (unsigned long)load32(records + 8));
  document = placeRecords(records, &leftOut);
  GlobalUnlock(table);
  GlobalFree(table); /* the style table was ours */
  if (document == NULL) return 1;
  if (leftOut > 0) printf("styles left out, whose names cannot be selectors: %lu\n", (unsigned long)leftOut);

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
