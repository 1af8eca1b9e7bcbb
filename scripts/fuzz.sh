#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, fuzz/) in build-fuzz/ and runs each in
# turn, at low priority, for SECONDS seconds (default 600) on a scratch copy
# of its seed corpus, with its dictionary where there is one.
#   scripts/fuzz.sh [SECONDS] [TARGET...]   e.g. scripts/fuzz.sh 60 fru_table
#   scripts/fuzz.sh --smoke                 each target over its seed corpus
#                                           plus a short mutation run (CI)
# A crash stops the run; libFuzzer leaves the input as build-fuzz/crash-*.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build-fuzz"

smoke=0
seconds=600
if [ "${1:-}" = "--smoke" ]; then
  smoke=1
  shift
elif [ $# -gt 0 ] && [[ "$1" =~ ^[0-9]+$ ]]; then
  seconds=$1
  shift
fi

CC=clang CXX=clang++ cmake -S "$here" -B "$build" -G Ninja -DKRLOG_FUZZ=ON \
  -DKRLOG_BUILD_TESTS=OFF -DKRLOG_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
nice cmake --build "$build" -j 2 --target fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$here"/fuzz/*_fuzz.cc; do
    name=$(basename "$source" _fuzz.cc)
    targets+=("$name")
  done
fi

# Which dictionary serves which target.
dictionary_of() {
  case "$1" in
    analysis_info | recorder_info) echo card_info ;;
    backward_lines | viewer_fleet) echo viewer_rows ;;
    *) echo "$1" ;;
  esac
}

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cd "$build"
for target in "${targets[@]}"; do
  binary="$build/fuzz/fuzz_$target"
  seeds="$here/fuzz/corpus/$target"
  options=(-max_len=4096 -timeout=10 -rss_limit_mb=1024 -print_final_stats=1)
  dict="$here/fuzz/dict/$(dictionary_of "$target").dict"
  [ -f "$dict" ] && options+=("-dict=$dict")
  if [ $smoke -eq 1 ]; then
    echo "== $target: seed corpus, then 20000 runs"
    nice "$binary" "${options[@]}" -runs=0 "$seeds"
    work=$(mktemp -d)
    nice "$binary" "${options[@]}" -runs=20000 "$work" "$seeds"
    rm -rf "$work"
  else
    echo "== $target: ${seconds}s"
    work="$build/corpus/$target"
    mkdir -p "$work"
    nice "$binary" "${options[@]}" -max_total_time="$seconds" "$work" "$seeds"
  fi
done
