#!/usr/bin/env python3
"""Write the validation evidence the Validation screen shows.

Runs the cases listed in core/tests/validation/cases.json through the native test
binary and records, per case, whether it ran and passed. A case the binary does not
report (no binary yet, or a renamed test) counts as not passed: the screen never
claims a pass that was not observed in this build.

usage: validation_evidence.py <velcore_tests binary> <output json>
"""
import datetime
import json
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = {
    "authority-validated": "authorityValidated",
    "cross-validated": "crossValidated",
    "vetted-secondary": "vettedSecondary",
    "regression-only": "regressionOnly",
}


def run_cases(binary, tests):
    """{test name: True/False} for every test the binary reported."""
    if not os.access(binary, os.X_OK):
        return {}
    with tempfile.TemporaryDirectory() as tmp:
        report = os.path.join(tmp, "report.json")
        subprocess.run([binary, "--gtest_filter=" + ":".join(tests), "--gtest_output=json:" + report],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        if not os.path.exists(report):
            return {}
        with open(report, encoding="utf-8") as f:
            data = json.load(f)
    out = {}
    for suite in data.get("testsuites", []):
        for case in suite.get("testsuite", []):
            if case.get("status") == "RUN" and case.get("result", "COMPLETED") == "COMPLETED":
                out[suite["name"] + "." + case["name"]] = not case.get("failures")
    return out


def evidence(cases_doc, results, version, today):
    cases = cases_doc["cases"]
    tally = {key: 0 for key in LEVELS.values()}
    for c in cases:
        tally[LEVELS[c["confidence"]]] += 1
    passed = [c for c in cases if results.get(c["test"]) is True]
    failing = [{"id": c["id"], "label": c["label"] if c["test"] in results else c["label"] + ", not run in this build"}
               for c in cases if results.get(c["test"]) is not True]
    areas = []
    for a in cases_doc["areas"]:
        mine = [c for c in cases if c["area"] == a["area"]]
        areas.append({"area": a["area"], "label": a["label"], "cases": len(mine),
                      "passed": sum(1 for c in mine if results.get(c["test"]) is True)})
    return {
        "appVersion": version,
        "generatedDate": today,
        "totalCases": len(cases),
        "totalPassed": len(passed),
        "allPassing": len(passed) == len(cases) and len(cases) > 0,
        "failing": failing,
        "confidenceTally": tally,
        "areas": areas,
        "boundaries": [],
        "boundariesOutOfScope": [],
        "cases": [{"id": c["id"], "label": c["label"], "area": c["area"], "sourceId": c["sourceId"],
                   "confidence": c["confidence"], "passed": results.get(c["test"]) is True} for c in cases],
    }


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    with open(os.path.join(ROOT, "core/tests/validation/cases.json"), encoding="utf-8") as f:
        cases_doc = json.load(f)
    with open(os.path.join(ROOT, "package.json"), encoding="utf-8") as f:
        version = json.load(f)["version"]
    results = run_cases(sys.argv[1], [c["test"] for c in cases_doc["cases"]])
    today = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
    out = evidence(cases_doc, results, version, today)
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
        f.write("\n")
    print(f"validation evidence: {out['totalPassed']} of {out['totalCases']} cases passed")


if __name__ == "__main__":
    main()
