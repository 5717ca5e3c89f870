#!/usr/bin/env python3
"""Synthesises the sounds, music and ambient sound of the sample game.

Python 3 standard library (wave) writes each piece as a WAV file; sox (in
scripts/install-deps) turns it into Ogg Vorbis under data/Sounds and
data/Music. Run from the repository root: python3 scripts/assets/sounds.py
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def tone(freq, dur, vol=0.5, attack=0.01, decay=None, shape="sine", vibrato=0.0):
    n = int(dur * RATE)
    decay = dur if decay is None else decay
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq * (1 + vibrato * math.sin(2 * math.pi * 5 * t))
        phase += 2 * math.pi * f / RATE
        if shape == "sine":
            s = math.sin(phase)
        elif shape == "bell":
            s = math.sin(phase) + 0.4 * math.sin(2.76 * phase) + 0.2 * math.sin(5.4 * phase)
        elif shape == "soft":
            s = math.sin(phase) + 0.3 * math.sin(2 * phase) + 0.1 * math.sin(3 * phase)
        else:
            s = 1.0 if math.sin(phase) > 0 else -1.0
        env = min(1.0, t / attack) * math.exp(-3.0 * t / decay)
        out.append(vol * s * env)
    return out


def silence(dur):
    return [0.0] * int(dur * RATE)


def mixin(track, part, at):
    start = int(at * RATE)
    if len(track) < start + len(part):
        track.extend([0.0] * (start + len(part) - len(track)))
    for i, v in enumerate(part):
        track[start + i] += v
    return track


def noise(dur, vol, seed, lowpass=0.1):
    rnd = random.Random(seed)
    out, y = [], 0.0
    for _ in range(int(dur * RATE)):
        y += lowpass * (rnd.uniform(-1, 1) - y)
        out.append(vol * y)
    return out


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440.0 * 2 ** (semis / 12)


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-9, max(abs(v) for v in samples))
    gain = min(1.0, 0.9 / peak)
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(b"".join(struct.pack("<h", int(v * gain * 32767)) for v in samples))
        subprocess.run(["sox", wav, "-C", "0", path], check=True)
    print("sounds:", path, os.path.getsize(path), "bytes")


# Effects ----------------------------------------------------------------------
def click():
    return tone(1400, 0.05, 0.6, 0.001, 0.02) + silence(0.02)


def hover():
    return tone(900, 0.06, 0.3, 0.005, 0.03, "soft")


def found():
    t = []
    for k, n in enumerate(("E5", "G5", "C6")):
        mixin(t, tone(note(n), 0.5, 0.4, 0.005, 0.35, "bell"), k * 0.07)
    return t


def wrong():
    return tone(140, 0.35, 0.6, 0.01, 0.3, "square")[: int(0.35 * RATE)]


def hint():
    t = []
    for k in range(10):
        mixin(t, tone(note("C6") * (1 + 0.08 * k), 0.4, 0.18, 0.01, 0.3, "sine"), k * 0.05)
    return t


def tool_pick():
    return tone(note("A5"), 0.15, 0.4, 0.005, 0.1, "soft") + tone(note("E6"), 0.2, 0.4, 0.005, 0.15, "soft")


def tool_use():
    t = noise(0.12, 0.7, 3, 0.5)
    mixin(t, tone(220, 0.3, 0.5, 0.002, 0.15, "soft"), 0.05)
    mixin(t, tone(note("C6"), 0.4, 0.3, 0.01, 0.3, "bell"), 0.2)
    return t


def level_done():
    t = []
    for k, n in enumerate(("C5", "E5", "G5", "C6", "G5", "C6")):
        mixin(t, tone(note(n), 0.6, 0.35, 0.01, 0.4, "bell"), k * 0.12)
    return t


# Music and ambience -------------------------------------------------------------
def theme(chords, bpm, bars, seed):
    rnd = random.Random(seed)
    beat = 60.0 / bpm
    t = []
    for bar in range(bars):
        chord = chords[bar % len(chords)]
        at = bar * 4 * beat
        for c in chord:
            mixin(t, tone(note(c) / 2, 4 * beat, 0.16, 0.2, 4 * beat, "soft"), at)
        for k in range(8):
            n = chord[rnd.randrange(len(chord))]
            mixin(t, tone(note(n) * 2, beat, 0.12, 0.01, beat * 0.8, "bell"), at + k * beat / 2)
    return t


def menu_music():
    return theme([("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C4", "E4", "G4"), ("G3", "B3", "D4")], 72, 8, 1)


def level_music():
    return theme([("D4", "F4", "A4"), ("A#3", "D4", "F4"), ("F3", "A3", "C4"), ("C4", "E4", "G4")], 84, 8, 2)


def birds():
    t = noise(12.0, 0.05, 7, 0.02)
    rnd = random.Random(8)
    for k in range(14):
        at = rnd.uniform(0.2, 11.2)
        f = rnd.uniform(2000, 3400)
        for j in range(rnd.randint(2, 4)):
            mixin(t, tone(f * (1 + 0.1 * j), 0.09, 0.12, 0.005, 0.05, "sine", vibrato=0.05), at + j * 0.11)
    return t


def clock():
    t = noise(8.0, 0.02, 9, 0.01)
    for k in range(16):
        mixin(t, noise(0.02, 0.35, 10 + k, 0.6), k * 0.5)
        mixin(t, tone(1800 if k % 2 else 1500, 0.04, 0.15, 0.001, 0.02), k * 0.5)
    return t


def movie_sound():
    t = []
    for k, n in enumerate(("C4", "G4", "E5", "C5", "G5", "E6")):
        mixin(t, tone(note(n), 2.0, 0.18, 0.3, 2.0, "soft"), k * 0.6)
    mixin(t, noise(6.0, 0.04, 11, 0.03), 0)
    while len(t) < 6 * RATE:
        t.append(0.0)
    return t[: 6 * RATE]


PIECES = {
    "data/Sounds/click.ogg": click,
    "data/Sounds/hover.ogg": hover,
    "data/Sounds/found.ogg": found,
    "data/Sounds/wrong.ogg": wrong,
    "data/Sounds/hint.ogg": hint,
    "data/Sounds/tool_pick.ogg": tool_pick,
    "data/Sounds/tool_use.ogg": tool_use,
    "data/Sounds/level_done.ogg": level_done,
    "data/Music/menu.ogg": menu_music,
    "data/Music/level.ogg": level_music,
    "data/Sounds/ambient_garden.ogg": birds,
    "data/Sounds/ambient_library.ogg": clock,
    "data/Movies/interlude.ogg": movie_sound,
}


def main():
    wanted = sys.argv[1:]
    for path, make in PIECES.items():
        if not wanted or any(w in path for w in wanted):
            write(path, make())


if __name__ == "__main__":
    main()
