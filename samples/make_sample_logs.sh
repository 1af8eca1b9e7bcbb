#!/usr/bin/env bash
# Builds the sample log directory from the readable event descriptions in
# logs/events/: the log summary and one bzip2-compressed tar archive per event
# (register dumps and INFO.txt), packed by the system's tar. The same sources
# always give byte-identical archives.
#
#   make_sample_logs.sh OUTPUT_DIRECTORY [DATA_DIRECTORY]
#
# DATA_DIRECTORY is the directory the log summary names as each event's
# archive directory (default: the installed log directory).
#
# Event description lines (one file per event, "#" starts a comment line):
#   summary TIME LOG_NO CARD EVENT_NAME STATUS   the event's log summary line
#   archive CATEGORY_CODE                        e.g. ERR_CORE_03; no line: no archive
#   info TEXT                                    one line of INFO.txt, as written
#   value DUMP ADDRESS VALUE                     a register's 64-bit value (16 hex digits)
#   bits DUMP ADDRESS BIT...                     set bits, bit 0 the most significant
# DUMP is one of EIF DGU_T1 CMNDP_AT1 COREDP_AT1 LLC_AT1 MCU_AT1 VR_AT1 LTC_AT1 VCC_AT1.
set -euo pipefail
umask 022
export LC_ALL=C

here=$(cd "$(dirname "$0")" && pwd)
out=${1:?usage: make_sample_logs.sh OUTPUT_DIRECTORY [DATA_DIRECTORY]}
data_directory=${2:-/var/opt/orv/kr3/kdm/log}
dump_kinds=(EIF DGU_T1 CMNDP_AT1 COREDP_AT1 LLC_AT1 MCU_AT1 VR_AT1 LTC_AT1 VCC_AT1)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# Writes the low BYTES bytes of VALUE, least significant first.
little_endian() {
  local value=$1 bytes=$2 i escape escapes=""
  for ((i = 0; i < bytes; i++)); do
    printf -v escape '\\x%02x' $(((value >> (8 * i)) & 0xFF))
    escapes+=$escape
  done
  printf "$escapes"
}

fail() {
  echo "make_sample_logs: $1" >&2
  exit 1
}

build_event() {
  local source=$1 line word rest
  local summary="" archive="" info=""
  declare -A values=()
  declare -A order=()  # DUMP -> addresses in first-mention order

  while IFS= read -r line || [ -n "$line" ]; do
    case $line in '' | '#'*) continue ;; esac
    word=${line%% *}
    rest=${line#"$word"}
    rest=${rest# }
    case $word in
      summary) summary=$rest ;;
      archive) archive=$rest ;;
      info) info+="$rest"$'\n' ;;
      value | bits)
        local dump address key
        read -r dump address rest <<<"$rest"
        [[ " ${dump_kinds[*]} " == *" $dump "* ]] || fail "$source: unknown dump $dump"
        key="$dump $((16#$address))"
        if [ -z "${values[$key]+set}" ]; then
          values[$key]=0
          order[$dump]+="$((16#$address)) "
        fi
        if [ "$word" = value ]; then
          [[ $rest =~ ^[0-9A-Fa-f]{16}$ ]] || fail "$source: value must have 16 hex digits: $line"
          values[$key]=$((16#$rest))
        else
          local bit
          for bit in $rest; do
            ((bit >= 0 && bit <= 63)) || fail "$source: bit out of range: $line"
            values[$key]=$((values[$key] | (1 << (63 - bit))))
          done
        fi
        ;;
      *) fail "$source: unknown line: $line" ;;
    esac
  done <"$source"

  [ -n "$summary" ] || fail "$source: no summary line"
  local time log_number card event_name status
  read -r time log_number card event_name status <<<"$summary"
  printf '%s %s %s %s %s %s\n' "$time" "$log_number" "$card" "$event_name" "$status" "$data_directory" \
    >>"$out/log_summary"
  [ -n "$archive" ] || return 0

  local stem="KR${card}_${time:0:6}${time:7:6}_${log_number}_${archive}"
  local dir="$work/$stem"
  mkdir -p "$dir"
  [ -z "$info" ] || printf '%s' "$info" >"$dir/INFO.txt"
  local dump address
  for dump in "${dump_kinds[@]}"; do
    [ -n "${order[$dump]:-}" ] || continue
    local addresses=(${order[$dump]})
    {
      little_endian "${#addresses[@]}" 4
      for address in "${addresses[@]}"; do
        little_endian "$address" 4
        little_endian 8 4
      done
    } >"$dir/$dump.tbl"
    for address in "${addresses[@]}"; do
      little_endian "${values[$dump $address]}" 8
    done >"$dir/$dump.dat"
  done
  tar --sort=name --mtime=@0 --owner=0 --group=0 --numeric-owner --format=gnu \
    -C "$work" -cjf "$out/$stem.tbz2" "$stem"
  rm -rf "$dir"
}

{
  echo "# time log_no card event status data_directory"
} >"$out/log_summary"
for source in "$here"/logs/events/*.event; do
  build_event "$source"
done
