// One single-premium income annuity priced against the open plan: an insurer's quote
// or an estimate from published payout rates, the checks it must pass, and the plan
// run with and without buying it. Every figure is the core's; every run is on a copy,
// so the plan's content never changes here.
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import { LearnMore, NumericInput, PercentInput, SectionPanel } from '../../components';
import {
  annuityRateSource,
  annuityRatesStale,
  comparePurchase,
  contractFloors,
  priceContract,
  purchaseBreakEvenCall,
  type ContractInputs,
  type ContractPayoutForm,
  type ContractTaxQualification,
  type PurchaseComparison,
  type PurchaseTradeoff,
  type SensitivityResult,
  type SweepResult,
} from '../../core/insurance';
import type { Plan } from '../../core/generated/plan';
import { breakEvenSpec } from '../../core/timing';
import { logError } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { formatCurrency } from '../results/format';
import type { ComparisonOption } from '../strategy/comparison';
import { ComparisonStages } from '../strategy/ComparisonStages';
import { stageProps, useComparisonStages } from '../strategy/useComparisonStages';
import {
  AnnuityDecisionCard,
  PurchaseSweepPanel,
  SensitivityPanel,
  type DecisionRecord,
} from './AnnuityDecisionPanels';
import {
  dieEarlySentence,
  liveLongSentence,
  PAYOUT_FORMS,
  roundedTargetPremium,
  signedCurrency,
  summaryLine,
  TAX_TREATMENTS,
} from './contract';
import { Field, INPUT_CLASS } from './fields';

const LINK = 'font-medium text-blue-700 underline';
const AMBER = 'rounded-md border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900';

export interface ContractPanelProps {
  plan: Plan;
  /** The reference data's name, as the core knows it. */
  refData?: string;
  /** The bundle as the plan context holds it, for the staged comparison's workers. */
  refDataBundle?: unknown;
  currentYear: number;
  gapMonthly: number;
  gapPath: Array<{ year: number; gapAnnualNet: number }> | null;
  isCollapsed: (id: string, o?: { defaultCollapsed?: boolean }) => boolean;
  toggleSection: (id: string, o?: { defaultCollapsed?: boolean }) => void;
  forceExpanded?: boolean;
  /** The date the payout rates' age is judged on ("YYYY-MM-DD"). */
  today?: string;
}

type Inputs = Omit<ContractInputs, 'startYear'> & { startYear: number };

function startInputs(currentYear: number): Inputs {
  return {
    mode: 'estimate',
    premium: 250000,
    fundingAccountId: '',
    form: 'life-only',
    whoseLife: 'primary',
    startYear: currentYear,
    colaRate: null,
    taxQualification: 'qualified',
    quotedMonthlyIncome: null,
    insurer: '',
    quotedOn: '',
  };
}

const CLOSED = { defaultCollapsed: true };

function NoFundingAccount() {
  return (
    <SectionPanel
      title="Price a guaranteed income contract"
      data-training-id="training-lifetime-income-contract"
      help={<TradeHelp />}
    >
      <p className="m-0 text-sm text-slate-700" data-testid="contract-no-account">
        No account on this plan can fund a purchase yet — add one on the{' '}
        <Link className={LINK} to="/assets">
          Assets
        </Link>{' '}
        screen.
      </p>
    </SectionPanel>
  );
}

function TradeHelp() {
  return (
    <LearnMore title="What you are buying, and what you are giving up">
      <p>
        A single-premium income annuity turns a lump sum into income for life. The insurer pools many buyers, so those
        who live long are paid from the premiums of those who don&apos;t: that pooling is what lets it pay more each
        year than you could safely draw from the same money yourself.
      </p>
      <p>
        The price is the capital. The premium leaves your accounts for good, it has no surrender value, and what is left
        at death goes to the insurer unless the contract has a certain period or a survivor.
      </p>
    </LearnMore>
  );
}

function TaxHelp({
  treatment,
  comparison,
  form,
  colaNotPriced,
}: {
  treatment: ContractTaxQualification;
  comparison: PurchaseComparison | null;
  form: ContractPayoutForm;
  colaNotPriced: boolean;
}) {
  const exclusion = comparison?.exclusion ?? null;
  return (
    <LearnMore title="How this contract is taxed and sized">
      {treatment === 'nonqualified' ? (
        <p>
          Buying with after-tax money means selling part of a taxable account first; the gain on that sale is taxed in
          the year of purchase. Each payment is then partly a tax-free return of your premium (the exclusion ratio, IRS
          Pub 939) until the whole premium has come back, after which every payment is taxable. The insurer&apos;s Form
          1099-R governs the actual figures.
          {exclusion?.basis === 'life-expectancy-fallback' &&
            ' An age here is outside the IRS tables, so this exclusion ratio uses the app’s own life-expectancy estimate instead of the IRS expected-return multiple.'}
          {exclusion?.boundaryYear != null &&
            ` In this projection the premium is recovered in ${exclusion.boundaryYear}.`}
        </p>
      ) : (
        <p>
          Bought inside a pre-tax account, the premium moves from the account to the insurer without tax, and every
          payment is taxed as ordinary income when it arrives.
        </p>
      )}
      {(form === 'life-10-certain' || form === 'life-20-certain') && (
        <p>
          The certain period pays on to your heirs if you die early. The income projection follows your own life only,
          so those payments are counted in the estate figures below, not in the income.
        </p>
      )}
      {colaNotPriced && (
        <p>
          A payout with a cost-of-living adjustment cannot be estimated from the published rates, which are for level
          payments. Enter an insurer&apos;s quote for it instead.
        </p>
      )}
      <p>
        &quot;Use that premium&quot; sizes the contract to close the income gap your portfolio funds: the largest yearly
        gap from the start year on, priced at the published rate for the annuitant&apos;s age, sex and payout form, and
        rounded to the nearest $1,000.
      </p>
    </LearnMore>
  );
}

function TradeTable({ t, currentYear }: { t: PurchaseTradeoff; currentYear: number }) {
  const owed = t.estateAtAges.some((r) => r.remainingCertainPayments > 0);
  const pooled = t.neverBehind || t.breakEvenAge !== null;
  return (
    <div className="space-y-2" data-testid="contract-trade">
      <h3 className="m-0 text-sm font-semibold text-slate-800">Die early, or live long — what each one costs</h3>
      <div className="grid gap-3 md:grid-cols-2">
        <div className="rounded-md bg-slate-50 p-3 text-sm">
          <div className="text-xs font-medium text-slate-500">If you live long</div>
          <p className="m-0 font-medium text-slate-800">{liveLongSentence(t)}</p>
          <p className="m-0 mt-1 text-xs text-slate-600">
            {pooled
              ? 'Past that point the pooling is working for you: the insurer keeps paying from the premiums of buyers who died sooner.'
              : 'Inside the years modelled, the pooling never pays back the premium. A higher payment, a later start or a longer life would move this.'}
          </p>
        </div>
        <div className="rounded-md bg-slate-50 p-3 text-sm">
          <div className="text-xs font-medium text-slate-500">If you die early</div>
          <p className="m-0 font-medium text-slate-800">{dieEarlySentence(t)}</p>
          <p className="m-0 mt-1 text-xs text-slate-600">
            Today’s dollars, and it counts any payments the contract still owes a certain period. Leaving those out
            would make dying early look worse than it is.
          </p>
        </div>
      </div>
      {t.estateAtAges.length > 0 && (
        <table className="w-full text-sm tabular-nums">
          <thead>
            <tr className="text-left text-xs text-slate-500">
              <th className="py-1 font-medium">Death at age</th>
              <th className="py-1 text-right font-medium">Leave it invested</th>
              <th className="py-1 text-right font-medium">Buy the annuity</th>
              {owed && <th className="py-1 text-right font-medium">Payments still owed</th>}
              <th className="py-1 text-right font-medium">Difference</th>
            </tr>
          </thead>
          <tbody>
            {t.estateAtAges.map((r) => (
              <tr key={r.year} className="border-t border-slate-100">
                <td className="py-1">
                  {r.age} ({r.year}){r.isFinalYear ? ' — plan’s last year' : ''}
                </td>
                <td className="py-1 text-right">{formatCurrency(r.baselineAssets)}</td>
                <td className="py-1 text-right">{formatCurrency(r.annuityAssets)}</td>
                {owed && (
                  <td className="py-1 text-right">
                    {r.remainingCertainPayments > 0 ? formatCurrency(r.remainingCertainPayments) : '—'}
                  </td>
                )}
                <td className="py-1 text-right">{signedCurrency(r.delta)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      <p className="m-0 text-xs text-slate-600">
        Investable assets on hand at each age, in {currentYear} dollars. Payout rate on this contract is{' '}
        {(t.payoutRate * 100).toFixed(1)}% of the premium a year, which is not a rate of return: part of each payment is
        your own premium coming back. The staged comparison below ranks the same choices on the last row only, in that
        year’s dollars.
      </p>
    </div>
  );
}

export function ContractPanel(p: ContractPanelProps) {
  const core = useCore();
  const { plan, currentYear } = p;
  const [inputs, setInputs] = useState<Inputs>(() => startInputs(currentYear));
  const [sweep, setSweep] = useState<SweepResult | null>(null);
  const [sensitivity, setSensitivity] = useState<SensitivityResult | null>(null);
  const set = (patch: Partial<Inputs>) => setInputs((s) => ({ ...s, ...patch }));

  const priced = useMemo(
    () =>
      priceContract(core, {
        plan,
        inputs,
        currentYear,
        ...(p.gapPath ? { gapPath: p.gapPath } : { gapMonthly: p.gapMonthly }),
        ...(p.refData ? { refData: p.refData } : {}),
      }),
    [core, plan, inputs, currentYear, p.gapPath, p.gapMonthly, p.refData],
  );
  const contract = priced.contract;
  const comparison = useMemo(() => {
    if (priced.issues.length > 0) return null;
    try {
      return comparePurchase(core, plan, contract, currentYear, p.refData);
    } catch (e) {
      logError('ContractPanel.comparePurchase', e);
      return null;
    }
  }, [core, plan, contract, priced.issues.length, currentYear, p.refData]);
  const floors = useMemo(
    () => (comparison ? contractFloors(core, plan, comparison.plans.withAnnuity, currentYear, p.refData) : null),
    [core, plan, comparison, currentYear, p.refData],
  );
  const options: ComparisonOption[] = useMemo(
    () =>
      comparison
        ? [
            { key: 'baseline', label: 'No purchase', summary: comparison.baseline, plan: comparison.plans.baseline },
            {
              key: 'withAnnuity',
              label: 'Buy the annuity',
              summary: comparison.withAnnuity,
              plan: comparison.plans.withAnnuity,
            },
          ]
        : [],
    [comparison],
  );
  const breakEven = useMemo(
    () => ({
      spec: 'lifeExpectancy' as const,
      call: purchaseBreakEvenCall(plan, contract, currentYear, p.refDataBundle),
    }),
    [plan, contract, currentYear, p.refDataBundle],
  );
  const stages = useComparisonStages(options, plan, p.refDataBundle, { breakEven });
  const spec = useMemo(() => breakEvenSpec(core, plan, 'lifeExpectancy'), [core, plan]);

  if (!priced.anyAccountCanFund) return <NoFundingAccount />;

  const source = annuityRateSource(core);
  const stale = annuityRatesStale(core, p.today ?? new Date().toISOString().slice(0, 10));
  const estimated = inputs.mode === 'estimate';
  const nonqualified = inputs.taxQualification === 'nonqualified';
  const people = plan.individuals;
  const accounts = plan.investments.filter((i) => priced.eligibleAccountIds.includes(i.id));
  const noBasis = nonqualified && plan.investments.some((i) => i.bucket === 'taxable' && i.costBasis == null);
  const target = priced.gapTarget;
  const fundingAccount = plan.investments.find((i) => i.id === contract.fundingAccountId);
  const risks = stages.risks;
  const decision: DecisionRecord | null =
    comparison && floors
      ? {
          contract,
          comparison,
          floorBefore: floors.floorBefore,
          floorAfter: floors.floorAfter,
          risks: risks
            ? {
                baseline: risks.baseline ? { floorSuccessRate: risks.baseline.floorSuccessRate } : null,
                withAnnuity: risks.withAnnuity ? { floorSuccessRate: risks.withAnnuity.floorSuccessRate } : null,
              }
            : null,
          sweep,
          reversals: (sensitivity?.reversals ?? []).map((r) => ({ id: r.id, label: r.label })),
        }
      : null;
  const setPremium = (premium: number) => set({ premium });
  const collapsed = p.forceExpanded ? false : p.isCollapsed('lifetime-income-contract', CLOSED);

  return (
    <div className="space-y-4">
      <SectionPanel
        title="Price a guaranteed income contract"
        data-training-id="training-lifetime-income-contract"
        hint="Enter a real quote if you have one. If you don't, an illustrative rate lets you explore — clearly labeled as an estimate."
        help={
          <TaxHelp
            treatment={inputs.taxQualification}
            comparison={comparison}
            form={inputs.form}
            colaNotPriced={priced.colaNotPriced}
          />
        }
        collapsed={collapsed}
        onToggleCollapse={p.forceExpanded ? undefined : () => p.toggleSection('lifetime-income-contract', CLOSED)}
      >
        <div className="space-y-3" data-testid="contract-panel">
          <div className="flex flex-wrap items-center gap-2">
            {(
              [
                ['estimate', 'Estimate it for me'],
                ['quote', 'I have a quote'],
              ] as const
            ).map(([mode, label]) => (
              <button
                key={mode}
                type="button"
                aria-pressed={inputs.mode === mode}
                className={`rounded-full border px-3 py-1 text-xs ${inputs.mode === mode ? 'border-blue-600 bg-blue-600 text-white' : 'border-slate-300 bg-white text-slate-700'}`}
                onClick={() => set({ mode })}
              >
                {label}
              </button>
            ))}
            <span
              className={`rounded px-2 py-0.5 text-xs font-medium ${estimated ? 'bg-amber-100 text-amber-900' : 'bg-emerald-100 text-emerald-900'}`}
              data-training-id="training-lifetime-income-badge"
              data-testid="contract-badge"
            >
              {estimated ? 'Estimate-based' : 'Quote-based'}
            </span>
          </div>

          <div className="grid gap-3 md:grid-cols-3">
            <Field label="Premium">
              <NumericInput
                className={INPUT_CLASS}
                aria-label="Premium"
                min={0}
                max={10000000}
                step={5000}
                decimals={0}
                value={inputs.premium}
                onChange={(v) => set({ premium: v ?? 0 })}
              />
            </Field>
            <Field label={nonqualified ? 'Sold from (taxable account)' : 'Fund the premium from'}>
              <select
                className={INPUT_CLASS}
                aria-label={nonqualified ? 'Sold from (taxable account)' : 'Fund the premium from'}
                value={contract.fundingAccountId}
                onChange={(e) => set({ fundingAccountId: e.target.value })}
              >
                {accounts.map((a) => (
                  <option key={a.id} value={a.id}>
                    {a.description || 'Untitled account'} — {formatCurrency(a.balance)}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Payout form">
              <select
                className={INPUT_CLASS}
                aria-label="Payout form"
                value={inputs.form}
                onChange={(e) => set({ form: e.target.value as ContractPayoutForm })}
              >
                {PAYOUT_FORMS.map((f) => (
                  <option key={f.value} value={f.value}>
                    {f.label}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Whose life">
              <select
                className={INPUT_CLASS}
                aria-label="Whose life"
                disabled={inputs.form === 'joint-100'}
                value={inputs.whoseLife}
                onChange={(e) => set({ whoseLife: e.target.value as Inputs['whoseLife'] })}
              >
                {people.map((person) => (
                  <option key={person.id} value={person.id}>
                    {person.name || (person.id === 'primary' ? 'Primary' : 'Spouse')}
                  </option>
                ))}
              </select>
            </Field>
            <Field label="Income starts (year)">
              <NumericInput
                className={INPUT_CLASS}
                aria-label="Income starts (year)"
                min={currentYear}
                max={currentYear + 40}
                step={1}
                decimals={0}
                grouping={false}
                value={inputs.startYear}
                onChange={(v) => set({ startYear: v ?? currentYear })}
              />
            </Field>
            <Field label="Cost-of-living adjustment (0 = level)">
              <PercentInput
                className={INPUT_CLASS}
                aria-label="Cost-of-living adjustment (0 = level)"
                min={0}
                max={6}
                step={0.5}
                decimals={1}
                nullable
                value={inputs.colaRate}
                onChange={(v) => set({ colaRate: v })}
              />
            </Field>
            <Field label="Tax treatment">
              <select
                className={INPUT_CLASS}
                aria-label="Tax treatment"
                value={inputs.taxQualification}
                onChange={(e) => set({ taxQualification: e.target.value as ContractTaxQualification })}
              >
                {TAX_TREATMENTS.map((t) => (
                  <option key={t.value} value={t.value}>
                    {t.label}
                  </option>
                ))}
              </select>
            </Field>
            {!estimated && (
              <>
                <Field label="Quoted monthly income ($)">
                  <NumericInput
                    className={INPUT_CLASS}
                    aria-label="Quoted monthly income ($)"
                    min={0}
                    max={100000}
                    step={25}
                    decimals={0}
                    nullable
                    value={inputs.quotedMonthlyIncome}
                    onChange={(v) => set({ quotedMonthlyIncome: v })}
                  />
                </Field>
                <Field label="Insurer">
                  <input
                    className={INPUT_CLASS}
                    aria-label="Insurer"
                    placeholder="e.g. Mass Mutual"
                    value={inputs.insurer}
                    onChange={(e) => set({ insurer: e.target.value })}
                  />
                </Field>
                <Field label="Quote date">
                  <input
                    type="date"
                    className={INPUT_CLASS}
                    aria-label="Quote date"
                    value={inputs.quotedOn}
                    onChange={(e) => set({ quotedOn: e.target.value })}
                  />
                </Field>
              </>
            )}
          </div>

          <div className="space-y-1 rounded-md bg-slate-50 p-3 text-sm text-slate-800" data-testid="contract-summary">
            <p className="m-0 font-medium" data-testid="contract-summary-line">
              {summaryLine(contract.premium, contract.monthlyIncome, contract.startYear, currentYear)}
            </p>
            {inputs.taxQualification === 'qlac' && (
              <p className="m-0">
                As a QLAC, the premium also comes out of the base your required minimum distributions are calculated on
                — and income must begin by age 85.
              </p>
            )}
            {nonqualified && (
              <p className="m-0">
                The sale that pays the premium is taxed in the purchase year — an income spike that can cross an IRMAA
                bracket or an ACA cliff — and part of every payment then comes back tax-free (the exclusion ratio).
              </p>
            )}
            {priced.colaNotPriced && (
              <p className="m-0 text-amber-900">COLA payout can’t be estimated — enter a quote or set COLA to 0.</p>
            )}
            {priced.deferralNotPriced && (
              <p className="m-0 text-amber-900" data-testid="contract-deferral">
                A later start can’t be estimated — the published rates are for income that starts this year, and a
                deferred contract pays more for each year of waiting. Enter a quote or start income in {currentYear}.
              </p>
            )}
            {target && (
              <p className="m-0" data-testid="contract-gap-target">
                {target.bindingYear === null
                  ? `Covering the first-year gap of ${formatCurrency(target.monthly)}/mo costs about ${formatCurrency(target.premium)}.`
                  : `Covering every year’s gap from ${contract.startYear} (peak ${target.bindingYear}) needs ${formatCurrency(target.monthly)}/mo, about ${formatCurrency(target.premium)}.`}{' '}
                <button
                  type="button"
                  className="text-blue-700 underline"
                  onClick={() => setPremium(roundedTargetPremium(target.premium))}
                >
                  Use that premium
                </button>
              </p>
            )}
          </div>

          {estimated && (
            <div className={AMBER} data-testid="contract-estimate-box">
              <p className="m-0 font-medium">This payment is an estimate, not a quote.</p>
              <ul className="m-0 mt-1 list-disc space-y-1 pl-5">
                {priced.estimate.caveats.map((c) => (
                  <li key={c}>{c}</li>
                ))}
              </ul>
              <p className="m-0 mt-1">
                Rates from{' '}
                <a className={LINK} href={source.url} target="_blank" rel="noopener noreferrer">
                  {source.name}
                </a>
                , priced {source.pricedMonth}.
                {stale && (
                  <strong>
                    {' '}
                    These are over a year old — annuity payouts move with interest rates, so treat them as a rough shape
                    only.
                  </strong>
                )}
              </p>
            </div>
          )}

          {noBasis && (
            <div className={AMBER}>
              <p className="m-0 font-medium">A taxable account here has no cost basis recorded.</p>
              <p className="m-0 mt-1">
                Without a basis the sale&apos;s gain can&apos;t be worked out, so the comparison charges no
                capital-gains tax on it — which favours buying. Record the basis on the{' '}
                <Link className={LINK} to="/assets">
                  Assets
                </Link>{' '}
                screen.
              </p>
            </div>
          )}

          {priced.issues.length > 0 && (
            <ul className="m-0 list-none space-y-1 p-0 text-sm text-red-700" data-testid="contract-issues">
              {priced.issues.map((i) => (
                <li key={i.message}>{i.message}</li>
              ))}
            </ul>
          )}
        </div>
      </SectionPanel>

      {comparison && (
        <SectionPanel
          title="What it does to the plan"
          data-training-id="training-lifetime-income-result"
          hint={`${formatCurrency(contract.premium)} from "${fundingAccount?.description || 'Untitled account'}" vs. leaving it invested.`}
          help={
            <LearnMore title="Reading the effect on the whole plan">
              <p>
                The premium leaves the portfolio on the day it is bought, so the plan has less invested from the first
                year on, and more guaranteed income from the start year.
              </p>
              <p>
                Watch the early years: that is when the portfolio is smallest relative to what it must still pay for.
                The purchase is never reversed in the projection, as it can&apos;t be in life.
              </p>
            </LearnMore>
          }
          collapsed={p.isCollapsed('lifetime-income-result', CLOSED)}
          onToggleCollapse={() => p.toggleSection('lifetime-income-result', CLOSED)}
        >
          <div className="space-y-4" data-testid="contract-result">
            <div className="text-sm text-slate-800">
              <p className="m-0 font-medium" data-testid="contract-give-up">
                What you give up: {formatCurrency(contract.premium)} of liquidity, permanently.
              </p>
              <p className="m-0 mt-1 text-slate-700" data-testid="contract-liquid">
                Investable assets drop from {formatCurrency(comparison.liquidAfterPurchase.baseline)} to{' '}
                {formatCurrency(comparison.liquidAfterPurchase.withAnnuity)} the day it is bought. A single-premium
                income annuity has no surrender value; in return the insurer owes{' '}
                {formatCurrency(contract.monthlyIncome)}/month for life.
              </p>
            </div>
            {comparison.tradeoff && <TradeTable t={comparison.tradeoff} currentYear={currentYear} />}
            <ComparisonStages
              options={stages.options}
              loadBearingAssumption="you live to the age this plan's horizon assumes"
              caveats={[
                <>
                  Insurer strength isn&apos;t modeled, and can&apos;t be. State guaranty associations cover an annuity
                  only up to a limit, often $250,000 of present value per owner per insurer.
                </>,
                <>
                  Deterministic projections contain no bad decade, which flatters the keep-invested side by construction
                  — annuity income keeps arriving when markets don&apos;t. Run the risk check above to see that.
                </>,
                estimated ? (
                  <>
                    The payment is an illustrative payout rate from published tables, not an offer; a real quote can
                    differ by 10% or more either way.
                  </>
                ) : (
                  <>
                    The comparison reproduces your quoted payment exactly, but not the contract&apos;s fine print —
                    surrender terms, commissions, rider costs, and inflation exposure all need reading.
                  </>
                ),
              ]}
              {...stageProps(stages, spec)}
            />
          </div>
        </SectionPanel>
      )}

      {decision && (
        <AnnuityDecisionCard
          decision={decision}
          onUsePremium={setPremium}
          isCollapsed={p.isCollapsed}
          toggleSection={p.toggleSection}
        />
      )}
      {comparison && (
        <>
          <SensitivityPanel
            plan={plan}
            refData={p.refData}
            contract={contract}
            objective="income-certainty"
            currentYear={currentYear}
            onResult={setSensitivity}
            isCollapsed={p.isCollapsed}
            toggleSection={p.toggleSection}
          />
          <PurchaseSweepPanel
            plan={plan}
            refData={p.refData}
            contract={contract}
            currentYear={currentYear}
            ratePerPremiumDollar={contract.premium > 0 ? contract.monthlyIncome / contract.premium : 0}
            quoteBased={!estimated}
            onUsePremium={setPremium}
            onSweep={setSweep}
            isCollapsed={p.isCollapsed}
            toggleSection={p.toggleSection}
          />
        </>
      )}
    </div>
  );
}
