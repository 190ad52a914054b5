#!/usr/bin/env bash
# Installs what is needed, builds the native, sanitizer and Windows presets and runs every suite.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

status=0
run_suite() {  # name, then the command
  local name=$1; shift
  echo "== $name"
  if ! "$@"; then
    echo "== $name: FAILED"
    status=1
  fi
}

cmake --preset native >/dev/null
cmake --build --preset native -j "$jobs"
run_suite native ctest --preset native -j "$jobs"
# The library's ABI against the baseline of the last release (tests/package/abi/).
run_suite "ABI against the baseline" bash tests/package/check-abi.sh build/native/libkqcss.so

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
run_suite asan env ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan -j "$jobs"

cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
. scripts/wine-env.sh
"$KQCSS_WINE" cmd /c exit >/dev/null 2>&1 || true   # create the prefix once, before tests run in parallel
run_suite windows ctest --preset windows -j "$jobs"
# The DLL and the tool alone, as the README tells a Windows host developer to build them, then
# installed and used from the prefix.
run_suite "windows-dll build and install" sh -c 'cmake --preset windows-dll >/dev/null && cmake --build --preset windows-dll -j "$1" >/dev/null && bash tests/wine/check-install.sh build/windows-dll' sh "$jobs"
kqcss_wine_done

# The release packages, built as the README tells (optimised, stripped), then unpacked, extracted
# and used by consumers: the Linux .tar.gz and .deb, and the Windows .zip under Wine.
release_packages() {
  rm -rf build/packages
  local preset
  for preset in release release-windows; do
    cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" >/dev/null &&
      cpack --preset "$preset" >/dev/null || return 1
  done
  env -u WINEPREFIX bash tests/package/check-release.sh build/packages
}
run_suite "release packages" release_packages

# The benchmarks and the fuzz targets are run by hand (scripts/fuzz.sh); here they are only
# built, so that they never rot.
run_suite "bench and fuzz builds" sh -c 'cmake --preset bench >/dev/null && cmake --build --preset bench -j "$1" >/dev/null && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz -j "$1" >/dev/null' sh "$jobs"

# ---- The safety net: the fuzz targets and the two builds compared --------------------------
# (The fault sweep and the golden outputs run inside the native, asan and windows suites.)
# Each fuzz target for a bounded time under ASan and UBSan, the four side by side, seeded as
# scripts/fuzz.sh seeds them plus the kept findings of fuzz/regressions; any finding fails.
net_step() {  # name, then the command: run_suite, and how long it took
  local name=$1 started
  started=$(date +%s)
  run_suite "$@"
  echo "== $name: $(($(date +%s) - started)) s"
}
net_step "fuzz targets" bash scripts/fuzz.sh --ci "${KQCSS_FUZZ_SECONDS:-60}"
# The same sheets through libkqcss.so and through kqcss.dll under Wine, in every ANSI code page
# of Windows at once.
net_step "native and Windows builds compared" env -u WINEPREFIX bash tests/compare/compare-builds.sh \
  build/native/tests/compare/kqcss_roundtrips build/windows/bin/kqcss_roundtrips.exe \
  "${KQCSS_CORPUS_DIR:-../shared/corpus}"
# ---- end of the safety net ---------------------------------------------------------------

# A clone of HEAD into a folder with nothing beside it passes the native suite: a test that
# reaches outside the repository (the corpus folder beside our own checkout, say) fails here.
fresh_clone() {
  local dir rc=0
  dir=$(mktemp -d /tmp/kqcss-clone.XXXXXX)
  git clone -q . "$dir/kqcss" &&
    (cd "$dir/kqcss" && [ ! -e ../shared ] &&
      cmake --preset native >/dev/null && cmake --build --preset native -j "$jobs" &&
      ctest --preset native -j "$jobs") || rc=1
  rm -rf "$dir"
  return $rc
}
run_suite "fresh clone, native" fresh_clone

if [ $status -ne 0 ]; then
  echo "test.sh: some suites failed"
fi
exit $status
