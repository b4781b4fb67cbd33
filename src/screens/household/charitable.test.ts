import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { buildExamplePlan, type Plan } from '../../core/plan';
import { getRefData } from '../../core/refdata';
import {
  compareFunding,
  fundingVariants,
  giftLineFor,
  initialGift,
  NO_ACCOUNT,
  NO_GIFT,
  NO_ONE_OLD_ENOUGH,
  qcdAmount,
  qcdUnavailable,
  type ProjectedTaxCost,
} from './charitable';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

beforeAll(() => loadCore({ wasmBinary }), 60_000);

async function setup() {
  const core = await loadCore({ wasmBinary });
  const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
  const ageIn = (dateOfBirth: string, year: number) => core.call<number>('ageInYear', { dateOfBirth, year });
  const project = (p: Plan) => core.call<ProjectedTaxCost>('projectedTaxCost', { plan: p, currentYear: 2026 });
  return { core, plan, ageIn, project, refData: getRefData(core) };
}

const cashLines = (p: Plan) => p.budget.filter((l) => l.id === 'charitable-comparison-gift');

describe('who can give by QCD and how much', () => {
  it('caps the QCD per person and leaves an uncapped gift whole', () => {
    expect(qcdAmount(250_000, 111_000, 2)).toBe(222_000);
    expect(qcdAmount(250_000, 111_000, 1)).toBe(111_000);
    expect(qcdAmount(5_000, 111_000, 2)).toBe(5_000);
    expect(qcdAmount(250_000, null, 1)).toBe(250_000);
  });

  it('needs a tax-deferred balance and someone 70½ by the projection end', async () => {
    const { plan, ageIn } = await setup();
    const single = { ...plan, individuals: [{ ...plan.individuals[0], dateOfBirth: '1960-06-01' }] };
    // Born 1960, a 30-year horizon from 2026: 96 in 2056.
    expect(qcdUnavailable(single, 2056, ageIn)).toBeNull();
    const young = { ...plan, individuals: plan.individuals.map((p) => ({ ...p, dateOfBirth: '1995-01-01' })) };
    expect(qcdUnavailable(young, 2056, ageIn)).toBe(NO_ONE_OLD_ENOUGH);
    const noIra = { ...plan, investments: plan.investments.filter((a) => a.bucket === 'taxable') };
    expect(qcdUnavailable(noIra, 2056, ageIn)).toBe(NO_ACCOUNT);
    // A 401(k) alone cannot make a QCD (IRC 408(d)(8)(B)).
    const only401k = { ...plan, investments: plan.investments.filter((a) => a.bucket === '401k') };
    expect(qcdUnavailable(only401k, 2056, ageIn)).toBe(NO_ACCOUNT);
  });

  it('starts from the itemized giving, else the QCD amount', async () => {
    const { plan } = await setup();
    expect(initialGift(plan)).toBe(8000);
    expect(
      initialGift({
        ...plan,
        taxes: { ...plan.taxes, itemizedDeductions: { ...plan.taxes.itemizedDeductions, charitableGiving: 3000 } },
      }),
    ).toBe(3000);
  });
});

describe('the three plan copies', () => {
  it('pays the whole gift out of spending in every copy; the QCD copy only sets the QCD', async () => {
    const { core, plan } = await setup();
    const v = fundingVariants(plan, 250_000, 222_000, (a) => giftLineFor(core, a));
    expect(cashLines(v.cashStandardDeduction).map((l) => [l.amount, l.startYear, l.stopYear])).toEqual([
      [250_000, null, null],
    ]);
    expect(v.cashStandardDeduction.retirement.qcd).toEqual({ enabled: false, annualAmount: 0 });
    expect(v.cashItemized.taxes.itemizedDeductions.enabled).toBe(true);
    expect(v.cashItemized.taxes.itemizedDeductions.charitableGiving).toBe(250_000);
    expect(cashLines(v.qcd).map((l) => [l.amount, l.startYear, l.stopYear])).toEqual([[250_000, null, null]]);
    expect(v.qcd.retirement.qcd).toEqual({ enabled: true, annualAmount: 222_000 });
    expect(v.qcd.taxes.itemizedDeductions.charitableGiving).toBe(0);
    // The plan itself is untouched.
    expect(cashLines(plan)).toEqual([]);
  });
});

describe('the comparison', () => {
  it('gives a reason and no rows for a gift of 0', async () => {
    const { core, plan, refData, project, ageIn } = await setup();
    const r = compareFunding(core, plan, refData, 0, 2026, project, ageIn);
    expect(r.results).toEqual([]);
    expect(r.unavailableReason).toBe(NO_GIFT);
  });

  it('delivers the same over the plan in every row and measures each against cash', async () => {
    const { core, plan: example, refData, project, ageIn } = await setup();
    // The example's own tax-deferred money is mostly a 401(k), which cannot give by QCD,
    // and its conversions empty the IRA before 70½. Rolled into an IRA and left
    // unconverted, it is drawn from at the age a QCD is open.
    const plan = {
      ...example,
      investments: example.investments.map((a) =>
        a.bucket === '401k' ? { ...a, bucket: 'traditional-ira' as const } : a,
      ),
      retirement: {
        ...example.retirement,
        rothConversion: { ...example.retirement.rothConversion, strategy: 'none' as const },
      },
    };
    const r = compareFunding(core, plan, refData, 10_000, 2026, project, ageIn);
    expect(r.years).toBe(32);
    expect(r.results.map((x) => x.deliveredToCharity)).toEqual([320_000, 320_000, 320_000]);
    expect(r.results[0].costVsBaseline).toBe(0);
    // A QCD keeps the gift out of income once it is open: it cannot cost more tax.
    const qcd = r.results[2];
    expect(qcd.unavailable).toBeUndefined();
    expect(qcd.costVsBaseline).toBeLessThan(0);
    // Nothing else itemized: 10,000 is below the couple's standard deduction.
    const it = r.results[1].itemizedVsStandard;
    expect(it?.itemizedTotal).toBe(10_000);
    expect(it && it.standardDeduction > it.itemizedTotal).toBe(true);
  });
});
