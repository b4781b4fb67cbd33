import { describe, expect, it } from 'vitest';
import { whatIfTabOf, type WhatIfTabKey } from './whatIfTabs';

describe('the What If Explorer tab an address opens', () => {
  // The tabs this build offers; Monte Carlo and the backtest are named but not built.
  const built = (key: WhatIfTabKey) => key !== 'monteCarlo' && key !== 'historical';
  it.each([
    ['survivor', 'survivor'],
    [null, 'levers'],
    ['monteCarlo', 'levers'],
    ['historical', 'levers'],
    ['no-such-tab', 'levers'],
  ] as const)('?tab=%s opens %s', (param, tab) => {
    expect(whatIfTabOf(param, built)).toBe(tab);
  });
});
