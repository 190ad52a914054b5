# Cross build for 64-bit Windows with mingw-w64 (posix threads); tests run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KQCSS_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KQCSS_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KQCSS_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KQCSS_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${KQCSS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Test programs link statically so Wine needs no runtime DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(KQCSS_WINE NAMES wine64 wine PATHS /usr/lib/wine /usr/bin NO_DEFAULT_PATH)
if(KQCSS_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KQCSS_WINE})
endif()
