#!/bin/sh
# Screenshots of every screen, in the desktop (1280x720) and phone (720x1280) window shapes,
# in English and in French, into docs/screens/ (NAME-SHAPE.png and NAME-SHAPE-fr.png; under
# xvfb-run where there is no display).
#   tools/screenshots.sh [GAME [NAME...]]   (GAME: the binary, default the release preset's,
#                                            built here; NAME: only those screens)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
game=${1:-}
[ -n "$game" ] || game=$("$root/tools/build.sh" release game)/bin/game
[ $# -eq 0 ] || shift
only=" $* "
out=$root/docs/screens
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# name, then the script lines after the boot (the menu shows from about 2.3 s). When $prepare
# names a function, it runs first on each shot's data directory.
prepare=
shot() {
    name=$1
    shift
    [ "$only" = "  " ] || case "$only" in *" $name "*) ;; *) return 0 ;; esac
    for locale in en fr; do
        suffix=
        [ "$locale" = en ] || suffix=-$locale
        for shape in 1280x720 720x1280; do
            data="$work/$name-$shape$suffix"
            mkdir -p "$data"
            [ -z "$prepare" ] || "$prepare" "$data"
            printf '%s\n' "$@" > "$data/script.jsonl"
            xvfb-run -a -s "-screen 0 1280x1280x24" "$game" --window "$shape" --locale "$locale" \
                --data-dir "$data" --script "$data/script.jsonl" \
                --screenshot "$out/$name-$shape$suffix.png" 2>/dev/null
        done
    done
}

into_game='{"t": 3.0, "click": "menu/TapToStart"}'
coins='{"t": 3.1, "give": {"coin": 1250}}'
end='{"t": 5.5, "dump": "/dev/null"}'
shot loading '{"t": 0.9, "dump": "/dev/null"}'
shot menu '{"t": 3.2, "dump": "/dev/null"}'
shot game "$into_game" "$coins" "$end"
# A new player's first minute: the guide's line and arrow, the carried count, a finger's stick.
shot play "$into_game" '{"t": 3.2, "walk_to": [6, 6]}' '{"t": 9.0, "touch": "down", "pos": [300, 200]}' \
    '{"t": 9.05, "touch": "move", "pos": [330, 230]}' '{"t": 9.4, "dump": "/dev/null"}'
# A bought tile: its burst, its ring and its pop.
shot unlock "$into_game" '{"t": 3.1, "give": {"coin": 100}}' '{"t": 3.2, "stick": [1, 0], "for": 1.9}' \
    '{"t": 6.25, "dump": "/dev/null"}'
shot hire "$into_game" "$coins" '{"t": 4.2, "click": "game/SafeArea/HireButton"}' "$end"
shot settings "$into_game" '{"t": 4.2, "click": "game/SafeArea/SettingsButton"}' "$end"
shot message "$into_game" '{"t": 4.2, "open_view": "message", "text": "No video available right now"}' \
    '{"t": 4.8, "dump": "/dev/null"}'
shot rating "$into_game" '{"t": 4.2, "open_view": "rating"}' "$end"
# The welcome-back summary: a first run hires the workers (waterboy level 2, attendant level 1)
# and quits; the recorded session end is then moved 2 h 35 min back, as time away leaves it
# (the stored form: 100 ns ticks since 0001-01-01 UTC with bit 63 set, as decimal text).
away() {
    printf '%s\n' '{"advance": 0.5}' '{"state": "game"}' '{"give": {"coin": 5000}}' \
        '{"upgrade_worker": "waterboy"}' '{"upgrade_worker": "waterboy"}' \
        '{"upgrade_worker": "attendant"}' '{"quit": true}' |
        "$game" --headless --data-dir "$1" --script - >/dev/null 2>&1
    moment=$(python3 -c 'import time; print(int((time.time() - 9300) * 10**7) + 621355968000000000 - 2**63)')
    sqlite3 "$1/prefs.sqlite" "update prefs set value = '$moment' where key = 'last_session'"
}
prepare=away
shot welcome "$into_game" '{"t": 4.6, "dump": "/dev/null"}'
shot welcome-collect "$into_game" '{"t": 4.2, "click": "welcome/Popup/CollectButton"}' \
    '{"t": 4.65, "dump": "/dev/null"}'
prepare=
shot success "$into_game" '{"t": 3.2, "state": "success"}' '{"t": 6.5, "dump": "/dev/null"}'
shot failed "$into_game" '{"t": 3.2, "state": "failed"}' '{"t": 6.5, "dump": "/dev/null"}'
ls "$out"
