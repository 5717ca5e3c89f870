#!/usr/bin/env python3
"""Draws every picture of the sample game into data/Textures (PNG).

Python 3 standard library only. Run from the repository root:
    python3 scripts/assets/pictures.py [name ...]
With names, only the pictures whose file path contains one of them are made.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from raster import Canvas, clamp, mix, noise, rgba, shade  # noqa: E402

OUT = "data/Textures"
PICTURES = {}


def picture(path):
    def register(fn):
        PICTURES[path] = fn
        return fn
    return register


# Palette ----------------------------------------------------------------------
GOLD = rgba("e6c45a")
GOLD_DARK = rgba("9c7a2a")
CREAM = rgba("f4ead2")
TEAL = rgba("1f4a52")
TEAL_DARK = rgba("12303a")
WOOD = rgba("6b4428")
WOOD_DARK = rgba("3e2616")
INK = rgba("2a1a10")
WHITE = (255, 255, 255, 255)


def outline_shape(c, draw, colour, edge, width=2.0):
    """Draws a shape twice: grown by `width` in the edge colour, then itself."""
    draw(c, edge, width)
    draw(c, colour, 0.0)


# User interface ---------------------------------------------------------------
def button(w, h, top, bottom, rim):
    c = Canvas(w, h)
    c.rect(1, 1, w - 1, h - 1, rim, radius=h / 2 - 1)
    c.rect(4, 4, w - 4, h - 4, top, radius=h / 2 - 4,
           paint=lambda x, y: mix(top, bottom, clamp((y - 4) / (h - 8))))
    c.rect(10, 6, w - 10, h / 2 - 1, (255, 255, 255, 46), radius=h / 4)
    return c


@picture("ui/button_up.png")
def _():
    return button(280, 60, rgba("2f6b6f"), rgba("173c42"), GOLD_DARK)


@picture("ui/button_over.png")
def _():
    return button(280, 60, rgba("3f8c8f"), rgba("1f5257"), GOLD)


@picture("ui/button_down.png")
def _():
    return button(280, 60, rgba("173c42"), rgba("2f6b6f"), GOLD)


@picture("ui/button_small_up.png")
def _():
    return button(150, 44, rgba("2f6b6f"), rgba("173c42"), GOLD_DARK)


@picture("ui/button_small_over.png")
def _():
    return button(150, 44, rgba("3f8c8f"), rgba("1f5257"), GOLD)


@picture("ui/button_small_down.png")
def _():
    return button(150, 44, rgba("173c42"), rgba("2f6b6f"), GOLD)


def arrow(top, bottom, rim):
    """A round button of 44 x 44 with an arrow pointing up (the resource script flips it for down)."""
    c = button(44, 44, top, bottom, rim)
    c.polygon([(22, 12), (33, 29), (11, 29)], CREAM)
    return c


@picture("ui/arrow_up.png")
def _():
    return arrow(rgba("2f6b6f"), rgba("173c42"), GOLD_DARK)


@picture("ui/arrow_over.png")
def _():
    return arrow(rgba("3f8c8f"), rgba("1f5257"), GOLD)


@picture("ui/arrow_down.png")
def _():
    return arrow(rgba("173c42"), rgba("2f6b6f"), GOLD)


@picture("ui/frame.png")
def _():
    w, h = 640, 520
    c = Canvas(w, h)
    c.rect(0, 0, w, h, GOLD_DARK, radius=26)
    c.rect(4, 4, w - 4, h - 4, (20, 44, 50, 238), radius=22,
           paint=lambda x, y: mix((28, 62, 68, 240), (12, 30, 36, 240), y / h))
    c.rect(14, 14, w - 14, h - 14, (230, 196, 90, 0), radius=16)
    c.ring(26, 26, 8, 2, GOLD)
    c.ring(w - 26, 26, 8, 2, GOLD)
    c.ring(26, h - 26, 8, 2, GOLD)
    c.ring(w - 26, h - 26, 8, 2, GOLD)
    return c


@picture("ui/logo.png")
def _():
    """The game's emblem: a golden ring around a leaf and a star."""
    w = h = 200
    c = Canvas(w, h)
    c.glow(100, 100, 100, (255, 230, 150, 120), 2.5)
    c.circle(100, 100, 80, TEAL_DARK)
    c.ring(100, 100, 80, 8, GOLD)
    c.ring(100, 100, 66, 2, GOLD_DARK)
    leaf = [(100, 40), (135, 80), (128, 130), (100, 160), (72, 130), (65, 80)]
    c.polygon(leaf, rgba("6fae5a"), paint=lambda x, y: mix(rgba("9bd17a"), rgba("3f7a3a"), clamp((y - 40) / 120)))
    c.line(100, 52, 100, 158, 3, rgba("2f5a2a"))
    for k in range(4):
        y = 80 + k * 18
        c.line(100, y + 10, 82, y, 2, rgba("2f5a2a"))
        c.line(100, y + 10, 118, y, 2, rgba("2f5a2a"))
    star(c, 150, 52, 14, 6, GOLD)
    return c


def star(c, cx, cy, r1, r2, colour, points=5, angle=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r1 if i % 2 == 0 else r2
        a = angle + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    c.polygon(pts, colour)


@picture("ui/logo_mini.png")
def _():
    c = Canvas(120, 120)
    c.circle(60, 60, 50, TEAL_DARK)
    c.ring(60, 60, 50, 6, GOLD)
    star(c, 60, 60, 30, 12, GOLD)
    return c


@picture("ui/studio_mini.png")
def _():
    """The studio's small mark for the credits: three gold rhombi."""
    c = Canvas(160, 80)
    for i, x in enumerate((40, 80, 120)):
        col = mix(GOLD, CREAM, i / 2)
        c.polygon([(x, 10), (x + 24, 40), (x, 70), (x - 24, 40)], col)
    return c


@picture("ui/panel.png")
def _():
    w, h = 1024, 120
    c = Canvas(w, h)
    c.rect(0, 0, w, h + 30, GOLD_DARK, radius=30)
    c.rect(3, 3, w - 3, h + 30, WOOD, radius=27,
           paint=lambda x, y: shade(mix(rgba("7a5030"), rgba("4a2e1a"), y / h), 0.92 + 0.16 * noise(int(x / 7), int(y / 2), 3)))
    # the dark inlay where the task list is written: the program draws the rows
    # in a light tan (0xFFB49970), the flagged one in gold
    c.rect(218, 12, 822, 112, GOLD_DARK, radius=14)
    c.rect(220, 14, 820, 110, rgba("2b1a0e"), radius=12,
           paint=lambda x, y: shade(rgba("2b1a0e"), 0.9 + 0.2 * noise(int(x / 3), int(y / 3), 5)))
    c.rect(220, 14, 820, 22, (0, 0, 0, 70), radius=6)
    # the inventory's pocket on the left, the hint's socket on the right
    c.rect(20, 16, 200, 108, rgba("2e1c10"), radius=14)
    c.ring(924, 62, 46, 6, GOLD_DARK)
    return c


@picture("ui/hint.png")
def _():
    c = Canvas(96, 96)
    c.glow(48, 48, 48, (150, 230, 255, 150), 2)
    c.circle(48, 48, 36, rgba("3aa7c9"), paint=lambda x, y: mix(rgba("c8f4ff"), rgba("1b6b8f"), clamp(math.hypot(x - 38, y - 36) / 50)))
    star(c, 48, 48, 20, 8, (255, 255, 255, 230))
    c.circle(38, 36, 8, (255, 255, 255, 120))
    return c


@picture("ui/hint_fill.png")
def _():
    c = Canvas(84, 12)
    c.rect(0, 0, 84, 12, rgba("7fe0ff"), radius=6)
    return c


@picture("ui/menu_button_icon.png")
def _():
    c = Canvas(64, 40)
    c.rect(0, 0, 64, 40, GOLD_DARK, radius=10)
    c.rect(3, 3, 61, 37, TEAL, radius=8)
    for y in (12, 20, 28):
        c.line(18, y, 46, y, 4, CREAM)
    return c


@picture("ui/slider_bg.png")
def _():
    c = Canvas(300, 24)
    c.rect(0, 4, 300, 20, rgba("0b1e24"), radius=8)
    c.rect(2, 6, 298, 18, rgba("2a4a52"), radius=6)
    return c


@picture("ui/slider_fill.png")
def _():
    c = Canvas(300, 24)
    c.rect(2, 6, 298, 18, GOLD, radius=6, paint=lambda x, y: mix(rgba("f6dc7a"), rgba("b08a30"), (y - 6) / 12))
    return c


@picture("ui/slider_knob.png")
def _():
    c = Canvas(36, 36)
    c.circle(18, 18, 16, GOLD_DARK)
    c.circle(18, 18, 13, CREAM, paint=lambda x, y: mix((255, 250, 235, 255), rgba("d9c9a0"), clamp((y - 5) / 26)))
    return c


@picture("ui/check_off.png")
def _():
    c = Canvas(40, 40)
    c.rect(2, 2, 38, 38, GOLD_DARK, radius=8)
    c.rect(5, 5, 35, 35, rgba("0f262c"), radius=6)
    return c


@picture("ui/check_on.png")
def _():
    c = Canvas(40, 40)
    c.rect(2, 2, 38, 38, GOLD, radius=8)
    c.rect(5, 5, 35, 35, rgba("0f262c"), radius=6)
    c.line(11, 21, 18, 29, 5, rgba("9be27a"))
    c.line(18, 29, 30, 11, 5, rgba("9be27a"))
    return c


@picture("ui/field.png")
def _():
    c = Canvas(360, 52)
    c.rect(0, 0, 360, 52, GOLD_DARK, radius=10)
    c.rect(3, 3, 357, 49, rgba("f4ead2"), radius=8)
    return c


@picture("ui/list_bg.png")
def _():
    c = Canvas(360, 230)
    c.rect(0, 0, 360, 230, GOLD_DARK, radius=12)
    c.rect(3, 3, 357, 227, rgba("0e252b"), radius=10)
    return c


@picture("ui/list_select.png")
def _():
    c = Canvas(340, 34)
    c.rect(0, 0, 340, 34, rgba("3f8c8f"), radius=10)
    c.rect(2, 2, 338, 32, rgba("2f6b6f"), radius=8)
    return c


@picture("ui/cursor.png")
def _():
    """Two frames of the pointer, 32 x 32 each: plain, then with a glint."""
    c = Canvas(64, 32)
    for f in range(2):
        ox = f * 32
        arrow = [(ox + 2, 2), (ox + 2, 26), (ox + 9, 20), (ox + 14, 30), (ox + 18, 28), (ox + 13, 18), (ox + 22, 18)]
        c.polygon(arrow, INK)
        inner = [(ox + 4, 6), (ox + 4, 22), (ox + 9, 17), (ox + 14, 27), (ox + 16, 26), (ox + 11, 16), (ox + 18, 16)]
        c.polygon(inner, CREAM)
        if f == 1:
            star(c, ox + 24, 7, 6, 2, GOLD)
    return c


@picture("ui/cursor_hand.png")
def _():
    c = Canvas(32, 32)
    c.rect(8, 12, 26, 30, INK, radius=6)
    c.rect(10, 14, 24, 28, CREAM, radius=5)
    c.rect(9, 2, 15, 18, INK, radius=3)
    c.rect(10.5, 3.5, 13.5, 16, CREAM, radius=2)
    return c


@picture("ui/cursor_glass.png")
def _():
    c = Canvas(32, 32)
    c.ring(13, 13, 9, 3, INK)
    c.circle(13, 13, 7.5, (200, 240, 255, 120))
    c.line(20, 20, 29, 29, 4, INK)
    return c


@picture("ui/wrong.png")
def _():
    c = Canvas(64, 64)
    c.glow(32, 32, 32, (255, 80, 60, 90), 2)
    c.line(16, 16, 48, 48, 9, rgba("d8352a"))
    c.line(48, 16, 16, 48, 9, rgba("d8352a"))
    return c


@picture("ui/particle.png")
def _():
    c = Canvas(32, 32)
    c.glow(16, 16, 16, WHITE, 1.6)
    return c


@picture("ui/sparkle.png")
def _():
    c = Canvas(32, 32)
    c.glow(16, 16, 12, (255, 255, 255, 200), 2)
    star(c, 16, 16, 15, 3, WHITE, points=4)
    return c


@picture("ui/hint_ring.png")
def _():
    c = Canvas(128, 128)
    c.glow(64, 64, 64, (160, 230, 255, 110), 1.5)
    c.ring(64, 64, 50, 6, (220, 250, 255, 255))
    for k in range(8):
        a = k * math.pi / 4
        c.line(64 + 54 * math.cos(a), 64 + 54 * math.sin(a), 64 + 62 * math.cos(a), 64 + 62 * math.sin(a), 3,
               (255, 255, 255, 220))
    return c


# Scenes -----------------------------------------------------------------------
def hills(c, base, amp, freq, phase, colour_top, colour_bottom, seed=0):
    for x in range(c.w):
        top = base + amp * math.sin(x * freq + phase) + amp * 0.4 * math.sin(x * freq * 2.7 + phase * 1.3)
        t0 = int(top)
        for y in range(max(0, t0), c.h):
            cov = 1.0 if y > top else clamp(1 - (top - y))
            col = mix(colour_top, colour_bottom, clamp((y - top) / (c.h - top + 1)))
            col = shade(col, 0.96 + 0.08 * noise(x // 5, y // 5, seed))
            c.blend(x, y, col, cov)


def tree(c, x, ground, height, crown, leaf):
    c.rect(x - 12, ground - height, x + 12, ground, WOOD_DARK, radius=4,
           paint=lambda px, py: shade(WOOD, 0.8 + 0.3 * noise(int(px / 3), int(py / 9), 9)))
    for dx, dy, r in ((0, -height - 10, crown), (-crown * 0.7, -height + 20, crown * 0.75),
                      (crown * 0.7, -height + 20, crown * 0.75)):
        cx, cy = x + dx, ground + dy
        c.circle(cx, cy, r, leaf, paint=lambda px, py, cx=cx, cy=cy, r=r: shade(
            mix(shade(leaf, 1.25), shade(leaf, 0.7), clamp((py - cy + r) / (2 * r))),
            0.9 + 0.2 * noise(int(px / 6), int(py / 6), 4)))


@picture("scenes/menu/background.png")
def _():
    c = Canvas(1024, 768)
    c.vgradient([(0, rgba("0b1430")), (0.55, rgba("2b3f6e")), (1, rgba("d08a5c"))])
    for i in range(140):
        x, y = noise(i, 1, 7) * 1024, noise(i, 2, 7) * 420
        c.circle(x, y, 0.6 + 1.2 * noise(i, 3, 7), (255, 255, 235, int(120 + 120 * noise(i, 4, 7))))
    c.glow(800, 150, 90, (255, 245, 210, 80), 2)
    c.circle(800, 150, 42, rgba("fff4d0"))
    c.circle(818, 140, 38, (43, 63, 110, 140))
    hills(c, 520, 30, 0.006, 1.0, rgba("2a3550"), rgba("1a2238"), 1)
    # a castle on the far hill
    for x0, w, h in ((200, 40, 150), (240, 70, 110), (310, 40, 170), (350, 60, 100)):
        c.rect(x0, 520 - h, x0 + w, 540, rgba("141a2c"))
        for k in range(0, w, 14):
            c.rect(x0 + k, 520 - h - 10, x0 + k + 8, 520 - h, rgba("141a2c"))
    for x0, y0 in ((255, 450), (322, 400), (362, 462)):
        c.rect(x0, y0, x0 + 8, y0 + 14, rgba("f2c46a"), radius=2)
    hills(c, 600, 40, 0.004, 2.3, rgba("1c2a3a"), rgba("0c121c"), 2)
    return c


@picture("scenes/garden/background.png")
def _():
    c = Canvas(1024, 768)
    c.vgradient([(0, rgba("8fc8ee")), (0.6, rgba("d8eef6")), (1, rgba("f6efd8"))], 0, 420)
    c.glow(180, 90, 120, (255, 250, 210, 160), 2)
    c.circle(180, 90, 40, rgba("fff6c8"))
    for cx, cy, s in ((420, 90, 1.0), (700, 60, 0.8), (900, 130, 0.7)):
        for dx, dy, r in ((0, 0, 34), (36, 8, 28), (-34, 10, 26), (12, -18, 26)):
            c.circle(cx + dx * s, cy + dy * s, r * s, (255, 255, 255, 230))
    hills(c, 360, 25, 0.005, 0.4, rgba("9cc98a"), rgba("6fa564"), 11)
    hills(c, 430, 18, 0.008, 2.0, rgba("7db865"), rgba("4f8a45"), 12)
    # the path
    c.polygon([(470, 430), (560, 430), (760, 768), (300, 768)], rgba("d9c39a"),
              paint=lambda x, y: shade(rgba("d9c39a"), 0.9 + 0.15 * noise(int(x / 4), int(y / 4), 13)))
    tree(c, 120, 520, 170, 95, rgba("4f8f45"))
    tree(c, 900, 500, 150, 85, rgba("5a9a48"))
    # a fence
    for x in range(600, 1024, 40):
        c.rect(x, 440, x + 12, 520, rgba("c8a070"), radius=3)
    c.rect(590, 460, 1024, 470, rgba("b08a5a"))
    c.rect(590, 492, 1024, 502, rgba("b08a5a"))
    # bushes and flowers in the grass
    for i in range(30):
        x, y = noise(i, 5, 14) * 1024, 560 + noise(i, 6, 14) * 200
        col = (rgba("f2b8c8"), rgba("fff2a0"), rgba("c8b8f8"))[i % 3]
        c.circle(x, y, 4, col)
        c.circle(x, y, 1.6, rgba("e6a030"))
    return c


@picture("scenes/library/background.png")
def _():
    c = Canvas(1024, 768)
    c.vgradient([(0, rgba("3a2418")), (1, rgba("1e120a"))])
    # wall panels
    for x in range(0, 1024, 128):
        c.rect(x + 6, 40, x + 122, 360, (90, 58, 36, 255), radius=6,
               paint=lambda px, py: shade(rgba("5a3a24"), 0.9 + 0.2 * noise(int(px / 4), int(py / 30), 21)))
    # the shelves
    for y in (120, 230, 340):
        c.rect(20, y, 640, y + 14, rgba("2a180c"))
        x = 30
        i = 0
        while x < 620:
            w = 14 + int(noise(i, y, 22) * 14)
            h = 60 + int(noise(i, y + 1, 22) * 34)
            col = (rgba("7a2a2a"), rgba("2a4a6a"), rgba("3a6a3a"), rgba("8a6a2a"), rgba("5a3a6a"))[i % 5]
            c.rect(x, y - h, x + w, y, shade(col, 0.8 + 0.4 * noise(i, 9, 22)), radius=2)
            x += w + 2
            i += 1
    # the window with moonlight
    c.rect(720, 60, 960, 330, rgba("1a1008"), radius=10)
    c.rect(734, 74, 946, 316, rgba("1c2c4c"), paint=lambda x, y: mix(rgba("2c4470"), rgba("101c34"), (y - 74) / 242))
    c.circle(880, 130, 24, rgba("f2f0e0"))
    c.rect(836, 74, 844, 316, rgba("1a1008"))
    c.rect(734, 190, 946, 198, rgba("1a1008"))
    # the floor and the desk
    c.rect(0, 420, 1024, 768, rgba("3c2614"),
           paint=lambda x, y: shade(rgba("4a2e18"), 0.85 + 0.2 * noise(int(x / 90), int(y / 24), 23)))
    for y in range(440, 768, 48):
        c.rect(0, y, 1024, y + 2, (20, 10, 4, 160))
    c.rect(300, 470, 860, 500, rgba("5a3418"), radius=4)
    c.rect(320, 500, 350, 640, rgba("3a2210"))
    c.rect(810, 500, 840, 640, rgba("3a2210"))
    # a rug
    c.ellipse(180, 660, 150, 50, rgba("7a2a2a"))
    c.ellipse(180, 660, 120, 36, rgba("a84a3a"))
    c.glow(520, 300, 420, (40, 24, 10, 90), 1.0)
    return c


# Scene objects: drawn on transparent ground, sized for the scene ------------------
@picture("scenes/garden/apple.png")
def _():
    c = Canvas(60, 64)
    c.circle(30, 38, 22, rgba("c8302a"), paint=lambda x, y: mix(rgba("f06a4a"), rgba("8a1a16"), clamp(math.hypot(x - 22, y - 30) / 36)))
    c.line(30, 18, 33, 8, 3, WOOD_DARK)
    c.ellipse(42, 12, 10, 5, rgba("5aa040"), angle=-0.5)
    c.circle(22, 30, 5, (255, 255, 255, 110))
    return c


def mushroom(cap, spots):
    c = Canvas(56, 60)
    c.rect(20, 28, 36, 56, CREAM, radius=6)
    c.ellipse(28, 26, 26, 16, cap, paint=lambda x, y: mix(shade(cap, 1.2), shade(cap, 0.7), clamp((y - 10) / 30)))
    c.rect(2, 26, 54, 34, (0, 0, 0, 0))
    for x, y, r in spots:
        c.circle(x, y, r, (255, 250, 240, 255))
    return c


@picture("scenes/garden/mushroom.png")
def _():
    return mushroom(rgba("c84a2a"), ((18, 20, 4), (32, 15, 3.5), (40, 24, 3)))


@picture("scenes/garden/butterfly.png")
def _():
    c = Canvas(70, 56)
    for sx in (-1, 1):
        c.ellipse(35 + sx * 16, 18, 16, 14, rgba("7a5ad8"), angle=sx * 0.4,
                  paint=lambda x, y: mix(rgba("b89af8"), rgba("5a3ab8"), clamp(abs(x - 35) / 30)))
        c.ellipse(35 + sx * 12, 38, 11, 10, rgba("e87ab8"), angle=-sx * 0.4)
        c.circle(35 + sx * 18, 16, 4, (255, 255, 255, 200))
    c.ellipse(35, 28, 4, 18, INK)
    c.line(34, 12, 28, 2, 1.5, INK)
    c.line(36, 12, 42, 2, 1.5, INK)
    return c


@picture("scenes/garden/watering_can.png")
def _():
    c = Canvas(96, 70)
    body = rgba("4a8ab8")
    c.polygon([(56, 30), (90, 8), (94, 14), (62, 42)], shade(body, 0.85))
    c.rect(20, 24, 66, 66, body, radius=8, paint=lambda x, y: mix(shade(body, 1.3), shade(body, 0.75), (x - 20) / 46))
    c.ring(30, 24, 14, 5, shade(body, 0.7))
    c.rect(20, 24, 66, 30, shade(body, 1.1), radius=3)
    c.ellipse(91, 11, 6, 4, shade(body, 0.7), angle=-0.6)
    return c


@picture("scenes/garden/snail.png")
def _():
    c = Canvas(76, 50)
    c.ellipse(38, 42, 34, 7, rgba("c8b078"))
    c.ellipse(62, 30, 8, 14, rgba("c8b078"))
    c.line(60, 18, 56, 4, 2, rgba("a89058"))
    c.line(66, 18, 70, 4, 2, rgba("a89058"))
    c.circle(32, 26, 20, rgba("b06a30"), paint=lambda x, y: mix(rgba("e0a060"), rgba("7a4018"), clamp(math.hypot(x - 26, y - 20) / 30)))
    c.ring(32, 26, 12, 3, rgba("6a3410"))
    c.ring(32, 26, 5, 3, rgba("6a3410"))
    return c


@picture("scenes/garden/key.png")
def _():
    c = Canvas(80, 40)
    c.ring(18, 20, 12, 7, GOLD)
    c.rect(28, 16, 72, 24, GOLD, radius=3)
    c.rect(56, 24, 62, 34, GOLD)
    c.rect(66, 24, 72, 32, GOLD)
    c.circle(14, 16, 3, (255, 255, 255, 150))
    return c


@picture("scenes/garden/chest.png")
def _():
    """Two frames of 120 x 100: the chest shut, then open with its light."""
    c = Canvas(240, 100)
    for f in range(2):
        ox = f * 120
        c.rect(ox + 10, 40, ox + 110, 96, WOOD, radius=6,
               paint=lambda x, y: shade(WOOD, 0.85 + 0.25 * noise(int(x / 8), int(y / 3), 31)))
        for bx in (26, 94):
            c.rect(ox + bx - 4, 40, ox + bx + 4, 96, GOLD_DARK)
        if f == 0:
            c.rect(ox + 8, 22, ox + 112, 46, shade(WOOD, 1.1), radius=10)
            c.rect(ox + 52, 38, ox + 68, 56, GOLD, radius=3)
            c.circle(ox + 60, 46, 3, INK)
        else:
            c.rect(ox + 14, 4, ox + 106, 24, shade(WOOD, 0.8), radius=8)
            c.rect(ox + 14, 36, ox + 106, 46, rgba("2a180c"))
            c.glow(ox + 60, 40, 46, (255, 230, 140, 200), 1.6)
    return c


@picture("scenes/garden/ring.png")
def _():
    c = Canvas(48, 48)
    c.ellipse(24, 30, 17, 14, rgba("7a2030"))  # the velvet it rests on
    c.ring(24, 28, 13, 5, GOLD)
    c.polygon([(24, 4), (32, 12), (24, 20), (16, 12)], rgba("8ad8f8"))
    c.circle(21, 10, 2, WHITE)
    return c


@picture("scenes/library/book.png")
def _():
    c = Canvas(84, 60)
    c.polygon([(6, 20), (60, 8), (80, 30), (26, 44)], rgba("8a2a2a"))
    c.polygon([(26, 44), (80, 30), (80, 38), (26, 54)], CREAM)
    c.polygon([(6, 20), (26, 44), (26, 54), (6, 30)], rgba("6a1a1a"))
    c.line(30, 26, 62, 18, 2, GOLD)
    return c


@picture("scenes/library/candle.png")
def _():
    c = Canvas(40, 90)
    c.glow(20, 18, 20, (255, 210, 120, 160), 1.5)
    c.ellipse(20, 18, 6, 12, rgba("ffd060"))
    c.ellipse(20, 22, 3, 6, rgba("fff4d0"))
    c.rect(12, 30, 28, 82, CREAM, radius=3, paint=lambda x, y: mix(rgba("fffaf0"), rgba("d8ccb0"), (x - 12) / 16))
    c.ellipse(20, 84, 16, 5, GOLD_DARK)
    return c


@picture("scenes/library/hourglass.png")
def _():
    c = Canvas(56, 84)
    c.rect(4, 2, 52, 10, WOOD, radius=3)
    c.rect(4, 74, 52, 82, WOOD, radius=3)
    c.polygon([(10, 10), (46, 10), (30, 42), (46, 74), (10, 74), (26, 42)], (200, 230, 240, 150))
    c.polygon([(16, 58), (40, 58), (44, 72), (12, 72)], rgba("e6c45a"))
    c.polygon([(20, 18), (36, 18), (28, 34)], rgba("e6c45a"))
    c.rect(6, 10, 10, 74, WOOD_DARK)
    c.rect(46, 10, 50, 74, WOOD_DARK)
    return c


@picture("scenes/library/feather.png")
def _():
    c = Canvas(40, 96)
    c.ellipse(20, 42, 12, 38, rgba("e8e0f0"), paint=lambda x, y: mix(rgba("ffffff"), rgba("9a8ac8"), clamp(abs(x - 20) / 14)))
    c.line(20, 8, 20, 92, 2, rgba("6a5a8a"))
    return c


@picture("scenes/library/scroll.png")
def _():
    c = Canvas(90, 50)
    c.rect(14, 10, 76, 40, rgba("efe2c0"))
    for y in (18, 25, 32):
        c.line(22, y, 68, y, 1.5, (120, 90, 60, 200))
    c.ellipse(12, 25, 8, 20, rgba("d8c8a0"))
    c.ellipse(78, 25, 8, 20, rgba("d8c8a0"))
    c.line(40, 8, 50, 44, 3, rgba("c83a2a"))
    return c


@picture("scenes/library/matches.png")
def _():
    c = Canvas(70, 44)
    c.rect(4, 12, 66, 40, rgba("c8402a"), radius=4)
    c.rect(8, 16, 62, 36, rgba("e6c45a"), radius=3)
    c.line(20, 10, 50, 2, 3, rgba("e8d8b0"))
    c.circle(50, 2.5, 3.5, rgba("8a1a10"))
    return c


@picture("scenes/library/lantern.png")
def _():
    """Two frames of 90 x 130: the lantern dark, then lit."""
    c = Canvas(180, 130)
    for f in range(2):
        ox = f * 90
        if f == 1:
            c.glow(ox + 45, 70, 45, (255, 210, 110, 200), 1.2)
        c.rect(ox + 30, 6, ox + 60, 16, rgba("2a2a2a"), radius=4)
        c.ring(ox + 45, 8, 7, 3, rgba("2a2a2a"))
        glass = (255, 220, 130, 230) if f == 1 else (60, 70, 80, 200)
        c.rect(ox + 22, 22, ox + 68, 112, glass, radius=6)
        c.rect(ox + 16, 16, ox + 74, 24, rgba("3a3a3a"), radius=3)
        c.rect(ox + 16, 110, ox + 74, 124, rgba("3a3a3a"), radius=3)
        for x in (22, 44, 64):
            c.rect(ox + x, 22, ox + x + 4, 112, rgba("3a3a3a"))
        if f == 1:
            c.ellipse(ox + 45, 70, 7, 16, rgba("fff4c8"))
    return c


@picture("scenes/library/letter.png")
def _():
    c = Canvas(80, 56)
    c.rect(4, 6, 76, 52, rgba("f2ead8"), radius=3)
    c.polygon([(4, 6), (76, 6), (40, 32)], rgba("e0d4b8"))
    c.circle(40, 32, 7, rgba("b0302a"))
    return c


def main():
    wanted = sys.argv[1:]
    for path, draw in sorted(PICTURES.items()):
        if wanted and not any(w in path for w in wanted):
            continue
        out = os.path.join(OUT, path)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        draw().save_png(out)
        print("pictures:", out, os.path.getsize(out), "bytes")


if __name__ == "__main__":
    main()
