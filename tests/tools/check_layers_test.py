#!/usr/bin/env python3
"""The layering check on small trees of its own: what it lets through and what it refuses.

    check_layers_test.py CHECKER
"""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'tools',
                                                                    'check_layers.py')

# A tree of three layers: base <- mid <- top, and two features beside each other in mid.
BASE_TREE = {
    'src/base/DEPS': '# the ground floor\n+<SDL\n',
    'src/base/a.h': '#pragma once\n#include <SDL.h>\n#include <vector>\n',
    'src/mid/DEPS': '+base\n',
    'src/mid/one/DEPS': '+base\n=mid\n',
    'src/mid/one/b.h': '#pragma once\n#include "base/a.h"\n#include "mid/c.h"\n',
    'src/mid/two/DEPS': '+base\n=mid\n',
    'src/mid/two/d.h': '#pragma once\n#include "base/a.h"\n',
    'src/mid/c.h': '#pragma once\n#include "base/a.h"\n',
    'src/top/DEPS': '+base\n+mid\n-mid/two\n',
    'src/top/main.cpp': '#include "mid/one/b.h"\n#include "top/e.h"\n#include "e.h"\n',
    'src/top/e.h': '#pragma once\n',
}


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for path, text in tree.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        p = subprocess.run([sys.executable, CHECKER, '--root', root], capture_output=True, text=True, timeout=60)
        return p.returncode, p.stdout


def with_changes(**changes):
    tree = dict(BASE_TREE)
    for path, text in changes.items():
        tree[path.replace('__', '/').replace('_DOT_', '.')] = text
    return tree


class CheckLayers(unittest.TestCase):
    def test_a_tree_that_runs_one_way_passes(self):
        code, out = run(BASE_TREE)
        self.assertEqual(code, 0, out)
        self.assertIn('every include runs one way', out)

    def test_offences_are_refused_with_the_include_named(self):
        cases = [
            # (what is added, the file and line named, words of the reason)
            ('an upward include', 'src/base/up.h', '#pragma once\n#include "top/e.h"\n',
             'src/base/up.h:2: includes "top/e.h"', 'may not include src/top/'),
            ('a sideways include between features', 'src/mid/one/side.h', '#include "mid/two/d.h"\n',
             'src/mid/one/side.h:1: includes "mid/two/d.h"', 'may not include src/mid/two/'),
            ('a folder its rules forbid', 'src/top/f.cpp', '#include "mid/two/d.h"\n',
             'src/top/f.cpp:1: includes "mid/two/d.h"', 'may not include src/mid/two/'),
            ('a child reaching below an exact rule', 'src/mid/one/g.h', '#include "mid/two/d.h"\n',
             'src/mid/one/g.h:1', 'may not include'),
            ('a platform header outside where it is granted', 'src/mid/h.cpp', '#include <SDL_mixer.h>\n',
             'src/mid/h.cpp:1: includes <SDL_mixer.h>', 'does not grant'),
            ('an include of no file', 'src/top/i.cpp', '#include "mid/nothing.h"\n',
             'src/top/i.cpp:1: includes "mid/nothing.h"', 'no file of src/'),
        ]
        for what, path, text, place, reason in cases:
            with self.subTest(what):
                tree = dict(BASE_TREE)
                tree[path] = text
                code, out = run(tree)
                self.assertEqual(code, 1, out)
                self.assertIn(place, out)
                self.assertIn(reason, out)

    def test_a_loop_between_folders_is_refused_even_when_the_rules_allow_it(self):
        tree = dict(BASE_TREE)
        tree['src/mid/DEPS'] = '+base\n+top\n'
        tree['src/mid/loop.h'] = '#include "top/e.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn('folders include each other round a loop: mid, mid/one, top', out)
        self.assertIn('mid -> top (src/mid/loop.h:1)', out)

    def test_a_folder_without_rules_is_refused(self):
        tree = dict(BASE_TREE)
        tree['src/loose/j.cpp'] = '#include "base/a.h"\n'
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn('src/loose/: no DEPS file', out)

    def test_a_bad_rule_is_refused(self):
        tree = dict(BASE_TREE)
        tree['src/top/DEPS'] = 'base\n'
        code, out = run(tree)
        self.assertEqual(code, 1, out)
        self.assertIn('src/top/DEPS:1: a rule starts with', out.replace(tempfile.gettempdir(), ''))


if __name__ == '__main__':
    unittest.main()
