import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { buildExamplePlan, type Plan } from '../../core/plan';
import { getRefData, loadRefData } from '../../core/refdata';
import { refDataInForce } from '../../refdata/slots';
import type { FilingStatus } from '../../core/generated/plan';
import type { TaxBracket } from '../../core/generated/refdata';
import {
  activeOverrideLayers,
  baselineImported,
  baselineStatus,
  bracketPosition,
  bracketPositionInYear,
  localTaxSummary,
  nextLocalBracket,
  openableAddress,
  qcdHouseholdLimit,
  sortedLocalBrackets,
  taxStrategiesSummary,
  taxTabFromQuery,
  taxTabsShown,
} from './taxesModel';
import { syncAlternativeLocalTaxLine } from './spendingCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let plan: Plan;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  plan = buildExamplePlan(core, 'comprehensive-couple', '2026-05-01T09:30:00.000Z');
}, 60_000);

describe('local taxes', () => {
  it.each([
    [null, 'Optional — most counties levy none.'],
    [{ name: 'Travis County', flatRate: 0.015, brackets: [] }, 'Travis County · 1.5% flat'],
    [{ name: '', flatRate: 0.035, brackets: [] }, '3.5% flat'],
    [{ name: '  ', flatRate: 0.03, brackets: [] }, '3% flat'],
    [{ name: '', flatRate: 0.0125, brackets: [] }, '1.25% flat'],
    [{ name: '', flatRate: 0, brackets: [{ min: 0, rate: 0.01 }] }, 'graduated brackets'],
    [{ name: 'NYC', flatRate: 0, brackets: [{ min: 0, rate: 0.03 }] }, 'NYC · graduated brackets'],
  ])('summarises %j as %s', (tax, hint) => {
    expect(localTaxSummary(tax, 'Optional — most counties levy none.')).toBe(hint);
  });

  it('keeps brackets in order and adds the next 10,000 above the highest, at its rate', () => {
    const out = [
      { min: 25000, rate: 0.02 },
      { min: 0, rate: 0.01 },
    ];
    expect(sortedLocalBrackets(out).map((b) => b.min)).toEqual([0, 25000]);
    expect(nextLocalBracket(out)).toEqual({ min: 35000, rate: 0.02 });
  });
});

describe('bracket position', () => {
  const brackets: TaxBracket[] = [
    { min: 0, max: 20000, rate: 0.1 },
    { min: 20000, max: 80000, rate: 0.12 },
    { min: 80000, max: null, rate: 0.22 },
  ];

  it('places an income at a boundary in the upper bracket, with that bracket’s whole width as room', () => {
    const p = bracketPosition(brackets, 20000);
    expect(p.current?.rate).toBe(0.12);
    expect(p.next?.rate).toBe(0.22);
    expect(p.room).toBe(60000);
    expect(p.bars.map((b) => b.tone)).toEqual(['below', 'current', 'above']);
    expect(p.bars[1].used).toBe(0);
  });

  it('has no room figure in the open top bracket', () => {
    const p = bracketPosition(brackets, 150000);
    expect(p.current?.rate).toBe(0.22);
    expect(p.next).toBeNull();
    expect(p.room).toBeNull();
    // The scale is 1.2 × 150,000; the open top runs to the scale.
    expect(p.bars[2].width).toBeCloseTo((180000 - 80000) / 180000);
    expect(p.bars[2].used).toBeNull();
  });

  it('scales the bars so the current and next brackets fit, and fills the used share', () => {
    const p = bracketPosition(brackets, 50000);
    // Largest of 60,000 (1.2 × income), 80,000 (current top) and the last two tops below the open
    // one; the open top runs to the scale, where it starts.
    expect(p.bars.map((b) => b.width)).toEqual([0.25, 0.75, 0]);
    expect(p.bars[1].used).toBeCloseTo(0.5);
  });

  it("reads a later year from the engine's indexed brackets, not the base year's", () => {
    // Ten years on at 3 % a year the 12 % bracket tops out at 80,000 × 1.03^10 ≈ 107,513
    // (the engine rounds to 107,500); 100,000 of nominal income still has 7,500 of room,
    // where the base-year schedule would call it 22 % with no room shown.
    const reading = { marginalRate: 0.12, top: 107500, room: 7500 };
    expect(bracketPosition(brackets, 100000).current?.rate).toBe(0.22);
    const p = bracketPositionInYear(brackets, 100000, reading);
    expect([p.current?.rate, p.current?.max, p.room, p.next?.rate, p.next?.min]).toEqual([
      0.12, 107500, 7500, 0.22, 107500,
    ]);
    expect(p.bars.map((b) => b.tone)).toEqual(['below', 'current', 'above']);
    expect(p.bars[0].bracket.max).toBeCloseTo(20000 * (107500 / 80000), 6);
    // In the open top bracket the engine gives no top and no room; the bars stay as they are.
    const top = bracketPositionInYear(brackets, 400000, { marginalRate: 0.22, top: null, room: null });
    expect([top.current?.rate, top.room, top.next]).toEqual([0.22, null, null]);
  });

  it('places no income in the lowest bracket', () => {
    const p = bracketPosition(brackets, 0);
    expect(p.current?.rate).toBe(0.1);
    expect(p.room).toBe(20000);
  });
});

describe('itemized preview', () => {
  const refData = () => getRefData(core);
  const preview = (
    d: Partial<Plan['taxes']['itemizedDeductions']>,
    filingStatus: FilingStatus,
    federal = refData().federal,
  ) =>
    core.fn('itemizedPreview', {
      deductions: {
        enabled: true,
        mortgageInterestPaid: 0,
        mortgageAcquisitionDebt: null,
        propertyTaxPaid: 0,
        charitableGiving: 0,
        medicalExpenses: 0,
        ...d,
      },
      filingStatus,
      federal,
    });

  it('counts property tax up to the year’s cap, interest, gifts and medical costs in full', () => {
    const rules = refData().federal.itemizedDeductions!;
    const year = refData().federal.year;
    const cap = core.call<{ cap: number }>('saltCapForYear', { rules, taxYear: year, baseYear: year }).cap;
    const d = { mortgageInterestPaid: 20000, propertyTaxPaid: 9000, charitableGiving: 12000 };
    expect(preview(d, 'MarriedFilingJointly')?.total).toBe(20000 + Math.min(9000, cap) + 12000);
    // Property tax above the cap counts only to the cap; a separate return halves it.
    const big = { ...d, propertyTaxPaid: cap * 3 };
    expect(preview(big, 'MarriedFilingJointly')?.total).toBe(20000 + cap + 12000);
    expect(preview(big, 'MarriedFilingSeparately')?.total).toBe(20000 + cap / 2 + 12000);
  });

  it('pro-rates interest by the debt cap over a larger debt, with the separate-return cap when separate', () => {
    const d = (debt: number | null) => ({ mortgageInterestPaid: 30000, mortgageAcquisitionDebt: debt });
    expect(preview(d(1_500_000), 'MarriedFilingJointly')?.total).toBe(15000);
    expect(preview(d(null), 'MarriedFilingJointly')?.total).toBe(30000);
    expect(preview(d(500000), 'MarriedFilingJointly')?.total).toBe(30000);
    expect(preview(d(750000), 'MarriedFilingSeparately')?.total).toBe(15000);
  });

  it('sets the total against the filing status’s standard deduction, and reads nothing without the limits', () => {
    const federal = refData().federal;
    const standard = federal.marriedFilingJointly.standardDeduction;
    expect(preview({ charitableGiving: standard }, 'MarriedFilingJointly')).toEqual({
      total: standard,
      standardDeduction: standard,
      itemizingWins: false,
    });
    expect(preview({ charitableGiving: standard + 1 }, 'MarriedFilingJointly')?.itemizingWins).toBe(true);
    const { itemizedDeductions: _, ...older } = federal;
    expect(preview({ charitableGiving: 1 }, 'MarriedFilingJointly', older)).toBeNull();
  });
});

describe('tax adjustments', () => {
  it.each([
    [111000, 1, 111000],
    [111000, 2, 222000],
    [105000, 2, 210000],
    [undefined, 1, 111000],
    [null, 2, 222000],
    [111000, 0, 111000],
  ])('a per-person QCD limit of %s for %s people allows %s a year', (perPerson, people, limit) => {
    expect(qcdHouseholdLimit(perPerson, people)).toBe(limit);
  });

  it('names the strategies switched on, in order', () => {
    const with_ = (on: Partial<Record<'qcd' | 'ssReduction' | 'taxLossHarvesting' | 'gainsHarvesting', boolean>>) => {
      const r = plan.retirement;
      return taxStrategiesSummary({
        ...plan,
        retirement: {
          ...r,
          qcd: { ...r.qcd, enabled: !!on.qcd },
          ssReduction: { ...r.ssReduction, enabled: !!on.ssReduction },
          taxLossHarvesting: { ...r.taxLossHarvesting, enabled: !!on.taxLossHarvesting },
          gainsHarvesting: { enabled: !!on.gainsHarvesting },
        },
      });
    };
    expect(with_({})).toBe(
      'Charitable distributions, harvesting, and a Social Security stress test. None switched on.',
    );
    expect(with_({ gainsHarvesting: true, qcd: true })).toBe('On: charitable distributions, gains harvesting.');
    expect(with_({ ssReduction: true, taxLossHarvesting: true })).toBe(
      'On: a Social Security reduction, tax-loss harvesting.',
    );
  });
});

describe('tax data layers', () => {
  it.each([
    ['https://www.irs.gov/pub/irs-drop/rp-25-32.pdf', 'https://www.irs.gov/pub/irs-drop/rp-25-32.pdf'],
    ['  https://example.org/data.json ', 'https://example.org/data.json'],
    ['http://www.irs.gov/', null],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['https://user:secret@example.org/', null],
    ['IRS Rev. Proc. 2025-32', null],
    ['', null],
    [undefined, null],
  ])('opens %j as %j', (text, href) => {
    expect(openableAddress(text)).toBe(href);
  });

  it('lists the plan’s active override layers', () => {
    const withOverrides = (overrides: unknown) =>
      ({
        ...plan,
        settings: { ...plan.settings, referenceDataUpdates: { ...plan.settings.referenceDataUpdates, overrides } },
      }) as Plan;
    expect(activeOverrideLayers(withOverrides({ federal: null, irmaa: null, states: {} }))).toEqual([]);
    expect(activeOverrideLayers(withOverrides({ federal: {}, irmaa: null, states: { CA: {}, NY: {} } }))).toEqual([
      'Federal',
      'States (CA, NY)',
    ]);
    expect(
      activeOverrideLayers(withOverrides({ federal: null, irmaa: { partBBaseMonthly: 200 }, states: {} })),
    ).toEqual(['IRMAA']);
  });

  it('counts a baseline as imported only from an address', () => {
    expect(baselineImported(null)).toBe(false);
    expect(baselineImported({ sourceUrl: 'local-edit' })).toBe(false);
    expect(baselineImported({ sourceUrl: 'https://example.org/b.json' })).toBe(true);
  });

  it('reads the baseline status from the bundle in force, an activated update included', () => {
    const builtIn = core.call<string>('refDataFingerprint');
    expect(baselineStatus(refDataInForce(core, builtIn, builtIn))).toBe('● Bundled (ships with the app)');
    // An update activated on this machine is in force with no import record beside it.
    const bundle = getRefData(core);
    const update = { ...bundle, manifest: { ...bundle.manifest, bundleVersion: 'test-update-2' } };
    const { fingerprint } = loadRefData(core, JSON.stringify(update));
    expect(baselineStatus(refDataInForce(core, fingerprint, builtIn))).toBe(
      `● Update in force: ${bundle.manifest.bundleId} test-update-2 (tax year ${bundle.manifest.taxYear})`,
    );
  });
});

describe('the Taxes screen’s tabs', () => {
  it.each([
    ['', 'config'],
    ['?tab=tables', 'tables'],
    ['?tab=adjustments', 'adjustments'],
    ['?tab=deductions', 'config'],
    ['?x=1&tab=tables', 'tables'],
  ])('%j opens on %s', (search, tab) => {
    expect(taxTabFromQuery(search)).toBe(tab);
  });

  it.each([
    ['essentials', '', '', false],
    ['full', '', '', true],
    ['essentials', '?tab=tables', '', true],
    ['essentials', '', '#pa-filing-status', false],
    ['essentials', '', '#pa-resident-state', false],
    ['essentials', '', '#pa-tax-exempt', true],
    ['essentials', '', '#pa-qcd', true],
  ] as const)('at %s with %j%j the tabs show: %s', (depth, search, hash, shown) => {
    expect(taxTabsShown(depth, search, hash)).toBe(shown);
  });
});

describe('the substitute-levy budget line', () => {
  const LINE = 'sys-alternative-local-tax';
  const levied = (
    state: string,
    {
      amount = 4200,
      type = 'property',
      customLabel = '',
      states = {},
    }: Partial<{
      amount: number;
      type: 'property' | 'other';
      customLabel: string;
      states: Plan['settings']['referenceDataUpdates']['overrides']['states'];
    }> = {},
  ): Plan => ({
    ...plan,
    taxes: {
      ...plan.taxes,
      state,
      alternativeLocalTax: { ...plan.taxes.alternativeLocalTax, enabled: true, type, customLabel, amount },
    },
    settings: {
      ...plan.settings,
      referenceDataUpdates: {
        ...plan.settings.referenceDataUpdates,
        overrides: { federal: null, irmaa: null, states },
      },
    },
  });
  const levyLine = (p: Plan) => p.budget.find((l) => l.id === LINE);

  it('is kept by the core: there only in a state without income tax with an amount, and it follows a move', () => {
    const texas = syncAlternativeLocalTaxLine(core, levied('TX'));
    expect(levyLine(texas)).toMatchObject({
      category: 'Taxes',
      description: 'Property tax',
      amount: 4200,
      priority: 'Required',
    });
    // Nothing to change: the same plan comes back, so the screen does not project it again.
    expect(syncAlternativeLocalTaxLine(core, texas)).toBe(texas);
    const moved = syncAlternativeLocalTaxLine(core, { ...texas, taxes: { ...texas.taxes, state: 'CA' } });
    expect(levyLine(moved)).toBeUndefined();
    expect(moved.budget).toHaveLength(texas.budget.length - 1);
    expect(levyLine(syncAlternativeLocalTaxLine(core, levied('TX', { amount: 0 })))).toBeUndefined();
  });

  it('labels an "other" tax without a description by its type', () => {
    const other = syncAlternativeLocalTaxLine(core, levied('TX', { type: 'other', customLabel: '  ' }));
    expect(levyLine(other)?.description).toBe('Other state/local tax');
  });

  it("follows the plan's own override of a state's income tax, as the projection does", () => {
    expect(levyLine(syncAlternativeLocalTaxLine(core, levied('CO')))).toBeUndefined();
    const untaxed = syncAlternativeLocalTaxLine(core, levied('CO', { states: { CO: { hasIncomeTax: false } } }));
    expect(levyLine(untaxed)?.amount).toBe(4200);
  });
});
