#!/usr/bin/env bash
# Installs the built tree into a scratch prefix, then builds and runs a consumer against it
# twice: through find_package(kqcss) and through pkg-config.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/kqcss-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" >/dev/null
libdir=$(find "$work/prefix" -name 'libkqcss.so*' -printf '%h\n' | head -n 1)

cmake -S "$source" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" \
  -DCMAKE_BUILD_RPATH="$libdir" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"

export PKG_CONFIG_PATH="$libdir/pkgconfig"
cc -std=c99 -Wall -Wextra -o "$work/consumer-pc" "$source/consumer.c" $(pkg-config --cflags --libs kqcss) \
  -Wl,-rpath,"$libdir"
"$work/consumer-pc"
echo "find_package and pkg-config consumers built and ran"
