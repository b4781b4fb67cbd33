// The levers tab: temporary overrides of the plan's big assumptions on a throw-away
// copy, compared with the saved plan; "Apply to plan" commits them.
import { useEffect, useMemo, useRef, useState } from 'react';
import { CartesianGrid, Legend, Line, LineChart, ResponsiveContainer, Tooltip, XAxis, YAxis } from 'recharts';
import { ConfirmModal } from '../../../components';
import type { Plan } from '../../../core/generated/plan';
import type { SimulationResult } from '../../../core/generated/projection';
import type { RefData } from '../../../core/generated/refdata';
import type { RateModel } from '../../../core/stress';
import { leverChanges, leversFromPlan, type ScenarioLevers } from '../../../core/storage';
import { useCore } from '../../../state/core';
import { currentYear, usePlanStore } from '../../../state/PlanProvider';
import { withPageCore, type VelCore } from '../../../core';
import { formatAxisDollars, formatRatePercent } from '../../../components/chart';
import { logRecovered } from '../../../app/diagnostics';
import { KeptWorkerClient } from '../../../workers/keptWorker';
import { withNamedRefData } from '../../../workers/refData';
import { formatCurrency } from '../../results/format';
import { Panel } from './StressParts';
import { RateModelCard, SavedScenariosPanel, Slider } from './LeverPanels';
import { useProgressRun } from './useProgressRun';

/** The levers on a copy of the plan; a moved retirement keeps the plan's last year and ends the wages with it. */
function applyExplorerLevers(core: VelCore, plan: Plan, levers: ScenarioLevers): Plan {
  return core.fn('applyExplorerLevers', { plan, levers }) as Plan;
}

interface ProjectionRequest {
  name: 'simulate';
  args: { plan: Plan; options: { currentYear: number; validateInput: false; trace: false }; refData: RefData };
}

/**
 * The levered copy projected in a kept background worker (the progress worker, which
 * names the bundle in force for its own core), so a slider drag never holds the page;
 * a reply to an earlier setting is dropped. Null until the first reply or when the
 * copy cannot be projected.
 */
function useScenarioProjection(scenarioPlan: Plan | null, refData: RefData): SimulationResult | null {
  const core = useCore();
  const client = useRef<KeptWorkerClient<ProjectionRequest, SimulationResult> | null>(null);
  const [shown, setShown] = useState<SimulationResult | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  useEffect(() => {
    if (!scenarioPlan) return;
    client.current ??= new KeptWorkerClient<ProjectionRequest, SimulationResult>({
      createWorker: () =>
        withPageCore(
          new Worker(new URL('../../../workers/progressCall.worker.ts', import.meta.url), { type: 'module' }),
        ),
      onPage: (q) => core.call<SimulationResult>(q.name, withNamedRefData(core, q.args)),
    });
    let live = true;
    void client.current
      // Untraced: the cards and the chart read the summary and each year's net worth, and a
      // traced run's records would only lengthen the reply the worker sends back.
      .run({
        name: 'simulate',
        args: { plan: scenarioPlan, options: { currentYear, validateInput: false, trace: false }, refData },
      })
      .then((run) => {
        if (!live || !run.latest) return;
        if (run.error !== undefined) logRecovered('whatIf.levers', run.error);
        setShown(run.result);
      });
    return () => {
      live = false;
    };
  }, [core, scenarioPlan, refData]);
  return scenarioPlan ? shown : null;
}

interface Headroom {
  currentlySucceeds: boolean;
  breakevenMultiplier: number;
  bindingYear: number | null;
  atCeiling: boolean;
}

function EffectCard({
  title,
  scenario,
  baseline,
  higherIsBetter,
  show,
}: {
  title: string;
  scenario: number | null;
  baseline: number | null;
  higherIsBetter: boolean;
  show: (v: number) => string;
}) {
  const diff = scenario !== null && baseline !== null ? scenario - baseline : null;
  const tone =
    diff === null || diff === 0 ? 'text-slate-500' : diff > 0 === higherIsBetter ? 'text-green-700' : 'text-red-700';
  return (
    <section className="rounded-lg border border-slate-200 bg-white p-3 text-sm">
      <h3 className="m-0 text-xs font-semibold text-slate-500 uppercase">{title}</h3>
      <p className="m-0 text-lg font-semibold tabular-nums">{scenario === null ? '—' : show(scenario)}</p>
      <p className="m-0 text-xs text-slate-500">Baseline: {baseline === null ? '—' : show(baseline)}</p>
      {diff !== null && (
        <p className={`m-0 text-xs font-semibold ${tone}`}>
          {diff >= 0 ? '+' : '−'}
          {show(Math.abs(diff))}
        </p>
      )}
    </section>
  );
}

export function LeversTab() {
  const core = useCore();
  const { plan, result, refData, setPlan, openDoc } = usePlanStore();
  const [levers, setLevers] = useState<ScenarioLevers>(() => leversFromPlan(core, plan));
  const [marketOpen, setMarketOpen] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [status, setStatus] = useState<string | null>(null);
  const fromPlan = useMemo(() => leversFromPlan(core, plan), [core, plan]);
  const model = useMemo<RateModel | null>(() => {
    try {
      return core.fn('rateModel', { plan });
    } catch (e) {
      logRecovered('whatIf.rateModel', e);
      return null;
    }
  }, [core, plan]);
  const changes = useMemo(() => leverChanges(core, levers, plan), [core, levers, plan]);
  const differ = changes.length > 0;
  const scenarioPlan = useMemo<Plan | null>(() => {
    try {
      return applyExplorerLevers(core, plan, levers);
    } catch (e) {
      logRecovered('whatIf.levers', e);
      return null;
    }
  }, [core, plan, levers]);
  const scenario = useScenarioProjection(scenarioPlan, refData);
  // The break-even search projects the plan many times: in the progress worker too.
  const headroom = useProgressRun<Headroom>('solveSpendingHeadroom', plan, {});
  const set = (patch: Partial<ScenarioLevers>) => setLevers((l) => ({ ...l, ...patch }));
  const years = useMemo(() => {
    const byYear = new Map<number, { year: number; baseline?: number; scenario?: number }>();
    for (const y of result?.yearResults ?? []) byYear.set(y.year, { year: y.year, baseline: y.endingNetWorth });
    for (const y of scenario?.yearResults ?? [])
      byYear.set(y.year, { ...(byYear.get(y.year) ?? { year: y.year }), scenario: y.endingNetWorth });
    return [...byYear.values()].sort((a, b) => a.year - b.year);
  }, [result, scenario]);
  const horizon = plan.retirement.horizonYears;
  const wholePct = (v: number) => formatRatePercent(v, 0);
  return (
    <div className="space-y-4">
      {status && (
        <p className="m-0 flex items-center gap-2 rounded bg-teal-50 p-2 text-sm" role="status">
          {status}
          <button type="button" className="underline" onClick={() => setStatus(null)}>
            Dismiss
          </button>
        </p>
      )}
      {model && <RateModelCard model={model} />}
      <Panel title="Sensitivity test" trainingId="training-levers-sliders">
        <Slider
          label="Retirement start year"
          help="The first year the plan uses retirement spending and retirement income."
          min={currentYear}
          max={currentYear + 25}
          step={1}
          value={levers.retirementYear}
          onChange={(v) => set({ retirementYear: v })}
          show={String}
        />
        <Slider
          label="Spending"
          help="Scales every budget line, medical premium, and vehicle expense together."
          min={0.5}
          max={1.75}
          step={0.05}
          value={levers.spendingMultiplier}
          onChange={(v) => set({ spendingMultiplier: v })}
          show={wholePct}
        />
        {headroom &&
          (headroom.atCeiling && headroom.currentlySucceeds ? (
            <p className="m-0 text-sm">The plan lasts even at the highest spending setting.</p>
          ) : headroom.currentlySucceeds ? (
            <p className="m-0 text-sm text-green-700">
              Break-even: {wholePct(headroom.breakevenMultiplier)}
              {headroom.bindingYear ? `; above it, the portfolio empties by ${headroom.bindingYear}.` : '.'}
            </p>
          ) : (
            <p className="m-0 text-sm text-red-700">
              Break-even: {wholePct(headroom.breakevenMultiplier)}; the plan lasts only at or below that setting.
            </p>
          ))}
        <button type="button" className="text-sm text-teal-700 underline" onClick={() => setMarketOpen((o) => !o)}>
          Market assumptions
        </button>
        {marketOpen && (
          <>
            <Slider
              label="Rate of return"
              help={`${model?.targetReturn.planDefault ?? ''} ${
                model?.accountsWithOwnRate
                  ? 'Changing this shifts every account rate while retaining the account mix.'
                  : 'Drives portfolio growth.'
              }`.trim()}
              min={0}
              max={0.15}
              step={0.0025}
              value={levers.targetReturn}
              onChange={(v) => set({ targetReturn: v })}
              show={formatRatePercent}
            />
            <Slider
              label="Inflation"
              help={`${model?.inflation.planDefault ?? ''} Escalates spending, tax brackets, IRMAA tiers, and most income streams.`.trim()}
              min={0}
              max={0.1}
              step={0.0025}
              value={levers.inflation}
              onChange={(v) => set({ inflation: v })}
              show={formatRatePercent}
            />
          </>
        )}
        <div className="flex gap-2" data-training-id="training-levers-apply-reset">
          <button
            type="button"
            disabled={!differ}
            className="rounded border border-slate-300 px-3 py-1 text-sm disabled:opacity-50"
            onClick={() => setLevers(fromPlan)}
          >
            Reset to plan
          </button>
          <button
            type="button"
            disabled={!differ}
            className="rounded bg-teal-700 px-3 py-1 text-sm text-white disabled:opacity-50"
            onClick={() => setConfirming(true)}
          >
            Apply to plan
          </button>
        </div>
        {differ && (
          <div className="flex flex-wrap items-center gap-2 text-xs" data-training-id="training-levers-changed-chips">
            <span className="font-semibold">Asking:</span>
            {changes.map((c) => (
              <span key={c.label} className="rounded-full bg-slate-100 px-2 py-0.5">
                {c.label} {c.from} → {c.to}
              </span>
            ))}
          </div>
        )}
      </Panel>
      <div className="grid gap-3 md:grid-cols-3" data-training-id="training-levers-effect-cards">
        <EffectCard
          title="Plan funding"
          scenario={scenario?.summary.yearsLasted ?? null}
          baseline={result?.summary.yearsLasted ?? null}
          higherIsBetter
          show={(v) => `${v} yr / ${horizon}`}
        />
        <EffectCard
          title="Ending investments"
          scenario={scenario?.summary.terminalBalance ?? null}
          baseline={result?.summary.terminalBalance ?? null}
          higherIsBetter
          show={formatCurrency}
        />
        <EffectCard
          title="income taxes (lifetime)"
          scenario={scenario?.summary.totalTaxesPaid ?? null}
          baseline={result?.summary.totalTaxesPaid ?? null}
          higherIsBetter={false}
          show={formatCurrency}
        />
      </div>
      <Panel title="Net worth — baseline vs. scenario">
        <div className="h-72">
          <ResponsiveContainer width="100%" height="100%">
            <LineChart data={years}>
              <CartesianGrid stroke="var(--chart-grid)" />
              <XAxis dataKey="year" />
              <YAxis tickFormatter={formatAxisDollars} />
              <Tooltip labelFormatter={(y) => `Year ${y}`} formatter={(v) => formatCurrency(Number(v))} />
              <Legend />
              <Line
                dataKey="baseline"
                name="Baseline (saved plan)"
                stroke="#334155"
                dot={false}
                isAnimationActive={false}
              />
              <Line
                dataKey="scenario"
                name="Scenario (sliders)"
                stroke="#0f766e"
                strokeDasharray="6 4"
                dot={false}
                isAnimationActive={false}
              />
            </LineChart>
          </ResponsiveContainer>
        </div>
      </Panel>
      <SavedScenariosPanel
        core={core}
        plan={plan}
        planPath={openDoc.path}
        refData={refData}
        model={model}
        levers={levers}
        planLevers={fromPlan}
        setLevers={setLevers}
        scenarioPlan={(l) => applyExplorerLevers(core, plan, l)}
        setStatus={setStatus}
      />
      {confirming && (
        <ConfirmModal
          title="Apply scenario settings to the active plan?"
          body="Retirement timing, spending, return, inflation, Social Security COLA, and policy assumptions will be committed to the active plan. Review the scenario values before continuing."
          confirmLabel="Apply to plan"
          onCancel={() => setConfirming(false)}
          onConfirm={() => {
            const next = applyExplorerLevers(core, plan, levers);
            setPlan(next);
            // The levers are read again from the applied plan: kept as they were, a
            // second apply would scale the already scaled spending again.
            setLevers(leversFromPlan(core, next));
            setConfirming(false);
            setStatus('Scenario settings applied to the active plan.');
          }}
        />
      )}
    </div>
  );
}
