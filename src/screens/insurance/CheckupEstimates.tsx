// The check-up's quick estimates beside the first-death and policies questions: how much
// life cover would keep the survivor at the household's standard (the coarse need sweep,
// in the background worker), and whether keeping the first cash-value policy beats
// surrendering it on the numbers. Neither changes the plan.
import { useMemo, useState } from 'react';
import { BreadcrumbLink, Button } from '../../components';
import type { Plan } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { logRecovered } from '../../app/diagnostics';
import { useContingencySolve } from '../../workers/useContingencySolve';
import { withNamedRefData } from '../../workers/refData';
import { formatCurrency } from '../results/format';
import { rankOptions, type OutcomeRanking } from '../strategy/comparison';
import { SHARED_LIVING_FACTOR } from './careAnswer';
import { compareSurrender, defaultSurrenderDestination, DEFAULT_SURRENDER_TAX_RATE } from './surrender';
import { coverEstimate } from './survivorProtection';

const ESTIMATE_BOX = 'mt-3 rounded border border-slate-200 bg-slate-50 p-3 text-sm';

/** "How much cover would it take?": both spouses' coarse need curves, kept while the screen is open. */
export function SurvivorCoverAnswer({ plan }: { plan: Plan }) {
  const { refData } = usePlanStore();
  const solve = useContingencySolve(plan, refData);
  const estimate = useMemo(() => (solve.result ? coverEstimate(plan, solve.result) : null), [plan, solve.result]);
  const run = () =>
    solve.run({
      currentYear,
      targetBasis: 'smoothedStandard',
      sharedLivingFactor: SHARED_LIVING_FACTOR,
      granularity: 'coarse',
    });
  return (
    <div className={ESTIMATE_BOX} data-training-id="training-checkup-survivor-answer" data-testid="checkup-cover">
      {!estimate ? (
        <div className="flex flex-wrap items-center gap-3">
          <Button onClick={run} disabled={solve.running} data-testid="checkup-cover-run">
            {solve.running ? 'Working…' : 'How much cover would it take?'}
          </Button>
          {solve.running && solve.progress && solve.progress.total > 0 && (
            <span className="text-slate-600">
              Testing death year {solve.progress.done} of {solve.progress.total}…
            </span>
          )}
        </div>
      ) : (
        <div className="space-y-2" data-testid="checkup-cover-answer">
          {estimate.needs ? (
            <>
              <p className="m-0">
                To keep the survivor at the household&apos;s standard whichever year the first death falls in, the cover
                needed is:
              </p>
              <ul className="m-0 list-disc pl-5">
                {estimate.needs.map((n) => (
                  <li key={n.who}>
                    if {n.who} dies first — {n.amount}
                  </li>
                ))}
              </ul>
            </>
          ) : (
            <p className="m-0">
              {estimate.shortfallYear === null
                ? "Whichever year the first death falls in, the survivor stays at the household's standard on what this plan already holds. No additional cover is needed."
                : "In every year life cover could make a difference, the survivor stays at the household's standard on what this plan already holds. No additional cover is needed."}
            </p>
          )}
          {estimate.shortfallYear !== null && (
            <p className="m-0 text-amber-800">
              Short in {estimate.shortfallYear} with both alive — a spending question, not insurance.
            </p>
          )}
          {estimate.atCeiling && (
            <p className="m-0 text-amber-800">
              At least one of those is not a real quote-able figure. The search stopped without finding any amount of
              cover that funds the target, so what is shown is the largest sum it proved was not enough. A shortfall
              that no life policy closes is usually telling you something about the spending target rather than about
              insurance.
            </p>
          )}
          <p className="m-0 text-xs text-slate-600">
            This is cover on top of any term policy already in the plan, sized to the worst year a first death could
            fall in, from the quicker sweep of death years.{' '}
            <BreadcrumbLink to="/survivor-protection" className="text-blue-700 underline">
              The full sweep
            </BreadcrumbLink>{' '}
            draws the whole curve, prices the cover and can add it to your plan.
          </p>
        </div>
      )}
      {solve.error && <p className="m-0 mt-2 text-red-700">{solve.error}</p>}
    </div>
  );
}

interface SurrenderVerdict {
  ranking: OutcomeRanking;
  destination: string;
}

/** "Is it worth keeping?": the first cash-value policy kept against surrendered into the largest taxable account. */
export function SurrenderAnswer({ plan }: { plan: Plan }) {
  const core = useCore();
  const { refData } = usePlanStore();
  const policy = plan.policies.find((p) => p.cashValue > 0);
  const destination = useMemo(() => defaultSurrenderDestination(core, plan), [core, plan]);
  const [running, setRunning] = useState(false);
  const [verdict, setVerdict] = useState<SurrenderVerdict | null>(null);
  const [failed, setFailed] = useState(false);
  if (!policy) return null;
  if (!destination)
    return (
      <div className={ESTIMATE_BOX} data-training-id="training-checkup-surrender-answer">
        No taxable account to receive the surrender cash, so no estimate.
      </div>
    );
  if (policy.moneyType !== 'pre-tax' && (policy.costBasisTodayDollars ?? null) === null)
    return (
      <div className={ESTIMATE_BOX} data-training-id="training-checkup-surrender-answer">
        No cost basis for {policy.description.trim() || 'this policy'}, so no verdict.{' '}
        <BreadcrumbLink to="/assets" className="text-blue-700 underline">
          Record the cost basis →
        </BreadcrumbLink>
      </div>
    );
  const destinationName = destination.description.trim() || 'your largest account';
  const run = () => {
    if (running) return;
    setRunning(true);
    setFailed(false);
    const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
    // After a zero-delay timer, so "Working…" paints before the two projections.
    setTimeout(() => {
      try {
        const r = compareSurrender(
          core,
          plan,
          {
            policyId: policy.id,
            destinationAccountId: destination.id,
            assumedOrdinaryTaxRate: DEFAULT_SURRENDER_TAX_RATE,
            assumedSurrenderChargePct: 0,
          },
          { currentYear, ...(namedRefData ? { refData: namedRefData } : {}) },
        );
        const ranking =
          r?.status === 'compared'
            ? rankOptions(core, [
                { key: 'keepPolicy', label: 'Keeping it', summary: r.keepPolicy, standard: null, risk: null },
                { key: 'surrender', label: 'Surrendering it', summary: r.surrender, standard: null, risk: null },
              ])
            : null;
        if (ranking) setVerdict({ ranking, destination: destinationName });
        else setFailed(true);
      } catch (e) {
        logRecovered('SurrenderAnswer.run', e);
        setFailed(true);
      } finally {
        setRunning(false);
      }
    }, 0);
  };
  return (
    <div className={ESTIMATE_BOX} data-training-id="training-checkup-surrender-answer" data-testid="checkup-surrender">
      {!verdict ? (
        <Button onClick={run} disabled={running} data-testid="checkup-surrender-run">
          {running ? 'Working…' : 'Is it worth keeping?'}
        </Button>
      ) : (
        <div className="space-y-2" data-testid="checkup-surrender-answer">
          <p className="m-0">
            On the numbers alone, {verdict.ranking.winner.label.toLowerCase()} leaves you{' '}
            {verdict.ranking.decidedBySurvival
              ? 'with money that lasts your whole plan, where the other does not'
              : `${formatCurrency(verdict.ranking.terminalDelta)} better off at the end (investments plus cash value)`}
            .
          </p>
          {!verdict.ranking.decidedBySurvival && (
            <p className="m-0 text-xs text-slate-500">{verdict.ranking.materialityNote}</p>
          )}
          <p className="m-0">
            That is not the decision, though. Cashing a policy in permanently gives up its death benefit, and no
            arithmetic here can tell you whether losing that coverage is acceptable — that depends on who would still
            need it.
          </p>
          <p className="m-0 text-xs text-slate-600">
            Assumes the money goes into {verdict.destination}, is taxed at 24% on the gain above your cost basis, and
            that the policy carries no surrender charge — each one moves the answer.{' '}
            <BreadcrumbLink to="/insurance-surrender" className="text-blue-700 underline">
              Change any of those →
            </BreadcrumbLink>
          </p>
        </div>
      )}
      {failed && (
        <p className="m-0 mt-2 text-red-700">
          That did not finish. The full comparison on Insurance Surrender runs the same figures with the assumptions
          spelled out.
        </p>
      )}
    </div>
  );
}
