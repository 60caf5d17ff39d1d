#!/usr/bin/env python3
"""Runs the economy simulator over a grid: seeds x values of tuning knobs, one
`game --headless --autoplay --report` run per cell, on every core, and writes one CSV and one
comparison chart.

    tools/sweep.py --out sweep --seeds 1-8 --seconds 3600 \\
        --knob workers.PriceStart=50,100

A knob is FAMILY.NAME=V1,V2,...:
    remote.KEY        a remote-configuration value (`review_min_tiles`, `ad_inter_capping`,
                      `idle_seconds_for_resource`), published to the cell's remote_config.json
    workers.FIELD     a field of the workers configuration of the level's AIManager
                      (`PriceStart`, `PriceCurveCoef`, `StatsCurveCoef`, `MaxLevel`,
                      `Speeds.min`, `Capacities.max`, ...)
    level.CONSTANT    a constant of tools/gen_level.py (`BASE_PRICE`, `PRICE_GROWTH`,
                      `PRICE_STEP`): the level is generated again with it
Several knobs make a grid of every combination.

Each cell is a folder OUT/cells/<knobs>/seed-N/ with cell.sh, a self-contained command (its scene
and remote values inside it) that leaves report.json and report.png in its folder. A cell whose
report.json is there is finished: run the sweep again and it skips those (`--force` runs them
anew). `--plan` only writes the cells and lists them in OUT/cells.txt, so that GNU parallel can
spread them over machines (the game built at the same path on each):

    tools/sweep.py --out sweep --seeds 1-8 --knob workers.PriceStart=50,100 --plan
    parallel --sshloginfile hosts --transferfile {} --return {//}/report.json \\
        --return {//}/report.png --cleanup sh {} :::: sweep/cells.txt
    tools/sweep.py --out sweep --seeds 1-8 --knob workers.PriceStart=50,100 --collect

Outputs: OUT/sweep.csv (one row a cell), OUT/summary.csv (per knob value and metric: median,
lowest, highest over the seeds) and OUT/sweep.svg (the comparison chart). The metrics:
    all_open_at       game seconds until every tile for sale is open (empty: not within the run)
    coins_per_minute  coins earned per minute of play: the balance gained plus what the tiles
                      bought cost (worker levels are not in the report, so not counted)
    first_hire        game seconds of the first worker level bought (empty: none)
    longest_stall     the longest wait between two tile unlocks, from the start, and until the
                      end of the run when tiles are left
"""

import argparse
import concurrent.futures
import copy
import csv
import itertools
import json
import math
import os
import shlex
import statistics
import subprocess
import sys
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_GAME = os.path.join(ROOT, "build", "release", "bin", "game")
DEFAULT_SCENE = os.path.join(ROOT, "assets", "scenes", "Main.json")
FAMILIES = ("remote", "workers", "level")
METRICS = ("all_open_at", "coins_per_minute", "first_hire", "longest_stall")
COLUMNS = METRICS + ("tiles_unlocked", "served", "lost")


class SweepError(Exception):
    pass


# ---------------------------------------------------------------------------------------------
# The grid

def parse_seeds(text):
    seeds = []
    for part in text.split(","):
        part = part.strip()
        try:
            if "-" in part:
                first, last = (int(x) for x in part.split("-", 1))
                if last < first:
                    raise ValueError
                seeds.extend(range(first, last + 1))
            else:
                seeds.append(int(part))
        except ValueError:
            raise SweepError("bad seeds %r: give numbers and ranges, e.g. 1-8,12" % text)
    if not seeds or any(s < 0 for s in seeds):
        raise SweepError("bad seeds %r" % text)
    return sorted(set(seeds))


def parse_value(text):
    """A knob value as JSON (number, bool, text in quotes), else as plain text."""
    try:
        return json.loads(text)
    except ValueError:
        return text


def parse_knob(text):
    name, sep, values = text.partition("=")
    family, dot, field = name.partition(".")
    if not sep or not dot or not field or family not in FAMILIES or not values:
        raise SweepError("bad knob %r: give FAMILY.NAME=V1,V2 with FAMILY one of %s"
                         % (text, ", ".join(FAMILIES)))
    if not all(c.isalnum() or c in "._" for c in field):
        raise SweepError("bad knob name %r" % name)
    return name, [parse_value(v.strip()) for v in values.split(",")]


def value_text(value):
    return value if isinstance(value, str) else json.dumps(value)


def slug(setting):
    """The folder name of one combination of knob values."""
    if not setting:
        return "default"
    parts = []
    for name, value in setting:
        text = value_text(value)
        parts.append(name + "=" + "".join(c if c.isalnum() or c in ".-_" else "_" for c in text))
    return ",".join(parts)


# ---------------------------------------------------------------------------------------------
# Cells

def level_scene(constants, cache):
    """The default level generated again with gen_level.py's constants changed."""
    key = tuple(sorted(constants.items()))
    if key not in cache:
        sys.path.insert(0, os.path.join(ROOT, "tools"))
        import gen_level  # noqa: E402
        saved = {}
        try:
            for name, value in constants.items():
                if not hasattr(gen_level, name) or not name.isupper():
                    raise SweepError("gen_level.py has no constant %s" % name)
                saved[name] = getattr(gen_level, name)
                setattr(gen_level, name, value)
            scene, _, _ = gen_level.build(sandbox=False)
        finally:
            for name, value in saved.items():
                setattr(gen_level, name, value)
        cache[key] = scene
    return copy.deepcopy(cache[key])


def workers_config(scene):
    for obj in walk_objects(scene):
        for component in obj.get("components", []):
            if component.get("type") == "AIManager" and "m_workersConfig" in component:
                return component["m_workersConfig"]
    raise SweepError("the scene has no AIManager with a workers configuration")


def walk_objects(obj):
    yield obj
    for child in obj.get("children", []):
        yield from walk_objects(child)


# The workers configuration's tunable fields, with the defaults the game uses for a field the
# level leaves out.
WORKERS_FIELDS = {
    "Speeds": {"min": 0.5, "max": 2.0},
    "Capacities": {"min": 5, "max": 20},
    "StatsCurveCoef": 0.1,
    "PriceCurveCoef": 2.0,
    "PriceStart": 50,
    "PriceRounding": 50,
    "MaxLevel": 20,
}


def set_field(config, path, value):
    keys = path.split(".")
    default = WORKERS_FIELDS.get(keys[0])
    if default is None or len(keys) > 2 or (len(keys) == 2) != isinstance(default, dict) or \
            (len(keys) == 2 and keys[1] not in default):
        raise SweepError("the workers configuration has no field %s (it has %s)"
                         % (path, ", ".join(sorted(WORKERS_FIELDS))))
    if len(keys) == 2:
        config.setdefault(keys[0], dict(default))[keys[1]] = value
    else:
        config[keys[0]] = value


def cell_inputs(setting, scene_path, level_cache):
    """The scene (None: the given one as it stands) and the remote values of a combination."""
    remote = {}
    level = {}
    workers = {}
    for name, value in setting:
        family, field = name.split(".", 1)
        {"remote": remote, "level": level, "workers": workers}[family][field] = value
    scene = None
    if level or workers:
        if level:
            scene = level_scene(level, level_cache)
        else:
            with open(scene_path) as f:
                scene = json.load(f)
        config = workers_config(scene)
        for field, value in workers.items():
            set_field(config, field, value)
    return scene, remote


def heredoc(path, text, marker):
    if any(line == marker for line in text.splitlines()):
        raise SweepError("cannot quote a cell input")
    return "cat > %s <<'%s'\n%s\n%s\n" % (path, marker, text, marker)


def cell_script(game, seed, seconds, scene, remote, scene_path):
    """A shell command, standing alone, that plays one cell in its own folder."""
    args = ["--headless", "--autoplay", "--seconds", str(seconds), "--seed", str(seed)]
    lines = ["#!/bin/sh",
             "# One cell of tools/sweep.py: leaves report.json and report.png beside itself.",
             "set -e", 'cd "$(dirname "$0")"', "rm -rf run.tmp && mkdir run.tmp"]
    if scene is not None:
        lines.append(heredoc("run.tmp/scene.json", json.dumps(scene), "IDLE_SWEEP_SCENE"))
        args += ["--scene", "run.tmp/scene.json"]
    elif os.path.abspath(scene_path) != DEFAULT_SCENE:
        args += ["--scene", os.path.abspath(scene_path)]
    if remote:
        lines.append(heredoc("run.tmp/remote_config.json", json.dumps(remote, sort_keys=True),
                             "IDLE_SWEEP_REMOTE"))
        args += ["--remote-config", "run.tmp/remote_config.json"]
    args += ["--report", "run.tmp/report", "--log", "run.tmp/game.log"]
    # Every word quoted for the shell: a path may hold spaces or quotes.
    lines.append('game=${IDLE_GAME:-%s}' % shlex.quote(game))
    lines.append('"$game" %s > run.tmp/stdout.txt' % " ".join(shlex.quote(a) for a in args))
    # The report appears only once the run has ended well: a cell cut short is run again.
    lines += ["mv run.tmp/report/report.png report.png",
              "mv run.tmp/report/report.json report.json",
              "rm -rf run.tmp", ""]
    return "\n".join(lines)


class Cell:
    def __init__(self, folder, setting, seed):
        self.folder = folder
        self.setting = setting
        self.seed = seed

    @property
    def report(self):
        return os.path.join(self.folder, "report.json")

    @property
    def script(self):
        return os.path.join(self.folder, "cell.sh")

    def done(self, text):
        """Finished, with the same command as now."""
        try:
            with open(self.script) as f:
                same = f.read() == text
            with open(self.report) as f:
                json.load(f)
            return same
        except (OSError, ValueError):
            return False


def plan(args):
    knobs = [parse_knob(k) for k in args.knob]
    names = [name for name, _ in knobs]
    if len(set(names)) != len(names):
        raise SweepError("a knob is named twice")
    seeds = parse_seeds(args.seeds)
    game = os.path.abspath(args.game)
    level_cache = {}
    cells, scripts = [], {}
    for values in itertools.product(*[vals for _, vals in knobs]):
        setting = list(zip(names, values))
        scene, remote = cell_inputs(setting, args.scene, level_cache)
        for seed in seeds:
            folder = os.path.join(args.out, "cells", slug(setting), "seed-%d" % seed)
            cell = Cell(folder, setting, seed)
            scripts[folder] = cell_script(game, seed, args.seconds, scene, remote, args.scene)
            cells.append(cell)
    return names, cells, scripts


def write_cells(out, cells, scripts, force):
    """Writes each cell's command; the cells still to run."""
    todo = []
    for cell in cells:
        text = scripts[cell.folder]
        if not force and cell.done(text):
            continue
        os.makedirs(cell.folder, exist_ok=True)
        for stale in ("report.json", "report.png"):
            if os.path.exists(os.path.join(cell.folder, stale)):
                os.remove(os.path.join(cell.folder, stale))
        with open(cell.script, "w") as f:
            f.write(text)
        os.chmod(cell.script, 0o755)
        todo.append(cell)
    with open(os.path.join(out, "cells.txt"), "w") as f:
        for cell in todo:
            f.write(os.path.abspath(cell.script) + "\n")
    return todo


# ---------------------------------------------------------------------------------------------
# Running

class Progress:
    def __init__(self, total, skipped, out, stream=sys.stderr):
        self.total = total
        self.out = out
        self.done = 0
        self.failed = 0
        self.start = time.monotonic()
        self.stream = stream
        self.tty = stream.isatty()
        self.lock = threading.Lock()
        if skipped:
            stream.write("sweep: %d cell%s finished already, skipped\n"
                         % (skipped, "" if skipped == 1 else "s"))

    def step(self, cell, ok):
        with self.lock:
            self.done += 1
            self.failed += 0 if ok else 1
            elapsed = time.monotonic() - self.start
            eta = elapsed / self.done * (self.total - self.done)
            width = 30
            filled = width * self.done // self.total
            line = "[%s%s] %d/%d cells, %.0f s, %.0f s left%s" % (
                "#" * filled, "." * (width - filled), self.done, self.total, elapsed, eta,
                ", %d failed" % self.failed if self.failed else "")
            if self.tty:
                self.stream.write("\r" + line + ("\n" if self.done == self.total else ""))
            else:
                self.stream.write(line + "  " + os.path.relpath(cell.folder, self.out) + "\n")
            self.stream.flush()


def run_cell(cell):
    result = subprocess.run(["sh", cell.script], capture_output=True, text=True)
    return result.returncode == 0


def run(out, todo, jobs, skipped):
    if not todo:
        sys.stderr.write("sweep: every cell is finished already\n")
        return []
    progress = Progress(len(todo), skipped, out)
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {pool.submit(run_cell, cell): cell for cell in todo}
        for future in concurrent.futures.as_completed(futures):
            cell = futures[future]
            ok = future.result()
            if not ok:
                failed.append(cell)
            progress.step(cell, ok)
    return failed


# ---------------------------------------------------------------------------------------------
# The table

def metrics(report):
    seconds = report["seconds"]
    unlocks = report["unlocks"]
    bought = sorted(u["time"] for u in unlocks if u["time"] > 0)
    coins = report["coins"]
    gained = (coins[-1] - coins[0]) if coins else 0
    spent = sum(u["price"] for u in unlocks if u["time"] > 0)
    hires = [w["time"] for w in report["workers"] if w["level"] > 0 and w["time"] > 0]
    moments = [0.0] + bought
    all_open = report["all_unlocked_at"]
    if all_open is None:
        moments.append(seconds)
    stall = max((b - a for a, b in zip(moments, moments[1:])), default=seconds)
    return {
        "all_open_at": all_open,
        "coins_per_minute": (gained + spent) / (seconds / 60.0) if seconds > 0 else 0.0,
        "first_hire": min(hires) if hires else None,
        "longest_stall": stall,
        "tiles_unlocked": report["tiles_unlocked"],
        "served": report["customers"]["served"],
        "lost": report["customers"]["lost"],
    }


def number_text(value):
    if value is None:
        return ""
    if isinstance(value, float):
        return "%.6g" % value
    return str(value)


def collect(out, names, cells):
    rows = []
    for cell in cells:
        try:
            with open(cell.report) as f:
                report = json.load(f)
        except (OSError, ValueError):
            continue
        row = {name: value for name, value in cell.setting}
        row["seed"] = cell.seed
        row.update(metrics(report))
        row["_setting"] = tuple(cell.setting)
        rows.append(row)
    with open(os.path.join(out, "sweep.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(list(names) + ["seed"] + list(COLUMNS))
        for row in rows:
            writer.writerow([value_text(row[n]) for n in names] + [row["seed"]] +
                            [number_text(row[c]) for c in COLUMNS])
    groups = {}
    for row in rows:
        groups.setdefault(row["_setting"], []).append(row)
    summary = []
    for setting, members in groups.items():
        entry = {"setting": setting, "label": slug(list(setting)), "seeds": len(members)}
        for metric in METRICS:
            values = [r[metric] for r in members if r[metric] is not None]
            entry[metric] = values
        summary.append(entry)
    with open(os.path.join(out, "summary.csv"), "w", newline="") as f:
        writer = csv.writer(f)
        writer.writerow(["setting", "seeds", "metric", "runs", "median", "lowest", "highest"])
        for entry in summary:
            for metric in METRICS:
                values = entry[metric]
                writer.writerow([entry["label"], entry["seeds"], metric, len(values)] +
                                ([number_text(float(statistics.median(values))),
                                  number_text(float(min(values))),
                                  number_text(float(max(values)))] if values else ["", "", ""]))
    with open(os.path.join(out, "sweep.svg"), "w") as f:
        f.write(chart(summary))
    return rows, summary


# ---------------------------------------------------------------------------------------------
# The chart: one panel a metric, one column a knob value: each seed a dot, the median a bar,
# the spread (lowest to highest) a line. Plain SVG, no library.

PANEL_TITLES = {
    "all_open_at": "all tiles open at (s)",
    "coins_per_minute": "coins per minute",
    "first_hire": "first hire at (s)",
    "longest_stall": "longest stall between unlocks (s)",
}
COLOURS = ["#2E86DE", "#E67E22", "#27AE60", "#C0392B", "#8E44AD", "#16A085", "#D35400",
           "#7F8C8D"]


def nice_axis(highest):
    """A step of 1, 2 or 5 times a power of ten, and how many of them reach past highest."""
    if highest <= 0:
        return 1.0, 4
    raw = highest * 1.1 / 4
    power = 10 ** math.floor(math.log10(raw))
    step = next(m * power for m in (1, 2, 5, 10) if m * power >= raw)
    return step, max(1, math.ceil(highest * 1.05 / step))


def escape(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def chart(summary):
    panel_w, panel_h = 420, 300
    pad_left, pad_top, pad_bottom = 60, 40, 70
    width = 2 * panel_w + 20
    height = 2 * panel_h + 60
    svg = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
           'font-family="DejaVu Sans, sans-serif" font-size="11">' % (width, height),
           '<rect width="100%" height="100%" fill="white"/>',
           '<text x="%d" y="22" font-size="15" text-anchor="middle">Sweep: median (bar) and '
           'spread (line) over the seeds, each seed a dot</text>' % (width // 2)]
    for index, metric in enumerate(METRICS):
        ox = 10 + (index % 2) * panel_w
        oy = 40 + (index // 2) * panel_h
        x0, x1 = ox + pad_left, ox + panel_w - 15
        y0, y1 = oy + pad_top, oy + panel_h - pad_bottom
        values = [v for entry in summary for v in entry[metric]]
        step, ticks = nice_axis(max(values) if values else 0.0)
        top = step * ticks
        svg.append('<text x="%d" y="%d" font-size="13" text-anchor="middle">%s</text>'
                   % ((x0 + x1) // 2, oy + 22, escape(PANEL_TITLES[metric])))
        svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="black"/>' % (x0, y1, x1, y1))
        svg.append('<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="black"/>' % (x0, y0, x0, y1))
        for tick in range(ticks + 1):
            value = step * tick
            y = y1 - (y1 - y0) * tick / ticks
            svg.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#DDD"/>'
                       % (x0, y, x1, y))
            svg.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>'
                       % (x0 - 4, y + 4, "%g" % round(value, 6)))

        def y_of(v):
            return y1 - (y1 - y0) * v / top

        columns = max(len(summary), 1)
        step = (x1 - x0) / columns
        for column, entry in enumerate(summary):
            colour = COLOURS[column % len(COLOURS)]
            cx = x0 + step * (column + 0.5)
            vals = sorted(entry[metric])
            if vals:
                svg.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                           'stroke-width="2"/>' % (cx, y_of(vals[0]), cx, y_of(vals[-1]), colour))
                median = statistics.median(vals)
                svg.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="%s" '
                           'fill-opacity="0.35" stroke="%s"/>'
                           % (cx - step * 0.3, y_of(median), step * 0.6,
                              max(y1 - y_of(median), 0.5), colour, colour))
                for i, v in enumerate(vals):
                    dx = (i - (len(vals) - 1) / 2) * min(4.0, step * 0.5 / max(len(vals), 1))
                    svg.append('<circle cx="%.1f" cy="%.1f" r="2.5" fill="%s"/>'
                               % (cx + dx, y_of(v), colour))
                svg.append('<text x="%.1f" y="%.1f" text-anchor="middle">%s</text>'
                           % (cx, y_of(median) - 5, "%.4g" % median))
            missing = entry["seeds"] - len(vals)
            label = entry["label"] + (" (%d none)" % missing if missing else "")
            svg.append('<text x="%.1f" y="%d" text-anchor="end" transform="rotate(-25 %.1f %d)">'
                       '%s</text>' % (cx + 4, y1 + 16, cx + 4, y1 + 16, escape(label)))
    svg.append("</svg>\n")
    return "\n".join(svg)


# ---------------------------------------------------------------------------------------------

def main(argv=None):
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter, epilog=__doc__)
    parser.add_argument("--out", required=True, help="the sweep's folder")
    parser.add_argument("--seeds", default="1-8", help="seeds and ranges, e.g. 1-8,12")
    parser.add_argument("--seconds", type=float, default=3600, help="game seconds a cell")
    parser.add_argument("--knob", action="append", default=[], metavar="FAMILY.NAME=V1,V2")
    parser.add_argument("--game", default=DEFAULT_GAME, help="the game binary")
    parser.add_argument("--scene", default=DEFAULT_SCENE, help="the level (workers knobs)")
    parser.add_argument("-j", "--jobs", type=int, default=os.cpu_count() or 1,
                        help="cells at once (default: every core)")
    parser.add_argument("--force", action="store_true", help="run finished cells again")
    mode = parser.add_mutually_exclusive_group()
    mode.add_argument("--plan", action="store_true",
                      help="only write the cells and OUT/cells.txt (for GNU parallel)")
    mode.add_argument("--collect", action="store_true",
                      help="only read the reports there are into the table and the chart")
    args = parser.parse_args(argv)
    try:
        if args.seconds <= 0:
            raise SweepError("--seconds must be above 0")
        if args.jobs < 1:
            raise SweepError("--jobs must be at least 1")
        if not args.plan and not args.collect and not os.access(args.game, os.X_OK):
            raise SweepError("no game binary at %s (build the release preset)" % args.game)
        os.makedirs(args.out, exist_ok=True)
        names, cells, scripts = plan(args)
        if args.collect:
            todo = [c for c in cells if not c.done(scripts[c.folder])]
            failed = []
        else:
            todo = write_cells(args.out, cells, scripts, args.force)
            if args.plan:
                print("sweep: %d cells to run, listed in %s"
                      % (len(todo), os.path.join(args.out, "cells.txt")))
                return 0
            failed = run(args.out, todo, args.jobs, len(cells) - len(todo))
        rows, _ = collect(args.out, names, cells)
        print("sweep: %d of %d cells in %s" % (len(rows), len(cells),
                                                os.path.join(args.out, "sweep.csv")))
        for cell in failed:
            print("sweep: cell failed: sh %s (see %s)"
                  % (shlex.quote(cell.script), os.path.join(cell.folder, "run.tmp", "game.log")),
                  file=sys.stderr)
        return 1 if failed or len(rows) < len(cells) else 0
    except SweepError as error:
        print("sweep: %s" % error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
