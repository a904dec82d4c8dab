#!/usr/bin/env python3
"""The longest function bodies of a source folder, by lines from the line of the opening brace
to the closing one (definitions that open at the end of a line and close in column 0).

    tools/longest_functions.py [FOLDER] [--top N]   (default: Classes, 10)
"""
import os
import re
import sys

START = re.compile(r'^[A-Za-z_].*\)\s*(const\s*)?(override\s*)?(noexcept\s*)?(->\s*[\w:<>*&]+\s*)?\{\s*$')


def functions(path):
    lines = open(path, encoding='utf-8', errors='replace').read().split('\n')
    out, i = [], 0
    while i < len(lines):
        line = lines[i]
        if START.match(line) and not line.startswith(('namespace', 'class', 'struct', 'enum')):
            # The signature may begin a few lines up (wrapped parameters).
            head = i
            while head > 0 and lines[head - 1].startswith(' ') and lines[head - 1].rstrip().endswith(','):
                head -= 1
            j = i + 1
            while j < len(lines) and not lines[j].startswith('}'):
                j += 1
            name = re.sub(r'\s+', ' ', lines[head].split('(')[0]).strip()
            out.append((j - head + 1, name, path, head + 1))
            i = j
        i += 1
    return out


def main():
    args = sys.argv[1:]
    top = 10
    if '--top' in args:
        k = args.index('--top')
        top = int(args[k + 1])
        del args[k:k + 2]
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = args[0] if args else os.path.join(root, 'Classes')
    found = []
    for f in sorted(os.listdir(folder)):
        if f.endswith('.cpp'):
            found += functions(os.path.join(folder, f))
    for n, name, path, line in sorted(found, reverse=True)[:top]:
        print(f'{n:5d}  {name}  ({os.path.relpath(path, root)}:{line})')


if __name__ == '__main__':
    main()
