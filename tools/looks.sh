#!/bin/sh
# The pictures of docs/looks/ (1280x720, English): the menu camera, the play camera, the player
# carrying a full stack, a bought tile's burst, a customer on the treadmill and one at the bag.
# The last two start from a level a headless --autoplay has played for a while, so the room has
# its machines and customers; each picture is then one window run with an input script (under
# xvfb-run where there is no display).
#   tools/looks.sh [GAME]   (GAME: the binary, default the release preset's, built here)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-}
[ -n "$game" ] || game=$("$root/tools/build.sh" release game)/bin/game
out=$root/docs/looks
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# name, seconds of autoplay first (0: a new player), then the script lines.
look() {
    name=$1
    played=$2
    shift 2
    data="$work/$name"
    mkdir -p "$data"
    [ "$played" -eq 0 ] || "$game" --headless --autoplay --seed 1 --data-dir "$data" \
        --seconds "$played" >/dev/null 2>&1
    printf '%s\n' "$@" > "$data/script.jsonl"
    xvfb-run -a -s "-screen 0 1280x1280x24" "$game" --window 1280x720 --locale en \
        --data-dir "$data" --script "$data/script.jsonl" --screenshot "$out/$name.png" 2>/dev/null
}

start='{"t": 3.0, "click": "menu/TapToStart"}'
look menu 0 '{"t": 3.2, "dump": "/dev/null"}'
look play 0 "$start" '{"t": 5.5, "dump": "/dev/null"}'
# A full stack (MAX) on the way to the treadmill: two columns either side of the back.
look carry 0 "$start" '{"t": 3.1, "give": {"coin": 100}}' '{"t": 3.2, "walk_to": [0, 0]}' \
    '{"t": 9.0, "walk_to": [6, 6]}' '{"t": 22.0, "stick": [1, -0.2], "for": 0.5}' \
    '{"t": 22.8, "dump": "/dev/null"}'
look burst 0 "$start" '{"t": 3.1, "give": {"coin": 100}}' '{"t": 3.2, "stick": [1, 0], "for": 1.9}' \
    '{"t": 6.25, "dump": "/dev/null"}'
look treadmill 150 "$start" '{"t": 3.2, "walk_to": [10, 3]}' '{"t": 9.0, "dump": "/dev/null"}'
look punch 150 "$start" '{"t": 3.2, "walk_to": [16, -2]}' '{"t": 9.0, "dump": "/dev/null"}'
ls "$out"
