#!/usr/bin/env bash
# Installs what building, testing and running the tools need on a Debian 12
# machine. Packages already present are left alone; as root, missing ones are
# installed with apt-get, otherwise they are listed and the script fails.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libsodium-dev libssl-dev nlohmann-json3-dev libsqlite3-dev sqlite3
  python3 python3-jsonschema python3-prometheus-client
  tar bzip2 xz-utils gzip util-linux coreutils time
  scdoc man-db lintian dpkg-dev build-essential file
  debhelper debootstrap systemd systemd-container bash-completion tmux
  prometheus
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: missing packages: ${missing[*]}" >&2
  echo "setup: run this script as root, or: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The tests need the server's tools (promtool), not a server: while apt
# installs, no package starts a service on this machine.
if [ ! -e /usr/sbin/policy-rc.d ]; then
  printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
  chmod 0755 /usr/sbin/policy-rc.d
  trap 'rm -f /usr/sbin/policy-rc.d' EXIT
fi
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
