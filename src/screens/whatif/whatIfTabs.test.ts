import { describe, expect, it } from 'vitest';
import { whatIfTabOf, type WhatIfTabKey } from './whatIfTabs';

describe('the What If Explorer tab an address opens', () => {
  it.each([
    ['survivor', 'survivor'],
    ['monteCarlo', 'monteCarlo'],
    ['historical', 'historical'],
    [null, 'levers'],
    ['', 'levers'],
    ['no-such-tab', 'levers'],
  ] as const)('?tab=%s opens %s', (param, tab) => {
    expect(whatIfTabOf(param)).toBe(tab);
  });

  it('opens Levers for a tab the build does not draw', () => {
    const built = (key: WhatIfTabKey) => key !== 'historical';
    expect(whatIfTabOf('historical', built)).toBe('levers');
    expect(whatIfTabOf('monteCarlo', built)).toBe('monteCarlo');
  });
});
