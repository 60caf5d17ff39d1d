#!/usr/bin/env bash
# The whole game killed while it plays: builds the game, then RUNS times (50 by default) plays
# the default level headless with the autoplay bot, SIGKILLs it at a random moment, relaunches
# it and checks that the store opens one complete earlier state (tools/killtest.py says which
# rules). Prints "N of N relaunches consistent"; exit status 1 when one is not.
#   tools/killtest.sh            # 50 kills
#   tools/killtest.sh 200 --seed 7 --max-delay 3
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(tools/build.sh release game)
exec python3 tools/killtest.py --game "$build/bin/game" "$@"
