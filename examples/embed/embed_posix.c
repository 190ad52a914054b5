/* embed_posix.c: a small POSIX host of libkqcss. It imports a style sheet, places the style
   records it gets back into a minimal document block, exports that document in memory mode and
   prints the CSS text the filter writes.

   Build and run from the project root, with the library built in build/native:
     gcc -std=c99 -Wall -Wextra -I include examples/embed/embed_posix.c \
         -L build/native -lkqcss -Wl,-rpath,$PWD/build/native -o embed_posix && ./embed_posix */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "kqcss/kqcss.h"
#include "kqcss/posix_host.h"

/* The minimal document: a 14-byte header, one empty chunk, then the style table section with
   an 8-byte section head, a 48-byte table head and the records. */
enum {
  kChunkAt = 14,
  kSectionAt = 24,
  kTableHeadAt = kSectionAt + 8,
  kTableHeadBytes = 48,
  kFirstRecordAt = kTableHeadAt + kTableHeadBytes
};

/* The blocks are little-endian whatever the machine: store and load byte by byte. */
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

/* Builds a document block around the records of an import block. Returns NULL when the table
   cannot hold them (a table head counts its records in 16 bits) or memory runs out. */
static void* placeInDocument(const unsigned char* table) {
  uint32_t total = get32(table);
  uint32_t first = get32(table + 4);
  uint32_t count = get32(table + 8);
  uint32_t recordBytes = total - first;
  void* document;
  unsigned char* doc;

  if (count > 0xFFFF) return NULL;
  document = GlobalAlloc(GHND, kFirstRecordAt + (size_t)recordBytes);
  if (document == NULL) return NULL;
  doc = (unsigned char*)GlobalLock(document);
  if (doc == NULL) {
    GlobalFree(document);
    return NULL;
  }
  put16(doc + 0, 2000);     /* data version */
  put16(doc + 2, 1);        /* chunk count */
  put32(doc + 4, kChunkAt); /* first chunk; entry count at 8 stays 0 */
  put32(doc + kChunkAt, 0x00020000u);  /* chunk tag: 2 in the high half, no extra units */
  /* the chunk's one 16-bit unit and its data length (0) stay zero */
  put32(doc + kSectionAt + 4, 8 + kTableHeadBytes + recordBytes); /* section length */
  put16(doc + kTableHeadAt + 0, kTableHeadBytes); /* distance to the first record */
  put16(doc + kTableHeadAt + 32, (unsigned)count); /* record count */
  memcpy(doc + kFirstRecordAt, table + first, recordBytes);
  GlobalUnlock(document);
  return document;
}

int main(void) {
  static const char css[] =
      "/* a small style sheet */\n"
      "h1 { font: bold 16pt Arial; color: navy; margin: 12pt 0pt 6pt 0pt }\n"
      "p.note { font-family: 'Times New Roman', serif; font-style: italic;"
      " text-indent: 1cm; text-align: justify }\n"
      "em { display: inline; font-style: italic; color: rgb(204, 0, 0) }\n";
  void* table = NULL;
  void* document;
  void* text = NULL;
  int32_t written = 0;
  const unsigned char* records;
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
  printf("records: %lu (%lu bytes)\n", (unsigned long)get32(records + 8),
         (unsigned long)get32(records));
  document = placeInDocument(records);
  GlobalUnlock(table);
  GlobalFree(table);
  if (document == NULL) {
    fprintf(stderr, "cannot place the records in a document\n");
    return 1;
  }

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
