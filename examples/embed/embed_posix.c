/* embed_posix.c: a small POSIX host of libkqcss. It imports a style sheet, places the style
   records it gets back into a minimal document block, exports that document in memory mode and
   prints the CSS text the filter writes.

   Build and run from the project root, with the library built in build/native:
     gcc -std=c99 -Wall -Wextra -I include examples/embed/embed_posix.c \
         -L build/native -lkqcss -Wl,-rpath,$PWD/build/native -o embed_posix && ./embed_posix */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "kqcss/kqcss.h"
#include "kqcss/posix_host.h"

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

int main(void) {
  static const char css[] =
      "/* a small style sheet */\n"
      "h1 { font: bold 16pt Arial; color: navy; margin: 12pt 0pt 6pt 0pt }\n"
      "p.note { font-family: 'Times New Roman', serif; font-style: italic;"
      " text-indent: 1cm; text-align: justify }\n"
      "em { display: inline; font-style: italic; color: rgb(204, 0, 0) }\n"
      "#main { margin-left: 2em }\n";
  void* table = NULL;
  void* document;
  void* text = NULL;
  int32_t written = 0;
  const unsigned char* records;
  uint32_t leftOut = 0;
  uint16_t result;

  /* CSS text is read in the ANSI code page: 1252 unless the host sets another. */
  KQ_SetAnsiCodePage(1252);

  result = KQ_Import(NULL, NULL, css, &table, NULL, NULL);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "KQ_Import failed with result %u\n", (unsigned)result);
    return 1;
  }

  /* The style table is ours now: lock it to read it, free it when done. */
  records = (const unsigned char*)GlobalLock(table);
  if (records == NULL) {
    GlobalFree(table);
    return 1;
  }
  printf("records: %lu (%lu bytes)\n", (unsigned long)load32(records + 8),
         (unsigned long)load32(records));
  document = placeRecords(records, &leftOut);
  GlobalUnlock(table);
  GlobalFree(table);
  if (document == NULL) {
    fprintf(stderr, "cannot place the records in a document\n");
    return 1;
  }
  if (leftOut > 0) printf("styles left out, whose names cannot be selectors: %lu\n", (unsigned long)leftOut);

  /* Memory mode: no file, the text comes back in a new block that we own. */
  result = KQ_Export(document, KQ_NO_FILE, &text, NULL, &written);
  GlobalFree(document);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "KQ_Export failed with result %u\n", (unsigned)result);
    return 1;
  }

  /* The block holds the text and one zero byte after it. */
  printf("css: %ld bytes\n", (long)written);
  fputs((const char*)GlobalLock(text), stdout);
  GlobalUnlock(text);
  GlobalFree(text);
  return 0;
}
