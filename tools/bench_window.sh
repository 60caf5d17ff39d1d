#!/usr/bin/env bash
# The game's window benchmarks under Xvfb and Mesa's software rasteriser: the boot to "menu"
# and the frame of the default level, plain and with the benchmark's extra walkers and coins.
# Each is run RUNS times (default 3) in a fresh data folder; every run's line is printed.
#   tools/bench_window.sh [--cores LIST] [--runs N] [game options...]
# e.g. tools/bench_window.sh --cores 0,1 --aa fxaa      (two cores, as a small machine has)
# Builds the game of the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="" runs=3
while [[ $# -gt 0 ]]; do
    case "$1" in
        --cores) cores="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        *) break ;;
    esac
done
game=$(tools/build.sh release game)/bin/game
pin=()
[[ -n $cores ]] && pin=(taskset -c "$cores")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
run() {  # label, then game options
    local label=$1
    shift
    for ((i = 1; i <= runs; i++)); do
        rm -rf "$data/prefs"
        printf '%-8s ' "$label"
        xvfb-run -a -s "-screen 0 1280x720x24" "${pin[@]}" "$game" --data-dir "$data/prefs" \
            --bench-frames 600 "$@" 2>/dev/null | tr '\n' ' '
        echo
    done
}
run plain --bench-plain "$@"
run extras "$@"
