#!/usr/bin/env python3
"""The translation units clang-tidy should read, one per line.

Reads the tracked sources to check (one per line, relative to the checkout) on stdin
and the native build's compile_commands.json as the argument. A source the build
compiles on its own is printed as it is; a source the build compiles inside a unity
batch is replaced by that batch, printed once. Batches of the test, fuzz and bench
targets are left out, as their sources are, and so are the generated asset tables and
the batches that hold only generated sources (the schema's record readers and writers
and the embedded data, about a fifth of the core's batches): nobody edits them, and
the generated headers that hand-written sources include are still checked there.
"""
import json
import os
import re
import sys

SKIPPED_TARGETS = re.compile(r"^(velcore_tests|vel_host_tests|fuzz_.*|bench_.*|vel_assets_.*)$")


def only_generated(batch: str, build_dir: str) -> bool:
    """True when every source the unity batch includes lies in the build tree."""
    with open(batch, encoding="utf-8") as f:
        sources = re.findall(r'^#include "([^"]+)"', f.read(), re.M)
    build_dir = os.path.join(os.path.normpath(build_dir), "")
    return bool(sources) and all(os.path.normpath(src).startswith(build_dir) for src in sources)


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
        if (match and not SKIPPED_TARGETS.match(match.group(1)) and path not in batches
                and not only_generated(path, entry["directory"])):
            batches.append(path)
    singles = [w for w in wanted if os.path.join(root, w) in compiled]
    for line in singles + batches:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
