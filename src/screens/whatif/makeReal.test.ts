import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { firstSimulatedYear } from '../../core/engine';
import { buildExamplePlan } from '../../core/plan';
import type { WhatIfChange } from '../../core/whatif';
import { makeSavedWhatIf, upsertWhatIf } from '../../storage/scenarioSets';
import { planWithChanges } from './makeReal';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

beforeAll(() => loadCore({ wasmBinary }), 60_000);

describe('writing a question into the plan', () => {
  it('applies the changes keeping the saved what-ifs, and refuses with sentences when they no longer fit', async () => {
    const core = await loadCore({ wasmBinary });
    const couple = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const options = { originYear: firstSimulatedYear(core, couple, 2026), currentYear: 2026 };
    const purchase: WhatIfChange = { kind: 'oneTimeExpense', year: 2031, amount: 60000, label: 'Roof' };
    const saved = makeSavedWhatIf(core, {
      id: 'saved-1',
      name: 'What if we fix the roof?',
      changes: [purchase],
      plan: couple,
      outcome: { depletionAge: null, terminalBalance: 1, peakNetWorth: 1 } as never,
      now: new Date(NOW),
    });
    const withSaved = upsertWhatIf(couple, saved as never);
    const made = planWithChanges(core, withSaved, [purchase], options);
    expect(made.ok).toBe(true);
    if (!made.ok) return;
    expect(made.plan.whatIfs.map((w) => w.id)).toEqual(['saved-1']);
    expect(made.plan.oneTimeEvents.length).toBe(couple.oneTimeEvents.length + 1);
    expect(withSaved.oneTimeEvents.length).toBe(couple.oneTimeEvents.length);

    // A question naming a person the plan no longer has: nothing is applied.
    const single = { ...couple, individuals: couple.individuals.filter((p) => p.id === 'primary') };
    const refused = planWithChanges(
      core,
      single,
      [purchase, { kind: 'survivor', deceased: 'spouse', year: 2035 }],
      options,
    );
    expect(refused.ok).toBe(false);
    if (refused.ok) return;
    expect(refused.refusals.length).toBeGreaterThan(0);
    expect(refused.refusals[0].reason).toMatch(/\w/);
  });
});
