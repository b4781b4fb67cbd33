import { describe, expect, it } from 'vitest';
import type { JointTimingRow, JointTimingSearch, StrategySearch, StrategySearchRow } from '../../core/strategySearch';
import {
  costComparison,
  planChangeText,
  rowBadges,
  rowTone,
  runButtonText,
  savedRowNaming,
  verdictOf,
  windowText,
} from './claimConversion';
import { rankedRows, savedStrategyNaming, scopeLines, shortlist } from './strategySearch';

function row(claimKey: string, conversionKey: string, extra: Partial<JointTimingRow> = {}): JointTimingRow {
  return {
    claimKey,
    claimLabel: `Claim ${claimKey}`,
    claimOrigin: 'grid',
    conversionKey,
    conversionLabel: `Convert ${conversionKey}`,
    withdrawalKey: null,
    withdrawalLabel: null,
    window: null,
    terminalBalance: 1_000_000,
    terminalRoth: 0,
    combinedCost: 200_000,
    totalTax: 200_000,
    totalIrmaa: 0,
    totalAcaSubsidy: 0,
    moneyLastedFullHorizon: true,
    plan: {} as JointTimingRow['plan'],
    ...extra,
  };
}

function search(cells: JointTimingRow[], extra: Partial<JointTimingSearch> = {}): JointTimingSearch {
  return {
    claimCandidates: [],
    conversionCandidates: [],
    best: cells[0],
    bestOnCost: cells[0],
    current: null,
    sequential: null,
    jointAdvantage: 0,
    bestBeforeWithdrawal: cells[0],
    withdrawalGain: 0,
    simulationCount: cells.length,
    cells,
    ...extra,
  };
}

describe('the claim-and-conversion workroom', () => {
  it('writes a row’s window', () => {
    expect(windowText(row('a', 'none'))).toBe('—');
    expect(windowText(row('a', 'gap', { window: { startYear: 2026, endYear: 2031 } }))).toBe('2026–2031');
    expect(windowText(row('a', 'gap', { window: { startYear: 2026, endYear: null } }))).toBe('2026 onwards');
  });

  it('marks the best, the plan’s own and the one-at-a-time row, first match winning', () => {
    const best = row('840', 'r0-none');
    const mine = row('804', 'r3-gap');
    const oneAtATime = row('840', 'r3-gap');
    // A row that differs only by its withdrawal order is another row.
    const reordered = row('840', 'r0-none', { withdrawalKey: 'fixed:a>b', withdrawalLabel: 'A → B' });
    const r = search([best, oneAtATime, mine, reordered], { current: mine, sequential: oneAtATime });
    expect([best, oneAtATime, mine, reordered].map((c) => rowTone(r, c))).toEqual(['green', 'amber', 'grey', null]);
    expect(rowBadges(r, best)).toEqual(['best together']);
    expect(rowBadges(r, oneAtATime)).toEqual(['one at a time']);
    expect(planChangeText(r)).toBe('Review before applying');
    // The plan already on the best row: both badges, no "one at a time".
    const same = search([best], { current: best, sequential: best });
    expect(rowBadges(same, best)).toEqual(['best together', 'your plan']);
    expect(rowTone(same, best)).toBe('green');
    expect(planChangeText(same)).toBe('Already selected');
  });

  it('says what solving together gained, or that it gained nothing', () => {
    const best = row('840', 'r3-gap', { claimOrigin: 'spread' });
    const seq = row('804', 'r3-gap');
    const gained = verdictOf(search([best, seq], { sequential: seq, jointAdvantage: 12_345.4 }));
    expect(gained.tone).toBe('green');
    expect(gained.lines).toEqual([
      'Solving them together finds a better answer, worth $12,345 more at the end of the plan.',
      'One screen at a time lands on Claim 804 with Convert r3-gap. Together: Claim 840 with Convert r3-gap.',
    ]);
    expect(gained.notes).toHaveLength(1);
    expect(gained.notes[0]).toMatch(/^Worth noting: the winning claim age is not one/);
    const none = verdictOf(search([seq], { sequential: seq }));
    expect(none.tone).toBe('grey');
    expect(none.lines[0]).toMatch(/^Nothing changes\. .* — Claim 804 with Convert r3-gap\./);
    const alone = verdictOf(
      search([row('840', 'x', { withdrawalLabel: 'A → B', withdrawalKey: 'k' }), seq], {
        bestBeforeWithdrawal: seq,
        withdrawalGain: 500,
      }),
    );
    expect(alone.lines).toEqual(['Best combination found: Claim 840 with Convert x.']);
    expect(alone.notes[0]).toMatch(/^Changing the withdrawal order as well is worth a further \$500 — A → B\./);
  });

  it('compares the cheapest row with the best only when they differ', () => {
    const best = row('840', 'a', { terminalBalance: 1_500_000, combinedCost: 300_000 });
    const cheap = row('744', 'b', { terminalBalance: 1_400_000, combinedCost: 250_000 });
    expect(costComparison(search([best, cheap], { bestOnCost: cheap }))).toMatchObject({
      cheaper: '$50,000',
      lower: '$100,000',
    });
    expect(costComparison(search([best, cheap]))).toBeNull();
  });

  it('captions the run button', () => {
    expect(runButtonText(false, null, false)).toBe('Run joint timing search');
    expect(runButtonText(false, null, true)).toBe('Run again');
    expect(runButtonText(true, { done: 0, total: 0 }, true)).toBe('Running…');
    expect(runButtonText(true, { done: 12, total: 96 }, false)).toBe('Running… 12/96');
  });

  it('names a saved row and says whether its conversion is carried', () => {
    const r = row('840-804', 'r3-gap', { conversionLabel: 'Fill 22% bracket, in the gap years' });
    expect(savedRowNaming(r, 'carried')).toEqual({
      id: 'strategy-cc-840-804-r3-gap-null',
      name: 'What if Claim 840-804 · Fill 22% bracket, in the gap years',
      description:
        'From the claim-age and conversion search: Fill 22% bracket, in the gap years. This row was not re-scored across withdrawal orders.',
    });
    const irmaa = row('840', 'r6-gap', {
      conversionLabel: 'Fill below IRMAA tier 2, in the gap years',
      withdrawalKey: 'fixed:taxable>deferred>roth',
      withdrawalLabel: 'Taxable → Deferred → Roth',
    });
    const saved = savedRowNaming(irmaa, 'notCarried');
    expect(saved.name).toBe(
      'What if Claim 840 · Fill below IRMAA tier 2, in the gap years · Taxable → Deferred → Roth',
    );
    expect(saved.description).toBe(
      'From the claim-age and conversion search: Fill below IRMAA tier 2, in the gap years — not carried, because this what-if cannot yet express that conversion, drawing Taxable → Deferred → Roth.',
    );
    expect(savedRowNaming(row('840', 'r0-none'), 'none').description).toMatch(/search: no conversions\./);
  });
});

describe('the strategy search workroom', () => {
  const scored = (balance: number, i: number): StrategySearchRow => ({
    frameKey: 'plan',
    frameLabel: 'As planned',
    cell: row(`c${i}`, 'r0-none'),
    policy: { key: 'fixed', label: 'fixed budget', policy: { kind: 'fixed' }, isCurrent: true },
    combinedCost: 0,
    terminalBalance: balance,
    moneyLastedFullHorizon: true,
  });

  it('ranks on the ending balance, ties in search order, and keeps twelve', () => {
    const rows = [5, 9, 9, 1, 7, 3, 8, 2, 6, 4, 10, 11, 0, 12].map(scored);
    const result = { rows } as StrategySearch;
    const ranked = rankedRows(result);
    expect(ranked.map((r) => r.terminalBalance)).toEqual([12, 11, 10, 9, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0]);
    expect(ranked[3].cell.claimKey).toBe('c1');
    expect(ranked[4].cell.claimKey).toBe('c2');
    expect(shortlist(result)).toHaveLength(12);
  });

  it('counts the projections across the frames and says when the work limit cut it short', () => {
    const frames = [
      { key: 'plan', label: 'As planned', retireYears: { primary: 2026 } },
      { key: 'retire-2031', label: 'Retire 2031', retireYears: { primary: 2031 } },
    ];
    const base = { frames, policies: [], rows: [], perFrame: [], simulationCount: 310, budgetReached: false };
    expect(scopeLines(base)).toHaveLength(1);
    expect(scopeLines(base)[0]).toMatch(/^310 full projections ran across As planned and Retire 2031\. /);
    expect(scopeLines({ ...base, budgetReached: true })[1]).toMatch(/^The search stopped at its work limit/);
  });

  it('names a saved row after its claim and rule, and describes the rest', () => {
    const r = scored(1, 0);
    r.frameKey = 'retire-2031';
    r.frameLabel = 'Retire 2031';
    expect(savedStrategyNaming(r, 'none')).toEqual({
      id: 'strategy-search-retire-2031-c0-r0-none-plan-fixed',
      name: 'What if Claim c0 · fixed budget',
      description:
        'From the strategy search, retire 2031: no conversions, drawing as the plan does, spending by the fixed budget rule.',
    });
  });
});
