#!/usr/bin/env bash
# Installs the built tree into a scratch prefix as the README tells a host developer to, runs
# the installed tool, then builds and runs a consumer against the prefix: through
# find_package(kqcss), through pkg-config with a run path, and through pkg-config with
# LD_LIBRARY_PATH. Last, the prefix is moved and the tool must still find its library.
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/kqcss-package.XXXXXX)
trap 'rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH
fail() { echo "FAILED: $*"; exit 1; }

PREFIX=$work/prefix
cmake --install "$build" --prefix "$PREFIX" >/dev/null

# The installed tool starts with nothing set and loads the installed library, not the build's.
"$PREFIX/bin/kqcss" info >"$work/info" || fail "PREFIX/bin/kqcss info exited with $?"
grep -q 'data versions: 900 to 2000' "$work/info" || fail "kqcss info printed $(cat "$work/info")"
loaded=$(ldd "$PREFIX/bin/kqcss" | awk '/libkqcss\.so/ {print $3}')
case "$loaded" in
  "$PREFIX"/*) ;;
  *) fail "the installed tool loads libkqcss from '$loaded', not from the prefix" ;;
esac

# --strip installs the same tree without the debug information.
cmake --install "$build" --prefix "$work/stripped" --strip >/dev/null
if readelf -SW "$(readlink -f "$work/stripped/lib/libkqcss.so")" | grep -qE '\.(symtab|debug_info)'; then
  fail "cmake --install --strip left libkqcss.so unstripped"
fi
"$work/stripped/bin/kqcss" info >/dev/null || fail "the stripped tool does not start"
rm -rf "$work/stripped"

# A CMake project finds the package through CMAKE_PREFIX_PATH.
cmake -S "$source" -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$PREFIX" >/dev/null
cmake --build "$work/cmake" >/dev/null
"$work/cmake/consumer"

# pkg-config through PKG_CONFIG_PATH; the program needs a run path or LD_LIBRARY_PATH.
export PKG_CONFIG_PATH=$PREFIX/lib/pkgconfig
cc -std=c99 -Wall -Wextra -o "$work/consumer-pc" "$source/consumer.c" $(pkg-config --cflags --libs kqcss) \
  -Wl,-rpath,$(pkg-config --variable=libdir kqcss)
"$work/consumer-pc"
cc -std=c99 -Wall -Wextra -o "$work/consumer-env" "$source/consumer.c" $(pkg-config --cflags --libs kqcss)
LD_LIBRARY_PATH=$(pkg-config --variable=libdir kqcss) "$work/consumer-env"

# The example host of docs/embedding.md, built by the page's command (into the scratch folder,
# not the checkout's build/examples/), prints what the page shows.
root=$(cd "$source/../.." && pwd)
gcc -std=c99 -Wall -Wextra -Werror -I "$root/include" "$root/examples/embed/embed_posix.c" \
  -L "$build" -lkqcss -Wl,-rpath,"$build" -o "$work/embed_posix"
"$work/embed_posix" | tr -d '\r' >"$work/embed.out" || fail "embed_posix exited with $?"
awk '/^It prints:$/ { shown = 1; next }
     shown && /^```$/ { if (inside) exit; inside = 1; next }
     inside && /^\.\.\.$/ { exit }
     inside' "$root/docs/embedding.md" >"$work/embed.shown"
[ -s "$work/embed.shown" ] || fail "docs/embedding.md shows no output of embed_posix"
head -n "$(wc -l <"$work/embed.shown")" "$work/embed.out" | cmp -s - "$work/embed.shown" ||
  fail "embed_posix prints otherwise than docs/embedding.md shows: $(diff "$work/embed.shown" "$work/embed.out" | head -20)"

# The tool's run path is relative to the binary: a moved tree still works.
mv "$PREFIX" "$work/moved"
"$work/moved/bin/kqcss" info >/dev/null || fail "the tool of a moved prefix does not start"
echo "installed tool, find_package and pkg-config consumers and the documented example built and ran"
