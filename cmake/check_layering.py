#!/usr/bin/env python3
"""Refuses an include that goes against the core's layering; run by the build.

    check_layering.py CORE_DIR STAMP

Each folder of the core may include from itself and from the folders listed for it in
MAY_USE (the table in README.md); bindings/ may include everything. Includes are
written from the core's root ("rules/tax/brackets.hpp"), so the first folder of an
included path names the area it comes from; an include without a folder is beside
the including file. The records generated from core/rules/<area>/schema are included
as "<area>/<file>.gen.hpp" and belong to rules/. Tests, the command-line driver and
the fuzz targets sit above everything and are not checked. On success the stamp file
is touched; otherwise every offending include is listed and the build stops.
"""
from __future__ import annotations

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
UNCHECKED = {"tests", "cli", "fuzz"}

# Includes that go against the layering today, each waiting for its file to move.
# An entry names the including file and the included header; any other include
# from the same file is still checked.
PENDING: set[tuple[str, str]] = set()


BELOW_PROJECTION = {"projection", "rules", "plan", "refdata", "schema", "lib"}
MAY_USE = {
    "lib": set(),
    "schema": {"lib"},
    "refdata": {"lib", "schema"},
    # A plan's missing figures that SSA publishes (the earnings-test exempt amounts)
    # are filled from the reference data when the plan is read.
    "plan": {"lib", "schema", "refdata"},
    "rules": {"lib", "refdata"},
    "projection": {"rules", "plan", "refdata", "schema", "lib"},
    # A care-funding comparison is judged by the living-standard and estate searches.
    "care": BELOW_PROJECTION | {"risk", "decisions"},
    "risk": BELOW_PROJECTION,
    # The adaptive living standard tests its candidates on risk analysis's market paths.
    "decisions": BELOW_PROJECTION | {"risk"},
    "health": BELOW_PROJECTION,
    # The one-year overview counts the plan's findings by box and names buckets with the
    # shared labels.
    "reports": BELOW_PROJECTION | {"health"},
    "storage": {"plan", "schema", "lib"},
    # What-ifs apply changes to plan copies (the claim-age pricing and the spending scale
    # come from the searches and the scenario files) and answer them with projections.
    "whatif": BELOW_PROJECTION | {"risk", "care", "decisions", "health", "storage"},
    # The practice folder lists plan files, compares snapshots with the open plan and
    # reads the rate cards and plan health of a client's plan; the client workspace
    # turns agreed what-ifs into tasks and tests sets of them together.
    "practice": BELOW_PROJECTION | {"risk", "care", "decisions", "health", "storage", "whatif"},
    # The insurance rooms compare ways of paying for care against the plan and read a
    # care intake's dates with the plan-health helpers.
    "insurance": BELOW_PROJECTION | {"risk", "care", "decisions", "health"},
    # Training courses: the lesson format, course files and the course catalogue.
    "guidance": {"plan", "refdata", "rules", "schema", "lib"},
}


def refusal(area: str, included_area: str) -> str | None:
    """Why a file in `area` may not include from `included_area`, or None."""
    if area == "bindings" or included_area == area:
        return None
    if area not in MAY_USE:
        return f"{area}/ is not in the core's layering (cmake/check_layering.py MAY_USE, README.md)"
    allowed = MAY_USE[area]
    if included_area in allowed:
        return None
    return f"{area}/ may use only {', '.join(sorted(allowed)) or 'itself'}"


def main() -> int:
    core = Path(sys.argv[1])
    stamp = Path(sys.argv[2])
    problems = []
    used = set()
    rule_areas = {schema.parent.name for schema in core.glob("rules/*/schema")}
    for path in sorted(core.rglob("*")):
        if path.suffix not in (".cpp", ".hpp", ".h") or not path.is_file():
            continue
        rel = path.relative_to(core).as_posix()
        area = rel.split("/", 1)[0]
        if area in UNCHECKED or "/" not in rel:
            continue
        text = path.read_text(encoding="utf-8")
        for m in INCLUDE.finditer(text):
            included = m.group(1)
            if "/" not in included:
                continue  # beside the including file
            included_area = included.split("/", 1)[0]
            if included_area in rule_areas:
                included_area = "rules"
            why = refusal(area, included_area)
            if why is None:
                continue
            if (rel, included) in PENDING:
                used.add((rel, included))
                continue
            line = text.count("\n", 0, m.start()) + 1
            problems.append(f"core/{rel}:{line}: error: #include \"{included}\": {why}")
    for rel, included in sorted(PENDING - used):
        print(f"cmake/check_layering.py: note: core/{rel} no longer includes \"{included}\"; "
              "its PENDING entry can go", file=sys.stderr)
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    stamp.parent.mkdir(parents=True, exist_ok=True)
    stamp.write_text("")
    return 0


if __name__ == "__main__":
    sys.exit(main())
