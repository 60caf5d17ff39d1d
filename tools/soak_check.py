#!/usr/bin/env python3
"""Plays one soak run of the game and judges it: the autoplay bot with random touches
(`--autoplay --chaos P`), headless at full speed, one "Stats" log line a game minute.

    tools/soak_check.py --game BUILD/bin/game --out BUILD/soak/default --seconds 7200

The run fails when
  - the game ends with a non-zero status, or does not end within --timeout real seconds;
  - the sanitizers report anything on standard error (AddressSanitizer, LeakSanitizer at the
    exit, UndefinedBehaviorSanitizer's "runtime error:" lines);
  - the log holds an error line (a line at the ERROR level);
  - the bot made no progress: fewer than --min-tiles tiles opened, fewer than --min-served
    customers served, or none served in the last quarter of the run;
and, for runs of at least --steady-min-seconds of game time (the long soak):
  - a count grows through the second half: the colliders, crowd agents, customers (active and
    parked) and pool copies made on demand may not rise in the second half above what the
    first half reached, the live objects not by more than 2 % (short-lived effects come and
    go); where the level itself still grew in the second half (a tile opened, a worker level
    bought, each adding objects), the comparison starts at its last change, which must leave
    a quarter of the run;
  - memory is not flat: the resident set and the heap in use at the end, and their highest
    values in the second half, may not exceed those at the end of the first half by more than
    --memory-tolerance (a share, 0.05 by default).
The figures (RSS, heap and the counts over time, customers served, tiles opened) are printed
and written to OUT/summary.json; the verdict is the last line, and the exit status 0 or 1.
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import time

# Counts that may not rise once the level stands still (each a key of the Stats line): the
# colliders, crowd agents, customers (active and parked) and pool copies made on demand only
# grow when the game keeps more at once than ever before.
BOUNDED = ["colliders", "agents", "customers_total", "pool_made"]
# The live objects and the update list come and go with short-lived effects: they may not
# rise above what the level reached before by more than this share.
LOOSE = {"objects": 0.02, "updaters": 0.5}
# Counts shown beside them, which come and go with the play (coins lying about, running
# tweens and sequences, worker units walking or parked).
SHOWN = ["customers", "workers", "coins_in_flight", "tweens", "sequences"]
SANITIZER = re.compile(r"(AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|"
                       r"runtime error:|ThreadSanitizer)")


def parse_stats(log_path):
    rows = []
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            if line.startswith("INFO Stats {"):
                row = json.loads(line[len("INFO Stats "):])
                row["customers_total"] = row.get("customers", 0) + row.get("customers_idle", 0)
                rows.append(row)
    return rows


def error_lines(log_path):
    with open(log_path, encoding="utf-8", errors="replace") as log:
        return [line.rstrip("\n") for line in log if line.startswith("ERROR ")]


def nearest(rows, t):
    return min(rows, key=lambda r: abs(r["t"] - t))


def mib(kb):
    return kb / 1024.0


def run_game(args, log_path, err_path, report_dir, data_dir):
    command = [args.game, "--headless", "--autoplay", "--seconds", str(args.seconds),
               "--seed", str(args.seed), "--chaos", str(args.chaos),
               "--stats-every", str(args.stats_every), "--log", log_path,
               "--data-dir", data_dir, "--report", report_dir]
    if args.scene:
        command += ["--scene", args.scene]
    env = dict(os.environ)
    supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan.supp")
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("LSAN_OPTIONS", "suppressions=" + supp + ":fast_unwind_on_malloc=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    start = time.monotonic()
    with open(err_path, "w", encoding="utf-8") as err:
        try:
            status = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=err, env=env,
                                    timeout=args.timeout).returncode
        except subprocess.TimeoutExpired:
            status = None
    return status, time.monotonic() - start, " ".join(command)


def judge(args, rows, errors, sanitizer, report, status, wall):
    failures = []
    if status is None:
        failures.append(f"the game did not end within {args.timeout} s of real time")
    elif status != 0:
        failures.append(f"the game ended with status {status}")
    if sanitizer:
        failures.append(f"{len(sanitizer)} sanitizer line(s) on standard error, first: "
                        f"{sanitizer[0]}")
    if errors:
        failures.append(f"{len(errors)} error line(s) in the log, first: {errors[0]}")
    if len(rows) < 3:
        failures.append(f"only {len(rows)} Stats line(s) in the log")
        return failures, {}

    end = rows[-1]
    opened = report.get("tiles_unlocked", 0) - report.get("tiles_at_start", 0) if report else 0
    served = report.get("customers", {}).get("served", 0) if report else end.get("served", 0)
    if opened < args.min_tiles:
        failures.append(f"the bot opened {opened} tiles, fewer than {args.min_tiles}")
    if served < args.min_served:
        failures.append(f"the bot served {served} customers, fewer than {args.min_served}")
    late = nearest(rows, end["t"] * 0.75)
    if end.get("served", 0) <= late.get("served", 0):
        failures.append("the bot served nobody in the last quarter of the run")

    mid = nearest(rows, end["t"] / 2.0)
    figures = {"steady_checked": False}
    if end["t"] + 1e-6 >= args.steady_min_seconds:
        # The level's own growth: tiles opened and worker levels bought add objects.
        def level(r):
            return (r.get("tiles_open"), r.get("worker_levels"))
        last_change = 0.0
        for before, after in zip(rows, rows[1:]):
            if level(after) != level(before):
                last_change = after["t"]
        start = max(mid["t"], last_change)
        figures["steady_from"] = start
        if end["t"] - start < end["t"] * 0.25:
            failures.append(f"the level still grew at {last_change:.0f} s (tiles or worker "
                            "levels): too little of the run left to judge growth; run longer")
        else:
            figures["steady_checked"] = True
            before = [r for r in rows if r["t"] <= start + 1e-6]
            after = [r for r in rows if r["t"] > start + 1e-6]
            for key in BOUNDED + list(LOOSE):
                top_before = max(r.get(key, 0) for r in before)
                top_after = max(r.get(key, 0) for r in after)
                if top_after > top_before * (1 + LOOSE.get(key, 0.0)):
                    failures.append(f"{key} grew after {start:.0f} s: up to {top_after}, "
                                    f"the run before reached {top_before}")
            reference = nearest(rows, start)
            for key in ("rss_kb", "heap_bytes"):
                base = reference.get(key, -1)
                if base <= 0:
                    continue
                top = max(r.get(key, 0) for r in after)
                if end.get(key, 0) > base * (1 + args.memory_tolerance) or \
                        top > base * (1 + args.memory_tolerance):
                    failures.append(f"{key} is not flat after {start:.0f} s: {base} then, "
                                    f"{end.get(key)} at the end, {top} at the highest "
                                    f"(tolerance {args.memory_tolerance:.0%})")
    return failures, figures


def summary_of(args, rows, report, wall, figures):
    marks = sorted({600.0, 3600.0, rows[-1]["t"] / 2.0, rows[-1]["t"]})
    picked = []
    for m in marks:
        r = nearest(rows, m)
        if all(r is not p for p in picked):
            picked.append(r)
    samples = []
    for r in picked:
        sample = {"t": round(r["t"]), "frames": r["frames"], "wall": round(r.get("wall", 0), 1),
                  "rss_mib": round(mib(r["rss_kb"]), 1),
                  "heap_mib": round(r["heap_bytes"] / 1048576.0, 2),
                  "tiles_open": r.get("tiles_open"), "worker_levels": r.get("worker_levels"),
                  "served": r.get("served")}
        for key in BOUNDED + list(LOOSE) + SHOWN:
            sample[key] = r.get(key)
        sample["pools_idle"] = r.get("pools_idle")
        samples.append(sample)
    peaks = {key: max(r.get(key, 0) for r in rows) for key in BOUNDED + list(LOOSE) + SHOWN}
    out = {"seconds": args.seconds, "seed": args.seed, "chaos": args.chaos,
           "scene": args.scene or "default", "wall_seconds": round(wall, 1),
           "frames": rows[-1]["frames"], "samples": samples, "peaks": peaks,
           "customers": report.get("customers") if report else None,
           "tiles_opened": (report.get("tiles_unlocked", 0) - report.get("tiles_at_start", 0))
           if report else None,
           "tiles_for_sale": report.get("tiles_for_sale") if report else None,
           "tiles_total": report.get("tiles_total") if report else None,
           "all_unlocked_at": report.get("all_unlocked_at") if report else None,
           "touches": report.get("chaos") if report else None}
    out.update(figures)
    return out


def print_summary(s):
    print(f"soak: {s['seconds']} s of game time, seed {s['seed']}, chaos {s['chaos']}, scene "
          f"{s['scene']}: {s['frames']} frames in {s['wall_seconds']} s of real time")
    print(f"  customers {s['customers']}, tiles bought {s['tiles_opened']}, open "
          f"{s['samples'][-1]['tiles_open']} of {s['tiles_total']} ({s['tiles_for_sale']} for "
          f"sale; the last opened at {s['all_unlocked_at']}), touches {s['touches']}")
    head = ["t", "rss_mib", "heap_mib", "tiles_open", "worker_levels", "served"] + BOUNDED + list(LOOSE) + SHOWN
    print("  " + " ".join(f"{h:>10}" for h in head))
    for sample in s["samples"]:
        print("  " + " ".join(f"{str(sample.get(h)):>10}" for h in head))
    print("  peaks: " + ", ".join(f"{k} {v}" for k, v in s["peaks"].items()))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--game", default="", help="the game binary")
    parser.add_argument("--out", required=True, help="folder for the log, report and summary")
    parser.add_argument("--seconds", type=float, default=7200.0, help="game seconds")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--chaos", type=float, default=0.02,
                        help="share of frames on which a random touch begins")
    parser.add_argument("--scene", default="", help="another scene file")
    parser.add_argument("--stats-every", type=float, default=60.0, help="game seconds")
    parser.add_argument("--timeout", type=float, default=4 * 3600.0, help="real seconds")
    parser.add_argument("--min-tiles", type=int, default=1)
    parser.add_argument("--min-served", type=int, default=1)
    parser.add_argument("--memory-tolerance", type=float, default=0.05)
    parser.add_argument("--steady-min-seconds", type=float, default=3600.0,
                        help="shortest run whose growth and memory are judged")
    parser.add_argument("--judge-only", action="store_true",
                        help="judge the run already in --out (its status taken as 0)")
    args = parser.parse_args()
    if not args.game and not args.judge_only:
        parser.error("--game is needed to play a run")

    log_path = os.path.join(args.out, "log.txt")
    err_path = os.path.join(args.out, "stderr.txt")
    report_dir = os.path.join(args.out, "report")
    if args.judge_only:
        status, wall = 0, -1.0
    else:
        if os.path.isdir(args.out):
            shutil.rmtree(args.out)
        os.makedirs(args.out)
        status, wall, command = run_game(args, log_path, err_path, report_dir,
                                         os.path.join(args.out, "data"))
        print("soak: " + command)

    rows = parse_stats(log_path) if os.path.exists(log_path) else []
    errors = error_lines(log_path) if os.path.exists(log_path) else []
    with open(err_path, encoding="utf-8", errors="replace") as err:
        sanitizer = [line.rstrip("\n") for line in err if SANITIZER.search(line)]
    report = {}
    report_file = os.path.join(report_dir, "report.json")
    if os.path.exists(report_file):
        with open(report_file, encoding="utf-8") as f:
            report = json.load(f)

    if wall < 0:  # a run judged afterwards: its real time as the game last logged it
        wall = rows[-1].get("wall", 0.0) if rows else 0.0
    failures, figures = judge(args, rows, errors, sanitizer, report, status, wall)
    if rows:
        summary = summary_of(args, rows, report, wall, figures)
        summary["failures"] = failures
        with open(os.path.join(args.out, "summary.json"), "w", encoding="utf-8") as f:
            json.dump(summary, f, indent=2)
        print_summary(summary)
    for failure in failures:
        print("soak: FAIL: " + failure)
    if failures:
        print(f"soak: FAILED ({len(failures)} finding(s)); log, stderr and report in {args.out}")
        return 1
    judged = "growth and memory judged from %.0f s" % figures["steady_from"] \
        if figures.get("steady_checked") else "too short to judge growth and memory"
    print(f"soak: PASSED (no sanitizer report, no error line, the bot progressed; {judged})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
