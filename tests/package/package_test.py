#!/usr/bin/env python3
"""The Debian package as a player gets it: made by cpack from the build folder, checked by
lintian (no error), unpacked with dpkg-deb into a scratch root, and played from there headless
(the menu, a run, a level read from the installed folder; a run sent to a world board that does
not answer, through the HTTP module loaded from the installed folder), with its desktop entry
and metainfo validated. Exits 77 (skipped) with one line when a tool it needs is missing.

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
        # The game's HTTP module (loaded when the world board sends, not linked) brings the
        # dependency on cpp-httplib: dpkg-shlibdeps reads the module as it reads the game.
        module = glob.glob(os.path.join(build, "rimshot-http.so"))
        wants = ["Section: games", "Depends: ", "libsdl2", "libsdl2-mixer-2.0-0", "fonts-dejavu-core", "Maintainer: "]
        if module:
            wants.append("libcpp-httplib0.11")
        for want in wants:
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

        if module:
            # The HTTP module sits in the package's own folder under the architecture's library
            # folder; the installed game finds it there when the world board first sends (the
            # dynamic loader's account of what it opened, LD_DEBUG=files), and a board with no
            # server behind it keeps the run waiting.
            installed = glob.glob(os.path.join(usr, "lib", "*", "rimshot", "rimshot-http.so"))
            if len(installed) != 1:
                fail("the package has no usr/lib/ARCH/rimshot/rimshot-http.so")
            board_run = os.path.join(scratch, "board_run.txt")
            with open(board_run, "w") as f:
                f.write("set board.enabled int 1\nwait 1\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\n"
                        "board wait 2\nexpect board.queue == 1\nprint board\n")
            r = run([game, "--headless", "--no-draw", "--store", ":memory:", "--screen", "270x480", "--seed", "3",
                     "--board", "http://127.0.0.1:9", "--script", board_run],
                    env=dict(env, LD_DEBUG="files"), cwd=scratch, timeout=300)
            if r.returncode != 0:
                fail("the installed game's run for the world board failed", r)
            if "file=" + installed[0] not in r.stderr or "error: net:" in r.stderr:
                fail("the installed game did not load its HTTP module from " + os.path.relpath(installed[0], root), r)
            if '"queue":1' not in r.stdout:
                fail("the run sent to a board with no server did not wait in the queue", r)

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
