#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the tools need, when they are missing:
# the tools, and the packages of tests/data/corpus-sources.txt for their style sheets.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  googletest libbenchmark-dev
  clang libclang-rt-14-dev
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64
  libcli11-dev nlohmann-json3-dev
  abigail-tools dpkg-dev unzip
  chromium
  fonts-wqy-microhei  # a small CJK font, so the preview's Japanese, Chinese and Korean samples draw
)
# The packages whose real-world style sheets the corpus tests and the fuzzers read.
while read -r package _; do
  case "$package" in ''|'#'*) continue ;; esac
  case " ${packages[*]} " in *" $package "*) ;; *) packages+=("$package") ;; esac
done <"$(dirname "$0")/../tests/data/corpus-sources.txt"

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
