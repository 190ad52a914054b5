#!/usr/bin/env bash
# Checks that libkqcss.so exports exactly the functions a host may call, and nothing else.
set -euo pipefail
library=$1
expected='GetFilterInfo GlobalAlloc GlobalFree GlobalLock GlobalReAlloc GlobalSize GlobalUnlock KQ_Check KQ_CheckCounted KQ_Export KQ_GetAnsiCodePage KQ_Import KQ_SetAnsiCodePage'
found=$(nm -D --defined-only "$library" | awk '{print $3}' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$found" != "$expected" ]; then
  echo "libkqcss.so exports: $found"
  echo "expected:            $expected"
  exit 1
fi
echo "libkqcss.so exports: $found"
