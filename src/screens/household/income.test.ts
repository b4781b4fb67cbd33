import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { buildExamplePlan, parsePlan, type Plan, type RecurringIncome } from '../../core/plan';
import { formatMonthly, formatMonthlyAsAnnualShort } from './format';
import {
  entriesOutsideBoxes,
  groupOf,
  isPensionStream,
  isRecurring,
  monthlyFromPayment,
  pensionPayerChange,
  pensionPayerOf,
  pauseStream,
  perPayment,
  phaseDown,
  setSourceFlat,
  sourceYears,
  ssGrossChange,
  writeSourceBox,
} from './income';
import { filterCatalog } from './catalog';
import { incomeCatalog } from './IncomeCatalog';
import { incomeSeriesOf, timelineItems } from './incomeCharts';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

// The core loads once per file; on a busy machine that alone can take seconds.
beforeAll(() => loadCore({ wasmBinary }), 60_000);

async function example(id = 'comprehensive-couple') {
  const core = await loadCore({ wasmBinary });
  const plan = buildExamplePlan(core, id, NOW);
  return { plan, valid: (p: Plan) => parsePlan(core, p, { now: NOW, seed: 1 }) };
}

const recurring = (plan: Plan, id: string) => plan.income.find((e) => e.id === id) as RecurringIncome;

describe('income by source', () => {
  it('works out the years of each kind from the person', () => {
    const who = { retirementYear: 2034, birthYear: 1975 };
    expect(sourceYears('socialSecurity', who, 2026)).toEqual({ startYear: 2037, stopYear: null });
    expect(sourceYears('salary', { retirementYear: 2030, birthYear: 1970 }, 2026)).toEqual({
      startYear: 2026,
      stopYear: 2029,
    });
    expect(sourceYears('pension', who, 2026)).toEqual({ startYear: 2034, stopYear: null });
    expect(sourceYears('other', who, 2026)).toEqual({ startYear: 2026, stopYear: null });
    expect(sourceYears('socialSecurity', { retirementYear: 2031, birthYear: null }, 2026).startYear).toBe(2031);
  });

  it('adds, changes and removes a box entry, keeping every other field of an existing one', async () => {
    const { plan, valid } = await example();
    const who = { retirementYear: 2030, birthYear: 1961 };
    const added = writeSourceBox(plan, 'primary', 'salary', 2000, who, 2026);
    const salary = recurring(added, 'inc-primary-salary');
    expect(salary).toMatchObject({
      monthlyAmountTodayDollars: 2000,
      startYear: 2026,
      stopYear: 2029,
      category: 'employment',
      escalation: { kind: 'inflation' },
      attributedTo: 'primary',
    });
    expect(valid(added).ok).toBe(true);
    // The user moved its stop year; a new figure keeps it.
    const moved = { ...added, income: added.income.map((e) => (e.id === salary.id ? { ...e, stopYear: 2031 } : e)) };
    const changed = writeSourceBox(moved, 'primary', 'salary', 2500, who, 2026);
    expect(recurring(changed, 'inc-primary-salary')).toMatchObject({ monthlyAmountTodayDollars: 2500, stopYear: 2031 });
    expect(changed.income.indexOf(recurring(changed, 'inc-primary-salary'))).toBe(added.income.indexOf(salary));
    for (const blank of [0, null, -5]) {
      const removed = writeSourceBox(changed, 'primary', 'salary', blank, who, 2026);
      expect(removed.income.some((e) => e.id === 'inc-primary-salary')).toBe(false);
    }
  });

  it('ticks a pension flat or inflating on an existing entry only, and lists what the boxes cannot hold', async () => {
    const { plan } = await example();
    const who = { retirementYear: 2030, birthYear: 1961 };
    expect(setSourceFlat(plan, 'inc-primary-pension', false)).toEqual(plan);
    const withPension = writeSourceBox(plan, 'primary', 'pension', 1500, who, 2026);
    expect(recurring(withPension, 'inc-primary-pension').escalation).toEqual({ kind: 'none' });
    const rising = setSourceFlat(withPension, 'inc-primary-pension', false);
    expect(recurring(rising, 'inc-primary-pension').escalation).toEqual({ kind: 'inflation' });
    expect(entriesOutsideBoxes(rising).map((e) => e.id)).toEqual(plan.income.map((e) => e.id));
  });
});

describe('income readings', () => {
  const base: RecurringIncome = {
    kind: 'recurring',
    id: 'inc-1',
    description: 'Stream',
    attributedTo: 'primary',
    monthlyAmountTodayDollars: 1000,
    startYear: 2026,
    escalation: { kind: 'none' },
    taxTreatment: 'ordinary',
    category: null,
  } as unknown as RecurringIncome;
  it.each([
    [{ category: 'railroad-tier1', taxTreatment: 'social-security' }, 'government', 'guaranteed'],
    [{ taxTreatment: 'social-security' }, 'social-security', 'guaranteed'],
    [{ category: 'annuity' }, 'pensions', 'guaranteed'],
    [{ category: 'fers-pension' }, 'other', 'guaranteed'],
    [{ category: 'business' }, 'work', 'not-guaranteed'],
    [{ category: 'rental' }, 'other', 'not-guaranteed'],
    [{}, 'other', 'unclassified'],
  ] as const)('%o is in group %s and %s', async (change, group, certainty) => {
    const core = await loadCore({ wasmBinary });
    const e = { ...base, ...change } as RecurringIncome;
    expect(groupOf(e)).toBe(group);
    expect(core.fn('incomeCertaintyClass', { entry: e })).toBe(certainty);
  });

  it('words monthly and yearly amounts', () => {
    expect(formatMonthly(1850.4)).toBe('$1,850/mo');
    expect(formatMonthlyAsAnnualShort(1850)).toBe('$22K/yr');
    expect(formatMonthlyAsAnnualShort(50)).toBe('$600/yr');
  });

  it('stores a weekly payment as its monthly equivalent to the cent and shows it back', () => {
    const monthly = monthlyFromPayment(1000, 52);
    expect(monthly).toBe(4333.33);
    expect(perPayment(monthly, 52)).toBe(1000);
    expect(perPayment(monthly, 12)).toBe(4333.33);
  });

  it('nets the Medicare lines out of a gross Social Security amount', () => {
    expect(ssGrossChange(2000, 185)).toEqual({ ssGrossMonthly: 2000, monthlyAmountTodayDollars: 1815 });
    expect(ssGrossChange(null, 185)).toEqual({ ssGrossMonthly: null, monthlyAmountTodayDollars: 0 });
  });
});

describe('phase-down and pause', () => {
  it('phases a stream down into a reduced copy and pauses one with and without a resume year', async () => {
    const { plan, valid } = await example();
    const stream = plan.income.find((e) => e.kind === 'recurring' && e.taxTreatment !== 'social-security')!;
    const id = stream.id!;
    const phased = phaseDown(plan, id, 3000, 2027, 2030, 'phased-1');
    expect(recurring(phased, id).stopYear).toBe(2026);
    expect(recurring(phased, 'phased-1')).toMatchObject({
      description: `${stream.description} (phased)`,
      monthlyAmountTodayDollars: 3000,
      startYear: 2027,
      stopYear: 2030,
      category: null,
    });
    expect(groupOf(recurring(phased, 'phased-1'))).toBe('other');
    const stopped = pauseStream(plan, id, 2028, null, 'resumed-1');
    expect(stopped.income).toHaveLength(plan.income.length);
    expect(recurring(stopped, id).stopYear).toBe(2027);
    const paused = pauseStream(plan, id, 2028, 2030, 'resumed-1');
    expect(recurring(paused, 'resumed-1')).toMatchObject({
      startYear: 2030,
      stopYear: (stream as RecurringIncome).stopYear ?? null,
    });
    for (const p of [phased, stopped, paused]) expect(valid(p).ok).toBe(true);
  });
});

describe('add-income catalogue', () => {
  it('finds the railroad tiles by a word, says when nothing matches, and gives Tier II its own COLA', async () => {
    const { plan } = await example();
    const groups = incomeCatalog(plan);
    const rail = filterCatalog(groups, ' Rail ');
    expect(rail.map((g) => g.label)).toEqual(['Government benefits']);
    expect(rail[0].tiles.map((t) => t.id)).toEqual(['railroad-tier1', 'railroad-tier2']);
    expect(rail[0].tiles[1].preset?.escalation).toEqual({ kind: 'rrb-tier2-cola' });
    expect(filterCatalog(groups, 'zzz')).toEqual([]);
  });

  it('disables Social Security once everyone has a stream, with "has" or "have"', async () => {
    const { plan } = await example();
    const ss = (p: Plan) => incomeCatalog(p)[0].tiles[0];
    // Both people of the example couple already have one.
    expect(ss(plan).availability).toEqual({
      enabled: false,
      reason: 'One per person — Bram and Calla already have a stream. Edit it in the Social Security section below.',
    });
    const single = { ...plan, individuals: plan.individuals.slice(0, 1) };
    expect(ss(single).availability?.reason).toContain('Bram already has a stream');
  });
});

describe('income timeline', () => {
  it('sorts by start year with the longer span first and takes open streams to the last year', async () => {
    const { plan } = await example();
    const core = await loadCore({ wasmBinary });
    const items = timelineItems(plan, 2060, incomeSeriesOf(core, plan));
    for (let i = 1; i < items.length; i++) expect(items[i].start).toBeGreaterThanOrEqual(items[i - 1].start);
    const open = items.find((i) => i.stop === null)!;
    expect(open.end).toBe(2060);
  });

  it('groups an entry as the projection does: an uncategorised pension by its description, one-time money as a lump sum', async () => {
    const { plan } = await example();
    const core = await loadCore({ wasmBinary });
    const base = plan.income.find((e) => 'monthlyAmountTodayDollars' in e && e.taxTreatment === 'ordinary')!;
    const stream = (description: string, category: string | null) => ({
      ...base,
      id: description,
      description,
      category,
    });
    const lump = plan.income.find((e) => !('monthlyAmountTodayDollars' in e));
    const edited = {
      ...plan,
      income: [
        stream('Teachers pension', null),
        stream('Deferred annuity', null),
        stream('Consulting', 'business'),
        stream('Salary', 'employment'),
        ...(lump ? [lump] : []),
      ],
    } as Plan;
    const series = incomeSeriesOf(core, edited);
    expect(series).toEqual(['pension', 'annuity', 'other', 'employment', ...(lump ? ['lumpSum'] : [])]);
    expect(timelineItems(edited, 2060, series).find((i) => i.id === 'Teachers pension')?.series).toBe('pension');
  });
});

describe('whose plan pays a pension', () => {
  const stream = (change: Partial<RecurringIncome>) =>
    ({
      kind: 'recurring',
      id: 'inc-p',
      description: 'Stream',
      attributedTo: 'primary',
      monthlyAmountTodayDollars: 2000,
      startYear: 2026,
      escalation: { kind: 'none' },
      taxTreatment: 'ordinary',
      category: null,
      ...change,
    }) as RecurringIncome;

  it.each([
    [{ category: 'pension' }, true],
    [{ category: 'fers-pension' }, true],
    [{ category: 'railroad-tier2' }, true],
    [{ description: 'Teachers Pension' }, true],
    [{ category: 'annuity', description: 'Pension annuity' }, false],
    [{ category: 'employment' }, false],
    [{ taxTreatment: 'social-security', description: 'Pension' }, false],
  ] as const)('%o asks who pays: %s', (change, asks) => {
    expect(isPensionStream(stream(change as Partial<RecurringIncome>))).toBe(asks);
  });

  it('keeps the choice through the plan reader, and an older plan reads unchanged', async () => {
    const { plan, valid } = await example('pension-couple');
    // A plan written before the choice existed: no stream says who pays.
    expect(plan.income.some((e) => 'pensionSource' in e)).toBe(false);
    const older = valid(plan);
    if (!older.ok) throw new Error(JSON.stringify(older.issues));
    expect(older.value.income).toEqual(plan.income);
    const pension = plan.income.find((e) => isRecurring(e) && isPensionStream(e)) as RecurringIncome;
    expect(pension).toBeDefined();
    expect(pensionPayerOf(pension)).toBe('private');

    for (const payer of ['public', 'private'] as const) {
      const chosen: Plan = {
        ...plan,
        income: plan.income.map((e) => (e.id === pension.id ? { ...pension, ...pensionPayerChange(payer) } : e)),
      };
      const read = valid(chosen);
      if (!read.ok) throw new Error(JSON.stringify(read.issues));
      const kept = read.value.income.find((e) => e.id === pension.id) as RecurringIncome;
      expect(kept.pensionSource).toBe(payer);
      expect(pensionPayerOf(kept)).toBe(payer);
    }
  });
});
