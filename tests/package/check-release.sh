#!/usr/bin/env bash
# Checks the release packages in PACKAGE_DIR as a host developer receives them: what each
# holds, that its binaries are stripped, its tool runs, and a consumer builds and runs against
# it. The Linux .tar.gz is unpacked into a scratch folder, the .deb extracted into a scratch root
# with dpkg -x (no container, nothing installed on the machine), the Windows .zip unpacked and
# its programs run under Wine. Usage: check-release.sh PACKAGE_DIR
set -euo pipefail
packages=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d /tmp/kqcss-release.XXXXXX)
wine_started=
cleanup() { [ -z "$wine_started" ] || kqcss_wine_done; rm -rf "$work"; }
trap cleanup EXIT
unset LD_LIBRARY_PATH
fail() { echo "FAILED: $*"; exit 1; }
one() {  # the one file matching the pattern in the package folder
  local found=("$packages"/$1)
  [ ${#found[@]} -eq 1 ] && [ -f "${found[0]}" ] || fail "expected one package $1 in $packages"
  echo "${found[0]}"
}
has_files() {  # tree, then paths relative to it
  local tree=$1 file; shift
  for file in "$@"; do [ -e "$tree/$file" ] || fail "$(basename "$tree") lacks $file"; done
}
elf_stripped() {
  if readelf -SW "$1" | grep -qE '\.(symtab|debug_info)'; then fail "$1 is not stripped"; fi
}
linux_files=(bin/kqcss lib/libkqcss.so lib/libkqcss.so.0 include/kqcss/kqcss.h
  include/kqcss/posix_host.h include/kqcss/check.h lib/cmake/kqcss/kqcssConfig.cmake
  lib/cmake/kqcss/kqcssConfigVersion.cmake lib/pkgconfig/kqcss.pc share/doc/kqcss/LICENSE
  share/doc/kqcss/README.md share/doc/kqcss/docs/embedding.md)

linux_consumer() {  # prefix, name: find_package and pkg-config consumers, and the tool
  local prefix=$1 name=$2
  "$prefix/bin/kqcss" info | grep -q 'data versions: 900 to 2000' || fail "$name: bin/kqcss info"
  elf_stripped "$prefix/bin/kqcss"
  elf_stripped "$(readlink -f "$prefix/lib/libkqcss.so")"
  cmake -S "$here" -B "$work/$name-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$name-cmake" >/dev/null
  "$work/$name-cmake/consumer" || fail "$name: the find_package consumer"
  PKG_CONFIG_PATH=$prefix/lib/pkgconfig
  export PKG_CONFIG_PATH
  cc -std=c99 -Wall -Wextra -Werror -o "$work/$name-pc" "$here/consumer.c" \
    $(pkg-config --cflags --libs kqcss) -Wl,-rpath,"$(pkg-config --variable=libdir kqcss)"
  "$work/$name-pc" || fail "$name: the pkg-config consumer"
  unset PKG_CONFIG_PATH
  echo "$name: $(du -k "$(one "$3")" | cut -f1) kB; tool, find_package and pkg-config consumers ran"
}

# The archive: one top folder holding the tree.
tgz=$(one 'kqcss-*-linux-x86_64.tar.gz')
mkdir "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
tree=$(echo "$work"/tgz/kqcss-*)
has_files "$tree" "${linux_files[@]}"
linux_consumer "$tree" tar.gz 'kqcss-*-linux-x86_64.tar.gz'

# The Debian package: its metadata, then its files under usr/ of a scratch root.
deb=$(one 'kqcss_*_amd64.deb')
[ "$(dpkg-deb -f "$deb" Package)" = kqcss ] || fail "the .deb is not named kqcss"
dpkg-deb -f "$deb" Depends | grep -q 'libc6' || fail "the .deb names no dependencies"
dpkg -x "$deb" "$work/deb"
has_files "$work/deb/usr" "${linux_files[@]}"
linux_consumer "$work/deb/usr" deb 'kqcss_*_amd64.deb'

# The Windows zip: the DLL, its import library, the header, the tool, the docs and the licence.
zip=$(one 'kqcss-*-windows-x86_64.zip')
mkdir "$work/zip"
(cd "$work/zip" && unzip -q "$zip")
tree=$(echo "$work"/zip/kqcss-*)
has_files "$tree" bin/kqcss.dll bin/kqcss.exe lib/libkqcss.dll.a include/kqcss/kqcss.h \
  lib/cmake/kqcss/kqcssConfig.cmake lib/cmake/kqcss/mingw-w64-x86_64.cmake doc/LICENSE \
  doc/README.md doc/docs/embedding.md
for binary in bin/kqcss.dll bin/kqcss.exe; do
  if x86_64-w64-mingw32-objdump -h "$tree/$binary" | grep -q '\.debug_'; then fail "$binary is not stripped"; fi
done
x86_64-w64-mingw32-gcc-posix -std=c99 -Wall -Wextra -Werror -I "$tree/include" "$here/consumer.c" \
  -L "$tree/lib" -lkqcss -o "$tree/bin/consumer.exe"
. "$root/scripts/wine-env.sh"
wine_started=1
"$KQCSS_WINE" cmd /c exit >/dev/null 2>&1 || true  # make the prefix, and its first-run messages, quietly
(cd "$tree/bin" && "$KQCSS_WINE" ./consumer.exe) || fail "zip: the consumer linked with libkqcss.dll.a"
(cd "$tree/bin" && "$KQCSS_WINE" ./kqcss.exe info) | grep -q 'data versions: 900 to 2000' ||
  fail "zip: kqcss.exe info"
echo "zip: $(du -k "$zip" | cut -f1) kB; kqcss.exe and a consumer linked with the import library ran under Wine"
