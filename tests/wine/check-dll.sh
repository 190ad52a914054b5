#!/usr/bin/env bash
# Checks the DLL's export table (names at ordinals 5, 6, 7) and that it imports system DLLs only.
set -euo pipefail
dll=$1
objdump=${2:-x86_64-w64-mingw32-objdump}
dump=$("$objdump" -p "$dll")

fail=0
for pair in "5 KQ_Import" "6 KQ_Export" "7 GetFilterInfo"; do
  set -- $pair
  # objdump lists names as "[n] +base[ordinal]  hint name".
  if ! awk -v ord="$1" -v name="$2" '
      /Ordinal\/Name Pointer/ { inNames = 1; next }
      inNames && /^[[:space:]]*$/ { inNames = 0 }
      inNames && $0 ~ "\\+base\\[ *" ord "\\]" && $NF == name { found = 1 }
      END { exit found ? 0 : 1 }' <<<"$dump"; then
    echo "export $2 is not at ordinal $1"
    fail=1
  fi
done

count=$(awk '/Ordinal\/Name Pointer/ { inNames = 1; next } inNames && /^[[:space:]]*$/ { inNames = 0 } inNames && /\+base\[/ { n++ } END { print n + 0 }' <<<"$dump")
if [ "$count" != 3 ]; then
  echo "the DLL exports $count names, not 3"
  fail=1
fi

allowed='^(KERNEL32|USER32|msvcrt|ntdll|ADVAPI32|api-ms-win-[a-z0-9-]+)\.dll$'
while read -r name; do
  if ! grep -Eiq "$allowed" <<<"$name"; then
    echo "the DLL imports $name, which is not a system DLL"
    fail=1
  fi
done < <(awk '/DLL Name:/ { print $3 }' <<<"$dump")

if [ $fail -eq 0 ]; then
  echo "kqcss.dll: exports 5 KQ_Import, 6 KQ_Export, 7 GetFilterInfo; imports: $(awk '/DLL Name:/ { printf "%s ", $3 }' <<<"$dump")"
fi
exit $fail
