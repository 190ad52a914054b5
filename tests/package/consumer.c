/* A program outside the project that takes kqcss from an installed tree: it imports a sheet,
   places the records in a minimal document and exports it in memory mode. The same source is
   built against the Linux package and, with mingw-w64, against the Windows import library. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#define NO_FILE INVALID_HANDLE_VALUE
#else
#include <kqcss/posix_host.h>
#define NO_FILE KQ_NO_FILE
#endif
#include <kqcss/kqcss.h>

static uint32_t get32(const unsigned char* at) {
  return (uint32_t)at[0] | (uint32_t)at[1] << 8 | (uint32_t)at[2] << 16 | (uint32_t)at[3] << 24;
}

static void put32(unsigned char* at, uint32_t value) {
  at[0] = (unsigned char)(value & 0xFF);
  at[1] = (unsigned char)((value >> 8) & 0xFF);
  at[2] = (unsigned char)((value >> 16) & 0xFF);
  at[3] = (unsigned char)(value >> 24);
}

int main(void) {
  KQ_FilterInfo info;
  void* table = NULL;
  void* document;
  void* text = NULL;
  unsigned char* doc;
  const unsigned char* block;
  uint32_t count, first, recordBytes;
  int32_t written = 0;
  uint16_t result;

#ifndef _WIN32
  /* The library loaded is the one the program was built against. */
  if (KQ_GetVersion() != KQCSS_VERSION) {
    printf("built against %06lx, loaded %06lx\n", (unsigned long)KQCSS_VERSION,
           (unsigned long)KQ_GetVersion());
    return 1;
  }
#endif
  memset(&info, 0, sizeof info);
  info.size = sizeof info;
  GetFilterInfo(&info);

  result = KQ_Import(NULL, NULL, "h1, h2 { color: red }", &table, NULL, NULL);
  if (result != KQ_RESULT_OK) {
    printf("import failed: %u\n", (unsigned)result);
    return 1;
  }
  block = (const unsigned char*)GlobalLock(table);
  count = get32(block + 8);
  first = get32(block + 4);
  recordBytes = get32(block) - first;

  /* The smallest document the export takes: header, one empty chunk, the table section. */
  document = GlobalAlloc(GHND, 80 + (size_t)recordBytes);
  doc = (unsigned char*)GlobalLock(document);
  doc[0] = 2000 & 0xFF;
  doc[1] = 2000 >> 8;
  doc[2] = 1;
  put32(doc + 4, 14);
  put32(doc + 14, 0x00020000u);
  put32(doc + 28, 8 + 48 + recordBytes);
  doc[32] = 48;
  doc[64] = (unsigned char)count;
  memcpy(doc + 80, block + first, recordBytes);
  GlobalUnlock(document);
  GlobalUnlock(table);
  GlobalFree(table);

  result = KQ_Export(document, NO_FILE, &text, NULL, &written);
  GlobalFree(document);
  if (result != KQ_RESULT_OK) {
    printf("export failed: %u\n", (unsigned)result);
    return 1;
  }
  printf("versions %u to %u, %u records, %ld bytes of CSS\n", (unsigned)info.lowestVersion,
         (unsigned)info.highestVersion, (unsigned)count, (long)written);
  result = strstr((const char*)GlobalLock(text), "h2 {") != NULL ? 0 : 1;
  GlobalUnlock(text);
  GlobalFree(text);
  return count == 2 && info.highestVersion == 2000 && written > 0 ? result : 1;
}
