#!/usr/bin/env bash
# Builds and runs every test in an optimised build without the benchmarks (preset "test").
# `tools/test.sh asan` runs the same suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# `tools/test.sh test asan` runs both.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(test)
jobs=$(nproc)
for preset in "${presets[@]}"; do
  echo "== ${preset}: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== ${preset}: test"
  # Window tests run under xvfb-run in the release build; Mesa's software driver is not
  # instrumented, so the sanitizer build leaves them out.
  if [ "$preset" = asan ]; then
    ctest --preset "$preset" -j "$jobs" --label-exclude window
  else
    ctest --preset "$preset" -j "$jobs"
  fi
done
