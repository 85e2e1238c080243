"""What the window tests share: the checks and waits, the environments the game and the X tools
run in, starting a program (a list of words, no shell; standard input a text or nothing; its
output captured; a time bound), and a scratch folder made fresh for a test and removed after it."""
import contextlib
import os
import subprocess
import sys
import tempfile
import time

WAIT = 60.0                  # upper bound of every wait (the sanitizer build is slow)


class Failure(Exception):
    pass


def check(cond, message):
    if not cond:
        raise Failure(message)


def wait_for(what, probe, timeout=WAIT, every=0.05):
    """Polls probe() until it returns something true; fails naming `what` after `timeout`."""
    end = time.monotonic() + timeout
    while True:
        got = probe()
        if got:
            return got
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(every)


def game_env(display):
    """The environment of a game in the test's X server. Without a session bus, SDL's video start
    asks libdbus for one, and libdbus then forks a bus launcher that can hang for good on a bare
    machine; a bus address that cannot be reached makes that ask fail at once instead."""
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy")
    if not env.get("DBUS_SESSION_BUS_ADDRESS"):
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/rimshot-test-bus"
    return env


def headless_env():
    """The environment of a game run headless: no display, no sound card."""
    return dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")


def helper_env(display=None):
    """The environment of the X server and the X tools: the game's own preloads (the sanitizer
    pass keeps the GL driver resident in the game) are none of theirs."""
    env = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    if display:
        env["DISPLAY"] = display
    return env


def run(argv, env, input=None, timeout=WAIT, check=False, text=True):
    """Runs argv to its end: standard input the text `input` (None: nothing), standard output and
    error captured, killed after `timeout` seconds (subprocess.TimeoutExpired). With check, an exit
    code other than 0 raises subprocess.CalledProcessError."""
    return subprocess.run([str(a) for a in argv], env=env, input=input,
                          stdin=subprocess.DEVNULL if input is None else None, capture_output=True,
                          text=text, timeout=timeout, check=check)


def start(argv, env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, pass_fds=(), text=True):
    """Starts argv with nothing on its standard input; the caller waits for it (with a bound)."""
    return subprocess.Popen([str(a) for a in argv], env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                            stderr=stderr, pass_fds=pass_fds, text=text)


@contextlib.contextmanager
def scratch_dir():
    """A folder made fresh for the test (a name no folder had) and removed with all in it after."""
    with tempfile.TemporaryDirectory(prefix="rimshot-window-") as tmp:
        yield tmp


def test_main(run_test, name):
    """Runs run_test(binary, tmp) with the binary named on the command line and a scratch folder;
    prints one line."""
    if len(sys.argv) != 2:
        print("usage: %s RIMSHOT_BINARY" % os.path.basename(sys.argv[0]))
        return 2
    with scratch_dir() as tmp:
        try:
            said = run_test(os.path.abspath(sys.argv[1]), tmp)
        except Failure as f:
            print("%s: FAIL: %s" % (name, f))
            return 1
    print("%s: %s" % (name, said))
    return 0
