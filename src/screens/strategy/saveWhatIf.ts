// A workroom row kept as a saved what-if: the core evaluates the changes against the
// plan (with the reference data in force and the plan's years) and gives the entry, or
// the reason it cannot be saved. The caller adds the entry to the plan.
import type { VelCore } from '../../core';
import type { Plan, SavedWhatIf, WhatIfChange } from '../../core/generated/plan';
import { currentRefDataFingerprint } from '../../core/refdata';
import { strategyToWhatIf } from '../../core/strategySearch';
import { yearContext } from '../../state/years';

export function whatIfEntry(
  core: VelCore,
  plan: Plan,
  naming: { id: string; name: string; description: string },
  changes: WhatIfChange[],
): { entry: SavedWhatIf } | { reason: string } {
  const saved = strategyToWhatIf(core, {
    plan,
    refData: currentRefDataFingerprint() ?? undefined,
    ...yearContext(core, plan),
    today: new Date().toISOString().slice(0, 10),
    ...naming,
    changes,
  });
  if (saved.ok && saved.entry) return { entry: saved.entry };
  return { reason: saved.reason ?? 'This strategy no longer fits the plan. Run the search again.' };
}
