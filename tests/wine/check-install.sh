#!/usr/bin/env bash
# Installs a Windows build into a scratch prefix and checks what a Windows host developer gets,
# with the commands the README gives: the files and where they go, kqcss.exe run from the
# installed bin/, a host linked with the import library, the same host built by CMake through
# find_package(kqcss) with the installed toolchain file, and the example host that loads
# kqcss.dll by ordinal, built and run as docs/embedding.md tells. The Windows programs run under
# Wine. For the windows-dll build, its bin/ must hold the DLL and the tool and nothing else.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d /tmp/kqcss-wininstall.XXXXXX)
. "$root/scripts/wine-env.sh"
trap 'kqcss_wine_done; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

if [ "$(basename "$build")" = windows-dll ]; then
  built=$(cd "$build/bin" && ls | sort | tr '\n' ' ')
  [ "$built" = "kqcss.dll kqcss.exe " ] || fail "the windows-dll build's bin/ holds $built"
fi

PREFIX=$work/prefix
cmake --install "$build" --prefix "$PREFIX" >/dev/null
missing=0
for file in bin/kqcss.dll bin/kqcss.exe lib/libkqcss.dll.a include/kqcss/kqcss.h \
            lib/cmake/kqcss/kqcssConfig.cmake lib/cmake/kqcss/mingw-w64-x86_64.cmake \
            lib/pkgconfig/kqcss.pc; do
  [ -f "$PREFIX/$file" ] || { echo "missing from the installed tree: $file"; missing=1; }
done
[ $missing -eq 0 ] || exit 1
echo "installed: $(cd "$PREFIX" && find . -type f | sort | tr '\n' ' ')"

# Windows programs find kqcss.dll beside themselves: everything runs from the installed bin/.
wine_run() { (cd "$PREFIX/bin" && "$KQCSS_WINE" "$@"); }

wine_run ./kqcss.exe info >"$work/info" 2>&1 || fail "PREFIX/bin/kqcss.exe info: $(cat "$work/info")"
grep -q 'data versions: 900 to 2000' "$work/info" || fail "kqcss.exe info printed $(cat "$work/info")"

# A host linked with the import library.
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Werror -I "$PREFIX/include" \
  "$root/tests/package/consumer.c" -L "$PREFIX/lib" -lkqcss -o "$PREFIX/bin/consumer.exe"
wine_run ./consumer.exe || fail "the consumer linked with libkqcss.dll.a"

# The same host, built by CMake from the installed package with the installed toolchain file.
cmake -S "$root/tests/package" -B "$work/cmake" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PREFIX/lib/cmake/kqcss/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$work/cmake" >/dev/null
cp "$work/cmake/consumer.exe" "$PREFIX/bin/consumer-cmake.exe"
wine_run ./consumer-cmake.exe || fail "the consumer built through find_package(kqcss)"

# The example host of docs/embedding.md: no import library, the DLL loaded at run time, built
# into a folder of its own with the DLL copied beside it, as the page tells (in the scratch
# folder here, not in the checkout's build/examples/).
examples=$work/examples
mkdir -p "$examples"
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Werror -I "$root/include" \
  "$root/examples/embed/embed_windows.c" -o "$examples/embed_windows.exe"
cp "$PREFIX/bin/kqcss.dll" "$examples/"
(cd "$examples" && "$KQCSS_WINE" embed_windows.exe out.css) >"$work/embed" 2>&1 ||
  fail "embed_windows.exe: $(cat "$work/embed")"
grep -q '^h1 {' "$examples/out.css" || fail "embed_windows.exe wrote $(head -c 200 "$examples/out.css")"
if grep -q 'list-style' "$examples/out.css"; then fail "embed_windows.exe gave a paragraph style a list"; fi
echo "kqcss.exe, the import-library, CMake and LoadLibrary hosts ran from the installed bin/"
