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

now_ns() { date +%s%N; }
time_reader() {
  local start end
  start=$(now_ns)
  "$reader" "$identifier" "$tag" "$sealed" >/dev/null
  end=$(now_ns)
  echo $(((end - start) / 1000))
}
time_sha() {
  local start end
  start=$(now_ns)
  sha512sum "$sealed" >/dev/null
  end=$(now_ns)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

cat "$sealed" >/dev/null  # into the page cache
reader_us=()
sha_us=()
for ((round = 0; round < rounds; round++)); do
  if ((round % 2 == 0)); then
    reader_us+=("$(time_reader)")
    sha_us+=("$(time_sha)")
  else
    sha_us+=("$(time_sha)")
    reader_us+=("$(time_reader)")
  fi
done
reader_median=$(printf '%s\n' "${reader_us[@]}" | median)
sha_median=$(printf '%s\n' "${sha_us[@]}" | median)
size_bytes=$(stat -c %s "$sealed")

echo "sealed table: $size_bytes bytes, $rounds rounds, medians"
awk -v r="$reader_median" -v s="$sha_median" -v rr="${reader_us[*]}" -v sr="${sha_us[*]}" 'BEGIN {
  printf "  krlog_analysis_sub > /dev/null  %8.1f ms   (runs, us: %s)\n", r / 1000, rr
  printf "  sha512sum                       %8.1f ms   (runs, us: %s)\n", s / 1000, sr
}'
ratio=$(awk -v r="$reader_median" -v s="$sha_median" 'BEGIN { printf "%.3f", r / s }')
echo "  ratio reader / sha512sum: $ratio (allowed: $max_ratio)"
if awk -v q="$ratio" -v m="$max_ratio" 'BEGIN { exit !(q > m) }'; then
  echo "bench: ratio above $max_ratio" >&2
  exit 1
fi
