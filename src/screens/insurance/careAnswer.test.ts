import { describe, expect, it } from 'vitest';
import type { CareScenario } from '../../core/generated/refdata';
import { careAnswerArgs } from './careAnswer';

const severe = { key: 'severe', label: 'Severe', durationYears: 5 } as unknown as CareScenario;

describe('the check-up care question', () => {
  it.each([
    // A practice that set 4% prices care at 4%, not at a built-in 5%.
    ['one person, practice at 4%', false, 0.04, 1],
    ['a couple, practice at 6.5%', true, 0.065, 1.6],
  ])('%s', (_name, couple, inflation, factor) => {
    const args = careAnswerArgs(severe, couple, inflation, 2026);
    expect(args.careInflationPct).toBe(inflation);
    expect(args.sharedLivingFactor).toBe(factor);
    expect([args.currentYear, args.forIndividual, args.scenario]).toEqual([2026, 'primary', severe]);
  });
});
