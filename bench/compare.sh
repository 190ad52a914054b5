#!/usr/bin/env bash
# KQ_Import against two fast CSS parsers on the same files, timed alternately in one run:
# lightningcss's transform and esbuild's transformSync with the css loader. The files are
# bootstrap.css of the corpus, bulma.css and bootstrap.css fifty times over. Prints each one's
# median time, and the throughput and ratio (how many times faster KQ_Import is) against each.
# esbuild's parser runs in a service process of its own, so its time includes handing the text
# over and the result back.
#
#   bash bench/compare.sh [LIBRARY]
#
# LIBRARY is the libkqcss.so to time (default: the bench preset's, built if missing). The
# packages go into a scratch folder outside the repository (KQCSS_COMPARE_DIR, default
# /tmp/kqcss-compare), pinned: lightningcss 1.33.0, esbuild 0.24.2 and bulma 1.0.4.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
scratch=${KQCSS_COMPARE_DIR:-/tmp/kqcss-compare}
corpus=${KQCSS_CORPUS_DIR:-$repo/../shared/corpus}
rounds=${KQCSS_COMPARE_ROUNDS:-3}

timing=$repo/build/bench/bench/kqcss_timing
if [ ! -x "$timing" ]; then
  cmake -S "$repo" --preset bench >/dev/null
  cmake --build "$repo/build/bench" --target kqcss_timing kqcss -j 4 >/dev/null
fi
library=${1:-$repo/build/bench/libkqcss.so}

mkdir -p "$scratch"
if [ ! -d "$scratch/node_modules/lightningcss" ] || [ ! -d "$scratch/node_modules/esbuild" ] ||
   [ ! -d "$scratch/node_modules/bulma" ]; then
  npm install --prefix "$scratch" --no-audit --no-fund --silent \
    lightningcss@1.33.0 esbuild@0.24.2 bulma@1.0.4
fi

# The same timing as kqcss_timing: the median of the runs of about a second, at least one.
#   node time-transform.js SCRATCH lightningcss|esbuild FILE
cat > "$scratch/time-transform.js" <<'JS'
const fs = require('fs');
const [scratch, parser, file] = process.argv.slice(2);
let once;
if (parser === 'esbuild') {
  const { transformSync } = require(scratch + '/node_modules/esbuild');
  const text = fs.readFileSync(file, 'utf8');
  once = () => transformSync(text, { loader: 'css' });
} else {
  const { transform } = require(scratch + '/node_modules/lightningcss');
  const code = fs.readFileSync(file);
  once = () => transform({ filename: file, code });
}
once();  // warm up
const times = [];
let total = 0;
while (times.length === 0 || (total < 1.0 && times.length < 200)) {
  const start = process.hrtime.bigint();
  once();
  const took = Number(process.hrtime.bigint() - start) / 1e9;
  times.push(took);
  total += took;
}
times.sort((a, b) => a - b);
console.log((times[Math.floor(times.length / 2)] * 1e3).toFixed(3));
JS

files=("$corpus/bootstrap__bootstrap.css" "$scratch/node_modules/bulma/css/bulma.css")
big=$scratch/bootstrap-x50.css
if [ ! -s "$big" ]; then
  for _ in $(seq 50); do cat "$corpus/bootstrap__bootstrap.css"; done > "$big"
fi
files+=("$big")

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-22s %10s %10s %10s %10s %8s %10s %10s %8s\n' \
  file kq_ms kq_MB/s lcss_ms lcss_MB/s ratio esb_ms esb_MB/s esb_ratio
for file in "${files[@]}"; do
  kq=() lc=() es=()
  for _ in $(seq "$rounds"); do
    kq+=("$("$timing" --library "$library" import "$file" | sed -n 's/.* ms=\([0-9.]*\) .*/\1/p')")
    lc+=("$(node "$scratch/time-transform.js" "$scratch" lightningcss "$file")")
    es+=("$(node "$scratch/time-transform.js" "$scratch" esbuild "$file")")
  done
  kq_ms=$(printf '%s\n' "${kq[@]}" | median)
  lc_ms=$(printf '%s\n' "${lc[@]}" | median)
  es_ms=$(printf '%s\n' "${es[@]}" | median)
  bytes=$(stat -c %s "$file")
  awk -v f="$(basename "$file")" -v b="$bytes" -v k="$kq_ms" -v l="$lc_ms" -v e="$es_ms" 'BEGIN {
    printf "%-22s %10.2f %10.1f %10.2f %10.1f %8.2f %10.2f %10.1f %8.2f\n",
      f, k, b / k / 1e3, l, b / l / 1e3, l / k, e, b / e / 1e3, e / k }'
done
