#!/usr/bin/env bash
# Checks the DLL's export table (exactly the three names, at ordinals 5, 6 and 7) and that it
# imports system DLLs only.
set -euo pipefail
dll=$1
objdump=${2:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")

# "Ordinal Base 5", then under "[Ordinal/Name Pointer] Table" lines "[   i] name": ordinal base + i.
exports=$(awk '
  /Ordinal Base/ { base = $NF }
  /\[Ordinal\/Name Pointer\] Table/ { inNames = 1; next }
  inNames && !/^[[:space:]]*\[/ { inNames = 0 }
  inNames { gsub(/[][]/, " "); print base + $1, $2 }' <<<"$dump" | sort -n)

expected=$'5 KQ_Import\n6 KQ_Export\n7 GetFilterInfo'
fail=0
if [ "$exports" != "$expected" ]; then
  echo "the DLL exports:"; echo "$exports"; echo "expected:"; echo "$expected"
  fail=1
fi

allowed='^(KERNEL32|USER32|msvcrt|ntdll|ADVAPI32|GDI32|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$(awk '/DLL Name:/ { print $3 }' <<<"$dump")
while read -r name; do
  if ! grep -Eiq "$allowed" <<<"$name"; then
    echo "the DLL imports $name, which is not a system DLL"
    fail=1
  fi
done <<<"$imports"

if [ $fail -eq 0 ]; then
  echo "kqcss.dll exports: $(tr '\n' ' ' <<<"$exports")"
  echo "kqcss.dll imports: $(tr '\n' ' ' <<<"$imports")"
fi
exit $fail
