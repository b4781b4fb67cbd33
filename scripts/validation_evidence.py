#!/usr/bin/env python3
"""Write the validation evidence the Validation screen shows.

Runs the cases listed in core/tests/validation/cases.json through the native test
binary and records, per case, whether it ran and passed. The state income-tax rules
are counted from the shipped states domain, and their rates and deductions are held
against the archived per-state table of check_states.py; a state that disagrees is
listed as awaiting a reading of its statute. A case the binary does not
report (no binary yet, or a renamed test) counts as not passed: the screen never
claims a pass that was not observed in this build.

usage: validation_evidence.py <velcore_tests binary> <output json> [states json]
(the states domain defaults to the shipped core/refdata/published/states-2026/states.json)
"""
import datetime
import importlib.util
import json
import re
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


STATES_DIR = os.path.join(ROOT, "core/refdata/published/states-2026")
# The rows of the archived per-state rate table in check_states.py: structure, lowest and
# top single rate, bracket count, single and joint standard deduction.
TRIPWIRE_ROW = re.compile(r"^([A-Z]{2})\.(structure|single lowest rate|single top rate|single bracket count|"
                          r"single\.standardDeduction|marriedFilingJointly\.standardDeduction):")


def tripwire_disagreements(states_doc):
    """The state codes whose shipped rates or deductions disagree with the archived table."""
    spec = importlib.util.spec_from_file_location("check_states", os.path.join(STATES_DIR, "check_states.py"))
    check = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(check)
    check.errors.clear()
    check.content(states_doc)
    return sorted({m.group(1) for m in (TRIPWIRE_ROW.match(e) for e in check.errors) if m})


def state_coverage(states_doc):
    """How the shipped state income-tax rules are sourced, counted from the bundle's states domain."""
    states = states_doc["states"]
    taxing = sorted(code for code, s in states.items() if s["hasIncomeTax"])
    tier = {code: (states[code].get("authority") or {}).get("tier") for code in taxing}
    out = {
        "ruleYear": states_doc["year"],
        "incomeTaxing": len(taxing),
        "primarySourced": sum(1 for t in tier.values() if t == "primary"),
        "secondarySourced": sum(1 for t in tier.values() if t == "secondary"),
        "missingAuthority": [code for code in taxing if tier[code] is None],
        "awaitingStatuteCheck": tripwire_disagreements(states_doc),
        "socialSecurityExempt": sum(
            1 for code in taxing if (states[code].get("retirementExemptions") or {}).get("socialSecurity")),
        "retirementExclusionModeled": sum(1 for code in taxing if states[code].get("retirementExclusion")),
        "noIncomeTax": sorted(code for code, s in states.items() if not s["hasIncomeTax"]),
    }
    if states_doc.get("verifiedAgainstPrimarySource"):
        out["verifiedAgainstPrimarySource"] = states_doc["verifiedAgainstPrimarySource"]
    return out


IRMAA_TABLE = os.path.join(ROOT, "core/refdata/data/irmaa.json")
# The case that checks the surcharge tier exactly on each threshold and one dollar over.
BOUNDARY_TEST = "IrmaaTier.AtAndOneDollarOverEachThreshold"
IRMAA_COLUMNS = (("individual", "individual"), ("joint", "joint"), ("mfs", "mfs"))


def dollars(v):
    return f"${v:,.0f}"


# Thresholds the table above leaves out on purpose: each taxes or counts only the amount
# past its line, so landing exactly on it gives the same answer as a dollar either side.
BOUNDARIES_OUT_OF_SCOPE = [
    {"what": "Federal and state income-tax brackets",
     "why": "each rate applies only to the income above its line, so an income exactly on a bracket edge "
            "owes the same tax whichever band it is read in"},
    {"what": "The taxable share of Social Security (IRS Pub 915 worksheet)",
     "why": "the share grows with the income above each base amount, so an exact landing on a base amount "
            "makes no benefit taxable"},
    {"what": "The 3.8% net investment income tax and the 0.9% Additional Medicare Tax",
     "why": "each taxes only the amount over its threshold, so an income exactly on the threshold owes nothing"},
]


def irmaa_boundaries(irmaa):
    """Each threshold of the shipped Medicare surcharge table, where an exact landing falls
    (an inclusive upper bound keeps it in the lower tier), in the published wording form."""
    out = []
    tiers = irmaa["tiers"]
    for column, name in IRMAA_COLUMNS:
        for t in tiers:
            lo, hi = t[column + "MagiMin"], t[column + "MagiMax"]
            if hi is None or hi <= lo:
                continue  # the open top tier, or a tier this column does not have
            if t.get("upperBoundInclusive", True):
                wording = (f"Less than or equal to {dollars(hi)}" if lo == 0 else
                           f"Greater than {dollars(lo)} and less than or equal to {dollars(hi)}")
                out.append({"id": f"irmaa-{name}-tier{t['tier']}-ceiling", "value": hi, "atBelongsTo": "lower",
                            "authorityWording": wording})
            else:
                out.append({"id": f"irmaa-{name}-top-tier-floor" if t is tiers[-2] else
                            f"irmaa-{name}-tier{t['tier'] + 1}-floor", "value": hi, "atBelongsTo": "upper",
                            "authorityWording": f"Greater than or equal to {dollars(hi)}"})
    return out


def evidence(cases_doc, results, version, today, states_doc, irmaa=None):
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
        # Listed only when this build observed the engine on each of them.
        "boundaries": irmaa_boundaries(irmaa) if irmaa and results.get(BOUNDARY_TEST) is True else [],
        "boundariesOutOfScope": BOUNDARIES_OUT_OF_SCOPE if irmaa and results.get(BOUNDARY_TEST) is True else [],
        "stateCoverage": state_coverage(states_doc),
        "cases": [{"id": c["id"], "label": c["label"], "area": c["area"], "sourceId": c["sourceId"],
                   "confidence": c["confidence"], "passed": results.get(c["test"]) is True} for c in cases],
    }


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    with open(os.path.join(ROOT, "core/tests/validation/cases.json"), encoding="utf-8") as f:
        cases_doc = json.load(f)
    with open(os.path.join(ROOT, "package.json"), encoding="utf-8") as f:
        version = json.load(f)["version"]
    results = run_cases(sys.argv[1], [c["test"] for c in cases_doc["cases"]])
    today = datetime.datetime.now(datetime.timezone.utc).date().isoformat()
    states_path = sys.argv[3] if len(sys.argv) == 4 else os.path.join(STATES_DIR, "states.json")
    with open(states_path, encoding="utf-8") as f:
        states_doc = json.load(f)
    with open(IRMAA_TABLE, encoding="utf-8") as f:
        irmaa = json.load(f)
    out = evidence(cases_doc, results, version, today, states_doc, irmaa)
    os.makedirs(os.path.dirname(os.path.abspath(sys.argv[2])), exist_ok=True)
    with open(sys.argv[2], "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
        f.write("\n")
    print(f"validation evidence: {out['totalPassed']} of {out['totalCases']} cases passed")


if __name__ == "__main__":
    main()
