// The library's public headers and the global-memory calls a host uses with it: the Windows API
// itself, or on other systems the calls libkqcss exports for its hosts (posix_host.h). KQ_Check
// comes from libkqcss too, and on Windows, where kqcss.dll does not export it, from the static
// filter library.
#pragma once

#ifdef _WIN32
#  ifndef WIN32_LEAN_AND_MEAN
#    define WIN32_LEAN_AND_MEAN
#  endif
#  ifndef NOMINMAX
#    define NOMINMAX
#  endif
#  include <windows.h>
#  include "kqcss/check.h"
#  include "kqcss/kqcss.h"
#else
#  include "kqcss/check.h"
#  include "kqcss/kqcss.h"
#  include "kqcss/posix_host.h"
#  define KQCSS_TOOL_HAS_CODE_PAGE 1  // KQ_SetAnsiCodePage: the ANSI page is ours to choose
#endif
