"""A very small 2D rasteriser for the generated pictures of the sample game.

Shapes are signed-distance functions, so their edges are anti-aliased for
free: the coverage of a pixel is clamp(0.5 - distance, 0, 1). Colours are
(r, g, b, a) tuples of 0..255; drawing is "source over" on straight alpha.
Only the Python 3 standard library is used (zlib and struct write the PNG).
"""

import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    """Colour a to colour b, t in 0..1."""
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def shade(c, f):
    """The colour lighter (f > 1) or darker (f < 1), alpha kept."""
    return (clamp(c[0] * f, 0, 255), clamp(c[1] * f, 0, 255), clamp(c[2] * f, 0, 255), c[3] if len(c) > 3 else 255)


def rgba(hexstr, a=255):
    hexstr = hexstr.lstrip("#")
    return (int(hexstr[0:2], 16), int(hexstr[2:4], 16), int(hexstr[4:6], 16), a)


class Canvas:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    # -- pixels ---------------------------------------------------------------
    def blend(self, x, y, c, cover=1.0):
        a = (c[3] / 255.0) * cover
        if a <= 0:
            return
        p = self.px[y * self.w + x]
        da = p[3] / 255.0
        oa = a + da * (1 - a)
        if oa <= 0:
            return
        for i in range(3):
            p[i] = (c[i] * a + p[i] * da * (1 - a)) / oa
        p[3] = oa * 255.0

    def set(self, x, y, c):
        self.px[y * self.w + x] = list(c)

    def get(self, x, y):
        return self.px[y * self.w + x]

    # -- fills ----------------------------------------------------------------
    def vgradient(self, stops, y0=0, y1=None):
        """Vertical gradient through (t, colour) stops between rows y0 and y1."""
        y1 = self.h if y1 is None else y1
        for y in range(max(0, y0), min(self.h, y1)):
            t = (y - y0) / max(1, (y1 - y0 - 1))
            c = _stops(stops, t)
            for x in range(self.w):
                self.blend(x, y, c)

    def sdf(self, dist, colour, bbox=None, soft=1.0, paint=None):
        """Paints where dist(x, y) < 0; `paint(x, y)` may vary the colour."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 2), max(0, int(y0) - 2)
        x1, y1 = min(self.w, int(math.ceil(x1)) + 2), min(self.h, int(math.ceil(y1)) + 2)
        for y in range(y0, y1):
            py = y + 0.5
            for x in range(x0, x1):
                px = x + 0.5
                d = dist(px, py)
                cover = clamp(0.5 - d / soft)
                if cover > 0:
                    self.blend(x, y, paint(px, py) if paint else colour, cover)

    # -- shapes ---------------------------------------------------------------
    def circle(self, cx, cy, r, colour, paint=None, soft=1.0):
        self.sdf(lambda x, y: math.hypot(x - cx, y - cy) - r, colour, (cx - r, cy - r, cx + r, cy + r), soft, paint)

    def ellipse(self, cx, cy, rx, ry, colour, paint=None, angle=0.0, soft=1.0):
        ca, sa = math.cos(angle), math.sin(angle)

        def d(x, y):
            dx, dy = x - cx, y - cy
            u, v = dx * ca + dy * sa, -dx * sa + dy * ca
            k = math.hypot(u / rx, v / ry)
            return (k - 1) * min(rx, ry) if k > 0 else -min(rx, ry)

        r = max(rx, ry)
        self.sdf(d, colour, (cx - r, cy - r, cx + r, cy + r), soft, paint)

    def rect(self, x0, y0, x1, y1, colour, radius=0.0, paint=None, soft=1.0):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

        def d(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - radius

        self.sdf(d, colour, (x0, y0, x1, y1), soft, paint)

    def ring(self, cx, cy, r, width, colour, soft=1.0):
        self.sdf(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2, colour,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width), soft)

    def line(self, x0, y0, x1, y1, width, colour, soft=1.0):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9

        def d(x, y):
            t = clamp(((x - x0) * dx + (y - y0) * dy) / ll)
            return math.hypot(x - (x0 + t * dx), y - (y0 + t * dy)) - width / 2

        m = width
        self.sdf(d, colour, (min(x0, x1) - m, min(y0, y1) - m, max(x0, x1) + m, max(y0, y1) + m), soft)

    def polygon(self, pts, colour, paint=None, soft=1.0):
        n = len(pts)

        def d(x, y):
            best = 1e18
            inside = False
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                ll = ex * ex + ey * ey or 1e-9
                t = clamp(((x - ax) * ex + (y - ay) * ey) / ll)
                best = min(best, math.hypot(x - (ax + t * ex), y - (ay + t * ey)))
                if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                    inside = not inside
            return -best if inside else best

        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.sdf(d, colour, (min(xs), min(ys), max(xs), max(ys)), soft, paint)

    def glow(self, cx, cy, r, colour, power=2.0):
        """A soft round spot: full colour at the centre fading to nothing at r."""
        x0, y0 = max(0, int(cx - r)), max(0, int(cy - r))
        x1, y1 = min(self.w, int(cx + r) + 1), min(self.h, int(cy + r) + 1)
        for y in range(y0, y1):
            for x in range(x0, x1):
                t = 1 - math.hypot(x + 0.5 - cx, y + 0.5 - cy) / r
                if t > 0:
                    self.blend(x, y, colour, t ** power)

    # -- output ---------------------------------------------------------------
    def save_png(self, path, alpha=True):
        rows = bytearray()
        for y in range(self.h):
            rows.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                rows.extend(int(clamp(round(p[i]), 0, 255)) for i in range(4 if alpha else 3))
        png = b"\x89PNG\r\n\x1a\n"
        png += _chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6 if alpha else 2, 0, 0, 0))
        png += _chunk(b"IDAT", zlib.compress(bytes(rows), 9))
        png += _chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)


def _stops(stops, t):
    for i in range(len(stops) - 1):
        t0, c0 = stops[i]
        t1, c1 = stops[i + 1]
        if t <= t1:
            return mix(c0, c1, clamp((t - t0) / ((t1 - t0) or 1)))
    return stops[-1][1]


def _chunk(tag, data):
    return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)


def noise(x, y, seed=0):
    """A repeatable value in 0..1 for an integer lattice point."""
    n = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    n = ((n ^ (n >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((n ^ (n >> 16)) & 0xFFFF) / 65535.0
