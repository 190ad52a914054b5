#!/usr/bin/env bash
# Checks that libkqcss.so exports exactly the functions a host may call, and nothing else, and
# that it calls none of them through a relocation that another object could take over.
set -euo pipefail
library=$1
expected='GetFilterInfo GlobalAlloc GlobalFree GlobalLock GlobalReAlloc GlobalSize GlobalUnlock KQ_Check KQ_CheckCounted KQ_CheckImport KQ_Export KQ_GetAnsiCodePage KQ_GetVersion KQ_Import KQ_SetAnsiCodePage'
found=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$found" != "$expected" ]; then
  echo "libkqcss.so exports: $found"
  echo "expected:            $expected"
  exit 1
fi
echo "libkqcss.so exports: $found"
# The library binds its calls of its own exports inside itself: none goes through a PLT slot
# that a host's function of the same name could take over.
through_plt=$(readelf -rW "$library" | awk '/JUMP_SLOT|GLOB_DAT/ {print $5}' | sed 's/@.*//' |
  grep -xE "$(echo "$expected" | tr ' ' '|')" || true)
if [ -n "$through_plt" ]; then
  echo "libkqcss.so calls its own exports through relocations a host can take over:" $through_plt
  exit 1
fi
