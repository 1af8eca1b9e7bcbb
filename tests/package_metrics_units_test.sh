#!/usr/bin/env bash
# The viewer's metrics units, as the krlog package ships them, pass
# systemd-analyze verify (inside a private mount namespace the package's /opt
# is bound over /opt, so that the service's program exists, and its manual
# pages are where man looks for the units' documentation). The timer starts
# the service every five minutes; the service writes the metrics file into
# the node exporter's text-file collector folder and may write nowhere else.
# The package enables neither unit. Skipped (77) when not root.
#   package_metrics_units_test.sh PACKAGE_DIR
set -uo pipefail
if [ "$(id -u)" -ne 0 ]; then
  echo "metrics units test not run: needs root (mount namespaces)"
  exit 77
fi
package=$(echo "$1"/krlog_*.deb)
root=$(mktemp -d "${TMPDIR:-/tmp}/krlog-metrics-units-XXXXXX")
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$package" "$root" || exit 1
mkdir -p "$root/control" && dpkg-deb -e "$package" "$root/control" || exit 1
units=$root/lib/systemd/system
status=0
fail() { echo "FAIL: $*"; status=1; }

collector=/var/lib/prometheus/node-exporter
grep -qx 'Unit=krlog-ecc-metrics.service' "$units/krlog-ecc-metrics.timer" || fail "the timer does not start the service"
grep -qx 'OnCalendar=\*:0/5' "$units/krlog-ecc-metrics.timer" || fail "the timer does not run every five minutes"
grep -qx 'WantedBy=timers.target' "$units/krlog-ecc-metrics.timer" || fail "the timer cannot be enabled"
grep -qx "ExecStart=/opt/orv/kr3/kdm/bin/krlog_ecc_summary --prometheus $collector/krlog_ecc.prom /var/opt/orv/kr3/kdm/log/ECCLOG" \
  "$units/krlog-ecc-metrics.service" || fail "the service does not write the collector's file"
grep -qx 'ProtectSystem=strict' "$units/krlog-ecc-metrics.service" || fail "the service may write outside its folder"
grep -qx "ReadWritePaths=$collector" "$units/krlog-ecc-metrics.service" || fail "the service cannot write its folder"
if grep -q 'krlog-ecc-metrics' "$root/control/postinst" 2>/dev/null; then
  fail "the package's postinst handles the metrics units"
fi

unshare -m --propagation private bash -c '
  mkdir -p /opt && mount --bind "$1/opt" /opt &&
  MANPATH="$1/usr/share/man" systemd-analyze verify "$1/lib/systemd/system/krlog-ecc-metrics.timer" \
    "$1/lib/systemd/system/krlog-ecc-metrics.service"
' _ "$root" || fail "systemd-analyze verify"
[ "$status" = 0 ] && echo "metrics units ok"
exit "$status"
