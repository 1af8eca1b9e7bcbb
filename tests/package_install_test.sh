#!/usr/bin/env bash
# Installs the two packages with apt into a fresh minimal Debian 12 root (a
# copy of the cached one that tests/package_root.sh makes) and uses them
# there as an operator would, every program by its name from the PATH:
# --help and --version, bzip2 and the sodium library pulled in by apt, the
# maker's tables sealed with krlog_seal and installed under their names, an
# analysis of sample log 12, the recorder's scan of sample log 61 run twice
# (one row), the viewer showing that row decoded, and the analyser's scan of
# the sample logs run twice (a verdict per event, then nothing to do). Then
# the package is removed and purged: the logs and the history's database
# stay as they were. Runs as root in a private mount namespace; skipped
# (77) when not root.
#   package_install_test.sh PACKAGE_DIR CACHE_DIR SOURCE_DIR VERSION
set -uo pipefail
packages=$1
cache=$2
source=$3
version=$4
if [ "$(id -u)" -ne 0 ]; then
  echo "package install test not run: needs root (chroot, mount namespaces)"
  exit 77
fi
here=$(cd "$(dirname "$0")" && pwd)
tarball=$("$here/package_root.sh" "$cache") || exit 1

work=$(mktemp -d "${TMPDIR:-/var/tmp}/krlog-root-XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
mkdir -p "$root" "$cache/apt-archives/partial"
tar -C "$root" -xf "$tarball"
mkdir -p "$root/tmp/debs"
cp "$packages"/krlog_*.deb "$packages"/krlog-seal_*.deb "$root/tmp/debs/"
"$source/samples/make_sample_logs.sh" "$root/tmp/sample-logs" >/dev/null
cp "$source"/samples/tables/def_ATT0.txt "$source"/samples/tables/kr_eif.tbl "$root/tmp/"
cp "$source"/tests/report_golden/00012.console "$root/tmp/"
cp /etc/resolv.conf "$root/etc/resolv.conf"

# The operator's session, inside the root.
cat >"$root/tmp/operator.sh" <<'SCRIPT'
set -u
version=$1
status=0
fail() { echo "FAIL: $*"; status=1; }
expect() {  # NAME EXPECTED ACTUAL
  [ "$2" = "$3" ] || { fail "$1"; diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | head -20; }
}
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C

# apt installs both packages and what they need; the package lists of the
# cached root may have aged, so a failed install updates them once.
for p in bzip2 libsodium23; do
  dpkg -s "$p" >/dev/null 2>&1 && fail "$p is already in the fresh root"
done
if ! apt-get install -y -qq /tmp/debs/*.deb >/tmp/apt.log 2>&1; then
  apt-get update -qq >/dev/null 2>&1
  apt-get install -y -qq /tmp/debs/*.deb >/tmp/apt.log 2>&1 || { cat /tmp/apt.log; fail "apt install"; exit 1; }
fi
for p in bzip2 libsodium23 krlog krlog-seal; do
  dpkg -s "$p" 2>/dev/null | grep -q '^Status: install ok installed' || fail "$p not installed"
done
getent group kradmin >/dev/null || fail "no group kradmin"

for program in krlog_analysis krlog_analysis_sub krlog_ecc_record krlog_ecc_summary krlog_seal; do
  where=$(command -v "$program") || { fail "$program is not on the PATH"; continue; }
  case $program in krlog_seal) expect "$program place" /usr/bin/krlog_seal "$where" ;;
    *) expect "$program place" "/usr/sbin/$program" "$where" ;; esac
  help=$("$program" --help 2>/tmp/err); result=$?
  expect "$program --help status" 0 "$result"
  expect "$program --help stderr" "" "$(cat /tmp/err)"
  case $help in "usage: $program "*) ;; *) fail "$program --help: $help" ;; esac
  expect "$program --version" "$program (krlog) $version" "$("$program" --version)"
done

# The maker's key and sealed tables, installed under the names the analyser reads.
install -d -m 0700 /root/maker
krlog_seal keygen /root/maker/maker.sec /root/maker/maker.pub || fail "keygen"
for table in def_ATT0.txt kr_eif.tbl; do
  krlog_seal seal /root/maker/maker.sec 0x4B523301 BID_FILE "/tmp/$table" "/root/maker/$table" || fail "seal $table"
done
install -m 0644 /root/maker/maker.pub /etc/opt/orv/kr3/sealcheck/trusted_key.pub
install -m 0644 /root/maker/def_ATT0.txt /root/maker/kr_eif.tbl /etc/opt/orv/kr3/kdm/analysis/analysis_data/
head=$(krlog_analysis_sub 0x4B523301 BID_FILE /etc/opt/orv/kr3/kdm/analysis/analysis_data/kr_eif.tbl | head -1)
[ -n "$head" ] || fail "the sealed table does not verify"

logs=/var/opt/orv/kr3/kdm/log
cp -a /tmp/sample-logs/. "$logs/"
expect "analysis of log 12" "$(cat /tmp/00012.console)" "$(cd / && krlog_analysis 12 2>&1)"

stem=KR1_261207101010_00061_CRCT_MCU_52
tar -xjf "$logs/$stem.tbz2" -C "$logs"
expect "first scan" "recorded: $stem" "$(krlog_ecc_record --scan 2>&1)"
expect "second scan" "" "$(krlog_ecc_record --scan 2>&1)"
row=261207101010,KR1,00061,C3X0004567,MCU2,10,07,00012A40,005C,00000000,0000000000000000,0123456789ABCDEF,0000,0,3
expect "CSV log" "DATE,KR_NO,ERR_NO,CPUID,UNIT,BLK,POS,ADR,SYND,ETC,DATA0,DATA1,ECC,OVF,CNT
$row" "$(cat "$logs/ECCLOG/KR3-A100_K3A1000123_MCU_AT1.csv")"
expect "ECCLOG owner" "root:kradmin 775" "$(stat -c '%U:%G %a' "$logs/ECCLOG")"
view=$(krlog_ecc_summary 1 1 "$logs/ECCLOG")
case $view in
  *" ( 1) MCU2  10  07 00012A40 005C |     1     0       3 | 261207_101010 00061 00000000 0000000000000000_0123456789ABCDEF 0000    0    3 |"*) ;;
  *) fail "viewer: $view" ;;
esac

# The analyser's scan: one verdict per event of the summary, then none to
# make; the history lists each event once.
history=/var/opt/orv/kr3/kdm/analysis
expect "history folder" "root:root 755" "$(stat -c '%U:%G %a' "$history")"
scan=$(krlog_analysis --scan 2>/tmp/err); result=$?
expect "first analysis scan status" 0 "$result"
expect "first analysis scan stderr" "" "$(cat /tmp/err)"
expect "first analysis scan lines" 13 "$(wc -l <<<"$scan")"
[[ $(tail -1 <<<"$scan") =~ ^analysed\ 12\ events\ \([0-9]+\ failed\),\ 0\ already\ stored$ ]] ||
  fail "first analysis scan: $(tail -1 <<<"$scan")"
expect "second analysis scan" "analysed 0 events (0 failed), 12 already stored" "$(krlog_analysis --scan 2>&1)"
expect "history lines" 12 "$(krlog_analysis --history | wc -l)"
expect "history database" "root:root 644" "$(stat -c '%U:%G %a' "$history/history.db" 2>&1)"

# Removing the package, and purging it, leaves the site's files: the logs and
# the history with its database, byte for byte.
kept="$logs/log_summary $logs/ECCLOG/KR3-A100_K3A1000123_MCU_AT1.csv $history/history.db"
mkdir -p /tmp/kept
for file in $kept; do cp "$file" "/tmp/kept/${file//\//_}" || fail "no $file before removal"; done
for action in remove purge; do
  DEBIAN_FRONTEND=noninteractive apt-get "$action" -y -qq krlog >/tmp/apt-remove.log 2>&1 ||
    { cat /tmp/apt-remove.log; fail "apt-get $action krlog"; }
  [ ! -e /opt/orv/kr3/kdm/analysis/bin/krlog_analysis ] || fail "$action left the analyser"
  for file in $kept; do
    cmp -s "$file" "/tmp/kept/${file//\//_}" || fail "$action did not leave $file as it was"
  done
  expect "history folder after $action" "root:root 755" "$(stat -c '%U:%G %a' "$history" 2>&1)"
done
[ $status -eq 0 ] && echo "operator session ok"
exit $status
SCRIPT

# A private mount namespace: the root's /proc and /dev, and apt's downloads
# kept in the cache for the next run.
unshare -m --propagation private bash -c '
  root=$1 cache=$2 version=$3
  mount -t proc proc "$root/proc" &&
  mount --rbind /dev "$root/dev" &&
  mount --bind "$cache/apt-archives" "$root/var/cache/apt/archives" &&
  chroot "$root" /bin/bash /tmp/operator.sh "$version"
' _ "$root" "$cache" "$version"
