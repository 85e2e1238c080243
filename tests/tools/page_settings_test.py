#!/usr/bin/env python3
"""The store-page build settings: a value that cannot be a plain https address stops the
configuration with one line naming the setting and the value; an address configures."""
import subprocess
import sys
import tempfile

source = sys.argv[1]
CASES = [
    # (setting, value, refused)
    ("RIMSHOT_GAME_PAGE", "https://a.example/x;y", True),
    ("RIMSHOT_MAKER_PAGE", "https://a.example/x;y", True),
    ("RIMSHOT_GAME_PAGE", "not an address", True),
    ("RIMSHOT_GAME_PAGE", "https://a.example/\"x", True),
    ("RIMSHOT_GAME_PAGE", "http://a.example/x", True),
    ("RIMSHOT_GAME_PAGE", "https://shop.example:8443/app?id=3&x=1#top", False),
]
failures = 0
for setting, value, refused in CASES:
    with tempfile.TemporaryDirectory(prefix="rimshot-page-") as build:
        run = subprocess.run(["cmake", "-S", source, "-B", build, "-G", "Ninja", "-DRIMSHOT_TESTS=OFF",
                              "-DRIMSHOT_BENCH=OFF", f"-D{setting}={value}"],
                             capture_output=True, text=True)
    said = f"{setting} is not a plain https address: {value}"
    if refused:
        ok = run.returncode != 0 and said in run.stderr
    else:
        ok = run.returncode == 0 and "is not a plain https address" not in run.stderr
    if not ok:
        failures += 1
        print(f"FAIL: {setting}={value!r} (refused expected: {refused}), exit {run.returncode}\n{run.stderr[-800:]}")
    else:
        print(f"ok: {setting}={value!r} {'refused' if refused else 'configures'}")
sys.exit(1 if failures else 0)
