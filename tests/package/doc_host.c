/* A host written from docs/embedding.md: the placing function is the one on that page, which
   the build copies from it (doc_placement.c). For each IN OUT pair it reads the style sheet IN,
   imports it (UTF-8 text with characters beyond ASCII as UTF-16 with a byte-order mark, other
   text as it is), places the records in a document, exports it in memory mode and writes the
   CSS to OUT. Exits with the first result code that is not 0. */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#define NO_FILE INVALID_HANDLE_VALUE
#else
#include "kqcss/posix_host.h"
#define NO_FILE KQ_NO_FILE
#endif
#include "kqcss/kqcss.h"

#include "doc_placement.c"

static unsigned char* readFile(const char* path, size_t* size) {
  FILE* file = fopen(path, "rb");
  unsigned char* bytes = NULL;
  size_t filled = 0, room = 0;
  if (file == NULL) return NULL;
  for (;;) {
    size_t got;
    if (filled == room) {
      unsigned char* grown;
      room = room ? 2 * room : 1 << 16;
      grown = (unsigned char*)realloc(bytes, room + 1);
      if (grown == NULL) break;
      bytes = grown;
    }
    got = fread(bytes + filled, 1, room - filled, file);
    filled += got;
    if (got == 0) break;
  }
  fclose(file);
  if (bytes != NULL) bytes[filled] = 0;
  *size = filled;
  return bytes;
}

/* UTF-16LE with a byte-order mark and a zero unit when the bytes are valid UTF-8 beyond ASCII,
   else NULL. A UTF-8 byte-order mark is dropped. */
static unsigned char* utf8ToUtf16(const unsigned char* text, size_t size) {
  size_t i = 0, out = 2;
  int beyondAscii = 0;
  unsigned char* wide = (unsigned char*)malloc(4 * size + 4);
  if (wide == NULL) return NULL;
  wide[0] = 0xFF;
  wide[1] = 0xFE;
  if (size >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF) i = 3, beyondAscii = 1;
  while (i < size) {
    uint32_t c = text[i], need = 0, k;
    if (c >= 0xF0 && c <= 0xF4) need = 3, c &= 0x07;
    else if (c >= 0xE0 && c <= 0xEF) need = 2, c &= 0x0F;
    else if (c >= 0xC2 && c <= 0xDF) need = 1, c &= 0x1F;
    else if (c >= 0x80) break;
    if (i + need >= size && need > 0) break;
    for (k = 1; k <= need; ++k) {
      if ((text[i + k] & 0xC0) != 0x80) break;
      c = c << 6 | (text[i + k] & 0x3F);
    }
    if (k <= need || (need == 2 && (c < 0x800 || (c >= 0xD800 && c <= 0xDFFF))) ||
        (need == 3 && (c < 0x10000 || c > 0x10FFFF)))
      break;
    if (need > 0) beyondAscii = 1;
    i += need + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      store16(wide + out, 0xD800 + (c >> 10));
      store16(wide + out + 2, 0xDC00 + (c & 0x3FF));
      out += 4;
    } else {
      store16(wide + out, c);
      out += 2;
    }
  }
  if (i < size || !beyondAscii) {
    free(wide);
    return NULL;
  }
  store16(wide + out, 0);
  return wide;
}

static int convertOne(const char* in, const char* outPath) {
  size_t size = 0;
  unsigned char* text = readFile(in, &size);
  unsigned char* wide;
  void* table = NULL;
  void* document;
  void* css = NULL;
  int32_t written = 0;
  uint32_t leftOut = 0;
  uint16_t result;
  FILE* out;

  if (text == NULL) {
    fprintf(stderr, "%s: cannot be read\n", in);
    return 1;
  }
  wide = utf8ToUtf16(text, size);
  result = KQ_Import(NULL, NULL, wide != NULL ? (const void*)wide : (const void*)text, &table,
                     NULL, NULL);
  free(wide);
  free(text);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "%s: KQ_Import gave %u\n", in, (unsigned)result);
    return result;
  }
  document = placeRecords((const unsigned char*)GlobalLock(table), &leftOut);
  GlobalUnlock(table);
  GlobalFree(table);
  if (document == NULL) {
    fprintf(stderr, "%s: the records do not fit a document\n", in);
    return 1;
  }
  if (leftOut > 0) fprintf(stderr, "%s: left out %u styles\n", in, (unsigned)leftOut);
  result = KQ_Export(document, NO_FILE, &css, NULL, &written);
  GlobalFree(document);
  if (result != KQ_RESULT_OK) {
    fprintf(stderr, "%s: KQ_Export gave %u\n", in, (unsigned)result);
    return result;
  }
  out = fopen(outPath, "wb");
  if (out == NULL || fwrite(GlobalLock(css), 1, (size_t)written, out) != (size_t)written) {
    fprintf(stderr, "%s: cannot be written\n", outPath);
    if (out != NULL) fclose(out);
    GlobalFree(css);
    return 1;
  }
  fclose(out);
  GlobalUnlock(css);
  GlobalFree(css);
  return 0;
}

int main(int argc, char** argv) {
  int i;
  for (i = 1; i + 1 < argc; i += 2) {
    int result = convertOne(argv[i], argv[i + 1]);
    if (result != 0) return result;
  }
  return argc >= 3 && argc % 2 == 1 ? 0 : 2;
}
