// "Which withdrawal order is best for this plan?": the whole plan re-run once per
// candidate withdrawal strategy (the core's comparison, in the background worker with
// its progress), the best rows marked, and a candidate's strategy written into the
// plan on Apply. A failed run says so and is logged.
import { useEffect, useRef, useState } from 'react';
import { ConfirmModal, HoverTip, LearnMore, SectionPanel, SegmentedToggle } from '../../components';
import { describeWithdrawalStrategy } from '../../core/engine';
import {
  compareWithdrawalOrdersCall,
  overridesWouldBeLost,
  withOrder,
  type WithdrawalComparison,
  type WithdrawalComparisonRow,
} from '../../core/withdrawalPolicy';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { formatCurrencyCompact } from '../results/format';
import { ScanProgress } from './StrategyKit';
import { listedRows } from './withdrawalPolicy';

type Run =
  | { status: 'idle' }
  | { status: 'running'; progress: Progress | null }
  | { status: 'done'; result: WithdrawalComparison }
  | { status: 'failed'; error: string };

const TAG = 'ml-1 rounded bg-emerald-100 px-1 text-[10px] font-semibold text-emerald-800';

function Tag({ children }: { children: string }) {
  return <span className={TAG}>{children}</span>;
}

function Head({ children, tip }: { children: string; tip?: string }) {
  return (
    <th className="py-1 pr-3 text-right font-medium">{tip ? <HoverTip text={tip}>{children}</HoverTip> : children}</th>
  );
}

const INCOME_TAX_TIP =
  'The lifetime total of federal, state, county and city income tax, long-term capital gains tax, depreciation recapture, the 3.8% net investment income tax and any early-withdrawal penalty. IRMAA surcharges and lost ACA premium subsidies are not included: they are modelled as premiums.';

export function WithdrawalOrderComparison() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const [run, setRun] = useState<Run>({ status: 'idle' });
  const [applied, setApplied] = useState<string | null>(null);
  const [list, setList] = useState<'shortlist' | 'all'>('shortlist');
  const [figures, setFigures] = useState<'decision' | 'tax'>('decision');
  const [confirming, setConfirming] = useState<number | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const start = () => {
    client.current ??= new ProgressCallClient();
    setRun({ status: 'running', progress: null });
    setConfirming(null);
    void client.current
      .runCall(compareWithdrawalOrdersCall(plan, { refData, currentYear }), (progress) =>
        setRun((r) => (r.status === 'running' ? { status: 'running', progress } : r)),
      )
      .then((r) => {
        if (!r.latest) return;
        if (r.result) {
          setRun({ status: 'done', result: r.result });
        } else {
          const error = r.error ?? 'The comparison stopped without an answer.';
          logError('withdrawal-order-comparison', error);
          setRun({ status: 'failed', error });
        }
        setApplied(null);
      });
  };

  const apply = (row: WithdrawalComparisonRow) => {
    updatePlan((p) => withOrder(core, p, row.candidate.strategy));
    setApplied(row.candidate.key);
    setConfirming(null);
  };
  const requestApply = (index: number, row: WithdrawalComparisonRow) => {
    if (overridesWouldBeLost(core, plan, row.candidate.strategy)) setConfirming(index);
    else apply(row);
  };

  const running = run.status === 'running';
  const result = run.status === 'done' ? run.result : null;
  return (
    <SectionPanel
      title="Which withdrawal order is best for this plan?"
      data-training-id="training-withdrawal-optimizer"
      help={
        <LearnMore title="How this comparison works">
          <p>
            Each row is a complete re-run of your plan that differs only in the order accounts are drawn down; income,
            spending, Roth conversions and everything else stay as the plan has them.
          </p>
          <p>
            Orders are compared by tax class: taxable, tax-deferred and Roth. Three of the six preset orders are
            controls — orders that conventional advice calls rarely best — shown so you can see how much the order
            matters for this plan.
          </p>
          <p>
            Total cost is lifetime income tax plus IRMAA surcharges, less any ACA premium credit; it is the default
            ranking. Terminal Roth is what heirs inherit tax-free.
          </p>
          <p>A run re-projects the plan about a dozen times, once per candidate.</p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm">
        <div className="flex flex-wrap items-center gap-3">
          <button
            type="button"
            className="rounded-md bg-blue-600 px-3 py-1.5 text-sm text-white hover:bg-blue-700 disabled:opacity-50"
            data-training-id="training-withdrawal-optimizer-run"
            disabled={running}
            onClick={start}
          >
            {running ? 'Running…' : result ? 'Re-run' : 'Compare orders'}
          </button>
          {run.status === 'idle' && (
            <span className="text-slate-600">
              Current order: {describeWithdrawalStrategy(core, plan.retirement.withdrawalStrategy)}.
            </span>
          )}
          {running && <span className="text-slate-600">Running your plan against each order…</span>}
        </div>
        {run.status === 'running' && run.progress && (
          <ScanProgress done={run.progress.done} total={run.progress.total} />
        )}
        {run.status === 'failed' && (
          <p className="m-0 rounded-md border border-red-200 bg-red-50 p-2 text-red-800" role="alert">
            The comparison could not be run: {run.error}
          </p>
        )}
        {result && (
          <Result
            result={result}
            list={list}
            setList={setList}
            figures={figures}
            setFigures={setFigures}
            applied={applied}
            onApply={requestApply}
          />
        )}
      </div>
      {result && confirming !== null && (
        <ConfirmModal
          danger
          title="Apply this candidate and discard your overrides?"
          body={
            <>
              <p className="m-0">
                This candidate uses Bracket Targeting, which decides each year&apos;s withdrawal order from that
                year&apos;s tax picture. It has no fixed per-year order to hang your hand-entered overrides on.
              </p>
              <p className="m-0 mt-2 rounded border border-red-200 bg-red-50 p-2 text-red-800">
                ⚠ Applying it will discard every per-year override you entered by hand. This cannot be undone.
              </p>
            </>
          }
          confirmLabel="Apply and discard overrides"
          onConfirm={() => apply(result.scenarios[confirming])}
          onCancel={() => setConfirming(null)}
        />
      )}
    </SectionPanel>
  );
}

function Result({
  result,
  list,
  setList,
  figures,
  setFigures,
  applied,
  onApply,
}: {
  result: WithdrawalComparison;
  list: 'shortlist' | 'all';
  setList: (l: 'shortlist' | 'all') => void;
  figures: 'decision' | 'tax';
  setFigures: (f: 'decision' | 'tax') => void;
  applied: string | null;
  onApply: (index: number, row: WithdrawalComparisonRow) => void;
}) {
  const rows = listedRows(result, list);
  const current = result.scenarios[result.currentIndex];
  const cheapest = result.scenarios[result.bestByCombinedCostIndex];
  const richest = result.scenarios[result.bestByTerminalIndex];
  const money = formatCurrencyCompact;
  const cell = 'py-1 pr-3 text-right tabular-nums';
  return (
    <div className="space-y-3" data-testid="withdrawal-comparison">
      <div>
        <div className="text-xs font-semibold tracking-wide text-slate-500 uppercase">Withdrawal order comparison</div>
        <h3 className="m-0 text-base font-semibold text-slate-800">Choose the order to discuss</h3>
      </div>
      <div className="flex flex-wrap gap-4 text-xs text-slate-600">
        <label className="flex items-center gap-2">
          Candidate orders
          <SegmentedToggle
            aria-label="Candidate orders"
            value={list}
            onChange={setList}
            options={[
              { value: 'shortlist', label: 'Decision shortlist' },
              { value: 'all', label: `All ${result.scenarios.length} orders` },
            ]}
          />
        </label>
        <label className="flex items-center gap-2">
          Figures
          <SegmentedToggle
            aria-label="Figures"
            value={figures}
            onChange={setFigures}
            options={[
              { value: 'decision', label: 'Decision essentials' },
              { value: 'tax', label: 'Tax and Medicare' },
            ]}
          />
        </label>
      </div>
      <div className="grid gap-2 md:grid-cols-3">
        <Summary label="Current setting" name={current.candidate.name} line="Working plan" />
        <Summary
          label="Lowest total cost"
          name={cheapest.candidate.name}
          line={`${money(cheapest.combinedCost)} lifetime`}
        />
        <Summary
          label="Highest balance"
          name={richest.candidate.name}
          line={`${money(richest.terminalBalance)} at plan end`}
        />
      </div>
      <p className="m-0 text-xs text-slate-600">
        All candidates hold {result.heldFixedNote} fixed. Roth conversions can change this ranking.
      </p>
      <div className="overflow-x-auto">
        <table className="w-full text-sm" data-training-id="training-withdrawal-optimizer-table">
          <thead>
            <tr className="border-b border-slate-200 text-xs text-slate-500">
              <th className="py-1 pr-3 text-left font-medium">Order</th>
              {figures === 'decision' ? (
                <>
                  <Head tip="Income tax plus IRMAA, less ACA premium credit.">Total cost</Head>
                  <Head>Ending balance</Head>
                  <Head>Plan duration</Head>
                </>
              ) : (
                <>
                  <Head tip={INCOME_TAX_TIP}>Income taxes (lifetime)</Head>
                  <Head tip="Medicare IRMAA surcharges over the full plan.">IRMAA</Head>
                  <Head tip="Income tax plus IRMAA, less ACA premium credit.">Total cost</Head>
                  <Head tip="Roth balances at the end of the horizon.">Terminal Roth</Head>
                </>
              )}
              <th className="py-1" />
            </tr>
          </thead>
          <tbody>
            {rows.map((i) => {
              const row = result.scenarios[i];
              const isCurrent = i === result.currentIndex;
              const cost = (
                <td className={cell}>
                  {money(row.combinedCost)}
                  {i === result.bestByCombinedCostIndex && <Tag>lowest cost</Tag>}
                </td>
              );
              return (
                <tr
                  key={row.candidate.key}
                  data-candidate={row.candidate.key}
                  className={`border-b border-slate-100 ${isCurrent ? 'bg-blue-50' : ''}`}
                >
                  <td className="py-1 pr-3">
                    <div className="font-medium text-slate-800">{row.candidate.name}</div>
                    <div className="text-xs text-slate-500">{row.candidate.note}</div>
                    {!row.moneyLastedFullHorizon && (
                      <div className="text-xs text-red-700">Money runs out after {row.yearsLasted} years</div>
                    )}
                  </td>
                  {figures === 'decision' ? (
                    <>
                      {cost}
                      <td className={cell}>
                        {money(row.terminalBalance)}
                        {i === result.bestByTerminalIndex && <Tag>highest</Tag>}
                      </td>
                      <td className={`${cell} ${row.moneyLastedFullHorizon ? 'text-green-700' : 'text-red-700'}`}>
                        {row.yearsLasted} years
                      </td>
                    </>
                  ) : (
                    <>
                      <td className={cell}>
                        {money(row.totalTax)}
                        {i === result.bestByTaxIndex && <Tag>lowest tax</Tag>}
                      </td>
                      <td className={cell}>{money(row.totalIrmaa)}</td>
                      {cost}
                      <td className={cell}>{money(row.terminalRoth)}</td>
                    </>
                  )}
                  <td className="py-1 text-right">
                    {isCurrent ? (
                      <span className="text-xs font-semibold text-blue-700">✓ Active</span>
                    ) : applied === row.candidate.key ? (
                      <span className="text-xs font-semibold text-emerald-700">✓ Applied</span>
                    ) : (
                      <button
                        type="button"
                        className="rounded-md border border-slate-300 px-2 py-0.5 text-xs hover:bg-slate-50"
                        onClick={() => onApply(i, row)}
                      >
                        Apply
                      </button>
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
      <p className="m-0 text-xs text-slate-500">
        Highlighted row is current. Applying changes only the drawdown order.
      </p>
    </div>
  );
}

function Summary({ label, name, line }: { label: string; name: string; line: string }) {
  return (
    <div className="rounded-lg border border-slate-200 p-3">
      <div className="text-xs text-slate-500">{label}</div>
      <div className="mt-1 font-semibold text-slate-800">{name}</div>
      <div className="text-xs text-slate-600">{line}</div>
    </div>
  );
}
