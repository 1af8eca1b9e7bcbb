#!/usr/bin/env bash
# The bash completion of the five programs offers, for a typed command line,
# the words each program takes there: log numbers from the log summary,
# unpacked correctable-error events, options, card and type numbers.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/log/KR1_261207101010_00061_CRCT_MCU_52" "$work/log/KR1_261201101530_00012_ERR_CORE_03" "$work/log/ECCLOG"
printf '# time log_no card event status data_directory\n261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x\n261207-101010 00061 1 CORRECTABLE_ERR(52) ST=0000 /x\n' \
  >"$work/log/log_summary"

status=0
# check "COMMAND LINE WITH THE WORD BEING TYPED LAST" "EXPECTED OFFERS, sorted, blank-separated"
check() {
  local line=$1 expected=$2 offered
  offered=$(bash -c '
    source "$1"
    _krlog_log_folder=$2
    read -r -a COMP_WORDS <<<"$3"
    [[ $3 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    cd "$2"
    complete -p "${COMP_WORDS[0]}" >/dev/null || exit 1
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    "$function"
    printf "%s\n" "${COMPREPLY[@]}" | sort | tr "\n" " " | sed "s/ $//"
  ' _ "$completion" "$work/log" "$line")
  [ "$offered" = "$expected" ] || { echo "FAIL: '$line': offered '$offered', expected '$expected'"; status=1; }
}

check "krlog_analysis " "--help --version -h 00012 00061"
check "krlog_analysis 000" "00012 00061"
check "krlog_analysis 12 -s" "-syslog"
check "krlog_analysis 12 --j" "--json"
check "krlog_analysis 12 ECCLOG --" "--json"
check "krlog_analysis 12 -syslog --" ""
check "krlog_ecc_record " "--help --scan --version KR1_261207101010_00061_CRCT_MCU_52"
check "krlog_ecc_record --s" "--scan"
check "krlog_ecc_summary " "--help --version 0 1 2 3 4 5 6 7"
check "krlog_ecc_summary 1 " "1 2 3 4 5 6 7"
check "krlog_ecc_summary --" "--all --help --json --prometheus --version"
check "krlog_ecc_summary 1 1 --j" "--json"
check "krlog_ecc_summary --prometheus log_" "log_summary"
check "krlog_analysis_sub 0x4B523301 B" "BID_FILE"
check "krlog_seal " "--help --version -h help keygen seal verify"
check "krlog_seal seal key 0x4B523301 " "BID_FILE"
[ "$status" = 0 ] && echo "completion ok"
exit "$status"
