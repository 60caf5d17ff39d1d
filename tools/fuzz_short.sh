#!/usr/bin/env bash
# One short libFuzzer run of one fuzz target: the test suite's "fuzz.<target>.short" tests.
#   tools/fuzz_short.sh PROGRAM SEEDS WORKDIR SECONDS [DICTIONARY]
# PROGRAM is the target's program of the fuzz preset (clang, AddressSanitizer + UBSan); it starts
# from the seeds in SEEDS with an empty corpus of its own in WORKDIR, where an input that breaks
# it is kept (WORKDIR/findings/). Exit status 77, which the test suite counts as skipped, when
# the fuzz preset has not been built (tools/test.sh builds it first).
set -euo pipefail
program=$1 seeds=$2 work=$3 seconds=$4 dict=()
[ $# -gt 4 ] && dict=(-dict="$5")
if [ ! -x "$program" ]; then
  echo "$program is not built: cmake --preset fuzz && cmake --build --preset fuzz --target fuzz_all"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
  -artifact_prefix="$work/findings/" "$work/corpus" "$seeds"
