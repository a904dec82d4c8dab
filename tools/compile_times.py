#!/usr/bin/env python3
"""Compile time of the test files against the code they test, from a build's .ninja_log.

Usage: tools/compile_times.py BUILD_DIR [--top N]

Read a cold build (empty ccache, a new build folder): a cache hit takes a few milliseconds and
says nothing of the compile. Each object's last entry in the log counts; job times are wall
seconds of each compiler run, so the figures of one build compare with each other (the same
machine and load), not with another build's.

Groups: test files are tests/<area>/*_test.cpp; the code is the sources of the libraries the
tests link (engine, game, built-in player, launcher). The test support (the harness and the
helpers the tests of an area share, compiled once), precompiled headers and benchmarks are
listed apart.
"""
import argparse
import os
import re
import statistics
import sys


def last_entries(log_path):
    entries = {}
    with open(log_path) as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, _, output = int(fields[0]), int(fields[1]), fields[2], fields[3]
            entries[output] = (end - start) / 1000.0
    return entries


CODE_TARGETS = {
    "vegengine": "engine",
    "vegetable_game": "game",
    "veg_autoplay": "autoplay",
    "vegetable_app": "app",
}


def classify(output):
    """(group, subgroup) of one build output, or None when it is not a compile."""
    if output.endswith((".gch", ".pch")):
        return ("precompiled headers", output.split("/")[1].removesuffix(".dir"))
    if not output.endswith(".o"):
        return None
    match = re.match(r"CMakeFiles/([^/]+)\.dir/(.*)\.o$", output)
    if not match:
        return ("other", "")
    target, source = match.groups()
    test = re.match(r"tests/([^/]+)/.*_test\.cpp$", source)
    if test:
        return ("test files", test.group(1))
    if source.startswith("tests/"):
        return ("test support", target)
    if target in CODE_TARGETS:
        return ("code", CODE_TARGETS[target])
    if target.startswith("bench_"):
        return ("benchmarks", "")
    return ("other", target)


def line(name, times):
    return (f"{name:<22} {len(times):4d} files  total {sum(times):7.1f} s  "
            f"median {statistics.median(times):5.2f} s  mean {statistics.mean(times):5.2f} s  "
            f"max {max(times):5.2f} s")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir")
    parser.add_argument("--top", type=int, default=10, help="list the N slowest test files")
    args = parser.parse_args()
    log_path = os.path.join(args.build_dir, ".ninja_log")
    if not os.path.exists(log_path):
        sys.exit(f"no {log_path}: build first")
    groups = {}
    for output, seconds in last_entries(log_path).items():
        kind = classify(output)
        if kind:
            groups.setdefault(kind[0], {}).setdefault(kind[1], []).append((seconds, output))
    for group in ("test files", "code", "test support", "precompiled headers", "benchmarks"):
        if group not in groups:
            continue
        everything = [s for items in groups[group].values() for s, _ in items]
        print(line(group, everything))
        if group in ("test files", "code"):
            for sub, items in sorted(groups[group].items()):
                print("  " + line(sub, [s for s, _ in items]))
    tests = groups.get("test files", {})
    code = groups.get("code", {})
    if tests and code:
        test_times = [s for items in tests.values() for s, _ in items]
        code_times = [s for items in code.values() for s, _ in items]
        print(f"test files / code: median {statistics.median(test_times) / statistics.median(code_times):.2f}x, "
              f"total {sum(test_times) / sum(code_times):.2f}x")
    if args.top:
        slowest = sorted(((s, o) for items in tests.values() for s, o in items), reverse=True)
        print(f"slowest {args.top} test files:")
        for seconds, output in slowest[: args.top]:
            print(f"  {seconds:5.2f} s  {re.sub(r'^CMakeFiles/[^/]+/', '', output)}")


if __name__ == "__main__":
    main()
