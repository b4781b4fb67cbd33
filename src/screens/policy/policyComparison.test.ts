import { describe, expect, it } from 'vitest';
import type { PolicyFigures, PolicyOutcome } from '../../core/policyComparison';
import {
  abbreviated,
  budgetSupportText,
  majorEventsByYear,
  outcomeText,
  sharedValueRange,
  timelineYears,
  yearEventsLine,
} from './policyComparison';

describe('abbreviated', () => {
  it.each([
    // The lead up to the first mark, when it is short enough.
    [
      'This one needs its standard solved before it can be projected — the Living Standard screen works it out.',
      'This one needs its standard solved before it can be projected.',
    ],
    ['Shown at the default 20% trim limit. Set your own and adopt it.', 'Shown at the default 20% trim limit.'],
    ['No standard holds, so there is nothing to compare.', 'No standard holds.'],
    // The earliest of the marks wins, whichever it is.
    ['Short lead — then a sentence. And another.', 'Short lead.'],
  ])('%s', (text, shown) => {
    expect(abbreviated(text)).toEqual({ shown, full: text });
  });

  it.each([
    ['no mark at all', 'This plan projects no years'],
    ['a mark at the very start', '. starts with the mark'],
    [
      'a lead of more than 14 words',
      'One two three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen. Then more.',
    ],
  ])('keeps the whole text with %s', (_, text) => {
    expect(abbreviated(text)).toEqual({ shown: text, full: null });
  });

  it('allows a lead of exactly 14 words', () => {
    const lead = 'One two three four five six seven eight nine ten eleven twelve thirteen fourteen';
    expect(abbreviated(`${lead}. Then more.`).shown).toBe(`${lead}.`);
  });
});

const figures = (f: Partial<PolicyFigures>): PolicyFigures => ({
  firstYear: 2030,
  firstYearSpend: 60000,
  lasts: true,
  ranOutIn: null,
  terminalBalance: 1234567.4,
  worstCutPct: 0,
  everCuts: false,
  shortYears: 0,
  ...f,
});

describe('a row of the outlook', () => {
  it.each([
    [{}, 'Funds your budget in full, every year'],
    [{ lasts: false, ranOutIn: 2040 }, 'Funds your budget in full until the money runs out'],
    [{ everCuts: true, worstCutPct: 0.126, shortYears: 1 }, 'Funds up to 13% less than your budget asks, in 1 year'],
    [{ everCuts: true, worstCutPct: 0.3, shortYears: 12 }, 'Funds up to 30% less than your budget asks, in 12 years'],
  ])('budget support %j', (f, text) => {
    expect(budgetSupportText(figures(f))).toBe(text);
  });

  it('says whether the money lasts', () => {
    expect(outcomeText(figures({}))).toEqual({ text: 'Money lasts, leaving $1,234,567', lasts: true });
    expect(outcomeText(figures({ lasts: false, ranOutIn: 2051 }))).toEqual({
      text: 'Money runs out in 2051',
      lasts: false,
    });
  });
});

const outcome = (kind: PolicyOutcome['policyKind'], points: Array<[number, number, number]>, measured = true) =>
  ({
    policyKind: kind,
    isCurrent: false,
    figures: measured ? figures({}) : null,
    series: points.map(([year, spend, shortfall]) => ({ year, spend, budget: spend, portfolio: 0, shortfall })),
    notMeasured: null,
  }) satisfies PolicyOutcome;

describe('the year timeline', () => {
  it('takes its years from the first outcome with figures and one scale from every point', () => {
    const rows = [
      outcome('fixed', [], false),
      outcome('vpw', [
        [2030, 50000, 10000],
        [2031, 40000, 20000],
      ]),
      outcome('riskBased', [[2030, 70000, 0]]),
    ];
    expect(timelineYears(rows)).toEqual([2030, 2031]);
    expect(sharedValueRange(rows)).toBe(70000);
    expect(timelineYears([outcome('fixed', [], false)])).toEqual([]);
    expect(sharedValueRange([])).toBe(1);
  });

  it('names the events of the chosen year', () => {
    const events = majorEventsByYear([
      { year: 2031, category: 'retirement', label: 'Pat retires', who: 'Pat' },
      { year: 2031, category: 'oneTime', label: 'New roof' },
    ]);
    expect(yearEventsLine(2031, events)).toBe('2031: Pat: Pat retires · New roof');
    expect(yearEventsLine(2032, events)).toBe('Nothing scheduled in 2032.');
  });
});
