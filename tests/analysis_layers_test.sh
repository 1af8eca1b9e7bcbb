#!/usr/bin/env bash
# The analyser's layers, read off its includes: each folder may include only
# itself and the layers below it (see src/analysis/CMakeLists.txt), the test
# fixtures in testing/ serve tests only, and nothing includes run or main from
# below. Prints every include that breaks the rule.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}/analysis"

allowed() {  # folder -> the include prefixes it may use
  case "$1" in
    platform) echo "platform/" ;;
    core) echo "core/ platform/" ;;
    acquisition | faultcode | report) echo "$1/ core/ platform/" ;;
    testing) echo "testing/ core/ platform/ acquisition/ faultcode/ report/" ;;
    .) echo "run.h state_dump.h core/ platform/ acquisition/ faultcode/ report/" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  relative="${file#"$src"/}"
  folder=$(dirname "$relative")
  rules=$(allowed "$folder")
  case "$relative" in *_test.cc) rules="$rules testing/" ;; esac
  while IFS= read -r target; do
    ok=0
    for prefix in $rules; do
      case "$target" in "$prefix"*) ok=1 ;; esac
    done
    if [ "$ok" = 0 ]; then
      echo "$relative includes analysis/$target"
      status=1
    fi
  done < <(sed -n 's|^#include "analysis/\([^"]*\)".*|\1|p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cc')
exit "$status"
