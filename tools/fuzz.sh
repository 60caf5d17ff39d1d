#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer + UBSan) and runs each for a while.
#   tools/fuzz.sh                        # every target, 600 s each, one after the other
#   tools/fuzz.sh 30 scene script        # those targets, 30 s each
#   FUZZ_CPUS="8 9 10" tools/fuzz.sh     # at once, each target pinned to one of those cores
# The targets are the fuzz build's (tests/fuzz/CMakeLists.txt lists them), each run goes
# through tools/fuzz_run.sh. Seeds come from tests/fuzz/corpus/<target>/, the dictionary (where
# there is one) from tests/fuzz/dict/<target>.dict; in the fuzz build
# folder, runs/<target>/corpus/ keeps what a run learns for the next one (delete it to start
# over), runs/<target>/findings/ any input that breaks a target, runs/<target>.log its log.
# Ends with one line per target: executions, executions per second, coverage (cov: edges, ft:
# features), the corpus it ended with, findings. Exit status 1 on a finding.
set -euo pipefail

# All of it in one function, so bash has read the whole script before a long run starts.
main() {
  cd "$(dirname "$0")/.."
  seconds=${1:-600}
  shift || true
  targets=("$@")
  if [ ${#targets[@]} -eq 0 ]; then
    build=$(tools/build.sh fuzz fuzz_all)
    mapfile -t targets < "$build/tests/fuzz/targets.txt"
  else
    build=$(tools/build.sh fuzz "${targets[@]/#/fuzz_}")
  fi
  read -r -a cpus <<< "${FUZZ_CPUS:-}"
  if [ ${#cpus[@]} -gt 0 ] && [ ${#cpus[@]} -lt ${#targets[@]} ]; then
    echo "fuzz: ${#targets[@]} targets need as many cores in FUZZ_CPUS, got ${#cpus[@]}" >&2
    exit 2
  fi

  run() {  # target [core]
    local t=$1 pin=() dict=()
    [ $# -gt 1 ] && pin=(taskset -c "$2")
    [ -f "tests/fuzz/dict/$t.dict" ] && dict=("tests/fuzz/dict/$t.dict")
    mkdir -p "$build/runs"
    "${pin[@]}" tools/fuzz_run.sh "$build/tests/fuzz/fuzz_$t" "$seconds" "$build/runs/$t" \
      "tests/fuzz/corpus/$t" "${dict[@]}" > "$build/runs/$t.log" 2>&1
  }

  declare -A status
  if [ ${#cpus[@]} -gt 0 ]; then
    echo "== fuzz ${targets[*]} for ${seconds}s each, at once on cores ${cpus[*]}"
    declare -A pids
    for i in "${!targets[@]}"; do
      run "${targets[$i]}" "${cpus[$i]}" &
      pids[${targets[$i]}]=$!
    done
    for t in "${targets[@]}"; do
      if wait "${pids[$t]}"; then status[$t]=0; else status[$t]=1; fi
    done
  else
    for t in "${targets[@]}"; do
      echo "== fuzz $t for ${seconds}s"
      if run "$t"; then status[$t]=0; else status[$t]=1; fi
    done
  fi

  result=0
  printf '%-14s %12s %8s %7s %7s %14s  %s\n' target executions exec/s cov ft corpus findings
  for t in "${targets[@]}"; do
    log=$build/runs/$t.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1 || true)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$last")
    corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<< "$last")
    found=none
    if [ "${status[$t]}" != 0 ]; then
      found="FINDING: see $build/runs/$t/findings/ and $log"
      result=1
    fi
    printf '%-14s %12s %8s %7s %7s %14s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" \
      "${ft:-?}" "${corp:-?}" "$found"
  done
  exit $result
}

main "$@"
