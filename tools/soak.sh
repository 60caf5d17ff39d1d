#!/usr/bin/env bash
# The soak: the autoplay bot with random touches (`--chaos`) plays GAME_SECONDS of game time
# (two hours by default) headless at full speed under AddressSanitizer + UBSan (preset asan),
# LeakSanitizer checking at the exit, and tools/soak_check.py judges the run: no sanitizer
# report, no error line in the log, the bot progressing, no count growing and memory flat
# through the second half.
#   tools/soak.sh            # 7200 s of game time
#   tools/soak.sh 900        # a short one
# Environment: SOAK_SEED (1), SOAK_CHAOS (0.02, the share of frames with a random touch),
# SOAK_CORES (the cores it runs on, 5-14). The log, the report, the stats and summary.json go
# to build/soak/. Exit status 1 when the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-7200}
seed=${SOAK_SEED:-1}
chaos=${SOAK_CHAOS:-0.02}
cores=${SOAK_CORES:-5-14}
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$cores")

tools/setup.sh
cmake --preset asan >/dev/null
"${pin[@]}" cmake --build --preset asan -j 5 --target game

mkdir -p build/soak
"${pin[@]}" python3 tools/soak_check.py --game build/asan/bin/game --out build/soak/default \
  --seconds "$seconds" --seed "$seed" --chaos "$chaos" --min-tiles 10 --min-served 20
