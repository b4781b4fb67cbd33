import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { accountProfile, type Bucket, type YearResult } from '../../core/engine';
import { buildExamplePlan, parsePlan, parseRecord, type Investment, type Plan } from '../../core/plan';
import { withBalance } from './AccountCard';
import { hasProjectedRows, investmentRows, timelineSubtitle } from './InvestmentsChart';
import type { PreRetirementRow } from '../../core/generated/health';
import type { RefData } from '../../core/generated/refdata';
import { preRetirementBalances } from './householdCore';
import {
  allocationPreset,
  catchUpAmountText,
  defaultOwner,
  effectiveRate,
  moveAccountWithinBucket,
  newEquityGrant,
  putBack,
  readPot,
  setAllocationShare,
  setPotAside,
  writePot,
  type ClassOf,
} from './assets';
import { formatCompactMoney } from './format';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

// The core loads once per file; on a busy machine that alone can take seconds.
beforeAll(() => loadCore({ wasmBinary }), 60_000);

async function setup(id = 'comprehensive-couple') {
  const core = await loadCore({ wasmBinary });
  const plan = buildExamplePlan(core, id, NOW);
  const classOf: ClassOf = (b) => accountProfile(core, b).taxClass;
  const newInvestment = (r: Record<string, unknown>) => {
    const parsed = parseRecord<Investment>(core, 'investmentSchema', r, { now: NOW, seed: 1 });
    if (!parsed.ok) throw new Error(JSON.stringify(parsed.issues));
    return parsed.value;
  };
  const valid = (p: Plan) => {
    const r = parsePlan(core, p, { now: NOW, seed: 1 });
    if (!r.ok) throw new Error(JSON.stringify(r.issues));
    return true;
  };
  return { core, plan, classOf, newInvestment, valid };
}

const acct = (id: string, bucket: Bucket, extra: Partial<Investment> = {}) =>
  ({ id, description: id, bucket, balance: 1000, ownedBy: 'primary', ...extra }) as Investment;

describe('pots', () => {
  it('typing into an empty per-person pot adds the pot account; clearing it removes it again', async () => {
    const { plan, classOf, newInvestment, valid } = await setup();
    const empty = {
      ...plan,
      investments: plan.investments.filter((a) => !(a.ownedBy === 'spouse' && classOf(a.bucket) === 'roth')),
    };
    const added = writePot(empty, 'roth', 'spouse', 50000, classOf, newInvestment);
    const pot = added.investments.find((a) => a.id === 'pot-spouse-roth')!;
    expect(pot).toMatchObject({ bucket: 'roth-ira', ownedBy: 'spouse', balance: 50000, description: 'Roth' });
    expect(valid(added)).toBe(true);
    expect(writePot(added, 'roth', 'spouse', null, classOf, newInvestment).investments).toEqual(empty.investments);
  });

  it('keeps what was set on a pot account when its figure changes', async () => {
    const { plan, classOf, newInvestment } = await setup();
    const empty = { ...plan, investments: [] };
    const added = writePot(empty, 'taxable', undefined, 10000, classOf, newInvestment);
    expect(added.investments[0].ownedBy).toBe('joint');
    const tuned = {
      ...added,
      investments: added.investments.map((a) => ({
        ...a,
        annualContribution: 6000,
        costBasis: 8000,
        allocation: { stocks: 0.6, bonds: 0.4, cash: 0 },
      })),
    };
    const retyped = writePot(tuned, 'taxable', undefined, 12000, classOf, newInvestment);
    expect(retyped.investments).toEqual([{ ...tuned.investments[0], balance: 12000 }]);
    // Cleared, it keeps its settings at a zero balance rather than losing them.
    expect(writePot(tuned, 'taxable', undefined, null, classOf, newInvestment).investments[0]).toMatchObject({
      balance: 0,
      annualContribution: 6000,
    });
    const single = { ...empty, individuals: empty.individuals.slice(0, 1) };
    expect(writePot(single, 'taxable', undefined, 5, classOf, newInvestment).investments[0].ownedBy).toBe('primary');
  });

  it('replaces Quick Start placeholders by the typed figure and leaves a pot of two real accounts alone', async () => {
    const { plan, classOf, newInvestment } = await setup();
    const seeded = {
      ...plan,
      investments: [
        acct('taxable1', 'taxable'),
        acct('trad1', 'traditional-ira'),
        acct('k401_1', '401k'),
        acct('roth1', 'roth-ira'),
      ],
    };
    const typed = writePot(seeded, 'preTax', 'primary', 300000, classOf, newInvestment);
    expect(typed.investments.map((a) => a.id)).toEqual(['taxable1', 'roth1', 'pot-primary-preTax']);
    expect(typed.investments[2].balance).toBe(300000);
    const two = { ...plan, investments: [acct('a', 'taxable'), acct('b', 'taxable')] };
    expect(writePot(two, 'taxable', undefined, 1, classOf, newInvestment)).toBe(two);
    // Setting the pot aside still parks both.
    const parked = setPotAside(two, 'taxable', undefined, true, classOf);
    expect(parked.investments).toEqual([]);
    expect(readPot(parked, 'taxable', undefined, classOf)).toMatchObject({ setAside: true, figure: 2000 });
  });

  it('parks a pot and puts it back unchanged at the end of the active list', async () => {
    const { plan, classOf, valid } = await setup();
    const before = plan.investments.filter((a) => a.ownedBy === 'primary' && classOf(a.bucket) === 'ordinary-deferred');
    const parked = setPotAside(plan, 'preTax', 'primary', true, classOf);
    expect(parked.parkedInvestments).toEqual(before);
    const back = setPotAside(parked, 'preTax', 'primary', false, classOf);
    expect(back.investments.slice(-before.length)).toEqual(before);
    expect(back.parkedInvestments).toEqual([]);
    const one = putBack(parked, before[0].id);
    expect(one.investments.at(-1)).toEqual(before[0]);
    expect(valid(parked) && valid(back)).toBe(true);
  });
});

describe('accounts', () => {
  it('moves a taxable account past the others of its bucket only', () => {
    const list = [acct('t1', 'taxable'), acct('ira', 'traditional-ira'), acct('t2', 'taxable'), acct('t3', 'taxable')];
    expect(moveAccountWithinBucket(list, 't1', 'down').map((a) => a.id)).toEqual(['t2', 'ira', 't1', 't3']);
    expect(moveAccountWithinBucket(list, 't1', 'up')).toBe(list);
    expect(moveAccountWithinBucket(list, 't3', 'down')).toBe(list);
  });

  it('gives retirement accounts a single owner and others a joint one', async () => {
    const { plan } = await setup();
    expect((['traditional-ira', '401k', 'roth-457b', 'tsp', 'hsa'] as const).map((b) => defaultOwner(plan, b))).toEqual(
      Array(5).fill('primary'),
    );
    expect(defaultOwner(plan, 'taxable')).toBe('joint');
  });

  it('reads allocation presets and keeps custom shares summing to one', async () => {
    const { plan } = await setup();
    expect(allocationPreset(undefined)).toBe('none');
    expect(allocationPreset({ stocks: 0.6005, bonds: 0.3995, cash: 0 })).toBe('60-40');
    expect(allocationPreset({ stocks: 0.55, bonds: 0.45, cash: 0 })).toBe('custom');
    const shares = setAllocationShare({ stocks: 0.6, bonds: 0.3, cash: 0.1 }, 'stocks', 0.7);
    expect(shares.bonds).toBeCloseTo(0.225);
    expect(shares.stocks + shares.bonds + shares.cash).toBeCloseTo(1);
    expect(setAllocationShare({ stocks: 1, bonds: 0, cash: 0 }, 'stocks', 0.4)).toEqual({
      stocks: 0.4,
      bonds: 0.3,
      cash: 0.3,
    });
    // The estimate blends this plan's own asset-class rates.
    const own = {
      ...plan,
      retirement: { ...plan.retirement, assetClassRates: { stocks: 0.06, bonds: 0.03, cash: 0.01 } },
    };
    expect(effectiveRate({ stocks: 0.5, bonds: 0.5, cash: 0 }, own)).toBeCloseTo(0.045);
  });

  it('records a changed balance in the history, once per day', async () => {
    const core = await loadCore({ wasmBinary });
    const a = acct('x', 'taxable', {
      balanceHistory: [{ date: '2026-01-01', balance: 1000, contributionSincePrior: 0, withdrawalSincePrior: 0 }],
    });
    expect(withBalance(core, a, 1000, '2026-05-01').balanceHistory).toHaveLength(1);
    const once = withBalance(core, a, 1500, '2026-05-01');
    const twice = withBalance(core, once, 1600, '2026-05-01');
    expect(twice.balanceHistory.map((s) => [s.date, s.balance])).toEqual([
      ['2026-01-01', 1000],
      ['2026-05-01', 1600],
    ]);
  });
});

describe('readings', () => {
  it('works out monthly essential spending from the required lines', async () => {
    const { core, plan } = await setup();
    const weekly = { ...plan.budget[0], priority: 'Required' as const, amount: 100, frequency: 'weekly' as const };
    const optional = { ...weekly, priority: 'Optional' as const };
    const p = { ...plan, budget: [weekly, optional] };
    expect(core.fn('assetTotals', { plan: p }).essentialMonthly).toBeCloseTo(433.33, 2);
  });

  it('adds up the household’s assets as the screen’s head shows them', async () => {
    const { core, plan } = await setup();
    const t = core.fn('assetTotals', { plan });
    const sum = (xs: number[]) => xs.reduce((s, x) => s + x, 0);
    expect(t.investments).toBeCloseTo(sum(plan.investments.map((a) => a.balance)), 6);
    expect(t.cash).toBeCloseTo(sum(plan.cashAccounts.map((a) => a.balance)), 6);
    expect(t.householdAssets).toBeCloseTo(
      t.investments +
        t.cash +
        sum(plan.policies.map((p) => p.cashValue)) +
        sum(plan.vehicles.map((v) => v.currentValue)) +
        sum(plan.homes.map((h) => h.currentValue)) +
        sum(plan.rentals.map((r) => r.currentValue)),
      6,
    );
    const mix = t.taxTreatmentMix!;
    expect(mix.deferred + mix.free + mix.taxable).toBeCloseTo(t.investments + t.cash, 6);
  });

  it('words compact money', () => {
    expect([formatCompactMoney(2_204_000), formatCompactMoney(310_400), formatCompactMoney(950)]).toEqual([
      '$2.20M',
      '$310K',
      '$950',
    ]);
  });

  it('adds new equity grants of every kind that the plan accepts, worth nothing until priced', async () => {
    const { core, plan, valid } = await setup();
    const grants = (['rsu', 'nso', 'iso', 'espp'] as const).map((k) => newEquityGrant(k, `${k}-1`, 2026));
    expect(grants[0]).toMatchObject({ description: 'RSU grant', vestingSchedule: [{ vestYear: 2027 }] });
    expect(grants[2]).toMatchObject({ plannedSaleYear: 2029 });
    expect(grants[3]).toMatchObject({ purchaseYear: 2026, plannedSaleYear: 2028 });
    expect(core.fn('assetTotals', { plan: { ...plan, equityGrants: grants } }).equityGrants).toBe(0);
    expect(valid({ ...plan, equityGrants: [...plan.equityGrants, ...grants] })).toBe(true);
  });
});

describe('investments chart', () => {
  it('draws the working years the projection skips, then the projected years, with no year twice', async () => {
    const { plan } = await setup();
    const core = await loadCore({ wasmBinary });
    const later = { ...plan, retirement: { ...plan.retirement, startYear: 2030, simulateFromCurrentYear: false } };
    const pre = preRetirementBalances(core, later, 2026);
    expect(pre.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029]);
    const year = (y: number) =>
      ({
        year: y,
        endingBalances: { taxable: 10 },
        endingHomeValues: 5,
        endingRentalValues: 0,
      }) as unknown as YearResult;
    const { rows, labels } = investmentRows(pre, [year(2030), year(2031)]);
    expect(rows.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029, 2030, 2031]);
    expect(rows[0].Taxable).toBe(pre[0].byBucket.taxable);
    expect(rows[4].Taxable).toBe(10);
    expect(labels).toContain('Real Estate');
    // Simulating from today, the projection draws the working years itself.
    expect(
      preRetirementBalances(
        core,
        { ...later, retirement: { ...later.retirement, simulateFromCurrentYear: true } },
        2026,
      ),
    ).toEqual([]);
    expect(preRetirementBalances(core, later, 2030)).toEqual([]);
  });

  it('offers the two periods only with grown rows before the first projected year', async () => {
    const pre = [2026, 2027, 2028, 2029].map((y) => ({
      year: y,
      byBucket: { '401k': 100 * (y - 2025), taxable: -5 },
      realEstate: 0,
    })) as unknown as PreRetirementRow[];
    const year = (y: number, k: number) =>
      ({
        year: y,
        endingBalances: { '401k': k, taxable: 0 },
        endingHomeValues: 0,
        endingRentalValues: 0,
      }) as unknown as YearResult;
    // The projection starts in 2028: grown rows of 2028 and later are not drawn twice.
    const overlap = investmentRows(pre, [year(2028, 900), year(2029, 950)]);
    expect(overlap.rows.map((r) => [r.year, r['401(k)']])).toEqual([
      [2026, 100],
      [2027, 200],
      [2028, 900],
      [2029, 950],
    ]);
    expect(overlap.projected).toBe(2);
    // A single shown label draws no Total line; a negative balance draws as 0.
    expect(overlap.labels).toEqual(['401(k)']);
    expect(overlap.rows.every((r) => r.Total === undefined && r.Taxable === 0)).toBe(true);
    const post = investmentRows(pre, [year(2030, 1000)], 'post');
    expect(post.rows.map((r) => r.year)).toEqual([2030]);
    expect(post.projected).toBe(0);
    expect(hasProjectedRows(pre, [year(2030, 1000)])).toBe(true);
    // The accumulation years simulated: nothing grown lies before the first projected year.
    expect(hasProjectedRows(pre, [year(2026, 100)])).toBe(false);
    expect(hasProjectedRows([], [year(2030, 100)])).toBe(false);
    expect(timelineSubtitle(2026, 2030)).toBe('2026–2029: projected growth · 2030+: simulation');
  });
});

describe('contribution catch-up and presets', () => {
  it('shows the catch-up of the bundle in force for each bucket that has one', async () => {
    const core = await loadCore({ wasmBinary });
    const refData = core.call<RefData>('getRefData', {});
    const fed = refData.federal;
    const money = (n: number) => `+$${n.toLocaleString('en-US')}/yr (today's $)`;
    expect(catchUpAmountText('401k', refData)).toBe(money(fed.electiveDeferralLimits!.catchUp50));
    expect(catchUpAmountText('roth-ira', refData)).toBe(money(fed.iraContributionLimits!.catchUp50));
    expect(catchUpAmountText('hsa', refData)).toBe(money(fed.hsaContributionLimits!.catchUp55!));
    expect(catchUpAmountText('taxable', refData)).toBeNull();
    // A changed bundle changes the figure shown; a bundle without it shows none.
    const raised = {
      ...refData,
      federal: { ...fed, electiveDeferralLimits: { ...fed.electiveDeferralLimits!, catchUp50: 9999 } },
    };
    expect(catchUpAmountText('roth-401k', raised)).toBe(money(9999));
    expect(
      catchUpAmountText('401k', { ...refData, federal: { ...fed, electiveDeferralLimits: undefined } }),
    ).toBeNull();
  });
});
