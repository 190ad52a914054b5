#!/usr/bin/env bash
# The round trip of docs/embedding.md: the host built around the page's placing function
# (doc_host.c) converts every real-world sheet of tests/data/corpus-sources.txt, and its CSS must
# be byte for byte what `kqcss convert` writes. A HOST ending in .exe and the TOOL run under
# Wine. Also checks that both example hosts carry the page's placing function unchanged.
# Usage: doc-roundtrip.sh HOST TOOL SOURCES_LIST
set -euo pipefail
host=$1 tool=$2 sources=$3
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
work=$(mktemp -d /tmp/kqcss-docroundtrip.XXXXXX)
run=()
if [[ "$host" == *.exe ]]; then
  . "$root/scripts/wine-env.sh"
  run=("$KQCSS_WINE")
  trap 'kqcss_wine_done; rm -rf "$work"' EXIT
else
  trap 'rm -rf "$work"' EXIT
fi
fail() { echo "FAILED: $*"; exit 1; }

bash "$here/extract-placement.sh" "$root/docs/embedding.md" "$work/placement.c"
for example in "$root"/examples/embed/embed_posix.c "$root"/examples/embed/embed_windows.c; do
  python3 - "$work/placement.c" "$example" <<'PY' || fail "$example does not carry the placing function of docs/embedding.md"
import sys
snippet, example = (open(p, encoding="utf-8").read() for p in sys.argv[1:3])
sys.exit(0 if snippet in example else 1)
PY
done

sheets=()
while read -r package pattern; do
  case "$package" in ''|'#'*) continue ;; esac
  for sheet in $pattern; do [ -f "$sheet" ] && sheets+=("$sheet"); done
done <"$sources"
[ ${#sheets[@]} -gt 0 ] || fail "no sheet of $sources is on this machine (scripts/setup.sh installs them)"

pairs=()
for i in "${!sheets[@]}"; do pairs+=("${sheets[$i]}" "$work/host-$i.css"); done
"${run[@]}" "$host" "${pairs[@]}" || fail "the host of docs/embedding.md exited with $?"
differ=0
for i in "${!sheets[@]}"; do
  "${run[@]}" "$tool" convert "${sheets[$i]}" -o "$work/tool-$i.css" 2>/dev/null ||
    fail "kqcss convert ${sheets[$i]} exited with $?"
  if ! cmp -s "$work/host-$i.css" "$work/tool-$i.css"; then
    echo "differs from kqcss convert: ${sheets[$i]}"
    diff <(tr -d '\r' <"$work/tool-$i.css") <(tr -d '\r' <"$work/host-$i.css") | head -10 || true
    differ=1
  fi
done
[ $differ -eq 0 ] || exit 1
echo "the host of docs/embedding.md wrote what kqcss convert writes for ${#sheets[@]} sheets"
