#!/usr/bin/env bash
# The scans' and the metrics' units as an operator's host runs them: a
# minimal Debian 12 root (tests/booted_root.sh) booted with systemd in a
# container, the built packages installed there with apt, the maker's
# tables sealed and installed, and events written into the log folder as
# the management software writes them (archive, summary line, unpacked
# folder). Through the running units it checks that the analyser's scan
# stores one verdict per event, the document --json gives, for one event
# within seconds and for a burst of 20, that the history's summary agrees,
# and that an archive that came after its summary line is analysed again
# by the safety net; that every event is recorded exactly once by the
# recorder's scan: one event, a burst of 20, events that arrive while a
# scan is held up, a folder that appears before its files, and a backlog
# left by failed scans that the safety net records; that the ECC folders
# get their group and modes and the threshold warning reaches the system
# log; that the metrics timer writes its file before and after the first
# error and the node exporter serves it; that the whole road from an event to
# an alert holds: the units record and analyse today's events, the metrics
# files, the node exporter, Prometheus with the shipped rules and
# Alertmanager, which hands the card's and the new location's alerts, with
# the host, card and serial labels, to a receiver, and the stale metrics'
# alert once a metrics timer stops; and the exposure of each shipped
# service.
#
# The container runs inside private mount and PID namespaces with their own
# /run/systemd, has only a loopback network, and is stopped at the end (and
# dies with the test, however that ends); its root is a copy on a tmpfs of
# the private mount namespace. Only the four timers are made to fire every
# few seconds (drop-ins), and Prometheus scrapes and evaluates every second,
# so that the test need not wait minutes.
# Skipped (77) when not root.
#   package_booted_test.sh PACKAGE_DIR CACHE_DIR SOURCE_DIR
set -uo pipefail
packages=$1
cache=$2
source=$3
if [ "$(id -u)" -ne 0 ]; then
  echo "booted units test not run: needs root (containers, mount namespaces)"
  exit 77
fi
for tool in systemd-nspawn nsenter unshare promtool; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (scripts/setup.sh installs it)"; exit 1; }
done

# The test goes on as the first process of a PID namespace of its own, in a
# private mount namespace: when it ends, however it ends (killed as well),
# the kernel ends every process under it, the container included, and its
# files, on a tmpfs of that mount namespace, go with it.
if [ "${KRLOG_BOOTED_INSIDE:-}" != 1 ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  tarball=$("$here/booted_root.sh" "$cache") || exit 1
  KRLOG_BOOTED_INSIDE=1 KRLOG_BOOTED_TARBALL=$tarball \
    exec unshare -m --pid --fork --kill-child --mount-proc --propagation private "$0" "$@"
fi

# ---- Inside the private mount and PID namespaces.
work=$(cd "$cache" && pwd)/booted-run
mkdir -p "$work" && mount -t tmpfs -o mode=0755 tmpfs "$work" || exit 1
root=$work/root
log=/var/opt/orv/kr3/kdm/log
collector=/var/lib/prometheus/node-exporter
status=0
fail() { echo "FAIL: $*"; status=1; }
now() { echo "${EPOCHREALTIME/./}"; }  # microseconds

# wait_for SECONDS WHAT COMMAND...: polls COMMAND every 0.1 s until it
# succeeds; false (and a failure named WHAT) when SECONDS pass first.
wait_for() {
  local limit=$1 what=$2
  shift 2
  local deadline=$(($(now) + limit * 1000000))
  until "$@" >/dev/null 2>&1; do
    if [ "$(now)" -ge "$deadline" ]; then
      fail "$what (not within $limit s)"
      return 1
    fi
    sleep 0.1
  done
}

mkdir -p "$root"
tar -C "$root" -xf "$KRLOG_BOOTED_TARBALL" || exit 1
mkdir -p "$root/tmp/debs"
cp "$packages"/krlog_*.deb "$packages"/krlog-seal_*.deb "$root/tmp/debs/" || exit 1
cp /etc/resolv.conf "$root/etc/resolv.conf"

# apt installs both packages, as on an operator's host; the cached root's
# package lists may have aged, so a failed install updates them once.
mount -t proc proc "$root/proc" || exit 1
install_packages() {
  chroot "$root" /bin/bash -c 'DEBIAN_FRONTEND=noninteractive apt-get install -y -qq /tmp/debs/*.deb'
}
if ! install_packages >"$work/apt.log" 2>&1; then
  chroot "$root" apt-get update -qq >/dev/null 2>&1
  install_packages >"$work/apt.log" 2>&1 || { cat "$work/apt.log"; exit 1; }
fi
# The site's first steps: the maker's key and sealed tables, installed under
# the names the analyser reads, so that its scan can analyse.
cp "$source"/samples/tables/def_ATT0.txt "$source"/samples/tables/kr_eif.tbl "$root/tmp/"
chroot "$root" /bin/bash -ec '
  install -d -m 0700 /root/maker
  /usr/bin/krlog_seal keygen /root/maker/maker.sec /root/maker/maker.pub
  for table in def_ATT0.txt kr_eif.tbl; do
    /usr/bin/krlog_seal seal /root/maker/maker.sec 0x4B523301 BID_FILE "/tmp/$table" "/root/maker/$table"
  done
  install -m 0644 /root/maker/maker.pub /etc/opt/orv/kr3/sealcheck/trusted_key.pub
  install -m 0644 /root/maker/def_ATT0.txt /root/maker/kr_eif.tbl /etc/opt/orv/kr3/kdm/analysis/analysis_data/
' >"$work/seal.log" 2>&1 || { cat "$work/seal.log"; exit 1; }
umount "$root/proc"

# The operator enables the metrics; the node exporter listens on loopback.
# The metrics timer fires every few seconds for the test; so does the scan's
# safety net, but only from the part of the test that needs it.
ln -sf /lib/systemd/system/krlog-ecc-metrics.timer "$root/etc/systemd/system/timers.target.wants/"
echo 'ARGS="--web.listen-address=127.0.0.1:9100"' >"$root/etc/default/prometheus-node-exporter"
every_few_seconds() {  # TIMER
  mkdir -p "$root/etc/systemd/system/$1.d"
  printf '[Timer]\nOnCalendar=\nOnBootSec=2s\nOnUnitInactiveSec=3s\nAccuracySec=100ms\n' \
    >"$root/etc/systemd/system/$1.d/test.conf"
}
every_few_seconds krlog-ecc-metrics.timer
ln -sf /lib/systemd/system/krlog-analysis-metrics.timer "$root/etc/systemd/system/timers.target.wants/"
every_few_seconds krlog-analysis-metrics.timer

# The fleet's side on the container's loopback, as docs/fleet.md wires it:
# Prometheus scrapes the node exporter and evaluates the shipped rules every
# second and sends what fires to Alertmanager, whose one route hands every
# alert to a webhook (the test's receiver, standing for the operators'
# pager) at once.
cat >"$root/etc/prometheus/prometheus.yml" <<'YAML'
global:
  scrape_interval: 1s
  evaluation_interval: 1s
rule_files:
  - /usr/share/krlog/prometheus/krlog.rules.yml
alerting:
  alertmanagers:
    - static_configs:
        - targets: ['127.0.0.1:9093']
scrape_configs:
  - job_name: node
    static_configs:
      - targets: ['127.0.0.1:9100']
YAML
echo 'ARGS="--web.listen-address=127.0.0.1:9090"' >"$root/etc/default/prometheus"
# Debian's unit runs Prometheus in a user namespace of its own, which the
# container cannot make where the test itself runs in a chroot (EPERM):
# here it runs without one.
mkdir -p "$root/etc/systemd/system/prometheus.service.d"
printf '[Service]\nPrivateUsers=no\n' >"$root/etc/systemd/system/prometheus.service.d/test.conf"
cat >"$root/etc/prometheus/alertmanager.yml" <<'YAML'
route:
  receiver: operators
  group_by: [alertname, host, card]
  group_wait: 1s
  group_interval: 1s
receivers:
  - name: operators
    webhook_configs:
      - url: http://127.0.0.1:9095/
YAML
echo 'ARGS="--web.listen-address=127.0.0.1:9093 --cluster.listen-address="' >"$root/etc/default/prometheus-alertmanager"

# The events: the sample correctable error of card KR1 (MCU2), under new
# names; the archives are the sample's own.
"$source/samples/make_sample_logs.sh" "$work/samples" >/dev/null || exit 1
sample=KR1_261207101010_00061_CRCT_MCU_52
mkdir "$work/event" && tar -xjf "$work/samples/$sample.tbz2" -C "$work/event" || exit 1
name_of() { printf 'KR1_2612071%05d_%05d_CRCT_MCU_52' "$1" "$1"; }  # NUMBER
# write_event NUMBER [hidden]: archive, summary line, unpacked folder (under
# a hidden name renamed into place when asked).
write_event() {
  local name
  name=$(name_of "$1")
  cp "$work/samples/$sample.tbz2" "$root$log/$name.tbz2"
  printf '261207-1%05d %05d 1 CORRECTABLE_ERR(52) ST=0000 %s\n' "$1" "$1" "$log" >>"$root$log/log_summary"
  if [ "${2:-}" = hidden ]; then
    cp -a "$work/event/$sample" "$root$log/.$name.part" && mv "$root$log/.$name.part" "$root$log/$name"
  else
    cp -a "$work/event/$sample" "$root$log/$name"
  fi
}
csv=$root$log/ECCLOG/KR3-A100_K3A1000123_MCU_AT1.csv
rows() { [ -f "$csv" ] && grep -c ',KR1,' "$csv" || echo 0; }
has_rows() { [ "$(rows)" -ge "$1" ]; }
recorded() { [ -e "$root$log/ECCLOG_SCAN/recorded/$(name_of "$1")" ]; }
all_recorded() {
  local n
  for n in "$@"; do recorded "$n" || return 1; done
}

# The analyser's events: sample log 12 (ERR_CORE 03) of card KR3 under new
# log numbers 800NN, each archive packed again under its own name (the
# analyser reads the members below the archive's stem).
analyser=/opt/orv/kr3/kdm/analysis/bin/krlog_analysis
history_db=/var/opt/orv/kr3/kdm/analysis/history.db
core=KR1_261201101530_00012_ERR_CORE_03
core_number() { printf '%05d' "$((80000 + $1))"; }  # NUMBER
core_name() { printf 'KR3_26120112%04d_%s_ERR_CORE_03' "$1" "$(core_number "$1")"; }
mkdir "$work/core" "$work/archives" && tar -xjf "$work/samples/$core.tbz2" -C "$work/core" || exit 1
for n in $(seq 1 21) 30; do
  name=$(core_name "$n")
  mv "$work/core/$core" "$work/core/$name" &&
    tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/core" -cjf "$work/archives/$name.tbz2" "$name" &&
    mv "$work/core/$name" "$work/core/$core" || exit 1
done
core_archive() { cp "$work/archives/$(core_name "$1").tbz2" "$root$log/"; }  # NUMBER
core_line() {  # NUMBER: the event's summary line, appended as the management software does
  printf '261201-12%04d %s 3 ERROR_CORE(03) ST=0000 %s\n' "$1" "$(core_number "$1")" "$log" >>"$root$log/log_summary"
}
# verdicts.py: the stored documents (a JSON array on standard input) of
# card 3's events: "numbers" their log numbers one a line; "pick NUMBER" the newest
# document of NUMBER (of any card), keys sorted; "kind NUMBER" its error kind
# ("none" for a result); "canonical" a single document, keys sorted.
cat >"$work/verdicts.py" <<'PYTHON'
import json, sys
what = sys.argv[1]
data = json.load(sys.stdin)
if what == "canonical":
    print(json.dumps(data, sort_keys=True))
    sys.exit(0)
# Card 3's events, told by their numbers (800NN): a failed analysis names no
# card.
card3 = [d for d in data if isinstance(d, dict) and str(d.get("logNumber", "")).startswith("800")]
if what == "numbers":
    for d in card3:
        print(d.get("logNumber", "?"))
    sys.exit(0)
# A failed analysis names no card: its log number alone tells it.
mine = [d for d in data if isinstance(d, dict) and d.get("logNumber") == sys.argv[2]]
if not mine:
    sys.exit(1)
if what == "pick":
    print(json.dumps(mine[0], sort_keys=True))
else:
    print((mine[0].get("error") or {}).get("kind", "none"))
PYTHON
verdicts() { python3 "$work/verdicts.py" "$@"; }

# ---- Boot.
mkdir -p /run/systemd && mount -t tmpfs tmpfs /run/systemd || exit 1
systemd-nspawn -q -D "$root" -b --register=no --keep-unit --console=pipe --private-network \
  >"$work/console.log" 2>&1 </dev/null &
nspawn=$!
leader=
# Powers the container off; one that has not stopped within 30 s is killed,
# its manager first (which ends its PID namespace), then systemd-nspawn.
stop_container() {
  [ -n "$nspawn" ] || return 0
  container_leader
  if [ -n "$leader" ]; then inside systemctl poweroff >/dev/null 2>&1; fi
  local deadline=$(($(now) + 30000000))
  while kill -0 "$nspawn" 2>/dev/null && [ "$(now)" -lt "$deadline" ]; do sleep 0.1; done
  if kill -0 "$nspawn" 2>/dev/null; then
    [ -n "$leader" ] && kill -KILL "$leader" 2>/dev/null
    kill -KILL "$nspawn" 2>/dev/null
  fi
  wait "$nspawn" 2>/dev/null
  nspawn=
}
trap 'stop_container' EXIT
container_leader() {
  local found
  found=$(cat "/proc/$nspawn/task/$nspawn/children" 2>/dev/null)
  found=${found%% *}
  [ -n "$found" ] && leader=$found
}
# A command in the container: its namespaces, and its root and working
# folder (entering its mount namespace alone gives that namespace's first
# root, which is not the container's when this runs in a chroot).
inside() { nsenter -t "$leader" -a -r -w "$@"; }
scan_idle() { [ "$(inside systemctl is-active krlog-ecc-scan.service)" != activating ]; }
invocation() { inside systemctl show -P InvocationID krlog-ecc-scan.service; }
# The first child of systemd-nspawn may be its helper for a moment: the
# leader is looked up until the manager in it answers.
booted() {
  container_leader || return 1
  case $(inside systemctl is-system-running 2>/dev/null) in running | degraded) ;; *) false ;; esac
}
wait_for 60 "the container boots" booted || { cat "$work/console.log"; exit 1; }
[ "$(inside systemctl is-system-running)" = running ] || fail "the system is $(inside systemctl is-system-running): $(inside systemctl --failed --no-legend)"

# ---- Exposure of every shipped service, from the container's own manager.
for service in krlog-ecc-scan.service krlog-ecc-metrics.service krlog-analysis-scan.service \
  krlog-analysis-metrics.service; do
  exposure=$(inside systemd-analyze security --no-pager "$service" | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  echo "exposure of $service: ${exposure:-?}"
  awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.0) }' || fail "$service is exposed at ${exposure:-?}"
done
for unit in krlog-ecc-scan.path krlog-ecc-scan.timer krlog-analysis-scan.path krlog-analysis-scan.timer \
  krlog-ecc-metrics.timer krlog-analysis-metrics.timer prometheus-node-exporter.service prometheus.service \
  prometheus-alertmanager.service; do
  [ "$(inside systemctl is-active "$unit")" = active ] || fail "$unit is not active"
done

# ---- Metrics before any error: the run's time alone, served by the exporter.
prom=$root$collector/krlog_ecc.prom
scrape() { nsenter -t "$leader" -n python3 -c 'import sys, urllib.request
sys.stdout.write(urllib.request.urlopen("http://127.0.0.1:9100/metrics", timeout=5).read().decode())'; }
serves() {  # PATTERN: the exporter's page has a line matching PATTERN and no scrape error
  local page
  page=$(scrape) || return 1
  grep -qx 'node_textfile_scrape_error 0' <<<"$page" && grep -q "$1" <<<"$page"
}
heartbeat_only() { [ -s "$prom" ] && grep -q '^krlog_ecc_run_timestamp_seconds ' "$prom"; }
wait_for 30 "the metrics timer writes the file before any error" heartbeat_only
! grep -q '^krlog_ecc_errors_total' "$prom" 2>/dev/null || fail "errors in the metrics before any event"
[ -f "$prom" ] && promtool check metrics <"$prom" || fail "promtool rejects the metrics file before any error"
wait_for 30 "the node exporter serves the heartbeat" serves '^krlog_ecc_run_timestamp_seconds '

# ---- The analyser's scan. Before any event there is no log summary: the
# service does not run, and no database is made.
analysis_idle() { [ "$(inside systemctl is-active krlog-analysis-scan.service)" != activating ]; }
inside systemctl start krlog-analysis-scan.service || fail "the analyser's scan without a log summary"
[ "$(inside systemctl show -P ConditionResult krlog-analysis-scan.service)" = no ] ||
  fail "the analyser's scan ran without a log summary"
[ ! -e "$root$history_db" ] || fail "a history database before any event"

# One event, its archive first, then its summary line: its verdict is
# stored within seconds, and it is the document that --json gives.
history_json() { inside "$analyser" --history --json "$@"; }
has_verdict() { history_json | verdicts numbers | grep -qx "$(core_number "$1")"; }
core_archive 1
core_line 1
wait_for 30 "one event gets its verdict" has_verdict 1
stored=$(history_json | verdicts pick "$(core_number 1)")
direct=$(inside "$analyser" "$(core_number 1)" --json | verdicts canonical)
[ -n "$direct" ] && [ "$stored" = "$direct" ] ||
  { fail "the stored verdict is not the document --json gives"; diff <(echo "$direct") <(echo "$stored") | head -20; }
[ "$(verdicts kind "$(core_number 1)" <<<"[$stored]")" = none ] || fail "the first analysis failed: $stored"
[ "$(inside stat -c '%a %U %G %F' "${history_db%/*}" "$history_db")" = $'755 root root directory\n644 root root regular file' ] ||
  fail "history: $(inside stat -c '%n %a %U %G %F' "${history_db%/*}" "$history_db")"

# A burst: 20 events 0.1 s apart, each archive before its line. Each gets
# one verdict, analysed once: the current verdicts and all the verdicts are
# the same 21, and so are the lines the scans printed.
core_burst=()
for n in $(seq 2 21); do
  core_archive "$n"
  core_line "$n"
  core_burst+=("$(core_number "$n")")
  sleep 0.1
done
card3_lines() { inside "$analyser" --history "$@" | grep -cE '^[^ ]+  [^ ]+  KR3  '; }
has_card3_lines() { [ "$(card3_lines)" -ge "$1" ]; }
wait_for 60 "the burst gets its verdicts" has_card3_lines 21
wait_for 30 "the analyser's scan ends" analysis_idle
expected=$(for n in $(seq 1 21); do core_number "$n" && echo; done)
current=$(history_json | verdicts numbers | sort)
[ "$current" = "$expected" ] || { fail "current verdicts of card 3"; diff <(echo "$expected") <(echo "$current") | head; }
everything=$(history_json --all | verdicts numbers | sort)
[ "$everything" = "$expected" ] || { fail "an event was analysed twice"; diff <(echo "$expected") <(echo "$everything") | head; }
[ "$(card3_lines --all)" = 21 ] || fail "--history --all shows $(card3_lines --all) lines of card 3"
[ "$(card3_lines --card 3)" = 21 ] || fail "--history --card 3 shows $(card3_lines --card 3) lines of card 3"
scan_lines_of() { inside journalctl -q -u krlog-analysis-scan.service --no-pager -o cat | grep -c "^$1  "; }
printed_once() {
  local number
  for number in $(core_number 1) "${core_burst[@]}"; do [ "$(scan_lines_of "$number")" -ge 1 ] || return 1; done
}
wait_for 10 "the scans' lines reach the journal" printed_once
for number in $(core_number 1) "${core_burst[@]}"; do
  [ "$(scan_lines_of "$number")" = 1 ] || fail "the scans printed event $number $(scan_lines_of "$number") times"
done
# The summary agrees: card 3's events sum to 21, by category too, none failed.
summary=$(inside "$analyser" --history --summary)
read -r events categories failed < <(awk '
  /^KR3  / {
    if (match($0, /: [0-9]+ events? \(/)) { n = substr($0, RSTART + 2); sub(/ .*/, "", n); events += n }
    if (match($0, /\(.*\)/)) { k = split(substr($0, RSTART + 1, RLENGTH - 2), parts, ", ")
      for (i = 1; i <= k; i++) { c = parts[i]; sub(/.* /, "", c); categories += c } }
    if (match($0, /[0-9]+ failed$/)) { f = substr($0, RSTART); sub(/ .*/, "", f); failed += f }
  }
  END { print events + 0, categories + 0, failed + 0 }' <<<"$summary")
[ "$events $categories $failed" = "21 21 0" ] ||
  { fail "the history's summary of card 3: $events events, $categories by category, $failed failed"; echo "$summary"; }
# Sandboxed, it went well and wrote nothing to the system log.
[ "$(inside systemctl show -P ExecMainStatus krlog-analysis-scan.service)" = 0 ] &&
  [ "$(inside systemctl show -P Result krlog-analysis-scan.service)" = success ] ||
  fail "the analyser's scan: $(inside systemctl show -p ExecMainStatus -p Result krlog-analysis-scan.service)"
[ -z "$(inside journalctl -q --no-pager -o cat _TRANSPORT=syslog SYSLOG_IDENTIFIER=krlog_analysis)" ] ||
  fail "the analyser's scan wrote to the system log"
[ "$(inside systemctl is-active krlog-analysis-scan.path)" = active ] || fail "the analyser's path unit stopped watching"

# An archive that comes after its summary line: the scan stores the failed
# analysis; the archive changes nothing the path unit watches, so the
# safety net (every few seconds here) analyses the event again.
every_few_seconds krlog-analysis-scan.timer
inside systemctl daemon-reload
verdict_is() { [ "$(history_json | verdicts kind "$(core_number "$1")")" = "$2" ]; }  # NUMBER KIND
core_line 30
wait_for 30 "the event without its archive gets a failed verdict" verdict_is 30 archiveMissing
core_archive 30
wait_for 30 "the safety net analyses the event once its archive is there" verdict_is 30 none
[ "$(history_json --all | verdicts numbers | grep -cx "$(core_number 30)")" = 2 ] || {
  fail "the late archive's event: not one superseded and one current verdict"
  inside "$analyser" --history --all | grep "  $(core_number 30)  "
}
rm -r "$root/etc/systemd/system/krlog-analysis-scan.timer.d"
inside systemctl daemon-reload
wait_for 30 "the analyser's scan ends" analysis_idle
failed=$(inside systemctl --failed --no-legend --plain)
[ -z "$failed" ] || fail "failed units after the analyser's events: $failed"

# ---- One event, recorded within seconds, into folders of the right group
# and modes.
write_event 1
wait_for 10 "one event is recorded" recorded 1
[ "$(inside stat -c '%a %U %G' "$log/ECCLOG" "$log/ECCLOG_BAK")" = $'775 root kradmin\n775 root kradmin' ] ||
  fail "ECC folders: $(inside stat -c '%n %a %U %G' "$log/ECCLOG" "$log/ECCLOG_BAK")"
[ "$(inside stat -c '%a' "${csv#"$root"}")" = 664 ] || fail "the CSV log's mode is $(inside stat -c '%a' "${csv#"$root"}")"

# ---- A burst: 20 events 0.1 s apart, each renamed into place.
burst=()
for n in $(seq 2 21); do
  write_event "$n" hidden
  burst+=("$n")
  sleep 0.1
done
wait_for 60 "the burst is recorded" all_recorded "${burst[@]}"
wait_for 30 "the scan ends" scan_idle
[ "$(rows)" = 21 ] || fail "21 events gave $(rows) rows"
# Each event once: every log number of the burst in exactly one row.
duplicates=$(cut -d, -f3 "$csv" | sort | uniq -d)
[ -z "$duplicates" ] || fail "rows recorded twice: $duplicates"
[ "$(inside systemctl is-active krlog-ecc-scan.path)" = active ] || fail "the path unit stopped watching"
failed=$(inside systemctl --failed --no-legend --plain)
[ -z "$failed" ] || fail "failed units after the burst: $failed"
# The tenth error at the location within the hour crossed the threshold.
warnings=$(inside journalctl -q -t krlog_ecc_record -p warning --no-pager -o cat)
[ "$(grep -c '^ECC threshold crossed: KR1 MCU2 location ' <<<"$warnings")" = 1 ] ||
  fail "threshold warnings: $warnings"

# ---- Events that arrive while a scan runs: the scan is held up (another
# process holds the CSV log's lock, which the scan waits for), three events
# arrive meanwhile, then the lock is let go. The running scan records them.
exec {held}<"$csv"
flock -s "$held"
write_event 40
appending() {  # the running scan has the CSV log open (and waits for its lock)
  local pid inode
  pid=$(inside systemctl show -P MainPID krlog-ecc-scan.service)
  [ "${pid:-0}" != 0 ] || return 1
  inode=$(stat -c %i "$csv")
  inside sh -c "stat -L -c %i /proc/$pid/fd/*" 2>/dev/null | grep -qx "$inode"
}
wait_for 10 "a scan waits to append the row of event 40" appending
for n in 41 42 43; do write_event "$n"; done
exec {held}<&-
wait_for 30 "the events that arrived during a scan are recorded" all_recorded 40 41 42 43
wait_for 30 "the scan ends" scan_idle
failed=$(inside systemctl --failed --no-legend --plain)
[ -z "$failed" ] || fail "failed units after the held-up scan: $failed"

# ---- A folder that appears before its files: recorded once they are there,
# with no further event.
late=$(name_of 30)
cp "$work/samples/$sample.tbz2" "$root$log/$late.tbz2"
wait_for 30 "the scan of the archive ends" scan_idle
mkdir "$root$log/$late"
# Once a scan has looked at the empty folder (it watches it, waiting for its
# files; or it failed on it) the files come, and nothing that the watch on
# the log folder would see.
scan_said() { inside journalctl -q -u krlog-ecc-scan.service --no-pager -o cat | grep -qxF "$1"; }
scan_watches() {  # FOLDER: the running scan has an inotify watch on it
  local pid inode
  pid=$(inside systemctl show -P MainPID krlog-ecc-scan.service)
  [ "${pid:-0}" != 0 ] || return 1
  inode=$(printf '%x' "$(stat -c %i "$root$1")")
  inside sh -c "cat /proc/$pid/fdinfo/*" 2>/dev/null | grep -q "^inotify wd:[0-9]* ino:$inode "
}
looked_at_late() { scan_watches "$log/$late" || scan_said "Error: event not recorded($late)"; }
wait_for 15 "a scan looks at the empty folder" looked_at_late
cp "$work/event/$sample"/* "$root$log/$late/"
wait_for 30 "the folder that filled in late is recorded" recorded 30
wait_for 30 "the scan ends" scan_idle

# ---- Failed scans leave a backlog that the safety net records: a threshold
# file that others may write stops every scan until it is mended.
every_few_seconds krlog-ecc-scan.timer
inside systemctl daemon-reload
inside chmod 0666 /etc/opt/orv/kr3/kdm/ecc_thresholds.conf
# Each event's scan fails; once the file is mended, nothing in the log
# folder changes, so only the safety net can record them.
failed_since() {  # INVOCATION: a scan started since then has failed, and none runs
  [ "$(invocation)" != "$1" ] && scan_idle && [ "$(inside systemctl is-failed krlog-ecc-scan.service)" = failed ]
}
for n in 31 32; do
  before=$(invocation)
  write_event "$n"
  wait_for 30 "the scan fails on the refused threshold file" failed_since "$before"
done
recorded 31 || recorded 32 && fail "an event was recorded under a refused threshold file"
inside chmod 0644 /etc/opt/orv/kr3/kdm/ecc_thresholds.conf
wait_for 60 "the safety net records the backlog" all_recorded 31 32
no_failed_unit() { [ -z "$(inside systemctl --failed --no-legend --plain)" ]; }
wait_for 30 "no unit is left failed" no_failed_unit
[ "$(rows)" = 28 ] || fail "28 events gave $(rows) rows"
[ "$(inside systemctl is-active krlog-ecc-scan.path)" = active ] || fail "the path unit stopped watching"

# ---- Metrics after the errors, served by the exporter.
counted() { grep -q '^krlog_ecc_errors_total{card="1",fault_type="MCU",.*} 28$' "$prom"; }
wait_for 30 "the metrics count the errors" counted
[ -f "$prom" ] && promtool check metrics <"$prom" || fail "promtool rejects the metrics file"
wait_for 30 "the node exporter serves the errors" serves '^krlog_ecc_errors_total{.*card="1".*} 28$'

# ---- The whole road: an event on the host becomes an alert that a person
# receives. Two events of today arrive as the management software writes
# them: a correctable error on card 5 (a location never seen), whose verdict
# blames the card, and a core error on card 6, whose verdict puts 75 percent
# on the host. The units record and analyse them, the metrics timers write
# both files, the node exporter serves them, Prometheus's shipped rules
# fire, and Alertmanager hands the card's, the host's and the new location's
# alerts, with the host, card and serial labels, to the receiver; nothing
# alerts for the older events of cards 1 and 3.
received=$work/received.jsonl
: >"$received"
nsenter -t "$leader" -n python3 -c '
import http.server, sys
class Receiver(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        with open(sys.argv[1], "ab") as out:
            out.write(body.replace(b"\n", b" ") + b"\n")
        self.send_response(200)
        self.end_headers()
    def log_message(self, *arguments):
        pass
http.server.HTTPServer(("127.0.0.1", 9095), Receiver).serve_forever()' "$received" &
receiver=$!
# alerts.py SOURCE NAME [LABEL=VALUE...]: an alert NAME with those labels is
# among the alerts of SOURCE, "alertmanager" (its API) or a file of what the
# webhook got; alerts.py SOURCE cards NAME: the cards of NAME's alerts, one a
# line.
cat >"$work/alerts.py" <<'PYTHON'
import json, sys, urllib.request
source, name = sys.argv[1], sys.argv[2]
if source == "alertmanager":
    alerts = json.load(urllib.request.urlopen("http://127.0.0.1:9093/api/v2/alerts", timeout=5))
else:
    alerts = [a for line in open(source) if line.strip() for a in json.loads(line)["alerts"]]
if name == "cards":
    print("\n".join(sorted(a["labels"].get("card", "-") for a in alerts if a["labels"].get("alertname") == sys.argv[3])))
    sys.exit(0)
want = dict(pair.split("=", 1) for pair in sys.argv[3:])
sys.exit(0 if any(a["labels"].get("alertname") == name and all(a["labels"].get(k) == v for k, v in want.items())
                  for a in alerts) else 1)
PYTHON
alert_arrived() {  # NAME LABEL=VALUE...: in Alertmanager, and delivered to the receiver
  nsenter -t "$leader" -n python3 "$work/alerts.py" alertmanager "$@" &&
    python3 "$work/alerts.py" "$received" "$@"
}
http_get() { nsenter -t "$leader" -n python3 -c 'import sys, urllib.request
sys.stdout.write(urllib.request.urlopen(sys.argv[1], timeout=5).read().decode())' "$1"; }
rules_loaded() { http_get 'http://127.0.0.1:9090/api/v1/rules' | grep -q '"name":"KrlogCardBlamed"'; }
wait_for 60 "Prometheus loads the shipped rules" rules_loaded
today=$(inside date +%y%m%d%H%M%S)
ecc_road=KR5_${today}_00090_CRCT_MCU_52
mkdir "$work/road" && cp -a "$work/event/$sample" "$work/road/$ecc_road" &&
  tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/road" -cjf "$work/archives/$ecc_road.tbz2" "$ecc_road" ||
  exit 1
cp "$work/archives/$ecc_road.tbz2" "$root$log/"
printf '%s-%s 00090 5 CORRECTABLE_ERR(52) ST=0000 %s\n' "${today:0:6}" "${today:6}" "$log" >>"$root$log/log_summary"
cp -a "$work/event/$sample" "$root$log/$ecc_road"
core_road=KR6_${today}_00091_ERR_CORE_03
mv "$work/core/$core" "$work/core/$core_road" &&
  tar --sort=name --owner=0 --group=0 --numeric-owner -C "$work/core" -cjf "$work/archives/$core_road.tbz2" "$core_road" &&
  mv "$work/core/$core_road" "$work/core/$core" || exit 1
cp "$work/archives/$core_road.tbz2" "$root$log/"
printf '%s-%s 00091 6 ERROR_CORE(03) ST=0000 %s\n' "${today:0:6}" "${today:6}" "$log" >>"$root$log/log_summary"
wait_for 120 "the card alert reaches the receiver" \
  alert_arrived KrlogCardBlamed host=127.0.0.1 card=5 serial_number=K3A1000123 unit=KR
wait_for 60 "the host alert reaches the receiver" \
  alert_arrived KrlogHostBlamed host=127.0.0.1 card=6 serial_number=K3A1000123 unit=KH
wait_for 60 "the new location's alert reaches the receiver" \
  alert_arrived KrlogCorrectableErrorsNewLocation host=127.0.0.1 card=5 serial_number=C3X0004567 chip=C3X0004567
alerted_cards() { nsenter -t "$leader" -n python3 "$work/alerts.py" alertmanager cards "$1" | paste -sd ' '; }
for name in KrlogCardBlamed KrlogCorrectableErrorsNewLocation; do
  [ "$(alerted_cards "$name")" = 5 ] || fail "$name alerts for cards $(alerted_cards "$name"), not card 5 alone"
done
promtool check metrics <"$root$collector/krlog_analysis.prom" || fail "promtool rejects the analyser's metrics file"

# A link that breaks: the analyser's metrics stop (its timer stopped, the
# file left two hours old). The fleet hears of it.
inside systemctl stop krlog-analysis-metrics.timer
metrics_idle() { [ "$(inside systemctl is-active krlog-analysis-metrics.service)" != activating ]; }
wait_for 30 "the analyser's metrics service ends" metrics_idle
old=$(($(date +%s) - 7200))
sed "s/^krlog_analysis_run_timestamp_seconds .*/krlog_analysis_run_timestamp_seconds $old/" \
  "$root$collector/krlog_analysis.prom" >"$root$collector/.stale.tmp" &&
  mv "$root$collector/.stale.tmp" "$root$collector/krlog_analysis.prom"
wait_for 60 "the stale metrics' alert reaches the receiver" alert_arrived KrlogMetricsStale host=127.0.0.1
if [ "$status" != 0 ]; then
  echo "--- Prometheus's alerts:"
  http_get 'http://127.0.0.1:9090/api/v1/alerts' | head -c 3000; echo
  echo "--- the series of cards 5 and 6:"
  http_get 'http://127.0.0.1:9090/api/v1/query?query=%7Bcard%3D~%22%5B56%5D%22%7D' | head -c 3000; echo
  echo "--- received:"; head -c 3000 "$received"; echo
fi
kill "$receiver" 2>/dev/null
wait "$receiver" 2>/dev/null

if [ "$status" != 0 ]; then
  echo "--- the units' journal in the container, last lines:"
  inside journalctl -b --no-pager -o short-monotonic -u krlog-ecc-scan.path -u krlog-ecc-scan.service \
    -u krlog-ecc-scan.timer -u krlog-ecc-metrics.timer -u krlog-ecc-metrics.service \
    -u krlog-analysis-scan.path -u krlog-analysis-scan.service -u krlog-analysis-scan.timer \
    -u krlog-analysis-metrics.timer -u krlog-analysis-metrics.service -u prometheus.service \
    -u prometheus-alertmanager.service | tail -80
fi
stop_container
[ "$status" = 0 ] && echo "booted units ok"
exit "$status"
