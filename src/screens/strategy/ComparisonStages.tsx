// The staged comparison's panel: the verdict of the core's ranking, what it cannot
// tell, the three stage buttons and the results table of the options side by side.
import { useState, type ReactNode } from 'react';
import { HoverTip } from '../../components';
import type { BreakEvenResult, BreakEvenSpecInfo } from '../../core/timing';
import { JargonText } from '../../help/glossary';
import { useCore } from '../../state/core';
import { formatCurrency } from '../results/format';
import {
  COMPARISON_MC_PATHS,
  formatSwept,
  rankOptions,
  wholePercent,
  type OutcomeRanking,
  type StagedOption,
} from './comparison';

export interface ComparisonStagesProps {
  options: StagedOption[];
  caveats?: ReactNode[];
  loadBearingAssumption?: string;
  onSolveStandard?: () => void;
  standardPending?: boolean;
  standardRan?: boolean;
  breakEvenSpec?: BreakEvenSpecInfo | null;
  breakEven?: BreakEvenResult | null;
  onSolveBreakEven?: () => void;
  breakEvenPending?: boolean;
  onRunRisk?: () => void;
  riskPending?: boolean;
  riskRan?: boolean;
  showVerdict?: boolean;
  showCaveats?: boolean;
  showTable?: boolean;
}

const netTaxCost = (o: StagedOption) => o.summary.totalTax + o.summary.irmaaSurcharge - o.summary.acaSubsidy;

function monthly(o: StagedOption): string {
  if (!o.standard) return '—';
  if (o.standard.floorInfeasible) return "Can't fund essentials";
  return `${formatCurrency(o.standard.householdYear1Today / 12)}/mo`;
}

function StageButton({
  label,
  pendingLabel,
  tip,
  pending,
  onClick,
}: {
  label: string;
  pendingLabel: string;
  tip: string;
  pending: boolean;
  onClick: () => void;
}) {
  return (
    <HoverTip text={tip}>
      <button
        type="button"
        disabled={pending}
        onClick={onClick}
        className="rounded-full border border-blue-300 bg-white px-3 py-1 text-xs font-medium text-blue-700 hover:bg-blue-50 disabled:cursor-wait disabled:opacity-60"
      >
        {pending ? pendingLabel : label}
      </button>
    </HoverTip>
  );
}

function BreakEvenLine({
  result,
  spec,
  tableWinner,
  labelOf,
}: {
  result: BreakEvenResult;
  spec: BreakEvenSpecInfo;
  tableWinner: { key: string; label: string };
  labelOf: (key: string) => string | undefined;
}) {
  if (result.value !== null)
    return (
      <p className="m-0 mt-2 text-sm" data-testid="break-even-line">
        It flips at a {spec.label} of <strong>{formatSwept(result.value, spec.unit)}</strong>.
      </p>
    );
  if (!result.winnerAtLo)
    return (
      <p className="m-0 mt-2 text-sm" data-testid="break-even-line">
        The options could not be ranked at the ends of the {spec.label} range, so no flip point was found.
      </p>
    );
  const across = labelOf(result.winnerAtLo) ?? tableWinner.label;
  return (
    <p className="m-0 mt-2 text-sm" data-testid="break-even-line">
      {across} wins across every {spec.label} from {formatSwept(spec.lo, spec.unit)} to{' '}
      {formatSwept(spec.hi, spec.unit)} — this choice doesn't hinge on that assumption.
      {result.winnerAtLo !== tableWinner.key && (
        <>
          {' '}
          <strong>
            Note this disagrees with the table above, which uses your plan's own {spec.label} — that value sits outside
            the range swept here.
          </strong>
        </>
      )}
    </p>
  );
}

function Verdict({
  ranking,
  p,
  labelOf,
}: {
  ranking: OutcomeRanking;
  p: ComparisonStagesProps;
  labelOf: (key: string) => string | undefined;
}) {
  const { winner, runnerUp } = ranking;
  const showTable = p.showTable !== false;
  return (
    <div
      className="rounded-lg border border-emerald-200 bg-emerald-50 p-3 text-sm text-slate-800"
      data-training-id="training-strategy-verdict"
      data-testid="comparison-verdict"
    >
      {ranking.decidedBySurvival ? (
        <p className="m-0">
          <strong>{winner.label}</strong> keeps the plan funded for the full horizon; <strong>{runnerUp.label}</strong>{' '}
          runs out after <strong>{runnerUp.summary.yearsLasted}</strong> years.
        </p>
      ) : (
        <p className="m-0">
          {winner.label} comes out ahead{' '}
          <HoverTip text="This comparison ranks on ending balance. The cost rows below show income tax, IRMAA and total cost separately — a choice can win here and still cost more in Medicare surcharges.">
            <span className="underline decoration-dotted">on ending balance</span>
          </HoverTip>{' '}
          by {formatCurrency(ranking.terminalDelta)}
          {ranking.standardGapMonthly !== null &&
            ` — about ${formatCurrency(Math.abs(ranking.standardGapMonthly))}/mo of sustainable spending, every year, for life`}
          {p.loadBearingAssumption && (
            <>
              {' — '}
              <em>if</em> {p.loadBearingAssumption}
            </>
          )}
          .
        </p>
      )}
      {ranking.materialityNote && (
        <p className={`m-0 mt-2 ${ranking.materiality === 'noise' ? 'font-semibold' : ''}`}>
          {ranking.materialityNote}
        </p>
      )}
      {p.breakEven && p.breakEvenSpec && (
        <BreakEvenLine result={p.breakEven} spec={p.breakEvenSpec} tableWinner={winner} labelOf={labelOf} />
      )}
      {!showTable && p.standardRan && (
        <p className="m-0 mt-2">
          Sustainable spending:{' '}
          {p.options
            .map(
              (o) =>
                `${o.label} ${o.standard?.floorInfeasible ? 'cannot fund essentials' : o.standard ? `${formatCurrency(o.standard.householdYear1Today / 12)}/mo` : 'has no result'}`,
            )
            .join('; ')}
          .
        </p>
      )}
      {!showTable && p.riskRan && (
        <p className="m-0 mt-2">
          Bad-decade check:{' '}
          {p.options
            .map((o) =>
              o.risk
                ? `${o.label} ${wholePercent(o.risk.successRate)} of paths last the full horizon`
                : `${o.label} has no result`,
            )
            .join('; ')}
          .
        </p>
      )}
    </div>
  );
}

interface Row {
  label: string;
  hint?: string;
  cell: (o: StagedOption, i: number) => ReactNode;
  plain?: boolean;
}

function ResultsTable({ p }: { p: ComparisonStagesProps }) {
  const opts = p.options;
  const rows: Row[] = [
    {
      label: 'Income taxes (lifetime)',
      hint: 'Excludes IRMAA surcharges and ACA subsidy loss',
      cell: (o) => formatCurrency(o.summary.totalTax),
    },
    {
      label: 'IRMAA surcharge (lifetime)',
      hint: 'Medicare cost above the standard premium — driven by income, so a choice that shifts income moves it',
      cell: (o) => formatCurrency(o.summary.irmaaSurcharge),
    },
    {
      label: 'Total cost vs. the other option',
      hint: 'Income tax + IRMAA − ACA credit. Shown as a difference, because IRMAA is already counted in the balances above',
      cell: (o, i) => {
        const other = opts.find((_, j) => j !== i);
        if (!other) return '—';
        const d = netTaxCost(o) - netTaxCost(other);
        return `${d < 0 ? '−' : '+'}${formatCurrency(Math.abs(d))}`;
      },
    },
    { label: 'Terminal balance', cell: (o) => formatCurrency(o.summary.terminalBalance) },
    { label: 'Peak net worth', cell: (o) => formatCurrency(o.summary.peakNetWorth) },
    {
      label: 'Money lasts the full horizon?',
      cell: (o) => (o.summary.moneyLastedFullHorizon ? 'Yes' : `${o.summary.yearsLasted} yrs`),
      plain: true,
    },
  ];
  if (p.standardRan)
    rows.push({
      label: 'Sustainable spending, for life',
      hint: 'The level discretionary amount each option supports every year',
      cell: monthly,
    });
  const riskRows: Row[] = [
    { label: 'Money lasts, all paths', cell: (o) => (o.risk ? wholePercent(o.risk.successRate) : '—') },
    {
      label: 'Essentials still covered',
      hint: "Paths where required spending stayed funded, even if the portfolio didn't survive",
      cell: (o) => (o.risk?.floorSuccessRate != null ? wholePercent(o.risk.floorSuccessRate) : '—'),
    },
    {
      label: '10th-percentile ending net worth',
      hint: 'What being wrong costs — net worth, so it includes home and vehicles, not just the portfolio',
      cell: (o) => (o.risk?.p10EndingBalance != null ? formatCurrency(o.risk.p10EndingBalance) : '—'),
    },
  ];
  const p10s = opts.map((o) => o.risk?.p10EndingBalance);
  const sameP10 =
    p.riskRan &&
    opts.length >= 2 &&
    p10s.every((v) => v != null) &&
    p10s.every((v) => Math.round(v as number) === Math.round(p10s[0] as number));
  const line = (r: Row) => (
    <tr key={r.label} className="border-t border-slate-100">
      <th scope="row" className="py-1.5 pr-3 text-left font-normal text-slate-700">
        {r.label}
        {r.hint && <div className="text-xs text-slate-500">{r.hint}</div>}
      </th>
      {opts.map((o, i) => (
        <td key={o.key} className={`py-1.5 pr-3 text-right ${r.plain ? '' : 'tabular-nums'}`}>
          {r.cell(o, i)}
        </td>
      ))}
    </tr>
  );
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="comparison-table">
        <thead>
          <tr className="text-xs text-slate-500">
            <th className="py-1 pr-3 text-left font-medium">Metric</th>
            {opts.map((o) => (
              <th key={o.key} className="py-1 pr-3 text-right font-medium">
                {o.label}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map(line)}
          {p.riskRan && (
            <>
              <tr className="border-t border-slate-200 bg-slate-50">
                <td colSpan={opts.length + 1} className="py-1 text-xs font-medium text-slate-600">
                  Across {COMPARISON_MC_PATHS} randomized paths (same draws for every option)
                </td>
              </tr>
              {riskRows.map(line)}
            </>
          )}
        </tbody>
      </table>
      {p.riskRan && (
        <div className="mt-2 space-y-1 text-xs text-slate-600">
          {sameP10 && (
            <p className="m-0">
              Both options land on the <strong>same</strong> 10th-percentile net worth. At the bad end the portfolio is
              used up either way and what remains is the home and the vehicles, so the two rows above carry the
              difference between the options.
            </p>
          )}
          <p className="m-0">
            {COMPARISON_MC_PATHS} paths per option — enough to separate these choices, fewer than a full Monte Carlo
            analysis. Treat the percentages as comparative, not as a published success rate.
          </p>
        </div>
      )}
    </div>
  );
}

export function ComparisonStages(p: ComparisonStagesProps) {
  const core = useCore();
  const [caveatsOpen, setCaveatsOpen] = useState(false);
  const ranking = rankOptions(core, p.options);
  if (!ranking) return null;
  const labelOf = (key: string) => p.options.find((o) => o.key === key)?.label;
  const caveats = p.caveats ?? [];
  return (
    <div className="space-y-3" data-testid="comparison-stages">
      {p.showVerdict !== false && <Verdict ranking={ranking} p={p} labelOf={labelOf} />}
      <div className="flex flex-wrap gap-2">
        {p.onSolveStandard && !p.standardRan && (
          <StageButton
            label="Show what this is worth"
            pendingLabel="Solving sustainable spending…"
            tip="Solves the level spending each option supports for life (~30–60 full simulations)"
            pending={!!p.standardPending}
            onClick={p.onSolveStandard}
          />
        )}
        {p.onSolveBreakEven && p.breakEvenSpec && !p.breakEven && (
          <StageButton
            label="Find the break-even"
            pendingLabel="Searching for the flip point…"
            tip={`Sweeps ${p.breakEvenSpec.label} until the winner changes`}
            pending={!!p.breakEvenPending}
            onClick={p.onSolveBreakEven}
          />
        )}
        {p.onRunRisk && !p.riskRan && (
          <StageButton
            label="Check this against a bad decade"
            pendingLabel={`Running ${COMPARISON_MC_PATHS} paths per option…`}
            tip={`Monte Carlo, ${COMPARISON_MC_PATHS} paths per option, same seed for both`}
            pending={!!p.riskPending}
            onClick={p.onRunRisk}
          />
        )}
      </div>
      {p.showCaveats !== false && caveats.length > 0 && (
        <div className="text-sm">
          <button
            type="button"
            aria-expanded={caveatsOpen}
            className="font-medium text-slate-700"
            onClick={() => setCaveatsOpen(!caveatsOpen)}
          >
            {caveatsOpen ? '▼' : '▶'} What this comparison can't tell you
          </button>
          {caveatsOpen && (
            <ul className="mt-1 list-disc pl-6 text-slate-700">
              {caveats.map((c, i) => (
                <li key={i}>
                  <JargonText>{c}</JargonText>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
      {p.showTable !== false && <ResultsTable p={p} />}
    </div>
  );
}
