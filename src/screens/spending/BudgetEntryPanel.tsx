// The summary detail levels at the top of the Budget screen: one planning total, the
// share of it that is optional, and what the household owes. Every figure and every
// write comes from the core; at the line-by-line level the panel shows only the undo
// of a replacement by totals.
import { useState } from 'react';
import {
  BreadcrumbLink,
  Button,
  ConfirmModal,
  DeleteButton,
  NumericInput,
  PercentInput,
  SegmentedToggle,
} from '../../components';
import type { BudgetLineItem, Plan } from '../../core/generated/plan';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { formatWholeDollars } from './budgetModel';
import { TextField } from './fields';
import {
  addOwedDebt,
  budgetEntryFigures,
  collapseToTotals,
  hasSingleHome,
  hasSingleVehicle,
  housingKind,
  setHomePayment,
  setVehiclePayment,
  writeSplit,
  writeTotal,
  type BudgetEntryFigures,
  type SimplePayment,
} from './spendingCore';

type Period = 'monthly' | 'annual';
const MAX_SHARE = 0.7;
const clampShare = (s: number) => Math.min(MAX_SHARE, Math.max(0, s));
const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-sm';

export function BudgetEntryPanel({ onSaved }: { onSaved?: () => void }) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const [dragShare, setDragShare] = useState<number | null>(null);
  const [collapseOpen, setCollapseOpen] = useState(false);
  const depth = plan.settings.expenseEntry.depth;
  const undo = plan.settings.budgetCollapseUndo;
  if (depth === 'lines' && !undo) return null;

  const f: BudgetEntryFigures = budgetEntryFigures(core, plan);
  const P: Period = f.period;
  const m = f.perYear;
  const T = f.totalAnnual;
  const s = dragShare ?? f.share;
  const word = P === 'monthly' ? 'month' : 'year';
  const per = P === 'monthly' ? '/mo' : '/yr';

  const setDepth = (d: Plan['settings']['expenseEntry']['depth']) =>
    updatePlan((p) => ({ ...p, settings: { ...p.settings, expenseEntry: { ...p.settings.expenseEntry, depth: d } } }));
  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    onSaved?.();
  };
  const commitTotal = (annual: number, period: Period) => {
    if (f.itemized) return;
    edit((p) => {
      const share = budgetEntryFigures(core, p).share;
      const withTotal = writeTotal(core, p, annual, period);
      return f.hasEssentials ? writeSplit(core, withTotal, clampShare(share), period) : withTotal;
    });
  };
  const commitShare = (share: number) => {
    setDragShare(null);
    if (f.itemized) return;
    edit((p) => writeSplit(core, p, clampShare(share), P));
  };

  const elsewhereParts: string[] = [];
  if (f.owedMonthly > 0.005) elsewhereParts.push('payments you owe');
  if (f.elsewhereMonthly > 0.005) elsewhereParts.push('expenses listed separately');
  const elsewhere = ((f.owedMonthly + f.elsewhereMonthly) * m) / 12;

  return (
    <section className="space-y-3 rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700">
      {undo && (
        <div className="flex flex-wrap items-center gap-2 rounded-md bg-sky-50 px-3 py-2 text-sky-900">
          <span>
            Your lines were replaced by totals — {formatWholeDollars(undo.replacedAnnualToday / 12)}/mo of them.
          </span>
          <Button
            variant="secondary"
            onClick={() =>
              updatePlan((p) => ({
                ...p,
                budget: undo.lines as BudgetLineItem[],
                settings: { ...p.settings, budgetCollapseUndo: null },
              }))
            }
          >
            Undo, and put them back
          </Button>
        </div>
      )}
      {depth !== 'lines' && f.itemized && (
        <div className="space-y-2">
          <p className="m-0">
            <span className="text-emerald-700">✓</span> These totals come from your own lines.
          </p>
          <p className="m-0 text-xs text-slate-500">
            Your budget is itemized, so the totals here are the sums of your lines; edit them{' '}
            <button type="button" className="text-emerald-700 underline" onClick={() => setDepth('lines')}>
              line by line
            </button>
            .
          </p>
          <div className="flex items-center gap-3">
            <span className="font-mono text-lg text-slate-900">
              {formatWholeDollars(T / m)}
              {per}
            </span>
            <Button variant="secondary" onClick={() => setCollapseOpen(true)}>
              Replace my lines with these totals…
            </Button>
            <span className="text-xs text-slate-400">Undoable</span>
          </div>
        </div>
      )}
      {depth !== 'lines' && !f.itemized && (
        <div className="space-y-2">
          <div className="flex flex-wrap items-center gap-2">
            <label className="flex items-center gap-2">
              <span>About how much do you spend?</span>
              <span>$</span>
              <NumericInput
                aria-label="About how much do you spend?"
                className={`${INPUT} w-32 text-right`}
                value={Math.round((T / m) * 100) / 100}
                min={0}
                step={100}
                decimals={2}
                grouping
                nullable={false}
                onChange={(x) => commitTotal((x ?? 0) * m, P)}
              />
            </label>
            <span className="text-xs text-slate-500">Per</span>
            <SegmentedToggle
              aria-label="Per"
              value={P}
              options={[
                { value: 'monthly', label: 'Month' },
                { value: 'annual', label: 'Year' },
              ]}
              onChange={(next) => commitTotal(T, next)}
            />
          </div>
          {elsewhereParts.length > 0 && (
            <p className="m-0 text-xs text-slate-500">
              {formatWholeDollars(T / m + elsewhere)} a {word} in total: {formatWholeDollars(T / m)} entered here, plus{' '}
              {formatWholeDollars(elsewhere)} recorded elsewhere — {elsewhereParts.join(', ')}.
            </p>
          )}
        </div>
      )}
      {depth === 'total' && (
        <div className="flex flex-wrap items-center gap-3 rounded-md bg-amber-50 px-3 py-2 text-amber-900">
          <span className="flex-1">
            <strong className="font-semibold">
              Spending is one number — unclassified, counted in the floor for now.
            </strong>{' '}
            The essentials figure, the income floor, Living Standard and the guardrails read the whole amount as
            essential until you say how much of it is optional.
          </span>
          <Button
            variant="secondary"
            onClick={() =>
              updatePlan((p) => {
                const g = budgetEntryFigures(core, p);
                const split = !g.itemized && !g.hasEssentials ? writeSplit(core, p, clampShare(g.share), g.period) : p;
                return {
                  ...split,
                  settings: { ...split.settings, expenseEntry: { ...split.settings.expenseEntry, depth: 'split' } },
                };
              })
            }
          >
            Say what is optional
          </Button>
        </div>
      )}
      {(depth === 'split' || depth === 'owed') && (
        <div className="space-y-2">
          <p className="m-0">
            How much of it is <strong>optional</strong>?{' '}
            <span className="text-xs text-slate-500">No default — left alone, none of it is</span>
          </p>
          <div className="flex flex-wrap items-center gap-3">
            <input
              type="range"
              aria-label="Optional share"
              min={0}
              max={70}
              step={1}
              value={Math.round(s * 100)}
              disabled={f.itemized}
              onChange={(e) => setDragShare(Number(e.target.value) / 100)}
              onPointerUp={(e) => commitShare(Number((e.target as HTMLInputElement).value) / 100)}
              onKeyUp={(e) => commitShare(Number((e.target as HTMLInputElement).value) / 100)}
              onBlur={() => dragShare !== null && commitShare(dragShare)}
            />
            <PercentInput
              aria-label="Optional share (%)"
              className={`${INPUT} w-16 text-right`}
              value={Math.round(s * 100) / 100}
              min={0}
              max={70}
              decimals={0}
              disabled={f.itemized}
              onChange={(v) => commitShare(v ?? 0)}
            />
            <span>%</span>
            <span>$</span>
            <NumericInput
              aria-label="Optional amount"
              className={`${INPUT} w-28 text-right`}
              value={Math.round(((T * s) / m) * 100) / 100}
              min={0}
              step={50}
              decimals={2}
              grouping
              disabled={f.itemized}
              onChange={(y) => commitShare(T > 0 ? ((y ?? 0) * m) / T : 0)}
            />
          </div>
          <div className="grid grid-cols-3 gap-2">
            <SplitCard title="Required" value={(T - T * s) / m} per={per} note="Does not follow the spending shape" />
            <SplitCard title="Optional" value={(T * s) / m} per={per} note="Follows go-go / slow-go / no-go" />
            <SplitCard title="Total" value={T / m} per={per} note="Unchanged by the share" />
          </div>
        </div>
      )}
      {depth === 'owed' && <OwedPanel figures={f} period={P} />}
      {depth !== 'lines' && (
        <p className="m-0 text-xs text-slate-500">
          Want the full budget?{' '}
          <Button variant="secondary" onClick={() => setDepth('lines')}>
            Enter it line by line
          </Button>{' '}
          — nothing you have typed here is lost.
        </p>
      )}
      {collapseOpen && (
        <ConfirmModal
          title="Replace your lines with two totals?"
          confirmLabel="Replace with totals"
          cancelLabel="Keep my lines"
          onCancel={() => setCollapseOpen(false)}
          onConfirm={() => {
            setCollapseOpen(false);
            updatePlan((p) => collapseToTotals(core, p, new Date().toISOString()));
          }}
          body={<CollapseBody figures={f} />}
        />
      )}
    </section>
  );
}

function SplitCard({ title, value, per, note }: { title: string; value: number; per: string; note: string }) {
  return (
    <div className="rounded-md border border-slate-200 p-2">
      <div className="text-xs font-semibold text-slate-500 uppercase">{title}</div>
      <div className="font-mono text-lg text-slate-900">
        {formatWholeDollars(value)}
        {per}
      </div>
      <div className="text-xs text-slate-500">{note}</div>
    </div>
  );
}

function CollapseBody({ figures: f }: { figures: BudgetEntryFigures }) {
  const c = f.collapse;
  const warnings: string[] = [];
  if (c.dated.length)
    warnings.push(
      `${c.dated.join(', ')} only run for part of the plan — that money will be spread across every year instead`,
    );
  if (c.flat.length)
    warnings.push(`${c.flat.join(', ')} are held flat against inflation — they will start rising like everything else`);
  if (c.retirement.length)
    warnings.push(`${c.retirement.join(', ')} change amount at retirement — that change will be lost`);
  if (c.paymentMethods) warnings.push('which card or account pays each one');
  if (c.schedules) warnings.push('the custom schedules on some lines');
  if (c.debtFlags) warnings.push('which lines are debt payments, for your cash flow');
  return (
    <div className="space-y-2">
      <p className="m-0">
        Your itemized expenses are removed and replaced by one Essentials figure and one Discretionary figure. What you
        spend in total does not change.
      </p>
      <p className="m-0">
        Essentials {formatWholeDollars(f.requiredMonthly)}/mo · Discretionary {formatWholeDollars(f.optionalMonthly)}
        /mo
      </p>
      {warnings.length > 0 && (
        <div>
          <p className="m-0 font-semibold">A total cannot hold everything your lines do</p>
          <ul className="m-0 list-disc pl-5 text-xs">
            {warnings.map((w) => (
              <li key={w}>{w}</li>
            ))}
          </ul>
        </div>
      )}
      <p className="m-0 text-xs text-slate-500">
        You can undo this and get every line back exactly as it was, until you make another change to your budget.
      </p>
    </div>
  );
}

function OwedPanel({ figures: f, period }: { figures: BudgetEntryFigures; period: Period }) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const owedLines = plan.budget.filter((l) => l.id.startsWith('owed-debt-'));
  const word = period === 'monthly' ? 'month' : 'year';
  const setLine = (id: string, patch: Partial<BudgetLineItem>) =>
    updatePlan((p) => ({ ...p, budget: p.budget.map((l) => (l.id === id ? { ...l, ...patch } : l)) }));
  return (
    <div className="space-y-3 rounded-md border border-slate-200 p-3">
      <h3 className="m-0 text-sm font-semibold text-slate-800">What you owe</h3>
      <p className="m-0 font-mono text-lg text-slate-900">{formatWholeDollars(f.owedMonthly)} a month</p>
      <div className="grid grid-cols-2 gap-2 text-xs">
        <HomeOwedCard monthly={f.housingMonthly} />
        <VehicleOwedCard />
      </div>
      <div className="space-y-1">
        <div className="text-xs font-semibold text-slate-700">Other debts</div>
        {owedLines.length === 0 ? (
          <p className="m-0 text-xs text-slate-500">
            Nothing else recorded — add a student loan, a personal loan or anything else with a monthly payment.
          </p>
        ) : (
          owedLines.map((l) => (
            <div key={l.id} className="flex flex-wrap items-center gap-2 text-xs">
              <TextField
                aria-label="What"
                placeholder="What"
                className={`${INPUT} w-40`}
                value={l.description}
                onCommit={(description) => setLine(l.id, { description })}
              />
              <span>Payment per {word}</span>
              <NumericInput
                aria-label={`Payment per ${word}`}
                className={`${INPUT} w-24 text-right`}
                value={l.amount}
                min={0}
                step={25}
                decimals={2}
                grouping
                nullable={false}
                onChange={(v) => setLine(l.id, { amount: v ?? 0 })}
              />
              <span>Paid off</span>
              <NumericInput
                aria-label="Paid off"
                className={`${INPUT} w-20`}
                value={l.stopYear}
                min={1900}
                max={2200}
                step={1}
                decimals={0}
                onChange={(v) => setLine(l.id, { stopYear: v })}
              />
              <DeleteButton
                title="Remove this debt payment"
                label={l.description || 'Loan payment'}
                onDelete={() => updatePlan((p) => ({ ...p, budget: p.budget.filter((x) => x.id !== l.id) }))}
              />
            </div>
          ))
        )}
        <Button variant="secondary" onClick={() => updatePlan((p) => addOwedDebt(core, p, period))}>
          + Add a debt payment
        </Button>
        {owedLines.length > 0 && (
          <p className="m-0 text-xs text-slate-500">
            Charged as spending every year until the year you give, and grouped as debt in your cash flow. The balance
            is not modeled, so these do not reduce your net worth.
          </p>
        )}
      </div>
      {f.owedMonthly > 0 && (
        <p className="m-0 text-xs text-slate-600">
          {formatWholeDollars((f.owedMonthly * 12) / (period === 'monthly' ? 12 : 1))} per {word} in payments, on top of
          the spending above.
        </p>
      )}
    </div>
  );
}

const OWED_INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';

/** The fields of one owed card: the payment, and when it is a loan its balance and rate. */
function OwedPaymentFields({
  name,
  paymentLabel,
  payment,
  withLoan,
  onChange,
}: {
  name: string;
  paymentLabel: string;
  payment: SimplePayment;
  withLoan: boolean;
  onChange: (p: SimplePayment) => void;
}) {
  return (
    <div className="space-y-1">
      <label className="flex items-center justify-between gap-2">
        <span>{paymentLabel}</span>
        <NumericInput
          aria-label={`${name} ${paymentLabel.toLowerCase()}`}
          className={`${OWED_INPUT} w-24 text-right`}
          value={payment.monthly}
          min={0}
          step={50}
          decimals={2}
          grouping
          nullable={false}
          onChange={(v) => onChange({ ...payment, monthly: v ?? 0 })}
        />
      </label>
      {withLoan && (
        <>
          <label className="flex items-center justify-between gap-2">
            <span>Balance</span>
            <NumericInput
              aria-label={`${name} balance`}
              className={`${OWED_INPUT} w-24 text-right`}
              value={payment.balance}
              min={0}
              step={1000}
              decimals={2}
              grouping
              onChange={(balance) => onChange({ ...payment, balance })}
            />
          </label>
          <label className="flex items-center justify-between gap-2">
            <span>Rate</span>
            <PercentInput
              aria-label={`${name} rate`}
              className={`${OWED_INPUT} w-20 text-right`}
              value={payment.rate}
              min={0}
              max={30}
              step={0.01}
              decimals={2}
              onChange={(rate) => onChange({ ...payment, rate })}
            />
          </label>
          {payment.monthly > 0 && (
            <p className="m-0 text-slate-500">
              {payment.balance !== null && payment.rate !== null
                ? 'Tracked: the plan pays this down each year and what is left comes out of your net worth.'
                : 'The payment is spent every year, but with no balance and rate the debt is not tracked against your net worth.'}
            </p>
          )}
        </>
      )}
    </div>
  );
}

/** "Home" in what you owe: one payment for a single home or rented home; more than one stays on the Housing screen. */
function HomeOwedCard({ monthly }: { monthly: number }) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const single = hasSingleHome(core, plan);
  const kind = housingKind(core, plan);
  const mortgage = plan.homes[0]?.mortgage ?? null;
  const current: SimplePayment = {
    monthly,
    balance: mortgage?.currentBalance ?? null,
    rate: mortgage?.interestRate ?? null,
  };
  const write = (k: 'own' | 'rent', p: SimplePayment) => updatePlan((x) => setHomePayment(core, x, k, p));
  return (
    <div className="space-y-1 rounded border border-slate-200 p-2" data-testid="owed-home">
      <div className="font-semibold text-slate-700">Home</div>
      {!single ? (
        <p className="m-0 text-slate-600">
          This plan holds more than one home, so the Housing screen keeps them straight. Its payments are already
          counted below.
        </p>
      ) : (
        <>
          {kind === null && (
            <div className="flex gap-1" role="group" aria-label="Own or rent">
              <Button variant="secondary" onClick={() => write('own', current)}>
                Own
              </Button>
              <Button variant="secondary" onClick={() => write('rent', current)}>
                Rent
              </Button>
            </div>
          )}
          <OwedPaymentFields
            name="Home"
            paymentLabel={kind === 'rent' ? 'Rent per month' : 'Payment per month'}
            payment={current}
            withLoan={kind !== 'rent'}
            onChange={(p) => write(kind ?? 'own', p)}
          />
        </>
      )}
      <BreadcrumbLink to="/housing?from=budget" className="text-emerald-700 underline">
        More housing detail
      </BreadcrumbLink>
    </div>
  );
}

/** "Vehicle" in what you owe: the single vehicle's loan payment, balance and rate. */
function VehicleOwedCard() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const single = hasSingleVehicle(core, plan);
  const v = plan.vehicles[0];
  const current: SimplePayment = {
    monthly: v?.monthlyPayment ?? 0,
    balance: v?.loanBalance ?? null,
    rate: v?.loanInterestRate ?? null,
  };
  return (
    <div className="space-y-1 rounded border border-slate-200 p-2" data-testid="owed-vehicle">
      <div className="font-semibold text-slate-700">Vehicle</div>
      {!single ? (
        <p className="m-0 text-slate-600">
          This plan holds more than one vehicle, so the Vehicles screen keeps them straight. Its payments are already
          counted below.
        </p>
      ) : (
        <OwedPaymentFields
          name="Vehicle"
          paymentLabel="Payment per month"
          payment={current}
          withLoan
          onChange={(p) => updatePlan((x) => setVehiclePayment(core, x, p))}
        />
      )}
      <BreadcrumbLink to="/vehicle?from=budget" className="text-emerald-700 underline">
        More vehicle detail
      </BreadcrumbLink>
    </div>
  );
}
