#!/usr/bin/env python3
"""game_glyphs.py SRC_DIR LEVEL_DIR OUT: every character the game can draw, one file of text
for pyftsubset's --text-file. The printable ASCII range (digits and numbers, typed console
lines, the driver's words), then every other character of the string and character literals
in the game's C++ sources (the texts of the screens, popups, levels and skins screens, the ×,
the ·, dashes, ellipses...) and of every string in the level files (their info lines).

--subset OUT_DIR FONT... instead of OUT: each FONT cut down to those characters with fontTools'
pyftsubset into OUT_DIR (same file name; no hinting: the game draws with light hinting, which
FreeType makes itself).
--check FONT... instead of OUT: exits 1, naming each, when a font lacks one of the characters
(needs fontTools)."""
import subprocess
import json
import os
import re
import sys

LITERAL = re.compile(r'u8?"((?:[^"\\\n]|\\.)*)"|"((?:[^"\\\n]|\\.)*)"|\'((?:[^\'\\\n]|\\.)+)\'')


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield from strings_of(k)
            yield from strings_of(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_of(v)


def game_characters(src_dir, level_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for folder, _, files in os.walk(src_dir):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    for m in LITERAL.finditer(f.read()):
                        chars.update(c for c in "".join(g or "" for g in m.groups()) if c >= " ")
    for name in sorted(os.listdir(level_dir)):
        if name.endswith(".json"):
            try:
                with open(os.path.join(level_dir, name), encoding="utf-8") as f:
                    for s in strings_of(json.load(f)):
                        chars.update(c for c in s if c >= " ")
            except (OSError, ValueError) as e:
                print(f"game_glyphs: {name}: {e} (its characters are left out)", file=sys.stderr)
    return "".join(sorted(chars))


def main():
    if len(sys.argv) < 4:
        print(__doc__, file=sys.stderr)
        return 2
    text = game_characters(sys.argv[1], sys.argv[2])
    if sys.argv[3] == "--subset":
        out_dir = sys.argv[4]
        os.makedirs(out_dir, exist_ok=True)
        for font in sys.argv[5:]:
            out = os.path.join(out_dir, os.path.basename(font))
            r = subprocess.run(["pyftsubset", font, "--text=" + text, "--output-file=" + out, "--no-hinting",
                                "--layout-features=*", "--name-IDs=*", "--notdef-outline", "--recommended-glyphs"])
            if r.returncode != 0:
                print(f"game_glyphs: pyftsubset failed on {font}", file=sys.stderr)
                return 1
        return 0
    if sys.argv[3] != "--check":
        with open(sys.argv[3], "w", encoding="utf-8") as f:
            f.write(text + "\n")
        return 0
    try:
        from fontTools.ttLib import TTFont
    except ImportError:
        # Another Python than the one fontTools is packaged for: pyftsubset's own.
        import shutil
        tool = shutil.which("pyftsubset")
        with open(tool or os.devnull) as f:
            first = f.readline()
        python = first[2:].strip() if first.startswith("#!") else ""
        if not python or os.path.realpath(python) == os.path.realpath(sys.executable):
            print("game_glyphs: fontTools is missing (scripts/setup installs fonttools)")
            return 77
        return subprocess.call([python] + sys.argv)
    bad = 0
    for font in sys.argv[4:]:
        cmap = TTFont(font).getBestCmap()
        missing = [c for c in text if ord(c) not in cmap]
        if missing:
            bad += 1
            print(f"{font}: no glyph for " + " ".join(f"U+{ord(c):04X} {c!r}" for c in missing))
        else:
            print(f"{font}: every one of the game's {len(text)} characters")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
