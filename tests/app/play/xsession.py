"""The X side of the play test: a private Xvfb, screenshots read back from the
X server, window geometry and the close request a window manager would send.

Python 3 standard library; libX11 is reached through ctypes, the input goes
through xdotool (both in scripts/install-deps).
"""

import ctypes
import os
import struct
import subprocess
import time
import zlib

_x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
_x11.XOpenDisplay.restype = ctypes.c_void_p
_x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x11.XDefaultRootWindow.restype = ctypes.c_ulong
_x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x11.XGetImage.restype = ctypes.c_void_p
_x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                           ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_x11.XDestroyImage = None  # a macro in Xlib; the image's own destroy function is called instead
_x11.XInternAtom.restype = ctypes.c_ulong
_x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x11.XFlush.argtypes = [ctypes.c_void_p]
_x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                       ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                       ctypes.POINTER(ctypes.c_ulong)]
_x11.XFree.argtypes = [ctypes.c_void_p]


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Picture:
    """Pixels read back from the screen: rows of (r, g, b)."""

    def __init__(self, w, h, rows):
        self.w, self.h, self.rows = w, h, rows

    def pixel(self, x, y):
        return self.rows[y][x]

    def mean(self, x1, y1, x2, y2):
        """The mean colour of the rectangle [x1, x2) x [y1, y2), clipped to the picture."""
        x1, y1 = max(0, int(x1)), max(0, int(y1))
        x2, y2 = min(self.w, int(x2)), min(self.h, int(y2))
        n = max(1, (x2 - x1) * (y2 - y1))
        s = [0, 0, 0]
        for y in range(y1, y2):
            row = self.rows[y]
            for x in range(x1, x2):
                p = row[x]
                s[0] += p[0]
                s[1] += p[1]
                s[2] += p[2]
        return tuple(v / n for v in s)

    def save_png(self, path):
        raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in self.rows)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class XSession:
    """An Xvfb of our own, and a connection to it."""

    def __init__(self, width=1280, height=1024):
        read, write = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write), "-screen", "0", "%dx%dx24" % (width, height), "-nolisten", "tcp"],
            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        with os.fdopen(read, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()
        self.display = _x11.XOpenDisplay(self.name.encode())
        if not self.display:
            raise RuntimeError("cannot open the display " + self.name)
        self.root = _x11.XDefaultRootWindow(self.display)

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None
        if self.server.poll() is None:
            self.server.terminate()
            self.server.wait(10)

    def env(self):
        return {"DISPLAY": self.name}

    def xdotool(self, *args):
        out = subprocess.run(["xdotool"] + [str(a) for a in args], env=dict(os.environ, DISPLAY=self.name),
                             capture_output=True, text=True, timeout=30)
        return out.stdout.strip()

    def find_window(self, title, timeout=30.0):
        deadline = time.time() + timeout
        while time.time() < deadline:
            ids = self.xdotool("search", "--name", "^" + title + "$").split()
            if ids:
                return int(ids[-1])
            time.sleep(0.1)
        raise RuntimeError("no window named " + title)

    def origin(self, window):
        """The window's top-left corner on the screen, and its size."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _x11.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                   ctypes.byref(child))
        geometry = self.xdotool("getwindowgeometry", window)
        size = geometry.split("Geometry:")[-1].strip().split("x")
        return x.value, y.value, int(size[0]), int(size[1])

    def screenshot(self, x, y, w, h):
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError("cannot read the screen back")
        img = ctypes.cast(image, ctypes.POINTER(_XImage)).contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * h)
        stride = img.bytes_per_line
        rows = []
        for row in range(h):
            base = row * stride
            line = raw[base:base + 4 * w]
            rows.append([(line[i + 2], line[i + 1], line[i]) for i in range(0, 4 * w, 4)])
        img.destroy_image(image)
        return Picture(w, h, rows)

    def request_close(self, window):
        """What a window manager sends for its close button: WM_DELETE_WINDOW."""
        event = _Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = _x11.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.client.format = 32
        event.client.data[0] = _x11.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.client.data[1] = 0  # CurrentTime
        _x11.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        _x11.XFlush(self.display)
