import { describe, expect, it } from 'vitest';
import type { Plan } from '../../core/generated/plan';
import type { RefData } from '../../core/generated/refdata';
import { runBasisOf, runStanding } from './runBasis';

// A small stand-in plan: only what the comparison reads (its text) matters here.
const plan = {
  retirement: { startYear: 2030 },
  settings: { collapsedSections: [] as string[] },
  notes: [] as unknown[],
} as unknown as Plan;
const bundle = { manifest: { bundleId: 'built-in' } } as unknown as RefData;
const ran = runBasisOf(plan, bundle);

describe('whether a kept run still answers for the plan on screen', () => {
  it.each([
    ['no run yet', null, runBasisOf(plan, bundle), 'none'],
    ['the same plan and data', ran, runBasisOf(plan, bundle), 'current'],
    [
      'a section folded (a view setting the projection never reads)',
      ran,
      runBasisOf({ ...plan, settings: { collapsedSections: ['x'] } } as unknown as Plan, bundle),
      'current',
    ],
    [
      'the survivor tab’s conversion pace moved (a view setting)',
      ran,
      runBasisOf(
        {
          ...plan,
          settings: { ...plan.settings, survivorStressPrefs: { scenario: 'conv', paceIdx: 4 } },
        } as unknown as Plan,
        bundle,
      ),
      'current',
    ],
    [
      'a note added',
      ran,
      runBasisOf({ ...plan, notes: [{ text: 'call back' }] } as unknown as Plan, bundle),
      'current',
    ],
    [
      'a what-if saved from the result',
      ran,
      runBasisOf({ ...plan, whatIfs: [{ id: 'w1' }] } as unknown as Plan, bundle),
      'current',
    ],
    [
      'the retirement year moved',
      ran,
      runBasisOf({ ...plan, retirement: { startYear: 2031 } } as unknown as Plan, bundle),
      'stale',
    ],
    [
      'another bundle activated',
      ran,
      runBasisOf(plan, { manifest: { bundleId: 'update-2027' } } as unknown as RefData),
      'stale',
    ],
  ] as const)('%s', (_name, ranFor, now, standing) => {
    expect(runStanding(ranFor, now)).toBe(standing);
  });
});
