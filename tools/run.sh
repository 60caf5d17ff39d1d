#!/usr/bin/env bash
# Builds the game and plays the default level. Extra arguments go to the game binary.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target game
exec ./build/release/bin/game --headless --seconds 5 --dump-state - "$@"
