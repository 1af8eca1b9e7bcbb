#!/usr/bin/env bash
# Times krlog_ecc_summary --all and --prometheus side by side with one
# `CARD TYPE` call on the same large CSV log, and checks that their memory
# stays flat as rows grow while locations do not.
#   bench/ecc_summary_fleet_bench.sh PROGRAM [ROWS] [RUNS]
# PROGRAM is the built krlog_ecc_summary; ROWS (default 1000000) rows over 40
# error locations of one chip, once in the viewer's layout (KR3_MCU_AT1.csv)
# and once in the recorder's (rows of cards 3 and 5 in one board's log). Each
# run times the card's table and then the option, one right after the other,
# so that both see the machine alike; RUNS (default 7) runs. Fails when the
# summed time of an option is more than twice the table's, when their counts
# disagree, or when a log of ROWS rows takes more than 4 MiB of peak memory
# beyond one of ROWS/4 rows.
set -euo pipefail
program=$1
rows=${2:-1000000}
runs=${3:-7}

source "$(dirname "$0")/bench_common.sh"

# make_log ROWS LAYOUT FILE: ROWS rows over 40 locations; LAYOUT viewer or
# recorder (a KR_NO column, cards 3 and 5 taking turns).
make_log() {
  awk -v rows="$1" -v layout="$2" 'BEGIN {
    for (i = 0; i < rows; i++) {
      loc = i % 40
      card = layout == "recorder" ? (i % 2 ? "KR3," : "KR5,") : ""
      printf "2401%02d%02d%02d%02d,%s%05d,CHIP0123456789ABCDEF,MCU%d,CH%d,%02X,00%04X,%04X,00000001,0123456789ABCDEF,FEDCBA9876543210,1A2B,%d,%d\n",
        i % 28 + 1, i % 24, i % 60, i % 60, card, i % 100000, loc % 6, loc % 8, loc, loc * 16, loc * 7, (i % 1000 == 0), i % 128
    }
  }' >"$3"
}

now_ns() { date +%s%N; }

# side_by_side NAME DIR COMMAND...: RUNS rounds of the table of card 3, type 1
# in DIR and then COMMAND; prints the means and the ratios.
side_by_side() {
  local name=$1 dir=$2
  shift 2
  local table_ns=0 option_ns=0 ratios=()
  for _ in $(seq "$runs"); do
    local t0 t1 t2
    t0=$(now_ns)
    "$program" 3 1 "$dir" >/dev/null
    t1=$(now_ns)
    "$@" >/dev/null
    t2=$(now_ns)
    table_ns=$((table_ns + t1 - t0))
    option_ns=$((option_ns + t2 - t1))
    ratios+=("$(awk -v a=$((t2 - t1)) -v b=$((t1 - t0)) 'BEGIN { printf "%.3f", a / b }')")
  done
  local median ratio
  median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { print r[int((NR + 1) / 2)] }')
  ratio=$(awk -v a="$option_ns" -v b="$table_ns" 'BEGIN { printf "%.3f", a / b }')
  printf '%-28s table %5d ms  option %5d ms  ratio %s  median ratio %s\n' "$name" \
    $((table_ns / runs / 1000000)) $((option_ns / runs / 1000000)) "$ratio" "$median"
  check "$name within twice the table (ratio $ratio)" "awk -v r=$ratio 'BEGIN { exit !(r <= 2) }'"
}

# errors_of OUTPUT_OF_ALL CARD: the ERROR COUNT column of the card's MCU line.
errors_of() { awk -v card="KR$2" '$1 == card && $2 == "MCU" { print $3 }' <<<"$1"; }
table_errors() { "$program" 3 1 "$1" | awk -F= '/ERROR COUNT  /{ gsub(/ /, "", $2); print $2 }'; }
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }

for layout in viewer recorder; do
  dir="$work/$layout"
  mkdir -p "$dir" "$dir-quarter"
  # Card 3 has every location in its own log, every other one (the odd rows)
  # in the board's log.
  file=KR3_MCU_AT1.csv locations=40
  [ "$layout" = recorder ] && file=BOARDA_0001_MCU_AT1.csv locations=20
  make_log "$rows" "$layout" "$dir/$file"
  make_log $((rows / 4)) "$layout" "$dir-quarter/$file"
  size=$(stat -c %s "$dir/$file")
  printf '%s layout: %d rows, %d bytes\n' "$layout" "$rows" "$size"
  cat "$dir/$file" >/dev/null  # warm the page cache for every contender alike

  side_by_side "$layout: --all" "$dir" "$program" --all "$dir"
  side_by_side "$layout: --prometheus" "$dir" "$program" --prometheus "$work/metrics.prom" "$dir"

  all=$("$program" --all "$dir")
  check "$layout: --all counts what the table counts" '[ "$(errors_of "$all" 3)" = "$(table_errors "$dir")" ]'
  series=$(grep -c '^krlog_ecc_errors_total{card="3"' "$work/metrics.prom")
  total=$(awk '/^krlog_ecc_errors_total\{card="3"/ { s += $NF } END { print s }' "$work/metrics.prom")
  check "$layout: $locations series for card 3 adding up to the table ($total)" \
    '[ "$series" = "$locations" ] && [ "$total" = "$(table_errors "$dir")" ]'

  for option in "--all" "--prometheus $work/metrics.prom"; do
    # shellcheck disable=SC2086
    full=$(peak_kib "$program" $option "$dir")
    # shellcheck disable=SC2086
    quarter=$(peak_kib "$program" $option "$dir-quarter")
    printf '%-28s peak %d KiB at %d rows, %d KiB at %d rows\n' "$layout: ${option%% *}" "$full" "$rows" "$quarter" \
      $((rows / 4))
    check "$layout: ${option%% *} memory flat in rows" "[ $((full - quarter)) -le 4096 ]"
  done
done
exit $status
