import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import { newChild, newDependent, removeChild, writeOwner, writeSpouse, workAreas } from './people';
import { yearWindow, shortAmount } from './format';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

// The core loads once per file; on a busy machine that alone can take seconds.
beforeAll(() => loadCore({ wasmBinary }), 60_000);

async function couple(): Promise<{ plan: Plan; valid: (p: Plan) => boolean }> {
  const core = await loadCore({ wasmBinary });
  const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
  return { plan, valid: (p) => parsePlan(core, p, { now: NOW, seed: 1 }).ok };
}

const person = (plan: Plan, id: string) => plan.individuals.find((p) => p.id === id)!;

describe('people screen edits', () => {
  it('moves the start year to the earliest own retirement year and leaves it when none is set', async () => {
    const { plan, valid } = await couple();
    const owner = { ...person(plan, 'primary'), retirementYear: 2032 };
    const withOwner = writeOwner(plan, owner);
    expect(withOwner.retirement.startYear).toBe(2032);
    const spouse = { ...person(withOwner, 'spouse'), retirementYear: 2030 };
    const both = writeSpouse(withOwner, spouse);
    expect(both.retirement.startYear).toBe(2030);
    expect(both.individuals.map((p) => p.id)).toEqual(['primary', 'spouse']);
    const cleared = writeSpouse(writeOwner(both, { ...person(both, 'primary'), retirementYear: null }), {
      ...person(both, 'spouse'),
      retirementYear: null,
    });
    expect(cleared.retirement.startYear).toBe(2030);
    // A retirement year the plan's start year cannot hold is not copied into it.
    const early = writeOwner(plan, { ...person(plan, 'primary'), retirementYear: 1995 });
    expect(early.retirement.startYear).toBe(2000);
    for (const p of [withOwner, both, cleared, early]) expect(valid(p)).toBe(true);
  });

  it.each([
    ['MarriedFilingJointly', 'Single'],
    ['HeadOfHousehold', 'HeadOfHousehold'],
    ['MarriedFilingSeparately', 'MarriedFilingSeparately'],
  ] as const)('removing the spouse of a plan filed %s leaves it filed %s', async (before, after) => {
    const { plan, valid } = await couple();
    const filed = { ...plan, taxes: { ...plan.taxes, filingStatus: before } };
    const single = writeSpouse(filed, null);
    expect(single.individuals.map((p) => p.id)).toEqual(['primary']);
    expect(single.taxes.filingStatus).toBe(after);
    expect(valid(single)).toBe(true);
  });

  it('adds children and dependents with records the schema accepts, and the areas follow them', async () => {
    const { plan, valid } = await couple();
    const withKids = {
      ...plan,
      children: [newChild('c-1', 'Ada', '2015-06-01')],
      dependents: [newDependent('dep-1', 'Mom', 'Mother', 2026)],
    };
    expect(valid(withKids)).toBe(true);
    expect(workAreas(withKids, 'people')).toEqual(['people', 'children', 'dependents']);
    expect(workAreas(removeChild(withKids, 'c-1'), 'people')).toEqual(['people', 'dependents']);
    expect(workAreas(removeChild(withKids, 'c-1'), 'children')).toEqual(['people', 'children', 'dependents']);
  });

  it('words the college window and the short amounts', () => {
    expect(yearWindow(2015 + 18, 4)).toBe('2033–2036 (4 yrs)');
    expect(yearWindow(2033, 1)).toBe('2033–2033 (1 yr)');
    expect(yearWindow(2033, 0)).toBe('no window');
    expect([shortAmount(30000), shortAmount(999), shortAmount(1500)]).toEqual(['$30K', '$999', '$2K']);
  });
});
