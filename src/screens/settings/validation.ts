// What the Validation screen says about the shipped evidence: the status and every
// claim follow from the case counts of this build (scripts/validation_evidence.py),
// never from a flag or a figure typed in.

export interface ValidationArea {
  area: string;
  label: string;
  cases: number;
  passed: number;
}

export interface ConfidenceTally {
  authorityValidated: number;
  crossValidated: number;
  vettedSecondary: number;
  regressionOnly: number;
}

export interface ValidationBoundary {
  id: string;
  value: number;
  atBelongsTo: 'lower' | 'upper';
  authorityWording: string;
}

/** How the shipped state income-tax rules are sourced (counted at the build from the states domain). */
export interface StateCoverage {
  ruleYear: number;
  incomeTaxing: number;
  primarySourced: number;
  secondarySourced: number;
  missingAuthority: string[];
  awaitingStatuteCheck: string[];
  socialSecurityExempt: number;
  retirementExclusionModeled: number;
  verifiedAgainstPrimarySource?: string;
  noIncomeTax: string[];
}

export interface ValidationEvidence {
  appVersion: string;
  generatedDate: string;
  totalCases: number;
  totalPassed: number;
  allPassing: boolean;
  failing: { id: string; label: string }[];
  confidenceTally: ConfidenceTally;
  areas: ValidationArea[];
  boundaries: ValidationBoundary[];
  boundariesOutOfScope: { what: string; why: string }[];
  /** Absent from evidence written before the build counted the state rules. */
  stateCoverage?: StateCoverage;
}

export const CONFIDENCE_LEVELS = [
  {
    label: 'Authority-validated',
    description:
      'The expected result is taken directly from an IRS, CMS, or SSA publication, worksheet, or published example.',
  },
  {
    label: 'Cross-validated',
    description:
      'Checked against an independent reimplementation of the same published methodology — used when the numbers tested are our own choice, or when a parameter is this app’s own forward-looking assumption rather than an already-published fact.',
  },
  {
    label: 'Vetted-secondary',
    description:
      'Used only when a primary source was confirmed unreachable or not yet published, and only with two independent, editorially accountable sources that agree. Always the last resort, always disclosed.',
  },
] as const;

/** round(passed / cases × 1000) / 10, or 0 for an area without cases. */
export function passShare(area: Pick<ValidationArea, 'cases' | 'passed'>): number {
  return area.cases > 0 ? Math.round((area.passed / area.cases) * 1000) / 10 : 0;
}

export interface ValidationStatus {
  passing: boolean;
  failingCount: number;
  /** Every case passed and each rests on a primary source or an independent working of it. */
  allPrimaryOrIndependent: boolean;
}

export function validationStatus(e: ValidationEvidence): ValidationStatus {
  const failingCount = Math.max(0, e.totalCases - e.totalPassed);
  const passing = e.totalCases > 0 && failingCount === 0;
  const { vettedSecondary, regressionOnly } = e.confidenceTally;
  return { passing, failingCount, allPrimaryOrIndependent: passing && vettedSecondary === 0 && regressionOnly === 0 };
}

/** A count, then " — " and the codes when there are any: "2 — CA, OH"; "0". */
export function codesCell(codes: readonly string[]): string {
  return codes.length ? `${codes.length} — ${codes.join(', ')}` : '0';
}

/** The state-tax evidence table: each row's label and its value. */
export function stateCoverageRows(c: StateCoverage): Array<[string, string]> {
  return [
    ['Levy an ordinary income tax', String(c.incomeTaxing)],
    ["Cited to the state's own statute or revenue agency", String(c.primarySourced)],
    ['Cited to a vetted secondary, pending publication', String(c.secondarySourced)],
    ['No structured citation recorded yet', codesCell(c.missingAuthority)],
    ['Disagreeing with the tripwire table, awaiting a statute reading', codesCell(c.awaitingStatuteCheck)],
    ['Exempting Social Security from state tax', String(c.socialSecurityExempt)],
    ['Modeling a capped or phased retirement-income exclusion', String(c.retirementExclusionModeled)],
  ];
}

/** Why the case list holds few state cases, and what checks every taxing jurisdiction instead. */
export function stateCoverageParagraphs(c: StateCoverage, stateCases: number): [string, string] {
  return [
    `A golden case needs an expected answer that someone published. Most states publish only a bracket schedule, and for tax year ${c.ruleYear} many had not yet published their indexed figures when these tables were compiled; a figure that is not published is left out rather than invented. A state case belongs in the list only where the state's own schedule is published and unambiguous — this build holds ${stateCases === 1 ? '1 such case' : `${stateCases} such cases`}.`,
    `For all ${c.incomeTaxing} taxing jurisdictions, the build that writes this evidence compares each state's shipped structure, lowest and top marginal rate, bracket count and standard deduction with an archived rate table. That table is a tripwire, not an authority: a state that disagrees is listed below, and its correction comes from a reading of the state's own statute.`,
  ];
}

export function tallyLine(t: ConfidenceTally): string {
  return `${t.authorityValidated} authority-validated · ${t.crossValidated} cross-validated · ${t.vettedSecondary} vetted-secondary · ${t.regressionOnly} regression-only`;
}

export function statusMetric(s: ValidationStatus) {
  return s.passing
    ? { value: 'Passing', detail: 'All published cases passed' }
    : { value: 'Needs attention', detail: `${s.failingCount} cases failed` };
}

/** The banner's heading and line, each claim made only when the counts bear it out. */
export function statusBanner(s: ValidationStatus, t: ConfidenceTally): { ok: boolean; heading: string; line: string } {
  if (!s.passing)
    return {
      ok: false,
      heading: 'Some calculations did not pass independent verification',
      line: 'see the failing cases below',
    };
  if (s.allPrimaryOrIndependent)
    return {
      ok: true,
      heading: 'Every calculation passed independent verification',
      line: 'checked against a primary government source, or an independent reimplementation',
    };
  const held = t.vettedSecondary + t.regressionOnly;
  return {
    ok: true,
    heading: 'Every shipped case passed',
    line: `${t.authorityValidated + t.crossValidated} checked against a primary government source or worked independently from it; ${held} held against secondary sources or earlier results`,
  };
}

export function thresholdText(value: number): string {
  return `$${value.toLocaleString('en-US')}`;
}
