#!/usr/bin/env python3
"""Reads the #include lines and the CMake links of the tree and fails on
a cycle between folders or on an include of a folder whose library the
including file's target does not link.

Usage: layering_check.py ROOT

A test (*_test.cpp) sits above the folder it is in: its includes are
checked against its test program's links but do not count as the folder's
own, so a folder's tests may include the test support built on it.
"""
import os
import re
import sys

SKIP_DIRS = {'build', '.git', 'node_modules', 'debian'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
COMMAND = re.compile(r'\b(add_library|add_executable|target_link_libraries|qso_add_module|fuzz_target)\s*\(([^)]*)\)', re.S)
# Folders a program's own code never includes, whatever it links: what the
# programs share lives in a library of its own (contest/, console/).  Each
# rule: the including files, the included, and the folders that still may
# (the export's test support runs the logger to make its contests).
FORBIDDEN = [('export/', 'logger/', {'export/testing/': 'logger/'})]
KEYWORDS = {'STATIC', 'SHARED', 'MODULE', 'INTERFACE', 'OBJECT', 'PUBLIC', 'PRIVATE', 'EXCLUDE_FROM_ALL',
            'SOURCES', 'LIBRARIES'}


def norm(p):
    return os.path.normpath(p).replace(os.sep, '/')


def read_cmake(root):
    """targets: name -> {'sources': [paths], 'links': set, 'library': bool}"""
    targets = {}
    unchecked = set()
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        if 'CMakeLists.txt' not in filenames:
            continue
        here = norm(os.path.relpath(dirpath, root))
        text = open(os.path.join(dirpath, 'CMakeLists.txt')).read()
        text = re.sub(r'#[^\n]*', '', text)
        for cmd, body in COMMAND.findall(text):
            words = body.split()
            if not words:
                continue
            if '$' in words[0]:
                # A target made in a loop or a function: its files are not checked.
                if cmd != 'target_link_libraries':
                    unchecked.update(norm(os.path.join(here, w)) for w in words[1:] if w not in KEYWORDS)
                continue
            if cmd == 'fuzz_target':
                # fuzz_target(NAME SOURCE LIBRARIES...) in fuzz/CMakeLists.txt
                targets[words[0] + '_fuzz'] = {'sources': [norm(os.path.join(here, words[1]))],
                                               'links': {'fuzz_support', *words[2:]}, 'library': False}
                continue
            name = words[0]
            t = targets.setdefault(name, {'sources': [], 'links': set(), 'library': True})
            if cmd in ('add_library', 'add_executable', 'qso_add_module'):
                t['library'] = cmd == 'add_library'
                rest = words[1:]
                if cmd == 'qso_add_module':
                    t['library'] = True
                    # qso_add_module(target file SOURCES ... LIBRARIES ...)
                    mode, rest = None, words[2:]
                    for w in rest:
                        if w in ('SOURCES', 'LIBRARIES'):
                            mode = w
                        elif mode == 'SOURCES':
                            t['sources'].append(norm(os.path.join(here, w)))
                        elif mode == 'LIBRARIES':
                            t['links'].add(w)
                    continue
                for w in rest:
                    if w in KEYWORDS or '$' in w:
                        continue
                    t['sources'].append(norm(os.path.join(here, w)))
            else:
                for w in words[1:]:
                    if w not in KEYWORDS and '$' not in w:
                        t['links'].add(w)
    return targets, unchecked


def closure(targets, name, seen=None):
    seen = set() if seen is None else seen
    if name in seen:
        return seen
    seen.add(name)
    for l in targets.get(name, {}).get('links', ()):
        closure(targets, l, seen)
    return seen


def include_roots(rel):
    top = rel.split('/', 1)[0]
    if top == 'coder' or rel.startswith('bench/textcoder/'):
        return ['coder', '']
    roots = ['', 'logger', 'logger/team']
    if top == 'export':
        roots = ['export'] + roots
    if top == 'fuzz':
        roots = ['fuzz', 'export'] + roots
    return roots


def resolve(root, rel, name):
    for base in [os.path.dirname(rel)] + include_roots(rel):
        c = norm(os.path.join(base, name))
        if os.path.isfile(os.path.join(root, c)):
            return c
    return None


def is_test(path):
    return path.endswith('_test.cpp') or path.endswith('_e2e_test.cpp')


def main(root):
    targets, unchecked = read_cmake(root)
    # The libraries that own each folder: those with a source in it.
    owners = {}
    source_targets = {}
    for name, t in targets.items():
        for s in t['sources']:
            source_targets.setdefault(s, set()).add(name)
            if t['library'] and not is_test(s):
                owners.setdefault(os.path.dirname(s), set()).add(name)
    problems = []
    edges = {}
    files = []
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = [d for d in dirnames if d not in SKIP_DIRS]
        for fn in filenames:
            if fn.endswith(('.h', '.cpp')):
                files.append(norm(os.path.relpath(os.path.join(dirpath, fn), root)))
    for rel in sorted(files):
        folder = os.path.dirname(rel)
        text = open(os.path.join(root, rel), encoding='utf-8', errors='replace').read()
        # Who builds this file: its own targets, or (a header) its folder's libraries.
        builders = source_targets.get(rel) or owners.get(folder, set())
        if rel in unchecked or rel.startswith('bench/'):
            # Made in a loop, or a benchmark (built only with BENCH): not checked for links.
            builders = set()
        reach = set()
        for b in builders:
            reach |= closure(targets, b)
        for name in INCLUDE.findall(text):
            inc = resolve(root, rel, name)
            if inc is None:
                continue
            to = os.path.dirname(inc)
            if to == folder:
                continue
            if not is_test(rel):
                edges.setdefault(folder, {}).setdefault(to, rel)
                for low, high, still in FORBIDDEN:
                    if rel.startswith(low) and inc.startswith(high) and \
                            not any(rel.startswith(k) and inc.startswith(v) for k, v in still.items()):
                        problems.append(f'{rel}: includes {inc}, which {low} may not include')
            need = owners.get(to)
            if builders and need and not (need & reach):
                problems.append(f'{rel}: includes {inc}, but {"/".join(sorted(builders))} '
                                f'links none of {"/".join(sorted(need))}')
    # Cycles between folders: strongly connected components of more than one.
    index, low, stack, on, sccs = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in edges.get(v, {}):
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
                sccs.append(sorted(comp))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    for comp in sccs:
        members = set(comp)
        why = [f'{edges[a][b]} -> {b}' for a in comp for b in edges.get(a, {}) if b in members]
        problems.append('folders include each other: ' + ', '.join(comp) + ' (' + '; '.join(why) + ')')
    for p in problems:
        print(p)
    if problems:
        print(f'{len(problems)} layering problem(s)')
        return 1
    print('layering ok: no folder cycle, every include linked')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
