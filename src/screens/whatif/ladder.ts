// The scenario ladder's list rules and its lines. The stored order is the client
// record's; what-ifs deleted from the plan since are dropped on display and from
// storage with the next edit, since every edit writes the filtered list.
import type { VelCore } from '../../core';
import { formatMoneyLasts, type WhatIfResult, type WhatIfVerdict } from '../../core/whatif';

/** The stored entries that are strings and name an existing saved what-if, in stored order. */
export function ladderOf(stored: unknown, existingIds: readonly string[]): string[] {
  if (!Array.isArray(stored)) return [];
  const existing = new Set(existingIds);
  return stored.filter((id): id is string => typeof id === 'string' && existing.has(id));
}

/** A copy with the value appended unless already present. */
export function addUnique<T>(list: readonly T[], value: T): T[] {
  return list.includes(value) ? [...list] : [...list, value];
}

/** The list without the value. */
export function withoutItem<T>(list: readonly T[], value: T): T[] {
  return list.filter((v) => v !== value);
}

/** A copy with the value swapped with its neighbour (+1 down, −1 up); unchanged when either is out of range. */
export function moveItem<T>(list: readonly T[], value: T, step: 1 | -1): T[] {
  const from = list.indexOf(value);
  const to = from + step;
  const out = [...list];
  if (from < 0 || to < 0 || to >= list.length) return out;
  [out[from], out[to]] = [out[to], out[from]];
  return out;
}

export const LADDER_VERDICT_BADGES: Record<WhatIfVerdict, { label: string; className: string }> = {
  unchanged: { label: 'Unchanged', className: 'border-slate-300 bg-slate-100 text-slate-700' },
  works: { label: 'Works', className: 'border-emerald-300 bg-emerald-50 text-emerald-800' },
  tradeOff: { label: 'Trade-off', className: 'border-amber-300 bg-amber-50 text-amber-900' },
  stress: { label: 'Stress', className: 'border-red-300 bg-red-50 text-red-800' },
  sameStress: { label: 'Still stressed', className: 'border-red-300 bg-red-50 text-red-800' },
};

/** A rung's one line: how long the money lasts, else why the question no longer fits. */
export function ladderAnswerLine(core: VelCore, result: WhatIfResult): string {
  if (result.ok && result.answer) return `Money lasts: ${formatMoneyLasts(core, result.answer.scenario.moneyLasts)}`;
  const first = result.refusals?.[0];
  if (first) return first.reason;
  return 'This question could not be answered against today’s plan.';
}
