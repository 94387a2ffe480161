#!/bin/sh
# A timed fuzzing campaign: runs every fuzz target (or the ones named) for a
# fixed time each, one after the other (one fuzzer process at a time), each
# starting from a scratch copy of its saved corpus in fuzz/corpus/<name>/, and
# prints one table row per target: executions, executions per second, edge
# coverage, features, corpus size at the end and findings (crashes, time-outs,
# out-of-memory inputs). The saved corpora are not changed; new inputs and
# findings stay in the work directory, which is printed at the end.
# Builds nothing: build the fuzz tree first (see the README).
# Usage: fuzz/campaign.sh <fuzz build dir> [seconds per target (600)] [name ...]
# Exit status: 0 when no target found anything, 1 otherwise, 2 on bad usage.
set -u

if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: $0 <fuzz build dir> [seconds per target] [target name ...]" >&2
  exit 2
fi
build_dir=$(cd "$1" && pwd)
shift
seconds=600
if [ $# -gt 0 ]; then
  case "$1" in
  '' | *[!0-9]*) ;;
  *)
    seconds=$1
    shift
    ;;
  esac
fi
corpus_root=$(cd "$(dirname "$0")" && pwd)/corpus

if [ $# -gt 0 ]; then
  names="$*"
else
  names=""
  for corpus in "$corpus_root"/*/; do
    [ -d "$corpus" ] && names="$names $(basename "$corpus")"
  done
fi
if [ -z "$names" ]; then
  echo "no fuzz targets found under $corpus_root" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/quenmar-fuzz-campaign-XXXXXX")
table="$work/table.txt"
printf '%-18s %8s %12s %9s %7s %8s %8s %9s\n' target seconds executions exec/s cov features corpus findings >"$table"
status=0

for name in $names; do
  target="$build_dir/fuzz/fuzz_$name"
  if [ ! -x "$target" ]; then
    printf '%-18s %8s %12s %9s %7s %8s %8s %9s\n' "$name" - - - - - - "not built" >>"$table"
    status=1
    continue
  fi
  corpus="$work/$name/corpus"
  artifacts="$work/$name/findings"
  mkdir -p "$corpus" "$artifacts"
  [ -d "$corpus_root/$name" ] && cp "$corpus_root/$name"/* "$corpus"/ 2>/dev/null
  log="$work/$name/fuzz.log"
  echo "fuzzing $name for $seconds s ..." >&2
  # One process, one run; a finding ends the run of that target (libFuzzer
  # stops at the first crash), which the table then shows.
  "$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  # The last status line ("#N DONE cov: C ft: F corp: K/...") has the totals.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  cov=$(echo "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(echo "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  corp=$(echo "$last" | sed -n 's/.* corp: \([0-9]*\).*/\1/p')
  findings=$(find "$artifacts" -type f | wc -l)
  if [ "$findings" -gt 0 ]; then
    status=1
  fi
  printf '%-18s %8s %12s %9s %7s %8s %8s %9s\n' "$name" "$seconds" "${runs:-?}" "${rate:-?}" \
    "${cov:-?}" "${ft:-?}" "${corp:-?}" "$findings" >>"$table"
done

cat "$table"
echo "work directory (logs, new inputs, findings): $work"
exit $status
