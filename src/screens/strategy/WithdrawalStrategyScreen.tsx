// The spending and withdrawal policy workroom: how much the household may spend (the
// spending tab) and which accounts fund it, in which order (the withdrawal order tab),
// with the money set aside from the projection and the comparison of candidate orders.
// Every edit is written into the open plan at once; both tabs stay built so each keeps
// its state across switches.
import { useEffect, useRef, useState } from 'react';
import { Link, useSearchParams } from 'react-router';
import {
  BreadcrumbLink,
  CommonScreenHeader,
  Icon,
  LearnMore,
  NumericInput,
  SectionPanel,
  TabStrip,
} from '../../components';
import type { BracketTargetingWithdrawal, Plan } from '../../core/generated/plan';
import {
  canonicalBucketOrder,
  isPreTaxDeferred,
  withClassOrder,
  withWithdrawalKind,
  type TaxClass,
} from '../../core/withdrawalPolicy';
import { JargonText } from '../../help/glossary';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { BUCKET_LABELS } from '../household/accountLabels';
import { formatCurrency } from '../results/format';
import { SpendingPolicyPanel } from './SpendingPolicyPanel';
import { TaxClassOrderEditor } from './TaxClassOrderEditor';
import { WithdrawalOrderComparison } from './WithdrawalOrderComparison';
import { SPENDING_POLICY_NAMES, editedOrder, firstFundingSource } from './withdrawalPolicy';

type Tab = 'spending' | 'order';
type Write = (update: (plan: Plan) => Plan) => void;

const FILL_RATES: Array<[number, string]> = [
  [0.1, '10%'],
  [0.12, '12%'],
  [0.22, '22% (common)'],
  [0.24, '24%'],
  [0.32, '32%'],
];

const SELECT = 'rounded-md border border-slate-300 bg-white px-2 py-1 text-sm';

/** `updatePlan` with the header's "Saved" flash for 1.5 seconds. */
function useSavedWrite(): { write: Write; saved: boolean } {
  const { updatePlan } = usePlanStore();
  const [saved, setSaved] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(() => () => clearTimeout(timer.current ?? undefined), []);
  const write: Write = (update) => {
    updatePlan(update);
    setSaved(true);
    clearTimeout(timer.current ?? undefined);
    timer.current = setTimeout(() => setSaved(false), 1500);
  };
  return { write, saved };
}

const STAGES: Array<{ title: string; detail: string; spending: string; order: string; to?: string }> = [
  {
    title: 'Compare policies',
    detail: 'Choose how spending changes through time',
    spending: 'current',
    order: 'complete',
  },
  {
    title: 'Set response rules',
    detail: 'Raises, reductions, floors, and ceilings',
    spending: 'next',
    order: 'complete',
  },
  {
    title: 'Choose account order',
    detail: 'Coordinate withdrawals with tax strategy',
    spending: 'next',
    order: 'current',
  },
  {
    title: 'Test as scenario',
    detail: 'Compare the alternative against the plan',
    spending: 'next',
    order: 'next',
    to: '/but-what-if',
  },
];

function Stages({ tab }: { tab: Tab }) {
  return (
    <ol className="m-0 grid list-none gap-2 p-0 md:grid-cols-4" aria-label="Stages">
      {STAGES.map((s, i) => {
        const state = tab === 'spending' ? s.spending : s.order;
        const tone =
          state === 'current'
            ? 'border-blue-500 bg-blue-50'
            : state === 'complete'
              ? 'border-emerald-300 bg-emerald-50'
              : 'border-slate-200';
        const title = s.to ? (
          <Link className="text-blue-700 underline" to={s.to}>
            {s.title}
          </Link>
        ) : (
          s.title
        );
        return (
          <li key={s.title} className={`rounded-md border p-2 text-xs ${tone}`} data-stage-state={state}>
            <div className="font-semibold text-slate-800">
              {state === 'complete' ? '✓ ' : `${i + 1}. `}
              {title}
            </div>
            <div className="text-slate-600">{s.detail}</div>
          </li>
        );
      })}
    </ol>
  );
}

function BracketFields({ strategy, plan, write }: { strategy: BracketTargetingWithdrawal; plan: Plan; write: Write }) {
  const core = useCore();
  const sources = canonicalBucketOrder(core).filter((b) => isPreTaxDeferred(core, b));
  const edit = (patch: Partial<BracketTargetingWithdrawal>) =>
    write((p) => ({ ...p, retirement: { ...p.retirement, withdrawalStrategy: { ...strategy, ...patch } } }));
  return (
    <div className="space-y-3">
      <label className="flex flex-wrap items-center gap-2 text-sm text-slate-700">
        Draw tax-deferred up through bracket
        <select
          aria-label="Bracket targeting fill-through rate"
          className={SELECT}
          value={String(strategy.fillThroughRate)}
          onChange={(e) => edit({ fillThroughRate: Number(e.target.value) })}
        >
          {FILL_RATES.map(([rate, label]) => (
            <option key={rate} value={String(rate)}>
              {label}
            </option>
          ))}
        </select>
      </label>
      <label className="flex flex-wrap items-center gap-2 text-sm text-slate-700">
        Primary tax-deferred source
        <select
          aria-label="Primary tax-deferred withdrawal source"
          className={SELECT}
          value={strategy.primarySource}
          onChange={(e) => edit({ primarySource: e.target.value as BracketTargetingWithdrawal['primarySource'] })}
        >
          {sources.map((b) => (
            <option key={b} value={b}>
              {BUCKET_LABELS[b]}
            </option>
          ))}
        </select>
      </label>
      <div>
        <div className="mb-1 text-sm text-slate-700">After filling the bracket — draw remaining from</div>
        <OrderEditor plan={plan} write={write} label="After filling the bracket — draw remaining from" />
      </div>
    </div>
  );
}

function OrderEditor({ plan, write, label }: { plan: Plan; write: Write; label: string }) {
  const core = useCore();
  return (
    <TaxClassOrderEditor
      label={label}
      order={editedOrder(plan.retirement.withdrawalStrategy)}
      plan={plan}
      onChange={(classes: TaxClass[]) => write((p) => withClassOrder(core, p, classes))}
    />
  );
}

function WithdrawalStrategyPanel({ plan, write }: { plan: Plan; write: Write }) {
  const core = useCore();
  const strategy = plan.retirement.withdrawalStrategy;
  const bracket = strategy.kind === 'bracketTargeting';
  const choose = (kind: 'fixedOrder' | 'bracketTargeting') => write((p) => withWithdrawalKind(core, p, kind));
  return (
    <SectionPanel
      title="Withdrawal Strategy"
      data-training-id="training-withdrawal-strategy-panel"
      hint={<JargonText>RMDs always come from tax-deferred accounts first, regardless of order.</JargonText>}
      help={
        <LearnMore title="Withdrawal Strategy">
          <p>
            Which account pays for a year&apos;s spending changes that year&apos;s taxable income, and so the tax of
            every later year: a dollar from a brokerage account is taxed only on its gain, a dollar from a traditional
            IRA is ordinary income, and a dollar from a Roth account is tax-free.
          </p>
          <p>
            <strong>Fixed Order</strong> draws the kinds of account in the listed order, each until it is empty. A{' '}
            <strong>yearly override</strong> (entered with the plan) keeps a default order with other orders for chosen
            years. <strong>Bracket Targeting</strong> draws tax-deferred money each year up to the top of a chosen
            bracket, then the listed order.
          </p>
          <p>
            Arrange the list by dragging a row or with its arrows; remove a kind with its ✕ (at least one must stay) and
            add it back with its button below the list.
          </p>
          <p>
            Required minimum distributions always come first from tax-deferred accounts, whatever the order. Roth
            conversions run before withdrawals and compete with Bracket Targeting for room in the bracket.
          </p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm">
        <div
          role="radiogroup"
          aria-label="Withdrawal strategy"
          className="grid gap-2 md:grid-cols-2"
          data-training-id="training-withdrawal-strategy-kind-selector"
        >
          {(
            [
              ['fixedOrder', 'Fixed Order', 'Set sequence', !bracket],
              ['bracketTargeting', 'Bracket Targeting', 'Fill a bracket yearly', bracket],
            ] as const
          ).map(([kind, title, detail, selected]) => (
            <label
              key={kind}
              className={`flex cursor-pointer items-center gap-2 rounded-md border p-2 ${selected ? 'border-blue-500 bg-blue-50' : 'border-slate-200'}`}
            >
              <input type="radio" name="withdrawalKind" checked={selected} onChange={() => choose(kind)} />
              <span>
                <span className="block font-semibold text-slate-800">{title}</span>
                <span className="block text-xs text-slate-500">{detail}</span>
              </span>
            </label>
          ))}
        </div>
        {strategy.kind === 'bracketTargeting' ? (
          <BracketFields strategy={strategy} plan={plan} write={write} />
        ) : (
          <OrderEditor plan={plan} write={write} label="Withdrawal order" />
        )}
      </div>
    </SectionPanel>
  );
}

function SetAsidePanel({ plan, write }: { plan: Plan; write: Write }) {
  const amount = plan.retirement.setAsideTodayDollars;
  return (
    <SectionPanel
      title="Money you're keeping for yourselves"
      data-training-id="training-withdrawal-set-aside"
      hint={
        amount > 0
          ? `${formatCurrency(amount)} in today's money is held back from the projection.`
          : 'Optional; the plan never spends it.'
      }
      help={
        <LearnMore title="What a set-aside fund does to the answer">
          <p>
            The amount is never withdrawn to pay for spending. It stays in your net worth and in the estate, and it
            keeps its purchasing power: it grows with inflation through the plan.
          </p>
          <p>It is withheld evenly across your accounts, so no single account carries it.</p>
        </LearnMore>
      }
    >
      <label className="flex flex-wrap items-center gap-2 text-sm text-slate-700">
        Amount to set aside (today’s money)
        <NumericInput
          aria-label="Amount to set aside, in today's money"
          className="w-32 rounded-md border border-slate-300 px-2 py-1 text-sm"
          value={amount > 0 ? amount : null}
          min={0}
          step={1000}
          decimals={0}
          grouping
          onChange={(v) =>
            write((p) => ({
              ...p,
              retirement: { ...p.retirement, setAsideTodayDollars: v === null ? 0 : Math.max(0, v) },
            }))
          }
        />
      </label>
    </SectionPanel>
  );
}

export default function WithdrawalStrategyScreen() {
  const { plan } = usePlanStore();
  const [params, setParams] = useSearchParams();
  const tab: Tab = params.get('tab') === 'order' ? 'order' : 'spending';
  const { write, saved } = useSavedWrite();
  const chooseTab = (id: string) =>
    setParams(
      (p) => {
        const next = new URLSearchParams(p);
        if (id === 'order') next.set('tab', 'order');
        else next.delete('tab');
        return next;
      },
      { replace: true },
    );
  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Spending and withdrawals"
        heading={<span data-training-id="training-withdrawal-strategy-heading">Spending and Withdrawal Policy</span>}
        question="How much may the client spend, and which accounts should fund it?"
        summary="Define the spending rule and account order as separate decisions, then test alternatives without losing sight of taxes, conversions, and the client’s income floor."
        actions={
          <>
            <BreadcrumbLink
              className="inline-flex items-center gap-1 text-sm text-blue-600 hover:underline"
              to="/spending-guardrails"
            >
              <Icon name="guardrails" size={14} />
              View live rails
            </BreadcrumbLink>
            <BreadcrumbLink
              className="inline-flex items-center gap-1 text-sm text-blue-600 hover:underline"
              to="/but-what-if"
            >
              <Icon name="scenario" size={14} />
              Test spending scenario
            </BreadcrumbLink>
          </>
        }
        metricsLabel="Current spending and withdrawal settings"
        metrics={[
          { label: 'Spending method', value: SPENDING_POLICY_NAMES[plan.retirement.spendingPolicy.kind] },
          { label: 'First funding source', value: firstFundingSource(plan.retirement.withdrawalStrategy) },
          { label: 'Working plan', value: saved ? 'Saved' : 'Live settings', detail: 'Edits update the active plan' },
        ]}
      />
      <Stages tab={tab} />
      <TabStrip
        tabs={[
          { id: 'spending', label: 'Spending policy' },
          { id: 'order', label: 'Withdrawal order' },
        ]}
        active={tab}
        onChange={chooseTab}
      />
      <div hidden={tab !== 'spending'} className="space-y-4" data-training-id="training-withdrawal-spending-policy">
        <Link className="text-sm text-blue-600 underline" to="/policy-comparison">
          Compare policies on this plan →
        </Link>
        <SpendingPolicyPanel plan={plan} write={write} />
      </div>
      <div hidden={tab !== 'order'} className="space-y-4">
        <WithdrawalStrategyPanel plan={plan} write={write} />
        <WithdrawalOrderComparison />
        <SetAsidePanel plan={plan} write={write} />
        <div className="rounded-md border border-slate-200 bg-slate-50 p-3 text-sm text-slate-700">
          <div className="font-semibold">Interaction with Roth Conversion</div>
          <p className="m-0">Conversions run first and compete with Bracket Targeting for bracket room.</p>
          <Link className="text-blue-600 underline" to="/roth-conversion">
            Open Roth Conversion →
          </Link>
        </div>
      </div>
    </div>
  );
}
