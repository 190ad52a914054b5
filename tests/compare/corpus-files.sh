#!/usr/bin/env bash
# Prints the path of every real-world sheet there is, one a line: the *.css files of the corpus
# folder (the first argument, when it is a folder) and the files that the lines of
# tests/data/corpus-sources.txt name, where their packages put them.
set -euo pipefail
here=$(cd "$(dirname "$0")/../.." && pwd)
folder=${1:-}
if [ -n "$folder" ] && [ -d "$folder" ]; then
  for sheet in "$folder"/*.css; do
    [ -f "$sheet" ] && realpath "$sheet"
  done
fi
sources=$here/tests/data/corpus-sources.txt
[ -f "$sources" ] || exit 0
while read -r package pattern _; do
  case $package in '' | '#'*) continue ;; esac
  # The pattern's * and ? are the shell's own.
  for sheet in $pattern; do
    [ -f "$sheet" ] && echo "$sheet"
  done
done <"$sources" | sort -u
