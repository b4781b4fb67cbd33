// The Validation screen's status and claims follow the case counts, and the build step
// that makes the evidence counts a case as passed only when the test binary says so.
import { execFileSync } from 'node:child_process';
import { chmodSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  passShare,
  statusBanner,
  statusMetric,
  validationStatus,
  type ValidationEvidence,
} from '../../src/screens/settings/validation';

const evidence = (over: Partial<ValidationEvidence>): ValidationEvidence => ({
  appVersion: '1.13.0',
  generatedDate: '2026-12-16',
  totalCases: 10,
  totalPassed: 10,
  allPassing: true,
  failing: [],
  confidenceTally: { authorityValidated: 4, crossValidated: 6, vettedSecondary: 0, regressionOnly: 0 },
  areas: [],
  boundaries: [],
  boundariesOutOfScope: [],
  ...over,
});

describe('validation status', () => {
  it.each([
    [{ cases: 0, passed: 0 }, 0],
    [{ cases: 3, passed: 2 }, 66.7],
    [{ cases: 8, passed: 8 }, 100],
  ])('pass share of %o is %d', (area, share) => expect(passShare(area)).toBe(share));

  it('derives the status from the counts, not from the allPassing flag', () => {
    const claimed = validationStatus(evidence({ totalPassed: 8, allPassing: true }));
    expect(claimed).toMatchObject({ passing: false, failingCount: 2 });
    expect(statusMetric(claimed)).toEqual({ value: 'Needs attention', detail: '2 cases failed' });
    expect(validationStatus(evidence({ totalCases: 0, totalPassed: 0 })).passing).toBe(false);
  });

  it('claims primary or independent verification only with no secondary or regression-only case', () => {
    const t = evidence({}).confidenceTally;
    expect(statusBanner(validationStatus(evidence({})), t).heading).toBe(
      'Every calculation passed independent verification',
    );
    for (const extra of [{ vettedSecondary: 1 }, { regressionOnly: 3 }]) {
      const e = evidence({ confidenceTally: { ...t, ...extra } });
      const banner = statusBanner(validationStatus(e), e.confidenceTally);
      expect(banner.ok).toBe(true);
      expect(banner.heading).not.toMatch(/independent verification/);
    }
    const failed = evidence({ totalPassed: 9 });
    expect(statusBanner(validationStatus(failed), t)).toMatchObject({
      ok: false,
      line: 'see the failing cases below',
    });
  });
});

describe('evidence build step', () => {
  const script = new URL('../../scripts/validation_evidence.py', import.meta.url).pathname;
  const cases = JSON.parse(
    readFileSync(new URL('../../core/tests/validation/cases.json', import.meta.url), 'utf8'),
  ) as { cases: { id: string; test: string }[] };

  // A stand-in for the test binary: reports every case but the first two, failing the third.
  function fakeBinary(dir: string): string {
    const reported = cases.cases.slice(2).map((c, i) => ({ test: c.test, failed: i === 0 }));
    const path = join(dir, 'tests');
    writeFileSync(
      path,
      `#!/usr/bin/env python3
import json, sys
out = [a.split(':', 1)[1] for a in sys.argv if a.startswith('--gtest_output=json:')][0]
suites = {}
for r in json.loads(${JSON.stringify(JSON.stringify(reported))}):
    s, n = r['test'].split('.')
    case = {'name': n, 'status': 'RUN', 'result': 'COMPLETED'}
    if r['failed']: case['failures'] = [{'failure': 'expected 1'}]
    suites.setdefault(s, []).append(case)
json.dump({'testsuites': [{'name': s, 'testsuite': c} for s, c in suites.items()]}, open(out, 'w'))
`,
    );
    chmodSync(path, 0o755);
    return path;
  }

  it('counts a case as passed only when the binary reports it passing', () => {
    const dir = mkdtempSync(join(tmpdir(), 'vel-evidence-'));
    const out = join(dir, 'evidence.json');
    execFileSync('python3', [script, fakeBinary(dir), out]);
    const e = JSON.parse(readFileSync(out, 'utf8')) as ValidationEvidence;
    expect(e.totalCases).toBe(cases.cases.length);
    expect(e.totalPassed).toBe(cases.cases.length - 3);
    expect(e.allPassing).toBe(false);
    expect(e.failing.map((f) => f.id)).toEqual(cases.cases.slice(0, 3).map((c) => c.id));
    expect(e.failing[0].label).toMatch(/not run in this build$/);
    expect(e.failing[2].label).not.toMatch(/not run/);
    expect(e.areas.reduce((n, a) => n + a.cases, 0)).toBe(e.totalCases);
    // The surcharge thresholds come from the shipped table once the engine was seen on them:
    // an inclusive ceiling keeps an exact landing in the lower tier, the top tier's floor does not.
    const at = (id: string) => e.boundaries.find((b) => b.id === id);
    expect(at('irmaa-joint-tier1-ceiling')).toMatchObject({ atBelongsTo: 'lower' });
    expect(at('irmaa-individual-top-tier-floor')).toMatchObject({ atBelongsTo: 'upper' });
    expect(at('irmaa-individual-top-tier-floor')!.authorityWording).toMatch(/^Greater than or equal to \$[\d,]+$/);
    expect(e.boundaries.filter((b) => b.id.startsWith('irmaa-mfs-'))).toHaveLength(2);
  });

  it('counts the state rules from the shipped states domain and flags a rate that leaves the archived table', () => {
    const dir = mkdtempSync(join(tmpdir(), 'vel-evidence-'));
    const shippedPath = new URL('../../core/refdata/published/states-2026/states.json', import.meta.url);
    const shipped = JSON.parse(readFileSync(shippedPath, 'utf8')) as {
      states: Record<string, { hasIncomeTax: boolean; authority?: unknown; single: { standardDeduction: number } }>;
    };
    const taxing = Object.keys(shipped.states).filter((c) => shipped.states[c].hasIncomeTax);
    const run = (states: unknown) => {
      const path = join(dir, 'states.json');
      writeFileSync(path, JSON.stringify(states));
      execFileSync('python3', [script, join(dir, 'absent'), join(dir, 'out.json'), path]);
      return (JSON.parse(readFileSync(join(dir, 'out.json'), 'utf8')) as ValidationEvidence).stateCoverage!;
    };
    const asShipped = run(shipped);
    expect(asShipped.incomeTaxing).toBe(taxing.length);
    expect(asShipped.primarySourced + asShipped.secondarySourced + asShipped.missingAuthority.length).toBe(
      taxing.length,
    );
    expect(asShipped.noIncomeTax).toContain('TX');
    expect(asShipped.awaitingStatuteCheck).toEqual([]);
    // A standard deduction moved off the archived table, and a citation dropped.
    shipped.states.CA.single.standardDeduction += 100;
    delete shipped.states.OH.authority;
    const changed = run(shipped);
    expect(changed.awaitingStatuteCheck).toEqual(['CA']);
    expect(changed.missingAuthority).toEqual(['OH']);
    expect(changed.primarySourced + changed.secondarySourced).toBe(taxing.length - 1);
  });

  it('reports nothing passed when there is no test binary', () => {
    const dir = mkdtempSync(join(tmpdir(), 'vel-evidence-'));
    const out = join(dir, 'evidence.json');
    execFileSync('python3', [script, join(dir, 'absent'), out]);
    const e = JSON.parse(readFileSync(out, 'utf8')) as ValidationEvidence;
    expect([e.totalPassed, e.allPassing, e.failing.length]).toEqual([0, false, e.totalCases]);
    expect(e.boundaries).toEqual([]);
  });
});
