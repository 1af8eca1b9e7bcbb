#!/usr/bin/env bash
# Prints the path of a minimal Debian 12 root in tar form that boots with
# systemd in a container and runs Debian's node exporter, Prometheus and
# Alertmanager: the pristine root of tests/package_root.sh with systemd,
# dbus and those three installed by apt, with what the packages under test
# need (bzip2, the sodium and SQLite libraries), so that installing them
# downloads nothing.
# Made once and cached in CACHE_DIR; later calls reuse it. The cached root's
# name carries a digest of the package list, so that a root made for an
# older list is not taken for this one.
#   booted_root.sh CACHE_DIR
set -euo pipefail
cache=$1
packages="systemd systemd-sysv dbus prometheus-node-exporter prometheus prometheus-alertmanager bzip2 libsodium23 libsqlite3-0"
tarball="$cache/bookworm-booted-$(printf '%s' "$packages" | sha256sum | cut -c1-12).tar"
if [ -s "$tarball" ]; then
  echo "$tarball"
  exit 0
fi
here=$(cd "$(dirname "$0")" && pwd)
pristine=$("$here/package_root.sh" "$cache")

mkdir -p "$cache"
# One maker at a time; who waited finds the root made.
exec 9>"$cache/booted.lock"
flock 9
if [ -s "$tarball" ]; then
  echo "$tarball"
  exit 0
fi
work=$(mktemp -d "$cache/booted-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/root"
tar -C "$work/root" -xf "$pristine"
cp /etc/resolv.conf "$work/root/etc/resolv.conf"
unshare -m --propagation private bash -c '
  root=$1 packages=$2
  mount -t proc proc "$root/proc" &&
  chroot "$root" /bin/bash -c "
    export DEBIAN_FRONTEND=noninteractive
    apt-get install -y -qq --no-install-recommends $packages ||
      { apt-get update -qq && apt-get install -y -qq --no-install-recommends $packages; }
  "
' _ "$work/root" "$packages" >"$work/apt.log" 2>&1 || {
  tail -20 "$work/apt.log" >&2
  exit 1
}
chroot "$work/root" apt-get clean
tar -C "$work/root" -cf "$work/root.tar" .
mv "$work/root.tar" "$tarball"
echo "$tarball"
