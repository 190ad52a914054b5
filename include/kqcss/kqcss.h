/* kqcss.h: the three functions a host calls, the FilterInfo structure and the result codes. */
#ifndef KQCSS_KQCSS_H
#define KQCSS_KQCSS_H

#include <stdint.h>

#if defined(KQCSS_STATIC)
#  define KQCSS_API
#elif defined(_WIN32)
#  if defined(KQCSS_BUILDING_LIBRARY)
#    define KQCSS_API __declspec(dllexport)
#  else
#    define KQCSS_API __declspec(dllimport)
#  endif
#else
#  define KQCSS_API __attribute__((visibility("default")))
#endif

/* The version of these headers. The library's own version is the same for a host built against
   the library it loads: on POSIX KQ_GetVersion gives it at run time, on Windows the version
   resource of kqcss.dll (VS_FIXEDFILEINFO, read with GetFileVersionInfo). */
#define KQCSS_VERSION_MAJOR 0
#define KQCSS_VERSION_MINOR 2
#define KQCSS_VERSION_PATCH 0
/* One number of a version, for comparing: KQCSS_VERSION_NUMBER(0, 1, 0) is 0x000100. */
#define KQCSS_VERSION_NUMBER(major, minor, patch) \
  ((uint32_t)(major) << 16 | (uint32_t)(minor) << 8 | (uint32_t)(patch))
#define KQCSS_VERSION \
  KQCSS_VERSION_NUMBER(KQCSS_VERSION_MAJOR, KQCSS_VERSION_MINOR, KQCSS_VERSION_PATCH)

/* kqcss.dll exports the three functions below and nothing else; libkqcss.so exports
   KQ_GetVersion besides. */
#if defined(_WIN32)
#  define KQCSS_POSIX_API
#else
#  define KQCSS_POSIX_API KQCSS_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Result codes of KQ_Import and KQ_Export. */
enum {
  KQ_RESULT_OK = 0,             /* success */
  KQ_RESULT_BAD_INPUT = 1,      /* no text to read: null, unreadable (also an ANSI or UTF-16 text
                                   that runs into unreadable memory before its end), first byte
                                   zero; document missing or malformed */
  KQ_RESULT_MEMORY = 3,         /* a global memory block could not be allocated, grown or locked */
  KQ_RESULT_OUTPUT = 5,         /* the file could not be cut or written, or no place for the block */
  KQ_RESULT_BAD_ARGUMENT = 9,   /* unusable handle pointer; a readable text with no rule (white
                                   space, a byte-order mark only, empty blocks, HTML); or any
                                   other failure */
  KQ_RESULT_NEWER_DATA = 10,    /* the document's data version is above 2000 */
  KQ_RESULT_BAD_STYLE_NAME = 11 /* a style name holds a character that cannot stand in a selector */
};

/* What GetFilterInfo reports: 56 bytes, little-endian. The caller sets size first;
   on return size is the number of bytes written (at most 56). */
typedef struct KQ_FilterInfo {
  uint32_t size;           /* offset 0 */
  uint32_t lowestVersion;  /* offset 4: 900 */
  uint32_t highestVersion; /* offset 8: 2000 */
  uint32_t constant1;      /* offset 12: 1 */
  uint8_t zero16[6];       /* offset 16 */
  uint16_t constant47;     /* offset 22: 47 */
  uint8_t zero24[32];      /* offset 24 */
} KQ_FilterInfo;

/* Reads CSS text (ANSI up to its zero byte, or UTF-16 with a byte-order mark and a zero unit)
   and stores a new movable global block holding the style table in *outHandle. The host owns
   and frees the block. The four reserved values are accepted and not used. */
KQCSS_API uint16_t KQ_Import(void* reserved1, void* reserved2, const void* text, void** outHandle,
                             void* reserved3, void* reserved4);

/* Writes the style table found in the host's document block as CSS text: to the open file
   handle, or, when file is all bits set, into a new movable global block stored in *outHandle
   (text plus one zero byte). *outCount receives the byte count when it is writable. */
KQCSS_API uint16_t KQ_Export(void* document, void* file, void** outHandle, const void* hostBlock,
                             int32_t* outCount);

/* Fills as much of *info as its size field allows. */
KQCSS_API void GetFilterInfo(KQ_FilterInfo* info);

#if !defined(_WIN32)
/* The version of the library that is loaded, as KQCSS_VERSION_NUMBER makes it: a host compares
   it with KQCSS_VERSION, the version it was built against. */
KQCSS_POSIX_API uint32_t KQ_GetVersion(void);
#endif

#ifdef __cplusplus
}
#endif

#endif /* KQCSS_KQCSS_H */
