#!/usr/bin/env bash
# kqcss as a shell runs it: exit statuses, messages on standard error, pipes through - .
# Usage: program-test.sh KQCSS CORPUS_DIR CORPUS_SOURCES
# The real-world sheets are those that the list CORPUS_SOURCES names and, when the folder is
# there, the *.css files of CORPUS_DIR.
set -u
kqcss=$1
corpus=$2
sources=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# expect STATUS STDERR-PREFIX -- COMMAND...: runs the command and checks its exit status and the
# start of its standard error.
expect() {
  local status=$1 prefix=$2
  shift 3
  "$@" >"$work/out" 2>"$work/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$* exited with $got, not $status: $(cat "$work/err")"
  case "$(cat "$work/err")" in
    "$prefix"*) ;;
    *) fail "$*: standard error does not start with '$prefix': $(cat "$work/err")" ;;
  esac
}

printf 'h1 { font-size: 20pt }\np.note { color: #336699 }\n' >"$work/sheet.css"
: >"$work/empty.css"

expect 0 "" -- "$kqcss" --version
grep -q '^kqcss [0-9]' "$work/out" || fail "--version printed $(cat "$work/out")"
expect 2 "kqcss: " -- "$kqcss"
expect 2 "kqcss: " -- "$kqcss" import
expect 1 "kqcss: $work/missing.css: no such file" -- "$kqcss" convert "$work/missing.css"
expect 1 "kqcss: $work/empty.css: the text is empty (result 1: bad input)" -- "$kqcss" import "$work/empty.css"
expect 1 "kqcss: $work: is a directory" -- "$kqcss" dump "$work"
if [ "$(id -u)" -ne 0 ]; then
  cp "$work/sheet.css" "$work/locked.css" && chmod 000 "$work/locked.css"
  expect 1 "kqcss: $work/locked.css: cannot be opened: " -- "$kqcss" import "$work/locked.css"
fi

# A pipeline of hosts: import to standard output, export and dump from standard input.
"$kqcss" import "$work/sheet.css" | "$kqcss" export - >"$work/piped.css" 2>"$work/err" ||
  fail "import | export: $(cat "$work/err")"
"$kqcss" convert - <"$work/sheet.css" >"$work/converted.css" 2>"$work/err" ||
  fail "convert -: $(cat "$work/err")"
cmp -s "$work/piped.css" "$work/converted.css" || fail "import | export differs from convert"
grep -q $'^p.note {\r$' "$work/converted.css" || fail "convert wrote $(cat "$work/converted.css")"
"$kqcss" import - <"$work/sheet.css" | "$kqcss" dump - --json >"$work/dump.json" ||
  fail "import | dump --json"
grep -q '"recordCount": 2' "$work/dump.json" || fail "dump --json gave $(head -c 300 "$work/dump.json")"

# Into a file by the host's file mode, and over an existing file.
echo old >"$work/out.css"
expect 0 "" -- "$kqcss" convert "$work/sheet.css" -o "$work/out.css"
cmp -s "$work/out.css" "$work/converted.css" || fail "convert -o differs from convert to standard output"
expect 0 "" -- "$kqcss" export - -o /dev/null < <("$kqcss" import "$work/sheet.css")

# A truncated table and a newer document.
"$kqcss" import "$work/sheet.css" -o "$work/sheet.tbl"
head -c 300 "$work/sheet.tbl" >"$work/cut.tbl"
expect 1 "kqcss: $work/cut.tbl: the table is truncated" -- "$kqcss" export "$work/cut.tbl"
printf '\xd1\x07\x01\x00\x0e\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00' >"$work/newer.doc"
expect 10 "kqcss: $work/newer.doc: the document's data version 2001" -- "$kqcss" export "$work/newer.doc"

# check reports on standard output and keeps the import's failure as its status.
expect 0 "" -- "$kqcss" check "$work/sheet.css"
[ -s "$work/out" ] && fail "check of a clean sheet printed $(cat "$work/out")"
# An error in the report fails the call, as a linter's does; --fail-on none reports only.
printf 'h1 { colour: red }\n' | "$kqcss" check - >"$work/out" 2>"$work/err" && fail "check - of an error exited with 0"
grep -qx -- "-:1:6: error: 'colour: red': the filter knows no property 'colour' \[unknown-property\]" "$work/out" ||
  fail "check - printed $(cat "$work/out")"
printf 'h1 { colour: red }\n' | "$kqcss" check --fail-on none - >/dev/null 2>&1 || fail "check --fail-on none failed"
expect 1 "kqcss: $work/empty.css: the text is empty (result 1: bad input)" -- "$kqcss" check "$work/empty.css"
printf '@media print { h1 { color: red } }' >"$work/atrule.css"
expect 9 "kqcss: $work/atrule.css: the filter found no rule" -- "$kqcss" check "$work/atrule.css"
grep -q '^'"$work"'/atrule.css:1:1: warning: .@media print. is dropped' "$work/out" || fail "check printed $(cat "$work/out")"

sheets=()
shopt -s nullglob
[ -d "$corpus" ] && sheets+=("$corpus"/*.css)
while read -r package pattern _; do
  case "$package" in ''|'#'*) continue ;; esac
  # shellcheck disable=SC2206  # the pattern is meant to expand
  sheets+=($pattern)
done <"$sources"
shopt -u nullglob
[ ${#sheets[@]} -gt 0 ] || fail "no style sheets in $sources or $corpus"
for sheet in "${sheets[@]}"; do
  "$kqcss" convert "$sheet" >"$work/corpus.css" 2>"$work/err" || fail "convert $sheet: $(cat "$work/err")"
  "$kqcss" check --fail-on none "$sheet" >"$work/corpus.txt" 2>"$work/err" || fail "check $sheet: $(cat "$work/err")"
done

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all program checks passed"
