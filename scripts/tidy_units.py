#!/usr/bin/env python3
"""The translation units clang-tidy should read, one per line.

Reads the tracked sources to check (one per line, relative to the checkout) on stdin
and the native build's compile_commands.json as the argument. A source the build
compiles on its own is printed as it is; a source the build compiles inside a unity
batch is replaced by that batch, printed once. Batches of the test, fuzz and bench
targets are left out, as their sources are, and so are the generated asset tables.
"""
import json
import os
import re
import sys

SKIPPED_TARGETS = re.compile(r"^(velcore_tests|vel_host_tests|fuzz_.*|bench_.*|vel_assets_.*)$")


def main() -> int:
    root = os.getcwd()
    wanted = [line.strip() for line in sys.stdin if line.strip()]
    with open(sys.argv[1], encoding="utf-8") as f:
        commands = json.load(f)
    compiled = set()
    batches = []
    for entry in commands:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        compiled.add(path)
        match = re.search(r"/CMakeFiles/([^/]+)\.dir/Unity/unity_", path)
        if match and not SKIPPED_TARGETS.match(match.group(1)) and path not in batches:
            batches.append(path)
    singles = [w for w in wanted if os.path.join(root, w) in compiled]
    for line in singles + batches:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
