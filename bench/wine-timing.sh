#!/usr/bin/env bash
# kqcss.dll under Wine: the timing host loads it by ordinal and times KQ_Import of generated
# sheets and the memory-mode KQ_Export of each imported table, printing the time per style.
#
#   bash bench/wine-timing.sh [WINDOWS_BUILD] [N...]
#
# WINDOWS_BUILD is the build folder whose bin/kqcss.dll is timed (default: this tree's windows
# preset); the timing host is always this tree's. N defaults to 1000 10000 60000.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$repo/build/windows}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1000 10000 60000)

host=$repo/build/windows/bin/kqcss_timing.exe
if [ ! -f "$host" ]; then
  cmake -S "$repo" --preset windows >/dev/null
  cmake --build "$repo/build/windows" --target kqcss_timing kqcss -j 4 >/dev/null
fi
[ -f "$build/bin/kqcss.dll" ] || { echo "no $build/bin/kqcss.dll" >&2; exit 1; }

# The host and the DLL side by side, as a host finds its filter.
here=$(mktemp -d /tmp/kqcss-wine-timing.XXXXXX)
cp "$host" "$build/bin/kqcss.dll" "$here/"
. "$repo/scripts/wine-env.sh"
trap 'kqcss_wine_done; rm -rf "$here"' EXIT
cd "$here"
"$KQCSS_WINE" kqcss_timing.exe scale "${sizes[@]}" | tr -d '\r'
