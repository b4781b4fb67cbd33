// The content of a year figure's breakdown: rows read from the year's result, its
// trace and the plan. Pure, so each kind can be checked against a result by hand.
import type { Bucket, YearResult } from '../../core/engine';
import type { RmdDetailRow } from '../../core/generated/projection';
import type { Plan } from '../../core/generated/plan';
import { BUCKET_CHART_LABELS } from '../../components/chart';
import { formatCurrency, wholeDollars } from './format';
import type { BreakdownKind } from './projection';
import type { BudgetLineAmount, IrmaaTierRow } from './resultsCore';

export interface BreakdownRow {
  label: string;
  value: string;
  subtle?: boolean;
  total?: boolean;
  indent?: boolean;
}

export interface BreakdownBlock {
  heading?: string;
  text?: string;
  notice?: 'red' | 'amber';
  rows?: BreakdownRow[];
  scroll?: boolean;
  /** A boxed card: one person's or one account's figures. */
  card?: boolean;
}

export const BREAKDOWN_TITLES: Record<BreakdownKind, string> = {
  budget: 'Budget breakdown',
  income: 'Income breakdown',
  withdrawal: 'Withdrawal breakdown',
  rmd: 'RMD detail',
  shortfall: 'Funding shortfall',
  saleEvent: 'Property sale',
  survivor: 'Survivor event',
  inheritedIra: 'Inherited IRA drawdowns',
  tax: 'Tax breakdown',
  irmaa: 'IRMAA detail',
  investments: 'Investments by account',
  netWorth: 'Net worth breakdown',
  preMedHealth: 'Pre-Medicare healthcare breakdown',
  rothConv: 'Roth conversion detail',
  adjustments: 'Adjustments breakdown',
};

/** Everything beyond the year's result that a breakdown may read, gathered by the dialog. */
export interface BreakdownInputs {
  plan: Plan;
  yearResults: readonly YearResult[];
  /** The year's budget lines (budget and adjustments kinds). */
  budgetLines?: BudgetLineAmount[];
  /** IRMAA: the projected tiers of the premium year and the tier the lookback MAGI falls in. */
  irmaa?: { tiers: IrmaaTierRow[]; tier: IrmaaTierRow | null; filingStatus: string; tableYear: number };
  /** Budget: the year's medical lines (Medicare premiums among them), as the projection charges them. */
  medicalLines?: Array<{ description: string; annual: number }>;
  /** RMD: each person's row of the traced year (the living people, then the deceased in the death year). */
  rmdDetail?: RmdDetailRow[];
  /** IRMAA: who pays Part B and Part D that year. */
  enrolment?: Array<{ name: string; partB: boolean; partD: boolean }>;
}

const row = (label: string, v: number, extra: Partial<BreakdownRow> = {}): BreakdownRow => ({
  label,
  value: wholeDollars(v),
  ...extra,
});

export function bucketLabel(b: string): string {
  return BUCKET_CHART_LABELS[b as Bucket] ?? b;
}

function trace<T>(y: YearResult, key: string): T | undefined {
  return (y.trace as unknown as Record<string, unknown> | undefined)?.[key] as T | undefined;
}

function personName(plan: Plan, index: number, fallback: string): string {
  const p = plan.individuals[index] as unknown as { name?: string } | undefined;
  return p?.name?.trim() ? p.name : fallback;
}

const NOT_YET_RMD_ROW: BreakdownRow = {
  label: 'Not yet at RMD start age — no distribution required.',
  value: '',
  subtle: true,
};

/** The label of a remainder beyond the budget lines that no named cost explains. */
export const BEYOND_LINES_LABEL = 'Other modeled costs';

type CostPart =
  | 'medical'
  | 'ltc'
  | 'irmaa'
  | 'policyPremiums'
  | 'vehiclePayments'
  | 'vehicleOperating'
  | 'oneTime'
  | 'education'
  | 'dependentSupport';

/** The costs the budget carries beyond its budget lines, each under its own name. */
export const BEYOND_LINES_PARTS: ReadonlyArray<[CostPart, string]> = [
  ['medical', 'Medical costs'],
  ['ltc', 'Long-term care'],
  ['irmaa', 'Medicare income-related surcharges (IRMAA)'],
  ['policyPremiums', 'Insurance policy premiums'],
  ['vehiclePayments', 'Vehicle payments'],
  ['vehicleOperating', 'Vehicle running costs'],
  ['oneTime', 'One-time events'],
  ['education', 'Education'],
  ['dependentSupport', 'Dependant support'],
];

/**
 * The rows of what the year's budget holds beyond its budget lines: the projection's
 * own cost parts, each by name and at its own amount (before the spending policy's
 * scale, which has its own row), the medical costs line by line when the lines are
 * given, and a remainder only when the parts leave one. `lineTotal` is the budget
 * lines' total; null when the year has no budget trace.
 */
export function beyondLinesRows(
  y: YearResult,
  lineTotal: number,
  medicalLines: ReadonlyArray<{ description: string; annual: number }> | undefined,
): { rows: BreakdownRow[]; lineItemTotal: number } | null {
  const d = y.trace?.budgetDetail;
  if (!d) return null;
  // The trace's parts carry the policy's scale (budget ÷ line-item total); undone,
  // they are the costs the year itself brings.
  const unscale = d.total > 0 ? d.lineItemTotal / d.total : 1;
  const rows: BreakdownRow[] = [];
  let named = 0;
  for (const [part, label] of BEYOND_LINES_PARTS) {
    const v = d[part] * unscale;
    if (!(Math.abs(v) >= 0.5)) continue;
    named += v;
    rows.push(row(label, v));
    if (part !== 'medical' || !medicalLines?.length) continue;
    for (const l of medicalLines)
      if (l.annual >= 0.5) rows.push(row(`↳ ${l.description || 'Medical line'}`, l.annual, { indent: true }));
  }
  const rest = d.lineItemTotal - lineTotal - named;
  if (rest > 1) rows.push(row(BEYOND_LINES_LABEL, rest));
  return { rows, lineItemTotal: d.lineItemTotal };
}

export const POLICY_ADJUSTMENT_LABEL = 'Spending policy adjustment';

export function breakdownBlocks(kind: BreakdownKind, y: YearResult, inp: BreakdownInputs): BreakdownBlock[] {
  const yr = y.year;
  switch (kind) {
    case 'budget': {
      const lines = inp.budgetLines ?? [];
      const byCat = new Map<string, number>();
      for (const l of lines) byCat.set(l.category, (byCat.get(l.category) ?? 0) + l.annual);
      const cats = [...byCat.entries()].sort((a, b) => b[1] - a[1]);
      const lineTotal = lines.reduce((s, l) => s + l.annual, 0);
      const rows = cats.map(([c, v]) => row(c, v));
      const beyond = beyondLinesRows(y, lineTotal, inp.medicalLines);
      if (beyond) rows.push(...beyond.rows);
      else if (y.budget - lineTotal > 1) rows.push(row(BEYOND_LINES_LABEL, y.budget - lineTotal));
      // A spending policy may set the year's budget above or below what its lines and
      // costs come to; its change has its own row, so the rows still add up.
      const policy = y.budget - (beyond ? beyond.lineItemTotal : Math.max(lineTotal, y.budget));
      if (policy > 1) rows.push({ label: POLICY_ADJUSTMENT_LABEL, value: `+${wholeDollars(policy)}` });
      if (policy < -1) rows.push({ label: POLICY_ADJUSTMENT_LABEL, value: `−${wholeDollars(-policy)}` });
      rows.push(row('Total', y.budget, { total: true }));
      const detail = [...lines]
        .sort((a, b) => b.annual - a.annual)
        .map((l) =>
          row(`${l.description || l.category}${l.priority === 'Optional' ? ' (opt)' : ''}`, l.annual, {
            subtle: l.priority === 'Optional',
          }),
        );
      const note = Math.abs(policy) > 1 ? y.spendingPolicy?.note : undefined;
      return [
        { text: `Total spending need for ${yr}, in nominal dollars (escalated from today's $).` },
        { heading: 'By category', rows },
        ...(note ? [{ text: note }] : []),
        { heading: 'Per-line detail', rows: detail, scroll: true },
      ];
    }
    case 'income': {
      const i = y.income;
      const planStreams = new Map(inp.plan.income.map((s) => [s.id, s]));
      const otherStreams = (y.incomeByStream ?? []).filter((s) => {
        const p = planStreams.get(s.streamId);
        if (!p || p.kind === 'lumpSum') return false;
        if (p.taxTreatment === 'social-security') return false;
        const d = s.description.toLowerCase();
        return !['pension', 'annuit', 'rent', 'employ', 'salar', 'wage'].some((w) => d.includes(w));
      });
      const rows: BreakdownRow[] = [
        row('Social Security', i.socialSecurity, { subtle: i.socialSecurity === 0 }),
        row('Pension', i.pension, { subtle: i.pension === 0 }),
        row('Annuity', i.annuity, { subtle: i.annuity === 0 }),
        row('Employment', i.employment, { subtle: i.employment === 0 }),
        row('Rental (net)', i.rental, { subtle: i.rental === 0 }),
        row('Other recurring', i.other, { subtle: i.other === 0 }),
      ];
      if (i.other > 0) for (const s of otherStreams) rows.push(row(`↳ ${s.description}`, s.amount, { indent: true }));
      rows.push(row('Lump sum', i.lumpSum, { subtle: i.lumpSum === 0 }));
      rows.push(row('Total', i.total, { total: true }));
      return [{ text: `Per-source income for ${yr}, in nominal dollars (escalated to that year).` }, { rows }];
    }
    case 'withdrawal': {
      const rows = [
        row('Base need (Budget − Income − ACA)', y.baseWithdrawalNeed),
        row('RMD floor (mandatory minimum)', y.rmdFloor),
        row('Actual withdrawal', y.actualWithdrawal, { total: true }),
      ];
      if (y.reinvestedSurplus > 0)
        rows.push(row('Reinvested surplus → taxable', y.reinvestedSurplus, { subtle: true }));
      const by = Object.entries(y.withdrawalsByBucket ?? {}).filter(([, v]) => v > 0);
      return [
        { text: `Withdrawal mechanics for ${yr}: actual = max(need, RMD floor).` },
        { rows },
        by.length
          ? { heading: 'By account', rows: by.map(([b, v]) => row(bucketLabel(b), v)) }
          : { heading: 'By account', text: 'No withdrawals this year.' },
      ];
    }
    case 'rmd': {
      if (y.rmdFloor === 0)
        return [{ text: `No RMD required in ${yr} — no individual has reached their RMD start age yet.` }];
      return [
        {
          text: "Each account owner's required minimum distribution is the prior year-end tax-deferred balance divided by the IRS Uniform Lifetime divisor for their age. The household total is the floor of this year's withdrawal.",
        },
        ...(inp.rmdDetail ?? []).map((r): BreakdownBlock => {
          const person = inp.plan.individuals.find((p) => p.id === r.individualId);
          const name = person?.name?.trim() ? person.name : r.individualId;
          return r.divisor == null
            ? { card: true, heading: name, text: `Age ${r.age} in ${yr}`, rows: [NOT_YET_RMD_ROW] }
            : {
                card: true,
                heading: name,
                text: `Age ${r.age} in ${yr}`,
                rows: [
                  row('Prior year-end tax-deferred balance', r.priorYearEndBalance),
                  { label: `IRS divisor (age ${r.age})`, value: r.divisor.toFixed(1) },
                  row('RMD amount', r.amount, { total: true }),
                ],
              };
        }),
        { rows: [row('Total household RMD', y.rmdFloor, { total: true })] },
        { text: 'The actual withdrawal is max(base need, RMD total). See Withdrawal for the full picture.' },
      ];
    }
    case 'shortfall': {
      const by = Object.entries(y.withdrawalsByBucket ?? {}).filter(([, v]) => v > 0);
      return [
        {
          notice: 'red',
          text: `The plan could not fully fund ${yr}. Investment buckets ran dry before the withdrawal target was met. This gap is not covered — spending would need to be cut or additional assets found.`,
        },
        {
          heading: 'Withdrawal mechanics',
          rows: [
            row('Base need (Budget − Income)', y.baseWithdrawalNeed),
            row('RMD floor', y.rmdFloor),
            row('Target (max of above)', Math.max(y.baseWithdrawalNeed, y.rmdFloor)),
            row('Actually withdrawn', y.actualWithdrawal),
            row('Shortfall (unfunded gap)', y.withdrawalShortfall, { total: true }),
          ],
        },
        by.length
          ? { heading: 'Amounts pulled from each account', rows: by.map(([b, v]) => row(b, v)) }
          : { heading: 'Amounts pulled from each account', text: 'No withdrawals were possible.' },
        {
          text: 'To resolve: reduce spending, add income sources, or increase investment contributions in earlier years. The Plan Health screen flags this as a critical finding.',
        },
      ];
    }
    case 'saleEvent': {
      const out: BreakdownBlock[] = [];
      const h = y.homeSale;
      if (h) {
        const rows = [row('Gross proceeds', h.grossProceeds ?? 0)];
        if ((h.salesCommission ?? 0) > 0)
          rows.push({ label: 'Sales commission', value: `− ${wholeDollars(h.salesCommission)}`, subtle: true });
        if ((h.mortgagePayoff ?? 0) > 0)
          rows.push({ label: 'Mortgage payoff', value: `− ${wholeDollars(h.mortgagePayoff)}`, subtle: true });
        rows.push(row('Net proceeds', h.netProceeds ?? 0, { total: true }));
        rows.push(row('Cost basis', h.costBasis ?? 0, { subtle: true }));
        rows.push(row('Total capital gain', h.capitalGain ?? 0));
        rows.push({
          label: 'Excluded under Sec. 121',
          value: `− ${wholeDollars(h.excludedUnderSec121 ?? 0)}`,
          subtle: true,
        });
        rows.push(row('Taxable gain', h.taxableGain ?? 0, { total: true }));
        out.push({ heading: 'Primary home sale', rows });
        if ((h.excludedUnderSec121 ?? 0) > 0)
          out.push({
            text: 'Sec. 121 exclusion: up to $250k (single) / $500k (MFJ) of gain on a primary residence owned and occupied for 2 of the last 5 years.',
          });
      }
      const sales = y.rentalSale ?? [];
      sales.forEach((s, i) => {
        const rows = [
          row('Gross proceeds', Number(s.grossProceeds) || 0),
          row('Capital gain', Number(s.capitalGain) || 0),
        ];
        if ((Number(s.depreciationRecaptured) || 0) > 0)
          rows.push(row('Depreciation recaptured (taxed at 25%)', Number(s.depreciationRecaptured)));
        out.push({
          heading: i === 0 ? (sales.length > 1 ? 'Rental sales' : 'Rental sale') : undefined,
          text: String(s.rentalId ?? ''),
          rows,
        });
      });
      return out;
    }
    case 'survivor': {
      const s = trace<{
        isYearOfDeath: boolean;
        effectiveFilingStatus: string;
        yearOfDeathRmd: number;
        rolloverAmount: number;
      }>(y, 'survivor');
      if (!s) return [{ text: `No survivor trace data available for ${yr}.` }];
      const first = personName(inp.plan, 0, 'Primary');
      const second = personName(inp.plan, 1, 'Spouse');
      const out: BreakdownBlock[] = [];
      if (s.isYearOfDeath)
        out.push({
          notice: 'amber',
          text:
            inp.plan.individuals.length > 1
              ? `${second} passed away in ${yr}. Filing status changes to Single from ${yr + 1} onward (year of death remains ${s.effectiveFilingStatus}).`
              : `A spousal death event occurred in ${yr}.`,
        });
      else
        out.push({
          notice: 'amber',
          text: `${first} is filing as ${s.effectiveFilingStatus} — survivor years following spousal death.`,
        });
      out.push({
        heading: 'Filing status',
        rows: [{ label: 'Effective filing status', value: s.effectiveFilingStatus }],
      });
      if (s.isYearOfDeath) {
        const rows: BreakdownRow[] = [];
        if (s.yearOfDeathRmd > 0)
          rows.push(row(`Year-of-death RMD (${personName(inp.plan, 1, 'deceased')})`, s.yearOfDeathRmd));
        if (s.rolloverAmount > 0)
          rows.push(row(`Tax-deferred rollover → ${personName(inp.plan, 0, 'survivor')}`, s.rolloverAmount));
        out.push(
          rows.length
            ? { heading: 'Year-of-death transactions', rows }
            : { heading: 'Year-of-death transactions', text: 'No RMD or rollover transactions in year of death.' },
        );
      }
      out.push({
        text: "The deceased's required distribution for the year of death is taken before the rollover; from the next year the survivor's RMDs use the survivor's age and the combined balance.",
      });
      return out;
    }
    case 'inheritedIra': {
      const rows = trace<
        Array<{ description: string; balanceStart: number; yearsLeft: number; forced: number; balanceEnd: number }>
      >(y, 'inheritedDetail');
      if (!rows?.length) return [{ text: `No inherited IRA drawdown data for ${yr}.` }];
      return [
        {
          text: 'Under the 10-year rule an inherited IRA must be emptied by the end of the tenth year after the original owner’s death; the projection spreads the balance over the years that remain.',
        },
        ...rows.map((r) => ({
          card: true,
          heading: r.description,
          rows: [
            row('Balance at start of year', r.balanceStart),
            { label: 'Years remaining in 10-year window', value: String(r.yearsLeft) },
            row('Forced distribution this year', r.forced, { total: true }),
            row('Balance at end of year', r.balanceEnd, { subtle: true }),
          ],
        })),
        {
          rows: [
            row(
              'Total forced distributions',
              rows.reduce((s, r) => s + r.forced, 0),
              { total: true },
            ),
          ],
        },
        {
          text: `These amounts are included in taxable income for ${yr} and reduce the remaining balance subject to future forced distributions.`,
        },
      ];
    }
    case 'tax': {
      const t = y.tax;
      const parts: Array<[string, number]> = [
        ['Federal ordinary income', t.ordinaryIncomeTaxFederal],
        ['State income', t.ordinaryIncomeTaxState],
        ['County', t.countyTax],
        ['City / local', t.cityTax],
        ['Long-term capital gains (federal)', t.longTermCapitalGainsTax],
        ['Depreciation recapture', t.depreciationRecaptureTax],
        ['Net Investment Income Tax (NIIT, 3.8%)', t.netInvestmentIncomeTax],
        ['Early-withdrawal penalty (10%, pre-59½)', t.earlyWithdrawalPenalty],
      ];
      return [
        {
          text: `Total tax owed for ${yr}, broken out by jurisdiction. Taxable income: ${wholeDollars(y.taxableIncome)}, MAGI: ${wholeDollars(y.magi)}.`,
        },
        {
          rows: [...parts.map(([l, v]) => row(l, v ?? 0, { subtle: !v })), row('Total tax', t.total, { total: true })],
        },
        {
          text: `Of ${wholeDollars(y.income.socialSecurity)} Social Security, ${wholeDollars(t.ssTaxableAmount)} was taxable as ordinary income (per IRS Pub. 915).`,
        },
      ];
    }
    case 'irmaa':
      return irmaaBlocks(y, inp);
    case 'investments': {
      const by = Object.entries(y.endingBalances ?? {}).filter(([, v]) => v > 0);
      return [
        { text: `End-of-year investment account balances for ${yr}.` },
        by.length
          ? { rows: by.map(([b, v]) => row(bucketLabel(b), v)) }
          : { text: 'All investment accounts are empty.' },
        { rows: [row('Total investments', y.endingTotalInvestments, { total: true })] },
      ];
    }
    case 'netWorth': {
      const parts: Array<[string, number]> = [
        ['Investments', y.endingTotalInvestments],
        ['Cash & savings', y.endingCash ?? 0],
        ['Home values', y.endingHomeValues ?? 0],
        ['Rental property values', y.endingRentalValues ?? 0],
        ['Vehicle values', y.endingVehicleValues ?? 0],
        ['Insurance policies (cash value)', y.endingPolicyValue ?? 0],
      ];
      const rows = parts.map(([l, v]) => row(l, v, { subtle: v === 0 }));
      if ((y.endingMortgagePrincipal ?? 0) > 0)
        rows.push({ label: 'Less: mortgage & home-equity debt', value: `−${wholeDollars(y.endingMortgagePrincipal)}` });
      rows.push(row('Total net worth', y.endingNetWorth, { total: true }));
      return [
        { text: `End-of-year net worth components for ${yr}.` },
        { rows },
        {
          text: 'Net worth counts investments, cash, property and vehicle values and the cash value of insurance policies, less mortgage and home-equity debt. Policy cash value is counted but never drawn; rental mortgages are not tracked separately.',
        },
      ];
    }
    case 'preMedHealth': {
      const rows = [
        row('ACA premium (after subsidy)', y.acaPremiumPaidAnnual),
        row('COBRA premium', y.cobraPremiumAnnual),
        row('Out-of-pocket allowance', y.preMedicareOopAnnual),
        row('VA copay', y.vaCopayAnnual),
        row(
          'Total charged to budget',
          y.acaPremiumPaidAnnual + y.cobraPremiumAnnual + y.preMedicareOopAnnual + y.vaCopayAnnual,
          { total: true },
        ),
      ];
      const out: BreakdownBlock[] = [{ rows }];
      if (y.acaSubsidyAnnual > 0)
        out.push({
          heading: 'For reference (not charged to budget):',
          rows: [
            row(
              'ACA benchmark (full premium)',
              trace<{ benchmarkAnnual?: number }>(y, 'acaDetail')?.benchmarkAnnual ?? 0,
              {
                subtle: true,
              },
            ),
            row('ACA subsidy (paid by federal gov)', y.acaSubsidyAnnual, { subtle: true }),
          ],
        });
      return out;
    }
    case 'rothConv':
      return rothBlocks(y, inp.plan);
    case 'adjustments': {
      const lines = inp.budgetLines ?? [];
      if (lines.length === 0)
        return [
          { text: `No date-bounded budget items active in ${yr}.` },
          {
            text: 'Date-bounded items are budget lines with a Start Year or Stop Year set. The Adjustments column shows their combined contribution to the year’s budget.',
          },
        ];
      const byId = new Map(inp.plan.budget.map((b) => [b.id, b]));
      const groups = new Map<string, BreakdownRow[]>();
      for (const l of lines) {
        const src = byId.get(l.id);
        const range = `${src?.startYear ?? '…'}–${src?.stopYear ?? '…'}`;
        const list = groups.get(l.category) ?? [];
        list.push(
          row(`${l.description || '(no description)'} (${range})`, l.annual, { subtle: l.priority !== 'Required' }),
        );
        groups.set(l.category, list);
      }
      return [
        {
          text: `Date-bounded budget lines active in ${yr}. Amounts are in nominal dollars (today's $ × inflation through ${yr}).`,
        },
        ...[...groups.entries()].map(([c, rows]) => ({ heading: c, rows })),
        {
          rows: [
            row(
              'Total adjustments',
              lines.reduce((s, l) => s + l.annual, 0),
              { total: true },
            ),
          ],
        },
      ];
    }
  }
}

function irmaaBlocks(y: YearResult, inp: BreakdownInputs): BreakdownBlock[] {
  const yr = y.year;
  if (!y.irmaa.applies)
    return [
      { text: `IRMAA does not apply in ${yr} — no individual is on Medicare yet, or MAGI is below the threshold.` },
    ];
  const t = y.irmaa.triggeredByMagiYear;
  const m = t == null ? undefined : inp.yearResults.find((r) => r.year === t)?.magi;
  const out: BreakdownBlock[] = [
    {
      heading: `IRMAA for ${yr}`,
      text: `Medicare uses MAGI from ${t ?? yr - 2} (2-year lookback) to set this year's premium tier.`,
    },
  ];
  const info = inp.irmaa;
  if (m !== undefined && info?.tier) {
    const tier = info.tier;
    const joint = info.filingStatus === 'MarriedFilingJointly';
    const max = joint ? tier.jointMagiMax : tier.individualMagiMax;
    const rows: BreakdownRow[] = [
      { label: `${t} MAGI`, value: formatCurrency(m) },
      { label: 'Resulting tier', value: `T${tier.tier}${tier.tier === 1 ? ' (no surcharge)' : ''}` },
    ];
    if (max != null) {
      rows.push({ label: 'Headroom before next tier', value: formatCurrency(max - m) });
      const next = info.tiers.find((n) => (joint ? n.jointMagiMin : n.individualMagiMin) === max);
      if (next) {
        const step =
          12 *
          (next.partBPremiumMonthly +
            next.partDSurchargeMonthly -
            tier.partBPremiumMonthly -
            tier.partDSurchargeMonthly);
        rows.push({ label: `→ T${next.tier} adds`, value: `${formatCurrency(step)}/yr per person` });
      }
    }
    out.push({ rows });
    const combined = tier.partBPremiumMonthly + tier.partDSurchargeMonthly;
    out.push({
      heading: `Per-person monthly premium (${yr}, projected from the ${info.tableYear} table)`,
      rows: [
        { label: 'Part B premium', value: formatCurrency(tier.partBPremiumMonthly, { cents: true }) },
        { label: 'Part D surcharge', value: formatCurrency(tier.partDSurchargeMonthly, { cents: true }) },
        { label: 'Combined / month / person', value: formatCurrency(combined, { cents: true }), total: true },
        { label: 'Annual / person', value: formatCurrency(12 * combined) },
      ],
    });
  }
  out.push({
    text: 'Each spouse on Medicare pays the premium separately. Roth conversions and large withdrawals raise MAGI, and the premium moves two years later.',
  });
  const s = y.irmaa.surchargeAnnual;
  const people = inp.enrolment ?? [];
  if (s > 0 && people.length) {
    const d = y.irmaa.partDSurchargeMonthly;
    const nB = people.filter((p) => p.partB).length;
    const nD = people.filter((p) => p.partD).length;
    const shareB = nB > 0 ? Math.max(0, (s / 12 - nD * d) / nB) : 0;
    out.push({
      heading: 'Who pays it',
      rows: people.map((p) => ({
        label: `${p.name} — ${p.partB && p.partD ? 'Part B + D' : p.partB ? 'Part B only' : p.partD ? 'Part D only' : 'not enrolled'}`,
        value: wholeDollars(12 * ((p.partB ? shareB : 0) + (p.partD ? d : 0))),
      })),
    });
    if (people.some((p) => !p.partB || !p.partD))
      out.push({
        text: 'The tier is set by household MAGI, but only enrolled people pay: someone under 65 or deferring through VA coverage adds nothing.',
      });
  }
  return out;
}

interface RothDetail {
  strategy: string;
  targetRate: number;
  targetIrmaaTier?: number;
  irmaaSafetyBuffer?: number;
  alreadyTaxableIncome: number;
  unusedDeduction?: number;
  ssMadeTaxable?: number;
  bracketTop: number | null;
  bracketRoom: number | null;
  availableTaxDeferred: number;
  conversionAmount: number;
}

function rothBlocks(y: YearResult, plan: Plan): BreakdownBlock[] {
  const r = trace<RothDetail>(y, 'rothConvDetail');
  if (!r || !(r.conversionAmount > 0)) return [{ text: 'No Roth conversion executed this year.' }];
  const cfg = plan.retirement.rothConversion as unknown as { targetIrmaaTier?: number; irmaaSafetyBuffer?: number };
  const irmaa = r.strategy === 'fillIrmaaThreshold';
  const strategy =
    r.strategy === 'fillBracket'
      ? `Fill federal income-tax bracket up to ${Math.round(r.targetRate * 100)}%`
      : irmaa
        ? `Fill IRMAA tier ${r.targetIrmaaTier ?? cfg.targetIrmaaTier} (with $${new Intl.NumberFormat('en-US').format(r.irmaaSafetyBuffer ?? cfg.irmaaSafetyBuffer ?? 0)} safety buffer)`
        : r.strategy;
  const rows: BreakdownRow[] = [
    row('Already-taxable income (before conversion)', r.alreadyTaxableIncome, { subtle: true }),
  ];
  rows.push({
    label: irmaa ? 'IRMAA tier ceiling' : 'Bracket ceiling',
    value: r.bracketTop == null ? 'no ceiling (top bracket)' : wholeDollars(r.bracketTop),
    subtle: true,
  });
  const unused = (r.unusedDeduction ?? 0) > 0;
  const ss = (r.ssMadeTaxable ?? 0) > 0;
  if (unused) rows.push(row('Unused standard deduction', r.unusedDeduction ?? 0, { subtle: true }));
  if (ss) rows.push(row('Social Security made taxable by the conversion', r.ssMadeTaxable ?? 0, { subtle: true }));
  rows.push({
    label: unused || ss ? 'Bracket room' : 'Bracket room (ceiling − already-taxable)',
    value: r.bracketRoom == null ? 'unlimited' : wholeDollars(r.bracketRoom),
  });
  rows.push(row('Available tax-deferred balance', r.availableTaxDeferred));
  rows.push(row('Converted (smaller of the two)', r.conversionAmount, { total: true }));
  const bracketBinds = r.bracketRoom != null && r.conversionAmount >= r.bracketRoom - 1;
  const balanceBinds = r.conversionAmount >= r.availableTaxDeferred - 1;
  const cap =
    balanceBinds && !bracketBinds
      ? 'available tax-deferred balance'
      : bracketBinds && !balanceBinds
        ? irmaa
          ? 'IRMAA tier ceiling'
          : 'bracket ceiling'
        : 'both bracket ceiling and tax-deferred balance';
  const why = irmaa
    ? 'Staying under the tier keeps the Medicare surcharge away two years later.'
    : "This year's tax rises, while future RMDs fall and the converted dollars grow tax-free.";
  return [
    { text: `Strategy: ${strategy}.` },
    {
      text: 'The conversion moves money from tax-deferred accounts to Roth up to the ceiling, or until no tax-deferred balance remains, whichever comes first.',
    },
    { rows },
    { text: `Capped by: ${cap}. ${why}` },
  ];
}
