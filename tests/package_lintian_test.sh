#!/usr/bin/env bash
# lintian --pedantic -I reports no tag on either package: every tag that
# remains is overridden with its reason (debian/*.lintian-overrides).
# Skipped (status 77) where lintian is not installed.
#   package_lintian_test.sh PACKAGE_DIR
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed"
  exit 77
fi
packages=("$1"/krlog_*.deb "$1"/krlog-seal_*.deb)
# Tags go to standard output; lintian's own notes (such as its warning about
# running as root) to standard error, shown only when it fails.
notes=$(mktemp)
trap 'rm -f "$notes"' EXIT
report=$(lintian --pedantic -I --fail-on error,warning,info,pedantic "${packages[@]}" 2>"$notes") || {
  echo "$report"
  cat "$notes"
  exit 1
}
if [ -n "$report" ]; then
  echo "$report"
  exit 1
fi
echo "lintian: no tags on ${packages[*]##*/}"
