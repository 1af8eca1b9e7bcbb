#!/usr/bin/env bash
# Benchmark: printing a sealed table through krlog_analysis_sub against
# sha512sum of the same sealed file, side by side in one run.
#
#   bench/seal_reader.sh [BUILD_DIR] [SIZE_MB] [ROUNDS]
#
# The reader takes its trusted key from a fixed path below /etc/opt, so the
# timed part runs in a private mount namespace with a staged /etc/opt bound
# over the real one; nothing is written to the host's /etc. Each round runs
# both commands once, alternating which goes first; the figure compares the
# medians. The run fails when the ratio exceeds the allowed 1.5.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
size_mb=${2:-50}
rounds=${3:-7}
reader="$build/src/sealreader/krlog_analysis_sub"
sealer="$build/src/seal/krlog_seal"
identifier=0x4B523301
tag=BID_FILE
max_ratio=1.5

if [ "${SEAL_BENCH_INSIDE:-}" != 1 ]; then
  for program in "$reader" "$sealer"; do
    [ -x "$program" ] || { echo "bench: $program not built" >&2; exit 1; }
  done
  work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-seal-bench.XXXXXX")
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/etc/orv/kr3/sealcheck"
  "$sealer" keygen "$work/maker.sec" "$work/etc/orv/kr3/sealcheck/trusted_key.pub" >/dev/null

  # A definition-table-like text of SIZE_MB megabytes.
  awk -v bytes=$((size_mb * 1000 * 1000)) 'BEGIN {
    total = 0
    for (i = 0; total < bytes; i++) {
      line = sprintf("V%XSP_ERR_%06d  %4d  %08X  %2d  %08X  %2d  error bit %d of unit %d: parity error detected on the data path", \
                     i % 16, i, i % 977, 2152730624 + (i % 4096) * 8, i % 64, 2152738816 + (i % 2048) * 8, (i * 7) % 64, i % 64, i % 18)
      print line
      total += length(line) + 1
    }
  }' >"$work/table.txt"
  "$sealer" seal "$work/maker.sec" "$identifier" "$tag" "$work/table.txt" "$work/table.sealed"

  if [ "$(id -u)" -eq 0 ]; then
    namespace=(unshare -m --propagation private)
  else
    namespace=(unshare -rm)
  fi
  SEAL_BENCH_INSIDE=1 SEAL_BENCH_WORK="$work" "${namespace[@]}" bash "$0" "$build" "$size_mb" "$rounds"
  exit $?
fi

# Inside the private mount namespace.
work=$SEAL_BENCH_WORK
mount --bind "$work/etc" /etc/opt
sealed="$work/table.sealed"

# The figure is worthless unless the reader really prints the table.
"$reader" "$identifier" "$tag" "$sealed" | cmp -s - "$work/table.txt" || {
  echo "bench: reader output differs from the sealed table" >&2
  exit 1
}

# One timed run: prints "WALL_US CPU_US" (CPU is user plus system time).
timed() {
  local TIMEFORMAT='%3R %3U %3S' line
  line=$({ time "$@" >/dev/null 2>/dev/null; } 2>&1)
  awk '{ printf "%d %d\n", $1 * 1000000, ($2 + $3) * 1000000 }' <<<"$line"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
column() { printf '%s\n' "${@:2}" | awk -v c="$1" '{ print $c }'; }

cat "$sealed" >/dev/null  # into the page cache
reader_runs=()
sha_runs=()
for ((round = 0; round < rounds; round++)); do
  if ((round % 2 == 0)); then
    reader_runs+=("$(timed "$reader" "$identifier" "$tag" "$sealed")")
    sha_runs+=("$(timed sha512sum "$sealed")")
  else
    sha_runs+=("$(timed sha512sum "$sealed")")
    reader_runs+=("$(timed "$reader" "$identifier" "$tag" "$sealed")")
  fi
done
reader_wall=$(column 1 "${reader_runs[@]}" | median)
sha_wall=$(column 1 "${sha_runs[@]}" | median)
reader_cpu=$(column 2 "${reader_runs[@]}" | median)
sha_cpu=$(column 2 "${sha_runs[@]}" | median)
size_bytes=$(stat -c %s "$sealed")

echo "sealed table: $size_bytes bytes, $rounds rounds each, medians (wall clock; CPU = user + system)"
awk -v rw="$reader_wall" -v sw="$sha_wall" -v rc="$reader_cpu" -v sc="$sha_cpu" 'BEGIN {
  printf "  krlog_analysis_sub > /dev/null  wall %7.1f ms  CPU %7.1f ms\n", rw / 1000, rc / 1000
  printf "  sha512sum                       wall %7.1f ms  CPU %7.1f ms\n", sw / 1000, sc / 1000
  printf "  CPU ratio reader / sha512sum: %.3f\n", rc / sc
}'
ratio=$(awk -v r="$reader_wall" -v s="$sha_wall" 'BEGIN { printf "%.3f", r / s }')
echo "  wall ratio reader / sha512sum: $ratio (allowed: $max_ratio)"
if awk -v q="$ratio" -v m="$max_ratio" 'BEGIN { exit !(q > m) }'; then
  echo "bench: ratio above $max_ratio" >&2
  exit 1
fi
