#!/usr/bin/env bash
# Builds the project and runs the whole test suite with CTest.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"

build="$here/build"
flags=(-DKRLOG_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  flags+=(-DKRLOG_SANITIZE=ON -DKRLOG_BUILD_BENCH=OFF)
fi

cmake -S "$here" -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
