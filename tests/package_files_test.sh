#!/usr/bin/env bash
# The files that scripts/package.sh packages: in a plain copy without git,
# every file less what the project's .gitignore leaves out; where git is
# installed, the same tree made a git work tree gives the same list. A
# .gitignore form that cannot be read without git, or a .gitignore below the
# top, stops the listing.
#   package_files_test.sh SOURCE_DIR
set -uo pipefail
source=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-files-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

# Each path of the fixture tree and whether it is packaged, under the
# project's .gitignore and one more top-level glob, which must not reach into
# the folders below.
extra_pattern='/s*.cc'
cases='
in  README.md
in  src/tool.cc
in  .hidden
in  sub/build/kept.txt
in  sub/stage/kept.txt
in  sub/dist/kept.txt
in  buildnotes.txt
in  stage.txt
in  notes.swp.txt
in  link-build
out build/CMakeCache.txt
out build/_deps/lib/.gitignore
out build-asan/tests/a.o
out buildfoo/x
out stage/opt/orv/tool
out dist/krlog_1_amd64.deb
out top.swp
out src/.tool.cc.swp
out scratch.cc
'
tree=$work/tree
mkdir -p "$tree/scripts"
{ cat "$source/.gitignore"; echo "$extra_pattern"; } >"$tree/.gitignore"
cp "$source/scripts/package.sh" "$tree/scripts/"
expected=$(printf '%s\n' .gitignore scripts/package.sh)
while read -r where path; do
  [ -n "$path" ] || continue
  if [ "$path" = link-build ]; then
    ln -s src "$tree/$path"  # a link to a folder is a file to git
  else
    mkdir -p "$tree/$(dirname "$path")"
    echo "$path" >"$tree/$path"
  fi
  [ "$where" = in ] && expected+=$'\n'"$path"
done <<<"$cases"
mkdir -p "$tree/empty/folder"
expected=$(sort <<<"$expected")

# A copy of a git worktree carries a .git file that names a missing folder.
echo "gitdir: $work/missing" >"$tree/.git"
actual=$("$tree/scripts/package.sh" --list-files | sort) || fail "listing without git failed"
[ "$expected" = "$actual" ] || { fail "without git"; diff <(echo "$expected") <(echo "$actual"); }
rm "$tree/.git"

if command -v git >/dev/null; then
  GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 git -C "$tree" init -q || fail "git init"
  actual=$(GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1 "$tree/scripts/package.sh" --list-files | sort)
  [ "$expected" = "$actual" ] || { fail "with git"; diff <(echo "$expected") <(echo "$actual"); }
  rm -rf "$tree/.git"
else
  echo "git is not installed: the list is checked without git only"
fi

# Forms that git reads otherwise than a plain name.
for pattern in '!README.md' 'src/tool.cc' '/sub/build/' 'trailing ' 'back\slash'; do
  cp "$source/.gitignore" "$tree/.gitignore"
  printf '%s\n' "$pattern" >>"$tree/.gitignore"
  if message=$("$tree/scripts/package.sh" --list-files 2>&1 >/dev/null); then
    fail "\"$pattern\" in .gitignore was not refused"
  else
    [ "$message" = "package: .gitignore: cannot read \"$pattern\" without git" ] || fail "message: $message"
  fi
done

cp "$source/.gitignore" "$tree/.gitignore"
echo '*.log' >"$tree/src/.gitignore"
if message=$("$tree/scripts/package.sh" --list-files 2>&1 >/dev/null); then
  fail "a .gitignore below the top was not refused"
else
  [ "$message" = "package: src/.gitignore: only the top .gitignore is read without git" ] || fail "message: $message"
fi

[ $status -eq 0 ] && echo "package file list ok"
exit $status
