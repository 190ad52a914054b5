#!/usr/bin/env bash
# Runs the three fuzz targets (import, check, export) for a while, seeded with the real-world style sheets and with
# documents placed from their import tables. Usage: fuzz.sh [SECONDS] [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
jobs=${2:-4}
corpus=${KQCSS_CORPUS_DIR:-../shared/corpus}

bash scripts/setup.sh
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$(nproc)" >/dev/null
cmake --preset native >/dev/null && cmake --build --preset native --target kqcss_tool >/dev/null

work=build/fuzz/work
mkdir -p "$work/import" "$work/export" "$work/tables" "$work/run-import" "$work/run-export" \
  "$work/run-check"
cp "$corpus"/*.css examples/*.css "$work/import/"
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

# Each target in a folder of its own: libFuzzer writes its logs and findings where it runs.
(cd "$work/run-import" && ../../fuzz/fuzz_import -max_total_time="$seconds" -max_len=20000 \
  -jobs="$jobs" -workers="$jobs" ../import >/dev/null 2>&1) &
(cd "$work/run-check" && ../../fuzz/fuzz_check -max_total_time="$seconds" -max_len=20000 \
  -jobs="$jobs" -workers="$jobs" ../import >/dev/null 2>&1) &
(cd "$work/run-export" && ../../fuzz/fuzz_export -max_total_time="$seconds" -max_len=8192 \
  -jobs="$jobs" -workers="$jobs" ../export >/dev/null 2>&1) &
wait
if ls "$work"/run-*/crash-* "$work"/run-*/leak-* "$work"/run-*/timeout-* >/dev/null 2>&1; then
  echo "fuzz.sh: findings in $work"; exit 1
fi
echo "fuzz.sh: no findings in $seconds seconds"
