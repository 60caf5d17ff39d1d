#!/usr/bin/env python3
"""Writes the resource icons shown in the customers' request bubbles (64x64 RGBA PNG)."""
import math
import os
import struct
import sys
import zlib

SIZE = 64


def png(path, pixels):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def shade(color, k):
    return tuple(max(0, min(255, int(c * k))) for c in color)


def log_icon(x, y):
    # A log seen from its end: rings on a brown disc.
    d = math.hypot(x - 32, y - 32)
    if d > 26:
        return (0, 0, 0, 0)
    if d > 23:
        return (110, 70, 35, 255)
    ring = 0.85 + 0.15 * math.cos(d * 1.4)
    return shade((200, 150, 90), ring) + (255,)


def stone_icon(x, y):
    # A rounded grey rock, lit from the top left.
    dx, dy = (x - 32) / 26.0, (y - 34) / 20.0
    if dx * dx + dy * dy > 1:
        return (0, 0, 0, 0)
    light = 1.15 - 0.35 * (dx + dy)
    return shade((140, 140, 150), light) + (255,)


def apple_icon(x, y):
    # A red apple with a leaf.
    if 30 <= x <= 34 and 6 <= y <= 16:
        return (90, 60, 30, 255)
    if math.hypot(x - 40, y - 10) < 6:
        return (80, 170, 60, 255)
    d = math.hypot((x - 32) / 24.0, (y - 36) / 22.0)
    if d > 1:
        return (0, 0, 0, 0)
    return shade((210, 40, 40), 1.2 - 0.4 * d) + (255,)


ICONS = {"icon_wood": log_icon, "icon_stone": stone_icon, "icon_apple": apple_icon}

if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(__file__), "..", "assets", "Resources", "Sprites")
    os.makedirs(out, exist_ok=True)
    for name, fn in ICONS.items():
        png(os.path.join(out, name + ".png"),
            [[fn(x, y) for x in range(SIZE)] for y in range(SIZE)])
