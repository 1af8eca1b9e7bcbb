#!/usr/bin/env bash
# Builds the Debian packages krlog (the host tools) and krlog-seal (the
# maker's sealing tool) with debhelper, from the project's files as git knows
# them (committed, changed or new, never ignored build output), into dist/ or
# OUT_DIR. Installs what it needs through scripts/setup.sh first.
#   scripts/package.sh [OUT_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/setup.sh"
out=${1:-$here/dist}

version=$(sed -n '1s/^krlog (\([^)]*\)).*/\1/p' "$here/debian/changelog")
[ -n "$version" ] || { echo "package: no version in debian/changelog" >&2; exit 1; }

# dpkg-buildpackage writes the packages beside the source folder: both live
# in a scratch folder of their own.
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
source="$work/krlog-$version"
mkdir -p "$source"
(cd "$here" && git ls-files -z --cached --others --exclude-standard) |
  (cd "$here" && tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -C "$source" -xf -

(
  cd "$source"
  DEB_BUILD_OPTIONS="parallel=2 noddebs nocheck" dpkg-buildpackage -b -uc -us >"$work/build.log" 2>&1
) || {
  tail -40 "$work/build.log" >&2
  echo "package: dpkg-buildpackage failed; the whole log was $work/build.log" >&2
  exit 1
}

mkdir -p "$out"
rm -f "$out"/krlog_*.deb "$out"/krlog-seal_*.deb
cp "$work"/krlog_"$version"_*.deb "$work"/krlog-seal_"$version"_*.deb "$out"/
ls "$out"/krlog_"$version"_*.deb "$out"/krlog-seal_"$version"_*.deb
