#!/usr/bin/env bash
# Installs a Windows build into a scratch prefix and checks what a Windows host developer gets,
# with the commands the README gives: the files and where they go, kqcss.exe run from the
# installed bin/, a host linked with the import library, the same host built by CMake through
# find_package(kqcss), and the example host that loads kqcss.dll by ordinal. The Windows
# programs run under Wine.
# Usage: check-install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d /tmp/kqcss-wininstall.XXXXXX)
. "$root/scripts/wine-env.sh"
trap 'kqcss_wine_done; rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }

PREFIX=$work/prefix
cmake --install "$build" --prefix "$PREFIX" >/dev/null
missing=0
for file in bin/kqcss.dll bin/kqcss.exe lib/libkqcss.dll.a include/kqcss/kqcss.h \
            lib/cmake/kqcss/kqcssConfig.cmake lib/pkgconfig/kqcss.pc; do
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

# The same host, built by CMake from the installed package.
cmake -S "$root/tests/package" -B "$work/cmake" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$work/cmake" >/dev/null
cp "$work/cmake/consumer.exe" "$PREFIX/bin/consumer-cmake.exe"
wine_run ./consumer-cmake.exe || fail "the consumer built through find_package(kqcss)"

# The example host of docs/embedding.md: no import library, the DLL loaded at run time.
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Werror -I "$root/include" \
  "$root/examples/embed/embed_windows.c" -o "$PREFIX/bin/embed_windows.exe"
wine_run ./embed_windows.exe out.css >"$work/embed" 2>&1 || fail "embed_windows.exe: $(cat "$work/embed")"
grep -q '^h1 {' "$PREFIX/bin/out.css" || fail "embed_windows.exe wrote $(head -c 200 "$PREFIX/bin/out.css")"
echo "kqcss.exe, the import-library, CMake and LoadLibrary hosts ran from the installed bin/"
