#!/usr/bin/env bash
# Builds the Debian packages krlog (the host tools) and krlog-seal (the
# maker's sealing tool) with debhelper, from the project's files, into dist/
# or OUT_DIR. Installs what it needs through scripts/setup.sh first.
#   scripts/package.sh [OUT_DIR]
#   scripts/package.sh --list-files    the project's files, one a line, and nothing else
# The project's files are, in a git work tree, what git knows (committed,
# changed or new, never ignored build output); in a plain copy without git
# (a source tarball), every file as it lies less what .gitignore leaves out,
# so that both give the same packages.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

# Prints the project's files below $here, NUL-terminated, relative to it.
list_files() {
  local top
  if command -v git >/dev/null && top=$(git -C "$here" rev-parse --show-toplevel 2>/dev/null) &&
    [ "$top" -ef "$here" ]; then
    (cd "$here" && git ls-files -z --cached --others --exclude-standard)
    return
  fi
  # .gitignore's patterns, read as git reads the simple forms this project
  # uses: "/NAME" or "/NAME/" at the top only, "NAME" at any depth, a
  # trailing "/" for folders only; NAME may hold the globs * ? [...]. Any
  # other form stops the script rather than package something git would not.
  local prune=(-path ./.git) line pattern place kind
  if [ -f "$here/.gitignore" ]; then
    while IFS= read -r line || [ -n "$line" ]; do
      case $line in '' | '#'*) continue ;; esac
      pattern=$line place=any kind=()
      case $pattern in /*) pattern=${pattern#/} place=top ;; esac
      case $pattern in */) pattern=${pattern%/} kind=(-type d) ;; esac
      case $pattern in
        '' | *'/'* | *\\* | '!'* | *' ') # deeper paths, escapes, negations, trailing blanks
          echo "package: .gitignore: cannot read \"$line\" without git" >&2
          return 1
          ;;
      esac
      if [ "$place" = top ]; then
        prune+=(-o '(' -path "./$pattern" ! -path './*/*' "${kind[@]}" ')')
      else
        prune+=(-o '(' -name "$pattern" "${kind[@]}" ')')
      fi
    done <"$here/.gitignore"
  fi
  local nested
  nested=$(cd "$here" && find . -mindepth 1 '(' "${prune[@]}" ')' -prune -o -path './*/.gitignore' -printf '%P\n' -quit)
  if [ -n "$nested" ]; then
    echo "package: $nested: only the top .gitignore is read without git" >&2
    return 1
  fi
  (cd "$here" && find . -mindepth 1 '(' "${prune[@]}" ')' -prune -o ! -type d -printf '%P\0')
}

if [ "${1:-}" = "--list-files" ]; then
  list_files | tr '\0' '\n'
  exit "${PIPESTATUS[0]}"
fi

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
list_files >"$work/files"
(cd "$here" && tar --null --files-from="$work/files" --ignore-failed-read -cf - 2>/dev/null) | tar -C "$source" -xf -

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
