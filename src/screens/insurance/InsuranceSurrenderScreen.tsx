// Keep a cash-value policy, or surrender it now and invest what is left after charge
// and tax: the plan projected both ways by the core, ranked on ending wealth, with
// the death benefit that a surrender gives up set beside the numbers. Nothing here is
// written to the plan.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import {
  CommonScreenHeader,
  EntryViewControls,
  LearnMore,
  PercentInput,
  SectionPanel,
  SegmentedToggle,
} from '../../components';
import type { Plan, Policy } from '../../core/generated/plan';
import { breakEvenSpec, constantTargetReturn, type RankingOption } from '../../core/timing';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { withNamedRefData } from '../../workers/refData';
import { ScreenLink } from '../practice/ScreenLink';
import { formatCurrency } from '../results/format';
import type { ComparisonOption } from '../strategy/comparison';
import { rankOptions } from '../strategy/comparison';
import { ComparisonStages } from '../strategy/ComparisonStages';
import { OptionRankingCard } from '../strategy/OptionRankingCard';
import { stageProps, useComparisonStages } from '../strategy/useComparisonStages';
import { Field, INPUT_CLASS } from './fields';
import {
  compareSurrender,
  DEFAULT_SURRENDER_TAX_RATE,
  defaultSurrenderDestination,
  premiumOutsideBudget,
  proceedsSentence,
  rateFromField,
  ratePercent,
  surrenderCase,
  surrenderDestinations,
  surrenderSweep,
  type SurrenderComparison,
  type SurrenderInputs,
} from './surrender';

type View = 'decision' | 'setup' | 'evidence';
type Compared = Extract<SurrenderComparison, { status: 'compared' }>;

const SURVIVOR = '/survivor-protection';
const LINK = 'font-medium text-blue-700 underline';

function KeepOrSurrenderHelp({ result, premiumOutside }: { result: Compared | null; premiumOutside: boolean }) {
  return (
    <LearnMore title="Keep or surrender">
      {result && (
        <p>
          Ending wealth is investments plus any policy cash value still held at the end (
          {formatCurrency(result.keepPolicyTerminalPolicyValue)} of it on the keep side), so both sides are measured on
          the same wealth.
        </p>
      )}
      <p>
        The tax is your assumed rate on the gain above your recorded cost basis (premiums paid in). A pre-tax policy has
        no after-tax basis, so the whole amount received is taxed. With no cost basis recorded on an after-tax policy,
        the tax cannot be estimated and no verdict is given — record it on the Assets screen.
      </p>
      <p>
        Surrender proceeds are after-tax cash and cannot be deposited into a 401(k) or IRA, so only taxable (brokerage)
        accounts can receive them.
      </p>
      <p>
        This comparison does not model outstanding policy loans.
        {premiumOutside &&
          ' A Budget line paying this premium keeps being spent in both cases — remove it there to see the saving.'}
      </p>
    </LearnMore>
  );
}

function DecisionView({
  result,
  policy,
  destination,
  rate,
  policyCount,
  destinationCount,
  options,
  premiumOutside,
}: {
  result: SurrenderComparison | null;
  policy: Policy | undefined;
  destination: string;
  rate: number;
  policyCount: number;
  destinationCount: number;
  options: ComparisonOption[];
  premiumOutside: boolean;
}) {
  const core = useCore();
  const ranking = useMemo(
    () =>
      rankOptions(
        core,
        options.map((o) => ({ key: o.key, label: o.label, summary: o.summary, standard: null, risk: null })),
      ),
    [core, options],
  );
  const which = surrenderCase(result, policyCount, destinationCount);
  const compared = result?.status === 'compared' ? result : null;
  const help = <KeepOrSurrenderHelp result={compared} premiumOutside={premiumOutside} />;
  let body;
  if (which === 'compared' && compared && ranking) {
    body = (
      <div className="space-y-2" data-testid="surrender-decision">
        <div className="flex flex-wrap items-start justify-between gap-3">
          <div>
            <div className="flex items-center gap-2 text-base font-semibold text-slate-800">Current policy {help}</div>
            <div className="text-sm text-slate-600">{policy?.description || 'Cash-value policy'}</div>
          </div>
          <div className="text-right">
            <div className="text-xs text-slate-500">Cash value</div>
            <div className="text-lg font-semibold tabular-nums" data-testid="surrender-cash-value">
              {formatCurrency(policy?.cashValue ?? 0)}
            </div>
          </div>
        </div>
        <p className="m-0 text-sm font-medium text-slate-800" data-testid="surrender-verdict">
          {ranking.winner.label} leads on ending wealth by {formatCurrency(ranking.terminalDelta)}.
        </p>
        <p className="m-0 text-sm text-slate-700" data-testid="surrender-proceeds">
          {proceedsSentence(compared, destination, rate, policy?.moneyType === 'pre-tax')}
        </p>
        <ScreenLink className={LINK} to={SURVIVOR}>
          Check protection need
        </ScreenLink>
        <p className="m-0 rounded-md bg-amber-50 p-2 text-sm text-amber-900">
          A surrender permanently removes the death benefit. This comparison measures cash flow and tax, not whether the
          household can safely give up that coverage.
        </p>
      </div>
    );
  } else if (which === 'basis-unknown') {
    body = (
      <div className="space-y-1" data-testid="surrender-basis-needed">
        <div className="flex items-center gap-2 text-base font-semibold text-slate-800">Cost basis needed {help}</div>
        <p className="m-0 text-sm text-slate-700">
          No cost basis for {policy?.description || 'this policy'}, so no verdict.{' '}
          <Link className={LINK} to="/assets">
            Record it on Assets
          </Link>
        </p>
      </div>
    );
  } else if (which === 'no-destination') {
    body = (
      <div className="space-y-1" data-testid="surrender-no-destination">
        <div className="flex items-center gap-2 text-base font-semibold text-slate-800">
          No taxable account to receive the proceeds {help}
        </div>
        <Link className={LINK} to="/assets">
          Add a taxable account on Assets
        </Link>
      </div>
    );
  } else {
    body = (
      <div className="space-y-1" data-testid="surrender-choose">
        <div className="text-base font-semibold text-slate-800">Choose a policy and destination account</div>
        <p className="m-0 text-sm text-slate-600">
          Use Set up to compare keeping a policy with surrendering it and investing the net proceeds.
        </p>
      </div>
    );
  }
  return (
    <section aria-label="Insurance surrender decision" className="rounded-lg border border-slate-200 bg-white p-4">
      {body}
    </section>
  );
}

function SetupPanel({
  plan,
  inputs,
  destinations,
  reference,
  onChange,
}: {
  plan: Plan;
  inputs: SurrenderInputs;
  destinations: Array<{ id: string; description: string }>;
  reference: number | null;
  onChange: (patch: Partial<SurrenderInputs>) => void;
}) {
  let content;
  if (plan.policies.length === 0) {
    content = (
      <p className="m-0 text-sm text-slate-700" data-testid="surrender-no-policy">
        No insurance policies on this plan yet. Add one on the{' '}
        <Link className={LINK} to="/assets">
          Assets
        </Link>{' '}
        screen first.
      </p>
    );
  } else if (destinations.length === 0) {
    content = (
      <p className="m-0 text-sm text-slate-700">
        No taxable account to receive the proceeds. Add one on the Assets screen first.
      </p>
    );
  } else {
    content = (
      <div className="grid gap-3 md:grid-cols-2">
        <Field label="Policy to surrender">
          <select
            className={INPUT_CLASS}
            value={inputs.policyId}
            onChange={(e) => onChange({ policyId: e.target.value })}
          >
            {plan.policies.map((p) => (
              <option key={p.id} value={p.id}>
                {p.description || 'Untitled policy'} — {formatCurrency(p.cashValue)}
              </option>
            ))}
          </select>
        </Field>
        <Field label="Invest net proceeds into">
          <select
            className={INPUT_CLASS}
            value={inputs.destinationAccountId}
            onChange={(e) => onChange({ destinationAccountId: e.target.value })}
          >
            {destinations.map((a) => (
              <option key={a.id} value={a.id}>
                {a.description || 'Untitled account'}
              </option>
            ))}
          </select>
        </Field>
        <Field
          label="Assumed ordinary tax rate on gain above basis"
          note={reference !== null ? `Plan's first-year federal bracket: ${ratePercent(reference)}` : undefined}
        >
          <PercentInput
            className={INPUT_CLASS}
            aria-label="Assumed ordinary tax rate on gain above basis"
            decimals={0}
            min={0}
            max={50}
            step={1}
            value={inputs.assumedOrdinaryTaxRate}
            onChange={(v) => onChange({ assumedOrdinaryTaxRate: rateFromField(v, DEFAULT_SURRENDER_TAX_RATE) })}
          />
        </Field>
        <Field label="Assumed surrender charge (% of cash value)">
          <PercentInput
            className={INPUT_CLASS}
            aria-label="Assumed surrender charge (% of cash value)"
            decimals={0}
            min={0}
            max={50}
            step={1}
            value={inputs.assumedSurrenderChargePct}
            onChange={(v) => onChange({ assumedSurrenderChargePct: rateFromField(v, 0) })}
          />
        </Field>
      </div>
    );
  }
  return (
    <div data-training-id="training-insurance-surrender-setup">
      <SectionPanel
        title="Set up the comparison"
        help={
          <LearnMore title="Set up the comparison">
            <p>
              The plan is projected twice to the end of its horizon: once keeping the policy as it is, once without it
              and with the net proceeds added to the chosen taxable account today.
            </p>
            <p>
              The assumed ordinary rate is your own federal-plus-state estimate. It is applied to the gain above the
              premiums paid in, taxed as ordinary income with cost recovered first, as for a policy that is not a
              modified endowment contract. The plan&apos;s first-year federal bracket is shown beside it for reference.
            </p>
            <p>
              The surrender charge is a flat percentage of the cash value, not an insurer&apos;s declining schedule;
              take the figure from the policy&apos;s own statement.
            </p>
          </LearnMore>
        }
      >
        {content}
      </SectionPanel>
    </div>
  );
}

function EvidenceView({
  plan,
  refData,
  result,
  policy,
  options,
  inputs,
  premiumOutside,
}: {
  plan: Plan;
  refData: unknown;
  result: Compared;
  policy: Policy | undefined;
  options: ComparisonOption[];
  inputs: SurrenderInputs;
  premiumOutside: boolean;
}) {
  const core = useCore();
  const breakEven = useMemo(() => ({ spec: 'return' as const, comparison: surrenderSweep(inputs) }), [inputs]);
  const stages = useComparisonStages(options, plan, refData, { breakEven });
  const spec = useMemo(() => breakEvenSpec(core, plan, 'return'), [core, plan]);
  const target = constantTargetReturn(core, plan);
  const ranking: RankingOption[] = stages.options.map((o) => ({
    key: o.key,
    label: o.label,
    summary: o.summary,
    standard: o.standard,
    fit:
      o.key === 'keepPolicy'
        ? 'Preserves the death benefit — surrendering forfeits it permanently, and nothing in the numbers above prices that protection.'
        : 'Frees the cash value for market growth, but the death benefit is gone for good and surrendering is itself a taxable event.',
    effort: o.key === 'keepPolicy' ? 'one-time' : 'ongoing-management',
  }));
  return (
    <div data-training-id="training-insurance-surrender-result" data-testid="surrender-evidence">
      <SectionPanel
        title="Calculation details"
        hint={`Keeping ${policy?.description || 'the policy'} compared with surrendering it and investing ${formatCurrency(result.netProceeds)} of net proceeds.`}
        help={
          <LearnMore title="Result">
            <p>
              Each column is a full re-simulation of the plan to the end of its horizon, one keeping the policy and one
              surrendering it.
            </p>
            <p>The comparison is worked out afresh each time you open it; nothing is saved to the plan.</p>
            <p>
              &quot;Money lasts the full horizon?&quot; is the yardstick used across the app: whether the plan still has
              investments in its last year.
            </p>
          </LearnMore>
        }
      >
        <div className="space-y-4">
          <ComparisonStages
            options={stages.options}
            loadBearingAssumption={`your portfolio actually averages ${ratePercent(target)}`}
            caveats={[
              <>
                &quot;Terminal balance&quot; counts investments plus the policy cash value still held at the end, so the
                keep side is not understated.
              </>,
              <>
                <strong>Surrendering permanently forfeits the death benefit.</strong> Nothing in this table prices that
                protection.
              </>,
              <>
                The keep side is flattered by construction: the model grows the cash value without the policy&apos;s
                internal costs, while the proceeds are taxed on the way out and their growth is taxed after.
              </>,
              <>
                Assumes a policy that is not a modified endowment contract, cost recovered first, and your assumed rate;
                no real surrender-charge schedule, no outstanding loans, no effect of the gain on that year&apos;s
                brackets or Medicare premiums, and no guaranteed policy terms.
                {premiumOutside &&
                  ' If this premium is paid through a Budget line, that line keeps being spent in the surrender case too — remove it there to see the saving.'}
              </>,
            ]}
            {...stageProps(stages, spec)}
          />
          <OptionRankingCard
            options={ranking}
            question="Should I surrender this cash-value policy and invest the proceeds?"
          />
        </div>
      </SectionPanel>
    </div>
  );
}

export default function InsuranceSurrenderScreen() {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const destinations = useMemo(() => surrenderDestinations(core, plan), [core, plan]);
  // The selection starts afresh each time the screen opens.
  const [view, setView] = useState<View>('decision');
  const [inputs, setInputs] = useState<SurrenderInputs>(() => ({
    policyId: plan.policies[0]?.id ?? '',
    destinationAccountId: defaultSurrenderDestination(core, plan)?.id ?? '',
    assumedOrdinaryTaxRate: DEFAULT_SURRENDER_TAX_RATE,
    assumedSurrenderChargePct: 0,
  }));
  const policy = plan.policies.find((p) => p.id === inputs.policyId);
  const destination = destinations.find((a) => a.id === inputs.destinationAccountId);
  const valid = !!policy && !!destination;
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const result = useMemo(
    () =>
      valid
        ? compareSurrender(core, plan, inputs, { currentYear, ...(namedRefData ? { refData: namedRefData } : {}) })
        : null,
    [core, plan, inputs, valid, namedRefData],
  );
  const compared = result?.status === 'compared' ? result : null;
  const options = useMemo(
    (): ComparisonOption[] =>
      compared
        ? [
            { key: 'keepPolicy', label: 'Keep policy', summary: compared.keepPolicy, plan: compared.plans.keepPolicy },
            {
              key: 'surrender',
              label: 'Surrender & invest',
              summary: compared.surrender,
              plan: compared.plans.surrender,
            },
          ]
        : [],
    [compared],
  );
  const premiumOutside = premiumOutsideBudget(policy);
  const showSetup = view === 'setup' || !valid;

  return (
    <div className="take2-workspace-screen space-y-4" data-route="/insurance-surrender">
      <CommonScreenHeader
        eyebrow="Insurance surrender"
        heading={<span data-training-id="training-insurance-surrender-heading">Keep the policy, or surrender it?</span>}
        question="What does the household gain, lose, and make irreversible by taking the cash value now?"
        actions={
          <>
            <EntryViewControls
              displayLabel="Show"
              displayControl={
                <SegmentedToggle
                  aria-label="Show"
                  value={view}
                  options={[
                    { value: 'decision', label: 'Decision' },
                    { value: 'setup', label: 'Set up' },
                    { value: 'evidence', label: 'Evidence' },
                  ]}
                  onChange={setView}
                />
              }
            />
            <ScreenLink to={SURVIVOR}>Review survivor coverage</ScreenLink>
          </>
        }
      />
      {(view === 'decision' || (view === 'evidence' && !compared)) && (
        <DecisionView
          result={result}
          policy={policy}
          destination={destination?.description || 'the selected account'}
          rate={inputs.assumedOrdinaryTaxRate}
          policyCount={plan.policies.length}
          destinationCount={destinations.length}
          options={options}
          premiumOutside={premiumOutside}
        />
      )}
      {showSetup && (
        <SetupPanel
          plan={plan}
          inputs={inputs}
          destinations={destinations}
          reference={compared?.referenceFederalMarginalRate ?? null}
          onChange={(patch) => setInputs((i) => ({ ...i, ...patch }))}
        />
      )}
      {view === 'evidence' && compared && (
        <EvidenceView
          plan={plan}
          refData={refData}
          result={compared}
          policy={policy}
          options={options}
          inputs={inputs}
          premiumOutside={premiumOutside}
        />
      )}
    </div>
  );
}
