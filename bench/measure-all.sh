#!/usr/bin/env bash
# Every figure of the speed and memory table in one run: the import against lightningcss and
# esbuild, the reader alone, the native scaling of import and export, the DLL under Wine,
# kqcss.exe under Wine, two of the import's tricks in their callers, and the peak memory and
# heap allocations of one call.
#
#   bash bench/measure-all.sh [NATIVE_BUILD [WINDOWS_BUILD]]
#
# NATIVE_BUILD holds the libkqcss.so and tools/kqcss to measure (default: this tree's bench
# preset, Release), WINDOWS_BUILD holds bin/kqcss.dll and bin/kqcss.exe (default: this tree's
# windows preset, RelWithDebInfo). The Wine lines also compare the DLL with the native library
# of its own build type, KQCSS_SAME_BUILD (default: this tree's native preset). The timing programs are always this tree's, so another tree's builds (an older
# commit's, say) are measured with the same instruments; only the reader alone is always this
# tree's, since no export of the library reaches it. KQCSS_SKIP_WINE=1 leaves Wine out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
native=$(cd "${1:-$repo/build/bench}" && pwd)
windows=$(cd "${2:-$repo/build/windows}" 2>/dev/null && pwd || true)
# The native library built as the DLL is (RelWithDebInfo), for the like-for-like Wine line.
same=${KQCSS_SAME_BUILD:-$repo/build/native}
scratch=${KQCSS_COMPARE_DIR:-/tmp/kqcss-compare}

cmake -S "$repo" --preset bench >/dev/null
cmake --build "$repo/build/bench" -j 4 >/dev/null
timing=$repo/build/bench/bench/kqcss_timing
parse_timing=$repo/build/bench/bench/kqcss_parse_timing
library=$native/libkqcss.so
tool=$native/tools/kqcss
[ -x "$tool" ] || tool=$repo/build/bench/tools/kqcss

work=$(mktemp -d /tmp/kqcss-measure.XXXXXX)
trap 'rm -rf "$work"' EXIT
field() { sed -n "s|.* $1=\([0-9.]*\).*|\1|p"; }  # the value of name=value in a line

echo "== measured: $library${windows:+ and $windows/bin/kqcss.dll}, $(date -u)"
echo
echo "== KQ_Import against lightningcss transform and esbuild transformSync (ratio: times its throughput)"
bash "$repo/bench/compare.sh" "$library"

echo
echo "== the reader alone (parseStyleSheet into a sheet in a per-call arena, this tree's build)"
corpus=${KQCSS_CORPUS_DIR:-$repo/../shared/corpus}
"$parse_timing" "$corpus/bootstrap__bootstrap.css" "$scratch/node_modules/bulma/css/bulma.css" \
  "$scratch/bootstrap-x50.css" 1000 60000 | tee "$work/parse" |
  awk '{ sub(".*/", "", $2) }
       $1 == "parse" { print $2, $3, $6 }
       $1 == "arena" { print $2, "arena", $5, $6 }'
awk -v big="$(grep ' generated-60000 ' "$work/parse" | field MB/s)" \
    -v small="$(grep ' generated-1000 ' "$work/parse" | field MB/s)" \
    'BEGIN { printf "parse throughput at 60 000 against 1 000: %.1f against %.1f MB/s (%.0f %%)\n", big, small, 100 * big / small }'

echo
echo "== KQ_Import native, generated sheets of distinct selectors"
"$timing" sheet 100000 > "$work/sheet100000.css"
"$timing" --library "$library" scale 1000 60000 | tee "$work/native-import"
"$timing" --library "$library" import "$work/sheet100000.css" | tee "$work/native-import-100000"
awk -v big="$(field import_MB/s < "$work/native-import" | sed -n 2p)" \
    -v small="$(field import_MB/s < "$work/native-import" | sed -n 1p)" \
    'BEGIN { printf "throughput at 60 000 against 1 000: %.1f against %.1f MB/s (%.0f %%)\n", big, small, 100 * big / small }'
awk -v ms="$(field ms < "$work/native-import-100000")" \
    -v small="$(field import_us_per_style < "$work/native-import" | sed -n 1p)" \
    'BEGIN { printf "time per selector at 100 000 against 1 000: %.2f against %.2f us (%.2f times)\n", ms * 10 / 1000, small, ms * 10 / 1000 / small }'

echo
echo "== the same, with a heap that keeps what it is given back (no fresh pages from the kernel each call)"
# The default heap hands memory above its trim threshold back to the kernel when a call frees
# it, so the next call faults every page of its arena and of its output block in afresh, and a
# large call pays that where a small one reuses warm pages. These runs tell that cost apart
# from the filter's own work.
keep=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000
GLIBC_TUNABLES=$keep "$timing" --library "$library" scale 1000 60000 | tee "$work/native-import-kept" |
  awk '{ print $2, $4, $5 }'
awk -v big="$(field import_MB/s < "$work/native-import-kept" | sed -n 2p)" \
    -v small="$(field import_MB/s < "$work/native-import-kept" | sed -n 1p)" \
    'BEGIN { printf "throughput at 60 000 against 1 000, memory kept: %.1f against %.1f MB/s (%.0f %%)\n", big, small, 100 * big / small }'
GLIBC_TUNABLES=$keep "$timing" --library "$library" import "$corpus/bootstrap__bootstrap.css" \
  "$scratch/node_modules/bulma/css/bulma.css" "$scratch/bootstrap-x50.css" |
  awk '{ sub(".*/", "", $2); print $2, $5 }'
echo "the fresh pages one import faults in with the default heap (4 kB each):"
"$timing" --library "$library" import "$corpus/bootstrap__bootstrap.css" \
  "$scratch/node_modules/bulma/css/bulma.css" "$scratch/bootstrap-x50.css" |
  awk '{ sub(".*/", "", $2); print $2, $5, $6 }'

echo
echo "== KQ_Export native, memory mode, CSS written per second"
"$timing" --library "$library" scale 1000 4000 16000 64000 | tee "$work/native-export" |
  awk '{ print $2, $6, $8 }'
field export_MB/s < "$work/native-export" |
  awk '{ v[NR] = $1; if (NR == 1 || $1 < lo) lo = $1; if ($1 > hi) hi = $1 }
       END { printf "from 1 000 to 64 000: %.1f to %.1f MB/s (spread %.0f %% of the fastest)\n", lo, hi, 100 * (hi - lo) / hi }'

if [ -z "${KQCSS_SKIP_WINE:-}" ] && [ -n "$windows" ] && [ -f "$windows/bin/kqcss.dll" ]; then
  echo
  echo "== kqcss.dll under Wine, inside the process: import and memory-mode export, time per style"
  bash "$repo/bench/wine-timing.sh" "$windows" 1000 10000 60000 | tee "$work/wine" |
    awk '{ print $2, $4, $7, $9 }'
  for what in import export file_export; do
    field ${what}_us_per_style < "$work/wine" | awk -v w=$what '
      { v[NR] = $1 } END { printf "%s: 60 000 against 1 000: %.2f against %.2f us a style (%.0f %%)\n", w, v[3], v[1], 100 * v[3] / v[1] }'
  done
  # Wine against native at 60 000, in alternating rounds (medians of three): against the library
  # measured above, and against the native library of the build type the DLL is built and
  # installed with (the native preset, RelWithDebInfo, as the windows and windows-dll presets).
  if [ ! -f "$same/libkqcss.so" ] && [ "$same" = "$repo/build/native" ]; then
    cmake -S "$repo" --preset native >/dev/null
    cmake --build "$repo/build/native" --target kqcss -j 4 >/dev/null
  fi
  for round in 1 2 3; do
    bash "$repo/bench/wine-timing.sh" "$windows" 60000 | field import_us_per_style >> "$work/wine-60000"
    "$timing" --library "$library" scale 60000 | field import_us_per_style >> "$work/native-60000"
    "$timing" --library "$same/libkqcss.so" scale 60000 | field import_us_per_style >> "$work/same-60000"
  done
  median() { sort -n "$1" | sed -n 2p; }
  awk -v w="$(median "$work/wine-60000")" -v n="$(median "$work/native-60000")" \
      -v s="$(median "$work/same-60000")" 'BEGIN {
        printf "import at 60 000 under Wine against native: %.2f against %.2f us a selector (%.2f times)\n", w, n, w / n
        printf "the same against the native library of the DLL'"'"'s build type (RelWithDebInfo): %.2f against %.2f (%.2f times)\n", w, s, w / s }'
  # The Windows heap gives a large block's pages back when it is freed, so each call under Wine
  # faults its arena in afresh; the C heap keeps them. The same with a C heap that maps every
  # block from 128 kB and unmaps it when freed tells the filter's own work from that (the
  # output block still reuses the platform layer's kept mapping).
  GLIBC_TUNABLES=glibc.malloc.mmap_threshold=131072 "$timing" --library "$library" scale 60000 \
    > "$work/native-60000-fresh"
  awk -v w="$(median "$work/wine-60000")" \
      -v n="$(field import_us_per_style < "$work/native-60000-fresh")" \
      'BEGIN { printf "the same against native with a heap that gives large blocks back: %.2f against %.2f us a selector (%.1f times)\n", w, n, w / n }'

  echo
  echo "== kqcss.exe under Wine: export and dump of imported tables (the filter inside: KQ_Export in file mode above)"
  here=$work/wine-tool
  mkdir -p "$here"
  cp "$windows/bin/kqcss.exe" "$windows/bin/kqcss.dll" "$here/"
  (
    . "$repo/scripts/wine-env.sh"
    trap kqcss_wine_done EXIT
    cd "$here"
    clock() { date +%s.%N; }
    "$KQCSS_WINE" kqcss.exe info >/dev/null  # the first program makes the Wine prefix
    start=$(clock); "$KQCSS_WINE" kqcss.exe info >/dev/null; end=$(clock)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "kqcss.exe info (starting the program): %.2f s\n", e - s }'
    for n in 10000 60000; do
      "$timing" sheet $n > sheet$n.css
      "$tool" import sheet$n.css -o table$n.bin
      # The tool exports to a named file through the file mode.
      inside=$(field file_export_us_per_style < "$work/wine" | sed -n "$([ $n = 10000 ] && echo 2 || echo 3)p")
      for command in export dump; do
        start=$(clock)
        "$KQCSS_WINE" kqcss.exe $command table$n.bin -o out$n.$command >/dev/null
        end=$(clock)
        awk -v c=$command -v n=$n -v s="$start" -v e="$end" -v i="$inside" \
          'BEGIN { printf "kqcss.exe %s of %d records: %.2f s (KQ_Export inside: %.2f s)\n", c, n, e - s, i * n / 1e6 }'
      done
    done
  )
fi

echo
echo "== two tricks of the import in their callers, against their plain forms (this tree's builds)"
trick_timing=$repo/build/bench/bench/kqcss_trick_timing
bootstrap50=$scratch/bootstrap-x50.css
if [ ! -s "$bootstrap50" ]; then
  mkdir -p "$scratch"
  for _ in $(seq 50); do cat "$corpus/bootstrap__bootstrap.css"; done > "$bootstrap50"
fi
"$trick_timing" length "$corpus/bootstrap__bootstrap.css" "$bootstrap50" 60000
"$trick_timing" entries "$corpus/bootstrap__bootstrap.css" "$bootstrap50" 1000x20
trick_exe=$repo/build/windows/bin/kqcss_trick_timing.exe
if [ -z "${KQCSS_SKIP_WINE:-}" ] && [ -f "$trick_exe" ]; then
  (
    . "$repo/scripts/wine-env.sh"
    trap kqcss_wine_done EXIT
    cd "$(dirname "$trick_exe")"
    echo "under Wine:"
    "$KQCSS_WINE" kqcss_trick_timing.exe length "$corpus/bootstrap__bootstrap.css" "$bootstrap50" 60000
    "$KQCSS_WINE" kqcss_trick_timing.exe entries "$bootstrap50" 1000x20
  )
fi

echo
echo "== one call, native: peak resident memory against input plus output, heap allocations"
if [ ! -s "$scratch/bootstrap-x50.css" ]; then
  mkdir -p "$scratch"
  for _ in $(seq 50); do cat "${KQCSS_CORPUS_DIR:-$repo/../shared/corpus}/bootstrap__bootstrap.css"; done > "$scratch/bootstrap-x50.css"
fi
for what in "$scratch/bootstrap-x50.css" 60000 1000; do
  line=$("$timing" --library "$library" calls "$what")
  exported=$(field export_allocations <<< "$line")
  printf '%s: peak %s kB, %s times input plus output; import %s allocations, %s\n' \
    "$(basename "$what")" "$(field peak_rss_kb <<< "$line")" "$(field rss_per_input_output <<< "$line")" \
    "$(field import_allocations <<< "$line")" \
    "$([ -n "$exported" ] && echo "export $exported allocations" || echo "no export (its table makes no document the export takes)")"
done
