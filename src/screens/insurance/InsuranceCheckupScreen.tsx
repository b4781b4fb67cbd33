// The insurance check-up: the household's insurance questions in plain words, each
// answered by the core from the open plan, its findings and its projection, with a
// status chip and the links to the workrooms. The care, cover and surrender estimates
// run on request and change nothing in the plan.
import { useEffect, useMemo, useRef, useState } from 'react';
import { BreadcrumbLink, Button, CommonScreenHeader, SectionPanel, useCollapsedSections } from '../../components';
import type { CareCostAnswer } from '../../core/generated/care';
import type { Plan } from '../../core/generated/plan';
import type { CareScenario } from '../../core/generated/refdata';
import { guaranteedIncomeCoverage } from '../../core/health';
import { insuranceCheckup, type CheckupQuestion } from '../../core/insurance';
import { careScenarios } from '../../core/refdata';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { logRecovered } from '../../app/diagnostics';
import { ProgressCallClient } from '../../workers/progressCall';
import { withNamedRefData } from '../../workers/refData';
import { SurrenderAnswer, SurvivorCoverAnswer } from './CheckupEstimates';
import { ContractPanel } from './ContractPanel';
import { money, perMonth } from './ltcFunding';
import { LtcQuotePanel } from './LtcQuotePanel';
import { careAnswerArgs, careAnswerCall } from './careAnswer';
import { useFirmCare } from './useFirmCare';
import { runStanding, useRunBasis, type RunBasis } from '../strategy/runBasis';

const CHIP: Record<CheckupQuestion['status'], string> = {
  unanswered: 'bg-slate-100 text-slate-700',
  attention: 'bg-amber-100 text-amber-800',
  settled: 'bg-green-100 text-green-800',
};

const TRAINING: Record<CheckupQuestion['key'], string> = {
  care: 'training-checkup-care',
  survivor: 'training-checkup-survivor',
  guaranteedIncome: 'training-checkup-guaranteed-income',
  policies: 'training-checkup-policies',
};

function actionsFor(q: CheckupQuestion, plan: Plan, findingCodes: Set<string>): Array<[string, string]> {
  switch (q.key) {
    case 'care': {
      const enabled = plan.ltcScenarios.some((s) => s.enabled);
      const label = enabled
        ? 'Change the care event →'
        : plan.ltcScenarios.length > 0
          ? 'Turn on a care event →'
          : 'Model a care event →';
      return [
        [label, '/ltc-funding#pa-ltc-scenarios'],
        ['Compare ways to pay for it →', '/ltc-funding'],
      ];
    }
    case 'survivor':
      return [
        [
          plan.retirement.survivorScenario ? 'Change the survivor scenario →' : 'Model one of us dying first →',
          '/what-if?tab=survivor',
        ],
        ['Find the coverage gap →', '/survivor-protection'],
        ['Record a policy we already hold →', '/assets'],
      ];
    case 'guaranteedIncome':
      return [
        ['See the whole income floor →', '/lifetime-income'],
        ['Add income we already have →', '/income'],
      ];
    case 'policies': {
      if (plan.policies.length + plan.termLife.length === 0) return [['Add a policy →', '/assets']];
      if (findingCodes.has('I14_INSURANCE_PREMIUM_NO_BUDGET_EXPENSE'))
        return [
          ['Charge the premium on the policy →', '/assets'],
          ['Or pay it through a Budget line →', '/budget'],
        ];
      return [['Add or edit policies →', '/assets']];
    }
  }
}

function CareAnswer({ plan, couple }: { plan: Plan; couple: boolean }) {
  const core = useCore();
  const { refData } = usePlanStore();
  const firm = useFirmCare();
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const severe = useMemo(() => {
    const events = careScenarios(core, {
      household: plan.ltcRegionalCosts,
      firm: firm.costRows,
      state: plan.taxes.state,
      ...(namedRefData ? { refData: namedRefData } : {}),
    }) as CareScenario[];
    return events.find((e) => e.key === 'severe') ?? events[2];
  }, [core, plan.ltcRegionalCosts, plan.taxes.state, firm.costRows, namedRefData]);
  const [running, setRunning] = useState(false);
  const [kept, setKept] = useState<{ answer: CareCostAnswer; basis: RunBasis; event: string } | null>(null);
  const [failed, setFailed] = useState(false);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);
  const basis = useRunBasis(plan, refData);
  // The practice's care-cost inflation, as the long-term-care room uses it, once read.
  const eventText = JSON.stringify([severe ?? null, firm.careInflation]);
  // An answer for another plan, bundle or care event is not shown as this one's.
  const answer = kept && kept.event === eventText && runStanding(kept.basis, basis) === 'current' ? kept.answer : null;
  const stale = kept !== null && answer === null;
  if (!severe) return null;
  const run = () => {
    if (running || !firm.loaded) return;
    setRunning(true);
    setFailed(false);
    const ranFor = { basis, event: eventText };
    // The solve projects the plan several times: it runs in the progress worker, and a
    // later request ends an earlier one.
    client.current ??= new ProgressCallClient();
    const call = careAnswerCall(plan, careAnswerArgs(severe, couple, firm.careInflation, currentYear), refData);
    void client.current.runCall(call).then((r) => {
      if (!r.latest) return;
      setRunning(false);
      if (r.result) setKept({ ...ranFor, answer: r.result });
      else {
        logRecovered('CareAnswer.run', r.error ?? 'no answer');
        setFailed(true);
      }
    });
  };
  return (
    <div
      className="mt-3 rounded border border-slate-200 bg-slate-50 p-3 text-sm"
      data-training-id="training-checkup-care-answer"
    >
      {stale && (
        <p className="m-0 mb-2 text-amber-800" data-testid="checkup-care-stale">
          The plan or the reference data changed since this estimate was made, so it is no longer shown. Ask again to
          see it for the plan as it is now.
        </p>
      )}
      {!answer ? (
        <div className="flex flex-wrap items-center gap-3">
          <Button onClick={run} disabled={running || !firm.loaded} data-testid="checkup-care-run">
            {running ? 'Working…' : couple ? 'What would it cost us?' : 'What would it cost me?'}
          </Button>
          <span className="text-slate-600">
            {severe.label} care: {severe.shape}
          </span>
        </div>
      ) : (
        <div className="space-y-1" data-testid="checkup-care-answer">
          <p className="m-0">
            Paying for {severe.shape} out of your own money would take {money(answer.amountTodayDollars)} in today's
            dollars
            {answer.shareOfPortfolio !== null
              ? ` — ${Math.round(answer.shareOfPortfolio * 100)}% of what you have invested`
              : ''}
            .
          </p>
          {couple && answer.survivorStandardBefore !== null && answer.survivorStandardAfter !== null && (
            <p className="m-0">
              Spending it would drop what your survivor can live on from {perMonth(answer.survivorStandardBefore)} to{' '}
              {answer.survivorStandardAfter > 0 ? perMonth(answer.survivorStandardAfter) : 'nothing above essentials'}.
            </p>
          )}
          <p className="m-0 text-xs text-slate-600">
            One care event, for {couple ? 'one of you' : 'you'}, at the severe end, from age {answer.careStartAge} (
            {answer.careStartYear})
            {answer.yearsModeled < severe.durationYears
              ? `; ${answer.yearsModeled} of its ${severe.durationYears} years fall inside your plan`
              : ''}
            . It is not a prediction and it is not an argument for buying anything.{' '}
            <BreadcrumbLink to="/ltc-funding" className="text-blue-700 underline">
              The full comparison
            </BreadcrumbLink>{' '}
            scores four ways of paying for it and names no winner.
          </p>
        </div>
      )}
      {failed && (
        <p className="m-0 mt-2 text-red-700">
          That did not finish. The full comparison on Long-Term Care runs the same figures with more control over the
          assumptions.
        </p>
      )}
    </div>
  );
}

export default function InsuranceCheckupScreen() {
  const core = useCore();
  const { plan, refData, planFindings, result } = usePlanStore();
  const couple = plan.individuals.length >= 2;
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const coverage = useMemo(() => {
    if (!result) return null;
    try {
      return guaranteedIncomeCoverage(core, { plan, currentYear, ...(namedRefData ? { refData: namedRefData } : {}) });
    } catch (e) {
      logRecovered('InsuranceCheckup.coverage', e);
      return null;
    }
  }, [core, plan, result, namedRefData]);
  // The annuity comparison opens by itself for a household that already holds one.
  const holdsAnnuity =
    plan.investments.some((i) => i.bucket === 'annuity-cash-value') ||
    plan.income.some((s) => s.kind === 'recurring' && s.category === 'annuity');
  const questions = useMemo(
    () => insuranceCheckup(core, plan, currentYear, planFindings, namedRefData),
    [core, plan, planFindings, namedRefData],
  );
  const codes = useMemo(() => new Set(planFindings.map((f) => f.code)), [planFindings]);
  return (
    <div className="mx-auto max-w-5xl space-y-4 p-4">
      <div data-training-id="training-insurance-checkup-heading">
        <CommonScreenHeader
          eyebrow="Insurance checkup"
          heading="Insurance checkup"
          actions={
            <BreadcrumbLink to="/plan-health" className="text-sm text-blue-700 underline">
              Open Plan Health
            </BreadcrumbLink>
          }
        />
      </div>
      {questions.map((q) => (
        <div key={q.key} data-training-id={TRAINING[q.key]} data-testid="checkup-question">
          <SectionPanel
            title={q.title}
            help={
              <span className={`rounded px-2 py-0.5 text-xs font-semibold ${CHIP[q.status]}`}>{q.statusLabel}</span>
            }
          >
            <div className="space-y-2 text-sm text-slate-800">
              {q.answer.map((line) => (
                <p key={line} className="m-0">
                  {line}
                </p>
              ))}
              <div className="flex flex-wrap gap-3 pt-1">
                {actionsFor(q, plan, codes).map(([label, to]) => (
                  <BreadcrumbLink key={to + label} to={to} className="text-blue-700 underline">
                    {label}
                  </BreadcrumbLink>
                ))}
              </div>
              {q.key === 'care' && <CareAnswer plan={plan} couple={couple} />}
              {q.key === 'survivor' && couple && <SurvivorCoverAnswer plan={plan} />}
              {q.key === 'policies' && <SurrenderAnswer plan={plan} />}
              {q.key === 'care' && (
                <details
                  className="mt-2"
                  open={plan.ltcQuote !== null}
                  data-training-id="training-checkup-care-advanced"
                >
                  <summary className="cursor-pointer text-xs text-slate-600">
                    Carrier quote: a carrier quote you were given
                  </summary>
                  <div className="mt-2">
                    <LtcQuotePanel />
                  </div>
                </details>
              )}
              {q.key === 'guaranteedIncome' && coverage && (
                <details
                  className="mt-2"
                  open={holdsAnnuity}
                  data-training-id="training-checkup-guaranteed-income-advanced"
                >
                  <summary className="cursor-pointer text-xs text-slate-600">
                    Compare an annuity: what buying guaranteed income would cost
                  </summary>
                  <div className="mt-2">
                    <ContractPanel
                      plan={plan}
                      {...(namedRefData ? { refData: namedRefData } : {})}
                      refDataBundle={refData}
                      currentYear={currentYear}
                      gapMonthly={coverage.headlineGapMonthly}
                      gapPath={coverage.years}
                      isCollapsed={isCollapsed}
                      toggleSection={toggleSection}
                    />
                  </div>
                </details>
              )}
            </div>
          </SectionPanel>
        </div>
      ))}
    </div>
  );
}
