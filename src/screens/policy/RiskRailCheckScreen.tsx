// Guardrails reliability: the risk-based policy reads its risk from a precomputed table;
// this re-asks the question with the complete engine at states the plan's own
// projection passes through (the core's `auditRiskRails`, in the progress worker) and
// says whether both would take the same guardrail action. It never writes the plan.
import { useEffect, useMemo, useState } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  HoverTip,
  LearnMore,
  SectionPanel,
  useCollapsedSections,
} from '../../components';
import type { RiskBasedSpending } from '../../core/generated/plan';
import {
  auditRiskRailsCall,
  defaultBacktestAllocation,
  defaultSeriesId,
  type RiskAuditResult,
  type RiskAuditSample,
} from '../../core/railAudit';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { monteCarloStdDev } from '../../state/monteCarloOptions';
import { usePlanStore } from '../../state/PlanProvider';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { useFiguresPlan } from '../strategy/figuresPlan';
import { Figure, ScanProgress } from '../strategy/StrategyKit';
import { ViewButtons } from '../strategy/ViewButtons';

type View = 'decision' | 'samples' | 'method';
const VIEWS: Array<{ key: View; label: string }> = [
  { key: 'decision', label: 'Decision' },
  { key: 'samples', label: 'Sampled years' },
  { key: 'method', label: 'Method' },
];

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const pct1 = (share: number) => `${(share * 100).toFixed(1)}%`;
/** A risk difference in percentage points, one decimal, "+" before a positive one. */
const gapText = (gap: number) => `${gap > 0 ? '+' : ''}${(gap * 100).toFixed(1)}`;

const FAILED = 'The check could not be completed. The error has been recorded in the diagnostics log.';
const NO_RAIL = 'No rail this year — too early for the rails to have any of your own withdrawal history to average';

function SampleTable({ samples }: { samples: RiskAuditSample[] }) {
  return (
    <div className="overflow-x-auto">
      <table className="w-full text-sm" data-testid="rail-audit-samples">
        <thead>
          <tr className="text-xs text-slate-500">
            <th className="py-1 pr-3 text-left font-medium">Year</th>
            <th className="py-1 pr-3 text-right font-medium">Portfolio</th>
            <th className="py-1 pr-3 text-right font-medium">Your rail used</th>
            <th className="py-1 pr-3 text-right font-medium">Table (fallback)</th>
            <th className="py-1 pr-3 text-right font-medium">Full engine</th>
            <th className="py-1 pr-3 text-right font-medium">Gap</th>
            <th className="py-1 text-left font-medium">Table and engine agree?</th>
          </tr>
        </thead>
        <tbody>
          {samples.map((s) => {
            const agree = (s.surfaceFires ?? null) === (s.engineFires ?? null);
            return (
              <tr key={s.year} className="border-t border-slate-100" data-year={s.year}>
                <td className="py-1 pr-3">{s.year}</td>
                <td className="py-1 pr-3 text-right tabular-nums">${GROUPED.format(Math.round(s.portfolio))}</td>
                <td className="py-1 pr-3 text-right tabular-nums">
                  {s.railRisk === undefined ? (
                    <HoverTip text={NO_RAIL}>
                      <span>—</span>
                    </HoverTip>
                  ) : (
                    pct1(s.railRisk)
                  )}
                </td>
                <td className="py-1 pr-3 text-right tabular-nums">{pct1(s.surfaceRisk)}</td>
                <td className="py-1 pr-3 text-right tabular-nums">{pct1(s.engineRisk)}</td>
                <td
                  className={`py-1 pr-3 text-right tabular-nums ${s.gap > 0 ? 'bg-amber-50 font-semibold text-amber-800' : ''}`}
                >
                  {gapText(s.gap)}
                </td>
                <td className="py-1">{agree ? 'yes' : 'no — they would act differently at this state'}</td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function Method({ result }: { result: RiskAuditResult }) {
  const p = result.provenance;
  return (
    <div className="space-y-2 text-sm text-slate-700" data-testid="rail-audit-method">
      <p className="m-0">
        Each sampled year has three readings. &quot;Your rail used&quot; is the risk figure that actually moved spending
        that year. &quot;Full engine&quot; re-runs the whole plan from that point — the full tax code, Medicare
        premiums, required distributions — over real market histories and counts how often it falls short.
        &quot;Table&quot; is a general approximation read from the precomputed risk table; it is the fallback for a year
        without a rail and is shown here for interest.
      </p>
      <p className="m-0">
        The gap compares the first two. A positive gap means the rail was optimistic: it would wait too long before
        cutting. A negative gap means it is more cautious than the plan warrants, which costs spending rather than
        safety. This run sampled {p.sampledStates} states with {p.innerPaths} complete projections each, from seed{' '}
        {p.seed}, and counted a run as failed when{' '}
        {p.failureDefinition === 'totalUnfunded' ? 'the money ran out' : 'essential spending went unfunded'}.
      </p>
    </div>
  );
}

function RiskLensPanel({ policy }: { policy: RiskBasedSpending }) {
  const core = useCore();
  const { plan: storePlan, refData } = usePlanStore();
  const plan = useFiguresPlan(storePlan);
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [result, setResult] = useState<RiskAuditResult | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [view, setView] = useState<View>('decision');
  const [client] = useState(() => new ProgressCallClient());
  useEffect(() => () => client.terminate(), [client]);

  const run = () => {
    setError(null);
    setBusy(true);
    setProgress(null);
    const settings = {
      cutTriggerRisk: policy.cutTriggerRisk,
      raiseTriggerRisk: policy.raiseTriggerRisk,
      stdDev: monteCarloStdDev(core, plan),
      allocation: plan.settings.monteCarlo.allocation ?? defaultBacktestAllocation(core),
      seriesId: defaultSeriesId(core),
    };
    void client.runCall(auditRiskRailsCall(plan, refData, settings), setProgress).then((r) => {
      if (!r.latest) return;
      setBusy(false);
      setProgress(null);
      if (r.result) {
        setResult(r.result);
        return;
      }
      // A failed run says so; an earlier result stays on screen beneath the sentence.
      logError('RiskLensPanel.audit', new Error(r.error ?? 'The check stopped before it finished.'));
      setError(FAILED);
    });
  };

  const hasValue = result !== null || error !== null;
  const collapsed = isCollapsed('risk-audit', { defaultCollapsed: true, hasValue });
  const differ = result?.disagreements.length ?? 0;
  return (
    <SectionPanel
      id="risk-audit"
      data-training-id="training-risk-check-audit"
      title="Reliability check"
      hint="Checks the rail table against selected states from this household's complete plan."
      collapsed={collapsed}
      onToggleCollapse={() => toggleSection('risk-audit', { defaultCollapsed: true, hasValue })}
      help={
        <LearnMore title="Why this check exists">
          <p>
            The risk number that moves your spending is read from a simple table of years remaining, withdrawal rate,
            stock share and the growth of withdrawals. Your plan has more in it: taxes, Medicare premiums, required
            distributions and, for a couple, two deaths.
          </p>
          <p>
            This check asks the same question again with the whole engine, starting from states your own projection
            passes through. A positive gap means the table was optimistic — the direction in which a rail waits too long
            to cut.
          </p>
          <p>It takes a few seconds, because every sampled year runs a batch of complete projections.</p>
        </LearnMore>
      }
    >
      <div className="space-y-3" data-testid="rail-audit">
        {!result && (
          <p className="m-0 text-sm text-slate-700">
            Check whether the shortcut and the full plan would make the same guardrail decision.
          </p>
        )}
        {result && (
          <>
            <div className="grid gap-3 sm:grid-cols-3" data-testid="rail-audit-strip">
              <Figure
                label="Guardrail action"
                value={differ === 0 ? 'Same in every sampled year' : `${differ} sampled years differ`}
              />
              <Figure label="Largest risk difference" value={`${(result.worstGap * 100).toFixed(1)} points`} />
              <Figure label="Plan change" value="None" />
            </div>
            <ViewButtons name="Reliability check view" views={VIEWS} view={view} setView={setView} />
            {view === 'decision' && (
              <p className="m-0 text-sm" data-testid="rail-audit-decision">
                {differ === 0
                  ? 'The table and the complete plan would make the same guardrail decision in every sampled year.'
                  : 'Some sampled years would lead the table and complete plan to different guardrail actions. Review those dates before relying on the shortcut.'}
              </p>
            )}
            {view === 'samples' && <SampleTable samples={result.samples} />}
            {view === 'method' && <Method result={result} />}
          </>
        )}
        <div className="flex flex-wrap items-center gap-3">
          <Button
            variant={result ? 'secondary' : 'primary'}
            disabled={busy}
            onClick={run}
            data-training-id="training-risk-check-run-button"
          >
            {busy ? 'Checking…' : result ? 'Check again' : 'Run reliability check'}
          </Button>
        </div>
        {busy && progress && progress.total > 0 && (
          <ScanProgress done={progress.done} total={progress.total} testId="rail-audit-progress" />
        )}
        {error && (
          <p className="m-0 text-sm text-red-800" role="alert" data-testid="rail-audit-error">
            {error}
          </p>
        )}
      </div>
    </SectionPanel>
  );
}

export default function RiskRailCheckScreen() {
  const { plan } = usePlanStore();
  const policy = plan.retirement.spendingPolicy;
  const riskBased = useMemo(() => (policy.kind === 'riskBased' ? policy : null), [policy]);
  return (
    <div className="space-y-4 p-4" data-testid="risk-rail-check-screen">
      <CommonScreenHeader
        eyebrow="Tools / Validation"
        heading={<span data-training-id="training-risk-check-heading">Guardrails reliability</span>}
        question="Do the fast guardrail estimates agree with the complete plan engine?"
      />
      {riskBased ? (
        <>
          <div className="grid gap-3 sm:grid-cols-3">
            <Figure label="Current spending policy" value="Risk-based guardrails" line="This check is read-only." />
          </div>
          <RiskLensPanel policy={riskBased} />
        </>
      ) : (
        <SectionPanel title="Risk-based guardrails are not selected">
          <p className="m-0 text-sm text-slate-700" data-testid="rail-check-not-risk-based">
            This reliability check applies only to the risk-based policy. The current spending method has no rail table
            to validate.{' '}
            <BreadcrumbLink className="text-blue-600 hover:underline" to="/withdrawal-strategy">
              Review withdrawal policy
            </BreadcrumbLink>
          </p>
        </SectionPanel>
      )}
    </div>
  );
}
