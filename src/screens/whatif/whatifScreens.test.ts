import { describe, expect, it } from 'vitest';
import type { WhatIfChange } from '../../core/whatif';
import { EDITOR_FIELDS, editedChange, shownValue, type NumberField } from './editorFields';
import { COMPARE_COLOURS, colourOf, compareChartRows, compareRuns, type Candidate } from './compare';
import type { VelCore } from '../../core';
import type { SimulationResult } from '../../core/engine';
import { clampPanel } from './floatingPanelPosition';
import { newChangeYear } from './planReading';
import { displayQuestion, questionTitle, stripWhatIfPrefix } from './questionTitle';
import { timingTicks } from './ScenarioTimingChart';
import { draggedYear, layoutTimeline, type TimelineInput } from './timelineLayout';

const board = (over: Partial<TimelineInput>): TimelineInput => ({
  changes: [],
  planEvents: [],
  horizonStart: 2030,
  horizonEnd: 2060,
  birthYear: 1965,
  todayYear: 2026,
  width: 900,
  density: 'full',
  range: 'horizon',
  expandedYear: null,
  ...over,
});

describe('the timeline board layout', () => {
  it('shows two years before the horizon to its end, with ticks by the span', () => {
    const empty = layoutTimeline(board({}));
    expect([empty.first, empty.last]).toEqual([2028, 2060]);
    expect(empty.ticks.map((t) => t.year).slice(0, 3)).toEqual([2028, 2032, 2036]);
    expect(empty.ticks[0].age).toBe(63);
    // A change before the horizon widens the bounds to two years before it.
    const early = layoutTimeline(board({ changes: [{ id: 'a', year: 2024 }] }));
    expect([early.low, early.high]).toEqual([2022, 2060]);
    // Short spans tick every second and third year.
    const short = layoutTimeline(board({ horizonStart: 2030, horizonEnd: 2040 }));
    expect(short.ticks[1].year - short.ticks[0].year).toBe(2);
    const mid = layoutTimeline(board({ horizonStart: 2030, horizonEnd: 2050 }));
    expect(mid.ticks[1].year - mid.ticks[0].year).toBe(3);
  });

  it('fits the years to the changes, widening a view shorter than four years', () => {
    const fit = (year: number) => layoutTimeline(board({ range: 'changes', changes: [{ id: 'a', year }] }));
    expect([fit(2040).first, fit(2040).last]).toEqual([2038, 2042]);
    expect([fit(2060).first, fit(2060).last]).toEqual([2056, 2060]);
  });

  it('gathers one year into one group and puts close markers in separate lanes', () => {
    const layout = layoutTimeline(
      board({
        width: 620,
        changes: [
          { id: 'a', year: 2035 },
          { id: 'b', year: 2035 },
          { id: 'c', year: 2038 },
          { id: 'd', year: 2050 },
        ],
      }),
    );
    expect(layout.groups.map((g) => [g.year, g.ids.length])).toEqual([
      [2035, 2],
      [2038, 1],
      [2050, 1],
    ]);
    // Three years at 620 wide are about 50 units, less than a 138-wide marker.
    expect(layout.groups.map((g) => g.lane)).toEqual([0, 1, 0]);
    expect(layout.lanes).toBe(2);
    // Rail dots never sit closer than 22 apart, markers never outside the board.
    expect(layout.groups[1].dotX - layout.groups[0].dotX).toBeGreaterThanOrEqual(22);
    for (const g of layout.groups) {
      expect(g.markerX).toBeGreaterThanOrEqual(138 / 2 + 4);
      expect(g.markerX).toBeLessThanOrEqual(layout.width - 138 / 2 - 4);
    }
  });

  it('stacks plan event labels that would overlap and makes room for an expanded year', () => {
    const events = [
      { year: 2030, label: 'Sam retires' },
      { year: 2031, label: 'Alex retires' },
      { year: 2045, label: 'Sam claims SS' },
    ];
    const layout = layoutTimeline(board({ planEvents: events, changes: [{ id: 'a', year: 2035 }] }));
    expect(layout.events.map((e) => e.row)).toEqual([0, 1, 0]);
    expect(layout.rows).toBe(2);
    expect(layout.lanesTop).toBe(10 + 2 * 18 + 18);
    expect(layout.railY).toBe(layout.lanesTop + 30 + 20);
    const two = [
      { id: 'a', year: 2035 },
      { id: 'b', year: 2035 },
    ];
    const closed = layoutTimeline(board({ changes: two }));
    const open = layoutTimeline(board({ changes: two, expandedYear: 2035 }));
    expect(open.railY - closed.railY).toBe(2 * 30);
    expect(open.height).toBe(open.railY + 72);
  });

  it('marks today only inside the view and holds a drag within the bounds', () => {
    expect(layoutTimeline(board({ todayYear: 2020 })).todayX).toBeNull();
    expect(layoutTimeline(board({ todayYear: 2028 })).todayX).toBe(28);
    const { plotWidth, span, low, high } = layoutTimeline(board({}));
    expect(draggedYear(2035, -plotWidth, plotWidth, span, low, high)).toBe(2028);
    expect(draggedYear(2035, plotWidth / span, plotWidth, span, low, high)).toBe(2036);
    expect(draggedYear(2035, (plotWidth / span) * 0.4, plotWidth, span, low, high)).toBe(2035);
  });
});

describe('the change editor limits', () => {
  const field = (kind: WhatIfChange['kind'], key: string) =>
    EDITOR_FIELDS[kind].find((f) => f.type === 'number' && f.key === key) as NumberField;
  const shock: WhatIfChange = { kind: 'marketShock', startYear: 2031, years: 5, dropPct: 0.15 };

  it('holds typed values within the limits and stores percentages as fractions', () => {
    const cases: [WhatIfChange, string, number, string, number][] = [
      [shock, 'dropPct', 150, 'dropPct', 0.9],
      [shock, 'years', 45, 'years', 30],
      [shock, 'startYear', 2100, 'startYear', 2060],
      [shock, 'startYear', 1990, 'startYear', 2026],
      [{ kind: 'ssClaimAge', person: 'primary', age: 67 }, 'age', 61, 'age', 62],
      [{ kind: 'spendingChange', pct: -10 }, 'pct', -95, 'pct', -90],
      [{ kind: 'inflation', ratePerYear: 0.04 }, 'ratePerYear', 4.5, 'ratePerYear', 0.045],
      [{ kind: 'inflation', ratePerYear: 0.04 }, 'ratePerYear', 35, 'ratePerYear', 0.2],
    ];
    for (const [change, key, typed, stored, expected] of cases) {
      const next = editedChange(change, field(change.kind, key), typed, 2026, 2060) as unknown as Record<
        string,
        number
      >;
      expect(next[stored], `${change.kind}.${key} typed ${typed}`).toBeCloseTo(expected, 10);
    }
    expect(shownValue(shock, field('marketShock', 'dropPct'))).toBe(15);
  });

  it('follows each field’s rule for a cleared value', () => {
    const retire: WhatIfChange = { kind: 'retireYear', person: 'primary', year: 2030 };
    expect(editedChange(retire, field('retireYear', 'year'), null, 2026, 2060)).toBe(retire);
    const cover: WhatIfChange = {
      kind: 'lifeCoverage',
      insured: 'primary',
      faceAmount: 500000,
      coverageEndYear: 2045,
      annualPremium: 0,
      description: '',
    };
    expect(editedChange(cover, field('lifeCoverage', 'coverageEndYear'), null, 2026, 2060)).toMatchObject({
      coverageEndYear: null,
    });
    const care: WhatIfChange = {
      kind: 'careWindow',
      person: 'primary',
      startYear: 2040,
      years: 3,
      annualCostTodayDollars: 110000,
      purchaseYear: 2026,
      monthlyInsuranceBenefit: 4000,
    };
    expect('purchaseYear' in editedChange(care, field('careWindow', 'purchaseYear'), null, 2026, 2060)).toBe(false);
    expect(editedChange(care, field('careWindow', 'monthlyInsuranceBenefit'), null, 2026, 2060)).toMatchObject({
      monthlyInsuranceBenefit: 0,
    });
    // The purchase year may lie before the editor's start bound, from 1900.
    expect(editedChange(care, field('careWindow', 'purchaseYear'), 2001, 2026, 2060)).toMatchObject({
      purchaseYear: 2001,
    });
    expect(
      shownValue({ ...care, monthlyInsuranceBenefit: undefined }, field('careWindow', 'monthlyInsuranceBenefit')),
    ).toBe(0);
  });
});

describe('the question title', () => {
  it('names a question once with "What if", whatever the adviser typed', () => {
    const cases: [string, string][] = [
      ['', 'Untitled what-if'],
      ['   ', 'Untitled what-if'],
      ['what if we move?', 'What if we move?'],
      ['But what if what if we move?', 'What if we move?'],
      ['WHAT IF   we retire early?', 'What if we retire early?'],
      ['we stack several changes?', 'What if we stack several changes?'],
      ['what if', 'Untitled what-if'],
    ];
    for (const [typed, title] of cases) expect(questionTitle(typed), typed).toBe(title);
    expect(stripWhatIfPrefix('What if we move?')).toBe('we move?');
  });

  it('shows a stored name with a repeated "what if" once', () => {
    expect(displayQuestion('What if what if we move?')).toBe('What if we move?');
    expect(displayQuestion('What if we move?')).toBe('What if we move?');
    expect(displayQuestion('Somewhat iffy')).toBe('Somewhat iffy');
  });
});

describe('the builder’s placements', () => {
  it('places a new change three years out, within the horizon', () => {
    expect(newChangeYear({ start: 2020, end: 2027 }, 2026)).toBe(2027);
    expect(newChangeYear({ start: 2035, end: 2065 }, 2026)).toBe(2035);
    expect(newChangeYear({ start: 2025, end: 2065 }, 2026)).toBe(2029);
  });

  it('pulls a floating panel stored off a smaller window back inside', () => {
    expect(clampPanel({ x: 1500, y: 1000 }, 320, 200, 800, 600)).toEqual({ x: 464, y: 464 });
    expect(clampPanel({ x: -40, y: 2 }, 320, 200, 800, 600)).toEqual({ x: 16, y: 16 });
  });

  it('spreads five timing ticks over the points without repeating a year', () => {
    const pts = (n: number) => Array.from({ length: n }, (_, i) => ({ year: 2030 + i }));
    expect(timingTicks(pts(31)).map((p) => p.year)).toEqual([2030, 2038, 2045, 2053, 2060]);
    expect(timingTicks(pts(2)).map((p) => p.year)).toEqual([2030, 2031]);
  });
});

describe('plan comparison rows', () => {
  const run = (id: string, years: [number, number, number][]) => ({
    id,
    result: { yearResults: years.map(([year, endingNetWorth, total]) => ({ year, endingNetWorth, tax: { total } })) },
  });

  it('spans the union of the runs’ years, each line from its own first year, the tax sum carried over a gap', () => {
    const rows = compareChartRows([
      run('a', [
        [2026, 100, 10],
        [2027, 110, 20],
        [2029, 90, 5],
      ]),
      run('b', [
        [2028, 500, 50],
        [2029, 480, 40],
      ]),
    ] as never);
    expect(rows.map((r) => r.year)).toEqual([2026, 2027, 2028, 2029]);
    expect(rows[0]).toEqual({ year: 2026, netWorth_a: 100, cumTax_a: 10 });
    expect(rows[2]).toEqual({ year: 2028, netWorth_b: 500, cumTax_b: 50 });
    expect(rows[3]).toMatchObject({ cumTax_a: 35, cumTax_b: 90, netWorth_a: 90 });
  });

  it('gives each selected plan its colour by order, the seventh reusing the first', () => {
    const ids = ['current', 'a', 'b', 'c', 'd', 'e', 'f'];
    expect(colourOf(ids, 'f')).toBe(COMPARE_COLOURS[0]);
    expect(colourOf(ids, 'a')).toBe(COMPARE_COLOURS[1]);
  });

  it('runs each ticked plan once while the candidates stand, and takes the current plan’s run as given', () => {
    let opened = 0;
    const candidate = (id: string): Candidate => ({
      id,
      name: id,
      source: 'example',
      plan: () => {
        opened += 1;
        return null;
      },
    });
    const given = { yearResults: [] } as unknown as SimulationResult;
    const runs = new Map<string, SimulationResult | null>([['current', given]]);
    const candidates = [candidate('current'), candidate('a')];
    const core = {} as VelCore;
    expect(compareRuns(core, candidates, ['current', 'a'], 2026, runs).map((r) => r.result)).toEqual([given]);
    compareRuns(core, candidates, ['a', 'current'], 2026, runs);
    expect(opened).toBe(1);
  });
});
