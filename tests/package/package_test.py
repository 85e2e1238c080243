#!/usr/bin/env python3
"""The Debian package as a player gets it: made by cpack from the build folder, checked by
lintian (no error), unpacked with dpkg-deb into a scratch root, and played from there headless
(the menu, a run, a level read from the installed folder), with its desktop entry and metainfo
validated. Exits 77 (skipped) with one line when a tool it needs is missing.

usage: package_test.py BUILD_DIR SCRIPT [--deb FILE]"""
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
APP_ID = "io.github.rimshot.Rimshot"


def run(cmd, **kw):
    print("+ " + " ".join(cmd), flush=True)
    return subprocess.run(cmd, text=True, capture_output=True, **kw)


def fail(msg, result=None):
    print("package: FAIL: " + msg)
    if result is not None:
        print(result.stdout[-4000:])
        print(result.stderr[-4000:])
    sys.exit(1)


def main():
    args = sys.argv[1:]
    deb = None
    if "--deb" in args:
        i = args.index("--deb")
        deb = args[i + 1]
        del args[i:i + 2]
    if len(args) != 2:
        print(__doc__)
        return 2
    build, script = args
    tools = ["dpkg-deb", "lintian", "desktop-file-validate", "appstreamcli"] + ([] if deb else ["cpack"])
    missing = [t for t in tools if shutil.which(t) is None]
    if missing:
        print("package: skipped: missing " + ", ".join(missing) + " (scripts/setup installs them)")
        return SKIP

    scratch = tempfile.mkdtemp(prefix="rimshot_package_")
    try:
        if deb is None:
            out = os.path.join(scratch, "out")
            r = run(["cpack", "-G", "DEB", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out])
            if r.returncode != 0:
                fail("cpack failed", r)
            debs = glob.glob(os.path.join(out, "*.deb"))
            if len(debs) != 1:
                fail(f"cpack made {len(debs)} packages in {out}, not one", r)
            deb = debs[0]
        print("package: " + deb)

        info = run(["dpkg-deb", "-f", deb, "Package", "Section", "Depends", "Maintainer", "Description"])
        if info.returncode != 0:
            fail("dpkg-deb cannot read the package", info)
        print(info.stdout)
        fields = info.stdout
        for want in ("Section: games", "Depends: ", "libsdl2", "libsdl2-mixer-2.0-0", "fonts-dejavu-core", "Maintainer: "):
            if want not in fields:
                fail(f"the control file has no '{want}'")
        # The long description: at least one line under the short one.
        desc = fields.split("Description:", 1)[1].splitlines()
        if len(desc) < 2 or not desc[1].startswith(" "):
            fail("the description has no long part")

        lint = run(["lintian", "--tag-display-limit", "0", deb])
        print(lint.stdout + lint.stderr)
        errors = [l for l in lint.stdout.splitlines() if l.startswith("E:")]
        if errors:
            fail("lintian reports errors:\n" + "\n".join(errors))

        root = os.path.join(scratch, "root")
        r = run(["dpkg-deb", "-x", deb, root])
        if r.returncode != 0:
            fail("dpkg-deb -x failed", r)
        usr = os.path.join(root, "usr")
        game = os.path.join(usr, "games", "rimshot")
        expected = [game, f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
                    "share/man/man6/rimshot.6.gz", f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                    "share/rimshot/levels/level_01.json", "share/doc/rimshot/copyright"]
        expected += [f"share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in (16, 24, 32, 48, 64, 128, 256, 512)]
        for f in expected:
            path = f if os.path.isabs(f) else os.path.join(usr, f)
            if not os.path.isfile(path):
                fail("the package has no " + os.path.relpath(path, root))

        # Played from the unpacked root, away from the build: the levels come from beside the
        # program, and a level file of the build's source would be found by nothing but a path.
        env = {k: v for k, v in os.environ.items() if k != "RIMSHOT_LEVELS"}
        env.update(SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
        r = run([game, "--check-levels"], env=env, cwd=scratch)
        if r.returncode != 0 or os.path.join(usr, "share", "rimshot", "levels") not in r.stdout:
            fail("the installed game does not read its own levels", r)
        r = run([game, "--headless", "--store", ":memory:", "--screen", "270x480", "--script", script],
                env=env, cwd=scratch, timeout=300)
        if r.returncode != 0:
            fail("the scripted run of the installed game failed", r)

        r = run(["desktop-file-validate", os.path.join(usr, f"share/applications/{APP_ID}.desktop")])
        if r.returncode != 0 or r.stdout.strip():
            fail("desktop-file-validate", r)
        r = run(["appstreamcli", "validate", "--no-net", os.path.join(usr, f"share/metainfo/{APP_ID}.metainfo.xml")])
        if r.returncode != 0:
            fail("appstreamcli validate", r)
        print(r.stdout)
        print("package: the unpacked package plays and validates")
        return 0
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
