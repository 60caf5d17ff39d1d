#!/usr/bin/env bash
# A real full disk and a real file system gone read-only under the game while it plays (root
# only: it mounts a small tmpfs, which has no block preallocation that would let the next writes
# through, and a small ext4 image through a loop device). For each: the game buys a tile
# and makes it durable (a pause), then the fault strikes (the disk is filled up with a file, or
# ext4 is made to fail into read-only mode as it does on a storage error); the game pays into
# and opens another tile, pauses and quits. It must play on, say once that progress cannot be
# saved, end with status 1, and, once the disk has room again (the file removed, or the file
# system checked and mounted again), the next launch must open the state saved before.
#   tools/savefaults.sh [GAME]     # GAME: the binary (default: the release preset's, built here)
# The test suite acts the same faults out in the store's file layer (tests/e2e/SaveFaultTests).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "savefaults: needs root (it mounts a file system image)" >&2
  exit 2
fi
game=${1:-}
if [ -z "$game" ]; then
  game=$(tools/build.sh release game)/bin/game
fi
scene=tests/e2e/data/SaveWorldScene.json  # "Cheap" (30 coins) at x 10, "Dear" (200) at z 10

work=$(mktemp -d /tmp/savefaults-XXXXXX)
mnt=$work/mnt
mkdir -p "$mnt"
cleanup() {
  mountpoint -q "$mnt" && umount "$mnt"
  rm -rf "$work"
}
trap cleanup EXIT

# The dump's tile at a cell and the coin balance, as "unlocked left coins".
summary() {
  python3 -c '
import json, sys
lines = [l for l in open(sys.argv[1]) if l.startswith("{")]
d = json.loads(lines[int(sys.argv[2])])
t = [t for t in d["tiles"] if (t["x"], t["y"]) == (int(sys.argv[3]), int(sys.argv[4]))][0]
print(str(t["unlocked"]).lower(), t["left"], d["currencies"].get("coin", 0))' "$@"
}

failures=0
check() {  # what, expected, got
  if [ "$2" == "$3" ]; then
    echo "  ok: $1 ($3)"
  else
    echo "  FAILED: $1: expected $2, got $3"
    failures=$((failures + 1))
  fi
}

for fault in full read-only; do
  echo "== $fault"
  img=$work/disk.img
  if [ "$fault" = full ]; then
    mount -t tmpfs -o size=4m,mode=0700 tmpfs "$mnt"
  else
    rm -f "$img"
    truncate -s 16M "$img"
    mkfs.ext4 -q -F "$img"
    mount -o loop,errors=remount-ro "$img" "$mnt"
    dev=$(basename "$(findmnt -n -o SOURCE "$mnt")")
  fi
  data=$mnt/data

  set +e
  {
    printf '%s\n' '{"advance": 0.5}' '{"state": "game"}' '{"give": {"coin": 100}}' \
      '{"walk_to": [10, 0], "timeout": 5}' '{"advance": 4}' '{"pause": true}' \
      '{"pause": false}' '{"dump": "-"}'
    sleep 2  # the game has played that far and waits for the next line
    if [ "$fault" = full ]; then
      dd if=/dev/zero of="$mnt/filler" bs=1M status=none 2>/dev/null
      sync
      echo "  disk filled: $(df --output=avail -B1 "$mnt" | tail -1 | tr -d ' ') bytes free" >&2
    else
      echo 1 >"/sys/fs/ext4/$dev/trigger_fs_error"
      echo "  file system now: $(findmnt -n -o OPTIONS "$mnt")" >&2
    fi
    printf '%s\n' '{"walk_to": [0, 10], "timeout": 5}' '{"advance": 4}' '{"pause": true}' \
      '{"pause": false}' '{"pause": true}' '{"pause": false}' '{"give": {"coin": 250}}' \
      '{"advance": 4}' '{"dump": "-"}' '{"quit": true}'
  } | "$game" --headless --data-dir "$data" --scene "$scene" --log "$work/play.log" \
    --script - >"$work/out.txt" 2>"$work/err.txt"
  status=$?
  set -e
  check "exit status" 1 "$status"
  check "said once on standard error" 1 \
    "$(grep -c '^game: progress cannot be saved' "$work/err.txt" || true)"
  check "said once in the log" 1 "$(grep -c 'progress cannot be saved' "$work/play.log" || true)"
  check "before the fault: Cheap open, 70 coins" "true 0 70" "$(summary "$work/out.txt" 0 1 0)"
  check "played on: Dear open, 120 coins" "true 0 120" "$(summary "$work/out.txt" 1 0 1)"
  grep '^game: progress cannot be saved' "$work/err.txt" | sed 's/^/  /'

  # Room again: the filler goes, or the file system is checked and mounted again.
  if [ "$fault" = full ]; then
    rm -f "$mnt/filler"
  else
    umount "$mnt"
    e2fsck -fy "$img" >/dev/null 2>&1 || true
    mount -o loop,errors=remount-ro "$img" "$mnt"
  fi
  printf '%s\n' '{"advance": 0.5}' '{"dump": "-"}' |
    "$game" --headless --data-dir "$data" --scene "$scene" --log "$work/next.log" \
      --script - >"$work/next.txt" 2>&1
  check "next launch: Cheap open" "true 0" "$(summary "$work/next.txt" 0 1 0 | cut -d' ' -f1-2)"
  check "next launch: Dear as before the fault, 70 coins" "false 200 70" \
    "$(summary "$work/next.txt" 0 0 1)"
  check "next launch: no error line" 0 "$(grep -c '^ERROR' "$work/next.log" || true)"
  umount "$mnt"
done

if [ "$failures" -eq 0 ]; then
  echo "savefaults: both faults handled"
else
  echo "savefaults: $failures checks failed"
  exit 1
fi
