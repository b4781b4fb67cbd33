import { describe, expect, it } from 'vitest';
import type { LeverResult, OnTrackLevers } from '../../core/timing';
import { onTrackVerdict, orList } from './onTrack';

function lever(kind: LeverResult['lever'], over: Partial<LeverResult> = {}): LeverResult {
  return {
    lever: kind,
    target: 'floorHolds',
    solved: 0,
    alreadyMet: true,
    atCeiling: false,
    belowFloor: false,
    ...over,
  };
}

function levers(
  over: Partial<Record<'spending' | 'workingYears' | 'contributions' | 'requiredReturn', Partial<LeverResult>>>,
): OnTrackLevers {
  return {
    spending: lever('spending', over.spending),
    workingYears: lever('workingYears', over.workingYears),
    contributions: lever('contributions', over.contributions),
    requiredReturn: lever('requiredReturn', over.requiredReturn),
    assumedReturn: 0.06,
    returnVerdict: null,
  };
}

describe('the on-track verdict', () => {
  it('joins one, two and three items the way a sentence does', () => {
    expect(orList(['a'])).toBe('a');
    expect(orList(['a', 'b'])).toBe('a or b');
    expect(orList(['a', 'b', 'c'])).toBe('a, b, or c');
  });

  it.each([
    [
      'a plan with room names its margins, the spending one marked when it hit the ceiling',
      levers({ spending: { solved: 1500, atCeiling: true }, requiredReturn: { solved: 0.041 } }),
      'Your plan works, with room to spare.',
      'Any one of these is margin you could use — or keep: spend $1,500/mo more (at least) or get by on 4.1% a year instead of 6.0%.',
    ],
    [
      'a plan that needs no growth says so',
      levers({ requiredReturn: { solved: 0 } }),
      'Your plan works, with room to spare.',
      'Any one of these is margin you could use — or keep: lean on no investment growth at all instead of the 6.0% it assumes.',
    ],
    [
      'a plan with no margin works as it stands',
      levers({ requiredReturn: { solved: 0.06 } }),
      'Your plan works.',
      'It meets this target as it stands.',
    ],
    [
      'a short plan lists each closer, leaving out a cut deeper than the solver reaches',
      levers({
        spending: { alreadyMet: false, solved: -800, belowFloor: true },
        workingYears: { alreadyMet: false, solved: 1 },
        contributions: { alreadyMet: false, solved: 420 },
      }),
      'Your plan falls short of this target.',
      'Any one of these closes the gap: work 1 more year or contribute $420/mo more.',
    ],
    [
      'a short plan no lever fixes says so',
      levers({
        spending: { alreadyMet: false, solved: -800, belowFloor: true },
        workingYears: { alreadyMet: false, solved: null, belowFloor: true },
        contributions: { alreadyMet: false, solved: null },
      }),
      'Your plan falls short of this target.',
      'No single lever below closes the gap on its own.',
    ],
  ])('%s', (_what, l, headline, line) => {
    const v = onTrackVerdict(l);
    expect(v.headline).toBe(headline);
    expect(v.line).toBe(line);
  });
});
