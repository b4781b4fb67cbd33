// The Tax Data Report as the PDF an adviser marks up, read back with pdftotext.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { getRefData } from '../../src/core/refdata';
import type { IrmaaTier, RefData } from '../../src/core/generated/refdata';
import { reportDocument } from '../../src/reports/documents';
import { UNBRANDED, type ReportBranding } from '../../src/reports/kit/branding';
import { mfsRange } from '../../src/reports/TaxDataReport';
import { formatCurrency } from '../../src/screens/results/format';
import { FIRM, printPdf } from './pdfText';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
let couple: Plan;
let refData: RefData;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  couple = buildExamplePlan(core, 'comprehensive-couple', NOW);
  refData = getRefData(core);
}, 60_000);

const render = (plan: Plan, data: RefData = refData, branding: ReportBranding = UNBRANDED) =>
  printPdf(
    reportDocument({
      kind: 'tax-data',
      input: { plan, refData: data, today: 'May 1, 2026', setting: { branding, clientName: null } },
    }),
  );

const withState = (plan: Plan, state: string): Plan => ({ ...plan, taxes: { ...plan.taxes, state } });

describe('the tax data report', () => {
  it('prints the federal figures of every filing status from the data it is given', async () => {
    const { flat, value } = await render(couple);
    expect(value('Standard deduction — MFJ')).toBe(
      `$${refData.federal.marriedFilingJointly.standardDeduction.toLocaleString('en-US')}`,
    );
    expect(value('Bonus per person 65+ — MFS')).toBe('None — needs a joint return');
    for (const s of ['Single', 'MFJ', 'HoH', 'MFS']) {
      expect(flat).toContain(`Ordinary-income brackets — ${s}`);
      expect(flat).toContain(`Long-term capital gains brackets — ${s}`);
    }
    expect(flat).toContain(`Federal — tax year ${refData.federal.year}`);
    // The top bracket has no upper bound.
    expect(flat).toContain('and up');
  });

  it('prints a state without income tax with "No" and no deductions or brackets', async () => {
    const texas = await render(withState(couple, 'TX'));
    expect(texas.value('Has state income tax')).toBe('No');
    expect(texas.flat).not.toContain('Standard deductions');
    expect(texas.flat).not.toContain('Brackets — Single');
    const colorado = await render(withState(couple, 'CO'));
    expect(colorado.value('Has state income tax')).toBe('Yes');
    expect(colorado.flat).toContain('Brackets — MFS');
  });

  it('prints the COLA as a rate only when it is constant', async () => {
    const constant = { ...couple.retirement, socialSecurityCola: { kind: 'constant' as const, ratePerYear: 0.025 } };
    expect((await render({ ...couple, retirement: constant })).value('SS COLA (constant rate)')).toBe('2.50%');
    const perYear = {
      ...couple.retirement,
      socialSecurityCola: {
        kind: 'perYear' as const,
        ratesByYearOffset: [0.02, 0.03],
        extrapolation: 'holdLast' as const,
        defaultRate: 0,
      },
    };
    expect((await render({ ...couple, retirement: perYear })).value('SS COLA (constant rate)')).toBe(
      '(per-year schedule — see Settings)',
    );
  });

  it("lists the plan's own sources for a kind of figure in place of the built-in ones, and only for that kind", async () => {
    const own = { url: 'https://example.org/irmaa-2027', label: 'Our IRMAA memo' };
    const plan: Plan = {
      ...couple,
      settings: {
        ...couple.settings,
        referenceDataUpdates: {
          ...couple.settings.referenceDataUpdates,
          customSourceUrls: { irmaa: [own] },
        },
      },
    };
    const { flat } = await render(plan);
    expect(flat).toContain('• Our IRMAA memo — https://example.org/irmaa-2027');
    expect(flat).not.toContain('SSA POMS — official IRMAA reference');
    expect(flat).toContain(
      '• IRS — Form 1040 (links to current Rev. Proc.) — https://www.irs.gov/forms-pubs/about-form-1040',
    );
  });

  it('prints "—" for a married-filing-separately range whose bounds are equal', async () => {
    const tiers = refData.irmaa.tiers.map((t, i) =>
      i === 1
        ? { ...t, mfsMagiMin: 100000, mfsMagiMax: 100000 }
        : i === 2
          ? { ...t, mfsMagiMin: 100000, mfsMagiMax: 300000 }
          : t,
    );
    expect(mfsRange(tiers[1])).toBe('—');
    expect(mfsRange(tiers[2])).toBe('$100,000 – $300,000');
    expect(mfsRange({ ...tiers[2], mfsMagiMax: null } as unknown as IrmaaTier)).toBe('$100,000 – and up');
    const { flat } = await render(couple, { ...refData, irmaa: { ...refData.irmaa, tiers } });
    expect(flat).toContain('$100,000 – $300,000');
    expect(flat).toMatch(new RegExp(`${tiers[0].partBPremiumMultiplier.toFixed(2)}×`));
  });

  // Three example plans, as the Taxes screen hands them over: the data in force with the
  // plan's own overrides merged by the core, with and without a practice's letterhead.
  it.each([
    ['single-retiree', UNBRANDED],
    ['mfs-couple', FIRM],
    ['texas-itemized-deductions', FIRM],
  ] as const)(
    'prints the figures the core holds for %s, a page head and "Page N of M" on every page',
    async (id, branding) => {
      const plan = buildExamplePlan(core, id, NOW);
      const merged = core.call<RefData>('applyPlanRefDataOverrides', { refData, plan });
      const doc = await render(plan, merged, branding);
      expect(doc.pages).toBeGreaterThan(1);
      for (let n = 1; n <= doc.pages; n += 1) expect(doc.flat).toContain(`Page ${n} of ${doc.pages}`);
      // The head repeats on every page, with the firm's name (or the product's) above the title.
      const brand = branding.agencyName ?? 'Vel';
      expect(doc.flat.split(`${brand.toUpperCase()} Tax Data Report`).length - 1).toBe(doc.pages);
      expect(doc.flat.split(`Plan: ${plan.meta.planName}`).length - 1).toBe(doc.pages);
      expect(doc.flat).toContain('enter the new numbers in Reference Data → Updates.');
      expect(doc.value('Standard deduction — MFJ')).toBe(
        formatCurrency(merged.federal.marriedFilingJointly.standardDeduction),
      );
      expect(doc.value('Base Part B premium (monthly)')).toBe(formatCurrency(merged.irmaa.basePartBPremiumMonthly));
      expect(doc.flat).toContain(`Medicare IRMAA + Part B — tax year ${merged.irmaa.year}`);
      expect(doc.flat).toContain(`${formatCurrency(merged.irmaa.tiers.at(-1)!.jointMagiMin)} – and up`);
      const rules = merged.states.states[plan.taxes.state];
      expect(doc.flat).toContain(`State — ${rules?.name ?? plan.taxes.state} (tax year ${merged.states.year})`);
      expect(doc.value('Has state income tax')).toBe(rules?.hasIncomeTax ? 'Yes' : 'No');
    },
    60_000,
  );
});
