#!/usr/bin/env bash
# The krlog package's postinst creates the system group kradmin when it is
# missing, then enables the scans' path units and timers, the recorder's and
# the analyser's (debhelper's lines, which prerm and postrm answer). They run here against stand-ins for getent, groupadd
# and the systemd helpers that record their calls. krlog-seal has no
# maintainer script.
#   package_maintainer_scripts_test.sh PACKAGE_DIR
set -uo pipefail
package=$(echo "$1"/krlog_*.deb)
seal_package=$(echo "$1"/krlog-seal_*.deb)
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-scripts-XXXXXX")
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

dpkg-deb -e "$package" "$work/control" || exit 1
scripts=$(cd "$work/control" && ls | grep -v -x -e control -e md5sums -e conffiles | tr '\n' ' ')
[ "$scripts" = "postinst postrm preinst prerm " ] || fail "control files other than the four maintainer scripts: $scripts"
# The scan's threshold file is the package's one configuration file: dpkg
# keeps the site's edits on upgrade.
conffiles=$(cat "$work/control/conffiles" 2>/dev/null)
[ "$conffiles" = /etc/opt/orv/kr3/kdm/ecc_thresholds.conf ] || fail "conffiles: $conffiles"
dpkg-deb -e "$seal_package" "$work/seal-control" || exit 1
seal_scripts=$(cd "$work/seal-control" && ls | grep -v -x -e control -e md5sums | tr '\n' ' ')
[ -z "$seal_scripts" ] || fail "krlog-seal has maintainer scripts: $seal_scripts"
postinst=$work/control/postinst
[ -x "$postinst" ] || { fail "no executable postinst"; exit 1; }

# Stand-ins: getent finds the group when $work/group-exists is there;
# groupadd records its arguments and fails when $work/groupadd-fails is there.
mkdir -p "$work/bin"
cat >"$work/bin/getent" <<STUB
#!/bin/sh
echo "getent \$*" >>"$work/calls"
[ "\$1 \$2" = "group kradmin" ] && [ -e "$work/group-exists" ]
STUB
cat >"$work/bin/groupadd" <<STUB
#!/bin/sh
echo "groupadd \$*" >>"$work/calls"
[ ! -e "$work/groupadd-fails" ]
STUB
for helper in deb-systemd-helper deb-systemd-invoke systemctl; do
  cat >"$work/bin/$helper" <<STUB
#!/bin/sh
echo "$helper \$*" >>"$work/calls"
STUB
done
chmod +x "$work/bin/"*

# check NAME GROUP_EXISTS GROUPADD_FAILS ARGUMENT EXPECTED_STATUS EXPECTED_GROUPADD_CALLS
check() {
  local name=$1 exists=$2 fails=$3 argument=$4 expected_status=$5 expected_calls=$6
  rm -f "$work/calls" "$work/group-exists" "$work/groupadd-fails"
  [ "$exists" = yes ] && touch "$work/group-exists"
  [ "$fails" = yes ] && touch "$work/groupadd-fails"
  PATH="$work/bin:/usr/bin:/bin" sh "$postinst" "$argument" >"$work/out" 2>&1
  local result=$?
  local calls
  calls=$(grep '^groupadd' "$work/calls" 2>/dev/null)
  [ "$result" = "$expected_status" ] || fail "$name: status $result, expected $expected_status ($(cat "$work/out"))"
  [ "$calls" = "$expected_calls" ] || fail "$name: groupadd calls '$calls', expected '$expected_calls'"
}

check "group missing: created as a system group" no no configure 0 "groupadd --system kradmin"
check "group present: left alone" yes no configure 0 ""
check "groupadd fails: the configuration fails" no yes configure 1 "groupadd --system kradmin"
check "abort-upgrade: nothing done" no no abort-upgrade 0 ""
check "unknown action: refused" no no frobnicate 1 ""

# On configuration each scan's path unit and its safety-net timer are
# enabled and started, and only those units.
rm -f "$work/calls"
PATH="$work/bin:/usr/bin:/bin" sh "$postinst" configure >/dev/null 2>&1
scan_units='krlog-analysis-scan.path
krlog-analysis-scan.timer
krlog-ecc-scan.path
krlog-ecc-scan.timer'
enabled=$(sed -n 's/^deb-systemd-helper \(--quiet \)\?enable //p' "$work/calls" 2>/dev/null | tr ' ' '\n' | sort)
[ "$enabled" = "$scan_units" ] || fail "units enabled: '$enabled'"
# They are started only under a running systemd (/run/systemd/system),
# which this test does not fake: the units come from the script's line.
started=$(sed -n "s/^[[:space:]]*deb-systemd-invoke \$_dh_action \(.*\) >.*/\1/p" "$postinst" | tr -d "'" | tr ' ' '\n' | sort)
[ "$started" = "$scan_units" ] || fail "units started: '$started'"

[ "$status" = 0 ] && echo "maintainer scripts ok"
exit "$status"
