#!/usr/bin/env python3
"""Checks that the source tree's includes run one way.

Every folder under src/ that holds sources has a DEPS file saying what its code may include:

    # one rule a line; '#' starts a comment
    +engine/core        the folder engine/core and everything below it
    +game               game/ and everything below it
    -game/ui            ... but not game/ui (the more specific rule wins)
    =game               the folder game itself, none below it
    +<SDL               system headers whose name starts so (SDL.h, SDL_ttf.h, ...)

A file may always include files of its own folder. Quoted includes name paths from src/; a
quoted include that is not a file of the tree is an error too (a typo or a stale path). System
headers of the platform libraries (SDL, Box2D, SQLite, Dear ImGui, GL, X11, Emscripten) are
refused unless a rule grants them; the standard library and other system headers are free.

Then the include graph between folders must have no cycle: no two folders include each other,
directly or round a longer loop. Exit 0 when all holds; otherwise one line per offence,
`FILE:LINE: ...` naming the include, and exit 1.

    tools/check_layers.py [--root DIR] [--graph]

--graph prints the folder graph (a line per edge with its count of includes) and the lines
of code per folder.
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = ('.h', '.hpp', '.cpp', '.cc', '.c', '.mm')
# Headers of the libraries only the engine may speak to.
PLATFORM_HEADERS = ('SDL', 'box2d/', 'sqlite3', 'imgui', 'GL/', 'GLES', 'EGL/', 'X11/', 'emscripten')


def read_rules(path):
    rules = []
    with open(path, encoding='utf-8') as f:
        for n, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            word = line.split()[0]
            if word[0] not in '+-=' or len(word) < 2:
                raise ValueError(f'{path}:{n}: a rule starts with +, - or = and names a folder: {word!r}')
            rules.append((word[0], word[1:].rstrip('/')))
    return rules


def under(path, prefix):
    return path == prefix or path.startswith(prefix + '/')


def allowed(rules, target, system):
    """The most specific rule that covers target decides; none: refused."""
    best, verdict = -1, False
    for kind, prefix in rules:
        if system != prefix.startswith('<'):
            continue
        p = prefix[1:] if system else prefix
        if system:
            ok = target.startswith(p)
        else:
            ok = target == p if kind == '=' else under(target, p)
        # An exact rule is the most specific there is for its folder.
        weight = len(p) + (0.5 if kind == '=' else 0)
        if ok and weight > best:
            best, verdict = weight, kind != '-'
    return verdict


def source_files(src):
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS) or name.endswith('.h.in'):
                yield os.path.join(root, name)


def find_cycles(edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    index, low, on, stack, out = {}, {}, set(), [], []
    counter = [0]
    nodes = sorted(set(edges) | {b for a in edges for b in edges[a]})

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in nodes:
        if v not in index:
            visit(v)
    return out


def main():
    ap = argparse.ArgumentParser(description='Checks that includes run one way (see the DEPS files).')
    ap.add_argument('--root', default=os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'),
                    help='the repository (default: the one this tool is in)')
    ap.add_argument('--graph', action='store_true', help='print the folder graph and lines per folder')
    args = ap.parse_args()
    src = os.path.join(os.path.abspath(args.root), 'src')
    if not os.path.isdir(src):
        print(f'check_layers: no src/ folder in {args.root}', file=sys.stderr)
        return 2

    problems = []
    rules_of = {}
    edges = defaultdict(lambda: defaultdict(int))
    lines_of = defaultdict(int)
    where = {}  # (from folder, to folder) -> first place seen
    for path in source_files(src):
        rel = os.path.relpath(path, src).replace(os.sep, '/')
        folder = os.path.dirname(rel)
        if folder not in rules_of:
            deps = os.path.join(src, folder, 'DEPS')
            try:
                rules_of[folder] = read_rules(deps) if os.path.exists(deps) else None
            except ValueError as e:
                problems.append(str(e))
                rules_of[folder] = []
            if rules_of[folder] is None:
                problems.append(f'src/{folder}/: no DEPS file says what this folder may include')
                rules_of[folder] = []
        rules = rules_of[folder]
        with open(path, encoding='utf-8', errors='replace') as f:
            for n, line in enumerate(f, 1):
                lines_of[folder] += 1
                m = INCLUDE.match(line)
                if not m:
                    continue
                kind, target = m.groups()
                place = f'src/{rel}:{n}'
                if kind == '<':
                    if target.startswith(PLATFORM_HEADERS) and not allowed(rules, target, True):
                        problems.append(f'{place}: includes <{target}>, which src/{folder}/DEPS does not grant '
                                        '(only the engine speaks to the platform libraries)')
                    continue
                if target.endswith('.h') and '/' not in target and os.path.exists(os.path.join(src, folder, target)):
                    target = f'{folder}/{target}' if folder else target
                tfolder = os.path.dirname(target)
                if not os.path.exists(os.path.join(src, target)):
                    if not target.endswith('.h') or tfolder.split('/')[0] in ('generated',):
                        continue
                    # Generated headers live in the build folder (app/version_number.h).
                    if os.path.exists(os.path.join(src, target + '.in')):
                        pass
                    else:
                        problems.append(f'{place}: includes "{target}", which is no file of src/')
                        continue
                if tfolder == folder:
                    continue
                if not allowed(rules, tfolder, False):
                    problems.append(f'{place}: includes "{target}": src/{folder}/ may not include src/{tfolder}/ '
                                    f'(src/{folder}/DEPS)')
                edges[folder][tfolder] += 1
                where.setdefault((folder, tfolder), place)

    for comp in find_cycles(edges):
        pairs = [f'{a} -> {b} ({where[(a, b)]})' for a in comp for b in comp if b in edges.get(a, {})]
        problems.append('folders include each other round a loop: ' + ', '.join(comp) + ': ' + '; '.join(pairs))

    if args.graph:
        for a in sorted(edges):
            for b in sorted(edges[a]):
                print(f'{a} -> {b} {edges[a][b]}')
        print()
        for folder in sorted(lines_of):
            print(f'{lines_of[folder]:7d} src/{folder}/')
    for p in problems:
        print(p)
    if problems:
        print(f'check_layers: {len(problems)} offence(s)', file=sys.stderr)
        return 1
    if not args.graph:
        print(f'check_layers: {len(rules_of)} folders, every include runs one way')
    return 0


if __name__ == '__main__':
    sys.exit(main())
