#!/usr/bin/env python3
"""The game in a real X window, on a private Xvfb display with no window manager.

It starts the real binary windowed (SDL's x11 driver, a fresh store in a temporary folder),
clicks Play, presses near the ball, switches to full screen and back (F11), resizes the window,
opens the developer console on its key, types lines into it and closes it (F1), and closes the
window the way a window manager does (WM_DELETE_WINDOW). After every toggle or resize it checks,
against the X window's real size, that the game draws there (its log line, and the letterbox
bars and picture in a capture of the window) and that a press maps through the letterbox (the
logged screen point, and a press near the ball knocks it). At the end the store must show the
one run.

Usage: real_window_test.py RIMSHOT_BINARY
A missing Xvfb, xdotool or xwd is a failure: scripts/setup installs them.
"""
import contextlib
import ctypes
import json
import math
import os
import re
import shutil
import sqlite3
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import (WAIT, Failure, check, game_env, headless_env, helper_env, run,  # noqa: E402
                            start, test_main, wait_for)

SCREEN = (1280, 1024)        # the Xvfb screen: what full screen covers without a window manager
WINDOW = (540, 960)          # the game's default window, its logical screen too
RESIZED = (800, 600)         # a landscape window: bars left and right
PRESS_GAP = 0.25             # between presses that look for the ball

OUTPUT_RE = re.compile(r"^window: output (\d+)x(\d+), viewport (-?\d+),(-?\d+) (\d+)x(\d+)$")
PRESS_RE = re.compile(r"^pointer: press at window (-?\d+),(-?\d+), screen (-?\d+),(-?\d+)$")
KNOCK_RE = re.compile(r"^tap: ([1-9]\d*) balls? knocked$")


# ------------------------------------------------------------------------------ the display

class Xvfb:
    def __init__(self, log_path):
        read_fd, write_fd = os.pipe()
        self.log = open(log_path, "wb")
        # -displayfd: the server takes the first free display number and writes it to us.
        self.proc = start(
            ["Xvfb", "-displayfd", write_fd, "-screen", "0", "%dx%dx24" % SCREEN, "-nolisten", "tcp", "-noreset"],
            helper_env(), stdout=self.log, stderr=subprocess.STDOUT, pass_fds=(write_fd,), text=False)
        os.close(write_fd)
        number = b""
        end = time.monotonic() + WAIT
        os.set_blocking(read_fd, False)
        while not number.endswith(b"\n"):
            if self.proc.poll() is not None:
                raise Failure("Xvfb ended at start (see %s)" % log_path)
            if time.monotonic() > end:
                raise Failure("Xvfb did not report its display")
            try:
                chunk = os.read(read_fd, 16)
            except BlockingIOError:
                chunk = b""
            if chunk:
                number += chunk
            else:
                time.sleep(0.05)
        os.close(read_fd)
        self.display = ":" + number.decode().strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.log.close()


class X:
    """The few X requests the tools do not make: a window's real geometry, and the close."""

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Attributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("cls", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    def __init__(self, display):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        self.lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_void_p]
        self.lib.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_void_p]
        self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.dpy = self.lib.XOpenDisplay(display.encode())
        check(self.dpy, "cannot open the X display " + display)

    def geometry(self, window):
        """(x, y, w, h, viewable) of the window as the X server has it."""
        self.lib.XSync(self.dpy, 0)
        a = X.Attributes()
        if not self.lib.XGetWindowAttributes(self.dpy, window, ctypes.byref(a)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.dpy, window, self.lib.XDefaultRootWindow(self.dpy), 0, 0,
                                       ctypes.byref(x), ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value, a.width, a.height, a.map_state == 2  # IsViewable

    def close_window(self, window):
        """What a window manager sends when the user closes the window."""
        msg = X.ClientMessage()
        msg.type = 33  # ClientMessage
        msg.window = window
        msg.message_type = self.lib.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        msg.format = 32
        msg.data[0] = self.lib.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        msg.data[1] = 0  # CurrentTime
        buf = (ctypes.c_long * 24)()  # an XEvent is a union of 24 longs
        ctypes.memmove(buf, ctypes.byref(msg), ctypes.sizeof(msg))
        check(self.lib.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(buf)), "cannot send the close request")
        self.lib.XFlush(self.dpy)

    def close(self):
        self.lib.XCloseDisplay(self.dpy)


def capture(display, window):
    """The window's pixels as the X server shows them: (w, h, pixel(x, y) -> (r, g, b))."""
    data = run(["xwd", "-silent", "-id", window], helper_env(display), check=True, text=False).stdout
    f = struct.unpack(">25I", data[:100])
    header, w, h, byte_order, bpp, bpl = f[0], f[4], f[5], f[7], f[11], f[12]
    masks, ncolors = f[14:17], f[19]
    check(bpp == 32, "unexpected capture format: %d bits per pixel" % bpp)
    base = header + ncolors * 12
    fmt = "<I" if byte_order == 0 else ">I"
    shifts = [(m & -m).bit_length() - 1 for m in masks]

    def pixel(x, y):
        v = struct.unpack_from(fmt, data, base + y * bpl + x * 4)[0]
        return tuple((v & m) >> s for m, s in zip(masks, shifts))
    return w, h, pixel


# ------------------------------------------------------------------------------ the game

class Game:
    def __init__(self, binary, display, store, extra=(), stdout=subprocess.DEVNULL):
        self.display = display
        self.proc = start([binary, "--verbose", "--store", store, *extra], game_env(display), stdout=stdout)
        self.lines = []
        self.lock = threading.Lock()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()
        self.window = None

    def _read(self):
        for line in self.proc.stderr:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def log(self):
        with self.lock:
            return list(self.lines)

    def mark(self):
        """Where the log stands now: later waits look at what comes after."""
        return len(self.log())

    def find_line(self, pattern, since):
        for line in self.log()[since:]:
            m = pattern.match(line) if hasattr(pattern, "match") else (line == pattern)
            if m:
                return m
        return None

    def alive(self):
        return self.proc.poll() is None

    def tool(self, *args):
        run(["xdotool", *args], helper_env(self.display), check=True, text=False)

    def find_window(self):
        out = run(["xdotool", "search", "--name", "^Rimshot$"], helper_env(self.display)).stdout.split()
        return int(out[0]) if out else None

    def click(self, x, y):
        self.tool("mousemove", "--window", self.window, int(round(x)), int(round(y)), "click", "1")

    def key(self, name):
        # Keys go to the window under the pointer (no window manager moves the focus).
        self.tool("mousemove", "--window", self.window, 2, 2, "key", name)

    def stop(self):
        if self.alive():
            self.proc.kill()
        self.proc.wait()
        self.reader.join(5)


def headless_layout(binary):
    """Where Play and the falling ball are on the 540x960 screen, from the real scenes headless."""
    script = "wait 1.5\nfind btn_Play\nclick btn_Play\nwait 1.7\nfind ball\n"
    r = run([binary, "--headless", "--screen", "%dx%d" % WINDOW, "--store", ":memory:", "--script", "-"],
            headless_env(), input=script, timeout=WAIT * 2)
    check(r.returncode == 0, "the headless layout run failed: " + r.stderr)
    play, ball = [json.loads(line) for line in r.stdout.splitlines() if line.startswith("{")]
    p, b = play["screen"], ball["screen"]
    # Just below the ball's centre, where the tutorial asks for the finger.
    return (p["x"] + p["w"] / 2, p["y"] + p["h"] / 2), (b["x"] + b["w"] / 2, b["y"] + b["h"] * 0.75)


def letterbox(out_w, out_h):
    """The viewport the game must use in an output of that size: centred, portrait kept."""
    s = min(out_w / WINDOW[0], out_h / WINDOW[1])
    return (math.floor((out_w - WINDOW[0] * s) / 2), math.floor((out_h - WINDOW[1] * s) / 2),
            math.floor(WINDOW[0] * s + 0.5), math.floor(WINDOW[1] * s + 0.5), s)


def expect_drawn_to_window(game, x, since, step):
    """The game's latest output line matches the window's real size, and the capture shows it."""
    def settled():
        g = x.geometry(game.window)
        if not g or not g[4]:
            return None
        lines = [m for m in (OUTPUT_RE.match(l) for l in game.log()[since:]) if m]
        if not lines:
            return None
        m = lines[-1]
        out = (int(m.group(1)), int(m.group(2)))
        return (g, out, tuple(int(v) for v in m.groups()[2:])) if out == (g[2], g[3]) else None
    geom, out, view = wait_for(step + ": the game's output size to match the window's real size", settled)
    want = letterbox(*out)
    check(all(abs(a - b) <= 1 for a, b in zip(view, want[:4])),
          "%s: viewport %s in a %dx%d window, expected %s" % (step, view, out[0], out[1], want[:4]))

    # The capture: black bars outside the viewport, the game's picture inside, across its height.
    vx, vy, vw, vh = view

    def picture_ok():
        w, h, px = capture(game.display, game.window)
        if (w, h) != out:
            return None
        dark = lambda p: max(p) <= 2
        rows = range(vy + 4, vy + vh - 4, max(1, vh // 24))
        inside = [px(cx, r) for r in rows for cx in (vx + 3, vx + vw // 2, vx + vw - 4)]
        if sum(1 for p in inside if not dark(p)) < len(inside) * 0.9:
            return None
        if vx >= 3:  # bars left and right
            bars = [px(bx, r) for r in rows for bx in (0, vx - 2, vx + vw + 1, w - 1)]
            if not all(dark(p) for p in bars):
                return None
        if vy >= 3:  # bars above and below
            bars = [px(c, by) for c in range(vx + 4, vx + vw - 4, max(1, vw // 16)) for by in (0, vy - 2, vy + vh + 1, h - 1)]
            if not all(dark(p) for p in bars):
                return None
        return True
    wait_for(step + ": a capture with the picture inside the viewport and black bars around it", picture_ok,
             every=0.25)
    return view, want[4]


def to_window(view, scale, screen_pt):
    return view[0] + screen_pt[0] * scale, view[1] + screen_pt[1] * scale


def knock_ball(game, view, scale, ball_pt, step):
    """Presses where the ball falls until one press knocks it; each press must map back exactly."""
    wx, wy = to_window(view, scale, ball_pt)
    end = time.monotonic() + WAIT
    while True:
        since = game.mark()
        game.click(wx, wy)
        press = wait_for(step + ": the press in the log", lambda: game.find_line(PRESS_RE, since))
        sx, sy = int(press.group(3)), int(press.group(4))
        check(abs(sx - ball_pt[0]) <= 1.5 and abs(sy - ball_pt[1]) <= 1.5,
              "%s: a press at window %s,%s mapped to screen %d,%d, expected %.0f,%.0f" %
              (step, press.group(1), press.group(2), sx, sy, ball_pt[0], ball_pt[1]))
        time.sleep(PRESS_GAP)
        if game.find_line(KNOCK_RE, since):
            return
        check(game.alive(), step + ": the game ended")
        check(time.monotonic() < end, step + ": no press near the ball knocked it")


def console_live(game, tmp):
    """The developer console in the window: its key opens it, typed lines run with the driver's
    meaning, F1 closes it, and what was typed is kept beside the store."""
    since = game.mark()
    game.key("grave")
    wait_for("the console to open on its key", lambda: game.find_line("console: open", since))
    for line, answer in (("help", "help: lists the commands"), ("print store.Play_Count", "1"),
                         ("bogus", "error: unknown command 'bogus' (help lists them)")):
        since = game.mark()
        game.tool("type", "--delay", 30, line)
        game.key("Return")
        # The key that opened the console typed nothing: the line is echoed exactly as typed.
        wait_for("the console to echo '%s'" % line, lambda: game.find_line("> " + line, since))
        wait_for("the console's answer to '%s'" % line, lambda: game.find_line(answer, since))
        check(game.alive(), "the game ended after the console ran '%s'" % line)
    since = game.mark()
    game.key("F1")
    wait_for("the console to close on F1", lambda: game.find_line("console: closed", since))
    history = os.path.join(tmp, "console_history.txt")
    with open(history) as f:
        kept = f.read()
    check(kept == "help\nprint store.Play_Count\nbogus\n", "the console's history file holds %r" % kept)


def start_run(game, view, scale, play_pt):
    """Clicks Play until the run starts: the menu comes up a moment after start, and a click
    before it does nothing."""
    def started():
        mark = game.mark()
        game.click(*to_window(view, scale, play_pt))
        time.sleep(PRESS_GAP)
        return game.find_line("run: start (run 1)", mark)
    wait_for("a click on btn_Play to start the run", started, every=0)


def real_window(binary, tmp):
    for tool in ("Xvfb", "xdotool", "xwd"):
        check(shutil.which(tool), tool + " is missing: run scripts/setup (it installs xvfb, xdotool, x11-apps)")
    play_pt, ball_pt = headless_layout(binary)

    with windowed_game(binary, tmp) as (xvfb, game, x):
        store = os.path.join(tmp, "store.db")
        check(game.alive(), "the game ended at start:\n" + "\n".join(game.log()))

        since = 0
        view, scale = expect_drawn_to_window(game, x, since, "at start")
        check(view == (0, 0) + WINDOW, "at start: the %dx%d window is not the whole viewport: %s" % (WINDOW + (view,)))

        start_run(game, view, scale, play_pt)
        knock_ball(game, view, scale, ball_pt, "windowed")

        steps = [("full screen", lambda: game.key("F11"), SCREEN),
                 ("back to the window", lambda: game.key("F11"), WINDOW),
                 ("resized", lambda: game.tool("windowsize", game.window, *RESIZED), RESIZED)]
        for step, act, size in steps:
            since = game.mark()
            act()
            view, scale = expect_drawn_to_window(game, x, since, step)
            g = x.geometry(game.window)
            check((g[2], g[3]) == size, "%s: the window is %dx%d, expected %dx%d" % ((step, g[2], g[3]) + size))
            if step == "full screen":
                check((g[0], g[1]) == (0, 0), "full screen: the window is at %d,%d, not over the display" % g[:2])
            knock_ball(game, view, scale, ball_pt, step)

        console_live(game, tmp)

        # The close a window manager would send: the game must end by itself, cleanly.
        x.close_window(game.window)
        try:
            code = game.proc.wait(WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after the window was closed")
        game.reader.join(5)
        check(code == 0, "the game ended with exit code %d after the close" % code)
        with sqlite3.connect(store) as db:
            rows = dict(db.execute("SELECT key, value FROM settings WHERE key IN ('Play_Count', 'Launch_Count')"))
        check(rows.get("Play_Count") == 1 and rows.get("Launch_Count") == 1,
              "the store after the close: %s, expected one launch and one run" % rows)
    return "start, play, full screen and back, resize, the console, close: all drawn and mapped to the window"


@contextlib.contextmanager
def windowed_game(binary, tmp, extra=(), stdout=subprocess.DEVNULL):
    """A private Xvfb display, the game in its window there (its store tmp/store.db) and the X
    requests, as (xvfb, game, x) once the window is up. On a failure the game's log is shown;
    at the end everything is stopped."""
    xvfb = Xvfb(os.path.join(tmp, "xvfb.log"))
    game = x = None
    try:
        game = Game(binary, xvfb.display, os.path.join(tmp, "store.db"), extra, stdout)
        x = X(xvfb.display)
        game.window = wait_for("the game's window", lambda: game.alive() and game.find_window())
        yield xvfb, game, x
    except Failure:
        if game:
            sys.stdout.write("the game's log:\n" + "\n".join(game.log()) + "\n")
        raise
    finally:
        if game:
            game.stop()
        if x:
            x.close()
        xvfb.close()


if __name__ == "__main__":
    sys.exit(test_main(real_window, "real window"))
