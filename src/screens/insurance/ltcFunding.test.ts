import { describe, expect, it } from 'vitest';
import {
  compareButtonText,
  legacyText,
  marketBands,
  marketCell,
  marketSentence,
  multiStageProgression,
  newLtcScenario,
  rateText,
  standardText,
  wholeInRange,
  withWholeEntry,
} from './ltcFunding';

describe('care scenarios', () => {
  it('adds the three stages under one time stamp', () => {
    const stages = multiStageProgression(1700000000000);
    expect(stages.map((s) => s.id)).toEqual(['ltc-1700000000000-1', 'ltc-1700000000000-2', 'ltc-1700000000000-3']);
    expect(stages.map((s) => [s.description, s.startAge, s.durationYears, s.annualCostTodayDollars])).toEqual([
      ['Home care', 80, 3, 80000],
      ['Assisted living', 83, 3, 100000],
      ['Nursing home', 86, 2, 125000],
    ]);
    expect(stages.every((s) => s.forIndividual === 'primary' && s.costInflationRate === 0.05)).toBe(true);
    expect(newLtcScenario(5).startAge).toBe(82);
  });

  it('keeps the previous value for a blank entry and holds typed ones to the range', () => {
    expect(wholeInRange(null, 82, 50, 110)).toBe(82);
    expect(wholeInRange(40, 82, 50, 110)).toBe(50);
    expect(wholeInRange(90.6, 82, 50, 110)).toBe(91);
  });

  it.each([
    // A blank duration keeps the scenario's own five years (not a stock 3, not 0).
    ['durationYears', null, 5],
    ['durationYears', 0, 1],
    ['durationYears', 25, 20],
    ['durationYears', 7.4, 7],
    ['startAge', null, 88],
    ['startAge', 112, 110],
  ] as const)('an entry of %s %s leaves %s', (field, entry, kept) => {
    const scenario = { ...newLtcScenario(1), startAge: 88, durationYears: 5 };
    const next = withWholeEntry(scenario, field, entry);
    expect(next[field]).toBe(kept);
    expect({ ...next, [field]: scenario[field] }).toEqual(scenario);
  });
});

describe('comparison texts', () => {
  it('prints legacy and standard cells', () => {
    expect(legacyText(null)).toBe('—');
    expect(legacyText({ grossTodayDollars: 0, netTodayDollars: 0, estateTaxTodayDollars: 0 })).toBe('nothing left');
    expect(legacyText({ grossTodayDollars: 1234567.4, netTodayDollars: 1234567.4, estateTaxTodayDollars: 0 })).toBe(
      '$1,234,567',
    );
    expect(legacyText({ grossTodayDollars: 20e6, netTodayDollars: 18e6, estateTaxTodayDollars: 2e6 })).toBe(
      '$20,000,000 ($18,000,000 net)',
    );
    expect(standardText(0, 'nothing left over')).toBe('nothing left over');
    expect(standardText(24000, '—')).toBe('$2,000/mo');
    expect(standardText(null, '—')).toBe('—');
  });

  it('counts the columns on the run button', () => {
    expect(compareButtonText(1)).toBe('Compare this option');
    expect(compareButtonText(6)).toBe('Compare these 6 options');
    expect([rateText(0.05), rateText(0.055)]).toEqual(['5', '5.5']);
  });
});

describe('the market run', () => {
  it('runs bad, planned, good and a crash, in that order, each changing one thing', () => {
    expect(marketBands(0.012, 0.25)).toEqual([
      { label: 'Bad market', returnDeltaPct: -0.012 },
      { label: 'As planned' },
      { label: 'Good market', returnDeltaPct: 0.012 },
      { label: 'Crash as care starts', careYearCrashPct: 0.25 },
    ]);
  });

  it.each([
    [null, 'own assumed return — one standard error'],
    [{ min: 0.05, max: 0.05 }, 'own assumed return (5% in this plan) — one'],
    [{ min: 0.04, max: 0.065 }, "own assumed return (4%–6.5% across this plan's accounts) — one"],
  ])('names the accounts’ returns: %j', (accountRateRange, part) => {
    const text = marketSentence({ stepPct: 0.0118, moderate: 0.06, accountRateRange });
    expect(text).toContain('earned 1.2 points less or more a year');
    expect(text).toContain(part);
    expect(text).toMatch(/at this plan’s 6\.0% default return and its own volatility\.$/);
  });

  it('prints a cell as the standard with what is left, or says it cannot be funded', () => {
    const legacy = (gross: number) => ({ grossTodayDollars: gross, netTodayDollars: gross, estateTaxTodayDollars: 0 });
    const result = {
      infeasible: false,
      standardWithCare: 60000,
      legacyAfterCare: legacy(250000),
      legacyAfterCareWithSurvivor: legacy(0),
    };
    expect(marketCell(result, false)).toEqual({ figure: '$5,000/mo', left: '$250,000 left' });
    expect(marketCell(result, true)).toEqual({ figure: '$5,000/mo', left: 'nothing left' });
    expect(marketCell({ ...result, infeasible: true }, false)).toEqual({ figure: 'Cannot fund it', left: null });
    expect(marketCell(undefined, true)).toEqual({ figure: '—', left: null });
  });
});
