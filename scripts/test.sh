#!/usr/bin/env bash
# Checks the formatting of the C++ files and that no include runs up the floors of the house,
# then builds everything and runs every test: once in a normal build, then once more under
# AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scripts/install-deps.sh
jobs="$(nproc)"

# Before the build, so a formatting difference or an upward include fails in seconds.
scripts/check-format.sh
scripts/check-layers.sh

scripts/build.sh build
ctest --test-dir build --output-on-failure -j "$jobs"

if [ "${KORVAN_SKIP_SANITIZERS:-0}" != 1 ]; then
  scripts/build.sh build-asan -DKORVAN_SANITIZE=ON -DKORVAN_BENCHMARKS=OFF -DKORVAN_SCREENSHOTS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs"
fi
echo "All tests passed."
