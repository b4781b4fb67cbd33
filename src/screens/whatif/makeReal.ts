// Writing a question's changes into the plan for real: the changes applied to a copy
// (the plan's saved what-ifs kept), or the sentences saying why they cannot be.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import { projectChanges, type WhatIfCallOptions, type WhatIfChange, type WhatIfRefusal } from '../../core/whatif';
import { applyWhatIfKeepingSaved } from '../../storage/scenarioSets';

export type MadeReal = { ok: true; plan: Plan } | { ok: false; refusals: WhatIfRefusal[] };

export function planWithChanges(
  core: VelCore,
  plan: Plan,
  changes: WhatIfChange[],
  options: WhatIfCallOptions,
): MadeReal {
  const result = applyWhatIfKeepingSaved(plan, changes, { originYear: options.originYear }, (p, c, o) =>
    projectChanges(core, { plan: p, options: o as { originYear: number } }, c as WhatIfChange[]),
  );
  if (result.ok && result.plan) return { ok: true, plan: result.plan };
  return { ok: false, refusals: result.refusals ?? [] };
}
