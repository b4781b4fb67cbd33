// The accumulation period of the projection screen: growth of the accounts before retirement.
import { useMemo, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import type { SimulationResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { currentYear } from '../../state/PlanProvider';
import { BreakdownView } from './BreakdownView';
import { compactSummaryDollars, wholeDollars } from './format';
import { accumulationRows, contributionDetail, planBuckets, type AccumulationRow } from './accumulation';
import { HScrollArea } from './HScrollArea';
import type { OpenBreakdown } from './ProjectionTable';
import { ageText } from './projection';
import { ResultDialog } from './ResultDialog';
import { bucketLabel, type BreakdownBlock, type BreakdownRow } from './yearBreakdown';

type OwnKind = 'contributions' | 'surplus' | 'growth';

const TITLES: Record<OwnKind, string> = {
  contributions: 'Contributions breakdown',
  surplus: 'Surplus reinvested breakdown',
  growth: 'Investment growth breakdown',
};

const r = (label: string, v: number, extra: Partial<BreakdownRow> = {}): BreakdownRow => ({
  label,
  value: wholeDollars(v),
  ...extra,
});

export function accumulationBlocks(kind: OwnKind, row: AccumulationRow, plan: Plan): BreakdownBlock[] {
  const y = row.yearResult;
  if (kind === 'contributions') {
    const list = contributionDetail(y);
    if (!list || list.length === 0) return [{ text: `No accounts have a contribution configured for ${row.year}.` }];
    const byId = new Map(plan.investments.map((i) => [i.id, i]));
    const rows: BreakdownRow[] = [];
    for (const c of list) {
      const inv = byId.get(c.accountId);
      const name = inv?.description || inv?.bucket || c.accountId;
      const bucket = inv ? bucketLabel(inv.bucket) : '';
      if (c.employeeAmount > 0) {
        const note = [bucket, c.isPreTaxEmployee ? 'pre-tax' : ''].filter(Boolean).join(', ');
        rows.push(
          r(`${name}${c.isIncomeLinked ? ' — employee deferral' : ''}${note ? ` (${note})` : ''}`, c.employeeAmount),
        );
      }
      if (c.employerMatchAmount > 0) rows.push(r(`${name} — employer match`, c.employerMatchAmount));
      if (c.overflowAmount > 0) {
        const to = c.overflowAccountId ? byId.get(c.overflowAccountId)?.description : undefined;
        rows.push(
          r(`${name} — overflow → ${to || 'overflow account'} (after-tax, above the IRS limit)`, c.overflowAmount),
        );
      }
    }
    rows.push(r('Total contributions', row.contributions, { total: true }));
    return [
      {
        text: `Per-account contributions for ${row.year} — a fixed amount escalated by inflation, or a percent of the linked income stream's pay for that year, capped at the IRS elective-deferral limit.`,
      },
      { rows },
    ];
  }
  if (kind === 'surplus') {
    const d = (y.trace as unknown as { reinvestDetail?: Record<string, number> }).reinvestDetail;
    if (!d)
      return [
        {
          text: 'Surplus = income remaining after paying the budget and taxes — routed to the taxable catch-all bucket.',
        },
        { rows: [r('Surplus reinvested', row.surplusReinvested, { total: true })] },
      ];
    const inflow = y.income.total + (y.actualWithdrawal > 0 ? y.actualWithdrawal : 0);
    const rows: BreakdownRow[] = [r('Pre-tax income', y.income.total)];
    if (y.actualWithdrawal > 0) rows.push(r('Portfolio withdrawal', y.actualWithdrawal));
    rows.push(r('Cash inflow', inflow, { total: true }));
    rows.push({ label: 'Effective budget', value: `−${wholeDollars(y.budget)}` });
    rows.push({ label: 'Total tax', value: `−${wholeDollars(y.tax.total)}` });
    rows.push(r('Cash outflow', y.budget + y.tax.total, { total: true }));
    rows.push(r('Surplus reinvested', row.surplusReinvested, { total: true }));
    return [
      {
        text: 'Surplus = cash inflow − cash outflow. Any positive remainder is reinvested into the taxable catch-all bucket.',
      },
      { rows },
    ];
  }
  const start = row.endingTotal - row.contributions - row.surplusReinvested + row.withdrawn - row.growth;
  const rows: BreakdownRow[] = [
    r('Starting balance', start),
    r('+ Contributions', row.contributions),
    r('+ Surplus reinvested', row.surplusReinvested),
  ];
  if (row.withdrawn >= 1) rows.push({ label: '− Withdrawn from the accounts', value: wholeDollars(row.withdrawn) });
  else if (row.withdrawn <= -1) rows.push(r('+ Other money added to the accounts', -row.withdrawn));
  rows.push(r('+ Investment growth', row.growth), r('= Ending balance', row.endingTotal, { total: true }));
  return [
    {
      text: "Investment growth is the accounts' return for the year at their rates, as the projection grew them. Money drawn out of the accounts to spend is shown on its own line, not as a loss.",
    },
    { rows },
  ];
}

export function AccumulationTab({
  plan,
  result,
  setCellOpen,
}: {
  plan: Plan;
  result: SimulationResult;
  setCellOpen: (o: OpenBreakdown | null) => void;
}) {
  const rows = useMemo(() => accumulationRows(plan, result), [plan, result]);
  const buckets = useMemo(() => planBuckets(plan, rows), [plan, rows]);
  const [own, setOwn] = useState<{ kind: OwnKind; row: AccumulationRow } | null>(null);
  const start = plan.retirement.startYear;
  if (rows.length === 0) {
    const [title, body]: [string, ReactNode] =
      currentYear >= start
        ? [
            'No accumulation years to show.',
            `You're already at or past your retirement start year (${start}). Switch to the Retirement tab to see the post-retirement projection.`,
          ]
        : plan.retirement.simulateFromCurrentYear
          ? ['No pre-retirement years available.', '']
          : [
              'Pre-retirement simulation is disabled.',
              <>
                Turn on <em>Simulate from current year</em> in the Pre-Retirement Savings section of{' '}
                <Link to="/assets#assets-pre-retirement-savings" className="text-teal-700 underline">
                  Assets
                </Link>{' '}
                to project the years between today and {start}.
              </>,
            ];
    return (
      <div className="rounded-lg border border-slate-200 bg-white p-6 text-center text-slate-600">
        <p className="m-0 font-semibold text-slate-800">{title}</p>
        {body && <p className="m-0 mt-1 text-sm">{body}</p>}
      </div>
    );
  }
  const today = plan.investments.reduce((s, i) => s + (i.balance ?? 0), 0);
  const anyWithdrawn = rows.some((x) => x.withdrawn >= 1);
  const last = rows[rows.length - 1];
  const sum = (f: (r: AccumulationRow) => number) => rows.reduce((s, x) => s + f(x), 0);
  const cell = 'px-2 py-1.5 text-right tabular-nums whitespace-nowrap';
  const btn = (label: string, tip: string, onClick: () => void) => (
    <button type="button" title={tip} className="hover:text-teal-700 hover:underline" onClick={onClick}>
      {label}
    </button>
  );
  return (
    <div className="space-y-3">
      <div className="grid grid-cols-3 gap-3">
        {[
          ['Today (' + currentYear + ')', compactSummaryDollars(today), 'Investment accounts', ''],
          [
            `Projected at retirement (${start})`,
            compactSummaryDollars(last.endingTotal),
            `${rows.length} accumulation year${rows.length === 1 ? '' : 's'}`,
            'text-green-700',
          ],
          [
            'Total change',
            compactSummaryDollars(last.endingTotal - today),
            `Contrib ${compactSummaryDollars(sum((x) => x.contributions))} · Surplus ${compactSummaryDollars(sum((x) => x.surplusReinvested))} ${anyWithdrawn ? ` · Withdrawn ${compactSummaryDollars(sum((x) => x.withdrawn))}` : ''} · Growth ${compactSummaryDollars(sum((x) => x.growth))}`,
            '',
          ],
        ].map(([label, value, note, color]) => (
          <div key={label} className="rounded-lg border border-slate-200 bg-white p-3">
            <div className="text-xs uppercase tracking-wide text-slate-500">{label}</div>
            <div className={`text-xl font-bold ${color || 'text-slate-800'}`}>{value}</div>
            <div className="text-xs text-slate-500">{note}</div>
          </div>
        ))}
      </div>
      <p className="print-hide m-0 text-sm text-slate-600">
        {rows[0].year}–{last.year}. Select a figure to see its calculation.
      </p>
      <HScrollArea className="max-h-[65vh] overflow-y-auto rounded-lg border border-slate-200 bg-white">
        <table className="w-full border-collapse text-sm">
          <thead className="sticky top-0 z-10 bg-slate-100 text-xs text-slate-600">
            <tr>
              {[
                'Year',
                'Age',
                'Income',
                'Contrib.',
                'Surplus',
                ...(anyWithdrawn ? ['Withdrawn'] : []),
                'Growth',
                'Tax',
                ...buckets.map(bucketLabel),
                'Ending total',
              ].map((h) => (
                <th key={h} className="whitespace-nowrap px-2 py-2 text-right font-semibold first:text-left">
                  {h}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {rows.map((row, i) => (
              <tr key={row.year} className={i % 2 ? 'bg-slate-50' : 'bg-white'}>
                <td className="px-2 py-1.5 text-left tabular-nums">{row.year}</td>
                <td className={cell}>{ageText(row.yearResult)}</td>
                <td className={cell}>
                  {btn(wholeDollars(row.income), 'Click for income breakdown', () =>
                    setCellOpen({ kind: 'income', year: row.yearResult }),
                  )}
                </td>
                <td className={cell}>
                  {btn(
                    row.contributions > 0 ? wholeDollars(row.contributions) : '—',
                    'Click for contributions breakdown',
                    () => setOwn({ kind: 'contributions', row }),
                  )}
                </td>
                <td className={cell}>
                  {btn(
                    row.surplusReinvested > 0 ? wholeDollars(row.surplusReinvested) : '—',
                    'Click for surplus breakdown',
                    () => setOwn({ kind: 'surplus', row }),
                  )}
                </td>
                {anyWithdrawn && (
                  <td className={cell}>
                    {btn(row.withdrawn >= 1 ? wholeDollars(row.withdrawn) : '—', 'Click for withdrawal breakdown', () =>
                      setCellOpen({ kind: 'withdrawal', year: row.yearResult }),
                    )}
                  </td>
                )}
                <td className={cell}>
                  {btn(wholeDollars(row.growth), 'Click for growth breakdown', () => setOwn({ kind: 'growth', row }))}
                </td>
                <td className={cell}>
                  {btn(wholeDollars(row.tax), 'Click for tax breakdown', () =>
                    setCellOpen({ kind: 'tax', year: row.yearResult }),
                  )}
                </td>
                {buckets.map((b) => (
                  <td key={b} className={cell}>
                    {btn(wholeDollars(row.endingBalances[b] ?? 0), 'Click for investments breakdown', () =>
                      setCellOpen({ kind: 'investments', year: row.yearResult }),
                    )}
                  </td>
                ))}
                <td className={`${cell} font-semibold`}>
                  {btn(wholeDollars(row.endingTotal), 'Click for investments breakdown', () =>
                    setCellOpen({ kind: 'investments', year: row.yearResult }),
                  )}
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      </HScrollArea>
      {own && (
        <ResultDialog title={`${TITLES[own.kind]} — ${own.row.year}`} onClose={() => setOwn(null)}>
          <BreakdownView blocks={accumulationBlocks(own.kind, own.row, plan)} />
        </ResultDialog>
      )}
    </div>
  );
}
