#!/usr/bin/env bash
# Layers read off the includes. `include_layers_test.sh LAYERING SRC` checks
# one layering of the source tree and prints every include that breaks it:
#
#   programs    every program stands on src/common and includes no other
#               program, except that the sealing tool and the reader stand on
#               the signature library; src/common includes no program.
#   analysis    each folder of the analyser includes only itself and the
#   ecc_record  layers below it (see each program's CMakeLists.txt); the test
#               fixtures in testing/ serve tests only, and nothing includes
#               the run or main from below.
set -euo pipefail
layering="$1"
src="${2:-$(cd "$(dirname "$0")/.." && pwd)/src}"

case "$layering" in
  programs) prefix="" ;;
  analysis | ecc_record) prefix="$layering/" src="$src/$layering" ;;
  *) echo "unknown layering: $layering" >&2; exit 2 ;;
esac

allowed() {  # folder -> the include prefixes it may use
  case "$layering:$1" in
    programs:common) echo "common/" ;;
    programs:sealcheck) echo "sealcheck/ common/" ;;
    programs:seal | programs:sealreader) echo "$1/ sealcheck/ common/" ;;
    programs:analysis | programs:ecc_record | programs:ecc_summary) echo "$1/ common/" ;;

    analysis:platform) echo "platform/" ;;
    analysis:core) echo "core/ platform/" ;;
    analysis:acquisition | analysis:faultcode | analysis:report) echo "$1/ core/ platform/" ;;
    analysis:history) echo "history/ core/ platform/" ;;
    analysis:scan) echo "scan/ run.h history/ core/ platform/ acquisition/ faultcode/ report/" ;;
    analysis:testing) echo "testing/ core/ platform/ acquisition/ faultcode/ report/" ;;
    analysis:.) echo "run.h state_dump.h history/ scan/ core/ platform/ acquisition/ faultcode/ report/" ;;

    ecc_record:platform) echo "platform/" ;;
    ecc_record:decoding) echo "decoding/" ;;
    ecc_record:recording) echo "recording/ decoding/ platform/" ;;
    ecc_record:scan) echo "scan/ recording/ decoding/ platform/" ;;
    ecc_record:testing) echo "testing/ scan/ recording/ decoding/ platform/" ;;
    ecc_record:.) echo "command_line.h recorder_run.h scan/ recording/ decoding/ platform/" ;;
    *) echo "" ;;
  esac
}

status=0
while IFS= read -r file; do
  relative="${file#"$src"/}"
  folder=.
  case "$relative" in */*) folder="${relative%%/*}" ;; esac
  rules=$(allowed "$folder")
  case "$layering:$relative" in analysis:*_test.cc | ecc_record:*_test.cc) rules="$rules testing/" ;; esac
  while IFS= read -r target; do
    ok=0
    for allowedPrefix in $rules; do
      case "$target" in "$allowedPrefix"*) ok=1 ;; esac
    done
    if [ "$ok" = 0 ]; then
      echo "$prefix$relative includes $prefix$target"
      status=1
    fi
  done < <(sed -n "s|^#include \"$prefix\\([^\"]*\\)\".*|\\1|p" "$file")
done < <(find "$src" -name '*.h' -o -name '*.cc')
exit "$status"
