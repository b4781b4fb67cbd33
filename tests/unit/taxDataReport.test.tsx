import { readFileSync } from 'node:fs';
import { renderToStaticMarkup } from 'react-dom/server';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { getRefData } from '../../src/core/refdata';
import type { RefData } from '../../src/core/generated/refdata';
import { TaxDataReport } from '../../src/reports/TaxDataReport';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let couple: Plan;
let refData: RefData;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  couple = buildExamplePlan(core, 'comprehensive-couple', '2026-05-01T09:30:00.000Z');
  refData = getRefData(core);
}, 60_000);

const decode = (html: string) =>
  html
    .replace(/<[^>]+>/g, '')
    .replace(/&amp;/g, '&')
    .replace(/&#x27;/g, "'")
    .replace(/&quot;/g, '"')
    .replace(/&lt;/g, '<')
    .replace(/&gt;/g, '>');

function render(plan: Plan, data: RefData = refData) {
  const html = renderToStaticMarkup(<TaxDataReport plan={plan} refData={data} today="May 1, 2026" />);
  /** The text of each row of the table whose cells follow `key` in a key-value row. */
  const value = (key: string) => {
    const m = html.match(
      new RegExp(`<span>${key.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}</span><span[^>]*>(.*?)</span>`),
    );
    return m ? decode(m[1]) : undefined;
  };
  const rows = [...html.matchAll(/<tr>(.*?)<\/tr>/g)].map((r) =>
    [...r[1].matchAll(/<td[^>]*>(.*?)<\/td>/g)].map((c) => decode(c[1])),
  );
  return { html, text: decode(html), value, rows };
}

const withState = (plan: Plan, state: string): Plan => ({ ...plan, taxes: { ...plan.taxes, state } });

describe('the tax data report', () => {
  it('prints the federal figures of every filing status from the data it is given', () => {
    const { text, value } = render(couple);
    expect(value('Standard deduction — MFJ')).toBe(
      `$${refData.federal.marriedFilingJointly.standardDeduction.toLocaleString('en-US')}`,
    );
    expect(value('Bonus per person 65+ — MFS')).toBe('None — needs a joint return');
    for (const s of ['Single', 'MFJ', 'HoH', 'MFS']) {
      expect(text).toContain(`Ordinary-income brackets — ${s}`);
      expect(text).toContain(`Long-term capital gains brackets — ${s}`);
    }
    expect(text).toContain(`Federal — tax year ${refData.federal.year}`);
    // The top bracket has no upper bound.
    expect(text).toContain('and up');
  });

  it('prints a state without income tax with "No" and no deductions or brackets', () => {
    const texas = render(withState(couple, 'TX'));
    expect(texas.value('Has state income tax')).toBe('No');
    expect(texas.text).not.toContain('Standard deductions');
    expect(texas.text).not.toContain('Brackets — Single');
    const colorado = render(withState(couple, 'CO'));
    expect(colorado.value('Has state income tax')).toBe('Yes');
    expect(colorado.text).toContain('Brackets — MFS');
  });

  it('prints the COLA as a rate only when it is constant', () => {
    const constant = { ...couple.retirement, socialSecurityCola: { kind: 'constant' as const, ratePerYear: 0.025 } };
    expect(render({ ...couple, retirement: constant }).value('SS COLA (constant rate)')).toBe('2.50%');
    const perYear = {
      ...couple.retirement,
      socialSecurityCola: {
        kind: 'perYear' as const,
        ratesByYearOffset: [0.02, 0.03],
        extrapolation: 'holdLast' as const,
        defaultRate: 0,
      },
    };
    expect(render({ ...couple, retirement: perYear }).value('SS COLA (constant rate)')).toBe(
      '(per-year schedule — see Settings)',
    );
  });

  it("lists the plan's own sources for a kind of figure in place of the built-in ones, and only for that kind", () => {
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
    const { text } = render(plan);
    expect(text).toContain('• Our IRMAA memo — https://example.org/irmaa-2027');
    expect(text).not.toContain('SSA POMS — official IRMAA reference');
    expect(text).toContain(
      '• IRS — Form 1040 (links to current Rev. Proc.) — https://www.irs.gov/forms-pubs/about-form-1040',
    );
  });

  it('prints "—" for a married-filing-separately range whose bounds are equal', () => {
    const tiers = refData.irmaa.tiers.map((t, i) =>
      i === 1
        ? { ...t, mfsMagiMin: 100000, mfsMagiMax: 100000 }
        : i === 2
          ? { ...t, mfsMagiMin: 100000, mfsMagiMax: 300000 }
          : t,
    );
    const { rows } = render(couple, { ...refData, irmaa: { ...refData.irmaa, tiers } });
    const tierRows = rows.filter((r) => r.length === 7);
    expect(tierRows).toHaveLength(6);
    expect(tierRows[1][3]).toBe('—');
    expect(tierRows[2][3]).toBe('$100,000 – $300,000');
    expect(tierRows[0][4]).toMatch(/^\d\.\d\d×$/);
  });
});
