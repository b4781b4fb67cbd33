// The words of the Handrail window's explore controls: life stages, household shapes,
// savings tiers and the sentence that says what a what-if changes.
import type { HandrailAssetTier, HandrailContext, HandrailHouseholdShape } from './types';

/** The savings the core counts as modest (under) and substantial (over); the core's asset tiers. */
export const ASSET_TIER_MODEST_CEILING = 250_000;
export const ASSET_TIER_SUBSTANTIAL_FLOOR = 1_500_000;

export const LIFE_STAGES: readonly [number, number][] = [
  [18, 40],
  [41, 60],
  [61, 80],
  [81, 100],
];

/** A life stage's age: the middle of its range, to the nearest whole year. */
export const lifeStageAge = (from: number, to: number) => Math.round((from + to) / 2);

export type ShapeChoice = HandrailHouseholdShape | 'blended';

export const HOUSEHOLD_LABELS: Record<ShapeChoice, string> = {
  solo: 'One person',
  couple: 'Couple',
  solo_with_dependents: 'One person, with dependents',
  couple_with_dependents: 'Couple, with dependents',
  blended: 'Blended family',
};

export function savingsLabels(
  ceiling = ASSET_TIER_MODEST_CEILING,
  floor = ASSET_TIER_SUBSTANTIAL_FLOOR,
): Record<HandrailAssetTier, string> {
  const low = `$${Math.round(ceiling / 1000)}k`;
  const high = `$${(floor / 1_000_000).toFixed(1)}M`;
  return {
    modest: `Modest — under ${low} saved`,
    moderate: `Moderate — ${low} to ${high}`,
    substantial: `Substantial — over ${high}`,
  };
}

/** What the explored profile shows instead of the plan's, phrase by phrase. */
export function exploreDifferences(plan: HandrailContext, shown: HandrailContext): string[] {
  const out: string[] = [];
  if (shown.age !== plan.age) out.push(`age ${shown.age} rather than your ${plan.age}`);
  if (shown.household_shape !== plan.household_shape)
    out.push(
      `${HOUSEHOLD_LABELS[shown.household_shape].toLowerCase()} rather than your ${HOUSEHOLD_LABELS[plan.household_shape].toLowerCase()}`,
    );
  if (shown.asset_tier !== plan.asset_tier) out.push(`${shown.asset_tier} savings rather than your ${plan.asset_tier}`);
  return out;
}
