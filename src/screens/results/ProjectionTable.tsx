// The projection screen: the open plan's projection year by year, in an accumulation
// and a retirement period, each figure opening its breakdown.
import { useMemo, useState, type ReactNode } from 'react';
import { useSearchParams } from 'react-router';
import { CommonScreenHeader, EntryViewControls, HoverTip, Icon, COMPACT_SELECT_CLASS } from '../../components';
import { saveTextToDisk } from '../../components/fileSave';
import type { YearResult } from '../../core/engine';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { AccumulationTab } from './AccumulationTab';
import { irmaaColumnHelp, PROJECTION_COLUMN_HELP } from './columnHelp';
import { formatCurrency, wholeDollars } from './format';
import { HScrollArea } from './HScrollArea';
import {
  activeDateBoundedCount,
  dateBoundedPlan,
  DEFAULT_PERIOD,
  irmaaBadge,
  irmaaBadgeClass,
  isDateBounded,
  preMedicareTotal,
  projectionMetrics,
  retirementColumns,
  retirementRows,
  screenCellText,
  type BreakdownKind,
  type ColumnHeader,
} from './projection';
import { exportProjectionCsv } from './projectionCsv';
import { ProjectionPrintSheets } from './ProjectionPrintSheets';
import { budgetTotalsForYears } from './resultsCore';
import { ResultDialog } from './ResultDialog';
import { YearFigureDialog } from './YearFigureDialog';

export interface OpenBreakdown {
  kind: BreakdownKind;
  year: YearResult;
}

type Period = 'accumulation' | 'retirement';

const CELL_ACTIONS: Partial<Record<ColumnHeader, { tip: string; kind: BreakdownKind }>> = {
  Budget: { tip: 'Click for breakdown by category', kind: 'budget' },
  Adjustments: { tip: 'Click for per-item breakdown', kind: 'adjustments' },
  Income: { tip: 'Click for breakdown by source', kind: 'income' },
  Withdrawal: { tip: 'Click for breakdown by account', kind: 'withdrawal' },
  RMD: { tip: 'Click for per-account RMD detail', kind: 'rmd' },
  'Roth Conv.': { tip: 'Click to see why this amount was converted', kind: 'rothConv' },
  'Pre-Med Health': { tip: 'Click for ACA / COBRA / OOP / VA breakdown', kind: 'preMedHealth' },
  Tax: { tip: 'Click for breakdown by jurisdiction', kind: 'tax' },
  IRMAA: { tip: 'Click for IRMAA detail', kind: 'irmaa' },
  Investments: { tip: 'Click for breakdown by account', kind: 'investments' },
  Insurance: { tip: 'Insurance-policy cash value — click for full net-worth breakdown', kind: 'netWorth' },
  'Net Worth': { tip: 'Click for net worth components', kind: 'netWorth' },
};

function clickable(h: ColumnHeader, y: YearResult, adjustment: number): boolean {
  switch (h) {
    case 'Adjustments':
      return Math.abs(adjustment) >= 1;
    case 'RMD':
      return y.rmdFloor > 0;
    case 'Roth Conv.':
      return y.rothConversionAmount > 0;
    case 'Pre-Med Health':
      return preMedicareTotal(y) > 0;
    case 'IRMAA':
      return irmaaBadge(y) !== null;
    case 'Insurance':
      return (y.endingPolicyValue ?? 0) > 0;
    default:
      return h in CELL_ACTIONS;
  }
}

export default function ProjectionTable() {
  const core = useCore();
  const { plan, result, refData } = usePlanStore();
  const [params, setParams] = useSearchParams();
  const fallback = DEFAULT_PERIOD;
  const [period, setPeriodState] = useState<Period>(() => {
    const q = params.get('tab');
    return q === 'accumulation' || q === 'retirement' ? q : fallback;
  });
  const [help, setHelp] = useState<ColumnHeader | null>(null);
  const [cellOpen, setCellOpen] = useState<OpenBreakdown | null>(null);
  const [exportError, setExportError] = useState<string | null>(null);

  const headers = useMemo(() => retirementColumns(plan), [plan]);
  const rows = useMemo(() => (result ? retirementRows(plan, result) : []), [plan, result]);
  const adjustments = useMemo(() => {
    const map = new Map<number, number>();
    if (!plan.budget.some(isDateBounded)) return map;
    const totals = budgetTotalsForYears(
      core,
      dateBoundedPlan(plan),
      rows.map((y) => y.year),
      currentYear,
    );
    for (const t of totals) map.set(t.year, t.totalAnnual);
    return map;
  }, [core, plan, rows]);
  const metrics = useMemo(() => (result ? projectionMetrics(result) : null), [result]);

  if (!result)
    return (
      <div className="p-6 text-slate-600" role="status">
        No simulation result available.
      </div>
    );

  const accYears = result.yearResults.filter((y) => y.year < plan.retirement.startYear).length;
  const setPeriod = (p: Period) => {
    setPeriodState(p);
    const next = new URLSearchParams(params);
    if (p === fallback) next.delete('tab');
    else next.set('tab', p);
    setParams(next, { replace: true });
  };

  const exportCsv = () => {
    setExportError(null);
    exportProjectionCsv(plan, rows, saveTextToDisk).catch((e: unknown) => {
      logError('csvExport.save', e);
      setExportError(`The CSV file could not be saved: ${e instanceof Error ? e.message : String(e)}`);
    });
  };

  const periodSelect = (
    <select
      aria-label="Projection period"
      className={COMPACT_SELECT_CLASS}
      value={period}
      onChange={(e) => setPeriod(e.target.value as Period)}
    >
      <option value="accumulation">Accumulation{accYears > 0 ? ` (${accYears} yr)` : ''}</option>
      <option value="retirement">Retirement</option>
    </select>
  );

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Projection"
        heading={<span data-training-id="training-projection-heading">Projection</span>}
        question="Where does the plan become tight, and which year should the adviser inspect first?"
        summary="Every modeled year remains available in the table. The headline pulls forward the horizon, the lowest year-end balance, and the first dated distribution milestone."
        actions={<EntryViewControls displayLabel="Projection period" displayControl={periodSelect} />}
        metrics={
          metrics
            ? [
                {
                  label: 'The plan runs to',
                  value: metrics.lastYear,
                  detail: metrics.lasted
                    ? `${metrics.years} modeled years · money lasts`
                    : `portfolio runs short in ${metrics.terminalYear}`,
                },
                {
                  label: 'Lowest year-end balance',
                  value: formatCurrency(metrics.lowest.value),
                  detail: String(metrics.lowest.year),
                },
                { label: 'First required distribution', value: metrics.firstRmdYear ?? 'Not in horizon' },
              ]
            : undefined
        }
      />
      <div className="print-show">
        <h2 className="m-0 text-lg font-semibold">
          {plan.meta.planName} — {period === 'accumulation' ? 'Accumulation Projection' : 'Retirement Projection'}
        </h2>
        <p className="m-0 text-sm">
          Year-by-year cashflow, withdrawal, and net worth. All amounts in nominal dollars (inflation-escalated).
        </p>
      </div>
      {period === 'accumulation' ? (
        <AccumulationTab plan={plan} result={result} setCellOpen={setCellOpen} />
      ) : (
        <>
          <div className="print-hide flex items-center justify-between gap-3">
            <p className="m-0 text-sm text-slate-600">Select a figure to inspect its calculation.</p>
            <HoverTip text="Download every YearResult field as CSV — opens in Excel / Numbers / Google Sheets">
              <button
                type="button"
                className="inline-flex items-center gap-1.5 rounded border border-slate-300 bg-white px-3 py-1 text-sm text-slate-700 hover:bg-slate-50"
                onClick={exportCsv}
              >
                <Icon name="deliver" size={15} /> Download CSV
              </button>
            </HoverTip>
          </div>
          {exportError && (
            <p role="alert" className="print-hide m-0 rounded border border-red-200 bg-red-50 p-2 text-sm text-red-800">
              {exportError}
            </p>
          )}
          <div className="vel-projection-screen">
            <HScrollArea className="max-h-[65vh] overflow-y-auto rounded-lg border border-slate-200 bg-white">
              <RetirementTable
                headers={headers}
                rows={rows}
                adjustments={adjustments}
                countActive={(year) => activeDateBoundedCount(plan, year)}
                onHelp={setHelp}
                onOpen={setCellOpen}
              />
            </HScrollArea>
          </div>
          <ProjectionPrintSheets headers={headers} rows={rows} adjustments={adjustments} />
        </>
      )}
      {help && (
        <ResultDialog title={help} onClose={() => setHelp(null)}>
          <ColumnHelpBody header={help} />
        </ResultDialog>
      )}
      {cellOpen && (
        <YearFigureDialog
          kind={cellOpen.kind}
          year={cellOpen.year}
          plan={plan}
          refData={refData}
          yearResults={result.yearResults}
          onClose={() => setCellOpen(null)}
        />
      )}
    </div>
  );
}

function ColumnHelpBody({ header }: { header: ColumnHeader }) {
  const { plan, refData } = usePlanStore();
  const h = PROJECTION_COLUMN_HELP[header];
  if (header === 'IRMAA') {
    const d = irmaaColumnHelp(refData.irmaa, plan.taxes.filingStatus);
    return (
      <div className="space-y-2 text-sm text-slate-700">
        {d.paragraphs.map((p) => (
          <p key={p} className="m-0">
            {p}
          </p>
        ))}
        <table className="w-full text-xs">
          <thead>
            <tr>
              {d.table.headers.map((c) => (
                <th key={c} className="border-b border-slate-300 px-1 py-1 text-left">
                  {c}
                </th>
              ))}
            </tr>
          </thead>
          <tbody>
            {d.table.rows.map((r) => (
              <tr key={r[0]}>
                {r.map((c, i) => (
                  <td key={i} className="border-b border-slate-100 px-1 py-1 tabular-nums">
                    {c}
                  </td>
                ))}
              </tr>
            ))}
          </tbody>
        </table>
        <p className="m-0 text-xs text-slate-500">{d.source}</p>
      </div>
    );
  }
  return (
    <div className="space-y-2 text-sm text-slate-700">
      {h.paragraphs.map((p) => (
        <p key={p} className="m-0">
          {p}
        </p>
      ))}
      {h.bullets && (
        <ul className="m-0 list-disc pl-5">
          {h.bullets.map((b) => (
            <li key={b}>{b}</li>
          ))}
        </ul>
      )}
    </div>
  );
}

function RetirementTable({
  headers,
  rows,
  adjustments,
  countActive,
  onHelp,
  onOpen,
}: {
  headers: ColumnHeader[];
  rows: YearResult[];
  adjustments: ReadonlyMap<number, number>;
  countActive: (year: number) => number;
  onHelp: (h: ColumnHeader) => void;
  onOpen: (o: OpenBreakdown) => void;
}) {
  return (
    <table className="w-full border-collapse text-sm" data-testid="projection-table">
      <thead className="sticky top-0 z-10 bg-slate-100 text-xs text-slate-600">
        <tr>
          {headers.map((h) => (
            <th
              key={h}
              scope="col"
              className={`whitespace-nowrap px-2 py-2 font-semibold ${h === 'Year' || h === 'Age' ? 'w-16 text-left' : 'text-right'}`}
            >
              <span className="inline-flex items-center gap-1">
                {h}
                <HoverTip text={PROJECTION_COLUMN_HELP[h].short}>
                  <button
                    type="button"
                    aria-label={`More info about ${h}`}
                    className="print-hide rounded-full px-1 text-slate-400 hover:text-teal-700"
                    onClick={() => onHelp(h)}
                  >
                    ?
                  </button>
                </HoverTip>
              </span>
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((y, i) => (
          <tr
            key={y.year}
            data-year={y.year}
            data-short={y.shortOfFunds ? 'true' : undefined}
            className={y.shortOfFunds ? 'bg-red-50' : i % 2 ? 'bg-slate-50' : 'bg-white'}
          >
            {headers.map((h) => (
              <td
                key={h}
                data-col={h}
                className={`whitespace-nowrap px-2 py-1.5 tabular-nums ${h === 'Year' || h === 'Age' ? 'text-left' : 'text-right'}`}
              >
                <Cell h={h} y={y} adjustment={adjustments.get(y.year) ?? 0} active={countActive} onOpen={onOpen} />
              </td>
            ))}
          </tr>
        ))}
      </tbody>
    </table>
  );
}

function CellButton({
  tip,
  onClick,
  children,
  className = '',
}: {
  tip: string;
  onClick: () => void;
  children: ReactNode;
  className?: string;
}) {
  return (
    <button
      type="button"
      title={tip}
      className={`tabular-nums hover:text-teal-700 hover:underline ${className}`}
      onClick={onClick}
    >
      {children}
    </button>
  );
}

function Cell({
  h,
  y,
  adjustment,
  active,
  onOpen,
}: {
  h: ColumnHeader;
  y: YearResult;
  adjustment: number;
  active: (year: number) => number;
  onOpen: (o: OpenBreakdown) => void;
}) {
  const text = screenCellText(h, y, adjustment);
  if (h === 'Year') {
    const marks: ReactNode[] = [];
    if (y.homeSale || (y.rentalSale ?? []).length > 0)
      marks.push(
        <CellButton
          key="sale"
          tip="Property sale — click for detail"
          onClick={() => onOpen({ kind: 'saleEvent', year: y })}
        >
          <Icon name="map" size={13} />
        </CellButton>,
      );
    const trace = y.trace as { survivor?: { isYearOfDeath?: boolean }; inheritedDetail?: unknown[] };
    if (trace.survivor?.isYearOfDeath)
      marks.push(
        <CellButton
          key="surv"
          tip="Survivor event — click for detail"
          onClick={() => onOpen({ kind: 'survivor', year: y })}
        >
          †
        </CellButton>,
      );
    if ((trace.inheritedDetail ?? []).length > 0)
      marks.push(
        <CellButton
          key="ira"
          tip="Inherited IRA drawdown — click for detail"
          onClick={() => onOpen({ kind: 'inheritedIra', year: y })}
        >
          <span className="text-[10px] font-semibold">IRA</span>
        </CellButton>,
      );
    return (
      <span className="inline-flex items-center gap-1">
        {text}
        {marks}
      </span>
    );
  }
  if (h === 'Age') return <>{text}</>;
  if (h === 'Monthly')
    return <span title={`Estimated monthly budget — annual Budget ÷ 12 = ${wholeDollars(y.budget / 12)}`}>{text}</span>;
  const action = CELL_ACTIONS[h];
  if (h === 'Adjustments') {
    const n = active(y.year);
    const color = Math.abs(adjustment) < 1 ? 'text-slate-400' : adjustment > 0 ? 'text-purple-700' : 'text-green-700';
    if (Math.abs(adjustment) < 1)
      return (
        <span className={color} title="No date-bounded items active">
          {text}
        </span>
      );
    return (
      <CellButton tip={action!.tip} className={color} onClick={() => onOpen({ kind: 'adjustments', year: y })}>
        {text}
        {n > 0 ? ` (${n})` : ''}
      </CellButton>
    );
  }
  if (h === 'Withdrawal' && y.shortOfFunds)
    return (
      <span className="inline-flex items-center gap-1">
        <CellButton
          tip={`Funding shortfall: ${wholeDollars(y.withdrawalShortfall)} — click for detail`}
          className="text-red-600"
          onClick={() => onOpen({ kind: 'shortfall', year: y })}
        >
          <Icon name="warning" size={13} />
        </CellButton>
        <CellButton tip={action!.tip} onClick={() => onOpen({ kind: 'withdrawal', year: y })}>
          {text}
        </CellButton>
      </span>
    );
  if (!action || !clickable(h, y, adjustment)) return <span className="text-slate-500">{text}</span>;
  const content =
    h === 'IRMAA' ? (
      <span className={`rounded px-1.5 py-0.5 text-xs font-semibold ${irmaaBadgeClass(y)}`}>{text}</span>
    ) : (
      text
    );
  return (
    <CellButton tip={action.tip} onClick={() => onOpen({ kind: action.kind, year: y })}>
      {content}
    </CellButton>
  );
}
