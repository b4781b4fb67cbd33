// The brochure's household pages: the heir-flow drawing's geometry, the estate-tax
// callout, and the family and estate pages read back with pdftotext against the
// figures the core computed for the same plan.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { BrochureFigures } from '../../src/core/generated/reports';
import { hiddenFamilies } from '../../src/core/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import { brochureAccent, brochureFigures } from '../../src/core/reports';
import { brochureInOnePass, type BrochureInput } from '../../src/reports/Brochure';
import {
  FLOW_MAX_PRINTED_HEIGHT,
  brochureFamilyCells,
  estateCallout,
  heirFlowLayout,
} from '../../src/reports/brochureEstate';
import { UNBRANDED } from '../../src/reports/kit/branding';
import { printPdf } from './pdfText';

type Estate = BrochureFigures['estate'];

describe('the heir flow drawing', () => {
  it('splits an heir fed by two equal assets into two slices in the assets’ order', () => {
    const layout = heirFlowLayout({
      sources: [
        { label: 'House', total: 100, byHeir: [{ heirId: 'a', amount: 100 }] },
        { label: 'Brokerage', total: 100, byHeir: [{ heirId: 'a', amount: 100 }] },
      ],
      heirs: [{ id: 'a', name: 'Ana', total: 200 }],
    })!;
    expect(layout.height).toBe(60); // the floor: 2 rows need only 36
    // Two source blocks share the height less one gap; the one heir takes all of it.
    expect(layout.sources.map((b) => [b.y, b.height])).toEqual([
      [0, 27],
      [33, 27],
    ]);
    expect(layout.heirs[0].height).toBe(60);
    expect(layout.bands.map((b) => b.heir)).toEqual([
      [0, 30],
      [30, 60],
    ]);
    expect(layout.bands.map((b) => b.source)).toEqual([
      [0, 27],
      [33, 60],
    ]);
    expect(layout.sources[0].label).toBe('House ($100)');
  });

  it('fills each heir in source order and each source in share order', () => {
    const layout = heirFlowLayout({
      sources: [
        {
          label: 'Trust',
          total: 300,
          byHeir: [
            { heirId: 'b', amount: 100 },
            { heirId: 'a', amount: 200 },
          ],
        },
        { label: 'IRA', total: 100, byHeir: [{ heirId: 'b', amount: 100 }] },
      ],
      heirs: [
        { id: 'a', name: 'Ana', total: 200 },
        { id: 'b', name: 'Ben', total: 200 },
      ],
    })!;
    const [a, b] = layout.heirs;
    const [toBen, toAna, iraToBen] = layout.bands;
    expect(toBen.source[0]).toBe(layout.sources[0].y);
    expect(toAna.source[0]).toBeCloseTo(toBen.source[1]);
    expect(toBen.heir).toEqual([b.y, b.y + b.height / 2]);
    expect(iraToBen.heir[0]).toBeCloseTo(b.y + b.height / 2);
    expect(iraToBen.heir[1]).toBeCloseTo(b.y + b.height);
    expect(toAna.heir).toEqual([a.y, a.y + a.height]);
    expect(toAna.color).not.toBe(toBen.color);
  });

  it('draws nothing without sources, heirs or anything to pass on', () => {
    const heirs = [{ id: 'a', name: 'Ana', total: 0 }];
    expect(heirFlowLayout({ sources: [], heirs })).toBeNull();
    expect(heirFlowLayout({ sources: [{ label: 'X', total: 0, byHeir: [] }], heirs })).toBeNull();
  });
});

describe('the estate-tax callout', () => {
  const estate = (projectedEstate: number, combined: boolean, projectedYear: number | null = 2060) =>
    ({
      projectedYear,
      projectedEstate,
      exemption: combined ? 30_000_000 : 15_000_000,
      combined,
      topRate: 0.4,
    }) as Estate;

  it.each([
    [
      31_000_000,
      true,
      true,
      'Projected estate at the end of the plan (2060, $31M) exceeds the combined federal exemption of $30M. Excess of $1M may be subject to federal estate tax (40%).',
    ],
    [
      31_000_000,
      false,
      true,
      'Projected estate at the end of the plan (2060, $31M) exceeds the federal exemption of $15M. Excess of $16M may be subject to federal estate tax (40%).',
    ],
    [
      2_500_000,
      true,
      false,
      'Projected estate at the end of the plan (2060, $2.5M) is below the combined federal exemption of $30M — no federal estate tax expected.',
    ],
  ])('an estate of %d (joint %s) reads over=%s', (value, combined, over, text) => {
    expect(estateCallout(estate(value, combined))).toEqual({ over, text });
  });

  it('is left out without a projected year', () => {
    expect(estateCallout(estate(1, false, null))).toBeNull();
  });
});

const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;

function input(plan: Plan, sections: string[]): BrochureInput {
  return {
    planName: plan.meta.planName,
    individuals: plan.individuals.map((p) => p.name),
    figures: brochureFigures(core, plan, sections, { currentYear: 2026, trace: false }),
    accent: brochureAccent(core, UNBRANDED.bandColor),
    findings: [],
    today: '5/1/2026',
    planUpdated: '4/30/2026',
    setup: core.fn('planSetupSummary', { plan, today: '2026-05-01' }),
    setupGroups: core.fn('setupReportGroups', {}),
    hidden: hiddenFamilies(core, plan, []),
    seniorBonus: '$6,000',
    setting: { branding: UNBRANDED, clientName: null },
  };
}

async function write(doc: BrochureInput) {
  const pdf = await printPdf(brochureInOnePass(doc));
  return { pdf, pages: pdf.text.split('\f').map((p) => p.replace(/\s+/g, ' ')) };
}

describe('the brochure’s household pages', () => {
  beforeAll(async () => {
    const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
    core = await loadCore({ wasmBinary });
  }, 60_000);

  it('prints the estate page of a plan with trusts, gifts and heirs', async () => {
    const plan = buildExamplePlan(core, 'high-net-worth-trusts', NOW);
    const doc = input(plan, ['estate', 'assumptions']);
    const e = doc.figures.estate;
    expect(doc.figures.sections).toEqual(['assumptions', 'estate']);
    const { pdf } = await write(doc);
    expect(pdf.flat).toContain('Heirs, trusts & bequests');
    expect(pdf.flat).toContain(estateCallout(e)!.text);
    for (const t of e.trusts) expect(pdf.flat).toContain(t.name);
    for (const h of e.heirs) expect(pdf.flat).toContain(h.name);
    expect(pdf.flat).toContain('Planning aid only — not legal or tax advice.');
    // The assumptions page ends with the policy rows the core wrote.
    for (const r of doc.figures.policyAssumptions) expect(pdf.flat).toContain(r.value);
  }, 60_000);

  it('scales a flow taller than a page and still prints every source', async () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const heir = plan.heirs[0];
    const accounts = Array.from({ length: 40 }, (_, i) => ({
      ...plan.investments[0],
      id: `inv-flow-${i}`,
      description: `Flow account ${String(i).padStart(2, '0')}`,
      balance: 10_000 + i,
      trustId: null,
      bequestAllocations: [{ heirId: heir.id, percent: 1 }],
    }));
    const doc = input({ ...plan, investments: [...plan.investments, ...accounts] }, ['estate']);
    const layout = heirFlowLayout(doc.figures.estate.distribution)!;
    expect(layout.height).toBeGreaterThan(FLOW_MAX_PRINTED_HEIGHT);
    const { pdf } = await write(doc);
    // Each account is drawn with its label in the flow and listed in the table below it.
    for (const a of accounts) expect(pdf.flat.split(a.description).length - 1, a.description).toBe(2);
  }, 60_000);

  it('prints the family commitments the core lists', async () => {
    const plan = buildExamplePlan(core, 'sandwich-generation', NOW);
    const doc = input(plan, ['family-commitments']);
    expect(doc.figures.familyCommitments.length).toBeGreaterThan(0);
    const { pdf } = await write(doc);
    expect(pdf.flat).toContain('Education & continuing support');
    for (const r of doc.figures.familyCommitments) expect(pdf.flat).toContain(brochureFamilyCells(r).join(' '));
    expect(pdf.flat).toContain('“Normal plan resources” means ordinary plan cash flow');
  }, 60_000);
});
