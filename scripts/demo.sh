#!/usr/bin/env bash
# The main job on a new machine: build the library and the kqcss tool, then convert the sample
# style sheet as a host would (import, then export) and show the style table it made.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" --target kqcss_tool >/dev/null
kqcss=./build/native/tools/kqcss
sample=${1:-examples/sample.css}

echo "== kqcss info"
"$kqcss" info
echo
echo "== kqcss convert $sample   (the CSS a host writes back after importing it)"
"$kqcss" convert "$sample"
echo
echo "== kqcss check $sample   (what the filter did not use)"
"$kqcss" check "$sample"
echo
echo "== kqcss dump   (the style table KQ_Import made of $sample)"
table=$(mktemp /tmp/kqcss-demo.XXXXXX)
trap 'rm -f "$table"' EXIT
"$kqcss" import "$sample" -o "$table"
"$kqcss" dump "$table"
