#!/usr/bin/env bash
# Prints the path of a pristine minimal Debian 12 root in tar form, made once
# with debootstrap from the mirror that the host's apt uses and cached in
# CACHE_DIR; later calls reuse it. The root's package lists are fetched once
# too, so that apt in a copy of it can install packages and what they need.
#   package_root.sh CACHE_DIR
set -euo pipefail
cache=$1
tarball="$cache/bookworm-minbase.tar"
if [ -s "$tarball" ]; then
  echo "$tarball"
  exit 0
fi

# The first Debian archive the host's apt is set up with (deb822 or one-line
# sources), without its security or update suites.
mirror=$(
  {
    sed -n 's/^URIs:[[:space:]]*//p' /etc/apt/sources.list.d/*.sources 2>/dev/null || true
    sed -n 's/^deb[[:space:]]\+\(\[[^]]*\][[:space:]]\+\)\?\([^[:space:]]*\)[[:space:]].*/\2/p' \
      /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
  } | tr ' ' '\n' | grep -E '^https?://' | grep -v -e security -e updates | grep '/debian/\?$' | head -1 || true
)
[ -n "$mirror" ] || { echo "package_root: no Debian mirror in the host's apt sources" >&2; exit 1; }

mkdir -p "$cache"
# One maker at a time; who waited finds the root made.
exec 9>"$cache/pristine.lock"
flock 9
if [ -s "$tarball" ]; then
  echo "$tarball"
  exit 0
fi
work=$(mktemp -d "$cache/debootstrap-XXXXXX")
trap 'rm -rf "$work"' EXIT
debootstrap --variant=minbase bookworm "$work/root" "$mirror" >"$work/debootstrap.log" 2>&1 || {
  tail -20 "$work/debootstrap.log" >&2
  exit 1
}
cp /etc/resolv.conf "$work/root/etc/resolv.conf"
chroot "$work/root" apt-get update -qq >/dev/null
chroot "$work/root" apt-get clean
tar -C "$work/root" -cf "$work/root.tar" .
mv "$work/root.tar" "$tarball"
echo "$tarball"
