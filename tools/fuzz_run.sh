#!/usr/bin/env bash
# One libFuzzer run of one fuzz target, with the flags every run uses (tools/fuzz.sh and the
# test suite's "fuzz.<target>.short" tests both run through here).
#   tools/fuzz_run.sh [--fresh] PROGRAM SECONDS WORKDIR SEEDS [DICTIONARY]
# PROGRAM is the target's program of the fuzz preset (clang, AddressSanitizer + UBSan). It
# starts from the seeds in SEEDS and from its own corpus in WORKDIR/corpus/, which keeps what the
# run learns for the next one (--fresh empties WORKDIR first), with the tokens of DICTIONARY
# when given; an input that breaks it goes to WORKDIR/findings/. Exit status 77, which the test
# suite counts as skipped, when PROGRAM has not been built.
set -euo pipefail
fresh=0
[ "${1:-}" = --fresh ] && { fresh=1; shift; }
program=$1 seconds=$2 work=$3 seeds=$4 dict=()
[ $# -gt 4 ] && dict=(-dict="$5")
if [ ! -x "$program" ]; then
  echo "$program is not built: build the fuzz preset (tools/build.sh fuzz fuzz_all) and give" \
    "its folder to this build as IDLE_FUZZ_BUILD_DIR (tools/test.sh does both)"
  exit 77
fi
[ $fresh = 1 ] && rm -rf "$work"
mkdir -p "$work/corpus" "$work/findings"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
exec "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dict[@]}" \
  -artifact_prefix="$work/findings/" "$work/corpus" "$seeds"
