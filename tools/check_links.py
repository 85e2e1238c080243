#!/usr/bin/env python3
"""Checks that the layers' libraries call only down: every function or variable a layer's
library uses and does not define itself must come from a layer below it (or from outside the
project: the system's libraries). A call from one feature into another, or from the core up
into a mode, is refused with the symbol and both libraries named, even where the order in
which the linker reads the libraries would let it through.

    tools/check_links.py NAME=LIBRARY.a:BELOW[,BELOW...] ...

Each argument is a layer: its name, its static library and the names of the layers it links
(directly; what they link counts too). Exit 0 when every layer calls only down, 1 otherwise
(one line per symbol), 2 when a library cannot be read.
"""
import subprocess
import sys

# Definitions strong enough to say where a symbol lives (inline functions and template
# instances are weak and defined wherever they are used, so they say nothing).
STRONG = set('TDBRG')


def symbols(lib):
    """(defined strongly, defined at all, undefined) symbols of a static library."""
    out = subprocess.run(['nm', '--format=posix', lib], capture_output=True, text=True)
    if out.returncode != 0:
        raise OSError(out.stderr.strip() or f'nm failed on {lib}')
    strong, defined, undefined = set(), set(), set()
    for line in out.stdout.splitlines():
        parts = line.split()
        if len(parts) < 2 or line.endswith(':'):
            continue
        name, kind = parts[0], parts[1]
        if kind == 'U':
            undefined.add(name)
        else:
            defined.add(name)
            if kind in STRONG:
                strong.add(name)
    return strong, defined, undefined - defined


def demangle(names):
    out = subprocess.run(['c++filt'], input='\n'.join(names), capture_output=True, text=True)
    return out.stdout.splitlines() if out.returncode == 0 else list(names)


def main(argv):
    layers = {}
    for arg in argv:
        try:
            name, rest = arg.split('=', 1)
            lib, below = rest.split(':', 1) if ':' in rest else (rest, '')
        except ValueError:
            print(f'check_links: a layer is NAME=LIBRARY.a:BELOW,...: {arg!r}', file=sys.stderr)
            return 2
        layers[name] = (lib, [b for b in below.split(',') if b])
    if not layers:
        print(__doc__.strip(), file=sys.stderr)
        return 2

    def reach(name, seen=None):
        seen = set() if seen is None else seen
        for b in layers.get(name, ('', []))[1]:
            if b not in seen:
                seen.add(b)
                reach(b, seen)
        return seen

    table = {}
    for name, (lib, _) in layers.items():
        try:
            table[name] = symbols(lib)
        except OSError as e:
            print(f'check_links: {name}: {e}', file=sys.stderr)
            return 2
    home = {}
    for name, (strong, _, _) in table.items():
        for sym in strong:
            home.setdefault(sym, name)

    problems = []
    for name in layers:
        allowed = reach(name) | {name}
        _, defined, undefined = table[name]
        for sym in sorted(undefined):
            owner = home.get(sym)
            if owner is None or owner in allowed:
                continue
            # Defined weakly here or below (an inline function also emitted elsewhere): fine.
            if any(sym in table[b][1] for b in allowed):
                continue
            problems.append((name, owner, sym))
    if problems:
        for (name, owner, _), pretty in zip(problems, demangle([p[2] for p in problems])):
            print(f'{name} calls {pretty}, which {owner} defines: {name} may use only '
                  f'{", ".join(sorted(reach(name))) or "nothing of the project"}')
        print(f'check_links: {len(problems)} call(s) that do not run down', file=sys.stderr)
        return 1
    print(f'check_links: {len(layers)} layers, every call runs down')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
