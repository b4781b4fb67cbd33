import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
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
