#!/usr/bin/env python3
"""The page's fonts hold every character the game draws: the fonts are cut down by
tools/game_glyphs.py as the browser build cuts them, and each then has a glyph for every
character of the game's texts (the check also refuses a font cut without the ×). Exits 77
(skipped) when fontTools is missing.

usage: game_glyphs_test.py REPO_ROOT FONT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

FONTS = ("DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf")


def main():
    root, font_dir = sys.argv[1], sys.argv[2]
    if shutil.which("pyftsubset") is None:
        print("game_glyphs: skipped: pyftsubset is missing (scripts/setup installs fonttools)")
        return 77
    tool = [sys.executable, os.path.join(root, "tools", "game_glyphs.py"),
            os.path.join(root, "src"), os.path.join(root, "assets", "levels")]
    fonts = [os.path.join(font_dir, f) for f in FONTS]
    with tempfile.TemporaryDirectory(prefix="rimshot_glyphs_") as tmp:
        text = os.path.join(tmp, "text.txt")
        subprocess.run(tool + [text], check=True)
        with open(text, encoding="utf-8") as f:
            chars = f.read().rstrip("\n")
        failures = []
        for c in "0123456789×·—":
            if c not in chars:
                failures.append(f"the game's characters lack {c!r}")
        out = os.path.join(tmp, "fonts")
        subprocess.run(tool + ["--subset", out] + fonts, check=True)
        r = subprocess.run(tool + ["--check"] + [os.path.join(out, f) for f in FONTS], capture_output=True, text=True)
        print(r.stdout, end="")
        if r.returncode != 0:
            failures.append("a cut font lacks characters the game draws")
        for f in FONTS:
            if os.path.getsize(os.path.join(out, f)) * 4 > os.path.getsize(os.path.join(font_dir, f)):
                failures.append(f"{f} is not cut down (over a quarter of the whole font)")
        # A font cut without the × must be refused, naming it.
        short = os.path.join(tmp, "short.ttf")
        subprocess.run(["pyftsubset", fonts[0], "--text=" + chars.replace("×", ""), "--output-file=" + short],
                       check=True, capture_output=True)
        r = subprocess.run(tool + ["--check", short], capture_output=True, text=True)
        if r.returncode != 1 or "U+00D7" not in r.stdout:
            failures.append("the check takes a font without the ×: " + r.stdout)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
