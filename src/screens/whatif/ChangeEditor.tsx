// The change editor: the fields of one what-if change within the limits an adviser
// works in. It never touches the plan: every edit goes back to the caller.
import { useMemo, useState } from 'react';
import { NumericInput } from '../../components';
import { describeWithdrawalStrategy } from '../../core/engine';
import type { Plan, SpendingPolicy } from '../../core/generated/plan';
import { parseRecord, spendingPolicyLabel } from '../../core/plan';
import type { WhatIfChange } from '../../core/whatif';
import { useCore } from '../../state/core';
import {
  EDITOR_FIELDS,
  editedChange,
  fieldLimits,
  shownValue,
  type EditorField,
  type NumberField,
} from './editorFields';
import { ALL_STATES } from '../nav/states';
import { useKindTable } from './kindTable';
import { useYearContext } from './useWhatIfAnswer';

export interface ChangeEditorProps {
  plan: Plan;
  change: WhatIfChange;
  startYear: number;
  endYear: number;
  onChange: (change: WhatIfChange) => void;
  onDone: () => void;
  onRemove: () => void;
}

const POLICY_KINDS: SpendingPolicy['kind'][] = ['fixed', 'fourPercentRule', 'vpw', 'guytonKlinger', 'riskBased'];

const INPUT = 'w-full rounded border border-slate-300 px-2 py-1 text-sm';

interface Candidate {
  key: string;
  name: string;
  label: string;
  strategy: Plan['retirement']['withdrawalStrategy'];
}

function Row({ label, children }: { label: string; children: React.ReactNode }) {
  return (
    <label className="grid grid-cols-[11rem_1fr] items-center gap-2 text-sm text-slate-700">
      <span>{label}</span>
      {children}
    </label>
  );
}

export function ChangeEditor(p: ChangeEditorProps) {
  const core = useCore();
  const kinds = useKindTable();
  const { originYear } = useYearContext(p.plan);
  const [confirming, setConfirming] = useState(false);
  // A field cleared where a blank keeps the last value is drawn afresh with that value.
  const [redraw, setRedraw] = useState(0);
  const change = p.change as unknown as Record<string, unknown>;
  const people = p.plan.individuals;
  const both = people.some((x) => x.id === 'primary') && people.some((x) => x.id === 'spouse');

  const set = (key: string, value: unknown) => p.onChange({ ...p.change, [key]: value } as WhatIfChange);

  const numberField = (f: NumberField) => {
    const { min, max } = fieldLimits(f, p.startYear, p.endYear);
    return (
      <Row key={f.key} label={f.label}>
        <NumericInput
          key={`${f.key}-${redraw}`}
          aria-label={f.name ?? f.label}
          className={INPUT}
          value={shownValue(p.change, f)}
          min={min}
          max={max}
          decimals={f.year ? 0 : (f.decimals ?? 2)}
          grouping={f.year ? false : undefined}
          step={f.step}
          onChange={(typed) => {
            const next = editedChange(p.change, f, typed, p.startYear, p.endYear);
            if (next === p.change) setRedraw((n) => n + 1);
            else p.onChange(next);
          }}
        />
      </Row>
    );
  };

  const field = (f: EditorField, i: number) => {
    switch (f.type) {
      case 'number':
        return numberField(f);
      case 'text':
        return (
          <Row key={f.key} label={f.label}>
            <input
              aria-label={f.name ?? f.label}
              className={INPUT}
              value={typeof change[f.key] === 'string' ? (change[f.key] as string) : ''}
              placeholder={f.placeholder}
              onChange={(e) => set(f.key, e.target.value)}
            />
          </Row>
        );
      case 'person':
        if (!both) return null;
        return (
          <Row key={f.key} label={f.label}>
            <select
              aria-label={f.label}
              className={INPUT}
              value={String(change[f.key])}
              onChange={(e) => set(f.key, e.target.value)}
            >
              {people.map((x) => (
                <option key={x.id} value={x.id}>
                  {x.name}
                </option>
              ))}
            </select>
          </Row>
        );
      case 'check':
        return (
          <div key={f.key} className="grid grid-cols-[11rem_1fr] items-center gap-2 text-sm text-slate-700">
            <span>{f.label}</span>
            <label className="flex items-center gap-2">
              <input
                type="checkbox"
                aria-label={f.name}
                checked={change[f.key] === true}
                onChange={(e) => set(f.key, e.target.checked)}
              />
              <span>{f.text}</span>
            </label>
          </div>
        );
      case 'annuity':
        return <AnnuityFields key={i} {...p} originYear={originYear} />;
      case 'property':
        return (
          <div key={i} className="space-y-2">
            <Row label="Which property">
              <select
                aria-label="Which property to sell"
                className={INPUT}
                value={String(change.propertyId ?? '')}
                onChange={(e) => set('propertyId', e.target.value)}
              >
                {[...p.plan.homes, ...p.plan.rentals].map((h) => (
                  <option key={h.id} value={h.id}>
                    {h.description}
                  </option>
                ))}
              </select>
            </Row>
            {numberField({
              type: 'number',
              key: 'saleYear',
              label: 'Sell in year',
              name: 'Sell the property in year',
              min: 'bounds',
              max: 'bounds',
              year: true,
            })}
          </div>
        );
      case 'state':
        return (
          <Row key={i} label="Taxed as a resident of">
            <select
              aria-label="Which state to be taxed as a resident of"
              className={INPUT}
              value={String(change.state)}
              onChange={(e) => set('state', e.target.value)}
            >
              {ALL_STATES.map((s) => (
                <option key={s.code}>{s.code}</option>
              ))}
            </select>
          </Row>
        );
      case 'withdrawalOrder':
        return <WithdrawalOrderField key={i} {...p} />;
      case 'spendingPolicy':
        return (
          <Row key={i} label="Spend by this rule">
            <select
              aria-label="Spending policy"
              className={INPUT}
              value={(change.policy as SpendingPolicy).kind}
              onChange={(e) => {
                const parsed = parseRecord<SpendingPolicy>(core, 'spendingPolicySchema', { kind: e.target.value });
                if (parsed.ok) set('policy', parsed.value);
              }}
            >
              {POLICY_KINDS.map((k) => (
                <option key={k} value={k}>
                  {spendingPolicyLabel(core, k)}
                </option>
              ))}
            </select>
          </Row>
        );
    }
  };

  return (
    <div className="space-y-3">
      <div>
        <h3 className="m-0 text-sm font-semibold text-slate-800">{kinds.of(p.change.kind).label}</h3>
        <p className="m-0 text-xs text-slate-500">
          Edit this layer only. The current plan stays unchanged until you save or adopt it.
        </p>
      </div>
      <div className="space-y-2">{EDITOR_FIELDS[p.change.kind].map(field)}</div>
      <div className="flex justify-end gap-2">
        {confirming ? (
          <>
            <span className="self-center text-sm text-slate-700">Remove this change?</span>
            <button
              type="button"
              className="rounded border border-slate-300 px-3 py-1 text-sm"
              onClick={() => setConfirming(false)}
            >
              Keep
            </button>
            <button type="button" className="rounded bg-red-600 px-3 py-1 text-sm text-white" onClick={p.onRemove}>
              Remove
            </button>
          </>
        ) : (
          <>
            <button
              type="button"
              className="rounded border border-slate-300 px-3 py-1 text-sm"
              onClick={() => setConfirming(true)}
            >
              Remove
            </button>
            <button type="button" className="rounded bg-slate-800 px-3 py-1 text-sm text-white" onClick={p.onDone}>
              Done
            </button>
          </>
        )}
      </div>
    </div>
  );
}

function AnnuityFields(p: ChangeEditorProps & { originYear: number }) {
  const change = p.change as Extract<WhatIfChange, { kind: 'annuityPurchase' }>;
  const set = (patch: Partial<typeof change>) => p.onChange({ ...change, ...patch });
  const [first, second] = p.plan.individuals;
  const owners: [string, string][] = [[first?.id ?? 'primary', first?.name || 'Primary']];
  if (second) owners.push([second.id, second.name], ['joint', 'Joint lives']);
  const money = (key: 'premium' | 'monthlyIncome', label: string, name: string) => (
    <Row label={label}>
      <NumericInput
        aria-label={name}
        className={INPUT}
        value={change[key]}
        min={0}
        decimals={2}
        onChange={(v) => v !== null && set({ [key]: v })}
      />
    </Row>
  );
  return (
    <div className="space-y-2">
      {money('premium', 'Premium', 'Annuity premium')}
      <Row label="Funding account">
        <select
          aria-label="Annuity funding account"
          className={INPUT}
          value={change.fundingAccountId}
          onChange={(e) => set({ fundingAccountId: e.target.value })}
        >
          <option value="">Select an account</option>
          {p.plan.investments.map((a) => (
            <option key={a.id} value={a.id}>
              {a.description || 'Investment account'}
            </option>
          ))}
        </select>
      </Row>
      {money('monthlyIncome', 'Monthly lifetime income', 'Annuity monthly income')}
      <Row label={`Purchase year (first modeled year: ${p.originYear})`}>
        <NumericInput
          aria-label="Annuity purchase year"
          className={INPUT}
          value={change.purchaseYear ?? p.originYear}
          min={p.originYear}
          max={p.originYear}
          grouping={false}
          disabled
          onChange={() => undefined}
        />
      </Row>
      <Row label="Income starts">
        <NumericInput
          aria-label="Annuity income start year"
          className={INPUT}
          value={change.startYear}
          min={p.startYear}
          max={p.endYear}
          decimals={0}
          grouping={false}
          onChange={(v) => v !== null && set({ startYear: v })}
        />
      </Row>
      <Row label="Whose income">
        <select
          aria-label="Annuity owner"
          className={INPUT}
          value={change.ownedBy}
          onChange={(e) => set({ ownedBy: e.target.value as typeof change.ownedBy })}
        >
          {owners.map(([id, name]) => (
            <option key={id} value={id}>
              {name}
            </option>
          ))}
        </select>
      </Row>
      <Row label="Tax treatment">
        <select
          aria-label="Annuity tax treatment"
          className={INPUT}
          value={change.taxQualification}
          onChange={(e) => set({ taxQualification: e.target.value as typeof change.taxQualification })}
        >
          <option value="qualified">Qualified</option>
          <option value="nonqualified">Nonqualified</option>
          <option value="qlac">QLAC</option>
        </select>
      </Row>
      {change.taxQualification === 'qualified' && (
        <p className="m-0 text-xs text-slate-500">
          Current simplification: the premium leaves the retirement account, and the contract value is not retained in
          the future RMD base.
        </p>
      )}
    </div>
  );
}

function WithdrawalOrderField(p: ChangeEditorProps) {
  const core = useCore();
  const change = p.change as Extract<WhatIfChange, { kind: 'withdrawalOrder' }>;
  const candidates = useMemo(
    () => core.call<Candidate[]>('withdrawalOrderCandidates', { plan: p.plan }),
    [core, p.plan],
  );
  const current = describeWithdrawalStrategy(core, change.strategy);
  const chosen = candidates.find((c) => c.label === current);
  return (
    <Row label="Draw accounts in this order">
      <select
        aria-label="Withdrawal order"
        className={INPUT}
        value={chosen?.key ?? ''}
        onChange={(e) => {
          const next = candidates.find((c) => c.key === e.target.value);
          if (next) p.onChange({ ...change, strategy: next.strategy });
        }}
      >
        {!chosen && <option value="">{current}</option>}
        {candidates.map((c) => (
          <option key={c.key} value={c.key}>
            {c.name}
          </option>
        ))}
      </select>
    </Row>
  );
}
