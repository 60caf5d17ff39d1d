#!/usr/bin/env python3
"""The whole game killed while it plays: SIGKILL at random moments, relaunch, check the store.

Each round plays the default level headless with the autoplay bot on one data directory
(continuing from whatever the last round left; every --chain rounds a fresh directory starts,
so that most rounds play the early game, where tiles open and saves come every few seconds
of play, rather than the late one, where a round may end before the next tile), kills it
with SIGKILL at a random moment
(during the boot, while it pays into tiles, unlocks them and saves), then relaunches the game
on that directory for one second of play, without input (`--seconds 1 --dump-state`: what it
read is saved again at its quit), and checks what it opens
against the rules below and against the state the round before opened.

The rules (a torn save, writes out of order or a lost durable write break at least one):
  store     the relaunch opens the store without an error line, nothing is moved aside, and
            the save version "v" is there (once a round has got that far);
  tiles     the tile counter agrees with the tiles: the tiles open in "w_tiles" (nothing left
            to pay) minus those a fresh game starts with open equal the "bloc" balance;
  coins     what was earned never shrinks: the balance, plus what was paid into the tiles
            (price minus what is left), plus the workers' level prices, is at least what the
            state before held (coins only ever come in; they only move into tiles and workers);
  durable   tiles never fewer: every tile open before is open now, and no tile has more left
            to pay than before;
  committed the relaunch holds at least what the killed run had committed: its store, read
            right after the kill from a private copy (with its write-ahead log), is the
            state before for the coins and durable rules too.
Prints one line a round and a summary ("50 of 50 relaunches consistent"); exit status 1 when
one is not.
"""

import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# The workers' price curve (the scene's m_workersConfig leaves the defaults of WorkersData).
PRICE_CURVE_COEF = 2.0
PRICE_START = 50
PRICE_ROUNDING = 50


def worker_price(level):
    raw = PRICE_CURVE_COEF * level + PRICE_START
    return int((raw / PRICE_ROUNDING + 0.5) // 1) * PRICE_ROUNDING


def parse_tiles(text):
    """w_tiles: "x:y:left" lines -> {(x, y): left}; the last record of a cell wins."""
    tiles = {}
    for line in text.split("\n"):
        fields = line.split(":")
        if len(fields) != 3:
            continue
        try:
            tiles[(int(fields[0]), int(fields[1]))] = int(fields[2])
        except ValueError:
            continue
    return tiles


class State:
    def __init__(self, prefs, prices):
        self.prefs = prefs
        self.tiles = parse_tiles(prefs.get("w_tiles", ""))
        self.coins = int(prefs.get("Currencycoin", 0))
        self.bloc = int(prefs.get("Currencybloc", 0))
        paid = sum(prices.get(cell, 0) - max(left, 0) for cell, left in self.tiles.items())
        workers = 0
        for key, value in prefs.items():
            if key.startswith("w_level") and isinstance(value, int):
                workers += sum(worker_price(level) for level in range(max(value, 0)))
        self.wealth = self.coins + paid + workers
        self.open = {cell for cell, left in self.tiles.items() if left <= 0}

    def describe(self):
        return (f"{len(self.open)} tiles open, bloc {self.bloc}, coins {self.coins}, "
                f"wealth {self.wealth}")


def committed_prefs(data, scratch):
    """The values the killed run had committed, read from a copy of its store and log (reading
    the store in place would fold the log into it before the game sees it)."""
    if scratch.exists():
        shutil.rmtree(scratch)
    scratch.mkdir(parents=True)
    for suffix in ("", "-wal"):
        source = data / ("prefs.sqlite" + suffix)
        if source.exists():
            shutil.copyfile(source, scratch / source.name)
    if not (scratch / "prefs.sqlite").exists():
        return None
    try:
        db = sqlite3.connect(scratch / "prefs.sqlite")
        try:
            return {key: value for key, _, value in db.execute("SELECT key, kind, value FROM prefs")}
        finally:
            db.close()
    except sqlite3.Error:
        return None


def run(cmd, **kwargs):
    return subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kwargs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("runs", nargs="?", type=int, default=50, help="kills (default 50)")
    parser.add_argument("--game", required=True, help="the game binary (tools/killtest.sh builds it)")
    parser.add_argument("--seed", type=int, default=None, help="seed of the kill moments")
    parser.add_argument("--min-delay", type=float, default=0.1, help="earliest kill, seconds")
    parser.add_argument("--max-delay", type=float, default=2.5, help="latest kill, seconds")
    parser.add_argument("--chain", type=int, default=10,
                        help="rounds on one data directory before a fresh one (default 10)")
    parser.add_argument("--keep", action="store_true", help="keep the data directory")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("RUNS must be at least 1")
    if args.chain < 1:
        parser.error("--chain must be at least 1")

    seed = args.seed if args.seed is not None else random.randrange(1 << 31)
    rng = random.Random(seed)
    work = Path(tempfile.mkdtemp(prefix="killtest-"))
    env = dict(os.environ, XDG_CACHE_HOME=str(work / "cache"))
    print(f"kill test: {args.runs} kills, a fresh data directory every {args.chain}, seed {seed}, "
          f"in {work}")

    # A fresh game's tiles: the price of every cell and those open from the start.
    probe = work / "probe"
    r = run([args.game, "--headless", "--frames", "30", "--data-dir", str(probe),
             "--dump-state", str(work / "probe.json")], env=env)
    if r.returncode != 0:
        print(f"the probe run failed ({r.returncode}): {r.stderr}")
        return 1
    dump = json.loads((work / "probe.json").read_text())
    prices = {(t["x"], t["y"]): t["price"] for t in dump["tiles"]}
    free = {(t["x"], t["y"]) for t in dump["tiles"] if t["unlocked"] and t["price"] == 0}

    previous = None
    consistent = 0
    advanced = 0
    most_open = 0
    for round_ in range(args.runs):
        if round_ % args.chain == 0:
            data = work / f"data{round_ // args.chain + 1}"
            previous = None
        delay = rng.uniform(args.min_delay, args.max_delay)
        log = work / "play.log"
        play = subprocess.Popen(
            [args.game, "--headless", "--autoplay", "--seconds", "100000", "--seed",
             str(rng.randrange(1 << 30)), "--data-dir", str(data), "--log", str(log)],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
        time.sleep(delay)
        play.send_signal(signal.SIGKILL)
        status = play.wait()
        problems = []
        if status != -signal.SIGKILL:
            problems.append(f"the game ended by itself (status {status}) before the kill")

        committed = committed_prefs(data, work / "committed")
        check_log = work / "check.log"
        check_dump = work / "check.json"
        r = run([args.game, "--headless", "--seconds", "1", "--data-dir", str(data), "--log",
                 str(check_log), "--dump-state", str(check_dump)], env=env)
        errors = [line for line in check_log.read_text(errors="replace").splitlines()
                  if line.startswith("ERROR")] if check_log.exists() else ["no log"]
        moved = sorted(p.name for p in data.glob("prefs.sqlite.corrupt-*")) if data.exists() else []
        state = None
        if r.returncode != 0:
            problems.append(f"store: the relaunch ended with {r.returncode}: {r.stderr.strip()}")
        if errors:
            problems.append("store: " + "; ".join(errors))
        if moved:
            problems.append("store: moved aside: " + ", ".join(moved))
        if check_dump.exists():
            state = State(json.loads(check_dump.read_text()).get("prefs", {}), prices)
        else:
            problems.append("store: no state dump")

        if state is not None:
            if previous is not None and previous.prefs.get("v") and state.prefs.get("v") is None:
                problems.append("store: the save version is gone")
            if state.tiles:
                opened = len(state.open - free)
                if not free <= state.open:
                    problems.append("tiles: a tile open from the start is closed")
                if opened != state.bloc:
                    problems.append(f"tiles: {opened} tiles bought but bloc is {state.bloc}")
            elif state.bloc != 0:
                problems.append(f"tiles: no tiles saved but bloc is {state.bloc}")
            if committed is not None:
                killed = State(committed, prices)
                if state.wealth < killed.wealth:
                    problems.append(f"committed: wealth {state.wealth} below the {killed.wealth} "
                                    "the killed run had committed")
                if killed.open - state.open:
                    problems.append("committed: tiles the killed run had open are closed: "
                                    f"{sorted(killed.open - state.open)}")
            if previous is not None:
                if state.wealth < previous.wealth:
                    problems.append(f"coins: wealth {state.wealth} below the {previous.wealth} "
                                    "of the state before")
                lost = previous.open - state.open
                if lost:
                    problems.append(f"durable: tiles closed again: {sorted(lost)}")
                grew = [cell for cell, left in state.tiles.items()
                        if left > previous.tiles.get(cell, left)]
                if grew:
                    problems.append(f"durable: more left to pay on {sorted(grew)}")
                if state.wealth != previous.wealth or state.tiles != previous.tiles:
                    advanced += 1

        verdict = "consistent" if not problems else "NOT consistent: " + " | ".join(problems)
        what = state.describe() if state else "no state"
        print(f"kill {round_ + 1:3d} after {delay:5.2f} s: {what}: {verdict}", flush=True)
        if not problems:
            consistent += 1
        if state is not None:
            previous = state
            most_open = max(most_open, len(state.open))

    print(f"{consistent} of {args.runs} relaunches consistent ({advanced} found more progress "
          f"than the relaunch before, up to {most_open} tiles open; seed {seed})")
    if args.keep:
        print(f"kept {work}")
    else:
        subprocess.run(["rm", "-rf", str(work)])
    return 0 if consistent == args.runs else 1


if __name__ == "__main__":
    sys.exit(main())
