#!/usr/bin/env python3
"""The include graph between the classes of a source folder (a class is its header and its
source), and the cycles in it.

    tools/include_graph.py [FOLDER ...]   (default: Classes)
        prints one line per class, "Class -> the classes it includes", then every cycle;
        the exit status is 1 when there is a cycle.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def graph(folder):
    names = {}
    for f in sorted(os.listdir(folder)):
        stem, ext = os.path.splitext(f)
        if ext in ('.h', '.cpp'):
            names.setdefault(stem, []).append(os.path.join(folder, f))
    edges = {n: set() for n in names}
    for n, files in names.items():
        for path in files:
            with open(path, encoding='utf-8', errors='replace') as src:
                for inc in INCLUDE.findall(src.read()):
                    target = os.path.splitext(os.path.basename(inc))[0]
                    if '/' not in inc and target in names and target != n:
                        edges[n].add(target)
    return edges


def cycles(edges):
    """The strongly connected components with more than one class (Tarjan)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                out.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folders = sys.argv[1:] or [os.path.join(root, 'Classes')]
    found = False
    for folder in folders:
        edges = graph(folder)
        for n in sorted(edges):
            print(f"{n} -> {', '.join(sorted(edges[n])) or '(none)'}")
        parts = cycles(edges)
        for p in parts:
            print('cycle: {' + ', '.join(p) + '}')
        print(f'{folder}: {len(edges)} classes, {sum(map(len, edges.values()))} includes, '
              f'{len(parts)} cycles')
        found = found or bool(parts)
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
