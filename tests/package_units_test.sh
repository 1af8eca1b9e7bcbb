#!/usr/bin/env bash
# The scan's systemd units, as the krlog package ships them, pass
# systemd-analyze verify: inside a private mount namespace the package's /opt
# is bound over /opt so that the service's program exists, and its manual
# pages are where man looks for the units' documentation. The path unit
# watches the log folder and starts the scan, and a timer starts it again as
# a safety net; neither can be stopped by a start or trigger limit. The
# metrics timer starts its service every five minutes, which writes the node
# exporter's text-file collector folder and nothing else, also before any
# error was logged; the package's postinst enables neither. (How the units
# behave when booted: package_booted_test.sh.)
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

unshare -m --propagation private bash -c '
  mkdir -p /opt /run/systemd && mount --bind "$1/opt" /opt && mount -t tmpfs tmpfs /run/systemd &&
  MANPATH="$1/usr/share/man" systemd-analyze verify "$1/lib/systemd/system/krlog-ecc-scan.path" \
    "$1/lib/systemd/system/krlog-ecc-scan.service" "$1/lib/systemd/system/krlog-ecc-scan.timer" \
    "$1/lib/systemd/system/krlog-ecc-metrics.timer" \
    "$1/lib/systemd/system/krlog-ecc-metrics.service"
' _ "$root" || fail "systemd-analyze verify"
[ "$status" = 0 ] && echo "systemd units ok"
exit "$status"
