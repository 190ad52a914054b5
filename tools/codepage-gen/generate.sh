#!/usr/bin/env bash
# Regenerates the code-page tables of the POSIX layer, src/platform/posix/CodePage<N>Table.cpp,
# from the conversions of Windows itself: builds codepage-dump.exe with mingw-w64 and runs it
# under Wine (a scratch prefix, WINEDEBUG=-all) once for every ANSI code page of Windows.
# Run by a developer when a page is added or the tables' layout changes; the output is checked
# in and the build never runs this.
# Usage: bash tools/codepage-gen/generate.sh
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)
pages=(874 932 936 949 950 1250 1251 1252 1253 1254 1255 1256 1257 1258)

work=$(mktemp -d /tmp/kqcss-codepage-gen.XXXXXX)
unset WINEPREFIX
. "$repo/scripts/wine-env.sh"
trap 'kqcss_wine_done; rm -rf "$work"' EXIT

x86_64-w64-mingw32-gcc -std=c11 -O2 -Wall -Wextra -Werror -o "$work/codepage-dump.exe" \
  "$here/CodePageDump.c"
"$KQCSS_WINE" cmd /c exit >/dev/null 2>&1 || true  # make the prefix once
for page in "${pages[@]}"; do
  "$KQCSS_WINE" "$work/codepage-dump.exe" "$page" >"$work/CodePage${page}Table.cpp"
done
# Only when every page came out whole are the files replaced.
for page in "${pages[@]}"; do
  mv "$work/CodePage${page}Table.cpp" "$repo/src/platform/posix/"
done
echo "codepage-gen: wrote the tables of code pages ${pages[*]}"
