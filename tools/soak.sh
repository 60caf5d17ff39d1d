#!/usr/bin/env bash
# The soak: the autoplay bot with random touches (`--chaos`) plays GAME_SECONDS of game time
# (two hours by default) headless at full speed under AddressSanitizer + UBSan (preset asan),
# LeakSanitizer checking at the exit, and tools/soak_check.py judges the run: no sanitizer
# report, no error line in the log, the bot progressing, no count growing and memory flat
# through the second half.
#   tools/soak.sh            # 7200 s of game time
#   tools/soak.sh 900        # a short one
# Environment: SOAK_SEED (1), SOAK_CHAOS (0.02, the share of frames with a random touch),
# SOAK_CORES (the cores it runs on, as taskset takes them, e.g. "2-5"; every core when unset).
# The log, the report, the stats and summary.json go to soak/ in the asan build folder. Exit
# status 1 when the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7200}
seed=${SOAK_SEED:-1}
chaos=${SOAK_CHAOS:-0.02}
pin=()
[ -n "${SOAK_CORES:-}" ] && pin=(taskset -c "$SOAK_CORES")

build=$(tools/build.sh asan game)
mkdir -p "$build/soak"
"${pin[@]}" python3 tools/soak_check.py --game "$build/bin/game" --out "$build/soak/default" \
  --seconds "$seconds" --seed "$seed" --chaos "$chaos" --min-tiles 10 --min-served 20
