/* posix_host.h: what a POSIX host of libkqcss needs besides kqcss.h: the global-memory calls
   that make and free the blocks it exchanges with the filter, the "no file" handle that asks
   KQ_Export for a memory block, and the ANSI code page. */
#ifndef KQCSS_POSIX_HOST_H
#define KQCSS_POSIX_HOST_H

#include <stddef.h>
#include <stdint.h>

#include "kqcss.h"

/* Flags of GlobalAlloc and GlobalReAlloc, with the values Windows gives them. */
#ifndef GMEM_FIXED
#define GMEM_FIXED 0x0000u
#endif
#ifndef GMEM_MOVEABLE
#define GMEM_MOVEABLE 0x0002u
#endif
#ifndef GMEM_ZEROINIT
#define GMEM_ZEROINIT 0x0040u
#endif
#ifndef GHND
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#endif

/* The file handle that asks KQ_Export for a memory block instead of a file: the pointer with all
   bits set, what a Windows host passes as INVALID_HANDLE_VALUE. Any other value is taken for a
   file descriptor cast to a pointer. */
#define KQ_NO_FILE ((void*)(intptr_t)-1)

#ifdef __cplusplus
extern "C" {
#endif

/* Global memory blocks as the filter exchanges them with its host. A movable block's handle is
   not its address: GlobalLock gives the address and counts the locks, GlobalUnlock takes one
   back. The block handed over by KQ_Import or KQ_Export belongs to the host, which releases it
   with GlobalFree; the document block given to KQ_Export stays the host's.

   GMEM_FIXED blocks are supported as on Windows: their handle is their address and they keep
   no lock count. */

/* A new block of the given size, zeroed with GMEM_ZEROINIT; NULL when memory runs out. A
   movable block of size 0 is valid but empty: GlobalLock gives NULL for it. */
KQCSS_API void* GlobalAlloc(unsigned flags, size_t bytes);

/* Resizes the block. With GMEM_ZEROINIT the grown part is zeroed. A movable block keeps its
   handle (its data may move, even while locked when GMEM_MOVEABLE is given); a fixed block moves
   only with GMEM_MOVEABLE and then gets a new handle. Returns the handle, or NULL on failure,
   the block unchanged. Size 0 empties an unlocked movable block. */
KQCSS_API void* GlobalReAlloc(void* block, size_t bytes, unsigned flags);

/* The block's data, valid until the block is resized or freed; NULL for an invalid handle or an
   empty block. Each successful call on a movable block adds one lock. */
KQCSS_API void* GlobalLock(void* block);

/* Takes back one lock: nonzero while the block stays locked, 0 once it is unlocked (and for an
   invalid handle or a block that was not locked). A fixed block always answers nonzero. */
KQCSS_API int GlobalUnlock(void* block);

/* The block's size in bytes; 0 for an invalid handle. */
KQCSS_API size_t GlobalSize(void* block);

/* Frees the block, locked or not: NULL on success (and for NULL), the handle itself when it
   names no live block. */
KQCSS_API void* GlobalFree(void* block);

/* The process ANSI code page that the filter converts with: 1252 unless set otherwise.
   KQ_SetAnsiCodePage returns nonzero when the page is supported (every ANSI code page of
   Windows: 874, 932, 936, 949, 950 and 1250 to 1258) and leaves the page unchanged otherwise.
   CP_ACP in the filter's conversions means this page. */
KQCSS_API int KQ_SetAnsiCodePage(unsigned codePage);
KQCSS_API unsigned KQ_GetAnsiCodePage(void);

#ifdef __cplusplus
}
#endif

#endif /* KQCSS_POSIX_HOST_H */
