#!/usr/bin/env bash
# Compares the ABI of a built libkqcss.so (with its debug information, as the native preset
# builds it) with the baseline of the last release, abi/libkqcss.so.abi, and fails on a change
# that the version in include/kqcss/kqcss.h does not announce:
#   - a function removed, or a signature or public structure changed: a break, which needs a
#     higher major version than the baseline's (and so a new SONAME);
#   - a function added: needs a higher minor version than the baseline's.
# Usage: check-abi.sh LIBRARY          check
#        check-abi.sh LIBRARY --write  make LIBRARY's ABI the baseline, at the header's version
set -euo pipefail
library=$1
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
baseline=$here/abi/libkqcss.so.abi
baseline_version_file=$here/abi/baseline-version
suppressions=$here/abi/public.supp

header_version() {
  local part out=""
  for part in MAJOR MINOR PATCH; do
    out+=$(sed -n "s/^#define KQCSS_VERSION_$part \([0-9]*\)$/\1/p" "$root/include/kqcss/kqcss.h").
  done
  echo "${out%.}"
}
version=$(header_version)

if [ "${2:-}" = "--write" ]; then
  # Source paths relative to the checkout, so the baseline does not name the folder it was made in.
  abidw --suppressions "$suppressions" --no-show-locs --no-comp-dir-path --no-corpus-path \
        --type-id-style hash "$library" | sed "s|path='$root/|path='|" >"$baseline"
  echo "$version" >"$baseline_version_file"
  echo "ABI baseline written for version $version"
  exit 0
fi

command -v abidiff >/dev/null || { echo "abidiff is missing (scripts/setup.sh installs abigail-tools)"; exit 1; }
base_version=$(cat "$baseline_version_file")
IFS=. read -r major minor _ <<<"$version"
IFS=. read -r base_major base_minor _ <<<"$base_version"

work=$(mktemp -d /tmp/kqcss-abi.XXXXXX)
trap 'rm -rf "$work"' EXIT
# Removed and changed functions and types, without the additions; then everything.
rc=0
abidiff --no-added-syms "$baseline" "$library" >"$work/breaks" || rc=$?
if [ $((rc & 3)) -ne 0 ]; then cat "$work/breaks"; echo "abidiff failed to run ($rc)"; exit 1; fi
added=0
abidiff "$baseline" "$library" >"$work/all" || added=$?

if [ "$rc" -ne 0 ]; then
  cat "$work/breaks"
  if [ "$major" -gt "$base_major" ]; then
    echo "ABI break against $base_version, announced by the major version of $version"
    exit 0
  fi
  echo "FAILED: an ABI break against $base_version that version $version does not announce:"
  echo "a break raises the major version (and with it the SONAME)"
  exit 1
fi
if [ "$added" -ne 0 ]; then
  cat "$work/all"
  if [ "$major" -gt "$base_major" ] || { [ "$major" -eq "$base_major" ] && [ "$minor" -gt "$base_minor" ]; }; then
    echo "ABI additions against $base_version, announced by version $version"
    exit 0
  fi
  echo "FAILED: the ABI grows against $base_version, but version $version does not raise the minor version"
  exit 1
fi
echo "ABI of $(basename "$library") unchanged against $base_version"
