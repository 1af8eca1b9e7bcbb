#!/usr/bin/env bash
# Root's completion as an operator meets it: an interactive bash on a
# terminal (a tmux pane on a private socket) that has sourced the completion
# file, with the log folder pointed at a scratch folder whose names were
# written by a hostile member of kradmin. Keys are typed, Tab pressed, and
# the screen read back: a name holding $(...) or backticks must be listed
# and inserted as it is, quoted so that the command receives it whole, and
# run nothing; a log summary that is a FIFO, a link to /dev/zero or a huge
# file must not hold the shell up.
#   completion_interactive_test.sh COMPLETION_FILE
set -uo pipefail
completion=$(realpath "$1")
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/setup.sh installs it)"; exit 1; }

# Seconds within which a completion and the command after it must have
# answered; the completion itself gives up on the log summary after 2.
deadline=10

work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-completion-tty-XXXXXX")
sessions=0
socket=""
pane_pid=""
stop_shell() {
  [ -n "$socket" ] && tmux -S "$socket" kill-server 2>/dev/null
  # Whatever the shell was running when its terminal went away.
  [ -n "$pane_pid" ] && kill -KILL -- "-$pane_pid" 2>/dev/null
  pane_pid=""
  return 0
}
trap 'stop_shell; rm -rf "$work"' EXIT

mkdir -p "$work/cwd" "$work/hostile" "$work/fifo" "$work/zero" "$work/huge"
hostile=$work/hostile
mkdir "$hostile/KR1_261207101010_00061_CRCT_MCU_52" "$hostile/KR1_\$(>ran)_00061_CRCT_MCU_52" \
  "$hostile/KR1_\`>ran\`_00062_CRCT_MCU_52" "$hostile/KR1_a b*?[c_00063_CRCT_MCU_52"
printf '%s\n' '# time log_no card event status data_directory' \
  '261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x' \
  '261207-101010 $(>ran2) 1 CORRECTABLE_ERR(52) ST=0000 /x' \
  '261207-101011 `>ran2` 1 CORRECTABLE_ERR(52) ST=0000 /x' >"$hostile/log_summary"
mkfifo "$work/fifo/log_summary"
ln -s /dev/zero "$work/zero/log_summary"
printf '261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x\n' >"$work/huge/log_summary"
truncate -s 1G "$work/huge/log_summary"

# The programs are stand-ins that print each argument they get between < >,
# so the screen shows what the inserted command line hands them.
cat >"$work/rc" <<'EOF'
source "$KRLOG_COMPLETION"
_krlog_log_folder=$KRLOG_LOG_FOLDER
PS1='$ '
HISTFILE=/dev/null
krlog_analysis() { printf '<%s>\n' "$@"; }
krlog_ecc_record() { printf '<%s>\n' "$@"; }
EOF

status=0
fail() { echo "FAIL: $*"; status=1; }

# start_shell LOG_FOLDER: a fresh interactive bash in a detached pane.
start_shell() {
  stop_shell
  step=0
  alive=1
  # A server of its own each time: one being killed may still hold the last.
  sessions=$((sessions + 1))
  socket=$work/tmux-$sessions.socket
  tmux -S "$socket" -f /dev/null new-session -d -s krlog -x 250 -y 50 -c "$work/cwd" \
    env -i PATH="$PATH" HOME="$work" TERM=screen LANG=C.UTF-8 INPUTRC=/dev/null \
    KRLOG_COMPLETION="$completion" KRLOG_LOG_FOLDER="$1" \
    bash --rcfile "$work/rc" -i </dev/null || { fail "tmux cannot start a shell"; return 1; }
  pane_pid=$(tmux -S "$socket" display-message -p -t krlog '#{pane_pid}')
  ready "the shell's first prompt"
}

# ready NAME: waits, within the deadline, for an empty prompt on the last
# line, that is for readline to take keys (keys typed before it would reach
# the terminal's own line editing).
ready() {
  local start=${EPOCHREALTIME/./} last
  while :; do
    last=$(tmux -S "$socket" capture-pane -p -t krlog 2>/dev/null | sed '/^$/d' | tail -n 1)
    [[ $last == '$' || $last == '$ ' ]] && return 0
    if ((${EPOCHREALTIME/./} - start > deadline * 1000000)); then
      fail "$1: no prompt within $deadline s"
      alive=0
      return 1
    fi
    sleep 0.05
  done
}

# type KEYS...: what send-keys takes; a -l argument is typed as it is.
type_keys() {
  tmux -S "$socket" send-keys -t krlog "$@"
}

# answer NAME TEXT KEYS...: types TEXT as it is and then the keys KEYS
# (send-keys names: Tab completes, M-? lists what completion offers, Enter), clears the line and prints a mark; waits
# for the mark, within the deadline, and leaves in $screen what the pane
# showed since the previous mark.
answer() {
  local name=$1 text=$2 mark start
  shift 2
  # A shell that stopped answering takes no more keys.
  [ "$alive" = 1 ] || { fail "$name: not tried, the shell stopped answering"; return 1; }
  step=$((step + 1))
  mark="MARK-$step"
  type_keys -l "$text"
  type_keys "$@" C-u
  type_keys -l "printf '%s-%s\n' MARK $step"
  type_keys Enter
  start=${EPOCHREALTIME/./}
  while :; do
    screen=$(tmux -S "$socket" capture-pane -p -J -S - -t krlog 2>/dev/null)
    grep -qx -- "$mark" <<<"$screen" && break
    if ((${EPOCHREALTIME/./} - start > deadline * 1000000)); then
      fail "$name: no answer within $deadline s; the screen shows:"
      sed '/^$/d; s/^/    /' <<<"$screen"
      screen=""
      alive=0
      return 1
    fi
    sleep 0.05
  done
  screen=$(awk -v from="MARK-$((step - 1))" -v to="$mark" -v on=$((step == 1)) \
    '$0 == to { exit } on { print } $0 == from { on = 1 }' <<<"$screen")
  ready "$name"
}

# shows NAME TEXT...: each TEXT appears on the screen of the last answer.
shows() {
  local name=$1 text
  shift
  for text in "$@"; do
    grep -qF -- "$text" <<<"$screen" || {
      fail "$name: the screen does not show '$text':"
      sed '/^$/d; s/^/    /' <<<"$screen"
    }
  done
}

# Hostile names: listed and inserted quoted as the shell reads them back,
# and never run.
if start_shell "$hostile"; then
  answer "events listed" "krlog_ecc_record " M-? &&
    shows "events listed" 'KR1_\$\(\>ran\)_00061_CRCT_MCU_52' 'KR1_\`\>ran\`_00062_CRCT_MCU_52' \
      'KR1_a\ b\*\?\[c_00063_CRCT_MCU_52' KR1_261207101010_00061_CRCT_MCU_52 --scan
  answer "log numbers listed" "krlog_analysis " M-? &&
    shows "log numbers listed" '\$\(\>ran2\)' '\`\>ran2\`' 00012 --version
  answer "log number \$<Tab>" 'krlog_analysis \$' Tab Enter &&
    shows "log number \$<Tab>" '<$(>ran2)>'
  answer "log number 0<Tab>" 'krlog_analysis 0' Tab Enter &&
    shows "log number 0<Tab>" '<00012>'
  # Each row: what is typed before Tab, and what the command then receives.
  while IFS='|' read -r typed received; do
    answer "$typed<Tab>" "krlog_ecc_record $typed" Tab Enter &&
      shows "$typed<Tab>" "<$received>"
  done <<'EOF'
KR1_\$|KR1_$(>ran)_00061_CRCT_MCU_52
KR1_\`|KR1_`>ran`_00062_CRCT_MCU_52
'KR1_$|KR1_$(>ran)_00061_CRCT_MCU_52
"KR1_\`|KR1_`>ran`_00062_CRCT_MCU_52
KR1_a|KR1_a b*?[c_00063_CRCT_MCU_52
KR1_'a|KR1_a b*?[c_00063_CRCT_MCU_52
KR1_2|KR1_261207101010_00061_CRCT_MCU_52
EOF
fi
stop_shell
for marker in ran ran2; do
  found=$(find "$work" -name "$marker")
  [ -z "$found" ] || fail "completing the hostile names made the file $found"
done

# Log summaries that cannot be read as a file: the options are still
# offered, and the shell answers at once.
for kind in fifo zero huge; do
  start_shell "$work/$kind" || continue
  answer "$kind summary listed" "krlog_analysis " M-? &&
    shows "$kind summary listed" --help --version
  answer "$kind summary --v<Tab>" "krlog_analysis --v" Tab Enter &&
    shows "$kind summary --v<Tab>" "<--version>"
done
stop_shell

[ "$status" = 0 ] && echo "interactive completion ok"
exit "$status"
