#!/usr/bin/env bash
# Demonstration on the bundled sample: builds and installs the tools into a
# private staging root, makes a demonstration key pair, seals the sample
# table as the analyser's FRU table and prints it through the installed
# reader program at its fixed path. The reader runs in a private mount
# namespace with the staged /opt and /etc/opt bound over the real ones, so
# nothing is written to the host's /opt, /etc or /var.
#
#   scripts/demo.sh [TABLE]    TABLE defaults to samples/tables/demo_table.txt
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
table=$(realpath "${1:-$here/samples/tables/demo_table.txt}")

# The analyser's integrity-check identifier and tag for its tables.
identifier=0x4B523301
tag=BID_FILE
opt_root=/opt/orv/kr3
etc_root=/etc/opt/orv/kr3
reader=$opt_root/kdm/analysis/bin/krlog_analysis_sub
sealed_table=$etc_root/kdm/analysis/analysis_data/kr_eif.tbl

"$here/scripts/setup.sh"

build="$here/build-demo"
cmake -S "$here" -B "$build" -G Ninja -DKRLOG_BUILD_TESTS=OFF -DKRLOG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

stage="$here/stage/demo"
root="$stage/root"
rm -rf "$stage"
mkdir -p "$root" "$stage/keys"
DESTDIR="$root" cmake --install "$build" >/dev/null
seal="$root$opt_root/kdm/bin/krlog_seal"

echo "demo: staged installation in $root"
mkdir -p "$root$etc_root/sealcheck" "$(dirname "$root$sealed_table")"
"$seal" keygen "$stage/keys/demo.sec" "$root$etc_root/sealcheck/trusted_key.pub"
"$seal" seal "$stage/keys/demo.sec" "$identifier" "$tag" "$table" "$root$sealed_table"
"$seal" verify "$root$etc_root/sealcheck/trusted_key.pub" "$identifier" "$tag" "$root$sealed_table"

# A copy with one byte of its content changed, to show a refusal.
tampered="$root$etc_root/kdm/analysis/analysis_data/kr_eif_tampered.tbl"
cp "$root$sealed_table" "$tampered"
printf 'X' | dd of="$tampered" bs=1 seek=100 conv=notrunc status=none

if [ "$(id -u)" -eq 0 ]; then
  namespace=(unshare -m --propagation private)
else
  namespace=(unshare -rm)
fi
# Runs inside the namespace; the paths arrive as arguments, never as code.
inside='
  set -eu
  mount --bind "$1/opt" /opt
  mount --bind "$1/etc/opt" /etc/opt
  echo "demo: $2 $3 $4 $5"
  "$2" "$3" "$4" "$5"
  echo "demo: exit status $?; the same call on a tampered copy prints nothing:"
  "$2" "$3" "$4" "$6"
  echo "demo: exit status $?"
'
"${namespace[@]}" bash -c "$inside" demo "$root" "$reader" "$identifier" "$tag" "$sealed_table" \
  "${tampered#"$root"}"
