#!/usr/bin/env python3
"""Fails when a source file includes a header of a layer above its own.

The layers, lowest first: the engine modules, the platform stand-ins, the core framework, the
other framework folders, then the game's own layers in the order below. A file may include
headers of its own layer and of the layers under it; two framework folders other than the core
never include each other, and neither do two engine-level layers of the game that share a rank.
Game headers are included by their path from game/ ("world/ground/GroundTile.h"), never by a
bare name, so that a path alone tells where a header lives.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository this script lives in)
"""
import os
import re
import sys

GAME_LAYERS = ["flow", "characters", "world", "actions", "demand", "screens", "lab", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc")


def layer_of_dir(root, path):
    """(rank, name) of the layer a file under root belongs to, or None outside the layers."""
    rel = os.path.relpath(path, root).split(os.sep)
    top = rel[0]
    if top == "engine":
        return (0, "engine")
    if top == "platform":
        return (1, "platform")
    if top == "VARO.Corvane.GameCore":
        return (2, top)
    if top.startswith("VARO.Corvane."):
        # A service's engine folder ("VARO.Corvane.Analytics.Firebase") sits on its facade.
        return (4 if top.count(".") > 2 else 3, top)
    if top == "game" and len(rel) > 2 and rel[1] in GAME_LAYERS:
        return (10 + GAME_LAYERS.index(rel[1]), "game/" + rel[1])
    return None


class Resolver:
    """Finds the file a quoted include names, the way the build's include roots do."""

    def __init__(self, root):
        self.root = root
        self.roots = [os.path.join(root, "game")]
        for top in sorted(os.listdir(root)):
            base = os.path.join(root, top)
            if top == "engine" or top == "platform":
                for module in sorted(os.listdir(base)):
                    inc = os.path.join(base, module, "include")
                    if os.path.isdir(inc):
                        self.roots.append(inc)
            elif top.startswith("VARO.Corvane."):
                inc = os.path.join(base, "include")
                if os.path.isdir(inc):
                    self.roots.append(inc)

    def resolve(self, including_file, name):
        local = os.path.join(os.path.dirname(including_file), name)
        if os.path.isfile(local):
            return local, True
        for r in self.roots:
            candidate = os.path.join(r, name)
            if os.path.isfile(candidate):
                return candidate, False
        return None, False


def check(root):
    resolver = Resolver(root)
    problems = []
    for top in sorted(os.listdir(root)):
        if top not in ("engine", "platform", "game") and not top.startswith("VARO.Corvane."):
            continue
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for f in sorted(files):
                if not f.endswith(SOURCE_EXT):
                    continue
                path = os.path.join(dirpath, f)
                own = layer_of_dir(root, path)
                if own is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as fh:
                    text = fh.read()
                for m in INCLUDE.finditer(text):
                    name = m.group(1)
                    line = text.count("\n", 0, m.start()) + 1
                    where = f"{os.path.relpath(path, root)}:{line}"
                    target, by_dir = resolver.resolve(path, name)
                    if target is None:
                        continue  # a system or generated header
                    theirs = layer_of_dir(root, target)
                    if theirs is None:
                        continue
                    if own[1].startswith("game/") and theirs[1].startswith("game/") and by_dir \
                            and "/" not in name:
                        problems.append(f'{where}: "{name}" is a game header included by bare '
                                        f'name; write its path from game/')
                    if theirs[0] > own[0]:
                        problems.append(f'{where}: {own[1]} includes "{name}" of {theirs[1]}, '
                                        f'a layer above it')
                    elif theirs[0] == own[0] and theirs[1] != own[1] and own[0] != 0:
                        problems.append(f'{where}: {own[1]} includes "{name}" of {theirs[1]}, '
                                        f'a layer beside it')
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"layering: {len(problems)} include(s) break the layers")
        return 1
    print("layering: every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
