#!/usr/bin/env bash
# Builds and runs every test in an optimised build without the benchmarks (preset "test"), with
# a short libFuzzer run of each fuzz target (preset "fuzz", built here too).
# `tools/test.sh asan` runs the same suite under AddressSanitizer and UndefinedBehaviorSanitizer;
# `tools/test.sh test asan` runs both. JOBS sets the parallel jobs (default: one per core).
# With the "test" preset it also builds the browser version (tools/web.sh --build-only) and plays
# it in headless Chromium (tests/web/); IDLE_SKIP_WEB=1 leaves that out.
set -euo pipefail
cd "$(dirname "$0")/.."

presets=("$@")
[ ${#presets[@]} -eq 0 ] && presets=(test)
jobs=${JOBS:-$(nproc)}
for preset in "${presets[@]}"; do
  defines=()
  if [ "$preset" = test ]; then
    # The fuzz targets as libFuzzer programs (clang, AddressSanitizer + UBSan): the suite gives
    # each a short run ("fuzz.<target>.short", run alongside the other tests).
    echo "== fuzz: configure and build the libFuzzer targets"
    defines=(-DIDLE_FUZZ_BUILD_DIR="$(tools/build.sh fuzz fuzz_all)")
  fi
  echo "== ${preset}: configure and build"
  build=$(tools/build.sh "$preset" "${defines[@]}")
  echo "== ${preset}: test ($build)"
  # Window tests run on virtual X servers (tools/with_xvfb.sh) in the release build; Mesa's
  # software driver is not instrumented, so the sanitizer build leaves them out.
  ctest --preset "$preset" -j "$jobs" --label-exclude window
  if [ "$preset" != asan ]; then ctest --preset "$preset" -j "$jobs" -L window; fi
done

if [[ " ${presets[*]} " == *" test "* ]] && [ "${IDLE_SKIP_WEB:-0}" != 1 ]; then
  echo "== web: build the browser version and play it in headless Chromium"
  IDLE_WEB_JOBS=$jobs tools/web.sh --build-only
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
  node --test tests/web/game.test.mjs
fi
