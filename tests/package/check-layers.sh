#!/usr/bin/env bash
# The source folders include only downwards: filter/ sits on import/ and export/, which sit on
# reader/, model/, values/ and host/. A folder that includes one above it fails here.
set -euo pipefail
src=${1:?usage: check-layers.sh SRC_DIR}
status=0
check() {  # folder, then the folders it must not include
  local folder=$1; shift
  for above in "$@"; do
    if grep -rn "#include \"$above/" "$src/$folder" >/dev/null 2>&1; then
      grep -rn "#include \"$above/" "$src/$folder" | sed "s|^|$folder includes $above: |"
      status=1
    fi
  done
}
check host filter import export reader model values
check values filter import export reader model
check model filter import export reader
check reader filter import export
check import filter export
check export filter import
exit $status
