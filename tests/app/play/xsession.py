"""The X side of the play test: a private Xvfb, with or without a window
manager, screenshots read back from the X server, window geometry and the
close request a window manager would send.

Python 3 standard library; libX11 is reached through ctypes, the input goes
through xdotool, the window manager is evilwm (all in scripts/install-deps).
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
_x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
_x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                    ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                    ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
_x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                            ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                            ctypes.POINTER(ctypes.c_uint)]
# A window that is gone (the program ended) must not end the test through
# Xlib's default handler: failing calls just report nothing.
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x11.XSetErrorHandler.argtypes = [_ERROR_HANDLER]
_x11.XSetErrorHandler.restype = ctypes.c_void_p
_ignore_errors = _ERROR_HANDLER(lambda display, event: 0)
_x11.XSetErrorHandler(_ignore_errors)


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p),
                ("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p))]


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Picture:
    """Pixels read back from the screen, (r, g, b) each, kept as the server sent them."""

    def __init__(self, w, h, raw, stride):
        self.w, self.h, self.raw, self.stride = w, h, raw, stride

    def pixel(self, x, y):
        i = y * self.stride + 4 * x
        raw = self.raw
        return raw[i + 2], raw[i + 1], raw[i]

    def mean(self, x1, y1, x2, y2):
        """The mean colour of the rectangle [x1, x2) x [y1, y2), clipped to the picture."""
        x1, y1 = max(0, int(x1)), max(0, int(y1))
        x2, y2 = min(self.w, int(x2)), min(self.h, int(y2))
        n = max(1, (x2 - x1) * (y2 - y1))
        s = [0, 0, 0]
        raw, stride = self.raw, self.stride
        for y in range(y1, y2):
            base = y * stride
            for i in range(base + 4 * x1, base + 4 * x2, 4):
                s[0] += raw[i + 2]
                s[1] += raw[i + 1]
                s[2] += raw[i]
        return tuple(v / n for v in s)

    def save_png(self, path):
        rows = []
        for y in range(self.h):
            line = self.raw[y * self.stride:y * self.stride + 4 * self.w]
            rgb = bytearray(3 * self.w)
            rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
            rows.append(b"\0" + bytes(rgb))
        raw = b"".join(rows)

        def chunk(tag, data):
            return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


class XSession:
    """An Xvfb of our own, and a connection to it."""

    def __init__(self, width=1280, height=1024, window_manager=False):
        self.width, self.height = width, height
        self.window_manager = None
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
            self.close()
            raise RuntimeError("cannot open the display " + self.name)
        self.root = _x11.XDefaultRootWindow(self.display)
        if window_manager:
            self.start_window_manager()

    def start_window_manager(self, timeout=10.0):
        """A small window manager, as most desktops have one: it frames windows and
        makes a window that asks for full screen as large as the screen. It is
        ready once it names itself on the root window. ("fixed" is a font every
        X server has built in; PLAY_WM names another window manager to try.)"""
        command = os.environ.get("PLAY_WM", "evilwm -fn fixed").split()
        try:
            self.window_manager = subprocess.Popen(command, env=dict(os.environ, DISPLAY=self.name),
                                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as e:
            self.close()
            raise RuntimeError("cannot start the window manager %s (scripts/install-deps installs it): %s" %
                               (command[0], e))
        deadline = time.time() + timeout
        while not self._root_has(b"_NET_SUPPORTING_WM_CHECK"):
            if self.window_manager.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError("the window manager did not start")
            time.sleep(0.05)

    def _root_has(self, name):
        atom = _x11.XInternAtom(self.display, name, 0)
        kind, fmt, n, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        status = _x11.XGetWindowProperty(self.display, self.root, atom, 0, 1, 0, 0, ctypes.byref(kind),
                                         ctypes.byref(fmt), ctypes.byref(n), ctypes.byref(after), ctypes.byref(data))
        if data.value:
            _x11.XFree(data)
        return status == 0 and kind.value != 0

    def close(self):
        if self.display:
            _x11.XCloseDisplay(self.display)
            self.display = None
        for process in (self.window_manager, self.server):
            if process and process.poll() is None:
                process.terminate()
                process.wait(10)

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

    def geometry(self, window):
        """The window's top-left corner on the screen and its size; None once it is gone."""
        attributes = _WindowAttributes()
        if not _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        if not _x11.XTranslateCoordinates(self.display, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                          ctypes.byref(child)):
            return None
        return x.value, y.value, attributes.width, attributes.height

    def shown_windows(self):
        """The windows on the screen: the root's children that are mapped and
        viewable (without a window manager, every program's top-level window)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, n = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not _x11.XQueryTree(self.display, self.root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(n)):
            return []
        ids = [children[i] for i in range(n.value)]
        if children:
            _x11.XFree(children)
        shown = []
        for window in ids:
            attributes = _WindowAttributes()
            if _x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)) and \
                    attributes.map_state == 2:  # IsViewable
                shown.append(window)
        return shown

    def screenshot(self, x, y, w, h):
        """The screen's pixels in the rectangle, cut off at the screen's right and bottom edges;
        the rectangle must start on the screen (its pixels are read from its own corner)."""
        if x < 0 or y < 0 or x >= self.width or y >= self.height:
            raise RuntimeError("the rectangle at (%d, %d) starts off the screen" % (x, y))
        w, h = min(w, self.width - x), min(h, self.height - y)
        image = _x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, 2)  # ZPixmap
        if not image:
            raise RuntimeError("cannot read the screen back")
        img = ctypes.cast(image, ctypes.POINTER(_XImage)).contents
        raw = ctypes.string_at(img.data, img.bytes_per_line * h)
        picture = Picture(w, h, raw, img.bytes_per_line)
        img.destroy_image(image)
        return picture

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
