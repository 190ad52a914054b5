#!/usr/bin/env bash
# The main job on a new machine: build the library and show what it reports.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native -j "$(nproc)" >/dev/null
echo "The import and export roads are still being built; GetFilterInfo reports:"
./build/native/tests/kqcss_filter_tests --gtest_filter='GetFilterInfo.*' --gtest_brief=1
