#!/usr/bin/env bash
# Builds the game and plays the default level in a window. Extra arguments go to the game
# binary (e.g. --headless --seconds 10 --dump-state - to play without a window).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(tools/build.sh release game)
exec "$build/bin/game" "$@"
