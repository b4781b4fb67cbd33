// The trust-fund shortfall tab: a read-only ladder of benefit cuts measured against
// benefits paid in full, and below it the plan's own benefit reduction, which is a
// saved plan assumption.
import { Link } from 'react-router';
import { benefitCutImpact, type BenefitCutLadderAnswer } from '../../../core/stress';
import type { SsReduction } from '../../../core/generated/plan';
import { useCore } from '../../../state/core';
import { usePlanStore } from '../../../state/PlanProvider';
import { formatCurrency } from '../../results/format';
import { Panel, Working } from './StressParts';
import { useProgressRun } from './useProgressRun';
import { failedRun } from './useStressRun';

const pct = (f: number) => `${Math.round(f * 1000) / 10}%`;

function LadderPanel() {
  const { plan } = usePlanStore();
  // Several projections of the plan: in the progress worker, whichever bundle is in force.
  const answer = useProgressRun<BenefitCutLadderAnswer>('benefitCutLadder', plan, {}, failedRun);
  const ladder = answer?.ladder;
  return (
    <Panel title="How exposed are you to a benefit cut?">
      <p className="m-0 text-xs text-slate-500">
        The trustees&apos; projection is arithmetic under unchanged law, not a forecast, so several depths are shown
        without likelihoods: read the slope, not one row. A cut is a percentage of whatever is paid, so claiming early
        to get ahead of it is no answer (see the{' '}
        <Link to="/ss-optimizer" className="text-teal-700 underline">
          Social Security optimizer
        </Link>
        ). This comparison never changes the saved plan.
      </p>
      {!answer ? (
        <Working />
      ) : !ladder ? (
        <p className={`m-0 text-sm ${answer.status === 'failed' ? 'text-red-700' : 'text-slate-700'}`} role="status">
          {answer.message}
        </p>
      ) : (
        <div className="space-y-3 text-sm" data-training-id="training-ss-reduction-stress">
          {ladder.planAlreadyAssumesAReduction && (
            <p className="m-0 rounded border border-amber-300 bg-amber-50 p-2 text-amber-900">
              Your plan already has a benefit reduction switched on below. Every figure here is measured against your
              benefits in full, so the comparison still shows the whole exposure rather than only what is left after the
              cut you have already assumed.
            </p>
          )}
          <table className="w-full text-left text-sm">
            <thead>
              <tr className="border-b border-slate-200 text-xs text-slate-500">
                <th className="py-1">Scenario</th>
                <th>Lifetime Social Security</th>
                <th>Given up</th>
                <th>Essentials covered</th>
                <th>Portfolio runs dry</th>
              </tr>
            </thead>
            <tbody>
              <tr className="border-b border-slate-100">
                <td className="py-1">Benefits paid in full</td>
                <td className="tabular-nums">{formatCurrency(ladder.baselineLifetimeSs)}</td>
                <td>—</td>
                <td>{ladder.baselineEssentialsCovered ? 'Yes' : 'No'}</td>
                <td>{ladder.baselineDepletionYear ?? 'Never'}</td>
              </tr>
              {ladder.outcomes.map((o) => (
                <tr key={`${o.rung.percentReduction}-${o.rung.startYear}`} className="border-b border-slate-100">
                  <td className="py-1">
                    {pct(o.rung.percentReduction)} cut <span className="text-slate-500">from {o.rung.startYear}</span>
                  </td>
                  <td className="tabular-nums">{formatCurrency(o.lifetimeSs)}</td>
                  <td className="text-red-700 tabular-nums">−{formatCurrency(o.lifetimeSsLost)}</td>
                  <td className={o.essentialsCovered ? '' : 'text-red-700'}>{o.essentialsCovered ? 'Yes' : 'No'}</td>
                  <td>{o.depletionYear ?? 'Never'}</td>
                </tr>
              ))}
            </tbody>
          </table>
          <p className="m-0">
            <strong>{ladder.findingText}</strong>
            {ladder.finding === 'notCovered' ? (
              <>
                {' '}
                Worth closing that first, on{' '}
                <Link to="/lifetime-income" className="text-teal-700 underline">
                  Lifetime Income
                </Link>
                .
              </>
            ) : (
              ladder.findingDetail
            )}
          </p>
        </div>
      )}
    </Panel>
  );
}

function ReductionPanel() {
  const core = useCore();
  const { plan, result, updatePlan } = usePlanStore();
  const reduction = plan.retirement.ssReduction;
  const set = (patch: Partial<SsReduction>) =>
    updatePlan((p) => ({
      ...p,
      retirement: { ...p.retirement, ssReduction: { ...p.retirement.ssReduction, ...patch } },
    }));
  const impact = reduction.enabled && result ? benefitCutImpact(core, reduction, result) : null;
  return (
    <Panel title="Trust-fund shortfall scenario" trainingId="training-trustfund-panel">
      {/* The 2025 Trustees Report: OASI alone depleted in 2033 (77 % payable), OASI and
          DI combined in 2034 (81 % payable). */}
      <p className="m-0 text-xs text-slate-500">
        The SSA trustees&apos; 2025 report projects the retirement (OASI) trust fund will be depleted in 2033, after
        which payroll tax revenue alone would cover about 77% of scheduled benefits; the combined retirement and
        disability funds last to 2034, with 81% payable, unless Congress acts. Enable this to stress-test your plan
        against a benefit cut.
      </p>
      <p className="m-0 rounded border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900">
        This setting is saved to your plan and affects every screen — Income, Projection, reports, and all charts will
        reflect the cut while it is enabled.
      </p>
      <label className="flex items-center gap-2 text-sm">
        <input type="checkbox" checked={reduction.enabled} onChange={(e) => set({ enabled: e.target.checked })} />
        Apply benefit reduction to all SS streams
      </label>
      {reduction.enabled && (
        <div className="grid gap-3 text-sm md:grid-cols-2">
          <label className="block">
            <span className="block font-medium">Start year</span>
            <input
              type="number"
              min={2025}
              max={2100}
              className="mt-1 w-28 rounded border border-slate-300 px-2 py-1"
              defaultValue={reduction.startYear}
              onBlur={(e) => {
                const v = e.target.value.trim();
                if (v === '') return;
                const year = Math.round(Number(v));
                if (Number.isFinite(year)) set({ startYear: Math.min(2100, Math.max(2025, year)) });
              }}
            />
            <span className="mt-1 block text-xs text-slate-500">
              Benefits are reduced from this year forward. Trustees&apos; midpoint: 2034.
            </span>
          </label>
          <label className="block">
            <span className="block font-medium">
              Reduction percentage <span className="tabular-nums">{Math.round(reduction.percentReduction * 100)}%</span>
            </span>
            <input
              type="range"
              min={5}
              max={50}
              step={1}
              className="mt-1 w-full"
              value={Math.round(reduction.percentReduction * 100)}
              onChange={(e) => set({ percentReduction: Number(e.target.value) / 100 })}
            />
            <span className="mt-1 block text-xs text-slate-500">
              Trustees&apos; projection: 23% cut. Higher = more conservative stress test.
            </span>
          </label>
        </div>
      )}
      {impact && (
        <div className="rounded border border-slate-200 bg-slate-50 p-2 text-sm">
          <p className="m-0">{impact.text}</p>
          {impact.active ? (
            <p className="m-0 mt-1">
              This is already reflected in all charts and the Projection table.{' '}
              <Link to="/projection" className="text-teal-700 underline">
                Open Projection →
              </Link>
            </p>
          ) : (
            <p className="m-0 mt-1">
              <Link to="/income" className="text-teal-700 underline">
                Income screen
              </Link>
            </p>
          )}
        </div>
      )}
    </Panel>
  );
}

export function TrustFundTab() {
  return (
    <div className="space-y-4">
      <LadderPanel />
      <ReductionPanel />
    </div>
  );
}
