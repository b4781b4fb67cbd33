// What a plan keeps out of view: hub rows, the Assets sections of a hidden family, the
// Income screen's rental note and earnings-test warning, all from the core's answers.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { earningsTestConflicts, hiddenFamilies, hiddenFeatureReasons } from '../../src/core/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { hubFeatureList } from '../../src/screens/nav/hubView';
import { sectionsOfHiddenFamilies } from '../../src/screens/household/assets';
import { earningsTestLine } from '../../src/screens/household/income';
import { formatClaimAge } from '../../src/screens/household/householdCore';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

type Settings = Partial<Plan['settings']>;
function example(id: string, settings: Settings = {}): Plan {
  const plan = buildExamplePlan(core, id, NOW);
  return { ...plan, settings: { ...plan.settings, ...settings } };
}

describe('hubs leave out the features hidden for the plan', () => {
  it('drops a hidden family’s rows from the plan-data hub, and the practice edition’s always', () => {
    const cases: Array<[string, Plan, string[], string[]]> = [
      // [what, plan, rows that must be listed, rows that must not]
      ['a plan as it comes', example('single-retiree'), ['rental', 'vehicle', 'income'], ['payment-types']],
      ['the user hid rentals', example('single-retiree', { hiddenFamilies: ['rental'] }), ['vehicle'], ['rental']],
      [
        'the user hid rentals the plan holds',
        example('rental-landlord-couple', { hiddenFamilies: ['rental'] }),
        ['income'],
        ['rental'],
      ],
      ['"not ours" with no rentals', example('single-retiree', { familyIntent: { rental: 'no' } }), [], ['rental']],
      [
        '"not ours" but rentals recorded',
        example('rental-landlord-couple', { familyIntent: { rental: 'no' } }),
        ['rental'],
        [],
      ],
      [
        'simple view: no rentals go, recorded vehicles stay',
        example('single-retiree', { detailLevel: 'simple' }),
        ['vehicle'],
        ['rental'],
      ],
      [
        'simple view, but the household said yes',
        example('single-retiree', { detailLevel: 'simple', familyIntent: { rental: 'yes' } }),
        ['rental'],
        ['heirs-trusts'],
      ],
    ];
    for (const [what, plan, listed, left] of cases) {
      const ids = hubFeatureList('plan-data', hiddenFeatureReasons(core, plan, []), false).map((f) => f.id);
      for (const id of listed) expect([what, id, ids.includes(id)]).toEqual([what, id, true]);
      for (const id of left) expect([what, id, ids.includes(id)]).toEqual([what, id, false]);
    }
  });

  it('keeps a family in view while a current finding reports it missing', () => {
    const plan = example('single-retiree', { detailLevel: 'simple' });
    const bare = { ...plan, homes: [], rentedHome: null };
    expect(hubFeatureList('plan-data', hiddenFeatureReasons(core, bare, []), false).map((f) => f.id)).not.toContain(
      'housing',
    );
    const reported = hiddenFeatureReasons(core, bare, ['R39_NO_HOUSING_COST_MODELED']);
    expect(hubFeatureList('plan-data', reported, false).map((f) => f.id)).toContain('housing');
  });

  it('while presenting also drops the tools kept off the client’s screen', () => {
    const hidden = hiddenFeatureReasons(core, example('single-retiree'), []);
    const tools = (presenting: boolean) => hubFeatureList('tools', hidden, presenting).map((f) => f.id);
    expect(tools(false)).toEqual(expect.arrayContaining(['engine-viewer', 'course-editor', 'search']));
    expect(tools(true)).toContain('search');
    expect(tools(true).filter((id) => id === 'engine-viewer' || id === 'course-editor')).toEqual([]);
  });
});

describe('entry screens follow the hidden families', () => {
  it('hides the equity and insurance sections of Assets by family', () => {
    const sections = (plan: Plan) =>
      [...sectionsOfHiddenFamilies(new Set(hiddenFamilies(core, plan, []).map((h) => h.family)))].sort();
    const cases: Array<[string, Plan, string[]]> = [
      ['nothing hidden', example('tech-equity-comp'), []],
      ['equity compensation hidden', example('tech-equity-comp', { hiddenFamilies: ['equity-comp'] }), ['equity-comp']],
      ['insurance hidden', example('single-retiree', { hiddenFamilies: ['insurance'] }), ['policies', 'term-life']],
      // Simple view tidies away only what holds nothing: the grants keep their section.
      ['simple view with grants', example('tech-equity-comp', { detailLevel: 'simple' }), ['policies', 'term-life']],
      [
        'simple view, nothing recorded',
        example('single-retiree', { detailLevel: 'simple' }),
        ['equity-comp', 'policies', 'term-life'],
      ],
    ];
    for (const [what, plan, want] of cases) expect([what, sections(plan)]).toEqual([what, want]);
  });

  it('hides the rental note and the children list when their features are hidden', () => {
    const landlord = example('rental-landlord-couple');
    expect(hiddenFeatureReasons(core, landlord, [])).not.toHaveProperty('rental');
    expect(
      hiddenFeatureReasons(core, { ...landlord, settings: { ...landlord.settings, hiddenFamilies: ['rental'] } }, []),
    ).toHaveProperty('rental', 'you-hid-it');
    const kids = example('college-bound-kids', { hiddenFamilies: ['education'] });
    expect(kids.children.length).toBeGreaterThan(0);
    expect(hiddenFeatureReasons(core, kids, [])).toHaveProperty('children-education', 'you-hid-it');
  });
});

describe('the earnings-test warning', () => {
  it('names who claims before full retirement age, the ages, and the work still paying', () => {
    const plan = example('single-retiree');
    const person = plan.individuals[0];
    const ss = plan.income.find((e) => e.kind === 'recurring' && e.taxTreatment === 'social-security');
    expect(ss).toBeDefined();
    const job = {
      kind: 'recurring' as const,
      id: 'job',
      description: 'Consulting',
      attributedTo: 'primary' as const,
      monthlyAmountTodayDollars: 4000,
      startYear: 2000,
      stopYear: null,
      escalation: { kind: 'inflation' as const },
      taxTreatment: 'ordinary' as const,
      category: 'employment' as const,
    };
    const early: Plan = {
      ...plan,
      // Born May 1958: full retirement age 66 and 8 months.
      individuals: [{ ...person, dateOfBirth: '1958-05-01' }, ...plan.individuals.slice(1)],
      income: [
        ...plan.income.map((e) => (e === ss ? { ...e, ssaClaimAge: null, ssaClaimAgeMonths: 751 } : e)),
        job as unknown as Plan['income'][number],
      ],
    };
    const conflicts = earningsTestConflicts(core, early);
    expect(conflicts.map((c) => earningsTestLine(c, (age) => formatClaimAge(core, age)))).toEqual([
      `${person.name} claims SS at 62 yrs 7 mo (before FRA of 66 yrs 8 mo) while still earning from: Consulting.`,
    ]);
    // Work that ends before the claim year holds nothing back.
    const stopped = {
      ...early,
      income: early.income.map((e) => (e.id === 'job' ? { ...e, stopYear: 2019 } : e)),
    } as Plan;
    expect(earningsTestConflicts(core, stopped)).toEqual([]);
  });
});
