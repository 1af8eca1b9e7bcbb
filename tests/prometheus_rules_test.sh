#!/usr/bin/env bash
# The alert rules the package ships load in Prometheus and fire as their
# unit tests say. promtool comes with Debian's prometheus package
# (scripts/setup.sh); without it the test fails, it does not skip.
#   prometheus_rules_test.sh SOURCE_DIR
set -uo pipefail
source=$1
rules=$source/packaging/prometheus/krlog.rules.yml
tests=$source/tests/prometheus/krlog_rules_test.yml

if ! command -v promtool >/dev/null; then
  echo "FAIL: promtool is not installed (Debian package prometheus; scripts/setup.sh installs it)"
  exit 1
fi

status=0
promtool check rules "$rules" || { echo "FAIL: promtool check rules $rules"; status=1; }
promtool test rules "$tests" || { echo "FAIL: promtool test rules $tests"; status=1; }
exit $status
