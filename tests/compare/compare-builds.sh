#!/usr/bin/env bash
# The same sheets through libkqcss.so and through kqcss.dll under Wine, under ANSI code pages
# 1252 and 932: import blocks, result codes, counts and exported texts must agree byte for byte
# (by their SHA-256). The sheets: the corpus folder's and the packages' real ones (see
# corpus-files.sh) and the made ones of kqcss_roundtrips. Prints the sheets that differ and fails.
# Usage: compare-builds.sh NATIVE_ROUNDTRIPS WINDOWS_ROUNDTRIPS_EXE [CORPUS_FOLDER]
set -euo pipefail
native=$1
windows=$(realpath "$2")
corpus=${3:-}
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/scripts/wine-env.sh"

out=$(mktemp -d /tmp/kqcss-compare.XXXXXX)
cleanup() { kqcss_wine_done; rm -rf "$out"; }
trap cleanup EXIT
"$KQCSS_WINE" cmd /c exit >/dev/null 2>&1 || true  # make the prefix before the runs

# One folder of every real-world sheet, so both builds read the same files: those of the corpus
# folder by their names, those of the packages by their paths.
mkdir "$out/corpus"
folder=/nonexistent
if [ -n "$corpus" ] && [ -d "$corpus" ]; then folder=$(realpath "$corpus"); fi
while read -r sheet; do
  case $sheet in
    "$folder"/*) cp "$sheet" "$out/corpus/" ;;
    *) name=${sheet#/usr/share/} && cp "$sheet" "$out/corpus/package__${name//\//_}" ;;
  esac
done < <(bash "$here/tests/compare/corpus-files.sh" "$corpus")
corpus=$out/corpus
wincorpus="Z:${corpus//\//\\}"

status=0
for page in 1252 932; do
  # Wine takes its ANSI code page from the locale.
  case $page in
    1252) locale=en_US.UTF-8 ;;
    932) locale=ja_JP.UTF-8 ;;
  esac
  "$native" summary "$page" "$corpus" >"$out/native-$page.txt"
  (cd "$(dirname "$windows")" &&
    LANG=$locale LC_ALL=$locale "$KQCSS_WINE" "$windows" summary "$page" "$wincorpus") |
    tr -d '\r' >"$out/windows-$page.txt"
  lines=$(wc -l <"$out/native-$page.txt")
  if [ "$lines" -lt 600 ]; then
    echo "compare-builds: only $lines sheets under code page $page"
    status=1
    continue
  fi
  # The sheets whose lines differ or that only one build gave, less the known differences.
  differing=$(awk 'NR == FNR { windows[$1] = $0; next }
                   !($1 in windows) || windows[$1] != $0 { print $1 }
                   { delete windows[$1] }
                   END { for (name in windows) print name }' \
    "$out/windows-$page.txt" "$out/native-$page.txt" | sort)
  # Known differences by name, or by group for a name ending in *.
  unexpected=
  expected=0
  for name in $differing; do
    if awk -v page="$page" -v name="$name" '
         $1 == page && ($2 == name || (substr($2, length($2)) == "*" &&
           index(name, substr($2, 1, length($2) - 1)) == 1)) { found = 1 }
         END { exit !found }' "$here/tests/compare/known-differences.txt"; then
      expected=$((expected + 1))
    else
      unexpected="$unexpected $name"
    fi
  done
  if [ -z "${unexpected// /}" ]; then
    echo "compare-builds: code page $page: $lines sheets, the two builds agree but for $expected sheets of known differences"
  else
    echo "compare-builds: code page $page: the builds differ on these sheets (native line, then Windows line):"
    for name in $unexpected; do
      grep -m1 "^$name " "$out/native-$page.txt" || echo "$name: no native line"
      grep -m1 "^$name " "$out/windows-$page.txt" || echo "$name: no Windows line"
    done
    status=1
  fi
done
exit $status
