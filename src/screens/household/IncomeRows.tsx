// The rows of the income screen's streams view: the Social Security card, the row of
// any other recurring stream with its editor, a one-time receipt, and the phase-down
// and pause dialogs that reshape a stream in time.
import { useMemo, useState, type ReactNode } from 'react';
import { createPortal } from 'react-dom';
import { Link } from 'react-router';
import { Button, DeleteButton, HoverTip, LearnMore, useModalA11y } from '../../components';
import type { EscalationRule, LumpSumIncome, Plan, RecurringIncome, TaxTreatment } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import { MonthSelect } from './CatalogPicker';
import { ForeignCurrencyField } from './ForeignCurrencyField';
import { Field, NumberField, PercentField, Select, TextField } from './fields';
import { centsText, formatMonthly, formatMonthlyAsAnnualShort, wholeDollars } from './format';
import { survivorBenefitEstimate } from '../../core/health';
import { BudgetTiming } from '../spending/BudgetTiming';
import { formatClaimAge, medicareFromSocialSecurity, streamClaimAge } from './householdCore';
import {
  ESCALATION_LABELS,
  escalationFor,
  FREQUENCY_CHOICES,
  INCOME_PRESETS,
  isPensionStream,
  monthlyFromPayment,
  ownerName,
  PENSION_PAYERS,
  pensionPayerChange,
  pensionPayerOf,
  perPayment,
  PRESET_ONLY_ESCALATIONS,
  REPORT_CATEGORIES,
  shownFrequency,
  ssGrossChange,
  TAX_TREATMENT_HINTS,
  TAX_TREATMENT_LABELS,
  yearsText,
} from './income';

type Change = (change: Partial<RecurringIncome>) => void;

function Chip({ children }: { children: ReactNode }) {
  return (
    <span className="rounded border border-slate-200 bg-slate-50 px-1.5 text-[0.7rem] text-slate-600">{children}</span>
  );
}

function CurrencyBadge({ code }: { code: string | undefined }) {
  if (!code) return null;
  return (
    <HoverTip text={`Flagged as originally in ${code} — the amount shown is still USD.`}>
      <span className="rounded bg-sky-50 px-1.5 text-[0.7rem] text-sky-800">🌐 {code}</span>
    </HoverTip>
  );
}

export function SocialSecurityCard({
  entry,
  plan,
  open,
  highlighted,
  onToggle,
  onChange,
  onRemove,
}: {
  entry: RecurringIncome;
  plan: Plan;
  open: boolean;
  highlighted: boolean;
  onToggle: () => void;
  onChange: Change;
  onRemove: () => void;
}) {
  const core = useCore();
  const claim = streamClaimAge(core, entry);
  const deduction = medicareFromSocialSecurity(core, plan, entry.attributedTo);
  const gross = entry.monthlyAmountTodayDollars + deduction;
  return (
    <article
      id={`de-income-${entry.id}`}
      className={`rounded-lg border bg-white p-3 ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <div className="flex flex-wrap items-center gap-2">
        <div className="min-w-0 flex-1 font-semibold text-slate-800">{ownerName(plan, entry.attributedTo)}</div>
        <div className="text-sm font-semibold text-slate-800">{formatMonthly(entry.monthlyAmountTodayDollars)}</div>
      </div>
      <div className="mt-1 flex flex-wrap gap-1">
        <Chip>SS-taxed (0–85%)</Chip>
        <Chip>SSA COLA</Chip>
        {claim !== null && <Chip>Claims at {formatClaimAge(core, claim)}</Chip>}
        <Chip>{yearsText(entry.startYear, entry.stopYear)}</Chip>
      </div>
      {deduction > 0 && gross > 0 ? (
        <div className="mt-2 grid grid-cols-3 gap-2 rounded-md bg-slate-50 p-2 text-xs">
          <div>
            <div className="text-slate-500">Gross benefit</div>
            <div className="font-semibold">{centsText(gross)}</div>
          </div>
          <div>
            <div className="text-slate-500">Medicare withheld</div>
            <div className="font-semibold">−{centsText(deduction)}</div>
          </div>
          <div>
            <div className="text-slate-500">Net check → income</div>
            <div className={`font-semibold ${entry.monthlyAmountTodayDollars < 0 ? 'text-red-600' : ''}`}>
              {centsText(entry.monthlyAmountTodayDollars)}
            </div>
          </div>
        </div>
      ) : (
        <p className="m-0 mt-2 text-xs text-slate-500">
          Mark Medicare lines as “SS” on the{' '}
          <Link className="text-blue-600 hover:underline" to="/medical">
            Medical screen
          </Link>{' '}
          to see the gross benefit, what Medicare withholds, and the net check here.
        </p>
      )}
      <div className="mt-2 flex gap-3 text-xs">
        <Link className="text-blue-600 hover:underline" to="/ss-optimizer">
          Claim-age optimizer
        </Link>
        <button
          type="button"
          className="text-blue-600 hover:underline"
          data-training-id="training-income-ss-edit-details"
          aria-expanded={open}
          onClick={onToggle}
        >
          {open ? 'Hide details' : 'Edit details'}
        </button>
      </div>
      {open && <StreamEditor entry={entry} plan={plan} onChange={onChange} onRemove={onRemove} />}
    </article>
  );
}

export function StreamRow({
  entry,
  plan,
  open,
  highlighted,
  firstSurvivorCandidate,
  onToggle,
  onChange,
  onRemove,
  onPhaseDown,
  onPause,
}: {
  entry: RecurringIncome;
  plan: Plan;
  open: boolean;
  highlighted: boolean;
  firstSurvivorCandidate: boolean;
  onToggle: () => void;
  onChange: Change;
  onRemove: () => void;
  onPhaseDown: () => void;
  onPause: () => void;
}) {
  const core = useCore();
  const withheld = entry.taxesWithheldAnnual ?? 0;
  const net = entry.monthlyAmountTodayDollars - withheld / 12;
  const owner = ownerName(plan, entry.attributedTo);
  // The estimate carries the whole plan across the core's boundary: once per plan or row change, not per redraw.
  const survivor = useMemo(
    () => (entry.taxTreatment === 'social-security' ? survivorBenefitEstimate(core, plan, entry) : null),
    [core, plan, entry],
  );
  return (
    <article
      id={`de-income-${entry.id}`}
      className={`rounded-lg border bg-white ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <div className="flex items-center gap-2 px-3 py-2">
        <button
          type="button"
          aria-expanded={open}
          aria-label={`${open ? 'Close' : 'Open'} ${entry.description || 'Unnamed stream'}`}
          data-training-id={firstSurvivorCandidate ? 'training-survivor-benefit-stream-expand' : undefined}
          className="w-6 text-slate-500 hover:text-slate-800"
          onClick={onToggle}
        >
          {open ? '▼' : '▶'}
        </button>
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-semibold text-slate-800">{entry.description || 'Unnamed stream'}</div>
          <div className="text-xs text-slate-500">
            {owner} · {TAX_TREATMENT_LABELS[entry.taxTreatment]} · {yearsText(entry.startYear, entry.stopYear)}
          </div>
          {survivor && (
            <div className="text-xs text-slate-500" data-testid="income-survivor-line">
              If {owner} dies first, {survivor.name} keeps {formatMonthly(survivor.monthly)} of it
            </div>
          )}
        </div>
        <CurrencyBadge code={entry.foreignCurrency?.currencyCode} />
        {entry.startYear > currentYear && (
          <span className="rounded bg-violet-50 px-1.5 text-[0.7rem] text-violet-700">future</span>
        )}
        <div className="text-right">
          <div className="text-sm font-semibold text-slate-800">
            {formatMonthly(net)}
            {withheld > 0 && ' net'}
          </div>
          <div className="text-xs text-slate-500">{formatMonthlyAsAnnualShort(net)}</div>
        </div>
        <HoverTip text="Phase this stream down toward retirement.">
          <button
            type="button"
            aria-label="Phase this stream down"
            data-training-id="training-income-stream-phase-button"
            className="rounded px-1 hover:bg-slate-100"
            onClick={onPhaseDown}
          >
            🌗
          </button>
        </HoverTip>
        <HoverTip text="Pause this stream (job loss / disability).">
          <button
            type="button"
            aria-label="Pause this stream"
            data-training-id="training-income-stream-pause-button"
            className="rounded px-1 hover:bg-slate-100"
            onClick={onPause}
          >
            ⏸
          </button>
        </HoverTip>
      </div>
      {open && (
        <div className="border-t border-slate-100 px-3 pb-3">
          <StreamEditor entry={entry} plan={plan} onChange={onChange} onRemove={onRemove} />
        </div>
      )}
    </article>
  );
}

function StreamEditor({
  entry,
  plan,
  onChange,
  onRemove,
}: {
  entry: RecurringIncome;
  plan: Plan;
  onChange: Change;
  onRemove: () => void;
}) {
  const core = useCore();
  const ss = entry.taxTreatment === 'social-security';
  const freq = shownFrequency(entry.frequency);
  const perYear = ss ? 12 : freq.perYear;
  const withheld = entry.taxesWithheldAnnual ?? 0;
  const grossSet = ss && (entry.ssGrossMonthly ?? 0) > 0;
  const preset = INCOME_PRESETS.find((p) => p.category === entry.category);
  const owners = [
    ...plan.individuals.map((p) => ({ value: p.id as string, label: p.name || p.id })),
    { value: 'joint', label: 'Joint' },
  ];
  const escKind = entry.escalation.kind;
  const escOptions = (Object.keys(ESCALATION_LABELS) as Array<EscalationRule['kind']>)
    .filter((k) => !PRESET_ONLY_ESCALATIONS.includes(k) || k === escKind)
    .map((k) => ({ value: k, label: ESCALATION_LABELS[k], disabled: PRESET_ONLY_ESCALATIONS.includes(k) }));
  const amountNote =
    perYear !== 12 || withheld > 0
      ? `${perYear === 1 ? 'Total paid once a year' : perYear !== 12 ? `${perYear}× per year` : ''}${perYear !== 12 ? ' · ' : ''}${formatMonthlyAsAnnualShort(entry.monthlyAmountTodayDollars)} gross${
          withheld > 0
            ? ` − ${wholeDollars(withheld)} withheld = ${formatMonthlyAsAnnualShort(entry.monthlyAmountTodayDollars - withheld / 12)} net`
            : ''
        }`
      : undefined;

  return (
    <div className="mt-3 grid grid-cols-1 gap-3 md:grid-cols-3">
      <div className="flex justify-end md:col-span-3">
        <DeleteButton label={entry.description || 'stream'} title="Remove stream" onDelete={onRemove} />
      </div>
      <Field label="Description">
        <TextField
          aria-label="Description"
          value={entry.description}
          onCommit={(description) => onChange({ description })}
        />
      </Field>
      <Field label="Attributed To">
        <Select
          aria-label="Attributed To"
          value={entry.attributedTo}
          options={owners}
          onChange={(v) => onChange({ attributedTo: v as RecurringIncome['attributedTo'] })}
        />
      </Field>
      {ss && (
        <Field label="SS Amount (gross, today's $)" note="your SSA statement benefit">
          <NumberField
            aria-label="SS Amount (gross, today's $)"
            min={0}
            decimals={2}
            placeholder="Enter gross SS benefit"
            value={entry.ssGrossMonthly ?? null}
            onCommit={(g) => onChange(ssGrossChange(g, medicareFromSocialSecurity(core, plan, entry.attributedTo)))}
          />
        </Field>
      )}
      <Field
        label={grossSet ? "Monthly Amount (today's $) — net after Medicare" : `${freq.label} Amount (today's $)`}
        hint={amountNote}
      >
        {grossSet ? (
          <div className="py-1 text-sm">
            {centsText(entry.monthlyAmountTodayDollars)} <span className="text-xs text-slate-500">auto-computed</span>
          </div>
        ) : (
          <NumberField
            aria-label="Amount (today's $)"
            min={0}
            decimals={2}
            blank={0}
            value={perPayment(entry.monthlyAmountTodayDollars, perYear)}
            onCommit={(v) => onChange({ monthlyAmountTodayDollars: monthlyFromPayment(v ?? 0, perYear) })}
          />
        )}
      </Field>
      {!ss && (
        <div className="md:col-span-3">
          <ForeignCurrencyField
            value={entry.foreignCurrency}
            onChange={(foreignCurrency) => onChange({ foreignCurrency })}
            usdAmount={perPayment(entry.monthlyAmountTodayDollars, perYear)}
            onApplyUsdAmount={(v) => onChange({ monthlyAmountTodayDollars: monthlyFromPayment(v, perYear) })}
            currencyDefaults={plan.settings.currencyDefaults}
          />
        </div>
      )}
      {!ss && (
        <Field label="Frequency">
          <Select
            aria-label="Frequency"
            value={freq.value}
            options={FREQUENCY_CHOICES.map((f) => ({ value: f.value, label: f.label }))}
            onChange={(v) => onChange({ frequency: v, schedule: null })}
          />
        </Field>
      )}
      <Field label="Start Year">
        <NumberField
          aria-label="Start Year"
          min={1900}
          max={2200}
          decimals={0}
          grouping={false}
          blank={entry.startYear}
          value={entry.startYear}
          onCommit={(v) => v !== null && onChange({ startYear: v })}
        />
      </Field>
      <Field label="Start Month" note="(blank = whole year)">
        <MonthSelect
          aria-label="Start Month"
          anyLabel="— whole year —"
          value={entry.startMonth}
          onChange={(m) => onChange({ startMonth: m })}
        />
      </Field>
      <Field label="Stop Year" note="(blank = no end)">
        <NumberField
          aria-label="Stop Year"
          min={1900}
          max={2200}
          decimals={0}
          grouping={false}
          placeholder="No end"
          value={entry.stopYear ?? null}
          onCommit={(v) => onChange(v === null ? { stopYear: null, stopMonth: null } : { stopYear: v })}
        />
      </Field>
      <Field label="Stop Month" note="(blank = whole year)">
        <span title={entry.stopYear == null ? 'Set a stop year first' : undefined}>
          <MonthSelect
            aria-label="Stop Month"
            anyLabel="— whole year —"
            disabled={entry.stopYear == null}
            value={entry.stopMonth}
            onChange={(m) => onChange({ stopMonth: m })}
          />
        </span>
      </Field>
      <Field
        label={
          <span className="inline-flex items-center gap-1">
            Escalation
            <LearnMore title="Escalation kinds">
              <p>Flat streams pay the same dollars every year, so they buy less as prices rise.</p>
              <p>Inflation and COLA streams keep their buying power; a fixed rate grows by a set percentage.</p>
              <p>Career stage grows faster early in a career and more slowly after the plateau age.</p>
            </LearnMore>
          </span>
        }
      >
        <Select
          aria-label="Escalation"
          value={escKind}
          options={escOptions}
          onChange={(k) => onChange({ escalation: escalationFor(k) })}
        />
      </Field>
      {entry.escalation.kind === 'fixed' && (
        <Field label="Rate" hint="% per year">
          <PercentField
            aria-label="Fixed rate per year"
            min={-5}
            max={20}
            step={0.1}
            decimals={2}
            nullable={false}
            value={entry.escalation.ratePerYear}
            onCommit={(r) => onChange({ escalation: { kind: 'fixed', ratePerYear: r ?? 0 } })}
          />
        </Field>
      )}
      {entry.escalation.kind === 'career-stage' && <CareerStage rule={entry.escalation} onChange={onChange} />}
      <Field label="Benefit program" note="(optional preset)" hint={preset?.hint}>
        <Select
          aria-label="Benefit program"
          value={preset?.category ?? ''}
          options={[
            { value: '', label: '— None / set tax treatment manually —' },
            ...INCOME_PRESETS.map((p) => ({ value: p.category as string, label: p.label })),
          ]}
          onChange={(v) => {
            const p = INCOME_PRESETS.find((x) => x.category === v);
            onChange(
              p ? { category: p.category, taxTreatment: p.taxTreatment, escalation: p.escalation } : { category: null },
            );
          }}
        />
      </Field>
      {!preset && (
        <Field label="Report category" note="(optional)">
          <Select
            aria-label="Report category"
            value={entry.category ?? ''}
            options={[{ value: '', label: '— Auto-detect from description —' }, ...REPORT_CATEGORIES]}
            onChange={(v) => onChange({ category: v === '' ? null : (v as RecurringIncome['category']) })}
          />
        </Field>
      )}
      {isPensionStream(entry) && (
        <Field
          label="Pension paid by"
          hint="Missouri exempts a government pension up to the maximum Social Security benefit, less the Social Security it exempts, and up to $6,000 a person of private pensions and plan withdrawals at lower incomes. Other states do not ask."
        >
          <Select
            aria-label="Pension paid by"
            value={pensionPayerOf(entry)}
            options={PENSION_PAYERS}
            onChange={(v) => onChange(pensionPayerChange(v))}
          />
        </Field>
      )}
      <Field label="Tax Treatment" hint={TAX_TREATMENT_HINTS[entry.taxTreatment]}>
        <Select
          aria-label="Tax Treatment"
          value={entry.taxTreatment}
          options={(Object.keys(TAX_TREATMENT_LABELS) as TaxTreatment[]).map((t) => ({
            value: t,
            label: TAX_TREATMENT_LABELS[t],
          }))}
          onChange={(t) => onChange({ taxTreatment: t })}
        />
      </Field>
      {entry.taxTreatment === 'ordinary' && (
        <>
          <Field
            label="Taxable %"
            note="(blank = 100%)"
            hint="For pensions/annuities with after-tax contributions, enter the taxable fraction."
          >
            <PercentField
              aria-label="Taxable %"
              min={0}
              max={100}
              step={1}
              decimals={2}
              value={entry.taxablePercent ?? null}
              onCommit={(v) => onChange({ taxablePercent: v })}
            />
          </Field>
          <Field
            label="Taxes withheld"
            note="(annual, today's $)"
            hint="Counted as a prepayment of this year's tax, not as extra tax."
          >
            <NumberField
              aria-label="Taxes withheld"
              min={0}
              decimals={2}
              value={entry.taxesWithheldAnnual ?? null}
              onCommit={(v) => onChange({ taxesWithheldAnnual: v })}
            />
          </Field>
        </>
      )}
      {!ss && entry.attributedTo !== 'joint' && (
        <Field
          label={
            <>
              Survivor benefit %{' '}
              <span className="font-normal text-slate-400">
                (continues to surviving spouse if {entry.attributedTo} dies)
              </span>
            </>
          }
          hint="0 = stream stops (single-life). 50 = J&S 50%. 100 = J&S full continuation. Federal pensions / military are commonly 50–55%."
        >
          <PercentField
            aria-label="Survivor benefit %"
            data-training-id="training-survivor-benefit-percent"
            min={0}
            max={100}
            step={5}
            decimals={2}
            nullable={false}
            value={entry.survivorBenefitPercent}
            onCommit={(v) => onChange({ survivorBenefitPercent: Math.min(1, Math.max(0, v ?? 0)) })}
          />
        </Field>
      )}
      <div className="text-sm md:col-span-3" role="group" aria-label="Payment timing">
        <span className="text-xs font-semibold text-slate-600">
          Payment timing
          <span className="ml-1 font-normal text-slate-400">(optional — when within each period)</span>
        </span>
        <div className="mt-0.5">
          <BudgetTiming frequency={entry.frequency} timing={entry.timing} onChange={(timing) => onChange({ timing })} />
        </div>
        <div className="mt-0.5 text-xs text-slate-500">
          Metadata only — does not affect the engine's annual calculations.
        </div>
      </div>
    </div>
  );
}

function CareerStage({
  rule,
  onChange,
}: {
  rule: Extract<EscalationRule, { kind: 'career-stage' }>;
  onChange: Change;
}) {
  const set = (c: Partial<typeof rule>) => onChange({ escalation: { ...rule, ...c } });
  return (
    <div className="grid grid-cols-3 gap-2 md:col-span-2">
      <Field label="Early-career % / yr">
        <PercentField
          aria-label="Early-career % / yr"
          min={-5}
          max={20}
          step={0.1}
          decimals={2}
          nullable={false}
          value={rule.earlyRate}
          onCommit={(v) => set({ earlyRate: v ?? 0 })}
        />
      </Field>
      <Field label="Plateau % / yr">
        <PercentField
          aria-label="Plateau % / yr"
          min={-5}
          max={20}
          step={0.1}
          decimals={2}
          nullable={false}
          value={rule.plateauRate}
          onCommit={(v) => set({ plateauRate: v ?? 0 })}
        />
      </Field>
      <Field label="Plateau age">
        <NumberField
          aria-label="Plateau age"
          min={20}
          max={80}
          decimals={0}
          blank={rule.plateauAge}
          value={rule.plateauAge}
          onCommit={(v) => v !== null && set({ plateauAge: v })}
        />
      </Field>
      <p className="col-span-3 m-0 text-xs text-slate-500">
        Income grows by {(rule.earlyRate * 100).toFixed(1)}%/yr until the stream owner turns {rule.plateauAge}, then{' '}
        {(rule.plateauRate * 100).toFixed(1)}%/yr after. Pay usually rises fastest in the first decades of a career.
      </p>
    </div>
  );
}

export function OneTimeRow({
  entry,
  plan,
  open,
  highlighted,
  onToggle,
  onChange,
  onRemove,
}: {
  entry: LumpSumIncome;
  plan: Plan;
  open: boolean;
  highlighted: boolean;
  onToggle: () => void;
  onChange: (change: Partial<LumpSumIncome>) => void;
  onRemove: () => void;
}) {
  const taxOnly = entry.cashFlowAmountTodayDollars === 0;
  const owners = [
    ...plan.individuals.map((p) => ({ value: p.id as string, label: p.name || p.id })),
    { value: 'joint', label: 'Joint' },
  ];
  return (
    <article
      id={`de-income-${entry.id}`}
      className={`rounded-lg border bg-white ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <div className="flex items-center gap-2 px-3 py-2">
        <button
          type="button"
          aria-expanded={open}
          aria-label={`${open ? 'Close' : 'Open'} ${entry.description || 'Unnamed event'}`}
          className="w-6 text-slate-500 hover:text-slate-800"
          onClick={onToggle}
        >
          {open ? '▼' : '▶'}
        </button>
        <div className="min-w-0 flex-1">
          <div className="truncate text-sm font-semibold text-slate-800">{entry.description || 'Unnamed event'}</div>
          <div className="text-xs text-slate-500">
            {ownerName(plan, entry.attributedTo)} · {TAX_TREATMENT_LABELS[entry.taxTreatment]} · {entry.year}
            {taxOnly && ' · Tax only — no cash received'}
          </div>
        </div>
        <CurrencyBadge code={entry.foreignCurrency?.currencyCode} />
        <div className="text-sm font-semibold text-slate-800">
          {wholeDollars(entry.amountTodayDollars)}
          {taxOnly && ' taxable gain'}
        </div>
        {!taxOnly && <DeleteButton label={entry.description || 'event'} title="Remove event" onDelete={onRemove} />}
      </div>
      {open && (
        <div className="border-t border-slate-100 px-3 py-3">
          {taxOnly ? (
            <p className="m-0 text-sm text-slate-600">
              This entry records the taxable gain of an annuity purchase: it is taxed in its year but brings no cash. It
              is locked here; undo it with “Undo the last replacement” in Manage Plans.
            </p>
          ) : (
            <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
              <Field label="Description">
                <TextField
                  aria-label="Description"
                  value={entry.description}
                  onCommit={(description) => onChange({ description })}
                />
              </Field>
              <Field label="Year">
                <NumberField
                  aria-label="Year"
                  min={1900}
                  max={2200}
                  decimals={0}
                  grouping={false}
                  blank={entry.year}
                  value={entry.year}
                  onCommit={(v) => v !== null && onChange({ year: v })}
                />
              </Field>
              <Field label="Amount (today's $)">
                <NumberField
                  aria-label="Amount (today's $)"
                  min={0}
                  decimals={2}
                  blank={0}
                  value={entry.amountTodayDollars}
                  onCommit={(v) => onChange({ amountTodayDollars: v ?? 0 })}
                />
              </Field>
              <div className="md:col-span-3">
                <ForeignCurrencyField
                  value={entry.foreignCurrency}
                  onChange={(foreignCurrency) => onChange({ foreignCurrency })}
                  usdAmount={entry.amountTodayDollars}
                  onApplyUsdAmount={(amountTodayDollars) => onChange({ amountTodayDollars })}
                  currencyDefaults={plan.settings.currencyDefaults}
                />
              </div>
              <Field label="Attributed To">
                <Select
                  aria-label="Attributed To"
                  value={entry.attributedTo}
                  options={owners}
                  onChange={(v) => onChange({ attributedTo: v as LumpSumIncome['attributedTo'] })}
                />
              </Field>
              <Field label="Tax Treatment" hint={TAX_TREATMENT_HINTS[entry.taxTreatment]}>
                <Select
                  aria-label="Tax Treatment"
                  value={entry.taxTreatment}
                  options={(Object.keys(TAX_TREATMENT_LABELS) as TaxTreatment[]).map((t) => ({
                    value: t,
                    label: TAX_TREATMENT_LABELS[t],
                  }))}
                  onChange={(t) => onChange({ taxTreatment: t })}
                />
              </Field>
            </div>
          )}
        </div>
      )}
    </article>
  );
}

// ---------------------------------------------------------------------------
// Phase-down and pause

function Dialog({
  title,
  trainingId,
  onClose,
  children,
}: {
  title: string;
  trainingId: string;
  onClose: () => void;
  children: ReactNode;
}) {
  const ref = useModalA11y<HTMLDivElement>(onClose);
  return createPortal(
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-label={title}
        data-training-id={trainingId}
        className="w-full max-w-[30rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-center border-b border-slate-200 px-5 py-3">
          <h2 className="m-0 flex-1 text-base font-semibold text-slate-800">{title}</h2>
          <button type="button" aria-label="Close" className="text-lg text-slate-500" onClick={onClose}>
            ×
          </button>
        </div>
        <div className="px-5 py-4 text-sm">{children}</div>
      </div>
    </div>,
    document.body,
  );
}

export function PhaseDownDialog({
  stream,
  onClose,
  onApply,
}: {
  stream: RecurringIncome;
  onClose: () => void;
  onApply: (reduced: number, start: number, stop: number) => void;
}) {
  const current = stream.monthlyAmountTodayDollars;
  const [reduced, setReduced] = useState<number | null>(Math.round(current / 2));
  const [start, setStart] = useState<number | null>(currentYear + 1);
  const [stop, setStop] = useState<number | null>(currentYear + 4);
  const valid =
    reduced !== null && reduced >= 0 && reduced < current && start !== null && stop !== null && stop >= start;
  return (
    <Dialog title="Phased retirement" trainingId="training-income-phased-modal" onClose={onClose}>
      <p className="m-0 mb-3 text-slate-700">
        {stream.description || 'Untitled stream'} — ${Math.round(current).toLocaleString('en-US')}/mo
      </p>
      <div className="grid grid-cols-1 gap-3">
        <Field label="Reduced amount ($/mo, today's $)">
          <NumberField
            aria-label="Reduced amount"
            min={0}
            max={current}
            step={100}
            decimals={0}
            value={reduced}
            onCommit={setReduced}
          />
        </Field>
        <Field label="Phase-down starts">
          <NumberField aria-label="Phase-down starts" decimals={0} grouping={false} value={start} onCommit={setStart} />
        </Field>
        <Field label="Fully stops after">
          <NumberField aria-label="Fully stops after" decimals={0} grouping={false} value={stop} onCommit={setStop} />
        </Field>
      </div>
      {!valid && (
        <p className="mt-3 text-xs text-amber-700">
          The reduced amount must be less than the current ${Math.round(current).toLocaleString('en-US')}/mo, and the
          full-stop year must be on or after the phase-down start year.
        </p>
      )}
      <div className="mt-4 flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose}>
          Cancel
        </Button>
        <Button disabled={!valid} onClick={() => valid && onApply(reduced, start, stop)}>
          Create phase-down
        </Button>
      </div>
    </Dialog>
  );
}

export function PauseDialog({
  stream,
  onClose,
  onApply,
}: {
  stream: RecurringIncome;
  onClose: () => void;
  onApply: (pause: number, resume: number | null) => void;
}) {
  const [pause, setPause] = useState<number | null>(currentYear + 1);
  const [resume, setResume] = useState<number | null>(currentYear + 2);
  const valid = pause !== null && (resume === null || resume > pause);
  return (
    <Dialog title="Pause income (job loss / disability)" trainingId="training-income-pause-modal" onClose={onClose}>
      <p className="m-0 mb-3 text-slate-700">
        {stream.description || 'Untitled stream'} — $
        {Math.round(stream.monthlyAmountTodayDollars).toLocaleString('en-US')}/mo
      </p>
      <div className="grid grid-cols-1 gap-3">
        <Field label="Pause starts">
          <NumberField aria-label="Pause starts" decimals={0} grouping={false} value={pause} onCommit={setPause} />
        </Field>
        <Field label="Resumes in (blank = permanent)">
          <NumberField
            aria-label="Resumes in"
            decimals={0}
            grouping={false}
            placeholder="Permanent"
            value={resume}
            onCommit={setResume}
          />
        </Field>
      </div>
      {!valid && <p className="mt-3 text-xs text-amber-700">The resume year must be after the pause-start year.</p>}
      <div className="mt-4 flex justify-end gap-2">
        <Button variant="secondary" onClick={onClose}>
          Cancel
        </Button>
        <Button disabled={!valid} onClick={() => valid && onApply(pause, resume)}>
          {resume === null ? 'Create permanent stop' : 'Create pause'}
        </Button>
      </div>
    </Dialog>
  );
}
