#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs each for a while.
#   tools/fuzz.sh                 # every target, 600 s each
#   tools/fuzz.sh 30 scene script # those targets, 30 s each
# Seeds come from tests/fuzz/corpus/<target>/; what a run learns goes to build/fuzz/corpus/ and
# any input that breaks a target to build/fuzz/findings/<target>/. Exit status 1 on a finding.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# libFuzzer comes with clang's runtime.
for p in clang libclang-rt-14-dev; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$p"
  fi
done
seconds=${1:-600}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(world_save positions scene script)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
for t in "${targets[@]}"; do
  work=build/fuzz/corpus/$t
  findings=build/fuzz/findings/$t
  mkdir -p "$work" "$findings"
  echo "== fuzz $t for ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
      "build/fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "tests/fuzz/corpus/$t" \
      > "build/fuzz/$t.log" 2>&1; then
    echo "fuzz $t: FINDING, see $findings/ and build/fuzz/$t.log"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::new_units_added|^stat::peak_rss_mb" \
    "build/fuzz/$t.log" | sed "s/^/  $t /" || true
done
exit $status
