#!/usr/bin/env bash
# The bash completion of the five programs offers, for a typed command line,
# the words each program takes there: log numbers from the log summary,
# unpacked correctable-error events, options, card and type numbers. A name
# holding $(...), backticks, blanks or glob characters is offered quoted and
# runs nothing; a log summary that is no regular file, or a huge one, holds
# nothing up.
#   completion_test.sh COMPLETION_FILE
set -uo pipefail
completion=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/krlog-completion-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/log/KR1_261207101010_00061_CRCT_MCU_52" "$work/log/KR1_261201101530_00012_ERR_CORE_03" "$work/log/ECCLOG"
printf '# time log_no card event status data_directory\n261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x\n261207-101010 00061 1 CORRECTABLE_ERR(52) ST=0000 /x\n' \
  >"$work/log/log_summary"

status=0
log=$work/log
# check "COMMAND LINE WITH THE WORD BEING TYPED LAST" "EXPECTED OFFERS, sorted, blank-separated"
# with the log folder $log. An offer is written as the shell reads it back
# as the name: an ordinary name as it is, an odd one quoted.
check() {
  local line=$1 expected=$2 offered
  offered=$(timeout 20 bash -c '
    source "$1"
    _krlog_log_folder=$2
    read -r -a COMP_WORDS <<<"$3"
    [[ $3 == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    cd "$2"
    complete -p "${COMP_WORDS[0]}" >/dev/null || exit 1
    function=$(complete -p "${COMP_WORDS[0]}" | sed -n "s/.*-F \([^ ]*\) .*/\1/p")
    "$function"
    printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " " | sed "s/ $//"
  ' _ "$completion" "$log" "$line")
  [ $? = 124 ] && offered="(no answer within 20 s)"
  [ "$offered" = "$expected" ] || { echo "FAIL: '$line' in $log: offered '$offered', expected '$expected'"; status=1; }
}

check "krlog_analysis " "--help --history --prometheus --rescan --scan --version -h 00012 00061"
check "krlog_analysis 000" "00012 00061"
check "krlog_analysis 12 -s" "-syslog"
check "krlog_analysis 12 --j" "--json"
check "krlog_analysis 12 ECCLOG --" "--json"
check "krlog_analysis 12 -syslog --" ""
# The scans and the history: a log folder after the mode, the history's
# options each once, card numbers after --card, nothing for a date or after
# a scan's folder.
check "krlog_analysis --s" "--scan"
check "krlog_analysis --history" "--history"
check "krlog_analysis --r" "--rescan"
check "krlog_analysis --scan " "ECCLOG KR1_261201101530_00012_ERR_CORE_03 KR1_261207101010_00061_CRCT_MCU_52"
check "krlog_analysis --rescan E" "ECCLOG"
check "krlog_analysis --scan ECCLOG " ""
check "krlog_analysis --scan ECCLOG --" ""
check "krlog_analysis --history " "--all --card --json --since --summary ECCLOG KR1_261201101530_00012_ERR_CORE_03 KR1_261207101010_00061_CRCT_MCU_52"
check "krlog_analysis --history --" "--all --card --json --since --summary"
check "krlog_analysis --history ECCLOG --s" "--since --summary"
check "krlog_analysis --history --card " "0 1 2 3 4 5 6 7"
check "krlog_analysis --history ECCLOG --card 1" "1"
check "krlog_analysis --history --since " ""
check "krlog_analysis --history --card 1 --since 170102 --json " "--all --summary"
check "krlog_analysis --history --summary --all --card 1 E" ""
check "krlog_analysis --p" "--prometheus"
check "krlog_analysis --prometheus log_" "log_summary"
check "krlog_analysis --prometheus log_summary E" "ECCLOG"
check "krlog_analysis --prometheus log_summary ECCLOG " ""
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

# Names written into the log folder by its group: each is offered whole,
# quoted in the quote the typed word has open, or with backslashes (and $'...'
# for a newline); none is run, split or matched as a pattern.
log=$work/odd
mkdir -p "$log/KR1_261207101010_00061_CRCT_MCU_52" "$log/KR1_\$(>ran)_00061_CRCT_MCU_52" \
  "$log/KR1_\`>ran\`_00062_CRCT_MCU_52" "$log/KR1_a b*?[c_00063_CRCT_MCU_52" \
  "$log/KR1_q'\"\\_00064_CRCT_MCU_52" "$log/KR1_nl"$'\n'"_00065_CRCT_MCU_52"
printf '%s\n' '261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x' '261207-101010 $(>ran2) 1 CORRECTABLE_ERR(52) ST=0000 /x' \
  '261207-101011 `>ran2` 1 CORRECTABLE_ERR(52) ST=0000 /x' '261207-101012 0001* 1 CORRECTABLE_ERR(52) ST=0000 /x' \
  >"$log/log_summary"
events='$'"'"'KR1_nl\n_00065_CRCT_MCU_52'"'"' KR1_261207101010_00061_CRCT_MCU_52 KR1_\$\(\>ran\)_00061_CRCT_MCU_52 KR1_\`\>ran\`_00062_CRCT_MCU_52 KR1_a\ b\*\?\[c_00063_CRCT_MCU_52 KR1_q\'"'"'\"\\_00064_CRCT_MCU_52'
check "krlog_ecc_record " "${events%% *} --help --scan --version ${events#* }"
check "krlog_ecc_record $log " "$events"
check 'krlog_ecc_record KR1_\$' 'KR1_\$\(\>ran\)_00061_CRCT_MCU_52'
check 'krlog_ecc_record KR1_`' 'KR1_\`\>ran\`_00062_CRCT_MCU_52'
check "krlog_ecc_record 'KR1_\`" "'KR1_\`>ran\`_00062_CRCT_MCU_52'"
check 'krlog_ecc_record KR1_a' 'KR1_a\ b\*\?\[c_00063_CRCT_MCU_52'
check 'krlog_ecc_record "KR1_q'"'"'\"' '"KR1_q'"'"'\"\\_00064_CRCT_MCU_52"'
check "krlog_ecc_record KR1_'a" "'a b*?[c_00063_CRCT_MCU_52'"
check "krlog_analysis '\$" "'\$(>ran2)'"
check 'krlog_ecc_record KR1_q\'"'"'\"\\' 'KR1_q\'"'"'\"\\_00064_CRCT_MCU_52'
check 'krlog_ecc_record KR1_n' '$'"'"'KR1_nl\n_00065_CRCT_MCU_52'"'"
check "krlog_ecc_record --scan $log/KR1_a" "$log/KR1_a\\ b\\*\\?\\[c_00063_CRCT_MCU_52"
check "krlog_ecc_record --scan $log/KR1_n" ""
check "krlog_analysis " '--help --history --prometheus --rescan --scan --version -h 00012 0001\* \$\(\>ran2\) \`\>ran2\`'
check 'krlog_analysis \$' '\$\(\>ran2\)'
check 'krlog_analysis 0001' '00012 0001\*'
check 'krlog_analysis 0001*' '0001\*'
check 'krlog_analysis 0001\*' '0001\*'
for marker in ran ran2; do
  [ ! -e "$log/$marker" ] || { echo "FAIL: completing names from $log made the file $marker"; status=1; }
done

# A log summary that is not a regular file of its own is not read: only the
# options are offered, at once. Of a huge one only the beginning is read.
for kind in fifo zero link huge; do mkdir "$work/$kind"; done
mkfifo "$work/fifo/log_summary"
ln -s /dev/zero "$work/zero/log_summary"
ln -s "$work/log/log_summary" "$work/link/log_summary"
printf '261201-101530 00012 1 ERROR_CORE(03) ST=0000 /x\n' >"$work/huge/log_summary"
truncate -s 1G "$work/huge/log_summary"
printf '261207-101010 00099 1 CORRECTABLE_ERR(52) ST=0000 /x\n' >>"$work/huge/log_summary"
for kind in fifo zero link; do
  log=$work/$kind
  check "krlog_analysis " "--help --history --prometheus --rescan --scan --version -h"
done
log=$work/huge
check "krlog_analysis " "--help --history --prometheus --rescan --scan --version -h 00012"
[ "$status" = 0 ] && echo "completion ok"
exit "$status"
