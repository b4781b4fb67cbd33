// One equity grant on the assets screen: RSU, NSO and ISO grants with their vesting
// schedule, and ESPP purchases. Each change hands the whole new grant back.
import { useState } from 'react';
import { DeleteButton } from '../../components';
import type { EquityGrant, Investment, Plan } from '../../core/generated/plan';
import { currentYear } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { Field, NumberField, PercentField, Select, TextField } from './fields';
import { INPUT_CLASS } from './CatalogPicker';

type Grant = Exclude<EquityGrant, { kind: 'espp' }>;
type Espp = Extract<EquityGrant, { kind: 'espp' }>;

function Badge({ ok }: { ok: boolean }) {
  return (
    <span
      className={`rounded px-1.5 text-[0.7rem] ${ok ? 'bg-emerald-50 text-emerald-700' : 'bg-amber-50 text-amber-800'}`}
    >
      {ok ? 'Qualifying' : 'Disqualifying'}
    </span>
  );
}

function whose(plan: Plan) {
  const name = (id: 'primary' | 'spouse') =>
    plan.individuals.find((p) => p.id === id)?.name || (id === 'primary' ? 'Primary' : 'Spouse');
  return [
    { value: 'primary' as const, label: name('primary') },
    ...(plan.individuals.some((p) => p.id === 'spouse') ? [{ value: 'spouse' as const, label: name('spouse') }] : []),
  ];
}

const YEAR = { min: 2000, max: 2100, decimals: 0, grouping: false } as const;

export function EquityGrantCard(props: {
  grant: EquityGrant;
  plan: Plan;
  taxableAccounts: Investment[];
  highlighted: boolean;
  onChange: (next: EquityGrant) => void;
  onRemove: () => void;
}) {
  return props.grant.kind === 'espp' ? (
    <EsppCard {...props} grant={props.grant} />
  ) : (
    <GrantCard {...props} grant={props.grant} />
  );
}

function Header({
  open,
  onToggle,
  tag,
  name,
  placeholder,
  onName,
  children,
  onRemove,
}: {
  open: boolean;
  onToggle: () => void;
  tag: string;
  name: string;
  placeholder: string;
  onName: (n: string) => void;
  children: React.ReactNode;
  onRemove: () => void;
}) {
  return (
    <div className="flex items-center gap-2 px-3 py-2">
      <button
        type="button"
        aria-expanded={open}
        aria-label={`${open ? 'Close' : 'Open'} ${name}`}
        className="w-6 text-slate-500"
        onClick={onToggle}
      >
        {open ? '▼' : '▶'}
      </button>
      <span className="rounded bg-slate-800 px-1.5 text-[0.7rem] font-semibold text-white">{tag}</span>
      <div className="min-w-0 flex-1">
        <TextField aria-label={`${tag} name`} placeholder={placeholder} value={name} onCommit={onName} />
      </div>
      <span className="text-xs whitespace-nowrap text-slate-600">{children}</span>
      <DeleteButton label={name || 'grant'} title="Remove grant" onDelete={onRemove} />
    </div>
  );
}

function GrantCard({
  grant: g,
  plan,
  taxableAccounts,
  highlighted,
  onChange,
  onRemove,
}: {
  grant: Grant;
  plan: Plan;
  taxableAccounts: Investment[];
  highlighted: boolean;
  onChange: (next: EquityGrant) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const [open, setOpen] = useState(highlighted);
  const set = (c: Partial<Grant>) => onChange({ ...g, ...c } as EquityGrant);
  const tag = g.kind.toUpperCase();
  const shares = g.vestingSchedule.reduce((s, t) => s + t.sharesVesting, 0);
  const next = g.vestingSchedule.map((t) => t.vestYear).filter((y) => y >= currentYear);
  const sell = g.kind === 'rsu' ? g.sellAtVest : g.kind === 'nso' ? g.sellAtExercise : true;
  const setTranche = (i: number, c: Partial<Grant['vestingSchedule'][number]>) =>
    set({ vestingSchedule: g.vestingSchedule.map((t, j) => (j === i ? { ...t, ...c } : t)) });
  return (
    <article
      id={`de-equity-${g.id}`}
      className={`rounded-lg border bg-white ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <Header
        open={open}
        onToggle={() => setOpen(!open)}
        tag={tag}
        name={g.description}
        placeholder={`${tag} grant name`}
        onName={(description) => set({ description })}
        onRemove={onRemove}
      >
        {shares.toLocaleString('en-US')} shares
        {next.length > 0 && ` · next ${g.kind === 'rsu' ? 'vest' : 'exercise'} ${Math.min(...next)}`}
      </Header>
      {open && (
        <div className="grid grid-cols-2 gap-3 border-t border-slate-100 px-3 py-3 md:grid-cols-4">
          <Field label="Whose grant">
            <Select
              aria-label="Whose grant"
              value={g.attributedTo}
              options={whose(plan)}
              onChange={(attributedTo) => set({ attributedTo })}
            />
          </Field>
          <Field label="Grant year">
            <NumberField
              aria-label="Grant year"
              {...YEAR}
              blank={g.grantYear}
              value={g.grantYear}
              onCommit={(v) => v !== null && set({ grantYear: v })}
            />
          </Field>
          <Field label="FMV/share at grant $">
            <NumberField
              aria-label="FMV/share at grant"
              min={0}
              decimals={2}
              blank={0}
              value={g.fmvPerShareAtGrant}
              onCommit={(v) => set({ fmvPerShareAtGrant: v ?? 0 })}
            />
          </Field>
          {g.kind !== 'rsu' && (
            <Field label="Strike price $">
              <NumberField
                aria-label="Strike price"
                min={0}
                decimals={2}
                blank={0}
                value={g.strikePrice}
                onCommit={(v) => set({ strikePrice: v ?? 0 } as Partial<Grant>)}
              />
            </Field>
          )}
          <Field label="Projected growth" hint="%/yr (blank = plan's target return)">
            <PercentField
              aria-label="Projected growth"
              min={-50}
              max={100}
              step={0.5}
              decimals={2}
              placeholder="plan default"
              value={g.projectedFmvGrowthRate ?? null}
              onCommit={(v) => set({ projectedFmvGrowthRate: v })}
            />
          </Field>
          {g.kind !== 'iso' && (
            <Field label={`At ${g.kind === 'rsu' ? 'vest' : 'exercise'}`}>
              <Select
                aria-label={`At ${g.kind === 'rsu' ? 'vest' : 'exercise'}`}
                value={sell ? 'sell' : 'hold'}
                options={
                  g.kind === 'rsu'
                    ? [
                        { value: 'sell', label: 'Sell immediately (cash)' },
                        { value: 'hold', label: 'Hold as shares' },
                      ]
                    : [
                        { value: 'sell', label: 'Exercise and sell (cashless)' },
                        { value: 'hold', label: 'Exercise and hold' },
                      ]
                }
                onChange={(v) =>
                  set(
                    (g.kind === 'rsu'
                      ? { sellAtVest: v === 'sell' }
                      : { sellAtExercise: v === 'sell' }) as Partial<Grant>,
                  )
                }
              />
            </Field>
          )}
          {g.kind !== 'iso' && !sell && (
            <Field label="Holding account" className="col-span-2">
              {taxableAccounts.length === 0 ? (
                <p className="m-0 text-xs text-amber-700">
                  Add a taxable investment account first — held shares need somewhere to nominally live.
                </p>
              ) : (
                <select
                  aria-label="Holding account"
                  className={INPUT_CLASS}
                  value={g.holdingAccountId ?? ''}
                  onChange={(e) => set({ holdingAccountId: e.target.value || null } as Partial<Grant>)}
                >
                  <option value="" disabled>
                    Choose a taxable account…
                  </option>
                  {taxableAccounts.map((a) => (
                    <option key={a.id} value={a.id}>
                      {a.description || a.id}
                    </option>
                  ))}
                </select>
              )}
            </Field>
          )}
          {g.kind === 'nso' && (
            <p className="col-span-full m-0 text-xs text-slate-500">
              Taxes the FMV-minus-strike spread at exercise, not the full share value. v1 assumes exercise happens the
              same year as vesting.
            </p>
          )}
          {g.kind === 'iso' && (
            <Field
              label="Planned sale year"
              className="col-span-2"
              hint="One year for the whole grant. No regular tax at exercise (the alternative minimum tax counts the spread); the sale is resolved in this year."
            >
              <NumberField
                aria-label="Planned sale year"
                {...YEAR}
                blank={g.plannedSaleYear}
                value={g.plannedSaleYear}
                onCommit={(v) => v !== null && set({ plannedSaleYear: v } as Partial<Grant>)}
              />
            </Field>
          )}
          <div className="col-span-full">
            <div className="mb-1 flex items-center justify-between">
              <span className="text-xs font-bold text-slate-500 uppercase">
                {g.kind === 'rsu' ? 'Vesting schedule' : 'Vesting / exercise schedule'}
              </span>
              <button
                type="button"
                className="text-xs text-blue-600 hover:underline"
                onClick={() =>
                  set({ vestingSchedule: [...g.vestingSchedule, { vestYear: g.grantYear + 1, sharesVesting: 1 }] })
                }
              >
                + Add tranche
              </button>
            </div>
            {g.vestingSchedule.map((t, i) => (
              <div key={i} className="mb-1 flex items-end gap-2">
                <Field label="Year">
                  <NumberField
                    aria-label="Tranche year"
                    {...YEAR}
                    blank={t.vestYear}
                    value={t.vestYear}
                    onCommit={(v) => v !== null && setTranche(i, { vestYear: v })}
                  />
                </Field>
                <Field label="Shares">
                  {/* A tranche holds at least one share; a blank or zero entry keeps the last count. */}
                  <NumberField
                    aria-label="Tranche shares"
                    min={1}
                    decimals={0}
                    blank={t.sharesVesting}
                    value={t.sharesVesting}
                    onCommit={(v) => v !== null && v > 0 && setTranche(i, { sharesVesting: v })}
                  />
                </Field>
                {g.kind === 'iso' && (
                  <Badge
                    ok={core.fn('isIsoQualifyingDisposition', { grant: g, tranche: t, saleYear: g.plannedSaleYear })}
                  />
                )}
                {g.vestingSchedule.length > 1 && (
                  <DeleteButton
                    label="tranche"
                    title="Remove tranche"
                    onDelete={() => set({ vestingSchedule: g.vestingSchedule.filter((_, j) => j !== i) })}
                  />
                )}
              </div>
            ))}
          </div>
        </div>
      )}
    </article>
  );
}

function EsppCard({
  grant: g,
  plan,
  highlighted,
  onChange,
  onRemove,
}: {
  grant: Espp;
  plan: Plan;
  highlighted: boolean;
  onChange: (next: EquityGrant) => void;
  onRemove: () => void;
}) {
  const core = useCore();
  const [open, setOpen] = useState(highlighted);
  const set = (c: Partial<Espp>) => onChange({ ...g, ...c });
  const year = (label: string, key: 'offeringStartYear' | 'purchaseYear' | 'plannedSaleYear') => (
    <Field label={label}>
      <NumberField
        aria-label={label}
        {...YEAR}
        blank={g[key]}
        value={g[key]}
        onCommit={(v) => v !== null && set({ [key]: v })}
      />
    </Field>
  );
  const price = (
    label: string,
    key: 'fmvPerShareAtOfferingStart' | 'purchasePricePerShare' | 'fmvPerShareAtPurchase',
  ) => (
    <Field label={label}>
      <NumberField
        aria-label={label}
        min={0}
        decimals={2}
        blank={0}
        value={g[key]}
        onCommit={(v) => set({ [key]: v ?? 0 })}
      />
    </Field>
  );
  return (
    <article
      id={`de-equity-${g.id}`}
      className={`rounded-lg border bg-white ${highlighted ? 'ring-2 ring-blue-400' : 'border-slate-200'}`}
    >
      <Header
        open={open}
        onToggle={() => setOpen(!open)}
        tag="ESPP"
        name={g.description}
        placeholder="ESPP purchase name"
        onName={(description) => set({ description })}
        onRemove={onRemove}
      >
        {g.shares.toLocaleString('en-US')} shares · sale {g.plannedSaleYear}{' '}
        <Badge ok={core.fn('isEsppQualifyingDisposition', { grant: g, saleYear: g.plannedSaleYear })} />
      </Header>
      {open && (
        <div className="grid grid-cols-2 gap-3 border-t border-slate-100 px-3 py-3 md:grid-cols-4">
          <Field label="Whose ESPP">
            <Select
              aria-label="Whose ESPP"
              value={g.attributedTo}
              options={whose(plan)}
              onChange={(attributedTo) => set({ attributedTo })}
            />
          </Field>
          <Field label="Shares purchased">
            {/* A purchase holds at least one share; a blank or zero entry keeps the last count. */}
            <NumberField
              aria-label="Shares purchased"
              min={1}
              decimals={0}
              blank={g.shares}
              value={g.shares}
              onCommit={(v) => v !== null && v > 0 && set({ shares: v })}
            />
          </Field>
          <Field label="Projected growth" hint="%/yr (blank = plan's target return)">
            <PercentField
              aria-label="Projected growth"
              min={-50}
              max={100}
              step={0.5}
              decimals={2}
              placeholder="plan default"
              value={g.projectedFmvGrowthRate ?? null}
              onCommit={(v) => set({ projectedFmvGrowthRate: v })}
            />
          </Field>
          {year('Offering start year', 'offeringStartYear')}
          {price('FMV/share at offering start $', 'fmvPerShareAtOfferingStart')}
          {year('Purchase year', 'purchaseYear')}
          {price('Price paid/share $', 'purchasePricePerShare')}
          {price('Market FMV/share at purchase $', 'fmvPerShareAtPurchase')}
          {year('Planned sale year', 'plannedSaleYear')}
          <p className="col-span-full m-0 text-xs text-slate-500">
            A sale qualifies when it is at least 2 years after the offering start and 1 year after the purchase. A
            disqualifying sale always counts the full purchase-date discount as ordinary income.
          </p>
        </div>
      )}
    </article>
  );
}
