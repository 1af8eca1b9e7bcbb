#!/usr/bin/env bash
# Builds the project and runs the whole test suite with CTest.
#   scripts/test.sh             normal build in build/
#   scripts/test.sh --sanitize  AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
#   scripts/test.sh --summary LOG   only the last lines, for CTest's log LOG
# The last lines say how many tests were skipped and why, and which tests CTest
# did not run. End-to-end tests skip where they cannot run (not root, no mount
# namespaces); with KRLOG_FAIL_ON_E2E_SKIP=1 (as in CI) such a skip, or a test
# not run, fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

build="$here/build"
flags=(-DKRLOG_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build="$here/build-asan"
  flags+=(-DKRLOG_SANITIZE=ON -DKRLOG_BUILD_BENCH=OFF)
fi

# The first words of every end-to-end skip message (KRLOG_E2E_SKIP_PREFIX in
# tests/testbench/testbench.h).
e2e_skip_prefix="end-to-end test not run: "

# Reads CTest's log of the last run and prints the number of skipped tests,
# then each distinct reason (the first line of GoogleTest's skip message) with
# its count, most frequent first; then, when CTest did not run some tests
# (their fixture or a test they depend on failed, their program is missing),
# their number and each by name with CTest's reason. Its own last line,
# "e2e N not-run K", gives the number of end-to-end skips and of tests not run
# for the caller and is not shown.
summarise_skips() {
  awk -v e2e_prefix="$e2e_skip_prefix" '
    # A test that CTest did not start has an empty start time; the lines
    # that CTest wrote before its entry, outside any entry, say why.
    /^[0-9]+\/[0-9]+ Testing: / {
      split($1, position, "/"); total = position[2]
      name = substr($0, index($0, " Testing: ") + 10)
      in_entry = 1; why = pending; pending = ""
      next
    }
    in_entry && $0 == "\"" name "\" start time: " { not_run[name] = why == "" ? "(no reason given)" : why }
    in_entry && index($0, "\"" name "\" time elapsed: ") == 1 { in_entry = 0; next }
    !in_entry {
      if ($0 != "" && $0 !~ /^-+$/ && $0 !~ /^(Start|End) testing: /) pending = pending == "" ? $0 : pending "; " $0
      next
    }
    reason_follows {
      reason_follows = 0
      reason = $0 == "" ? "(no reason given)" : $0
      count[reason]++
      skipped++
      if (index(reason, e2e_prefix) == 1) e2e++
      next
    }
    /:[0-9]+: Skipped$|^unknown file: Skipped$/ { reason_follows = 1 }
    END {
      if (skipped == 0) {
        printf "0 of %d tests skipped.\n", total
      } else {
        printf "%d of %d tests skipped:\n", skipped, total
        fflush()
        command = "sort -k1,1nr -k2"
        for (reason in count) printf "%7d  %s\n", count[reason], reason | command
        close(command)
      }
      for (name in not_run) not_run_count++
      if (not_run_count > 0) {
        printf "%d of %d tests not run:\n", not_run_count, total
        fflush()
        command = "sort"
        for (name in not_run) printf "         %s: %s\n", name, not_run[name] | command
        close(command)
      }
      printf "e2e %d not-run %d\n", e2e, not_run_count
    }' "$1"
}

# Prints the summary of CTest's log LOG after a blank line; with
# KRLOG_FAIL_ON_E2E_SKIP=1, sets status to 1 (when it is 0) if an end-to-end
# test skipped or a test did not run.
report() {
  summary=$(summarise_skips "$1")
  counts=${summary##*$'\n'e2e }
  e2e_skipped=${counts%% *}
  not_run=${counts##* }
  if [ "${KRLOG_FAIL_ON_E2E_SKIP:-0}" = 1 ] && [ "$e2e_skipped" -gt 0 ]; then
    echo "test.sh: $e2e_skipped end-to-end tests skipped; they must run here (as root, with mount namespaces)" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  if [ "${KRLOG_FAIL_ON_E2E_SKIP:-0}" = 1 ] && [ "$not_run" -gt 0 ]; then
    echo "test.sh: $not_run tests not run; they must run here" >&2
    [ "$status" -ne 0 ] || status=1
  fi
  echo
  echo "${summary%$'\n'e2e *}"
}

status=0
if [ "${1:-}" = "--summary" ]; then
  report "${2:?usage: scripts/test.sh --summary LOG}"
  exit "$status"
fi

"$here/scripts/setup.sh"
cmake -S "$here" -B "$build" -G Ninja "${flags[@]}"
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" || status=$?

log="$build/Testing/Temporary/LastTest.log"
[ -f "$log" ] || { echo "test.sh: no test log at $log" >&2; exit 1; }
report "$log"
exit "$status"
