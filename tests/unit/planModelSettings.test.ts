// The plan-model settings screen's header figures, rate warnings and segment years.
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { editPriorMagi, editRateSchedule, priorMagiTableView, rateScheduleView } from '../../src/core/planSettings';
import { percentText, planEndYear, rateWarnings, realReturn, segmentYears } from '../../src/screens/settings/planModel';

const constant = (ratePerYear: number) => ({ kind: 'constant' as const, ratePerYear });
const perYear = {
  kind: 'perYear' as const,
  ratesByYearOffset: [0.05],
  extrapolation: 'holdLast' as const,
  defaultRate: 0,
};

describe('plan model settings', () => {
  it.each([
    [0.065, '6.5%'],
    [0.0725, '7.2%'], // binary rounding: 7.249999…
    [-0.005, '-0.5%'],
  ])('writes %d as %s', (f, text) => expect(percentText(f)).toBe(text));

  it('ends the plan in the last modeled year', () => expect(planEndYear(2030, 30)).toBe(2059));

  it('warns of high inflation and a negative real return only for constant rates', () => {
    expect(rateWarnings(constant(0.06), constant(0.065))).toEqual(['Inflation above 4%', 'Negative real return']);
    expect(rateWarnings(constant(0.06), constant(0.04))).toEqual([]);
    expect(rateWarnings(perYear, constant(0.05))).toEqual(['Inflation above 4%']);
    expect(realReturn(constant(0.06), perYear)).toBeNull();
  });

  it('labels each segment with its calendar years up to the next one or the horizon', () => {
    const starts = [0, 15, 22];
    expect([0, 1, 2].map((i) => segmentYears(2030, 30, starts, i))).toEqual(['2030–2044', '2045–2051', '2052–2059']);
    expect(segmentYears(2030, 30, [0, 29], 1)).toBe('2059');
  });
});

describe('plan model edits through the core', () => {
  const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

  it('adds segments at 15 and then 22 on a 30-year horizon, and none on the final year', async () => {
    const core = await loadCore({ wasmBinary });
    let s = editRateSchedule(core, constant(0.06), 30, 'perYear');
    s = editRateSchedule(core, s, 30, 'addSegment');
    s = editRateSchedule(core, s, 30, 'addSegment');
    const view = rateScheduleView(core, s, 30);
    expect(view.segments.map((x) => x.startOffset)).toEqual([0, 15, 22]);
    expect(view.canAddSegment).toBe(true);
    const last = editRateSchedule(core, s, 30, 'setSegmentStart', 2, 29);
    expect(rateScheduleView(core, last, 30).canAddSegment).toBe(false);
    expect(editRateSchedule(core, last, 30, 'addSegment')).toEqual(last);
  });

  it('adds a MAGI year only when the core allows it, and says why not', async () => {
    const core = await loadCore({ wasmBinary });
    const rows = [{ year: 2029, magi: 150000 }];
    expect(priorMagiTableView(core, rows, 2030, 2029, 1).add.message).toBe(
      '2029 is already in the table — edit the row above',
    );
    expect(editPriorMagi(core, rows, 2030, 'add', 2027, 90000).map((r) => r.year)).toEqual([2027, 2029]);
  });
});
