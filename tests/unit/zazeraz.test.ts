// The one-page overview's frame rules: the view an address names and how a tab
// rewrites it, the default year, the money text and the owner filter.
import { describe, expect, it } from 'vitest';
import type { MapLeaf } from '../../src/core/reports';
import {
  defaultYearIndex,
  dollarBasisText,
  filterLeavesByOwner,
  formatFlow,
  formatRounded,
  changeText,
  milestoneLight,
  nextMilestones,
  outcomeRows,
  paramsForScenario,
  paramsForView,
  paramsWithoutWhatIf,
  parseWhatIfStack,
  stackWhatIf,
  tabsFor,
  resolveView,
  spanBar,
} from '../../src/screens/overview/zazeraz';
import { changeBand, nearestYear, outcomeScale, yearAtClick } from '../../src/screens/overview/outcomeChart';
import { sparklineGeometry, sparklineTitle } from '../../src/screens/overview/sparkline';
import { drawShare, savedWhatIfLines, strategyOpenings } from '../../src/screens/overview/strategyLens';
import type { Finding } from '../../src/core/health';

describe('address rules', () => {
  it('defaults to the map for the plan and the summary for a what-if', () => {
    expect(resolveView(null, false)).toBe('map');
    expect(resolveView(null, true)).toBe('summary');
    expect(resolveView('nonsense', false)).toBe('map');
    expect(resolveView('map', true)).toBe('map');
    expect(resolveView('flow', false)).toBe('flow');
  });

  it('drops view for the default map and keeps every other parameter', () => {
    const start = new URLSearchParams('view=flow&year=2030');
    expect(paramsForView(start, 'map', false).toString()).toBe('year=2030');
    expect(paramsForView(start, 'map', true).get('view')).toBe('map');
    expect(paramsForView(start, 'balance', false).toString()).toBe('view=balance&year=2030');
    expect(start.toString()).toBe('view=flow&year=2030'); // the current address is not changed in place
  });

  it('selects the eleventh year, or the last of a shorter projection', () => {
    expect(defaultYearIndex(30)).toBe(10);
    expect(defaultYearIndex(5)).toBe(4);
    expect(defaultYearIndex(0)).toBe(0);
  });
});

describe('money text', () => {
  it('rounds to thousands only from 1,000 up', () => {
    expect(formatRounded(12345, true)).toBe('$12,000');
    expect(formatRounded(950, true)).toBe('$950');
    expect(formatRounded(-12_600, true)).toBe('-$13,000');
    expect(formatRounded(12345, false)).toBe('$12,345');
  });

  it('marks per-month flows with /mo and leaves yearly ones bare', () => {
    expect(formatFlow(24_000, { thousands: false, perMonth: true })).toBe('$2,000/mo');
    expect(formatFlow(24_000, { thousands: false, perMonth: false })).toBe('$24,000');
  });

  it("names today's dollars by the current year and the plan's inflation", () => {
    expect(dollarBasisText('today', 2026, { kind: 'constant', ratePerYear: 0.025 })).toBe(
      "today's $ (2026), deflated at 2.50%/yr",
    );
    expect(dollarBasisText('today', 2026, { kind: 'perYear' })).toBe(
      "today's $ (2026), deflated along the plan's per-year inflation schedule",
    );
    expect(dollarBasisText('nominal', 2026, { kind: 'constant', ratePerYear: 0.025 })).toBe(
      'nominal dollars for the year shown',
    );
  });
});

describe('owner filter', () => {
  const leaf = (label: string, who?: MapLeaf['who']): MapLeaf =>
    ({ label, amount: 1, who, source: { kind: 'computed', quickEdit: 'routeOnly' } }) as MapLeaf;
  const leaves = [leaf('Mine', 'primary'), leaf('Theirs', 'spouse'), leaf('Ours', 'joint'), leaf('Taxes')];
  const labels = (owner: Parameters<typeof filterLeavesByOwner>[1]) =>
    filterLeavesByOwner(leaves, owner).leaves.map((l) => l.label);

  it('keeps a person’s own and the joint items, and drops household items', () => {
    expect(labels(null)).toEqual(['Mine', 'Theirs', 'Ours', 'Taxes']);
    expect(labels('spouse')).toEqual(['Theirs', 'Ours']);
    expect(labels('primary')).toEqual(['Mine', 'Ours']);
    expect(labels('joint')).toEqual(['Ours']);
    expect(filterLeavesByOwner(leaves, 'joint').unattributed).toBe(1);
  });
});

describe('milestones', () => {
  it('lights the union of its events’ boxes, their records and their spans', () => {
    const light = milestoneLight(2036, [
      { category: 'roth', span: { start: 2030, stop: 2036 } },
      { category: 'rmd', refId: 'ira-1' },
      { category: 'retirement' },
      { category: 'property', refId: 'home-1', span: { start: null, stop: 2036 } },
    ]);
    expect([...light.nodes].sort()).toEqual(['assets', 'liabilities', 'taxes', 'withdrawals']);
    expect([...light.ids]).toEqual(['ira-1', 'home-1']);
    expect(light.spans).toHaveLength(2);
    expect(light.year).toBe(2036);
  });

  it('clips a span to the projection and keeps a one-year bar visible', () => {
    // 2026–2066: 40 years, each 2.5 % of the track.
    expect(spanBar({ start: 2030, stop: 2034 }, 2026, 2066)).toEqual({ left: 10, width: 10 });
    expect(spanBar({ start: null, stop: 2036 }, 2026, 2066)).toEqual({ left: 0, width: 25 });
    expect(spanBar({ start: 2056, stop: null }, 2026, 2066)).toEqual({ left: 75, width: 25 });
    expect(spanBar({ start: 2040, stop: 2040 }, 2026, 2066)).toEqual({ left: 35, width: 0.75 });
    expect(spanBar({ start: 2010, stop: 2020 }, 2026, 2066)).toBeNull();
  });

  it('lists the next three milestone years after the one shown, with how far away each is', () => {
    const years = [2026, 2028, 2030, 2031, 2040].map((year) => ({ year }));
    expect(nextMilestones(years, 2028)).toEqual([
      { year: 2030, yearsAway: 2 },
      { year: 2031, yearsAway: 3 },
      { year: 2040, yearsAway: 12 },
    ]);
    expect(nextMilestones(years, 2040)).toEqual([]);
  });
});

describe('trend sparkline', () => {
  const points = [2026, 2027, 2028, 2029, 2030].map((year, i) => ({ year, amount: [0, 0, 30_000, 31_000, 0][i] }));

  it('joins only the points inside the record’s years solidly, and greys the years outside', () => {
    const g = sparklineGeometry(points, { start: 2028, stop: 2029 }, 2029)!;
    expect(g.runs.map((r) => r.part)).toEqual(['before', 'in']);
    // No segment crosses the span's edge: the run inside starts at 2028's point.
    expect(g.runs[1].path.startsWith('M220,')).toBe(true);
    expect(g.shades.map((s) => s.edge)).toEqual([220, 328]);
    expect(g.marker?.x).toBe(328);
    expect(g.zeroY).toBe(69);
    expect(g.top).toBe(31_000);
  });

  it('draws one solid line without a span, nothing with a single point, and no zero line below zero', () => {
    expect(sparklineGeometry(points, null, 2026)!.runs.map((r) => r.part)).toEqual(['in']);
    expect(sparklineGeometry(points.slice(0, 1), null, 2026)).toBeNull();
    const negative = sparklineGeometry(
      [
        { year: 2026, amount: -5 },
        { year: 2027, amount: 10 },
      ],
      null,
      2030,
    )!;
    expect(negative.zeroY).toBeNull();
    expect(negative.marker).toBeNull();
  });

  it('says the range, the record’s years and the year shown', () => {
    expect(sparklineTitle('Pension', points, { start: 2028, stop: null }, 2028)).toBe(
      'Pension across the plan, $0 in 2026 to $0 in 2030, from 2028. $30,000 in 2028, the year shown.',
    );
    expect(sparklineTitle('Pension', points, null, 2040)).toBe('Pension across the plan, $0 in 2026 to $0 in 2030');
  });
});

describe('strategy wording', () => {
  it('gives the draw shares as percentages, or as dollars when nothing was drawn', () => {
    expect(drawShare(25_000, 100_000)).toBe('25%');
    expect(drawShare(0, 0)).toBe('$0');
  });

  it('counts the saved what-ifs measured against an older plan', () => {
    const stamp = (planHash: string) => ({ savedAt: '2026-03-01', planHash });
    const out = savedWhatIfLines(
      [
        { id: 'a', name: 'Retire at 62', stamp: stamp('now') },
        { id: 'b', name: 'Sell the house', stamp: stamp('before') },
      ],
      'now',
    );
    expect(out.changed).toBe(1);
    expect(out.lines.map((l) => l.text)).toEqual([
      'Retire at 62 — saved 2026-03-01, still measured against this plan.',
      'Sell the house — saved 2026-03-01, and your plan has changed since.',
    ]);
  });

  it('keeps only the findings that are strategy openings', () => {
    const f = (code: string) => ({ code, severity: 'opportunity', title: code, message: '' }) as Finding;
    const kept = strategyOpenings([f('G05_SS_CLAIMED_EARLY'), f('R02_INFLATION_HIGH')], ['G05_SS_CLAIMED_EARLY']);
    expect(kept.map((x) => x.code)).toEqual(['G05_SS_CLAIMED_EARLY']);
  });
});

describe('scenario workroom', () => {
  it('reads the stack’s ids with blanks trimmed and empty ids dropped', () => {
    expect(parseWhatIfStack(' a, b ,,c ')).toEqual(['a', 'b', 'c']);
    expect(parseWhatIfStack(null)).toEqual([]);
    expect(parseWhatIfStack(' , ')).toEqual([]);
  });

  it('shows a stack as one what-if named after its scenarios', () => {
    const w = (id: string, name: string) => ({ id, name, description: 'own', changes: [id] as unknown[] });
    const combined = stackWhatIf([w('a', 'What if we retire at 62'), w('b', 'WHAT IF  we downsize')], ['x', 'y']);
    expect(combined).toEqual({
      id: 'stack:a+b',
      name: 'Combined: we retire at 62 + we downsize',
      description: 'Several saved questions applied together in the selected order.',
      changes: ['x', 'y'],
    });
  });

  it('drops the stack on any choice, and sets or removes the saved what-if', () => {
    const start = new URLSearchParams('view=flow&whatIfStack=a,b&whatIf=old');
    expect(paramsForScenario(start, { kind: 'whatIf', id: 'w1' }).toString()).toBe('view=flow&whatIf=w1');
    expect(paramsForScenario(start, { kind: 'leverSet', id: 'l1' }).toString()).toBe('view=flow');
    expect(paramsForScenario(start, { kind: 'plan' }).toString()).toBe('view=flow');
    expect(paramsWithoutWhatIf(start).toString()).toBe('view=flow');
  });

  it('relabels three tabs in the workroom', () => {
    expect(tabsFor(true).map((t) => t.label)).toEqual([
      'Outcome',
      'ZazEraz',
      'Cash flow',
      'Balance sheet',
      'Portfolio moves',
      'Strategy',
    ]);
    expect(
      tabsFor(false)
        .map((t) => t.label)
        .slice(0, 3),
    ).toEqual(['Summary', 'Map', 'Flow']);
  });

  it('compares the scenario’s year with the plan’s, with good news by column', () => {
    const totals = (income: number, taxes: number, assets: number) => ({
      income: { total: income },
      spending: { total: 50_000 },
      withdrawals: { total: 20_000 },
      taxes: { total: taxes },
      assets: { total: assets },
      liabilities: { total: 100_000 },
    });
    const rows = outcomeRows(totals(80_000, 10_000, 600_000), totals(80_000.4, 9_500, 550_000));
    const money = (v: number) => `$${Math.round(v).toLocaleString('en-US')}`;
    expect(rows.map((r) => [r.label, changeText(r.delta, money), r.good, r.flow])).toEqual([
      ['Income', 'no change', true, true],
      ['Spending', 'no change', false, true],
      ['From the portfolio', 'no change', true, true],
      ['Taxes', '−$500', true, true],
      ['Net worth', '−$50,000', false, false],
    ]);
    expect(rows[4].base).toBe(500_000);
  });
});

describe('outcome chart', () => {
  const years = Array.from({ length: 41 }, (_, i) => ({ year: 2026 + i, value: 1_000_000 - i * 10_000 }));
  const scale = outcomeScale(years, years, 2026);

  it('bands a one-year change 5 wide and a 2030–2034 change to 2035', () => {
    const one = changeBand(scale, 2040, 2040)!;
    expect(one.x).toBeCloseTo(scale.x(2040));
    expect(one.width).toBe(5);
    expect(one.endX).toBeNull();
    const five = changeBand(scale, 2030, 2034)!;
    expect(five.x).toBeCloseTo(scale.x(2030));
    expect(five.x + five.width).toBeCloseTo(scale.x(2035));
    expect(changeBand(scale, 2000, 2010)).toBeNull();
    expect(changeBand(scale, 2020, 2027)!.x).toBeCloseTo(scale.x(2026));
  });

  it('pads the scale and puts zero on it; a click selects the nearest year within the plot', () => {
    expect(scale.bottom).toBe(0);
    expect(scale.top).toBe(1_080_000);
    expect(scale.grid).toHaveLength(5);
    expect(yearAtClick(scale, 0)).toBe(2026);
    expect(yearAtClick(scale, 5000)).toBe(2066);
    expect(yearAtClick(scale, scale.x(2041) + 5)).toBe(2041);
  });

  it('marks the shortfall at the scenario year nearest its terminal year, the earlier on a tie', () => {
    expect(nearestYear([2030, 2035, 2040], 2041)).toBe(2040);
    expect(nearestYear([2040, 2042], 2041)).toBe(2040);
    expect(nearestYear([], 2041)).toBeNull();
  });
});
