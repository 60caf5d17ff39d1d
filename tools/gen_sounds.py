#!/usr/bin/env python3
"""Writes the game's sounds: short effects and two music loops, synthesised from sine waves,
simple envelopes and a seeded noise source, as 16-bit mono PCM WAV files.

The same script always writes the same bytes: no clock, no system random source, every number
rounded the same way. `--check DIR` writes nothing and fails when a file in DIR differs from
what it would write.

    tools/gen_sounds.py [--out assets/Resources/Sounds] [--check DIR]
"""
import argparse
import math
import os
import struct
import sys

RATE = 48000        # effects
MUSIC_RATE = 24000  # the loops: soft tones, half the size
TAU = 2.0 * math.pi


def note(n):
    """Frequency of a MIDI note number (69 is A4, 440 Hz)."""
    return 440.0 * 2.0 ** ((n - 69) / 12.0)


class Noise:
    """A 32-bit xorshift, the same on every machine: white noise from -1 to 1."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF or 1

    def next(self):
        x = self.state
        x ^= (x << 13) & 0xFFFFFFFF
        x ^= x >> 17
        x ^= (x << 5) & 0xFFFFFFFF
        self.state = x
        return x / 2147483648.0 - 1.0


def buffer(seconds, rate=RATE):
    return [0.0] * int(round(seconds * rate))


def tone(buf, start, freq, length, gain, attack=0.002, decay=8.0, partials=((1, 1.0),),
         sweep_to=None, rate=RATE, wrap=False, vibrato=0.0):
    """Adds a tone: a sum of sine partials under an attack ramp and an exponential decay
    (decay: how many times the level falls by e in a second). With sweep_to the pitch glides
    exponentially to that frequency over the length. With wrap, samples past the end of the
    buffer go round to its start (a seamless loop)."""
    n0 = int(round(start * rate))
    count = int(round(length * rate))
    phase = 0.0
    total = len(buf)
    norm = sum(abs(a) for _, a in partials)
    for i in range(count):
        t = i / rate
        if sweep_to:
            f = freq * (sweep_to / freq) ** (t / length)
        else:
            f = freq
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.0 * t)
        phase += TAU * f / rate
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-decay * t)
        # A short release at the very end: no tone stops on a step.
        tail = count - i
        if tail < 96:
            env *= tail / 96.0
        s = 0.0
        for k, a in partials:
            s += a * math.sin(phase * k)
        j = n0 + i
        if j >= total:
            if not wrap:
                break
            j %= total
        buf[j] += gain * env * s / norm


def noise_burst(buf, start, length, gain, seed, decay=60.0, smooth=0.5, rate=RATE):
    """Adds a burst of noise, low-passed by a one-pole filter (smooth 0..1, higher is darker)."""
    rng = Noise(seed)
    n0 = int(round(start * rate))
    count = int(round(length * rate))
    y = 0.0
    for i in range(count):
        t = i / rate
        y = smooth * y + (1.0 - smooth) * rng.next()
        env = math.exp(-decay * t) * min(1.0, t / 0.0005)
        if count - i < 48:
            env *= (count - i) / 48.0
        j = n0 + i
        if j < len(buf):
            buf[j] += gain * env * y


def normalise(buf, peak):
    top = max(abs(s) for s in buf) or 1.0
    return [s * peak / top for s in buf]


def fade_edges(buf, rate=RATE, seconds=0.002):
    n = min(len(buf) // 2, int(seconds * rate))
    for i in range(n):
        k = i / n
        buf[i] *= k
        buf[-1 - i] *= k
    return buf


BELL = ((1, 1.0), (2.76, 0.35), (5.4, 0.12))
PLUCK = ((1, 1.0), (2, 0.4), (3, 0.18), (4, 0.08))
SOFT = ((1, 1.0), (2, 0.12))
SQUARISH = ((1, 1.0), (3, 0.3), (5, 0.15), (7, 0.07))


# ---- Effects --------------------------------------------------------------------------------

def coin_collect():
    # A bright two-partial ding: the pitch rises along a streak in the game.
    b = buffer(0.16)
    tone(b, 0.0, note(88), 0.16, 0.8, attack=0.001, decay=28.0, partials=((1, 1.0), (1.5, 0.5)))
    tone(b, 0.0, note(100), 0.06, 0.25, attack=0.0005, decay=70.0)
    return normalise(b, 0.5)


def coin_wallet():
    # A small clink into the purse: lower, shorter, with a tick of noise.
    b = buffer(0.09)
    tone(b, 0.0, note(81), 0.09, 0.7, attack=0.001, decay=45.0, partials=BELL)
    noise_burst(b, 0.0, 0.02, 0.35, seed=11, decay=250.0, smooth=0.2)
    return normalise(b, 0.35)


def item_pickup():
    # A soft rising blip.
    b = buffer(0.1)
    tone(b, 0.0, note(67), 0.1, 0.8, attack=0.003, decay=18.0, partials=SOFT, sweep_to=note(79))
    return normalise(b, 0.42)


def item_delivered():
    # Two notes up, a fifth apart: the customer is served.
    b = buffer(0.32)
    tone(b, 0.0, note(72), 0.16, 0.7, attack=0.002, decay=14.0, partials=PLUCK)
    tone(b, 0.09, note(79), 0.23, 0.8, attack=0.002, decay=11.0, partials=PLUCK)
    return normalise(b, 0.5)


def pay_tick():
    # A dry tick for each coin paid into a tile.
    b = buffer(0.045)
    tone(b, 0.0, note(93), 0.045, 0.6, attack=0.0005, decay=90.0)
    noise_burst(b, 0.0, 0.012, 0.5, seed=23, decay=400.0, smooth=0.1)
    return normalise(b, 0.3)


def unlock_fanfare():
    # A major arpeggio and its chord, square-ish tones with a bell on top.
    b = buffer(1.1)
    for k, n in enumerate((72, 76, 79, 84)):
        tone(b, 0.085 * k, note(n), 0.35, 0.5, attack=0.004, decay=7.0, partials=SQUARISH)
    for n in (72, 76, 79, 84):
        tone(b, 0.36, note(n), 0.74, 0.32, attack=0.01, decay=3.2, partials=SQUARISH,
             vibrato=0.003)
    tone(b, 0.36, note(96), 0.7, 0.25, attack=0.002, decay=5.0, partials=BELL)
    return fade_edges(normalise(b, 0.6))


def element_pop():
    # A bubble pop as a machine or stack appears.
    b = buffer(0.13)
    tone(b, 0.0, note(55), 0.13, 0.9, attack=0.001, decay=22.0, partials=SOFT, sweep_to=note(86))
    noise_burst(b, 0.0, 0.015, 0.2, seed=37, decay=300.0, smooth=0.3)
    return normalise(b, 0.5)


def worker_hired():
    # A bell chord with a little lift.
    b = buffer(0.75)
    for k, n in enumerate((67, 71, 74, 79)):
        tone(b, 0.05 * k, note(n), 0.75 - 0.05 * k, 0.4, attack=0.002, decay=4.5, partials=BELL)
    return fade_edges(normalise(b, 0.52))


def button_tap():
    # A short wooden click.
    b = buffer(0.035)
    tone(b, 0.0, note(84), 0.035, 0.8, attack=0.0005, decay=120.0, partials=SOFT)
    noise_burst(b, 0.0, 0.006, 0.3, seed=41, decay=800.0, smooth=0.5)
    return normalise(b, 0.35)


def popup_open():
    # A quick upward swish.
    b = buffer(0.16)
    tone(b, 0.0, note(64), 0.16, 0.7, attack=0.02, decay=12.0, partials=SOFT, sweep_to=note(76))
    noise_burst(b, 0.0, 0.12, 0.15, seed=53, decay=20.0, smooth=0.85)
    return fade_edges(normalise(b, 0.32))


def popup_close():
    # The same swish downwards.
    b = buffer(0.16)
    tone(b, 0.0, note(76), 0.16, 0.7, attack=0.02, decay=12.0, partials=SOFT, sweep_to=note(64))
    noise_burst(b, 0.0, 0.12, 0.15, seed=59, decay=20.0, smooth=0.85)
    return fade_edges(normalise(b, 0.3))


def ad_reward():
    # A sparkle: quick ascending bell notes over a shimmer.
    b = buffer(0.9)
    for k, n in enumerate((79, 83, 86, 91, 95, 98)):
        tone(b, 0.06 * k, note(n), 0.5, 0.35, attack=0.001, decay=8.0, partials=BELL)
    noise_burst(b, 0.0, 0.5, 0.05, seed=67, decay=6.0, smooth=0.05)
    return fade_edges(normalise(b, 0.5))


def welcome_back():
    # A shower of coins over a warm chord: the earnings while away.
    b = buffer(1.2)
    rng = Noise(71)
    for k in range(14):
        at = 0.05 * k + 0.02 * rng.next()
        tone(b, max(0.0, at), note(86 + int(3 * rng.next())), 0.15, 0.3, attack=0.001,
             decay=28.0, partials=((1, 1.0), (1.5, 0.5)))
    for n in (60, 64, 67, 72):
        tone(b, 0.0, note(n), 1.2, 0.18, attack=0.08, decay=2.2, partials=SOFT)
    return fade_edges(normalise(b, 0.55))


# ---- Music loops ----------------------------------------------------------------------------

def loop_buffer(bars, bpm, rate=MUSIC_RATE):
    beat = 60.0 / bpm
    return buffer(bars * 4 * beat, rate), beat


def music_menu():
    # Slow and light: soft pads and a plucked arpeggio over C - Am - F - G, 4 bars at 90 bpm.
    b, beat = loop_buffer(4, 90)
    chords = ((60, 64, 67), (57, 60, 64), (53, 57, 60), (55, 59, 62))
    for bar, chord in enumerate(chords):
        t0 = bar * 4 * beat
        for n in chord:
            tone(b, t0, note(n), 4 * beat + 0.4, 0.12, attack=0.3, decay=0.6, partials=SOFT,
                 rate=MUSIC_RATE, wrap=True)
        tone(b, t0, note(chord[0] - 12), 4 * beat, 0.2, attack=0.02, decay=1.2, partials=SOFT,
             rate=MUSIC_RATE, wrap=True)
        pattern = (0, 1, 2, 1, 2, 1, 0, 2)
        for k, idx in enumerate(pattern):
            tone(b, t0 + k * beat / 2, note(chord[idx] + 12), 0.6, 0.16, attack=0.003,
                 decay=6.0, partials=PLUCK, rate=MUSIC_RATE, wrap=True)
    return normalise(b, 0.32)


def music_game():
    # Busier: bass on the beat, a melody in eighths and a soft hat, 4 bars at 116 bpm.
    b, beat = loop_buffer(4, 116)
    roots = (48, 45, 41, 43)
    scale = (0, 2, 4, 7, 9)
    rng = Noise(97)
    for bar, root in enumerate(roots):
        t0 = bar * 4 * beat
        for k in range(4):
            tone(b, t0 + k * beat, note(root), beat * 0.9, 0.3, attack=0.005, decay=4.0,
                 partials=PLUCK, rate=MUSIC_RATE, wrap=True)
        for k in range(8):
            if k in (3, 7) and bar % 2 == 1:
                continue
            step = scale[int((rng.next() + 1.0) * 2.5) % 5]
            tone(b, t0 + k * beat / 2, note(root + 24 + step), 0.35, 0.14, attack=0.003,
                 decay=7.0, partials=SQUARISH, rate=MUSIC_RATE, wrap=True)
        for k in range(8):
            noise_burst(b, t0 + k * beat / 2 + beat / 4, 0.03, 0.05, seed=101 + 8 * bar + k,
                        decay=150.0, smooth=0.05, rate=MUSIC_RATE)
    return normalise(b, 0.32)


SOUNDS = {
    "coin_collect": (coin_collect, RATE),
    "coin_wallet": (coin_wallet, RATE),
    "item_pickup": (item_pickup, RATE),
    "item_delivered": (item_delivered, RATE),
    "pay_tick": (pay_tick, RATE),
    "unlock_fanfare": (unlock_fanfare, RATE),
    "element_pop": (element_pop, RATE),
    "worker_hired": (worker_hired, RATE),
    "button_tap": (button_tap, RATE),
    "popup_open": (popup_open, RATE),
    "popup_close": (popup_close, RATE),
    "ad_reward": (ad_reward, RATE),
    "welcome_back": (welcome_back, RATE),
    "music_menu": (music_menu, MUSIC_RATE),
    "music_game": (music_game, MUSIC_RATE),
}


def wav_bytes(samples, rate):
    pcm = bytearray()
    for s in samples:
        v = max(-1.0, min(1.0, s))
        pcm += struct.pack("<h", int(round(v * 32767)))
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    return header + bytes(pcm)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Resources", "Sounds"))
    parser.add_argument("--check", metavar="DIR", help="compare with the files in DIR")
    parser.add_argument("--only", nargs="*", help="these sounds only")
    args = parser.parse_args()
    names = args.only or list(SOUNDS)
    bad = []
    for name in names:
        make, rate = SOUNDS[name]
        data = wav_bytes(make(), rate)
        if args.check:
            path = os.path.join(args.check, name + ".wav")
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            if not same:
                bad.append(path)
        else:
            os.makedirs(args.out, exist_ok=True)
            with open(os.path.join(args.out, name + ".wav"), "wb") as f:
                f.write(data)
    if bad:
        for path in bad:
            print("differs from what tools/gen_sounds.py writes: " + path, file=sys.stderr)
        return 1
    if args.check:
        print("%d sounds match" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
