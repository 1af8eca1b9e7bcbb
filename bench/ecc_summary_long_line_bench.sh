#!/usr/bin/env bash
# Times krlog_ecc_summary on a log that is one line of NUL bytes without a
# newline, side by side with `cat` and `tail -n 1` of the same file, and
# measures its peak memory.
#   bench/ecc_summary_long_line_bench.sh PROGRAM [MIB] [RUNS]
# PROGRAM is the built krlog_ecc_summary; MIB (default 256) is the file's size
# in MiB; each command runs RUNS times (default 3), the fastest run counts.
# Fails when the viewer takes more than 10 times `tail -n 1` (and more than a
# second), or more than 32 MiB of memory: the line holds no row, so it is
# never held.
set -euo pipefail
program=$1
mib=${2:-256}
runs=${3:-3}

source "$(dirname "$0")/bench_common.sh"
log="$work/KR3_MCU_AT1.csv"
head -c $((mib * 1024 * 1024)) /dev/zero >"$log"
size=$(stat -c %s "$log")


view() { "$program" 3 1 "$work"; }

cat "$log" >/dev/null  # warm the page cache for every contender alike
cat_ms=$(fastest_ms cat "$log")
tail_ms=$(fastest_ms tail -n 1 "$log")
view_ms=$(fastest_ms view)
peak_kib=$(/usr/bin/time -f %M "$program" 3 1 "$work" 2>&1 >/dev/null | tail -n 1)
tail_kib=$(/usr/bin/time -f %M tail -n 1 "$log" 2>&1 >/dev/null | tail -n 1)

printf 'file: one line of %d NUL bytes, no newline\n' "$size"
printf 'cat:               %6d ms\n' "$cat_ms"
printf 'tail -n 1:         %6d ms, peak %d KiB\n' "$tail_ms" "$tail_kib"
printf 'krlog_ecc_summary: %6d ms, peak %d KiB (file %d KiB)\n' "$view_ms" "$peak_kib" $((size / 1024))

check "no row counted" 'view | grep -q "^ ERROR COUNT       =        0$"'
check "within 10 times tail -n 1" '[ "$view_ms" -le $((10 * tail_ms)) ] || [ "$view_ms" -le 1000 ]'
check "peak memory below 32 MiB" '[ "$peak_kib" -lt $((32 * 1024)) ]'
exit $status
