#!/usr/bin/env bash
# The recorder's layers, read off its includes: each folder may include only
# itself and the layers below it (see src/ecc_record/CMakeLists.txt), the test
# fixtures in testing/ serve tests only, and nothing includes the run or main
# from below. Prints every include that breaks the rule.
set -euo pipefail
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}/ecc_record"

allowed() {  # folder -> the include prefixes it may use
  case "$1" in
    platform) echo "platform/" ;;
    decoding) echo "decoding/" ;;
    recording) echo "recording/ decoding/ platform/" ;;
    scan) echo "scan/ recording/ decoding/ platform/" ;;
    testing) echo "testing/ scan/ recording/ decoding/ platform/" ;;
    .) echo "command_line.h recorder_run.h scan/ recording/ decoding/ platform/" ;;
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
      echo "$relative includes ecc_record/$target"
      status=1
    fi
  done < <(sed -n 's|^#include "ecc_record/\([^"]*\)".*|\1|p' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cc')
exit "$status"
