#!/usr/bin/env bash
# Runs the four fuzz targets (import, check, export, reading) under the sanitizers, seeded with the
# real-world style sheets (tests/compare/corpus-files.sh), the examples, the generated and random
# sheets of the tests, documents placed from their import tables, and the findings kept in
# fuzz/regressions. A new finding is copied into
# fuzz/regressions/ROAD (add it to git with its fix: the native and asan suites replay it) and
# makes the script fail.
#   fuzz.sh [SECONDS] [JOBS]   by hand: each target with JOBS workers for SECONDS (300, 4)
#   fuzz.sh --ci [SECONDS]     the test run: each target in one process for SECONDS (60), the four
#                              side by side, with the executions of each reported
set -euo pipefail
cd "$(dirname "$0")/.."
ci=
if [ "${1:-}" = --ci ]; then
  ci=1
  shift
fi
seconds=${1:-$([ -n "$ci" ] && echo 60 || echo 300)}
jobs=${2:-4}
corpus=${KQCSS_CORPUS_DIR:-../shared/corpus}

if [ -z "$ci" ]; then
  bash scripts/setup.sh
fi
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)" >/dev/null
cmake --preset native >/dev/null &&
  cmake --build --preset native --target kqcss_tool kqcss_roundtrips >/dev/null

work=build/fuzz/work
rm -rf "$work"
mkdir -p "$work/import" "$work/check" "$work/export" "$work/reading" "$work/tables" \
  "$work/run-import" "$work/run-export" "$work/run-check" "$work/run-reading"
# The real-world sheets: the corpus folder's and those the packages of tests/data/corpus-sources.txt put.
while read -r sheet; do
  name=${sheet#/usr/share/}
  cp "$sheet" "$work/import/${name//\//_}"
done < <(bash tests/compare/corpus-files.sh "$corpus")
cp examples/*.css "$work/import/"
./build/native/tests/compare/kqcss_roundtrips sheets "$work/import"
# The benchmark's large sheet adds nothing that its first 20 000 bytes (the longest input) lack.
rm -f "$work/import/generated-10000.css"
cp "$work"/import/* "$work/check/"
cp "$work"/import/* "$work/reading/"
for sheet in "$work"/import/*.css; do
  ./build/native/tools/kqcss import "$sheet" -o "$work/tables/$(basename "$sheet" .css).table" 2>/dev/null || true
done
# A document for each table: header, one empty chunk, the style table section and its head, and
# the first few records, so the fuzzer starts from documents the export walks all the way.
python3 - "$work" <<'PY'
import glob, os, struct, sys
work = sys.argv[1]
for path in glob.glob(os.path.join(work, "tables", "*.table")):
    data = open(path, "rb").read()
    total, _, count = struct.unpack_from("<III", data, 0)
    records, offset, n = b"", 12, 0
    while offset < total and n < 6:
        length = struct.unpack_from("<I", data, offset)[0]
        records += data[offset:offset + length]
        offset += length
        n += 1
    head = bytearray(34)
    struct.pack_into("<H", head, 0, 34)
    struct.pack_into("<H", head, 32, n)
    document = (struct.pack("<HHIHI", 2000, 1, 14, 0, 0) + struct.pack("<IHI", 0x20000, 0, 0)
                + struct.pack("<II", 0, 8 + 34 + len(records)) + bytes(head) + records)
    name = os.path.basename(path).replace(".table", ".doc")
    open(os.path.join(work, "export", name), "wb").write(document)
PY

# Each target in a folder of its own: libFuzzer writes its logs and findings where it runs. New
# inputs go to the first corpus folder (in build/), the kept findings are only read.
run() {  # road, longest input
  local road=$1 max_len=$2
  local parallel=(-jobs="$jobs" -workers="$jobs")
  if [ -n "$ci" ]; then parallel=(); fi
  (cd "$work/run-$road" &&
    ../../fuzz/fuzz_"$road" -max_total_time="$seconds" -max_len="$max_len" -timeout=20 \
      -print_final_stats=1 "${parallel[@]}" "../$road" "../../../../fuzz/regressions/$road" \
      >fuzz.log 2>&1) || true
}
started=$(date +%s)
run import 20000 &
run check 20000 &
run export 8192 &
run reading 20000 &
wait

findings=0
for road in import check export reading; do
  if [ -n "$ci" ]; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/run-$road/fuzz.log" | tail -1)
    echo "fuzz.sh: fuzz_$road: ${runs:-no} executions in $seconds s"
  fi
  for finding in "$work/run-$road"/crash-* "$work/run-$road"/leak-* "$work/run-$road"/timeout-* \
    "$work/run-$road"/oom-*; do
    [ -e "$finding" ] || continue
    findings=$((findings + 1))
    cp "$finding" "fuzz/regressions/$road/"
    echo "fuzz.sh: finding of fuzz_$road kept as fuzz/regressions/$road/$(basename "$finding")"
  done
  if [ -n "$ci" ] && [ -z "${runs:-}" ] && [ "$findings" -eq 0 ]; then
    echo "fuzz.sh: fuzz_$road did not run; its log:"
    tail -20 "$work/run-$road/fuzz.log"
    findings=$((findings + 1))
  fi
done
echo "fuzz.sh: the four targets took $(($(date +%s) - started)) s"
if [ "$findings" -ne 0 ]; then
  echo "fuzz.sh: findings (logs in $work/run-*)"
  exit 1
fi
echo "fuzz.sh: no findings in $seconds seconds"
