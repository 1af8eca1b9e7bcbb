#!/usr/bin/env bash
# The scan's systemd units, as the krlog package ships them, pass
# systemd-analyze verify: inside a private mount namespace the package's /opt
# is bound over /opt so that the service's program exists, and its manual
# pages are where man looks for the units' documentation. The path unit
# watches the log folder and starts the scan, and a timer starts it again as
# a safety net; neither can be stopped by a start or trigger limit. The
# metrics timer starts its service every five minutes, which writes the node
# exporter's text-file collector folder and nothing else, also before any
# error was logged; the package's postinst enables neither. The analyser's
# path unit watches the log summary and starts its scan, with a timer as a
# safety net and no limit either; its service may write the history folder
# alone and holds no capability to give files away. The analyser's metrics
# timer starts its service every minute, which writes the collector's folder
# alone; the postinst enables neither, and the alert rules are shipped. Each
# shipped service
# rates 2.0 at most in systemd-analyze security. (How the units behave when
# booted: package_booted_test.sh.)
# Skipped (77) when not root.
#   package_units_test.sh PACKAGE_DIR
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "units test not run: needs root (mount namespaces)"
  exit 77
fi
package=$(echo "$1"/krlog_*.deb)
root=$(mktemp -d "${TMPDIR:-/tmp}/krlog-units-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root" || exit 1
mkdir -p "$root/DEBIAN" && dpkg-deb -e "$package" "$root/DEBIAN" || exit 1
units=$root/lib/systemd/system
status=0
fail() { echo "FAIL: $*"; status=1; }

grep -qx 'PathChanged=/var/opt/orv/kr3/kdm/log' "$units/krlog-ecc-scan.path" || fail "the path unit does not watch the log folder"
grep -qx 'Unit=krlog-ecc-scan.service' "$units/krlog-ecc-scan.path" || fail "the path unit does not start the scan"
grep -qx 'Type=oneshot' "$units/krlog-ecc-scan.service" || fail "the service is not a oneshot"
grep -qx 'ExecStart=/opt/orv/kr3/kdm/bin/krlog_ecc_record --scan' "$units/krlog-ecc-scan.service" ||
  fail "the service does not run the scan"
grep -qx 'StartLimitIntervalSec=0' "$units/krlog-ecc-scan.service" || fail "a start limit can stop the scan"
grep -qx 'TriggerLimitIntervalSec=0' "$units/krlog-ecc-scan.path" || fail "a trigger limit can stop the watch"
grep -qx 'Unit=krlog-ecc-scan.service' "$units/krlog-ecc-scan.timer" || fail "the safety net does not start the scan"
grep -qx 'OnUnitInactiveSec=2min' "$units/krlog-ecc-scan.timer" || fail "the safety net does not scan every two minutes"

collector=/var/lib/prometheus/node-exporter
metrics=$units/krlog-ecc-metrics.service
grep -qx 'Unit=krlog-ecc-metrics.service' "$units/krlog-ecc-metrics.timer" || fail "the timer does not start the metrics"
grep -qx 'OnCalendar=\*:0/5' "$units/krlog-ecc-metrics.timer" || fail "the timer does not run every five minutes"
grep -qx "ExecStart=/opt/orv/kr3/kdm/bin/krlog_ecc_summary --prometheus $collector/krlog_ecc.prom /var/opt/orv/kr3/kdm/log/ECCLOG" \
  "$metrics" || fail "the metrics service does not write the collector's file"
grep -qx 'ProtectSystem=strict' "$metrics" && grep -qx "ReadWritePaths=$collector" "$metrics" ||
  fail "the metrics service may write elsewhere than the collector's folder"
! grep -q '^Condition.*ECCLOG' "$metrics" || fail "the metrics service waits for the first error"
! grep -q 'krlog-ecc-metrics' "$root/DEBIAN/postinst" || fail "the postinst handles the metrics units"

# The analyser's metrics: every minute, from the history, into the same
# folder; not enabled on installation either.
analysis_metrics=$units/krlog-analysis-metrics.service
grep -qx 'Unit=krlog-analysis-metrics.service' "$units/krlog-analysis-metrics.timer" &&
  grep -qx 'OnCalendar=minutely' "$units/krlog-analysis-metrics.timer" || fail "the analyser's metrics timer"
grep -qx "ExecStart=/opt/orv/kr3/kdm/analysis/bin/krlog_analysis --prometheus $collector/krlog_analysis.prom" \
  "$analysis_metrics" || fail "the analyser's metrics service does not write the collector's file"
[ "$(grep -E '^(ReadWritePaths|StateDirectory|LogsDirectory|CacheDirectory|RuntimeDirectory)=' "$analysis_metrics")" = \
  "ReadWritePaths=$collector" ] && grep -qx 'ProtectSystem=strict' "$analysis_metrics" ||
  fail "the analyser's metrics service may write elsewhere than the collector's folder"
! grep -q 'krlog-analysis-metrics' "$root/DEBIAN/postinst" || fail "the postinst handles the analyser's metrics units"
[ -f "$root/usr/share/krlog/prometheus/krlog.rules.yml" ] || fail "no alert rules in the package"

# The analyser's scan: a unit, and a line it must hold exactly.
analysis=krlog-analysis-scan
history=/var/opt/orv/kr3/kdm/analysis
while read -r file line; do
  [ -n "$file" ] || continue
  grep -qxF -- "$line" "$units/$file" || fail "$file lacks: $line"
done <<LINES
$analysis.path PathChanged=/var/opt/orv/kr3/kdm/log/log_summary
$analysis.path MakeDirectory=no
$analysis.path TriggerLimitIntervalSec=0
$analysis.path Unit=$analysis.service
$analysis.path WantedBy=paths.target
$analysis.timer Unit=$analysis.service
$analysis.timer OnUnitInactiveSec=5min
$analysis.timer WantedBy=timers.target
$analysis.service Type=oneshot
$analysis.service ExecStart=/opt/orv/kr3/kdm/analysis/bin/krlog_analysis --scan
$analysis.service StartLimitIntervalSec=0
$analysis.service ConditionPathExists=/var/opt/orv/kr3/kdm/log/log_summary
$analysis.service ProtectSystem=strict
$analysis.service PrivateNetwork=yes
$analysis.service UMask=0022
LINES
service=$units/$analysis.service
writable=$(grep -E '^(ReadWritePaths|StateDirectory|LogsDirectory|CacheDirectory|RuntimeDirectory)=' "$service")
[ "$writable" = "ReadWritePaths=$history" ] || fail "the analyser's scan may write: $writable"
! grep -qE '^CapabilityBoundingSet=.*CAP_(CHOWN|FOWNER|SETUID|SETGID|SYS_ADMIN)|^AmbientCapabilities=|^SystemCallFilter=@chown' "$service" ||
  fail "the analyser's scan may give files away or change who it is"
[ -d "$root$history" ] && [ "$(stat -c '%a %U %G' "$root$history")" = "755 root root" ] ||
  fail "the history folder is not shipped as root's, 0755"

unshare -m --propagation private bash -c '
  mkdir -p /opt /run/systemd && mount --bind "$1/opt" /opt && mount -t tmpfs tmpfs /run/systemd &&
  MANPATH="$1/usr/share/man" systemd-analyze verify "$1/lib/systemd/system/krlog-ecc-scan.path" \
    "$1/lib/systemd/system/krlog-ecc-scan.service" "$1/lib/systemd/system/krlog-ecc-scan.timer" \
    "$1/lib/systemd/system/krlog-ecc-metrics.timer" \
    "$1/lib/systemd/system/krlog-ecc-metrics.service" \
    "$1/lib/systemd/system/krlog-analysis-metrics.timer" \
    "$1/lib/systemd/system/krlog-analysis-metrics.service" \
    "$1/lib/systemd/system/krlog-analysis-scan.path" "$1/lib/systemd/system/krlog-analysis-scan.service" \
    "$1/lib/systemd/system/krlog-analysis-scan.timer"
' _ "$root" || fail "systemd-analyze verify"

# The exposure of each shipped service, as systemd rates its unit file; the
# booted test rates them again from a running manager.
for name in krlog-ecc-scan krlog-ecc-metrics krlog-analysis-scan krlog-analysis-metrics; do
  exposure=$(systemd-analyze security --offline=yes --no-pager "$units/$name.service" 2>/dev/null |
    sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
  awk -v e="${exposure:-99}" 'BEGIN { exit !(e <= 2.0) }' || fail "$name.service is exposed at ${exposure:-?}"
done
[ "$status" = 0 ] && echo "systemd units ok"
exit "$status"
