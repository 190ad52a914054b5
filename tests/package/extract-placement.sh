#!/usr/bin/env sh
# Writes the C code of the section "Placing imported records into a document" of
# docs/embedding.md (its first C block) to OUT. Usage: extract-placement.sh EMBEDDING_MD OUT
set -eu
awk '/^## Placing imported records into a document/ { section = 1 }
     section && /^```c$/ { code = 1; next }
     code && /^```$/ { exit }
     code' "$1" >"$2.tmp"
[ -s "$2.tmp" ] || { echo "no C block in the placing section of $1"; exit 1; }
mv "$2.tmp" "$2"
