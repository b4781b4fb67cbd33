// The Handrail window's explore words: the ages its life stages jump to, the savings
// tiers written from the core's thresholds, and the what-if sentence's differences.
import { describe, expect, it } from 'vitest';
import { DEFAULT_HANDRAIL_PROFILE, explorationProfile } from '../../src/handrail/selection';
import { exploreDifferences, LIFE_STAGES, lifeStageAge, savingsLabels } from '../../src/handrail/windowText';

describe('handrail explore words', () => {
  it('jumps each life stage to its rounded middle', () => {
    expect(LIFE_STAGES.map(([from, to]) => lifeStageAge(from, to))).toEqual([29, 51, 71, 91]);
  });

  it('writes the savings tiers from the thresholds', () => {
    expect(savingsLabels()).toEqual({
      modest: 'Modest — under $250k saved',
      moderate: 'Moderate — $250k to $1.5M',
      substantial: 'Substantial — over $1.5M',
    });
  });

  it('names only what differs from the plan', () => {
    const plan = DEFAULT_HANDRAIL_PROFILE;
    const cases: [Parameters<typeof explorationProfile>[1], string[]][] = [
      [{ age: 71 }, ['age 71 rather than your 63']],
      [{ age: 63, asset_tier: 'moderate' }, []],
      [
        { household_shape: 'blended', asset_tier: 'modest' },
        ['blended family rather than your couple', 'modest savings rather than your moderate'],
      ],
    ];
    for (const [overrides, expected] of cases)
      expect(exploreDifferences(plan, explorationProfile(plan, overrides, 2026))).toEqual(expected);
  });
});
