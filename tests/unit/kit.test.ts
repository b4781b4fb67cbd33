// The design kit's value tables: axis money, chart text sizes, breadcrumbs, collapsed
// sections, tip placement, schedule previews and payment chips.
import { describe, expect, it } from 'vitest';
import { chartFontScale, formatAxisDollars, formatPercentPlain, formatRatePercent } from '../../src/components/chart';
import { nextBreadcrumbTrail } from '../../src/components/breadcrumbTrail';
import { isSectionCollapsed, toggledSections } from '../../src/components/collapsedSections';
import { safeStem } from '../../src/components/fileSave';
import { placeTip } from '../../src/components/tipPlacement';
import { frequencySummary, schedulePreview, type WorkingSchedule } from '../../src/components/frequency';
import { paymentChip } from '../../src/components/paymentMethod';

describe('chart helpers', () => {
  it('writes axis dollars by magnitude', () => {
    const cases: Array<[number, string]> = [
      [0, '$0'],
      [999.4, '$999'],
      [999.6, '$1,000'],
      [1000, '$1K'],
      [999_600, '$1000K'],
      [1_234_567, '$1.23M'],
      [-500, '$-500'],
      [-2_500_000, '$-2.50M'],
    ];
    for (const [v, want] of cases) expect([v, formatAxisDollars(v)]).toEqual([v, want]);
    expect(formatRatePercent(0.0425)).toBe('4.25%');
    expect(formatPercentPlain(0.0425)).toBe('4.3%');
  });

  it("scales chart text with the plan's text size", () => {
    expect(chartFontScale('xxl').tick(12)).toBe(17);
    expect(chartFontScale('sm').legend(12)).toBe(11);
    expect(chartFontScale(undefined).yWidth(60)).toBe(60);
    expect(chartFontScale('huge').k).toBe(1);
  });
});

describe('breadcrumb trail', () => {
  it('appends the page left, keeps four, and shortens when going back', () => {
    expect(nextBreadcrumbTrail('/c', ['/a', '/b'], '/d')).toEqual(['/a', '/b', '/c']);
    expect(nextBreadcrumbTrail('/c', ['/a', '/b', '/c'], '/d')).toEqual(['/a', '/b', '/c']);
    expect(nextBreadcrumbTrail('/e', ['/a', '/b', '/c', '/d'], '/f')).toEqual(['/b', '/c', '/d', '/e']);
    expect(nextBreadcrumbTrail('/c', ['/a', '/b'], '/a')).toEqual([]);
    expect(nextBreadcrumbTrail('/c', ['/a', '/b'], '/b')).toEqual(['/a']);
    expect(nextBreadcrumbTrail('/c', ['x', `/${'y'.repeat(512)}`, 7, '/a'], '/z')).toEqual(['/a', '/c']);
  });
});

describe('collapsed sections', () => {
  it('remembers an empty section opened by the user, then follows the plain list', () => {
    const empty = { defaultCollapsed: true, hasValue: false };
    expect(isSectionCollapsed([], 'a', empty)).toBe(true);
    const opened = toggledSections([], 'a', empty);
    expect(opened).toEqual(['!a']);
    expect(isSectionCollapsed(opened, 'a', empty)).toBe(false);
    expect(toggledSections(opened, 'a', empty)).toEqual(['a']);
    // Once it holds data the marker no longer matters.
    expect(isSectionCollapsed(opened, 'a', { defaultCollapsed: true, hasValue: true })).toBe(false);
    expect(toggledSections(['a', 'b'], 'a')).toEqual(['b']);
  });
});

describe('file names', () => {
  it('keeps letters, digits, "_" and "-" of the plan name', () => {
    expect(safeStem('Smith & Jones 2026')).toBe('Smith___Jones_2026');
    expect(safeStem('')).toBe('RetirementPlan');
    // A "/" or ".." in a plan name must not move where a report is saved or filed.
    expect(safeStem('Plan A/B 2026')).toBe('Plan_A_B_2026');
    expect(safeStem('../../Documents/x')).toBe('______Documents_x');
  });
});

describe('hover tip placement', () => {
  const win = { width: 800, height: 600 };
  const rect = (left: number, top: number, w = 40, h = 20) => ({
    left,
    top,
    right: left + w,
    bottom: top + h,
    width: w,
    height: h,
  });
  it('stays inside the window and flips above only when that has more room', () => {
    const right = placeTip(rect(780, 100), { width: 320, height: 50 }, win);
    expect(right.left).toBe(800 - 320 - 8);
    expect(right.caretLeft).toBe(320 - 16);
    expect(placeTip(rect(100, 560), { width: 320, height: 100 }, win)).toMatchObject({ flipped: true, top: 452 });
    // No room on either side: stays below, clamped inside the window.
    expect(placeTip(rect(100, 250), { width: 320, height: 590 }, win)).toMatchObject({ flipped: false, top: 8 });
  });
});

describe('frequency picker', () => {
  const base: WorkingSchedule = {
    startDate: '2025-01-31',
    unit: 'month',
    every: 1,
    endsAfter: null,
    endDate: null,
    repeatsAnnually: true,
  };
  it('previews month steps that roll a missing day over, and counts past eight', () => {
    expect(schedulePreview({ ...base, endsAfter: 3 }, 2026)).toBe('Jan 31 · Mar 3 · Apr 3');
    expect(schedulePreview({ ...base, endsAfter: 3 }, 2028)).toBe('Jan 31 · Mar 2 · Apr 2');
    const twelve = schedulePreview({ ...base, unit: 'week', endsAfter: 12 }, 2026);
    expect(twelve.split(' · ')).toHaveLength(8);
    expect(twelve.endsWith('… (12 total)')).toBe(true);
    expect(schedulePreview({ ...base, startDate: '0000-00-00' }, 2026)).toBe('');
    expect(schedulePreview({ ...base, endDate: '2026-03-01' }, 2026)).toBe('Jan 31');
  });

  it('summarises the value on its trigger', () => {
    expect(frequencySummary({ frequency: 'everyNWeeks', weekInterval: null, schedule: null })).toBe('Every N wks');
    expect(frequencySummary({ frequency: 'everyNWeeks', weekInterval: 3, schedule: null })).toBe('Every 3 wks');
    expect(frequencySummary({ frequency: 'triAnnual', weekInterval: null, schedule: null })).toBe('3×/yr');
  });
});

describe('payment-method chips', () => {
  const method = (id: string, type: 'check' | 'atm' | 'draft' | 'online', ledgerCode = '') => ({
    id,
    type,
    label: '',
    ledgerCode,
  });
  const accounts = {
    cards: [{ id: 'c1', name: 'Travel Visa' }],
    bankAccounts: [
      {
        id: 'b1',
        name: 'Joint checking',
        ledgerCode: '',
        paymentMethods: [method('m1', 'check'), method('m2', 'online', ' jc ')],
      },
      { id: 'b2', name: 'Savings', ledgerCode: '', paymentMethods: [method('m3', 'atm')] },
    ],
  } as never;
  it('codes and describes each way of paying', () => {
    const cases: Array<[string | null, string, string]> = [
      ['ss', 'SS', 'Deducted from Social Security'],
      ['card:c1', 'CC', 'Paid by credit card — Travel Visa'],
      ['card:zz', 'CC', 'Paid by credit card'],
      ['bank:m1', 'CK', 'Paid by Write Check — Joint checking'],
      ['bank:m2', 'JC', 'Paid by Online Pay — Joint checking'],
      ['bank:b1', 'BD', 'Paid via Joint checking'],
      ['bank:b2', 'AT', 'Paid by ATM — Savings'],
      ['bank:nope', 'BD', 'Paid via bank account'],
      [null, '—', 'No payment method assigned'],
    ];
    for (const [id, code, tip] of cases) {
      const chip = paymentChip(id, accounts);
      expect([id, chip.code, chip.tip]).toEqual([id, code, tip]);
    }
  });
});
