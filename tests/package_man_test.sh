#!/usr/bin/env bash
# Each built manual page renders with man -l, without a warning from groff,
# and shows its name, synopsis, exit status and files.
# Skipped (status 77) where man is not installed.
#   package_man_test.sh PAGE.8...
set -uo pipefail
if ! command -v man >/dev/null; then
  echo "man is not installed"
  exit 77
fi
status=0
for page in "$@"; do
  name=$(basename "$page" .8)
  rendered=$(MANWIDTH=80 man --warnings -E UTF-8 -P cat -l "$page" 2>"$page.warnings")
  result=$?
  if [ "$result" -ne 0 ] || [ -s "$page.warnings" ]; then
    echo "FAIL: $name: man -l exited with $result"
    cat "$page.warnings"
    status=1
    continue
  fi
  for heading in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" DIAGNOSTICS EXAMPLES; do
    grep -qx "$heading" <<<"$rendered" || { echo "FAIL: $name: no $heading section"; status=1; }
  done
  grep -q "^ *$name - " <<<"$rendered" || { echo "FAIL: $name: NAME does not read \"$name - ...\""; status=1; }
  rm -f "$page.warnings"
done
[ "$status" = 0 ] && echo "$# manual pages render"
exit "$status"
