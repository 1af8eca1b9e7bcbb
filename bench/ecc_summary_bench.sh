#!/usr/bin/env bash
# Times krlog_ecc_summary on one large CSV log, side by side with `wc -l` and
# an awk count of the same file, and measures its peak memory.
#   bench/ecc_summary_bench.sh PROGRAM [ROWS] [RUNS]
# PROGRAM is the built krlog_ecc_summary; ROWS (default 1000000) rows over 40
# error locations of one chip; each command runs RUNS times (default 5), the
# fastest run counts. Fails when the viewer is not faster than awk, not within
# 3 times `wc -l`, uses twice the file's size in memory or disagrees with awk's
# counts.
set -euo pipefail
program=$1
rows=${2:-1000000}
runs=${3:-5}

source "$(dirname "$0")/bench_common.sh"
log="$work/KR3_MCU_AT1.csv"

awk -v rows="$rows" 'BEGIN {
  for (i = 0; i < rows; i++) {
    loc = i % 40
    printf "2401%02d%02d%02d%02d,%05d,CHIP0123456789ABCDEF,MCU%d,CH%d,%02X,00%04X,%04X,00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,%d,%d\n",
      i % 28 + 1, i % 24, i % 60, i % 60, i % 100000, loc % 6, loc % 8, loc, loc * 16, loc * 7, (i % 1000 == 0), i % 128
  }
}' >"$log"
size=$(stat -c %s "$log")


awk_count() { awk -F, '{k=$4 FS $5 FS $6 FS $7 FS $8; c[k]++; s+=$14} END{print NR, s}' "$log"; }
view() { "$program" 3 1 "$work"; }

cat "$log" >/dev/null  # warm the page cache for every contender alike
wc_ms=$(fastest_ms wc -l "$log")
awk_ms=$(fastest_ms awk_count)
view_ms=$(fastest_ms view)
peak_kib=$(/usr/bin/time -f %M "$program" 3 1 "$work" 2>&1 >/dev/null | tail -n 1)

read -r awk_rows awk_sum < <(awk_count)
view_rows=$(view | awk -F= '/ERROR COUNT  /{gsub(/ /, "", $2); print $2}')
view_sum=$(view | awk -F= '/ERROR COUNT\(MASK\)/{gsub(/ /, "", $2); print $2}')

printf 'file: %d rows, %d bytes\n' "$rows" "$size"
printf 'wc -l:             %6d ms\n' "$wc_ms"
printf 'awk:               %6d ms\n' "$awk_ms"
printf 'krlog_ecc_summary: %6d ms, peak %d KiB (file %d KiB)\n' "$view_ms" "$peak_kib" $((size / 1024))

check "counts agree with awk ($view_rows rows, mask $view_sum)" '[ "$view_rows" = "$awk_rows" ] && [ "$view_sum" = "$awk_sum" ]'
check "faster than awk" '[ "$view_ms" -lt "$awk_ms" ]'
check "within 3 times wc -l" '[ "$view_ms" -le $((3 * wc_ms)) ]'
check "peak memory below twice the file size" '[ $((peak_kib * 1024)) -lt $((2 * size)) ]'
exit $status
