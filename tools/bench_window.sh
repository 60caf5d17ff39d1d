#!/usr/bin/env bash
# The game's window benchmarks under Xvfb and Mesa's software rasteriser: the boot to "menu"
# and the frame of the default level, each run RUNS times (default 5) in a fresh data folder;
# every run's line is printed, then the median of the runs' figures.
#   tools/bench_window.sh [--cores LIST] [--runs N] [--window WxH] [--play] [game options...]
# Without --play: the menu's frames, of the level alone ("plain") and with the benchmark's extra
# walkers and coins ("extras"). With --play: frames of play, the autoplay bot playing through
# the player's input, on a fresh level ("play") and on the whole level ("whole": every tile
# open and both workers at their highest level, a save made first by a headless autoplay run).
# --window sets the window's size (default 1280x720; 1920x1080, and 720x1280 for a phone held
# upright). e.g. tools/bench_window.sh --cores 0,1 --play      (two cores, as a small machine has)
# Builds the game of the release preset first.
set -euo pipefail
cd "$(dirname "$0")/.."
cores="" runs=5 window=1280x720 play=0
while [[ $# -gt 0 ]]; do
    case "$1" in
        --cores) cores="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --window) window="$2"; shift 2 ;;
        --play) play=1; shift ;;
        *) break ;;
    esac
done
[[ $window =~ ^[0-9]+x[0-9]+$ ]] || { echo "--window: give WxH, e.g. 1920x1080" >&2; exit 2; }
game=$(tools/build.sh release game)/bin/game
pin=()
[[ -n $cores ]] && pin=(taskset -c "$cores")
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# The median of the numbers after "WORD " on the lines of standard input.
median() {
    grep -o "$1 [0-9.]*" | awk '{print $NF}' | sort -n |
        awk '{v[NR] = $1} END {if (NR) printf "%.2f", (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'
}

run() {  # label, the saved game to start from (or ""), then game options
    local label=$1 save=$2
    shift 2
    local lines=()
    for ((i = 1; i <= runs; i++)); do
        rm -rf "$data/prefs"
        [[ -n $save ]] && cp -r "$save" "$data/prefs"
        local line
        line=$(xvfb-run -a -s "-screen 0 ${window}x24" "${pin[@]}" "$game" --data-dir "$data/prefs" \
            --window "$window" --bench-frames 600 "$@" 2>/dev/null | tr '\n' ' ')
        printf '%-8s %s\n' "$label" "$line"
        lines+=("$line")
    done
    local all
    all=$(printf '%s\n' "${lines[@]}")
    printf '%-8s median of %d runs at %s: mean %s ms, median frame %s ms, processor %s ms a frame, boot to menu %s ms\n' \
        "$label" "$runs" "$window" "$(median mean <<<"$all")" "$(median median <<<"$all")" \
        "$(median processor <<<"$all")" "$(median "boot to menu" <<<"$all")"
}

if [[ $play == 0 ]]; then
    run plain "" --bench-plain "$@"
    run extras "" "$@"
else
    run play "" --autoplay --bench-plain "$@"
    # The whole level: a headless hour of the bot opens every tile and levels both workers.
    "$game" --headless --autoplay --seconds 3600 --seed 1 --data-dir "$data/whole" >/dev/null
    run whole "$data/whole" --autoplay --bench-plain "$@"
fi
