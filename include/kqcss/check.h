/* check.h: KQ_Check, what the filter's import does not use in a style sheet, told line by line.
   It is no part of the host interface: libkqcss.so exports it beside the host's calls, kqcss.dll
   does not, and the Windows install ships neither this header nor a static library. On Windows
   only a program built in the project's own build tree has it, linked with the static filter
   library kqcss_filter there, as kqcss.exe is; a host runs `kqcss.exe check`. */
#ifndef KQCSS_CHECK_H
#define KQCSS_CHECK_H

#include <stdint.h>

#if defined(_WIN32)
#  define KQCSS_CHECK_API
#else
#  define KQCSS_CHECK_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* What a report is about. text and detail are as below; detail is NULL where none is named. */
enum {
  KQ_CHECK_DROPPED_PRELUDE = 1,        /* text: a prelude ended by ";" without "@" */
  KQ_CHECK_CUT_OFF_PRELUDE = 2,        /* text: a prelude cut off by the end of the text */
  KQ_CHECK_AT_RULE_STATEMENT = 3,      /* text: an at-rule ended by ";" */
  KQ_CHECK_AT_RULE_BLOCK = 4,          /* text: an at-rule's prelude; detail: its block, which
                                          ends at the first "}" */
  KQ_CHECK_BLOCK_WITHOUT_SELECTOR = 5, /* text: the prelude (empty or commas); detail: the block */
  KQ_CHECK_EMPTY_BLOCK = 6,            /* text: the selectors of a rule with an empty block */
  KQ_CHECK_UNKNOWN_PROPERTY = 7,       /* text: the property name; detail: the value */
  KQ_CHECK_REFUSED_VALUE = 8,          /* text: the property; detail: the value it refuses */
  KQ_CHECK_INCOMPLETE_DECLARATION = 9, /* text: the name; detail: the value; one is empty */
  KQ_CHECK_SHORTHAND_WORD = 10,        /* text: the property; detail: a word it leaves unused */
  KQ_CHECK_TOO_MANY_VALUES = 11,       /* text: the property; detail: its five or more values */
  KQ_CHECK_DUPLICATE_SELECTOR = 12,    /* text: a selector whose name an earlier style has */
  KQ_CHECK_SELECTOR_TOO_LONG = 13,     /* text: a selector whose name does not fit a style */
  KQ_CHECK_UNREAD_COLOR = 14           /* text: the property; detail: a value the value check
                                          lets through in which the import finds no colour */
};

/* One report: its kind, the line of the text (from 1) where the prelude, block or declaration
   begins, and the texts as the filter read them, in the ANSI code page after its character
   filters. The texts are valid only during the call. The callback must return normally. */
typedef void (*KQ_CheckCallback)(void* context, int32_t kind, uint32_t line, const char* text,
                                 const char* detail);

/* Imports the text exactly as KQ_Import does (ANSI up to its zero byte, or UTF-16 with a
   byte-order mark and a zero unit), calls back for everything the import leaves unused, in the
   order of the text (the selectors without a style after the rest), and returns the result code
   KQ_Import gives for the text. The style table is made and freed; nothing is handed out.
   A null callback hears nothing. */
KQCSS_CHECK_API uint16_t KQ_Check(const void* text, KQ_CheckCallback callback, void* context);

/* What the reader kept of the text, the other side of the reports. */
typedef struct KQ_CheckCounts {
  uint32_t size;         /* set by the caller to sizeof(KQ_CheckCounts); only what fits is written */
  uint32_t rules;        /* the rules the reader made */
  uint32_t declarations; /* the declarations it kept in them, a shorthand counted by its longhands */
} KQ_CheckCounts;

/* KQ_Check, and when counts is not NULL the figures of the text into it (zero when the import
   fails before the text is read). */
KQCSS_CHECK_API uint16_t KQ_CheckCounted(const void* text, KQ_CheckCallback callback,
                                         void* context, KQ_CheckCounts* counts);

/* KQ_CheckCounted that keeps the style table: on success *outHandle receives the import's block
   exactly as KQ_Import returns it, for the caller to free with GlobalFree, so that a caller who
   wants both the reports and the table imports the text once. On failure *outHandle is left as
   it is. outHandle is checked as KQ_Import checks its handle variable. */
KQCSS_CHECK_API uint16_t KQ_CheckImport(const void* text, KQ_CheckCallback callback,
                                        void* context, KQ_CheckCounts* counts, void** outHandle);

#ifdef __cplusplus
}
#endif

#endif /* KQCSS_CHECK_H */
