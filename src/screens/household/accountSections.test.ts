import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { buildExamplePlan, parsePlan, type Investment, type Plan } from '../../core/plan';
import { earnedStreams, NEW_INHERITED } from './AccountSections';
import {
  earlyWithdrawalException,
  expandTargetOf,
  glidepathWith,
  historyFlows,
  returnGrade,
  sparklinePoints,
} from './accountSections';
import { newIncomeRider, timeWeightedReturn } from './householdCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

beforeAll(() => loadCore({ wasmBinary }), 60_000);

const snap = (date: string, balance: number, contributionSincePrior = 0, withdrawalSincePrior = 0) => ({
  date,
  balance,
  contributionSincePrior,
  withdrawalSincePrior,
});

describe('realized return of a balance history', () => {
  it('needs 30 days and positive balances', async () => {
    const core = await loadCore({ wasmBinary });
    expect(timeWeightedReturn(core, [snap('2026-01-01', 100_000)])).toBeNull();
    expect(timeWeightedReturn(core, [snap('2026-01-01', 100_000), snap('2026-01-30', 101_000)])).toBeNull();
    // 30 days, +1 % with no flows: 1.01^(365.25/30) − 1 ≈ 12.9 %.
    const r = timeWeightedReturn(core, [snap('2026-01-01', 100_000), snap('2026-01-31', 101_000)]);
    expect(r).toBeCloseTo(1.01 ** (365.25 / 30) - 1, 10);
    expect(r).toBeCloseTo(0.129, 3);
    expect(timeWeightedReturn(core, [snap('2026-01-01', 0), snap('2026-03-01', 1000)])).toBeNull();
  });

  it('takes contributions out of the growth and puts withdrawals back', async () => {
    const core = await loadCore({ wasmBinary });
    // A year of 100k → 115k with 10k put in: 5 % growth, not 15 %.
    const r = timeWeightedReturn(core, [snap('2025-01-01', 100_000), snap('2026-01-01', 115_000, 10_000)]);
    expect(r).toBeCloseTo(1.05 ** (365.25 / 365) - 1, 10);
    const w = timeWeightedReturn(core, [snap('2025-01-01', 100_000), snap('2026-01-01', 95_000, 0, 10_000)]);
    expect(w).toBeCloseTo(1.05 ** (365.25 / 365) - 1, 10);
  });

  it.each([
    [0.001, 'ahead'],
    [0, 'ahead'],
    [-0.01, 'on track'],
    [-0.02, '1-3% short'],
    [-0.03, '1-3% short'],
    [-0.031, '3%+ short — consider lowering assumption'],
  ] as const)('grades a difference of %s as %s', (d, grade) => {
    expect(returnGrade(d)).toBe(grade);
  });

  it('sums the flows after the first snapshot and scales the sparkline', () => {
    const h = [snap('2025-01-01', 1, 500, 500), snap('2025-06-01', 2, 100), snap('2026-01-01', 3, 0, 40)];
    expect(historyFlows(h)).toEqual({ contributed: 100, withdrew: 40 });
    expect(sparklinePoints([10, 20, 10])).toBe('2.0,38.0 300.0,2.0 598.0,38.0');
  });
});

describe('glidepath edits', () => {
  const g = { startAge: 45, startEquityPct: 0.9, endAge: 65, endEquityPct: 0.6 };
  it('keeps the ages in order and the shares within 0..1', () => {
    expect(glidepathWith(g, { startAge: 70 })).toMatchObject({ startAge: 70, endAge: 70 });
    expect(glidepathWith(g, { endAge: 40 })).toMatchObject({ startAge: 40, endAge: 40 });
    expect(glidepathWith(g, { startEquityPct: 1.2 }).startEquityPct).toBe(1);
  });
});

describe('the early-withdrawal note', () => {
  const none = { ruleOf55: null, seppSchedule: null };
  it.each([
    ['59½ or older: no note', none, 60, 2026, true, null],
    ['no exception recorded', none, 50, 2026, false, null],
    [
      'separated at 55',
      { ...none, ruleOf55: { separationYear: 2024 } },
      57,
      2026,
      false,
      'the Rule of 55 separation recorded on this account',
    ],
    ['separated at 53 is too young', { ...none, ruleOf55: { separationYear: 2024 } }, 55, 2026, false, null],
    [
      'public safety at 50',
      { ...none, ruleOf55: { separationYear: 2025, publicSafety: true } },
      51,
      2026,
      false,
      'the age-50 public-safety separation exception recorded on this account',
    ],
    [
      'public safety with 25 years of service at 45',
      { ...none, ruleOf55: { separationYear: 2025, publicSafety: true, yearsOfServiceAtSeparation: 25 } },
      46,
      2026,
      false,
      'the age-50 public-safety separation exception recorded on this account',
    ],
    [
      'a SEPP schedule in force',
      { ...none, seppSchedule: { startYear: 2024, annualAmountToday: 20_000 } },
      52,
      2026,
      false,
      'the 72(t)/SEPP schedule on this account, up to its declared annual amount',
    ],
    [
      'a SEPP schedule not yet started',
      { ...none, seppSchedule: { startYear: 2027, annualAmountToday: 1 } },
      52,
      2026,
      false,
      null,
    ],
  ] as const)('%s', (_, account, age, year, exempt, exception) => {
    expect(earlyWithdrawalException(account, age, year)).toEqual({ exempt, exception });
  });
});

describe('new sections keep the plan valid', () => {
  it('a rider, an inherited account, SEPP, NUA and a glidepath as the card makes them', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const rider = newIncomeRider(core);
    expect(rider.payoutFactor).toBe(0);
    expect(rider.activationAge).toBe(70);
    const ira = plan.investments.find((a) => a.bucket === 'traditional-ira') as Investment;
    const k = plan.investments.find((a) => a.bucket === '401k') as Investment;
    const edited: Plan = {
      ...plan,
      investments: plan.investments.map((a) =>
        a.id === ira.id
          ? {
              ...a,
              incomeRider: rider,
              inheritedInfo: NEW_INHERITED(2026),
              seppSchedule: { startYear: 2026, annualAmountToday: 0 },
            }
          : a.id === k.id
            ? {
                ...a,
                ruleOf55: { separationYear: 2026 },
                nuaElection: { distributionYear: 2026, costBasis: 0, destinationAccountId: '' },
                glidepath: glidepathWith(
                  { startAge: 45, startEquityPct: 0.9, endAge: 65, endEquityPct: 0.6 },
                  { startAge: 80 },
                ),
              }
            : a,
      ),
    };
    const r = parsePlan(core, edited, { now: NOW, seed: 1 });
    expect(r.ok ? [] : r.issues).toEqual([]);
  });
});

describe('contributions as a share of pay', () => {
  it('offers only ordinary employment or uncategorised streams, and a linked account with tiers stays valid', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'college-bound-kids', NOW);
    const earned = earnedStreams(plan);
    expect(earned.length).toBeGreaterThan(0);
    for (const s of earned) {
      expect(s.taxTreatment).toBe('ordinary');
      expect([null, 'employment']).toContain(s.category);
    }
    const k = plan.investments.find((a) => a.bucket === '401k') as Investment;
    const edited: Plan = {
      ...plan,
      investments: plan.investments.map((a) =>
        a.id === k.id
          ? {
              ...a,
              contributionSource: { incomeId: earned[0].id, percentOfPay: 0.06, overflowAccountId: null },
              employerMatchTiers: [
                { matchPercent: 1, uptoPercentOfPay: 0.03 },
                { matchPercent: 0.5, uptoPercentOfPay: 0.05 },
              ],
            }
          : a,
      ),
    };
    const r = parsePlan(core, edited, { now: NOW, seed: 1 });
    expect(r.ok ? [] : r.issues).toEqual([]);
  });
});

describe('lesson targets on account cards', () => {
  it('marks the first HSA, else the first 529, else the first taxable account, else the first account', () => {
    const list = (...buckets: string[]) => buckets.map((bucket, i) => ({ id: `a${i}`, bucket }));
    const targets = (l: Array<{ id: string; bucket: string }>) => l.map((a) => expandTargetOf(l, a.id) ?? '-');
    expect(targets(list('roth-ira', 'taxable', 'hsa', '529', 'hsa', 'taxable'))).toEqual([
      'training-first-account-expand',
      'training-taxable-expand',
      'training-hsa-expand',
      'training-529-expand',
      '-',
      '-',
    ]);
    // The first account is also the first taxable one: the taxable target wins.
    expect(targets(list('taxable', '401k'))).toEqual(['training-taxable-expand', '-']);
    expect(targets([])).toEqual([]);
  });
});
