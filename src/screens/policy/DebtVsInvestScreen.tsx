// Put an extra monthly amount toward a mortgage or vehicle loan, or invest it: both
// futures projected whole by the core's `compareDebtToInvesting` in the progress
// worker, laid out with the strategy workrooms' staged comparison. "Apply to plan"
// is the one write: the loan's payment raised and its new payoff year set.
import { useEffect, useMemo, useState } from 'react';
import { BreadcrumbLink, Button, CommonScreenHeader, HoverTip, LearnMore, NumericInput } from '../../components';
import {
  applyExtraLoanPayment,
  compareDebtToInvestingCall,
  debtLoans,
  findOneOffBreakEvenCall,
  investDestinationIds,
  type DebtComparisonView,
} from '../../core/oneOff';
import { breakEvenSpec, constantTargetReturn, type RankingOption } from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from '../results/format';
import type { ComparisonOption } from '../strategy/comparison';
import { ComparisonStages } from '../strategy/ComparisonStages';
import { useFiguresPlan } from '../strategy/figuresPlan';
import { OptionRankingCard } from '../strategy/OptionRankingCard';
import { stageProps, useComparisonStages } from '../strategy/useComparisonStages';
import { ViewButtons } from '../strategy/ViewButtons';
import { Field, FoldingPanel, INPUT_CLASS, OtherDecisionsLink, RunFailure } from './DecisionKit';
import { useDecisionRun } from './useDecisionRun';

type View = 'decision' | 'evidence' | 'setup';
const VIEWS: Array<{ key: View; label: string }> = [
  { key: 'decision', label: 'Decision' },
  { key: 'evidence', label: 'Evidence' },
  { key: 'setup', label: 'Set up' },
];

const GROUPED = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

interface Applied {
  key: string;
  loanLabel: string;
  extra: number;
  payoffYear: number | null;
}

/** The applied record's key: this loan and this amount. */
const appliedKey = (loanKey: string, extra: number) => `${loanKey}:${extra}`;

function caveats(newPayoffYear: number | null) {
  return [
    <>
      Paying down debt is a <strong>guaranteed</strong> return equal to the loan&apos;s interest rate. Investing is not
      guaranteed — it depends on this plan&apos;s return assumptions actually panning out. The deterministic table above
      contains no bad decade, so it flatters the investing side by construction; that&apos;s what the risk check below
      is for.
    </>,
    <>
      A paid-off home has value this model can&apos;t price — the peace of mind of a smaller fixed obligation, and more
      room to absorb a job loss or a bad year. Those are real reasons to prepay that will never show up as a bigger
      terminal balance.
    </>,
    <>
      The loan&apos;s own payoff year moves under the higher payment ({newPayoffYear ?? 'not within 60 years'}), which
      changes your cash flow for every year in between — not just the ending total.
    </>,
  ];
}

export default function DebtVsInvestScreen() {
  const core = useCore();
  const { plan: storePlan, refData, updatePlan } = usePlanStore();
  const plan = useFiguresPlan(storePlan);
  const loans = useMemo(() => debtLoans(core, plan), [core, plan]);
  const accounts = useMemo(
    () =>
      investDestinationIds(core, plan).map((id) => ({
        id,
        label: plan.investments.find((a) => a.id === id)?.description || 'Untitled account',
      })),
    [core, plan],
  );
  const [view, setView] = useState<View>('decision');
  const [chosenLoan, setLoanKey] = useState('');
  const [extra, setExtra] = useState(200);
  const [chosenAccount, setDestinationId] = useState('');
  const [applied, setApplied] = useState<Applied | null>(null);
  const loan = loans.find((l) => l.key === chosenLoan) ?? loans[0] ?? null;
  const loanKey = loan?.key ?? '';
  const destinationId = accounts.some((a) => a.id === chosenAccount) ? chosenAccount : (accounts[0]?.id ?? '');
  const ready = loan !== null && destinationId !== '';

  const runner = useDecisionRun<DebtComparisonView | null>('decisions.compareDebtToInvesting');
  const { run, clear } = runner;
  const stamp = JSON.stringify([loanKey, extra, destinationId]);
  useEffect(() => {
    if (!ready) {
      clear();
      return;
    }
    void run(compareDebtToInvestingCall(plan, { loanKey, extra, destinationId }, { refData, currentYear }), stamp);
  }, [clear, destinationId, extra, loanKey, plan, ready, refData, run, stamp]);
  const comparison = ready && runner.done?.stamp === stamp ? runner.done.result : null;

  const options = useMemo((): ComparisonOption[] => {
    if (!comparison) return [];
    return [
      { key: 'payDownDebt', label: 'Pay down debt', summary: comparison.payDown, plan: comparison.payDownPlan },
      { key: 'investInstead', label: 'Invest instead', summary: comparison.invest, plan: comparison.investPlan },
    ];
  }, [comparison]);
  const breakEven = useMemo(
    () =>
      comparison
        ? {
            spec: 'return' as const,
            call: findOneOffBreakEvenCall(
              plan,
              'return',
              { kind: 'debtVsInvest', loanKey, extra, destinationId },
              { refData, currentYear },
            ),
          }
        : undefined,
    [comparison, destinationId, extra, loanKey, plan, refData],
  );
  const stages = useComparisonStages(options, plan, refData, { breakEven });
  const spec = useMemo(() => (comparison ? breakEvenSpec(core, plan, 'return') : null), [comparison, core, plan]);
  const assumedReturn = useMemo(() => constantTargetReturn(core, plan), [core, plan]);
  const ranking: RankingOption[] = stages.options.map((o) => ({
    key: o.key,
    label: o.label,
    summary: o.summary,
    standard: o.standard,
    fit: o.key === 'payDownDebt' ? 'Guaranteed; no market risk' : 'Liquid; not guaranteed',
    effort: 'one-time',
  }));
  const accountLabel = accounts.find((a) => a.id === destinationId)?.label ?? '';
  const isApplied = loan !== null && applied?.key === appliedKey(loan.key, extra);
  const newPayoffYear = comparison?.newPayoffYear ?? null;

  const apply = () => {
    if (!loan || !comparison || newPayoffYear === null) return;
    updatePlan((p) => applyExtraLoanPayment(core, p, loan.key, extra, newPayoffYear));
    setApplied({ key: appliedKey(loan.key, extra), loanLabel: loan.label, extra, payoffYear: newPayoffYear });
  };

  const setup = (
    <FoldingPanel
      sectionId="debt-vs-invest-setup"
      trainingId="training-debt-vs-invest-setup"
      title="Set up the comparison"
      help={
        <LearnMore title="What this comparison can and cannot settle">
          <p>
            The loan&apos;s interest rate is known; the investment return is a forecast. The comparison sets a certain
            figure against an uncertain one.
          </p>
          <p>
            A guaranteed return is worth more than an uncertain return of the same expected size, so investing has to
            win by a margin before it is the better choice.
          </p>
          <p>
            Neither the tax on the investment&apos;s gains beyond what the plan already models nor how it feels to owe
            money in a downturn is weighed here.
          </p>
        </LearnMore>
      }
    >
      {loans.length === 0 ? (
        <p className="m-0 text-sm text-slate-700" data-testid="debt-no-loan">
          No loan has a balance and rate yet. Add one on{' '}
          <BreadcrumbLink className="text-blue-600 hover:underline" to="/housing">
            Housing
          </BreadcrumbLink>{' '}
          or{' '}
          <BreadcrumbLink className="text-blue-600 hover:underline" to="/vehicle">
            Vehicle
          </BreadcrumbLink>
          .
        </p>
      ) : (
        <div className="flex flex-wrap items-end gap-4">
          <Field label="Loan to pay down faster">
            <select
              aria-label="Loan to pay down faster"
              className={INPUT_CLASS}
              value={loanKey}
              onChange={(e) => setLoanKey(e.target.value)}
            >
              {loans.map((l) => (
                <option key={l.key} value={l.key}>
                  {l.label}
                </option>
              ))}
            </select>
          </Field>
          <Field label="Extra amount ($/mo, today's dollars)">
            <NumericInput
              aria-label="Extra amount ($/mo, today's dollars)"
              className={INPUT_CLASS}
              value={extra}
              onChange={(v) => setExtra(v ?? 0)}
              min={0}
              max={50_000}
              step={50}
              decimals={0}
              nullable={false}
            />
          </Field>
          {accounts.length === 0 ? (
            <p className="m-0 text-sm text-slate-700" data-testid="debt-no-account">
              No investment accounts yet. Add one on{' '}
              <BreadcrumbLink className="text-blue-600 hover:underline" to="/assets">
                Assets
              </BreadcrumbLink>
              .
            </p>
          ) : (
            <Field label="Or invest it instead, into">
              <select
                aria-label="Or invest it instead, into"
                className={INPUT_CLASS}
                value={destinationId}
                onChange={(e) => setDestinationId(e.target.value)}
              >
                {accounts.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.label}
                  </option>
                ))}
              </select>
            </Field>
          )}
        </div>
      )}
      {loans.length > 0 && accounts.length === 0 && plan.investments.length > 0 && (
        <p className="m-0 mt-2 text-xs text-slate-600">
          Only accounts that take a yearly contribution amount are offered: an account whose contribution is set as a
          share of pay ignores a yearly amount, so the extra would be invested nowhere.
        </p>
      )}
    </FoldingPanel>
  );

  const showResults = view !== 'setup' && loans.length > 0;
  return (
    <div className="space-y-4 p-4" data-testid="debt-vs-invest-screen">
      <CommonScreenHeader
        eyebrow="Debt decision"
        heading={<span data-training-id="training-debt-vs-invest-heading">Pay Down Debt or Invest</span>}
        actions={
          <>
            {loans.length > 0 && (
              <ViewButtons name="Debt comparison view" views={VIEWS} view={view} setView={setView} />
            )}
            <OtherDecisionsLink />
          </>
        }
      />
      {(view === 'setup' || loans.length === 0) && setup}
      {showResults && isApplied && applied && (
        <FoldingPanel
          sectionId="debt-vs-invest-result"
          trainingId="training-debt-vs-invest-result"
          title="Payment updated"
          hint={`+$${GROUPED.format(applied.extra)}/mo on ${applied.loanLabel}`}
        >
          <p className="m-0 text-sm" data-testid="debt-payment-updated">
            Now pays off in <strong>{applied.payoffYear ?? 'the modeled horizon'}</strong>.{' '}
            <BreadcrumbLink className="text-blue-600 hover:underline" to="/housing">
              Review on Housing
            </BreadcrumbLink>
          </p>
        </FoldingPanel>
      )}
      {showResults && !isApplied && runner.failure && <RunFailure what="The comparison" failure={runner.failure} />}
      {showResults && !isApplied && !comparison && !runner.failure && (
        <p className="m-0 text-sm text-slate-600" data-testid="debt-waiting">
          {ready
            ? 'Projecting both futures…'
            : 'No account can take the extra as a yearly contribution yet — Set up shows where to add one.'}
        </p>
      )}
      {showResults && !isApplied && comparison && loan && (
        <FoldingPanel
          sectionId="debt-vs-invest-result"
          trainingId="training-debt-vs-invest-result"
          title="Result"
          hint={`$${GROUPED.format(extra)}/mo: ${loan.label} vs. ${accountLabel}`}
          help={
            <LearnMore title="Reading the result without over-trusting it">
              <p>
                A change of one percentage point in the expected return can flip the answer. Use the break-even to see
                how far the assumption is from that point.
              </p>
              <p>
                When the two options come out close, they are indistinguishable: the projection is not that precise.
                Then liquidity decides — invested money can be reached, paid-down principal cannot.
              </p>
              <p>
                High-interest debt is not a judgment call: no plausible portfolio return reliably beats a loan charging
                well above it.
              </p>
            </LearnMore>
          }
        >
          <div className="space-y-3" data-testid="debt-result">
            <ComparisonStages
              options={stages.options}
              loadBearingAssumption={`your portfolio actually averages ${(assumedReturn * 100).toFixed(1)}%`}
              caveats={caveats(newPayoffYear)}
              showVerdict={view === 'decision'}
              showCaveats={view === 'evidence'}
              showTable={view === 'evidence'}
              {...stageProps(stages, spec)}
            />
            {view === 'decision' && (
              <>
                <OptionRankingCard options={ranking} question="Pay this loan down faster, or invest instead?" />
                <p className="m-0 text-sm" data-testid="debt-payoff-line">
                  Loan paid off by <strong>{newPayoffYear ?? '—'}</strong> paying down,{' '}
                  <strong>{loan.currentPayoffYear ?? 'unchanged'}</strong> investing.
                </p>
                <div className="flex flex-wrap items-center gap-3 rounded-md border border-slate-200 bg-slate-50 p-3">
                  <p className="m-0 flex-1 text-sm text-slate-700">
                    Not saved. Apply adds {formatCurrency(extra)}/mo to {loan.label}.
                  </p>
                  {newPayoffYear === null ? (
                    <HoverTip text="Even this higher payment doesn't outpace interest within 60 years — increase the amount first.">
                      <Button data-training-id="training-debt-vs-invest-apply-button" disabled>
                        Apply to plan
                      </Button>
                    </HoverTip>
                  ) : (
                    <Button data-training-id="training-debt-vs-invest-apply-button" onClick={apply}>
                      Apply to plan
                    </Button>
                  )}
                </div>
              </>
            )}
          </div>
        </FoldingPanel>
      )}
    </div>
  );
}
