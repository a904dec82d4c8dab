#!/usr/bin/env python3
"""The sound cues, the music tracks and the plain settings keys are each named in one table
(the `SoundCue` and `Music` enums beside playSoundEffect in Classes/AppDelegate.h, the key
names in Classes/UserData.h). They are constants the compiler folds in, so no test can change
one and watch the game follow; what makes a changed value reach every use is that no code
names a cue, a track or a key by hand. This lists where the game code does:

    tools/table_names.py [ROOT]   (default: the checkout this file is in)
        prints each call of playSoundEffect / playMusicEffect / setMusicSwitch with a number
        for its cue or track, each settings store call with a written-out key or key number,
        each table name that no code outside its table uses, and each key name that two
        settings share; the exit status is 1 when it printed anything.
"""
import os
import re
import sys

SOURCES = ('Classes', 'app')
AUDIO_CALL = re.compile(r'\b(playSoundEffect|playMusicEffect|setMusicSwitch)\s*\(')
STORE_CALL = re.compile(
    r'\b(get|set|store)(Bool|Integer|String|Float|Double)ForKey(AndFlush)?\s*\(|\bhasKey\s*\(')
NUMBER = re.compile(r'(?<![\w.])\d+(?![\w.])')
ENUM = re.compile(r'enum\s+class\s+(SoundCue|Music)\s*:\s*int\s*\{(.*?)\};', re.S)
NUMBERED_KEYS = re.compile(r'enum\s+Key\s*:\s*int\s*\{(.*?)\};', re.S)
PLAIN_KEY = re.compile(r'static\s+constexpr\s+const\s+char\s*\*\s*(k\w+)\s*=\s*"([^"]*)"')
NUMBERED_KEY_FORMAT = 'tarrowick%d'  # UserData::keyName


def strip_comments(text):
    text = re.sub(r'/\*.*?\*/', lambda m: '\n' * m.group(0).count('\n'), text, flags=re.S)
    return re.sub(r'//[^\n]*', '', text)


def arguments(text, start):
    """The argument text of the call whose '(' is at `start`, split at top-level commas."""
    depth, args, current = 0, [], []
    for ch in text[start:]:
        if ch in '([{':
            depth += 1
            if depth == 1:
                continue
        elif ch in ')]}':
            depth -= 1
            if depth == 0:
                args.append(''.join(current))
                return args
        elif ch == ',' and depth == 1:
            args.append(''.join(current))
            current = []
            continue
        current.append(ch)
    return args


def outside_brackets(arg):
    """The argument without what stands in [] (an index is not a cue)."""
    while True:
        stripped = re.sub(r'\[[^\[\]]*\]', '', arg)
        if stripped == arg:
            return arg
        arg = stripped


def sources(root):
    for folder in SOURCES:
        for dirpath, _, files in os.walk(os.path.join(root, folder)):
            for f in sorted(files):
                if f.endswith(('.h', '.cpp')):
                    path = os.path.join(dirpath, f)
                    with open(path, encoding='utf-8', errors='replace') as src:
                        yield os.path.relpath(path, root), strip_comments(src.read())


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def check(root):
    found = []
    files = dict(sources(root))
    tables = {'Classes/AppDelegate.h', 'Classes/AppDelegate.cpp', 'Classes/UserData.h'}

    profile = files.get('Classes/UserData.h', '')
    plain = PLAIN_KEY.findall(profile)
    plain_names = {name for name, _ in plain}

    # 1. Calls that name a cue, a track or a key themselves.
    for path, text in files.items():
        for m in AUDIO_CALL.finditer(text):
            args = arguments(text, m.end() - 1)
            if not args:
                continue
            cue = outside_brackets(args[-1])
            if re.match(r'\s*(int|unsigned|SoundCue|Music)\b', cue):
                continue  # a declaration or a definition
            if NUMBER.search(cue):
                found.append(f'{path}:{line_of(text, m.start())}: {m.group(1)} given a number '
                             f'({args[-1].strip()}): name the cue or track by its enum')
        for m in STORE_CALL.finditer(text):
            args = arguments(text, m.end() - 1)
            if not args:
                continue
            key = args[0].strip()
            if key.startswith('"'):
                found.append(f'{path}:{line_of(text, m.start())}: settings key {key} written '
                             f'out: name it in UserData.h')
            elif re.fullmatch(r'\d+', key):
                found.append(f'{path}:{line_of(text, m.start())}: settings key number {key}: '
                             f'use UserData::Key')
            else:
                named = re.fullmatch(r'((?:\w+::)*)(k\w*Key\w*)', key)
                inside = path == 'Classes/UserData.cpp' and named and not named.group(1)
                if named and not inside and (named.group(2) not in plain_names or
                                             named.group(1) != 'UserData::'):
                    found.append(f'{path}:{line_of(text, m.start())}: settings key {key} named '
                                 f'outside UserData.h')

    # 2. Every name of the tables is used outside the table.
    header = files.get('Classes/AppDelegate.h', '')
    for enum, body in ENUM.findall(header):
        for name in re.findall(r'^\s*(\w+)\s*(?:=|,)', body, re.M):
            qualified = re.compile(r'\b' + enum + r'::' + name + r'\b')
            if not any(qualified.search(t) for p, t in files.items() if p not in tables):
                found.append(f'Classes/AppDelegate.h: {enum}::{name} is played nowhere')
    for name, _ in plain:
        use = re.compile(r'\b' + name + r'\b')
        uses = sum(len(use.findall(t)) for p, t in files.items() if p != 'Classes/UserData.h')
        if uses == 0:
            found.append(f'Classes/UserData.h: {name} is read and written nowhere')

    # 3. No two settings under one name: the plain keys, the numbered ones ("tarrowick<n>")
    #    and the stage flags (a prefix and the stage's number, 1 to 4).
    names = {}
    numbered = NUMBERED_KEYS.search(profile)
    for n in re.findall(r'=\s*(\d+)', numbered.group(1) if numbered else ''):
        names.setdefault(NUMBERED_KEY_FORMAT % int(n), []).append(f'key {n}')
    for name, value in plain:
        if name.endswith('Prefix'):
            for stage in range(1, 5):
                names.setdefault(value + str(stage), []).append(f'{name} + {stage}')
        else:
            names.setdefault(value, []).append(name)
    for value, owners in sorted(names.items()):
        if len(owners) > 1:
            found.append(f'Classes/UserData.h: "{value}" is the name of ' + ' and '.join(owners))
    if not plain or not numbered:
        found.append('Classes/UserData.h: no key table found')
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.dirname(os.path.abspath(__file__)))
    found = check(root)
    for line in found:
        print(line)
    print(f'table names: {len(found)} found')
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
