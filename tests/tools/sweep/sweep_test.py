#!/usr/bin/env python3
"""tools/sweep.py: a 2 x 2 sweep of short runs (two level prices, two seeds) read back against
its four reports, run again to see it skip, and one cell against a plain autoplay run."""

import csv
import filecmp
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import sweep  # noqa: E402

GAME = None
SECONDS = "40"


class Metrics(unittest.TestCase):
    def report(self, **fields):
        base = {"seconds": 120.0, "all_unlocked_at": None, "tiles_unlocked": 4,
                "customers": {"served": 3, "lost": 1}, "coins": [0, 5, 20], "workers": [],
                "unlocks": [{"tile": "A", "time": 0, "price": 0},
                            {"tile": "B", "time": 10.0, "price": 30},
                            {"tile": "C", "time": 50.0, "price": 40}]}
        base.update(fields)
        return base

    def test_stall_runs_to_the_end_while_tiles_are_left(self):
        m = sweep.metrics(self.report())
        self.assertEqual(m["longest_stall"], 70.0)            # 50 s to the end at 120 s
        self.assertEqual(m["coins_per_minute"], (20 + 70) / 2)  # balance gained + tiles bought
        self.assertIsNone(m["first_hire"])
        self.assertIsNone(m["all_open_at"])

    def test_stall_ends_with_the_last_tile_and_hires_count_from_the_first_level(self):
        m = sweep.metrics(self.report(
            all_unlocked_at=50.0,
            workers=[{"time": 0, "worker": "w", "level": 0}, {"time": 30.0, "worker": "w",
                                                              "level": 1}]))
        self.assertEqual(m["longest_stall"], 40.0)
        self.assertEqual(m["first_hire"], 30.0)
        self.assertEqual(m["all_open_at"], 50.0)

    def test_bad_knobs_and_seeds_are_refused(self):
        for knob in ["price=1", "remote.x", "bogus.x=1", "workers.Nope=1", "workers.Speeds.mid=1"]:
            with self.subTest(knob=knob):
                with tempfile.TemporaryDirectory() as out:
                    code = sweep.main(["--out", out, "--knob", knob, "--plan", "--seeds", "1"])
                    self.assertEqual(code, 2)
        for seeds in ["", "3-1", "a"]:
            with self.subTest(seeds=seeds), self.assertRaises(sweep.SweepError):
                sweep.parse_seeds(seeds)


class Grid(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.out = os.path.join(cls.tmp.name, "sweep")
        cls.args = ["--out", cls.out, "--game", GAME, "--seeds", "1-2", "--seconds", SECONDS,
                    "--knob", "level.BASE_PRICE=4,8", "-j", "4"]
        cls.first = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "sweep.py")] +
                                   cls.args, capture_output=True, text=True)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def cell(self, price, seed):
        return os.path.join(self.out, "cells", "level.BASE_PRICE=%d" % price, "seed-%d" % seed)

    def test_table_matches_the_four_reports(self):
        self.assertEqual(self.first.returncode, 0, self.first.stderr)
        with open(os.path.join(self.out, "sweep.csv")) as f:
            rows = list(csv.DictReader(f))
        self.assertEqual(sorted((r["level.BASE_PRICE"], r["seed"]) for r in rows),
                         [("4", "1"), ("4", "2"), ("8", "1"), ("8", "2")])
        prices = {}
        for row in rows:
            with open(os.path.join(self.cell(int(row["level.BASE_PRICE"]), int(row["seed"])),
                                   "report.json")) as f:
                report = json.load(f)
            self.assertEqual(report["seed"], int(row["seed"]))
            self.assertEqual(int(row["tiles_unlocked"]), report["tiles_unlocked"])
            self.assertEqual(int(row["served"]), report["customers"]["served"])
            self.assertEqual(int(row["lost"]), report["customers"]["lost"])
            expected = sweep.metrics(report)
            for metric in sweep.METRICS:
                self.assertEqual(row[metric], sweep.number_text(expected[metric]), metric)
            prices[(row["level.BASE_PRICE"], row["seed"])] = [u["price"] for u in
                                                              report["unlocks"] if u["time"] > 0]
        # The knob reached the level: the first tile bought costs half at half the base price.
        self.assertTrue(prices[("8", "1")] and prices[("4", "1")])
        self.assertLess(prices[("4", "1")][0], prices[("8", "1")][0])
        with open(os.path.join(self.out, "sweep.svg")) as f:
            self.assertIn("level.BASE_PRICE=4", f.read())

    def test_a_second_run_skips_the_finished_cells(self):
        stamps = {p: os.stat(os.path.join(self.cell(p, s), "report.json")).st_mtime_ns
                  for p in (4, 8) for s in (1, 2)}
        again = subprocess.run([sys.executable, os.path.join(ROOT, "tools", "sweep.py")] +
                               self.args, capture_output=True, text=True)
        self.assertEqual(again.returncode, 0, again.stderr)
        self.assertIn("every cell is finished already", again.stderr)
        for p in (4, 8):
            self.assertEqual(os.stat(os.path.join(self.cell(p, 2), "report.json")).st_mtime_ns,
                             stamps[p])

    def test_a_cell_reports_as_a_plain_autoplay_run(self):
        # BASE_PRICE 8 is the committed level's: the cell plays it as the plain command does.
        plain = os.path.join(self.tmp.name, "plain")
        run = subprocess.run([GAME, "--headless", "--autoplay", "--seconds", SECONDS, "--seed",
                              "2", "--report", plain], capture_output=True, text=True)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertTrue(filecmp.cmp(os.path.join(plain, "report.json"),
                                    os.path.join(self.cell(8, 2), "report.json"), shallow=False))


if __name__ == "__main__":
    GAME = sys.argv.pop(1)
    unittest.main()
