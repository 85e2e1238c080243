#!/usr/bin/env python3
"""A session recorded in a real X window replays headless to the same end.

The real binary runs windowed with --record on a private Xvfb display (no window manager, a
fresh store file): Play is clicked, the ball is knocked until a press lands, the developer
console is opened on its key, pressed on, given a line that writes a stored value and closed,
a few more presses and moves go in, and the window is closed as a window manager closes it.
The game prints its end's digest as its last line; the recording, replayed headless (and
checked with --expect-digest), must reach the same digest, and so must the replay shown in a
window whose own clicks and console key reach nothing.

Usage: window_replay_test.py RIMSHOT_BINARY
A missing Xvfb, xdotool or xwd is a failure: scripts/setup installs them.
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_support import (WAIT, Failure, check, game_env, headless_env, run, start, test_main,  # noqa: E402
                            wait_for)
from real_window_test import (PRESS_GAP, expect_drawn_to_window, headless_layout, knock_ball,  # noqa: E402
                              start_run, to_window, windowed_game)

DIGEST_RE = re.compile(r"^digest ([0-9a-f]{16})$")


def last_digest(text, who):
    lines = text.strip().splitlines()
    m = DIGEST_RE.match(lines[-1]) if lines else None
    check(m, "%s: the last line of standard output is not 'digest HEX': %r" % (who, lines[-1:] or text))
    return m.group(1)


TYPED = "set note text from the window"


def console_line(game, view, scale, play_pt):
    """Opens the console on its key, presses on it (the press is the console's), enters a line
    that writes a stored value and closes the console with F1."""
    since = game.mark()
    game.key("grave")
    wait_for("the console to open on its key", lambda: game.find_line("console: open", since))
    for y in (60, 120):
        game.click(*to_window(view, scale, (play_pt[0], y)))
        time.sleep(PRESS_GAP)
    since = game.mark()
    game.tool("type", "--delay", 30, TYPED)
    game.key("Return")
    wait_for("the console to echo the typed line", lambda: game.find_line("> " + TYPED, since))
    since = game.mark()
    game.key("F1")
    wait_for("the console to close on F1", lambda: game.find_line("console: closed", since))


def window_replay(binary, tmp):
    for tool in ("Xvfb", "xdotool", "xwd"):
        check(shutil.which(tool), tool + " is missing: run scripts/setup (it installs xvfb, xdotool, x11-apps)")
    play_pt, ball_pt = headless_layout(binary)
    recording = os.path.join(tmp, "window.rec")

    with windowed_game(binary, tmp, extra=["--record", recording], stdout=subprocess.PIPE) as (xvfb, game, x):
        view, scale = expect_drawn_to_window(game, x, 0, "at start")

        start_run(game, view, scale, play_pt)
        knock_ball(game, view, scale, ball_pt, "recorded")
        console_line(game, view, scale, play_pt)
        # Presses and moves elsewhere on the field.
        for dx, dy in ((-120, 40), (90, -60), (0, 200)):
            game.click(*to_window(view, scale, (ball_pt[0] + dx, ball_pt[1] + dy)))
            game.tool("mousemove", "--window", game.window, int(play_pt[0]), int(play_pt[1] + dy))
            time.sleep(PRESS_GAP)

        x.close_window(game.window)
        try:
            game.proc.wait(WAIT)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end after the window was closed")
        game.reader.join(5)
        out = game.proc.stdout.read()
        check(game.proc.returncode == 0, "the recorded window ended with exit code %d" % game.proc.returncode)
        recorded = last_digest(out, "the recorded window")

        with open(recording) as f:
            lines = f.read().splitlines()
        check("services window" in lines, "the recording does not say the window's stand-ins served it")
        check(sum(1 for l in lines if l.startswith("press ")) >= 2, "the recording holds no presses")
        check(lines[-1].startswith("end "), "the recording has no end line")
        kept = [l for l in lines if l.startswith("console ") or l.startswith("cmd ")]
        check(kept == ["console open", 'cmd "%s"' % TYPED, "console close"],
              "the recording keeps of the console %r, not its opening, the typed line and its closing" % kept)

        r = run([binary, "--replay", recording, "--expect-digest", recorded], headless_env(), timeout=WAIT * 4)
        check(r.returncode == 0, "the headless replay ended with exit code %d: %s" % (r.returncode, r.stderr))
        replayed = last_digest(r.stdout, "the headless replay")
        check(replayed == recorded, "the headless replay ended at digest %s, the window at %s" % (replayed, recorded))

        # Shown in a window of its own, at the recorded pace, the window's pointer left out.
        shown = start([binary, "--replay", recording, "--window"], game_env(xvfb.display), stdout=subprocess.PIPE)
        # Clicks into it reach nothing: a replay's pointer is the recording's. (They go where
        # they would matter, Play and the ball, for as long as the replay runs.)
        def replay_window():
            if shown.poll() is not None:  # ended before its window was seen: say how
                _, err = shown.communicate()
                raise Failure("the replay in a window ended (exit code %d) before its window showed: %s"
                              % (shown.returncode, err.strip()[-2000:]))
            return game.find_window()
        shown_window = wait_for("the replay's window", replay_window)
        end = time.monotonic() + WAIT * 2
        targets = [play_pt, ball_pt]
        while shown.poll() is None and time.monotonic() < end:
            px, py = targets[0]
            targets.reverse()
            try:
                game.tool("mousemove", "--window", shown_window, int(px), int(py), "click", "1", "key", "grave")
            except subprocess.CalledProcessError:
                break  # the replay has ended and its window is gone
            time.sleep(PRESS_GAP / 2)
        try:
            out, err = shown.communicate(timeout=WAIT * 4)
        except subprocess.TimeoutExpired:
            shown.kill()
            raise Failure("the replay in a window did not end")
        check(shown.returncode == 0, "the replay in a window ended with exit code %d: %s" % (shown.returncode, err))
        check(last_digest(out, "the replay in a window") == recorded, "the replay in a window ended elsewhere")
        return "a window recording replayed headless and in a window to its digest " + recorded


if __name__ == "__main__":
    sys.exit(test_main(window_replay, "window replay"))
