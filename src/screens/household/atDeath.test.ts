import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { buildExamplePlan, loadPlan, parsePlan, type Plan } from '../../core/plan';
import type { OwnerId, PlanNote } from '../../core/generated/plan';
import {
  beneficiaryItems,
  deriveAtDeathActions,
  isTracked,
  newAtDeathNote,
  newNoteId,
  otherTrackedNotes,
  standardAtDeathActions,
} from './atDeath';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

async function couple(): Promise<Plan> {
  return buildExamplePlan(await loadCore({ wasmBinary }), 'comprehensive-couple', NOW);
}

describe('actions derived from the plan', () => {
  it('lists each person their own streams, accounts and policies, and no joint account', async () => {
    const plan = await couple();
    const first = deriveAtDeathActions(core, plan, 'primary');
    const own = plan.investments.filter((a) => a.ownedBy === 'primary').length;
    const streams = plan.income.filter((s) => s.kind === 'recurring' && s.attributedTo === 'primary').length;
    const policies = plan.policies.filter((p) => p.ownedBy === 'primary').length;
    expect(first).toHaveLength(own + streams + policies);
    const jointAccount = plan.investments.find((a) => a.ownedBy === 'joint');
    if (jointAccount) {
      const all = [...first, ...deriveAtDeathActions(core, plan, 'spouse')];
      expect(all.some((a) => a.id === `inv-${jointAccount.id}`)).toBe(false);
    }
    // With a survivor, Social Security asks to claim the survivor benefit.
    const ss = first.find((a) => a.category === 'social-security');
    expect(ss?.label).toContain('claim the survivor benefit');
  });

  it('words the actions for a household of one without a survivor', async () => {
    const plan = await couple();
    const single = { ...plan, individuals: plan.individuals.slice(0, 1) };
    const ss = deriveAtDeathActions(core, single, 'primary').find((a) => a.category === 'social-security');
    expect(ss?.label).toMatch(/^Notify SSA of the death/);
    expect(ss?.label).not.toContain('survivor');
  });

  it('renaming a stream moves its earlier note to the tracked list', async () => {
    const plan = await couple();
    const action = deriveAtDeathActions(core, plan, 'primary')[0];
    const note = newAtDeathNote(action.label, action.detail, 'primary', NOW, 'note-1');
    expect(isTracked([note], 'primary', action.label)).toBe(true);
    expect(isTracked([note], 'spouse', action.label)).toBe(false);
    const renamed = {
      ...plan,
      income: plan.income.map((s) =>
        [`inc-${s.id}`, `inc-ss-${s.id}`].includes(action.id) ? { ...s, description: 'Renamed' } : s,
      ),
    };
    const labels = deriveAtDeathActions(core, renamed, 'primary').map((a) => a.label);
    expect(otherTrackedNotes([note], 'primary', labels)).toEqual([note]);
  });
});

describe('standard to-dos and beneficiary records', () => {
  it('adds the conditional items only when the plan calls for them', async () => {
    const plan = await couple();
    const ids = (p: Plan) => standardAtDeathActions(core, p).map((a) => a.id);
    const bare: Plan = {
      ...plan,
      homes: [],
      vehicles: [],
      income: plan.income.filter((s) => s.kind !== 'recurring' || s.category !== 'va-benefit'),
      individuals: plan.individuals.map((p) => ({ ...p, vaCoverage: { ...p.vaCoverage, enabled: false } })),
    };
    expect(ids(bare)).not.toContain('std-lenders');
    expect(ids(bare)).not.toContain('std-va');
    expect(ids(bare)).not.toContain('std-rrb');
    expect(ids(bare)[0]).toBe('std-death-certs');
    const withHome = { ...bare, homes: plan.homes.length ? plan.homes : bare.homes };
    if (plan.homes.length) expect(ids(withHome)).toContain('std-lenders');
  });

  it('lists form-passing accounts and every policy; a designation edit keeps the plan valid', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await couple();
    const items = beneficiaryItems(plan);
    expect(
      items.some((i) => i.kind === 'investment' && plan.investments.find((a) => a.id === i.id)?.bucket === 'taxable'),
    ).toBe(false);
    expect(items.filter((i) => i.kind === 'policy')).toHaveLength(plan.policies.length);
    const first = items[0];
    const edited: Plan = {
      ...plan,
      investments: plan.investments.map((a) =>
        a.id === first.id
          ? { ...a, beneficiaryDesignation: { primary: 'Calla', contingent: '', confirmedOn: '2026-05-01', note: '' } }
          : a,
      ),
      notes: [
        newAtDeathNote(
          '',
          'body only',
          'joint',
          NOW,
          newNoteId(Date.parse(NOW), () => 0.5),
        ),
        ...plan.notes,
      ],
    };
    const r = parsePlan(core, edited, { now: NOW, seed: 1 });
    expect(r.ok ? [] : r.issues).toEqual([]);
  });
});

describe("notes tracked under the checklist's earlier action names", () => {
  // Every wording the checklist used before it read the core's catalogue, each beside
  // the name of the same action now: [person, earlier title, current title].
  const RENAMES: Array<[OwnerId, string, string]> = [
    [
      'primary',
      'Notify Social Security: Social Security (primary)',
      'Notify SSA and claim the survivor benefit — "Social Security (primary)"',
    ],
    [
      'spouse',
      'Notify Social Security: Social Security (spouse)',
      'Notify SSA and claim the survivor benefit — "Social Security (spouse)"',
    ],
    ['spouse', 'Contact the payer: Consulting business', 'Contact the payer of "Consulting business"'],
    ['primary', 'Contact the payer: Income', 'Contact the payer of ""'],
    ['primary', 'Claim the retirement account: 401(k)', 'Transfer the 401(k) "401(k)"'],
    ['spouse', 'Claim the retirement account: Traditional IRA', 'Transfer the Traditional IRA "Traditional IRA"'],
    ['primary', 'Claim the retirement account: Account', 'Transfer the Roth IRA "  "'],
    ['primary', 'Claim the annuity: Deferred annuity', 'Contact the issuer of annuity "Deferred annuity"'],
    ['spouse', 'Transfer the HSA: Work HSA', 'Handle HSA "Work HSA"'],
    ['spouse', 'Name the new owner of the 529: Kids 529', 'Confirm the successor owner on 529 "Kids 529"'],
    [
      'primary',
      'Retitle the brokerage account: Solo brokerage',
      'Retitle "Solo brokerage" and record the step-up in basis',
    ],
    ['spouse', 'Claim the policy: Term policy', 'Review insurance policy "Term policy"'],
  ];

  async function householdWithEveryKind(): Promise<Plan> {
    const plan = await couple();
    const k1 = plan.investments.find((a) => a.id === 'k1')!;
    const biz = plan.income.find((s) => s.id === 'biz1')!;
    const account = (
      id: string,
      bucket: Plan['investments'][number]['bucket'],
      description: string,
      ownedBy: OwnerId,
    ) => ({ ...k1, id, bucket, description, ownedBy }) as Plan['investments'][number];
    return {
      ...plan,
      income: [...plan.income, { ...biz, id: 'blank1', description: '', attributedTo: 'primary' }],
      investments: [
        ...plan.investments.filter((a) => a.id !== 'roth1'),
        account('roth1', 'roth-ira', '  ', 'primary'),
        account('ann1', 'annuity-cash-value', 'Deferred annuity', 'primary'),
        account('hsa1', 'hsa', 'Work HSA', 'spouse'),
        account('edu1', '529', 'Kids 529', 'spouse'),
        account('tax1', 'taxable', 'Solo brokerage', 'primary'),
      ],
      policies: [...plan.policies, { ...plan.policies[0], id: 'pol2', description: 'Term policy', ownedBy: 'spouse' }],
    };
  }

  const note = (
    id: string,
    title: string,
    atDeathOf: OwnerId | null,
    status: PlanNote['status'] = 'Active',
  ): PlanNote => ({
    id,
    title,
    body: `body of ${id}`,
    status,
    alertAtStartup: true,
    alertStart: '2026-06-01',
    alertStop: '2026-12-31',
    atDeathOf,
    createdAt: '2025-11-02T08:00:00.000Z',
  });

  it('attaches every earlier note to its action on load, keeps the rest as they were, and reloads unchanged', async () => {
    const household = await householdWithEveryKind();
    const earlier = RENAMES.map(([person, title], i) =>
      note(`note-old-${i}`, title, person, i % 2 ? 'Pending' : 'Active'),
    );
    const untouched = [
      note('note-own', 'Call the estate lawyer', 'primary'),
      // The policy is the spouse's: under the primary's name the title matches nothing.
      note('note-other-person', 'Claim the policy: Term policy', 'primary'),
      note('note-joint', 'Claim the retirement account: 401(k)', 'joint'),
      note('note-general', 'Notify Social Security: Social Security (primary)', null),
    ];
    const stored = { ...household, notes: [...earlier, ...untouched] };

    const loaded = loadPlan(core, stored).plan;
    expect(loaded.notes).toHaveLength(stored.notes.length);
    loaded.notes.slice(0, RENAMES.length).forEach((n, i) => {
      expect(n).toEqual({ ...earlier[i], title: RENAMES[i][2] });
    });
    expect(loaded.notes.slice(RENAMES.length)).toEqual(untouched);

    for (const person of ['primary', 'spouse'] as const) {
      const actions = deriveAtDeathActions(core, loaded, person);
      const tracked = RENAMES.filter(([p]) => p === person).map(([, , current]) => current);
      for (const title of tracked) expect(actions.map((a) => a.label)).toContain(title);
      for (const a of actions) expect(isTracked(loaded.notes, person, a.label)).toBe(true);
    }
    expect(
      otherTrackedNotes(
        loaded.notes,
        'primary',
        deriveAtDeathActions(core, loaded, 'primary').map((a) => a.label),
      ).map((n) => n.id),
    ).toEqual(['note-own', 'note-other-person']);

    const saved = JSON.parse(JSON.stringify(loaded));
    expect(loadPlan(core, saved).plan.notes).toEqual(loaded.notes);
  });
});
