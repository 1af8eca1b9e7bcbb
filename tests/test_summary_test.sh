#!/usr/bin/env bash
# The last lines of scripts/test.sh, read from the log of a real CTest run of
# a small project: the skipped tests by reason, the tests CTest did not run by
# name with its reason, and the status with and without
# KRLOG_FAIL_ON_E2E_SKIP=1. With nothing left out, the lines stay as they were.
#   test_summary_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-summary-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# scenario NAME STATUS_IN_CI EXPECTED_SUMMARY, with the project's tests on
# standard input; STATUS_IN_CI is the status with KRLOG_FAIL_ON_E2E_SKIP=1.
scenario() {
  local name=$1 ci_status=$2 expected=$3 project=$work/$1 actual result
  mkdir -p "$project"
  { printf 'cmake_minimum_required(VERSION 3.20)\nproject(%s NONE)\nenable_testing()\n' "$name"; cat; } \
    >"$project/CMakeLists.txt"
  cmake -S "$project" -B "$project/build" >/dev/null || { fail "$name: cmake"; return; }
  ctest --test-dir "$project/build" -j 4 >"$project/ctest.log" 2>&1
  log=$project/build/Testing/Temporary/LastTest.log
  actual=$(KRLOG_FAIL_ON_E2E_SKIP=0 "$source/scripts/test.sh" --summary "$log" 2>/dev/null)
  result=$?
  [ "$result" = 0 ] || fail "$name: status $result outside CI"
  [ "$actual" = $'\n'"$expected" ] || { fail "$name: summary"; diff <(echo "$expected") <(echo "${actual#$'\n'}"); }
  KRLOG_FAIL_ON_E2E_SKIP=1 "$source/scripts/test.sh" --summary "$log" >/dev/null 2>&1
  result=$?
  [ "$result" = "$ci_status" ] || fail "$name: status $result in CI, not $ci_status"
}

scenario all_ran 0 "0 of 2 tests skipped." <<'TESTS'
add_test(NAME Suite.First COMMAND true)
add_test(NAME second COMMAND true)
TESTS

scenario skipped 1 "3 of 3 tests skipped:
      2  end-to-end test not run: needs root
      1  lintian is not installed" <<'TESTS'
add_test(NAME E2e.One COMMAND sh -c "echo 'a_test.cc:12: Skipped'; echo 'end-to-end test not run: needs root'")
add_test(NAME E2e.Two COMMAND sh -c "echo 'b_test.cc:7: Skipped'; echo 'end-to-end test not run: needs root'")
add_test(NAME Other.Three COMMAND sh -c "echo 'unknown file: Skipped'; echo 'lintian is not installed'")
TESTS

scenario not_run 1 "1 of 5 tests skipped:
      1  lintian is not installed
3 of 5 tests not run:
         Bench.Second: Failed test dependencies: build_fixture
         Bench.first: Failed test dependencies: build_fixture
         missing_program: Unable to find executable: /nonexistent/krlog_tool" <<'TESTS'
add_test(NAME build_fixture COMMAND false)
set_tests_properties(build_fixture PROPERTIES FIXTURES_SETUP built)
add_test(NAME Bench.first COMMAND true)
add_test(NAME Bench.Second COMMAND true)
set_tests_properties(Bench.first Bench.Second PROPERTIES FIXTURES_REQUIRED built)
add_test(NAME missing_program COMMAND /nonexistent/krlog_tool)
add_test(NAME Other.Skips COMMAND sh -c "echo 'unknown file: Skipped'; echo 'lintian is not installed'")
TESTS

[ $status -eq 0 ] && echo "test summary ok"
exit $status
