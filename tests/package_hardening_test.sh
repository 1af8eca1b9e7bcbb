#!/usr/bin/env bash
# Every ELF file of both packages is built and stripped as Debian builds
# them: position-independent, full RELRO with immediate binding, a stack
# protector, fortified calls where a program has any to fortify, no symbol table and no .comment
# or .note section; the signature library carries its SONAME.
#   package_hardening_test.sh PACKAGE_DIR
set -uo pipefail
root=$(mktemp -d "${TMPDIR:-/tmp}/krlog-hardening-XXXXXX")
trap 'rm -rf "$root"' EXIT
for package in "$1"/krlog_*.deb "$1"/krlog-seal_*.deb; do
  dpkg-deb -x "$package" "$root" || exit 1
done
status=0
fail() { echo "FAIL: $*"; status=1; }

programs=(opt/orv/kr3/kdm/analysis/bin/krlog_analysis opt/orv/kr3/kdm/analysis/bin/krlog_analysis_sub
  opt/orv/kr3/kdm/bin/krlog_ecc_record opt/orv/kr3/kdm/bin/krlog_ecc_summary opt/orv/kr3/kdm/bin/krlog_seal)
library=opt/orv/kr3/lib/libsealcheck.so.1
found=$(cd "$root" && find . -type f -exec sh -c 'head -c 4 "$1" | grep -q "^.ELF"' _ {} \; -print | sed 's|^\./||' | sort)
expected=$(printf '%s\n' "${programs[@]}" "$library" | sort)
[ "$found" = "$expected" ] || fail "ELF files: $(echo $found)"

for file in "${programs[@]}" "$library"; do
  path=$root/$file
  [ -f "$path" ] || { fail "$file missing"; continue; }
  headers=$(readelf -W -h -l -d -S --dyn-syms "$path" 2>/dev/null)
  grep -q 'Type:[[:space:]]*DYN' <<<"$headers" || fail "$file: not position-independent"
  grep -q 'GNU_RELRO' <<<"$headers" || fail "$file: no RELRO"
  grep -q 'BIND_NOW\|Flags:.*NOW' <<<"$headers" || fail "$file: no immediate binding (-z now)"
  grep -q '__stack_chk_fail' <<<"$headers" || fail "$file: no stack protector"
  grep -qE '\] \.symtab ' <<<"$headers" && fail "$file: not stripped (.symtab)"
  grep -qE '\] \.(comment|note) ' <<<"$headers" && fail "$file: .comment or .note section left"
  case $file in
    "$library") grep -q '(SONAME).*\[libsealcheck\.so\.1\]' <<<"$headers" || fail "$file: SONAME is not libsealcheck.so.1" ;;
    *)
      # As lintian judges it: a program that calls a function of which a
      # checked variant exists must call some checked variant.
      calls=$(awk '$7 == "UND" { sub(/@.*/, "", $8); print $8 }' <<<"$headers")
      if grep -qxE '(str(n?cpy|n?cat)|read|pread64|v?s?n?printf|v?fprintf|fread|fgets|poll|recv|realpath|getcwd)' <<<"$calls" &&
        ! grep -qE '^__[a-z0-9_]+_chk$' <<<"$(grep -v '^__stack_chk' <<<"$calls")"; then
        fail "$file: no fortified call"
      fi
      ;;
  esac
done
[ "$status" = 0 ] && echo "hardening ok: ${#programs[@]} programs and the library"
exit "$status"
