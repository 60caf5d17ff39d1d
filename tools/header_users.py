#!/usr/bin/env python3
"""Counts the translation units that include a header, directly or through other headers.

Runs the preprocessor's dependency listing (-MM style, system headers included) for every
entry of a build's compile_commands.json and reports how many units reach the header.

  tools/header_users.py build/test/compile_commands.json nlohmann/json.hpp
  tools/header_users.py build/test/compile_commands.json nlohmann/json.hpp --list

By default only production units count (tests/ and bench/ are left out); --all counts every
unit.
"""

import argparse
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def dependencies(entry):
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = []
    skip = False
    for a in args:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        out.append(a)
    out += ["-M", "-MF", "/dev/stdout", "-E", "-o", "/dev/null"]
    result = subprocess.run(out, cwd=entry["directory"], capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        return []
    return result.stdout.replace("\\\n", " ").split()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compile_commands")
    parser.add_argument("header", help="path suffix of the header, e.g. nlohmann/json.hpp")
    parser.add_argument("--all", action="store_true", help="count tests and benchmarks too")
    parser.add_argument("--list", action="store_true", help="list the units that reach it")
    parser.add_argument("-j", type=int, default=6)
    opts = parser.parse_args()

    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    entries = json.load(open(opts.compile_commands))
    units = []
    for e in entries:
        rel = os.path.relpath(os.path.join(e["directory"], e["file"]), root)
        if rel.startswith(".."):
            continue  # third-party sources built in the tree
        if not opts.all and (rel.startswith("tests/") or rel.startswith("bench/")):
            continue
        units.append((rel, e))

    with concurrent.futures.ThreadPoolExecutor(opts.j) as pool:
        deps = list(pool.map(lambda u: dependencies(u[1]), units))

    users = [rel for (rel, _), d in zip(units, deps) if any(p.endswith(opts.header) for p in d)]
    if opts.list:
        for rel in sorted(users):
            print(rel)
    print(f"{len(users)} of {len(units)} units include {opts.header}")


if __name__ == "__main__":
    main()
