/* A program outside the project that takes kqcss from an installed tree. */
#include <stdio.h>
#include <string.h>

#include <kqcss/kqcss.h>
#include <kqcss/posix_host.h>

int main(void) {
  KQ_FilterInfo info;
  memset(&info, 0, sizeof info);
  info.size = sizeof info;
  GetFilterInfo(&info);

  void* table = NULL;
  uint16_t result = KQ_Import(NULL, NULL, "h1, h2 { color: red }", &table, NULL, NULL);
  if (result != KQ_RESULT_OK) {
    printf("import failed: %u\n", (unsigned)result);
    return 1;
  }
  const unsigned char* block = (const unsigned char*)GlobalLock(table);
  uint32_t count;
  memcpy(&count, block + 8, sizeof count);
  GlobalUnlock(table);
  GlobalFree(table);
  printf("versions %u to %u, %u records\n", (unsigned)info.lowestVersion,
         (unsigned)info.highestVersion, (unsigned)count);
  return count == 2 && info.highestVersion == 2000 ? 0 : 1;
}
