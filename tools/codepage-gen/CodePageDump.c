/* codepage-dump: prints the conversion tables of one ANSI code page as the C++ source that the
 * POSIX layer of kqcss reads (src/platform/posix/CodePage<N>Table.cpp).
 *
 * It is a Windows program: it asks the system's own MultiByteToWideChar, WideCharToMultiByte,
 * IsDBCSLeadByteEx and GetCPInfoExA about every byte, every lead and trail byte pair and every
 * UTF-16 unit, with the flags the filter passes (0, no default character), so the tables hold
 * the best-fit mappings and default characters that the system applies. generate.sh (beside
 * this file) builds it with mingw-w64, runs it under Wine for every page and writes the files.
 *
 * It also checks that the system behaves as the POSIX layer's model of a code page assumes
 * (a lone lead byte is one unit, a pair is one unit or its lead stands alone, a unit becomes one
 * character of one or two bytes) and fails, printing what broke the model, where it does not.
 *
 * Usage: codepage-dump.exe CODEPAGE > CodePage<CODEPAGE>Table.cpp
 */
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

/* Both sparse maps (pair to unit, unit to bytes) are cut into blocks of 1 << kShift entries;
 * equal blocks are stored once and an index gives each key range its block. Block 0 is all
 * zero. 6 makes the smallest tables of the 14 pages (5 and 7 make 2% and 11% more). Keep
 * kShift in step with kCodePageBlockShift in CodePageTables.h. */
enum { kShift = 6, kBlock = 1 << kShift, kBlocks = 0x10000 >> kShift };

static unsigned codePage;

static void fail(const char *what, unsigned a, unsigned b) {
  fprintf(stderr, "codepage-dump: code page %u: %s (0x%X 0x%X)\n", codePage, what, a, b);
  exit(1);
}

/* The units MultiByteToWideChar gives for these bytes; returns their count. */
static int toUnits(const unsigned char *bytes, int length, WCHAR *units) {
  return MultiByteToWideChar(codePage, 0, (const char *)bytes, length, units, 8);
}

struct SparseMap {
  unsigned short values[0x10000];
  unsigned short index[kBlocks];
  unsigned short *blocks; /* blockCount blocks of kBlock values */
  int blockCount;
};

static void compact(struct SparseMap *map) {
  map->blocks = calloc(kBlocks + 1, kBlock * sizeof(unsigned short));
  map->blockCount = 1; /* block 0: all zero */
  for (int b = 0; b < kBlocks; ++b) {
    const unsigned short *values = map->values + b * kBlock;
    int found = -1;
    for (int k = 0; k < map->blockCount && found < 0; ++k) {
      if (memcmp(map->blocks + k * kBlock, values, kBlock * sizeof(unsigned short)) == 0) found = k;
    }
    if (found < 0) {
      found = map->blockCount++;
      memcpy(map->blocks + found * kBlock, values, kBlock * sizeof(unsigned short));
    }
    map->index[b] = (unsigned short)found;
  }
}

static void printValues(const char *type, const char *name, const unsigned short *values,
                        int count, int perLine) {
  const int digits = strcmp(type, "std::uint8_t") == 0 ? 2 : 4;
  printf("const %s %s[%d] = {\n", type, name, count);
  for (int i = 0; i < count; ++i) {
    printf("%s0x%0*X,%s", i % perLine == 0 ? "    " : " ", digits, values[i],
           i % perLine == perLine - 1 || i == count - 1 ? "\n" : "");
  }
  printf("};\n");
}

static void printMap(const char *what, struct SparseMap *map) {
  char name[64];
  compact(map);
  snprintf(name, sizeof name, "k%sIndex", what);
  printValues("std::uint16_t", name, map->index, kBlocks, 12);
  snprintf(name, sizeof name, "k%sBlocks", what);
  printf("// %d blocks\n", map->blockCount);
  printValues("std::uint16_t", name, map->blocks, map->blockCount * kBlock, 12);
}

static struct SparseMap pairs, encodings;

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: codepage-dump.exe CODEPAGE\n");
    return 2;
  }
  codePage = (unsigned)strtoul(argv[1], NULL, 10);
  _setmode(_fileno(stdout), _O_BINARY);

  CPINFOEXA info;
  if (!GetCPInfoExA(codePage, 0, &info)) fail("GetCPInfoExA fails", 0, 0);
  const int doubleByte = info.MaxCharSize == 2;
  if (info.MaxCharSize != 1 && !doubleByte) fail("characters of more than two bytes", 0, 0);
  const int defaultLength = info.DefaultChar[1] != 0 ? 2 : 1;

  unsigned char lead[256] = {0};
  for (int b = 0; b < 256; ++b) lead[b] = IsDBCSLeadByteEx(codePage, (BYTE)b) ? 1 : 0;
  if (!doubleByte) {
    for (int b = 0; b < 256; ++b)
      if (lead[b]) fail("a lead byte in a single-byte page", b, 0);
  }

  /* Every byte alone; a lead byte without a trail, and before a zero byte, too. */
  unsigned short byteUnits[256];
  WCHAR units[8];
  for (int b = 0; b < 256; ++b) {
    const unsigned char bytes[2] = {(unsigned char)b, 0};
    if (toUnits(bytes, 1, units) != 1) fail("a byte is not one unit", b, 0);
    byteUnits[b] = units[0];
    if (toUnits(bytes, 2, units) != 2 || units[0] != byteUnits[b] || units[1] != 0)
      fail("a byte before a zero byte is not itself", b, 0);
  }

  /* Every pair of a lead byte and a byte after it: one unit, or the lead alone and the byte. */
  if (doubleByte) {
    for (int l = 0; l < 256; ++l) {
      if (!lead[l]) continue;
      for (int t = 1; t < 256; ++t) {
        const unsigned char bytes[2] = {(unsigned char)l, (unsigned char)t};
        const int n = toUnits(bytes, 2, units);
        if (n == 1) {
          if (units[0] == 0) fail("a pair becomes U+0000", l, t);
          pairs.values[l << 8 | t] = units[0];
        } else if (n != 2 || units[0] != byteUnits[l] || (!lead[t] && units[1] != byteUnits[t])) {
          fail("a lead byte that does not pair is not itself", l, t);
        }
      }
    }
  }

  /* Every UTF-16 unit but U+0000: its bytes as the filter gets them (no default character, no
   * flag for its use), and whether the system used the default character for it. */
  for (unsigned u = 1; u < 0x10000; ++u) {
    const WCHAR unit = (WCHAR)u;
    char bytes[8];
    char again[8];
    BOOL usedDefault = FALSE;
    const int n = WideCharToMultiByte(codePage, 0, &unit, 1, bytes, 8, NULL, NULL);
    const int m = WideCharToMultiByte(codePage, 0, &unit, 1, again, 8, NULL, &usedDefault);
    if (n < 1 || n > 2 || n != m || memcmp(bytes, again, n) != 0)
      fail("a unit is not one character of one or two bytes", u, n);
    const unsigned char first = (unsigned char)bytes[0];
    const unsigned char second = (unsigned char)bytes[1];
    if (n == 2 && !lead[first]) fail("a character of two bytes has no lead byte", u, first);
    if (n == 1 && lead[first]) fail("a character of one byte is a lead byte", u, first);
    if (usedDefault) {
      if (n != defaultLength || (unsigned char)info.DefaultChar[0] != first ||
          (n == 2 && (unsigned char)info.DefaultChar[1] != second)) {
        fail("a lacking character is not the default character", u, first);
      }
      continue; /* 0: the page lacks it */
    }
    encodings.values[u] = (unsigned short)(n == 1 ? first : first << 8 | second);
  }

  printf("// Code page %u: generated by tools/codepage-gen/generate.sh from the conversions of\n"
         "// Windows itself; do not edit. Regenerate with: bash tools/codepage-gen/generate.sh\n",
         codePage);
  printf("#include \"platform/posix/CodePageTables.h\"\n\n");
  printf("namespace kqcss::posix {\nnamespace {\n\n");
  printf("// clang-format off\n");
  printf("// The unit of each byte on its own (of a lead byte: with no trail byte after it).\n");
  printValues("char16_t", "kByteUnits", byteUnits, 256, 12);
  if (doubleByte) {
    unsigned short leadBits[32] = {0};
    for (int b = 0; b < 256; ++b)
      if (lead[b]) leadBits[b >> 3] |= (unsigned short)(1u << (b & 7));
    printf("\n// Bit b & 7 of entry b >> 3 is set for a lead byte.\n");
    printValues("std::uint8_t", "kLeadBytes", leadBits, 32, 12);
    printf("\n// The unit of lead << 8 | trail; 0 where the trail byte does not pair with the lead.\n");
    printMap("Pair", &pairs);
  }
  printf("\n// The bytes of each unit: a byte below 0x100, lead << 8 | trail above; 0 where the\n"
         "// page lacks the character.\n");
  printMap("Encoding", &encodings);
  printf("// clang-format on\n\n}  // namespace\n\n");
  printf("extern const CodePageTable kCodePage%u = {\n", codePage);
  printf("    %u, {0x%02X, 0x%02X}, %d, kByteUnits, %s,\n", codePage,
         (unsigned char)info.DefaultChar[0], (unsigned char)info.DefaultChar[1], defaultLength,
         doubleByte ? "kLeadBytes" : "nullptr");
  printf("    {%s, %s}, {kEncodingIndex, kEncodingBlocks},\n",
         doubleByte ? "kPairIndex" : "nullptr", doubleByte ? "kPairBlocks" : "nullptr");
  printf("};\n\n}  // namespace kqcss::posix\n");
  return fflush(stdout) == 0 ? 0 : 1;
}
