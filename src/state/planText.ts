// The plan as the projection reads it, as text: what tells a change of the model from a
// change of the view.
import type { Plan } from '../core/generated/plan';

// View settings no projection reads; the survivor tab's chosen pace and view are one.
const COSMETIC_SETTINGS = ['collapsedSections', 'zazErazDepth', 'survivorStressPrefs'] as const;

/**
 * The plan's JSON text without the view settings and the notes (which the projection
 * never reads): equal texts differ only cosmetically.
 */
export function strippedPlanText(plan: Plan): string {
  const settings: Record<string, unknown> = { ...plan.settings };
  for (const k of COSMETIC_SETTINGS) delete settings[k];
  return JSON.stringify({ ...plan, settings, notes: [] });
}
