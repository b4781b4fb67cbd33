// One budget line: the row is the trigger of the frequency picker, whose pop-over is
// the line's editor. Every change hands a whole new line to `onChange`.
import {
  BudgetLineSummary,
  DeleteButton,
  FieldGroup,
  FrequencyPicker,
  HoverTip,
  Icon,
  NumericInput,
} from '../../components';
import type { BudgetLineItem, CurrencyDefault, PaymentAccounts } from '../../core/generated/plan';
import { ForeignCurrencyField } from '../household/ForeignCurrencyField';
import { BudgetTiming } from './BudgetTiming';
import { MONTH_NAMES, SPENDING_PRIORITY_LABELS, compactDollars, formatDollarsCents } from './budgetModel';
import { TextField } from './fields';
import type { BudgetLineFigures } from './spendingCore';

const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-xs';
const LABEL = 'w-20 shrink-0 text-[0.68rem] font-semibold text-slate-600 uppercase';

export interface BudgetLineRowProps {
  line: BudgetLineItem;
  figures: BudgetLineFigures | undefined;
  locked: boolean;
  categoryChoices: string[];
  accounts: Pick<PaymentAccounts, 'cards' | 'bankAccounts'>;
  retirementYear: number;
  currencyDefaults: Record<string, CurrencyDefault>;
  justAdded: boolean;
  onChange: (line: BudgetLineItem) => void;
  onRemove: () => void;
}

export function BudgetLineRow(p: BudgetLineRowProps) {
  const l = p.line;
  const set = (patch: Partial<BudgetLineItem>) => p.onChange({ ...l, ...patch });
  const choices = p.categoryChoices.includes(l.category) ? p.categoryChoices : [l.category, ...p.categoryChoices];
  const monthSelect = (label: string, value: number | null | undefined, onPick: (m: number | null) => void) => (
    <select
      aria-label={label}
      className={INPUT}
      value={value ?? ''}
      onChange={(e) => onPick(e.target.value === '' ? null : Number(e.target.value))}
    >
      <option value="">mon</option>
      {MONTH_NAMES.map((m, i) => (
        <option key={m} value={i + 1}>
          {m}
        </option>
      ))}
    </select>
  );
  const yearInput = (label: string, placeholder: string, value: number | null, onPick: (y: number | null) => void) => (
    <NumericInput
      aria-label={label}
      placeholder={placeholder}
      className={`${INPUT} w-16`}
      value={value}
      min={2020}
      max={2080}
      step={1}
      decimals={0}
      onChange={onPick}
    />
  );

  const trigger = (
    <span className="flex min-w-0 flex-1 items-center gap-2">
      {p.locked && (
        <HoverTip text="System-managed line — cannot be renamed or deleted">
          <span aria-label="System-managed line" className="text-slate-400">
            <Icon name="lock" size={12} />
          </span>
        </HoverTip>
      )}
      <span className={`w-48 shrink-0 truncate text-left ${l.description ? 'text-slate-800' : 'text-slate-400'}`}>
        {l.description || 'Description'}
      </span>
      <BudgetLineSummary
        paymentMethodId={l.paymentMethodId}
        accounts={p.accounts}
        amount={l.amount}
        frequency={{ frequency: l.frequency, weekInterval: l.weekInterval, schedule: l.schedule }}
        startYear={l.startYear}
        stopYear={l.stopYear}
        startMonth={l.startMonth}
        stopMonth={l.stopMonth}
        foreignCurrency={l.foreignCurrency?.currencyCode ?? null}
      />
      {p.figures && (
        <span className="ml-auto shrink-0 font-mono text-xs text-slate-500">{compactDollars(p.figures.annual)}/yr</span>
      )}
    </span>
  );

  return (
    <div
      id={`de-budget-${l.id}`}
      className={`rounded px-1 py-0.5 ${p.justAdded ? 'bg-amber-50 ring-1 ring-amber-300' : ''}`}
      data-training-id="training-budget-line-editor"
    >
      <FrequencyPicker
        value={{ frequency: l.frequency, weekInterval: l.weekInterval, schedule: l.schedule }}
        onChange={(v) =>
          set({
            frequency: v.frequency,
            weekInterval: v.weekInterval,
            schedule: v.schedule,
            timing: null,
            frequencyMultiplier: null,
          })
        }
        triggerContent={trigger}
        popoverTitle="Expense information"
        autoOpen={p.justAdded}
        scheduleTrainingId="training-budget-line-schedule"
        wrapperClassName="w-full [&>button]:border-transparent [&>button]:hover:border-slate-300"
        childrenAfter={
          <FieldGroup title="When" data-training-id="training-budget-line-when">
            <div className="flex flex-wrap items-center gap-2">
              <span className={LABEL}>Timing</span>
              <BudgetTiming frequency={l.frequency} timing={l.timing} onChange={(timing) => set({ timing })} />
            </div>
            <div className="mt-2 flex flex-wrap items-center gap-1 text-xs text-slate-600">
              <span className={LABEL}>Active</span>
              {monthSelect('Start month', l.startMonth, (m) => set({ startMonth: m }))}
              {yearInput('Start year', 'start', l.startYear, (y) => set({ startYear: y }))}
              <span>–</span>
              {monthSelect('Stop month', l.stopMonth, (m) => set({ stopMonth: m }))}
              {yearInput('Stop year', 'end', l.stopYear, (y) => set({ stopYear: y }))}
              <span className="text-slate-400">blank = always</span>
            </div>
          </FieldGroup>
        }
      >
        {!p.locked && (
          <div className="flex justify-end">
            <DeleteButton
              title="Remove this budget line"
              label={l.description || 'this budget line'}
              onDelete={p.onRemove}
              className="rounded border border-slate-300 px-2 py-0.5 text-xs text-slate-600 hover:bg-red-50 hover:text-red-700"
            >
              Remove
            </DeleteButton>
          </div>
        )}
        <FieldGroup title="What" data-training-id="training-budget-line-what">
          <div className="flex flex-wrap items-center gap-2">
            <span className={LABEL}>Category</span>
            <select
              aria-label="Category"
              className={INPUT}
              value={l.category}
              onChange={(e) => set({ category: e.target.value })}
            >
              {choices.map((c) => (
                <option key={c} value={c}>
                  {c}
                </option>
              ))}
            </select>
          </div>
          <div className="mt-2 flex items-center gap-2">
            <span className={LABEL}>Description</span>
            {p.locked ? (
              <span className="text-sm text-slate-800">{l.description}</span>
            ) : (
              <TextField
                aria-label="Description"
                placeholder="e.g. Grocery shopping"
                className={`${INPUT} flex-1`}
                value={l.description}
                onCommit={(description) => set({ description })}
              />
            )}
          </div>
        </FieldGroup>
        <FieldGroup title="Amount" data-training-id="training-budget-line-amount">
          <div className="flex flex-wrap items-center gap-2">
            <span className={LABEL}>Amount</span>
            <span className="text-xs">$</span>
            <NumericInput
              aria-label="Amount"
              className={`${INPUT} w-28 text-right`}
              value={l.amount}
              min={0}
              step={0.01}
              decimals={2}
              grouping
              nullable={false}
              onChange={(v) => set({ amount: v ?? 0 })}
            />
            {p.figures?.retirementAmount != null && p.figures.retirementAnnual != null && (
              <HoverTip text="Projected cost at retirement — this amount escalated by inflation (CPI / Health rate) to the retirement year. Read-only.">
                <span className="text-xs text-slate-600" data-training-id="training-budget-line-retire-amount">
                  Retire $ <span className="font-mono">{formatDollarsCents(p.figures.retirementAmount)}</span>{' '}
                  <span className="text-slate-500">
                    {compactDollars(p.figures.retirementAnnual)}/yr at retirement ({p.retirementYear})
                  </span>
                </span>
              </HoverTip>
            )}
          </div>
          <div className="mt-2">
            <ForeignCurrencyField
              value={l.foreignCurrency}
              onChange={(foreignCurrency) => set({ foreignCurrency })}
              usdAmount={l.amount}
              onApplyUsdAmount={(amount) => set({ amount })}
              currencyDefaults={p.currencyDefaults}
            />
          </div>
        </FieldGroup>
        <FieldGroup title="Behavior" data-training-id="training-budget-line-behavior">
          <div className="flex flex-wrap items-center gap-4">
            <label className="flex items-center gap-2">
              <HoverTip text="CPI escalates this expense by your plan's inflation rate each year. Flat keeps the amount fixed in today's dollars.">
                <span className={LABEL}>Inflation</span>
              </HoverTip>
              <select
                aria-label="Inflation"
                className={INPUT}
                value={l.inflationApplies ? 'cpi' : 'flat'}
                onChange={(e) => set({ inflationApplies: e.target.value === 'cpi' })}
              >
                <option value="cpi">CPI</option>
                <option value="flat">Flat</option>
              </select>
            </label>
            <label className="flex items-center gap-2">
              <HoverTip text="Required expenses are always funded in projections. Optional expenses may be reduced or skipped when retirement income runs tight.">
                <span className={LABEL}>Priority</span>
              </HoverTip>
              {p.locked ? (
                <span className="text-xs text-slate-700">{l.priority} (locked)</span>
              ) : (
                <select
                  aria-label="Priority"
                  className={INPUT}
                  value={l.priority}
                  onChange={(e) => set({ priority: e.target.value as BudgetLineItem['priority'] })}
                >
                  <option value="Required">{SPENDING_PRIORITY_LABELS.Required}</option>
                  <option value="Optional">{SPENDING_PRIORITY_LABELS.Optional}</option>
                </select>
              )}
            </label>
            <label className="flex items-center gap-2 text-xs text-slate-700">
              <span className={LABEL}>Debt?</span>
              <HoverTip text="A reporting label: the line is grouped under Debt Payments in the cash-flow chart and reports. Mortgages and car loans are grouped as debt without it.">
                <span className="flex items-center gap-1">
                  <input
                    type="checkbox"
                    checked={l.isDebtPayment}
                    onChange={(e) => set({ isDebtPayment: e.target.checked })}
                  />
                  This line is a loan / debt payment
                </span>
              </HoverTip>
            </label>
          </div>
        </FieldGroup>
      </FrequencyPicker>
    </div>
  );
}
