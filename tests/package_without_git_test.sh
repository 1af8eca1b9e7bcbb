#!/usr/bin/env bash
# scripts/package.sh in a plain copy of the project's files without git (as
# a source tarball gives them) lists the same files and builds the same two
# packages as in the source tree: the same file names, modes, owners and
# links, and the same control fields.
#   package_without_git_test.sh SOURCE_DIR PACKAGE_DIR
# PACKAGE_DIR holds the packages built from SOURCE_DIR.
set -uo pipefail
source=$1
packages=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-without-git-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

copy=$work/krlog
mkdir -p "$copy"
"$source/scripts/package.sh" --list-files >"$work/files" || { echo "FAIL: listing the source"; exit 1; }
(cd "$source" && tr '\n' '\0' <"$work/files" | tar --null --files-from=- -cf -) | tar -C "$copy" -xf - ||
  { echo "FAIL: copying the source"; exit 1; }
[ ! -e "$copy/.git" ] || { echo "FAIL: the copy holds .git"; exit 1; }
# Build output as a developer's tree holds it, which the listing leaves out.
mkdir -p "$copy/build/tests" "$copy/stage/opt" "$copy/dist"
touch "$copy/build/CMakeCache.txt" "$copy/stage/opt/tool" "$copy/dist/old.deb" "$copy/README.md.swp"

"$copy/scripts/package.sh" --list-files >"$work/copied-files" || fail "listing the copy"
diff <(sort "$work/files") <(sort "$work/copied-files") || fail "the copy lists other files"

"$copy/scripts/package.sh" "$work/out" >"$work/package.log" 2>&1 || {
  cat "$work/package.log"
  echo "FAIL: package.sh in the copy"
  exit 1
}

# Every entry without its size and date: mode, owner, name and link target.
entries() { dpkg-deb -c "$1" | awk '{ $3 = $4 = $5 = ""; print }'; }
fields() { dpkg-deb -f "$1" Package Version Architecture Depends Recommends Suggests Conflicts Replaces; }
for name in krlog krlog-seal; do
  for built in "$packages"/"$name"_*.deb; do
    [ -f "$built" ] || { fail "no $name package in $packages"; continue; }
    again=$work/out/${built##*/}
    [ -f "$again" ] || { fail "the copy built no ${built##*/}"; continue; }
    diff <(entries "$built") <(entries "$again") || fail "${built##*/}: other files"
    diff <(fields "$built") <(fields "$again") || fail "${built##*/}: other control fields"
  done
done
[ "$(ls "$work/out")" = "$(cd "$packages" && ls krlog_*.deb krlog-seal_*.deb)" ] || fail "other packages: $(ls "$work/out")"
[ $status -eq 0 ] && echo "packages without git ok: $(cd "$work/out" && echo *.deb)"
exit $status
