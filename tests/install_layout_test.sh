#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and checks that every file
# lands at its fixed path and that the reader finds the signature library
# through its RUNPATH.
#   install_layout_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
dest=$(mktemp -d "${TMPDIR:-/tmp}/krlog-install-XXXXXX")
trap 'rm -rf "$dest"' EXIT

# Under a loose umask too: the folders come out 0755, since the scan trusts
# its threshold file only in a folder that no other user can write.
(umask 002 && DESTDIR=$dest "$cmake" --install "$build" >/dev/null)

status=0
fail() { echo "FAIL: $*"; status=1; }

for program in \
    /opt/orv/kr3/kdm/analysis/bin/krlog_analysis \
    /opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub \
    /opt/orv/kr3/kdm/bin/krlog_ecc_record \
    /opt/orv/kr3/kdm/bin/krlog_ecc_summary \
    /opt/orv/kr3/kdm/bin/krlog_seal; do
  [ -f "$dest$program" ] && [ -x "$dest$program" ] || fail "no executable $program"
done
library=/opt/orv/kr3/lib/libsealcheck.so.1
[ -f "$dest$library" ] || fail "no $library"
[ -e "$dest/opt/orv/kr3/lib/libsealcheck.so" ] && fail "the development link libsealcheck.so is installed"
soname=$(readelf -d "$dest$library" 2>/dev/null | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
[ "$soname" = libsealcheck.so.1 ] || fail "library SONAME '$soname', expected libsealcheck.so.1"

reader=$dest/opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub
if [ -f "$reader" ]; then
  dynamic=$(readelf -d "$reader")
  grep -q 'NEEDED.*\[libsealcheck\.so\.1\]' <<<"$dynamic" || fail "reader does not link libsealcheck.so.1"
  runpath=$(sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p' <<<"$dynamic")
  tr ':' '\n' <<<"$runpath" | grep -qx '/opt/orv/kr3/lib' || fail "reader RUNPATH '$runpath' does not name /opt/orv/kr3/lib"
fi

for unit in krlog-ecc-scan.path krlog-ecc-scan.service krlog-ecc-scan.timer krlog-ecc-metrics.service krlog-ecc-metrics.timer \
    krlog-analysis-metrics.service krlog-analysis-metrics.timer krlog-analysis-scan.path krlog-analysis-scan.service krlog-analysis-scan.timer; do
  [ -f "$dest/lib/systemd/system/$unit" ] || fail "no systemd unit $unit"
done

# Nothing may land outside the three installation roots, except the manual
# pages, the bash completion, the scans' units, the metrics units and the
# alert rules.
stray=$(cd "$dest" && find . -type f | grep -v -e '^\./opt/orv/kr3/' -e '^\./etc/opt/orv/kr3/' -e '^\./var/opt/orv/kr3/' \
  -e '^\./usr/\(local/\)\?share/\(man/man8/krlog_[a-z_]*\.8\.gz\|bash-completion/completions/krlog_\(analysis\|seal\)\)$' \
  -e '^\./lib/systemd/system/krlog-\(ecc\|analysis\)-scan\.\(path\|service\|timer\)$' \
  -e '^\./lib/systemd/system/krlog-\(ecc\|analysis\)-metrics\.\(service\|timer\)$' \
  -e '^\./usr/\(local/\)\?share/krlog/prometheus/krlog\.rules\.yml$' || true)
[ -z "$stray" ] || fail "files outside the installation roots: $stray"

[ -d "$dest/var/opt/orv/kr3/kdm/analysis" ] || fail "no history folder /var/opt/orv/kr3/kdm/analysis"
loose=$(cd "$dest" && find . -type d -perm /022 -printf '%P ')
[ -z "$loose" ] || fail "folders writable by group or others: $loose"

[ "$status" = 0 ] && echo "install layout ok"
exit "$status"
