#!/usr/bin/env bash
# The same sheets through libkqcss.so and through kqcss.dll under Wine, under every ANSI code
# page of Windows (874, 932, 936, 949, 950, 1250-1258): import blocks, result codes, counts and
# exported texts must agree byte for byte (by their SHA-256). The sheets: the corpus folder's and
# the packages' real ones (see corpus-files.sh) and the made ones of kqcss_roundtrips, among them
# those that hold every byte pair and every character. Prints the sheets that differ and fails.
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

# Every ANSI code page of Windows, with a locale that gives it to Wine (which takes its ANSI
# code page from the locale's name; the locale itself need not be installed).
pages=(874:th_TH 932:ja_JP 936:zh_CN 949:ko_KR 950:zh_TW 1250:pl_PL 1251:ru_RU 1252:en_US
  1253:el_GR 1254:tr_TR 1255:he_IL 1256:ar_SA 1257:lt_LT 1258:vi_VN)

# Both builds under every page at once; each run writes its own file.
for entry in "${pages[@]}"; do
  page=${entry%%:*}
  locale=${entry#*:}.UTF-8
  "$native" summary "$page" "$corpus" >"$out/native-$page.txt" 2>"$out/native-$page.err" &
  (cd "$(dirname "$windows")" &&
    LANG=$locale LC_ALL=$locale "$KQCSS_WINE" "$windows" summary "$page" "$wincorpus" |
    tr -d '\r' >"$out/windows-$page.txt") 2>"$out/windows-$page.err" &
done
wait

status=0
for entry in "${pages[@]}"; do
  page=${entry%%:*}
  cat "$out/native-$page.err" "$out/windows-$page.err" >&2
  lines=$(wc -l <"$out/native-$page.txt")
  if [ "$lines" -lt 1200 ]; then
    echo "compare-builds: only $lines sheets under code page $page"
    status=1
    continue
  fi
  # The sheets whose lines differ or that only one build gave.
  differing=$(awk 'NR == FNR { windows[$1] = $0; next }
                   !($1 in windows) || windows[$1] != $0 { print $1 }
                   { delete windows[$1] }
                   END { for (name in windows) print name }' \
    "$out/windows-$page.txt" "$out/native-$page.txt" | sort)
  if [ -z "$differing" ]; then
    echo "compare-builds: code page $page: $lines sheets, the two builds agree"
  else
    echo "compare-builds: code page $page: the builds differ on these sheets (native line, then Windows line):"
    for name in $differing; do
      grep -m1 "^$name " "$out/native-$page.txt" || echo "$name: no native line"
      grep -m1 "^$name " "$out/windows-$page.txt" || echo "$name: no Windows line"
    done
    status=1
  fi
done
exit $status
