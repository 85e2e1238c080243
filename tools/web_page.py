#!/usr/bin/env python3
"""web_page.py WEB_DIR SW_TEMPLATE: finishes the page in WEB_DIR after each build.

Writes WEB_DIR/sw.js from SW_TEMPLATE: its cache name carries a hash of every file of the page
(so a new build is a new cache) and it lists them all. Then precompresses every file the page
serves beside it, FILE.gz (gzip -9) and FILE.br (brotli, when the brotli tool is installed),
where that is smaller, for scripts/serve-web or any web server to send with Content-Encoding."""
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

COMPRESSED = (".gz", ".br")


def page_files(web):
    out = []
    for folder, _, files in os.walk(web):
        for name in files:
            rel = os.path.relpath(os.path.join(folder, name), web).replace(os.sep, "/")
            if not rel.endswith(COMPRESSED) and rel != "sw.js":
                out.append(rel)
    return sorted(out)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    with open(path, "wb") as f:
        f.write(data)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    web, template = sys.argv[1], sys.argv[2]
    files = page_files(web)
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(web, rel), "rb") as f:
            digest.update(f.read())
    with open(template, encoding="utf-8") as f:
        sw = f.read()
    sw = sw.replace("@RIMSHOT_BUILD_HASH@", digest.hexdigest()[:16])
    sw = sw.replace("@RIMSHOT_PAGE_FILES@", json.dumps(["./"] + files))
    write_if_changed(os.path.join(web, "sw.js"), sw.encode())

    brotli = shutil.which("brotli")
    for rel in files + ["sw.js"]:
        path = os.path.join(web, rel)
        if rel.endswith(".png"):
            continue
        with open(path, "rb") as f:
            data = f.read()
        for ext in COMPRESSED:
            if os.path.exists(path + ext) and os.path.getmtime(path + ext) >= os.path.getmtime(path):
                continue
            if ext == ".gz":
                packed = gzip.compress(data, compresslevel=9, mtime=0)
            elif brotli:
                packed = subprocess.run([brotli, "-c", "-q", "11", path], check=True, capture_output=True).stdout
            else:
                continue
            if len(packed) < len(data):
                write_if_changed(path + ext, packed)
            elif os.path.exists(path + ext):
                os.remove(path + ext)
    return 0


if __name__ == "__main__":
    sys.exit(main())
