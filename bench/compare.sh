#!/usr/bin/env bash
# KQ_Import against lightningcss's transform on the same files, timed alternately in one run:
# bootstrap.css of the corpus, bulma.css and bootstrap.css fifty times over. Prints each side's
# median time and throughput and their ratio (how many times faster KQ_Import is).
#
#   bash bench/compare.sh [LIBRARY]
#
# LIBRARY is the libkqcss.so to time (default: the bench preset's, built if missing). The
# packages go into a scratch folder outside the repository (KQCSS_COMPARE_DIR, default
# /tmp/kqcss-compare), pinned: lightningcss 1.33.0 and bulma 1.0.4.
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
if [ ! -d "$scratch/node_modules/lightningcss" ] || [ ! -d "$scratch/node_modules/bulma" ]; then
  npm install --prefix "$scratch" --no-audit --no-fund --silent lightningcss@1.33.0 bulma@1.0.4
fi

# The same timing as kqcss_timing: the median of the runs of about a second, at least one.
cat > "$scratch/time-transform.js" <<'JS'
const fs = require('fs');
const { transform } = require(process.argv[2] + '/node_modules/lightningcss');
const file = process.argv[3];
const code = fs.readFileSync(file);
transform({ filename: file, code });  // warm up
const times = [];
let total = 0;
while (times.length === 0 || (total < 1.0 && times.length < 200)) {
  const start = process.hrtime.bigint();
  transform({ filename: file, code });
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

printf '%-22s %10s %10s %10s %10s %8s\n' file kq_ms kq_MB/s lcss_ms lcss_MB/s ratio
for file in "${files[@]}"; do
  kq=() lc=()
  for _ in $(seq "$rounds"); do
    kq+=("$("$timing" --library "$library" import "$file" | sed -n 's/.* ms=\([0-9.]*\) .*/\1/p')")
    lc+=("$(node "$scratch/time-transform.js" "$scratch" "$file")")
  done
  kq_ms=$(printf '%s\n' "${kq[@]}" | median)
  lc_ms=$(printf '%s\n' "${lc[@]}" | median)
  bytes=$(stat -c %s "$file")
  awk -v f="$(basename "$file")" -v b="$bytes" -v k="$kq_ms" -v l="$lc_ms" 'BEGIN {
    printf "%-22s %10.2f %10.1f %10.2f %10.1f %8.2f\n", f, k, b / k / 1e3, l, b / l / 1e3, l / k }'
done
