#!/usr/bin/env python3
"""Writes the particle-system files (128 bytes each) of the sample game.

Python 3 standard library only. Run from the repository root:
    python3 scripts/assets/particles.py
The layout, little-endian: a 4-byte slot the program fills with the sprite;
the emission (particles a second, int32); the emitter's lifetime (-1 endless),
the particles' life min/max, the direction (radians, 0 up the screen) and the
spread; a 4-byte "relative" flag; then min/max pairs of speed, gravity, radial
and tangential acceleration; size start/end/variation; spin start/end/
variation; the start and end colours (r, g, b, a in 0..1); colour and alpha
variation.
"""

import math
import os
import struct

FIELDS = ["emission", "lifetime", "life_min", "life_max", "direction", "spread", "relative",
          "speed_min", "speed_max", "gravity_min", "gravity_max", "radial_min", "radial_max",
          "tangential_min", "tangential_max", "size_start", "size_end", "size_var",
          "spin_start", "spin_end", "spin_var", "colour_start", "colour_end", "colour_var", "alpha_var"]


def psi(**v):
    data = struct.pack("<I", 0)
    data += struct.pack("<i", v["emission"])
    data += struct.pack("<5f", v["lifetime"], v["life_min"], v["life_max"], v["direction"], v["spread"])
    data += struct.pack("<I", 1 if v.get("relative") else 0)
    for k in FIELDS[7:21]:
        data += struct.pack("<f", v.get(k, 0.0))
    data += struct.pack("<4f", *v["colour_start"]) + struct.pack("<4f", *v["colour_end"])
    data += struct.pack("<2f", v.get("colour_var", 0.0), v.get("alpha_var", 0.0))
    assert len(data) == 128, len(data)
    return data


SYSTEMS = {
    # The trail behind an object flying to the panel: short-lived golden motes.
    "data/ParticleSystem/ObjectMoveTail.psi": psi(
        emission=90, lifetime=1.0, life_min=0.4, life_max=0.8, direction=0, spread=2 * math.pi,
        speed_min=10, speed_max=40, gravity_min=20, gravity_max=40, size_start=0.7, size_end=0.1, size_var=0.2,
        spin_start=1, spin_end=3, colour_start=(1.0, 0.9, 0.5, 1.0), colour_end=(1.0, 0.7, 0.3, 0.0),
        alpha_var=0.2),
    # Fireflies drifting over the menu.
    "data/ParticleSystem/fireflies.psi": psi(
        emission=6, lifetime=-1, life_min=3, life_max=5, direction=0, spread=2 * math.pi,
        speed_min=6, speed_max=20, tangential_min=-8, tangential_max=8, size_start=0.3, size_end=0.5,
        size_var=0.2, colour_start=(0.9, 1.0, 0.6, 0.0), colour_end=(1.0, 0.9, 0.4, 0.9), alpha_var=0.3),
    # The burst around a hinted object.
    "data/ParticleSystem/hint.psi": psi(
        emission=120, lifetime=0.6, life_min=0.6, life_max=1.2, direction=0, spread=2 * math.pi,
        speed_min=60, speed_max=140, radial_min=-60, radial_max=-20, size_start=0.8, size_end=0.2,
        size_var=0.2, spin_start=2, spin_end=4, colour_start=(0.7, 0.95, 1.0, 1.0),
        colour_end=(0.9, 1.0, 1.0, 0.0)),
    # The sparkle where a tool is used.
    "data/ParticleSystem/tool.psi": psi(
        emission=200, lifetime=0.3, life_min=0.4, life_max=0.8, direction=0, spread=2 * math.pi,
        speed_min=40, speed_max=120, gravity_min=60, gravity_max=120, size_start=0.6, size_end=0.1,
        colour_start=(1.0, 1.0, 0.8, 1.0), colour_end=(1.0, 0.8, 0.3, 0.0)),
}


def main():
    for path, data in SYSTEMS.items():
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        print("particles:", path)


if __name__ == "__main__":
    main()
