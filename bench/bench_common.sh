# Sourced by the benchmark scripts: a work folder removed on exit, timing and
# pass/fail lines.

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Fastest of $runs runs of a command, in milliseconds.
fastest_ms() {
  local best=
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null
    end=$(date +%s%N)
    local ms=$(((end - start) / 1000000))
    if [ -z "$best" ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
  done
  echo "$best"
}

# check DESCRIPTION CONDITION: prints ok or FAIL; a failure sets status to 1.
status=0
check() { if eval "$2"; then echo "ok:   $1"; else echo "FAIL: $1"; status=1; fi; }
