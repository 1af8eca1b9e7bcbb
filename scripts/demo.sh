#!/usr/bin/env bash
# Builds the tools, installs them with the bundled sample installation into a
# private staging root and analyses one sample event there. The run happens in
# a private mount namespace (an unprivileged user namespace when not root)
# where the staging root is mounted over /opt, /etc/opt and /var/opt, so the
# programs find their fixed paths without anything being written to the host's.
#
#   scripts/demo.sh                 analyse sample log 12 on the console
#   scripts/demo.sh 21              analyse another sample event (see samples/logs/events)
#   scripts/demo.sh 61              a correctable error: analysed, then unpacked,
#                                   recorded by the recorder's scan and shown by the viewer
#   scripts/demo.sh 21 -syslog      send the result to the system log; the demo
#                                   catches the messages and prints them
set -euo pipefail

# --- Inside the private mount namespace ----------------------------------------
if [ "${1:-}" = "--inside" ]; then
  stage=$2
  shift 2
  for root in /opt /etc/opt /var/opt; do
    mount --bind "$stage$root" "$root"
  done
  analyser=/opt/orv/kr3/kdm/analysis/bin/krlog_analysis
  if [ "${2:-}" != "-syslog" ]; then
    "$analyser" "$@" || exit
    # A correctable-error event is also recorded, as the host's scan service
    # does once the event is unpacked, and shown through the viewer.
    logs=/var/opt/orv/kr3/kdm/log
    archive=$(printf '%s\n' "$logs"/KR*_"$(printf '%05d' "$((10#$1))")"_CRCT_*.tbz2 | head -1)
    [ -f "$archive" ] || exit 0
    card=${archive##*/KR}
    card=${card%%_*}
    tar -xjf "$archive" -C "$logs"
    # The recorder gives its folders to the group kradmin, which the package
    # creates; the demo lends the namespace a group file that has it.
    { cat /etc/group; grep -q '^kradmin:' /etc/group || echo 'kradmin:x:4242:'; } >"$stage/group"
    mount --bind "$stage/group" /etc/group
    echo
    echo "\$ krlog_ecc_record --scan"
    /opt/orv/kr3/kdm/bin/krlog_ecc_record --scan
    echo
    echo "\$ krlog_ecc_summary $card 1 $logs/ECCLOG"
    exec /opt/orv/kr3/kdm/bin/krlog_ecc_summary "$card" 1 "$logs/ECCLOG"
  fi

  # Syslog mode: a private /dev whose "log" socket is a listener of our own.
  # The host's device nodes stay reachable through symbolic links.
  mkdir -p "$stage/hostdev"
  mount --rbind /dev "$stage/hostdev"
  mount -t tmpfs demo-dev /dev
  for node in "$stage"/hostdev/*; do
    [ "${node##*/}" = log ] || ln -s "$node" "/dev/${node##*/}"
  done
  end_mark="krlog-demo-end-$$"
  perl -MIO::Socket::UNIX -e '
    my ($path, $end) = @ARGV;
    my $socket = IO::Socket::UNIX->new(Type => SOCK_DGRAM(), Local => $path) or die "listener: $!\n";
    $| = 1;
    while (defined $socket->recv(my $message, 65536)) {
      last if $message eq $end;
      $message =~ s/^<\d+>\w{3} [ \d]\d \d\d:\d\d:\d\d //;  # priority and time stamp
      print "system log: $message\n";
    }' /dev/log "$end_mark" &
  listener=$!
  for _ in $(seq 100); do [ -S /dev/log ] && break; sleep 0.05; done
  status=0
  "$analyser" "$@" || status=$?
  perl -MIO::Socket::UNIX -e '
    my $socket = IO::Socket::UNIX->new(Type => SOCK_DGRAM(), Peer => $ARGV[0]) or die "sender: $!\n";
    $socket->send($ARGV[1]);' /dev/log "$end_mark"
  wait "$listener" || true
  exit "$status"
fi

# --- On the host ---------------------------------------------------------------
here=$(cd "$(dirname "$0")/.." && pwd)
log_number=${1:-12}
shift || true
"$here/scripts/setup.sh"

build="$here/build-demo"
stage="$here/stage"
cmake -S "$here" -B "$build" -G Ninja -DKRLOG_BUILD_TESTS=OFF -DKRLOG_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j2 >/dev/null
rm -rf "$stage"
DESTDIR="$stage" cmake --install "$build" >/dev/null

# The sample installation: tables sealed with a demo key made for this run,
# the key's public half as the trusted key, and the sample log directory.
seal="$stage/opt/orv/kr3/kdm/bin/krlog_seal"
tables="$stage/etc/opt/orv/kr3/kdm/analysis/analysis_data"
mkdir -p "$stage/demo-key" "$stage/etc/opt/orv/kr3/sealcheck" "$tables" "$stage/var/opt/orv/kr3/kdm/log"
"$seal" keygen "$stage/demo-key/demo.sec" "$stage/etc/opt/orv/kr3/sealcheck/trusted_key.pub"
for table in def_ATT0.txt kr_eif.tbl; do
  "$seal" seal "$stage/demo-key/demo.sec" 0x4B523301 BID_FILE "$here/samples/tables/$table" "$tables/$table"
done
"$here/samples/make_sample_logs.sh" "$stage/var/opt/orv/kr3/kdm/log"

if [ "$(id -u)" -eq 0 ]; then
  namespace=(unshare -m)
else
  namespace=(unshare -rm)
fi
echo "\$ krlog_analysis $log_number${*:+ $*}"
exec "${namespace[@]}" "$0" --inside "$stage" "$log_number" "$@"
