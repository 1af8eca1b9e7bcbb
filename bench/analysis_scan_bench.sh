#!/usr/bin/env bash
# Times a backfill: krlog_analysis --scan over a log summary of EVENTS lines
# whose events all have archives, side by side with single analyses of the
# same events and with the floor of one event's input (decompressing its
# archive once), and measures the scan's peak memory at each size given.
#
#   bench/analysis_scan_bench.sh BUILD [EVENTS...]        e.g. build 1000 10000 100000
#
# BUILD is the build folder (its programs are installed into a staged root
# with `cmake --install`); the sample tables are sealed with a key made for
# the run. Every event is the sample CORE03 event (log 12) under its own log
# number, archive and time (samples/make_event_burst.py). About 61 events spread
# over the summary are also analysed on their own (`krlog_analysis N
# LOG_DIRECTORY`), each after `tar -xjOf` of its archive, the floor of one
# event's input. Then the history's metrics (krlog_analysis --prometheus) are
# written 21 times beside their floor, sqlite3 reading what they count. Run
# it on two processors: taskset -c 0,1 bench/analysis_scan_bench.sh build
# Needs root and mount namespaces.
set -euo pipefail
build=$(cd "${1:?usage: analysis_scan_bench.sh BUILD [EVENTS...]}" && pwd)
shift
sizes=("${@:-1000}")
here=$(cd "$(dirname "$0")/.." && pwd)

# --- Inside the private mount namespace ----------------------------------------
if [ "${KRLOG_SCAN_BENCH_INSIDE:-}" = 1 ]; then
  stage=$build
  for root in /opt /etc/opt /var/opt; do mount --bind "$stage$root" "$root"; done
  analyser=/opt/orv/kr3/kdm/analysis/bin/krlog_analysis
  logs=$stage/logs
  history=/var/opt/orv/kr3/kdm/analysis
  ms() { echo $((($2 - $1) / 1000000)); }
  for events in "${sizes[@]}"; do
    rm -rf "$logs" && mkdir -p "$logs"
    python3 "$here/samples/make_event_burst.py" "$stage/sample" "$logs" "$events"
    rm -f "$history/history.db"
    sync
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o "$stage/peak" "$analyser" --scan "$logs" >"$stage/scan.out"
    end=$(date +%s%N)
    scan_ms=$(ms "$start" "$end")
    tail -n 1 "$stage/scan.out"
    # Single analyses and the floor, alternating, on 61 events spread over
    # the summary (or all of a smaller one).
    : >"$stage/singles"
    step=$(((events + 60) / 61))
    for ((i = 0; i < events; i += step)); do
      number=$(printf '%05d' "$i")
      archive=$(printf '%s\n' "$logs"/KR1_*_"$number"_ERR_CORE_03.tbz2)
      a=$(date +%s%N); tar -xjOf "$archive" >/dev/null; b=$(date +%s%N)
      "$analyser" "$number" "$logs" >/dev/null; c=$(date +%s%N)
      echo "$(((b - a) / 1000)) $(((c - b) / 1000))" >>"$stage/singles"
    done
    sort -n -k1,1 "$stage/singles" | awk '{print $1}' >"$stage/floor"
    sort -n -k2,2 "$stage/singles" | awk '{print $2}' >"$stage/single"
    pick() { awk -v q="$2" '{v[NR]=$1} END {i=int(NR*q+0.999); if (i<1) i=1; printf "%.2f", v[i]/1000}' "$1"; }
    printf 'events %d: scan %d ms in all, %.2f ms per event, peak %d KiB\n' "$events" "$scan_ms" \
      "$(awk -v t="$scan_ms" -v n="$events" 'BEGIN {print t / n}')" "$(cat "$stage/peak")"
    printf '  single analysis (%d runs): median %s ms, p90 %s ms; tar -xjOf floor: median %s ms, p90 %s ms\n' \
      "$(wc -l <"$stage/single")" "$(pick "$stage/single" 0.5)" "$(pick "$stage/single" 0.9)" \
      "$(pick "$stage/floor" 0.5)" "$(pick "$stage/floor" 0.9)"
    # The history's metrics, as the metrics timer writes them every minute,
    # beside their floor: sqlite3 reading the columns they count of every
    # current verdict.
    : >"$stage/metrics_runs"
    for run in $(seq 1 21); do
      a=$(date +%s%N)
      sqlite3 -readonly "$history/history.db" \
        "SELECT card_number, serial_number, category, error_kind, event_time FROM verdicts WHERE current = 1" >/dev/null
      b=$(date +%s%N)
      "$analyser" --prometheus "$stage/krlog_analysis.prom" "$logs"
      c=$(date +%s%N)
      echo "$(((b - a) / 1000)) $(((c - b) / 1000))" >>"$stage/metrics_runs"
    done
    /usr/bin/time -f '%M' -o "$stage/metrics_peak" "$analyser" --prometheus "$stage/krlog_analysis.prom" "$logs"
    sort -n -k1,1 "$stage/metrics_runs" | awk '{print $1}' >"$stage/metrics_floor"
    sort -n -k2,2 "$stage/metrics_runs" | awk '{print $2}' >"$stage/metrics"
    printf '  metrics (%d runs, %d series): median %s ms, p90 %s ms, peak %d KiB; sqlite3 floor: median %s ms, p90 %s ms\n' \
      "$(wc -l <"$stage/metrics")" "$(grep -vc '^#' "$stage/krlog_analysis.prom")" \
      "$(pick "$stage/metrics" 0.5)" "$(pick "$stage/metrics" 0.9)" "$(cat "$stage/metrics_peak")" \
      "$(pick "$stage/metrics_floor" 0.5)" "$(pick "$stage/metrics_floor" 0.9)"
  done
  exit 0
fi

# --- On the host ---------------------------------------------------------------
stage=$(mktemp -d /tmp/krlog-scan-bench-XXXXXX)
trap 'rm -rf "$stage"' EXIT
DESTDIR="$stage" cmake --install "$build" >/dev/null
seal="$stage/opt/orv/kr3/kdm/bin/krlog_seal"
tables="$stage/etc/opt/orv/kr3/kdm/analysis/analysis_data"
mkdir -p "$stage/key" "$stage/etc/opt/orv/kr3/sealcheck" "$tables" "$stage/var/opt/orv/kr3/kdm/log" \
  "$stage/var/opt/orv/kr3/kdm/analysis" "$stage/sample"
chmod 0755 "$stage" "$stage/var/opt/orv/kr3/kdm/analysis"
"$seal" keygen "$stage/key/bench.sec" "$stage/etc/opt/orv/kr3/sealcheck/trusted_key.pub" >/dev/null
for table in def_ATT0.txt kr_eif.tbl; do
  "$seal" seal "$stage/key/bench.sec" 0x4B523301 BID_FILE "$here/samples/tables/$table" "$tables/$table" >/dev/null
done
"$here/samples/make_sample_logs.sh" "$stage/sample"
KRLOG_SCAN_BENCH_INSIDE=1 unshare -m "$0" "$stage" "${sizes[@]}"
