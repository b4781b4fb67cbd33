import { describe, expect, it } from 'vitest';
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { planForRow, type JointTimingRow, type JointTimingSearch } from '../../core/strategySearch';
import { runBasisOf } from './runBasis';
import { rowSaveRefusal } from './strategySearch';

const plan = { retirement: { startYear: 2030 }, settings: {}, notes: [] } as unknown as Plan;
const bundle = {} as RefData;

describe('saving a strategy search row', () => {
  it('refuses a row from a search of an earlier plan or bundle', () => {
    const ran = runBasisOf(plan, bundle);
    expect(rowSaveRefusal(ran, runBasisOf(plan, bundle))).toBeNull();
    const edited = { ...plan, retirement: { startYear: 2032 } } as unknown as Plan;
    expect(rowSaveRefusal(ran, runBasisOf(edited, bundle))).toMatch(/changed since this search ran/);
    expect(rowSaveRefusal(ran, runBasisOf(plan, {} as RefData))).toMatch(/Run the search again/);
    expect(rowSaveRefusal(null, runBasisOf(plan, bundle))).toMatch(/Run the search first/);
  });
});

describe("rebuilding a row's plan", () => {
  const row = (claimKey: string, conversionKey: string) =>
    ({ claimKey, conversionKey, withdrawalKey: null, plan: { big: 'x'.repeat(1000) } }) as unknown as JointTimingRow;
  const result = {
    claimCandidates: ['c1', 'c2', 'c3'].map((key) => ({ key, label: key, ages: [], origin: 'grid' })),
    conversionCandidates: ['none', 'fill-22'].map((key) => ({ key, label: key, roth: {}, windowPolicy: 'gap' })),
    cells: Array.from({ length: 40 }, () => row('c1', 'none')),
    best: row('c1', 'none'),
  } as unknown as JointTimingSearch;

  it('sends the core only the candidates the row names', () => {
    const sent: unknown[] = [];
    const core = { call: (_name: string, args: unknown) => (sent.push(args), plan) } as unknown as VelCore;
    expect(planForRow(core, plan, result, row('c2', 'fill-22'))).toBe(plan);
    expect(sent).toEqual([
      {
        plan,
        result: {
          claimCandidates: [result.claimCandidates[1]],
          conversionCandidates: [result.conversionCandidates[1]],
        },
        cell: { claimKey: 'c2', conversionKey: 'fill-22', withdrawalKey: null },
      },
    ]);
    // A row whose candidate the search no longer holds fits no plan, without a call.
    expect(planForRow(core, plan, result, row('c9', 'none'))).toBeNull();
    expect(sent).toHaveLength(1);
  });
});
