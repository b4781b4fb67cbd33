import { describe, expect, it } from 'vitest';
import { answeredCount, hasAnswers, withAnswer } from './strategyProfile';

describe('strategy profile answers', () => {
  it('counts only the asked dimensions, so a stray key never fills the count', () => {
    expect(answeredCount(['safety', 'legacy'], { safety: 2, retired: 4 })).toBe(1);
    expect(answeredCount(['safety'], {})).toBe(0);
  });
  it('has a profile only with at least one answer', () => {
    expect(hasAnswers(undefined)).toBe(false);
    expect(hasAnswers({})).toBe(false);
    expect(hasAnswers(withAnswer({}, 'legacy', 5))).toBe(true);
  });
});
