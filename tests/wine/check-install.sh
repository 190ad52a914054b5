#!/usr/bin/env bash
# Installs the Windows build into a scratch prefix and checks what a Windows host developer gets.
set -euo pipefail
build=$1
prefix=$(mktemp -d /tmp/kqcss-wininstall.XXXXXX)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
fail=0
for file in bin/kqcss.dll bin/kqcss.exe lib/libkqcss.dll.a include/kqcss/kqcss.h \
            lib/cmake/kqcss/kqcssConfig.cmake lib/pkgconfig/kqcss.pc; do
  [ -f "$prefix/$file" ] || { echo "missing from the installed tree: $file"; fail=1; }
done
[ $fail -eq 0 ] && echo "installed: $(cd "$prefix" && find . -type f | sort | tr '\n' ' ')"
exit $fail
