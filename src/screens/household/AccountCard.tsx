// One investment account on the assets screen: a summary line and, opened, the
// fields that apply to its bucket. Each change hands the whole new record back.
import { useState } from 'react';
import { DeleteButton, HoverTip } from '../../components';
import type { VelCore } from '../../core';
import type { Bucket } from '../../core/engine';
import type { Investment, Plan } from '../../core/generated/plan';
import { BUCKET_DESCRIPTIONS, BUCKET_FAMILIES, BUCKET_LABELS } from './accountLabels';
import {
  ALLOCATION_PRESETS,
  allocationPreset,
  CATCH_UP,
  catchUpAmountText,
  CRYPTO_PRESET,
  effectiveRate,
  isSingleOwnerBucket,
  planAssetClassRates,
  setAllocationShare,
} from './assets';
import { INPUT_CLASS } from './CatalogPicker';
import { Field, NumberField, PercentField, Select, TextField } from './fields';
import { formatCompactMoney } from './format';
import { todayIsoDate } from '../../app/dates';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import {
  BalanceHistory,
  ContributionEditor,
  EarlyAccessSections,
  GlidepathSection,
  IncomeRiderPanel,
  InheritedPanel,
  Panel529,
} from './AccountSections';
import {
  ageInYear,
  newIncomeRider,
  recordBalanceSnapshot,
  supportsIncomeRider,
  taxClassOf,
  timeWeightedReturn,
} from './householdCore';

const pct1 = (f: number) => `${(f * 100).toFixed(1)}%`;

/** A new balance, recorded in the history when it differs from the last snapshot. */
export function withBalance(core: VelCore, a: Investment, balance: number, today: string): Investment {
  const last = a.balanceHistory.at(-1);
  if (last && last.balance === balance) return { ...a, balance };
  return {
    ...a,
    balance,
    balanceHistory: recordBalanceSnapshot(core, a.balanceHistory, {
      date: today,
      balance,
      contributionSincePrior: 0,
      withdrawalSincePrior: 0,
    }),
  };
}

export function AccountCard({
  account: a,
  plan,
  defaultRate,
  open,
  highlighted,
  onToggle,
  onChange,
  onRemove,
  onMoveUp,
  onMoveDown,
  first = false,
  expandTarget,
  firstHsa = false,
}: {
  account: Investment;
  plan: Plan;
  defaultRate: number;
  open: boolean;
  highlighted: boolean;
  onToggle: () => void;
  onChange: (next: Investment) => void;
  onRemove: () => void;
  onMoveUp?: () => void;
  onMoveDown?: () => void;
  /** The first account of the list, which carries the lesson targets. */
  first?: boolean;
  /** The lesson target on the open/close toggle, when this account carries one. */
  expandTarget?: string;
  firstHsa?: boolean;
}) {
  const core = useCore();
  const { refData } = usePlanStore();
  const taxClass = taxClassOf(core, a.bucket);
  const catchUp = CATCH_UP[a.bucket];
  const catchUpAmount = catchUpAmountText(a.bucket, refData);
  const set = (change: Partial<Investment>) => onChange({ ...a, ...change });
  const rate = a.ratePerYear ?? null;
  const fee = a.expenseRatio ?? 0;
  const preset = allocationPreset(a.allocation);
  const advancedSet =
    (a.assumedVolatility ?? null) !== null || a.expenseRatio !== null || !!a.allocation || !!a.glidepath;
  const [advancedOpen, setAdvancedOpen] = useState(advancedSet);
  const owners = [
    ...plan.individuals.map((p) => ({ value: p.id as string, label: `${p.name || p.id} (${p.id})` })),
    ...(!isSingleOwnerBucket(a.bucket) || a.ownedBy === 'joint' ? [{ value: 'joint', label: 'Joint' }] : []),
  ];
  const classRates = planAssetClassRates(plan);
  return (
    <article
      id={`de-investment-${a.id}`}
      className={`rounded-lg border bg-white ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <div className="flex items-center gap-2 px-3 py-2">
        <button
          type="button"
          aria-expanded={open}
          data-training-id={expandTarget}
          aria-label={`${open ? 'Close' : 'Open'} ${a.description || 'Unnamed account'}`}
          className="w-6 text-slate-500 hover:text-slate-800"
          onClick={onToggle}
        >
          {open ? '▼' : '▶'}
        </button>
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-semibold text-slate-800">{a.description || 'Unnamed account'}</div>
          <div className="text-xs text-slate-500">
            {BUCKET_LABELS[a.bucket]} · {a.ownedBy}
          </div>
        </div>
        {(onMoveUp || onMoveDown) && (
          <HoverTip text="Reorder — this is the order the engine draws from taxable accounts">
            <span className="flex flex-col">
              {onMoveUp && (
                <button
                  type="button"
                  aria-label="Move account up in withdrawal order"
                  className="text-xs"
                  onClick={onMoveUp}
                >
                  ▲
                </button>
              )}
              {onMoveDown && (
                <button
                  type="button"
                  aria-label="Move account down in withdrawal order"
                  className="text-xs"
                  onClick={onMoveDown}
                >
                  ▼
                </button>
              )}
            </span>
          </HoverTip>
        )}
        <div className="text-right">
          <div className="text-sm font-semibold text-slate-800">{formatCompactMoney(a.balance)}</div>
          <div className="text-xs text-slate-500">
            {rate === null ? `${pct1(defaultRate)} (plan)` : pct1(rate)} ROR{fee > 0 && ` − ${pct1(fee)} fee`}
          </div>
        </div>
      </div>
      {open && (
        <div className="grid grid-cols-1 gap-3 border-t border-slate-100 px-3 py-3 md:grid-cols-3">
          <div className="flex justify-end md:col-span-3">
            <DeleteButton label={a.description || 'account'} title="Remove account" onDelete={onRemove} />
          </div>
          <Field label="Description">
            <TextField
              aria-label="Description"
              value={a.description}
              onCommit={(description) => set({ description })}
            />
          </Field>
          <Field label="Account Type" hint={BUCKET_DESCRIPTIONS[a.bucket]}>
            <select
              aria-label="Account Type"
              className={INPUT_CLASS}
              value={a.bucket}
              onChange={(e) => {
                const bucket = e.target.value as Bucket;
                const single = isSingleOwnerBucket(bucket) && a.ownedBy === 'joint';
                set({ bucket, ...(single ? { ownedBy: plan.individuals[0]?.id ?? 'primary' } : {}) });
              }}
            >
              {BUCKET_FAMILIES.map((f) => (
                <optgroup key={f.label} label={f.label}>
                  {f.buckets.map((b) => (
                    <option key={b} value={b}>
                      {BUCKET_LABELS[b]}
                    </option>
                  ))}
                </optgroup>
              ))}
            </select>
          </Field>
          <Field label="Owner">
            <Select
              aria-label="Owner"
              value={a.ownedBy}
              options={owners}
              onChange={(v) => set({ ownedBy: v as Investment['ownedBy'] })}
            />
          </Field>
          <Field label="Current Balance ($)">
            <NumberField
              aria-label="Current Balance ($)"
              min={0}
              decimals={2}
              blank={0}
              value={a.balance}
              onCommit={(v) => onChange(withBalance(core, a, v ?? 0, todayIsoDate()))}
            />
          </Field>
          {a.bucket === 'taxable' && (
            <Field label="Cost basis ($)" hint="blank = assumes no gain on withdrawal">
              <NumberField
                aria-label="Cost basis ($)"
                data-training-id="training-assets-taxable-cost-basis"
                min={0}
                decimals={2}
                value={a.costBasis}
                onCommit={(v) => set({ costBasis: v })}
              />
            </Field>
          )}
          {a.bucket === 'annuity-cash-value' && (
            <Field label="Investment in contract ($)" hint="blank = tax only future growth">
              <NumberField
                aria-label="Investment in contract ($)"
                min={0}
                decimals={2}
                value={a.annuityBasis ?? null}
                onCommit={(v) => set({ annuityBasis: v })}
              />
            </Field>
          )}
          {(a.bucket === 'traditional-ira' || a.bucket === 'sep-ira' || a.bucket === 'simple-ira') && (
            <Field label="Nondeductible basis ($)" hint="blank = fully pre-tax">
              <NumberField
                aria-label="Nondeductible basis ($)"
                min={0}
                decimals={2}
                value={a.iraBasis ?? null}
                onCommit={(v) => set({ iraBasis: v })}
              />
            </Field>
          )}
          <EarlyAccessSections a={a} plan={plan} set={set} />
          <Field label="Rate of Return (%)" hint="blank = use plan rate">
            <span title={a.allocation ? 'Disabled — rate is derived from asset allocation below' : undefined}>
              <PercentField
                aria-label="Rate of Return (%)"
                min={0}
                max={30}
                step={0.1}
                decimals={2}
                disabled={!!a.allocation}
                value={rate}
                onCommit={(v) => set({ ratePerYear: v })}
              />
            </span>
            {!a.allocation && !a.glidepath && (
              <button
                type="button"
                className="mt-1 text-xs text-blue-600 hover:underline"
                title="10% a year expected return with 60% volatility"
                onClick={() => set({ ...CRYPTO_PRESET })}
              >
                Crypto preset
              </button>
            )}
          </Field>
          <details
            className="rounded-md border border-slate-200 bg-slate-50 px-3 py-2 md:col-span-3"
            data-training-id={first ? 'training-first-account-advanced' : undefined}
            open={advancedOpen}
            onToggle={(e) => setAdvancedOpen((e.target as HTMLDetailsElement).open)}
          >
            <summary className="cursor-pointer text-xs font-semibold text-slate-600">
              Advanced (3)
              {!advancedOpen && (
                <span className="ml-1 font-normal text-slate-500">
                  · Assumed volatility · Expense ratio · Asset allocation
                </span>
              )}
            </summary>
            <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
              <Field label="Assumed volatility (%)" hint="blank = none (excluded from Monte Carlo)">
                <PercentField
                  aria-label="Assumed volatility (%)"
                  min={0}
                  max={100}
                  step={1}
                  decimals={2}
                  disabled={!!a.allocation || !!a.glidepath}
                  value={a.assumedVolatility ?? null}
                  onCommit={(v) => set({ assumedVolatility: v })}
                />
              </Field>
              <Field label="Expense ratio (%)" hint="blank = no fee drag">
                <PercentField
                  aria-label="Expense ratio (%)"
                  min={0}
                  max={10}
                  step={0.01}
                  decimals={2}
                  value={a.expenseRatio}
                  onCommit={(v) => set({ expenseRatio: v })}
                />
              </Field>
              <Field label="Asset allocation" note="overrides rate above when set">
                <Select
                  aria-label="Asset allocation"
                  value={preset}
                  options={ALLOCATION_PRESETS.map((p) => ({ value: p.key, label: p.label }))}
                  onChange={(k) => {
                    const p = ALLOCATION_PRESETS.find((x) => x.key === k)!;
                    if (!p.shares) {
                      const next = { ...a };
                      delete next.allocation;
                      onChange(next);
                    } else
                      set({
                        allocation: { stocks: p.shares[0], bonds: p.shares[1], cash: p.shares[2] },
                        ratePerYear: null,
                      });
                  }}
                />
              </Field>
              {a.allocation && preset === 'custom' && (
                <div className="grid grid-cols-3 gap-2 md:col-span-3">
                  {(['stocks', 'bonds', 'cash'] as const).map((k) => (
                    <Field key={k} label={`${k[0].toUpperCase()}${k.slice(1)} %`}>
                      <PercentField
                        aria-label={`${k} share`}
                        min={0}
                        max={100}
                        step={5}
                        decimals={1}
                        nullable={false}
                        value={a.allocation![k]}
                        onCommit={(v) =>
                          set({ allocation: setAllocationShare(a.allocation!, k, v ?? 0), ratePerYear: null })
                        }
                      />
                    </Field>
                  ))}
                </div>
              )}
              {a.allocation && (
                <p className="m-0 text-xs text-slate-600 md:col-span-3">
                  Effective rate ≈ {(effectiveRate(a.allocation, plan) * 100).toFixed(2)}% /yr (stocks{' '}
                  {pct1(classRates.stocks)} · bonds {pct1(classRates.bonds)} · cash {pct1(classRates.cash)}, this plan's
                  asset-class rates)
                </p>
              )}
              <GlidepathSection a={a} set={set} first={first} />
            </div>
          </details>
          <div className="rounded-md border border-slate-200 p-3 md:col-span-3">
            <div className="mb-2 text-xs font-bold text-slate-500 uppercase">Pre-retirement contribution</div>
            <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
              <ContributionEditor a={a} plan={plan} set={set} first={first} />
              {catchUp && (
                <label className="flex items-center gap-2 text-sm text-slate-700">
                  <input
                    type="checkbox"
                    checked={a.applyAgeBasedCatchUp}
                    onChange={(e) => set({ applyAgeBasedCatchUp: e.target.checked })}
                  />
                  {catchUp.label}
                  {catchUpAmount && (
                    <span className="text-xs text-slate-500" data-testid="account-catch-up-amount">
                      {catchUpAmount}
                    </span>
                  )}
                </label>
              )}
              {a.bucket === 'hsa' && (
                <label className="flex items-center gap-2 text-sm text-slate-700">
                  <input
                    type="checkbox"
                    data-training-id={firstHsa ? 'training-hsa-hdhp-toggle' : undefined}
                    checked={a.hdhpEligible}
                    onChange={(e) => set({ hdhpEligible: e.target.checked })}
                  />
                  Currently HDHP-eligible
                </label>
              )}
            </div>
          </div>
          {a.bucket === '529' && <Panel529 a={a} plan={plan} set={set} />}
          {(taxClass === 'ordinary-deferred' || taxClass === 'roth') && (
            <InheritedPanel a={a} set={set} roth={taxClass === 'roth'} />
          )}
          <BalanceHistory
            a={a}
            plan={plan}
            assumedRate={rate ?? defaultRate}
            realized={timeWeightedReturn(core, a.balanceHistory)}
            ageIn={(dateOfBirth, year) => ageInYear(core, dateOfBirth, year)}
            onChange={onChange}
          />
          {supportsIncomeRider(core, a.bucket) && (
            <IncomeRiderPanel a={a} set={set} newRider={() => newIncomeRider(core)} />
          )}
        </div>
      )}
    </article>
  );
}
