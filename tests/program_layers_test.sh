#!/usr/bin/env bash
# The programs' layers, read off their includes: every program stands on
# src/common and includes no other program, except that the sealing tool and
# the reader stand on the signature library; src/common includes no program.
# Prints every include that breaks the rule.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"

allowed() {  # top folder -> the top folders it may include
  case "$1" in
    common) echo "common" ;;
    sealcheck) echo "sealcheck common" ;;
    seal | sealreader) echo "$1 sealcheck common" ;;
    analysis | ecc_record | ecc_summary) echo "$1 common" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  relative="${file#"$src"/}"
  top="${relative%%/*}"
  rules=$(allowed "$top")
  while IFS= read -r target; do
    ok=0
    for folder in $rules; do
      [ "${target%%/*}" = "$folder" ] && ok=1
    done
    if [ "$ok" = 0 ]; then
      echo "$relative includes $target"
      status=1
    fi
  done < <(sed -n 's|^#include "\([^"]*\)".*|\1|p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cc')
exit "$status"
