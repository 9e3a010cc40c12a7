#!/usr/bin/env bash
# Runs the libFuzzer programs of a fuzz build (fuzzer_<name>) for
# FUZZ_SECONDS each, FUZZ_JOBS at a time, each over a copy of its seed
# corpus kept in the build folder, and ends with one table: target,
# seconds, executions, executions a second, coverage, corpus size and
# findings. Each target's row goes into the summary as soon as it ends, so a
# soak cut short resumes where it stopped: a target whose row shows a run of
# at least FUZZ_SECONDS with no finding is skipped.
#
# Each new crash, leak, timeout (an input over 1 s), out-of-memory or
# sanitizer report is copied into fuzz/corpus/<name>/, where the regression
# test fuzz.<name> replays it. fuzz/<name>.flags, when present, holds more
# libFuzzer flags for that target, one per line ("#" starts a comment).
#
#   fuzz/run-fuzzers.sh [BUILD_DIR]        (default build/fuzz)
#   FUZZ_SECONDS   seconds per target (60)
#   FUZZ_JOBS      targets run at once (the number of cores)
#   FUZZ_TARGETS   names to run, apart by spaces (every target)
#   FUZZ_SUMMARY   the summary file (BUILD_DIR/fuzz-summary.md)
#   FUZZ_RESET=1   start over: forget the rows and the build's corpora of
#                  the targets to run (with FUZZ_TARGETS, of those only)
set -uo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build/fuzz}" 2>/dev/null && pwd)" || { echo "no build folder ${1:-$root/build/fuzz}" >&2; exit 1; }
seconds="${FUZZ_SECONDS:-60}"
jobs="${FUZZ_JOBS:-$(nproc)}"
summary="${FUZZ_SUMMARY:-$build/fuzz-summary.md}"
work="$build/fuzz-run"

for value in "$seconds" "$jobs"; do
  case "$value" in
    '' | *[!0-9]*) echo "FUZZ_SECONDS and FUZZ_JOBS must be whole numbers" >&2; exit 2 ;;
  esac
done
[ "$jobs" -ge 1 ] || jobs=1

shopt -s nullglob
programs=()
if [ -n "${FUZZ_TARGETS:-}" ]; then
  for name in $FUZZ_TARGETS; do
    if [ ! -x "$build/fuzz/fuzzer_$name" ]; then
      echo "no fuzzer_$name in $build/fuzz" >&2
      exit 1
    fi
    programs+=("$build/fuzz/fuzzer_$name")
  done
else
  programs=("$build"/fuzz/fuzzer_*)
fi
if [ ${#programs[@]} -eq 0 ]; then
  echo "no fuzzer_* programs in $build/fuzz: build the fuzz preset first" >&2
  exit 1
fi

mkdir -p "$work" "$(dirname "$summary")"
lock="$summary.lock"
# The hosts of many targets make and remove a temporary folder for every
# input: on a memory file system, when there is one, a busy disk cannot
# stall an input past its second.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

header='| target | seconds | executions | exec/s | coverage | corpus | findings |'
rule='| --- | ---: | ---: | ---: | ---: | ---: | ---: |'

# The summary's row of a target, without the bars ("" when it has none).
row_of() {
  [ -f "$summary" ] || return 0
  awk -F'|' -v name="$1" '{ key = $2; gsub(/ /, "", key) } key == name { print; exit }' "$summary"
}

# Replaces the target's row in the summary (rows sorted by name); with no
# line, removes it.
write_row() {
  local name="$1" line="${2:-}"
  (
    flock 9
    {
      echo "# Fuzz soak"
      echo
      echo "$header"
      echo "$rule"
      {
        if [ -f "$summary" ]; then
          awk -F'|' -v name="$name" '
            /^\| target |^\| --- / { next }
            /^\| / { key = $2; gsub(/ /, "", key); if (key != name) print }' "$summary"
        fi
        [ -n "$line" ] && echo "$line"
      } | sort -t'|' -k2,2
    } > "$summary.new"
    mv "$summary.new" "$summary"
  ) 9> "$lock"
}

run_target() {
  local program="$1" name="${1##*/fuzzer_}"
  local dir="$work/$name"
  local corpus="$dir/corpus" artifacts="$dir/artifacts" log="$dir/fuzz.log"
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts"
  # The build's corpus carries on from earlier runs; the seeds join it.
  if [ -d "$root/fuzz/corpus/$name" ]; then
    cp -R "$root/fuzz/corpus/$name/." "$corpus/"
  fi
  local flags=() flag
  if [ -f "$root/fuzz/$name.flags" ]; then
    while read -r flag; do
      flag="${flag%%#*}"
      flag="${flag//[[:space:]]/}"
      [ -n "$flag" ] && flags+=("$flag")
    done < "$root/fuzz/$name.flags"
  fi
  local start end status
  start=$(date +%s)
  "$program" -max_total_time="$seconds" -timeout=1 -print_final_stats=1 "${flags[@]}" \
    -artifact_prefix="$artifacts/" "$corpus" > "$log" 2>&1
  status=$?
  end=$(date +%s)

  local executions rate last coverage units findings=0 found ran
  executions="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')"
  rate="$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')"
  last="$(grep -a ' cov: ' "$log" | tail -1)"
  coverage="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")"
  units="$(sed -n 's/.* corp: \([0-9]*\).*/\1/p' <<< "$last")"
  for found in "$artifacts"/*; do
    mkdir -p "$root/fuzz/corpus/$name"
    cp "$found" "$root/fuzz/corpus/$name/"
    echo "   $name: new seed fuzz/corpus/$name/${found##*/}"
    findings=$((findings + 1))
  done
  if [ "$findings" -eq 0 ] && [ "$status" -ne 0 ]; then
    echo "   $name: ended with status $status and no input; see $log"
    findings=1
  fi
  # A clean run counts as the time asked for; one cut short, as what it ran.
  ran=$((end - start))
  if [ "$status" -eq 0 ] && [ "$findings" -eq 0 ]; then
    ran="$seconds"
  fi
  write_row "$name" "| $name | $ran | ${executions:-?} | ${rate:-?} | ${coverage:-?} | ${units:-?} | $findings |"
  echo "== $name: ${executions:-?} executions, ${rate:-?}/s, cov ${coverage:-?}, corpus ${units:-?}, $findings findings"
}

if [ "${FUZZ_RESET:-0}" = 1 ]; then
  for program in "${programs[@]}"; do
    name="${program##*/fuzzer_}"
    rm -rf "${work:?}/$name"
    write_row "$name"
  done
fi

# A target is done when its row shows at least the time asked for and no finding.
pending=()
for program in "${programs[@]}"; do
  name="${program##*/fuzzer_}"
  row="$(row_of "$name")"
  if [ -n "$row" ]; then
    done_seconds="$(awk -F'|' '{ gsub(/ /, "", $3); print $3 }' <<< "$row")"
    done_findings="$(awk -F'|' '{ gsub(/ /, "", $8); print $8 }' <<< "$row")"
    if [ "${done_findings:-1}" = 0 ] && [ "${done_seconds:-0}" -ge "$seconds" ] 2>/dev/null; then
      continue
    fi
  fi
  pending+=("$program")
done

echo "${#pending[@]} of ${#programs[@]} targets to run for ${seconds}s each, $jobs at a time; summary $summary"
running=0
for program in "${pending[@]}"; do
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "-- ${program##*/fuzzer_}"
  run_target "$program" &
  running=$((running + 1))
done
wait

echo
if [ -f "$summary" ]; then
  sed -n '/^| /p' "$summary"
fi
echo "summary: $summary; logs and corpora: $work"
total=0
for program in "${programs[@]}"; do
  found="$(row_of "${program##*/fuzzer_}" | awk -F'|' '{ gsub(/ /, "", $8); print $8 }')"
  case "$found" in
    '' | *[!0-9]*) ;;
    *) total=$((total + found)) ;;
  esac
done
echo "$total findings"
[ "$total" -eq 0 ]
