import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { accountProfile } from '../../core/engine';
import { buildExamplePlan, parsePlan, type Plan } from '../../core/plan';
import {
  allocationWarning,
  assignmentReading,
  bequestStatus,
  estateAssets,
  familyLegacyFigures,
  fitSankeyLabel,
  heirDistribution,
  heirPreview,
  newEstateId,
  preTaxBalance,
  statusLabel,
  tenYearDrawdown,
  trustTaggedValue,
} from './estate';
import { estateExemptionFor, inflationFactorToYear, trustValueInYear } from './householdCore';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';

beforeAll(() => loadCore({ wasmBinary }), 60_000);

async function trustsPlan(): Promise<Plan> {
  const core = await loadCore({ wasmBinary });
  return buildExamplePlan(core, 'high-net-worth-trusts', NOW);
}

describe('bequest status and allocation warnings', () => {
  it.each([
    ['trust wins over any split', 'trust1', [{ heirId: 'a', percent: 0.2 }], 'trust', 'In trust'],
    ['nothing entered', null, [], 'unassigned', 'Not assigned'],
    [
      '60 % and 39 % counts as assigned',
      null,
      [
        { heirId: 'a', percent: 0.6 },
        { heirId: 'b', percent: 0.39 },
      ],
      'complete',
      'Assigned',
    ],
    ['half split is partial', null, [{ heirId: 'a', percent: 0.5 }], 'partial', 'Partial (50%)'],
  ] as const)('%s', (_, trust, list, status, label) => {
    const allocations = [...list];
    expect(bequestStatus(trust, allocations)).toBe(status);
    expect(statusLabel(bequestStatus(trust, allocations), allocations)).toBe(label);
  });

  it('warns on any sum that is not 100 %, including the 99 % the badge accepts', () => {
    expect(allocationWarning([])).toBe('No beneficiaries assigned yet.');
    expect(
      allocationWarning([
        { heirId: 'a', percent: 0.6 },
        { heirId: 'b', percent: 0.39 },
      ]),
    ).toBe("99% allocated — doesn't sum to 100%");
    expect(
      allocationWarning([
        { heirId: 'a', percent: 0.3 },
        { heirId: 'b', percent: 0.7 },
      ]),
    ).toBeNull();
  });

  it('makes different ids within one millisecond', () => {
    expect(newEstateId('heir', 1000)).not.toBe(newEstateId('heir', 1000));
  });
});

describe("heir shares at today's values", () => {
  it('splits trusts by their beneficiaries and drops removed heirs', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const g = heirDistribution(core, plan);
    // The revocable trust holds both homes (1.8M + 0.9M), 45/45/10; the brokerage 1.45M
    // sits in the grantor trust, 50/50; the policy's 180k in the life-insurance trust.
    const living = g.sources.find((s) => s.label === 'Revocable Living Trust');
    expect(living?.total).toBeCloseTo(2_700_000, 6);
    expect(living?.byHeir.find((x) => x.heirId === 'heir3')?.amount).toBeCloseTo(270_000, 6);
    const caspian = g.heirs.find((h) => h.id === 'heir1');
    expect(caspian?.total).toBeCloseTo(0.45 * 2_700_000 + 0.5 * 1_450_000 + 0.5 * 180_000, 6);
    // Accounts with no direction give no source at all.
    expect(g.sources.some((s) => s.label === '401(k)')).toBe(false);

    const withoutCharity = { ...plan, heirs: plan.heirs.filter((h) => h.id !== 'heir3') };
    const g2 = heirDistribution(core, withoutCharity);
    expect(g2.sources.find((s) => s.label === 'Revocable Living Trust')?.total).toBeCloseTo(2_430_000, 6);
    expect(g2.heirs.map((h) => h.id)).toEqual(['heir1', 'heir2']);
  });

  it('values a trust holding only a cash account at 0 among held assets but counts it in the chart', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const p: Plan = {
      ...plan,
      homes: plan.homes.map((h) => ({ ...h, trustId: null })),
      cashAccounts: plan.cashAccounts.map((c) => ({ ...c, trustId: 'trust1' })),
    };
    expect(trustTaggedValue(core, p, 'trust1')).toBe(0);
    expect(heirDistribution(core, p).sources.find((s) => s.label === 'Revocable Living Trust')?.total).toBeCloseTo(
      120_000,
      6,
    );
  });

  it('previews an heir with the irrevocable trust at its gift-funded value', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const gifted: Plan = {
      ...plan,
      lifetimeGifts: [
        ...plan.lifetimeGifts,
        {
          ...plan.lifetimeGifts[0],
          id: 'gift-t',
          fundsTrustId: 'trust2',
          annualAmountTodayDollars: 10_000,
          startYear: 2024,
          stopYear: 2025,
        },
      ],
    };
    const trust = gifted.trusts.find((t) => t.id === 'trust2');
    if (!trust) throw new Error('fixture');
    // Two gifts of 10,000 grown at 3 % from 2015 to 2026: 20,000 × 1.03^11.
    const value = trustValueInYear(core, trust, gifted.lifetimeGifts, 2026);
    expect(value).toBeCloseTo(20_000 * 1.03 ** 11, 4);
    const preview = heirPreview(core, gifted, 'heir2', (t) => trustValueInYear(core, t, gifted.lifetimeGifts, 2026));
    expect(preview.rows.map((r) => r.label)).toEqual([
      'Primary residence',
      'Lake house',
      'Grantor trust brokerage',
      'Second-to-die life policy',
      'Irrevocable Life Insurance Trust (funded, est.)',
      'Intentionally Defective Grantor Trust (funded, est.)',
    ]);
    expect(preview.total).toBeCloseTo(0.45 * 2_700_000 + 0.5 * 1_450_000 + 0.5 * 180_000 + 0.5 * value, 4);
  });

  it('reads the assignment: held in trusts, direct and unassigned sums', async () => {
    const plan = await trustsPlan();
    const r = assignmentReading(await loadCore({ wasmBinary }), plan);
    expect(r.inTrust).toBe(1_800_000 + 900_000 + 1_450_000 + 180_000);
    expect(r.direct).toBe(0);
    expect(r.unassigned).toBe(1_600_000 + 800_000 + 2_100_000 + 120_000);
    expect(r.allUnassigned).toBe(false);
    const bare = assignmentReading(await loadCore({ wasmBinary }), {
      ...plan,
      homes: [],
      investments: [],
      policies: [],
      cashAccounts: [],
    });
    expect(bare.total).toBe(0);
  });
});

describe('projected estate readings', () => {
  it('counts every pre-tax account kind in the heir tax, not only IRA and 401(k)', async () => {
    const core = await loadCore({ wasmBinary });
    const classOf = (b: Parameters<typeof accountProfile>[1]) => accountProfile(core, b).taxClass;
    const m = preTaxBalance(
      {
        'traditional-ira': 100,
        '401k': 200,
        tsp: 300,
        '403b': 400,
        '457b': 500,
        'sep-ira': 600,
        'simple-ira': 700,
        'roth-ira': 5000,
        taxable: 9000,
        hsa: 50,
      },
      classOf,
    );
    expect(m).toBe(2800);
  });

  it('splits an inherited balance evenly over ten years at one bracket', () => {
    const rows = tenYearDrawdown(1_000_000, 0.24, 2050);
    expect(rows).toHaveLength(10);
    expect(rows[0]).toEqual({ year: 2051, withdrawal: 100_000, tax: 24_000, net: 76_000 });
    expect(rows[9].year).toBe(2060);
  });

  it('doubles the exemption for a joint return and deflates a year by the plan inflation', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const joint = estateExemptionFor(core, plan);
    const single = estateExemptionFor(core, { ...plan, taxes: { ...plan.taxes, filingStatus: 'Single' } });
    expect(joint.exemption).toBe(2 * single.exemption);
    const flat: Plan = {
      ...plan,
      retirement: { ...plan.retirement, inflation: { kind: 'constant', ratePerYear: 0.03 } },
    };
    expect(inflationFactorToYear(core, flat, 2036, 2026)).toBeCloseTo(1.03 ** 10, 12);
    expect(inflationFactorToYear(core, flat, 2026, 2026)).toBe(1);
  });
});

describe('Sankey labels', () => {
  it('keeps the bracketed amount and cuts the stem', () => {
    const label = `${'Grantor trust brokerage account held'.padEnd(40, 'x')} ($1.45M)`;
    const cut = fitSankeyLabel(label, 184, 11);
    // 184 / (11 × 0.55) gives 30 characters: 20 of stem, "…" and " ($1.45M)".
    expect(cut).toBe('Grantor trust broker… ($1.45M)');
    expect(cut.length).toBeLessThanOrEqual(30);
    expect(fitSankeyLabel('Home ($900K)', 184, 11)).toBe('Home ($900K)');
    expect(fitSankeyLabel('A very long label without any amount at all here', 60, 11)).toBe('A very l…');
  });
});

describe('estate edits keep the plan valid', () => {
  it('a new heir, trust and gift as the screen makes them pass the plan schema', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const p: Plan = {
      ...plan,
      heirs: [
        ...plan.heirs,
        { id: newEstateId('heir'), name: '', relationship: '', isCharity: false, dateOfBirth: null },
      ],
      trusts: [
        ...plan.trusts,
        {
          id: newEstateId('trust'),
          name: '',
          type: 'revocable',
          establishedYear: plan.retirement.startYear,
          beneficiaryAllocations: [],
          assumedGrowthRate: 0.05,
        },
      ],
      lifetimeGifts: [
        ...plan.lifetimeGifts,
        {
          id: newEstateId('gift'),
          description: '',
          enabled: true,
          fromIndividual: 'primary',
          recipientName: '',
          sourceAccountId: 'brk1',
          mode: 'cash',
          annualAmountTodayDollars: 0,
          startYear: plan.retirement.startYear,
          stopYear: null,
        },
      ],
    };
    const r = parsePlan(core, p, { now: NOW, seed: 1 });
    expect(r.ok ? [] : r.issues).toEqual([]);
  });
});

describe('family and legacy figures', () => {
  it('counts commitments, their years and the assets still needing direction', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = await trustsPlan();
    const birthYear = (d: string) => core.call<number | null>('yearOfDate', { date: d });
    const formBucket = (b: string) => b !== 'taxable';
    const kid = buildExamplePlan(core, 'college-bound-kids', NOW).children[0];
    const p: Plan = {
      ...plan,
      trusts: [],
      children: [
        {
          ...kid,
          dateOfBirth: '2015-03-01',
          collegeStartAge: 18,
          collegeYears: 4,
          annualCostTodayDollars: 30_000,
          fundingAccountId: null,
        },
      ],
      dependents: [],
      homes: plan.homes.map((h) => ({ ...h, trustId: null })),
      investments: plan.investments.map((a) => ({ ...a, trustId: null })),
      policies: plan.policies.map((x) => ({ ...x, trustId: null })),
    };
    const f = familyLegacyFigures(core, p, birthYear, formBucket);
    expect(f.planningStarted).toBe(true);
    // Heirs but no trust: every asset without a split needs direction.
    expect(f.unassignedAssets).toBe(2 + 4 + 1 + 1);
    expect([f.firstYear, f.lastYear]).toEqual([2033, 2036]);
    expect([f.commitments, f.linkedCommitments]).toEqual([1, 0]);
    const none = familyLegacyFigures(core, { ...p, heirs: [] }, birthYear, formBucket);
    expect(none.unassignedAssets).toBe(0);
  });
});

describe('the assets that can be directed', () => {
  // The rows the screen drew from its own reading before it asked the core: equity
  // grants at vesting shares × grant price (the ESPP at shares × purchase price).
  it('reads every asset kind with its figures from the core, labelled as before', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'tech-equity-comp', NOW);
    const rows = (p: Plan) => estateAssets(core, p).map((a) => [a.kind, a.id, a.label, a.value]);
    expect(rows(plan)).toEqual([
      ['home', 'h1', 'Home', 680_000],
      ['investment', 'k1', '401(k)', 210_000],
      ['investment', 'roth1', 'Roth IRA', 60_000],
      ['investment', 'brk1', 'Brokerage', 140_000],
      ['equityGrant', 'eq1', 'New-hire RSUs', 84_000],
      ['equityGrant', 'eq2', 'Early NSOs', 24_000],
      ['equityGrant', 'eq3', 'ESPP purchase', 18_000],
      ['cash', 'cash1', 'Checking & savings', 35_000],
    ]);
    // A blank description reads as the kind in brackets; a trust tag and allocations pass through.
    const edited: Plan = {
      ...plan,
      homes: plan.homes.map((h) => ({ ...h, description: '  ', trustId: 't1' })),
      equityGrants: plan.equityGrants.map((g, i) =>
        i === 2 ? { ...g, description: '', bequestAllocations: [{ heirId: 'hA', percent: 0.5 }] } : g,
      ),
    };
    const assets = estateAssets(core, edited);
    expect(assets[0]).toMatchObject({ label: '(Home)', trustId: 't1', allocations: [] });
    expect(assets[6]).toMatchObject({
      label: '(Equity grant)',
      trustId: null,
      allocations: [{ heirId: 'hA', percent: 0.5 }],
      value: 18_000,
    });
  });
});
