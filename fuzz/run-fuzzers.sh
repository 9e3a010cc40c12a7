#!/usr/bin/env bash
# Runs every libFuzzer program of a fuzz build (fuzzer_<name>) for
# FUZZ_SECONDS each over a copy of its seed corpus, then prints executions
# and findings per target. Each new crash, leak or timeout is copied into
# fuzz/corpus/<name>/, where the regression test fuzz.<name> replays it.
# fuzz/<name>.flags, when present, holds more libFuzzer flags for that
# target, one per line ("#" starts a comment).
#   fuzz/run-fuzzers.sh [BUILD_DIR]      (default build/fuzz)
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build/fuzz}"
seconds="${FUZZ_SECONDS:-60}"
work="$build/fuzz-run"

shopt -s nullglob
programs=("$build"/fuzz/fuzzer_*)
if [ ${#programs[@]} -eq 0 ]; then
  echo "no fuzzer_* programs in $build/fuzz: build the fuzz preset first" >&2
  exit 1
fi
case "$seconds" in
  '' | *[!0-9]*) echo "FUZZ_SECONDS must be a whole number of seconds" >&2; exit 2 ;;
esac

rm -rf "$work"
rows=()
total_findings=0
for program in "${programs[@]}"; do
  name="${program##*/fuzzer_}"
  corpus="$work/$name/corpus"
  artifacts="$work/$name/artifacts"
  log="$work/$name/fuzz.log"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -R "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  flags=()
  if [ -f "$root/fuzz/$name.flags" ]; then
    while read -r flag; do
      flag="${flag%%#*}"
      flag="${flag//[[:space:]]/}"
      [ -n "$flag" ] && flags+=("$flag")
    done < "$root/fuzz/$name.flags"
  fi
  echo "== fuzzer_$name for ${seconds}s ${flags[*]}"
  "$program" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 "${flags[@]}" \
    -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1
  status=$?
  executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')"
  findings=0
  for found in "$artifacts"/*; do
    mkdir -p "$root/fuzz/corpus/$name"
    cp "$found" "$root/fuzz/corpus/$name/"
    echo "   new seed fuzz/corpus/$name/${found##*/}"
    findings=$((findings + 1))
  done
  if [ "$findings" -eq 0 ] && [ "$status" -ne 0 ]; then
    echo "   fuzzer_$name ended with status $status; see $log"
    findings=1
  fi
  total_findings=$((total_findings + findings))
  rows+=("$(printf '%-22s %14s %9s' "$name" "${executions:-?}" "$findings")")
done

echo
printf '%-22s %14s %9s\n' "target" "executions" "findings"
printf '%s\n' "${rows[@]}"
echo "logs and corpora: $work"
[ "$total_findings" -eq 0 ]
