#!/usr/bin/env bash
# lintian reports no error on the package (warnings and notes are shown).
# Skipped (status 77) where lintian is not installed.
#   package_lintian_test.sh PACKAGE_DIR
set -euo pipefail
if ! command -v lintian >/dev/null; then
  echo "lintian is not installed"
  exit 77
fi
package=$(echo "$1"/*.deb)
lintian --fail-on error --display-info "$package"
echo "lintian: no errors"
