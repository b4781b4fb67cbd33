// The estate screen's entry sections: the bequest goal, lifetime gifts, heirs (with a
// preview of what each would receive), trusts, and the assignment of every asset to a
// trust or to heirs. Every edit goes through the plan context.
import { useMemo, useState } from 'react';
import { DeleteButton, HoverTip, SectionPanel, useCollapsedSections } from '../../components';
import type { BequestAllocation, Heir, LifetimeGift, OwnerId, Plan, Trust } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { INPUT_CLASS } from './CatalogPicker';
import {
  allocationWarning,
  assignmentReading,
  bequestStatus,
  estateAssets,
  firstThree,
  grantSellsInModel,
  heirPreview,
  heirReadingLine,
  kindLabel,
  newEstateId,
  statusLabel,
  type EstateAsset,
} from './estate';
import { DateField, Field, NumberField, PercentField, Select, TextField } from './fields';
import { wholeDollars } from './format';
import { CreateFlowThruButton, OpenFlowThruButton } from './FlowThruDialog';

export type PlanEdit = (fn: (p: Plan) => Plan) => void;

const SMALL_BUTTON =
  'rounded-md border border-slate-300 bg-white px-3 py-1 text-xs font-semibold text-slate-700 hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-50';

function AddButton({
  children,
  onClick,
  disabled,
  title,
  trainingId,
}: {
  children: string;
  onClick: () => void;
  disabled?: boolean;
  title?: string;
  trainingId?: string;
}) {
  const b = (
    <button type="button" className={SMALL_BUTTON} disabled={disabled} onClick={onClick} data-training-id={trainingId}>
      {children}
    </button>
  );
  return title ? <HoverTip text={title}>{b}</HoverTip> : b;
}

// ---------------------------------------------------------------------------
// Bequest goal

export function BequestGoalSection({
  plan,
  edit,
  goalByHorizon,
}: {
  plan: Plan;
  edit: PlanEdit;
  /** The goal carried to the plan's last year at a constant inflation rate, or null. */
  goalByHorizon: { amount: number; year: number; rate: number } | null;
}) {
  const goal = plan.retirement.bequestGoal;
  const setGoal = (change: Partial<Plan['retirement']['bequestGoal']>) =>
    edit((p) => ({
      ...p,
      retirement: { ...p.retirement, bequestGoal: { ...p.retirement.bequestGoal, ...change } },
    }));
  const reading = goal.enabled ? (
    <p className="m-0 text-sm text-slate-700">
      {wholeDollars(goal.amountTodayDollars)} in today's purchasing power, to{' '}
      {goal.kind === 'charity' ? 'charity' : 'heirs'}
      {goalByHorizon && goal.amountTodayDollars > 0 && (
        <>
          {' '}
          — about {wholeDollars(goalByHorizon.amount)} by {goalByHorizon.year} at this plan's{' '}
          {(goalByHorizon.rate * 100).toFixed(1)}% inflation
        </>
      )}
      . Plan Health warns if the projected estate, deflated to today's dollars, comes in under it.
    </p>
  ) : (
    <p className="m-0 text-sm text-slate-700">
      Nothing is being measured against. The plan is checked for not running out — not for leaving a particular amount
      behind.
    </p>
  );
  return (
    <SectionPanel
      id="bequest-goal"
      title="Bequest goal"
      hint="An amount you want to leave, checked against the projected estate."
      doorTrainingId="training-estate-bequest-door"
      reading={reading}
    >
      <div className="flex flex-col gap-3">
        <label className="inline-flex items-center gap-2 text-sm">
          <input
            type="checkbox"
            role="switch"
            data-training-id="training-bequest-goal-switch"
            checked={goal.enabled}
            onChange={(e) => setGoal({ enabled: e.target.checked })}
          />
          Bequest goal enabled
          <span className="text-xs text-slate-500">{goal.enabled ? 'Tracking' : 'Disabled'}</span>
        </label>
        {goal.enabled && (
          <div className="grid grid-cols-2 gap-3">
            <Field label="Target amount (today's $)">
              <NumberField
                value={goal.amountTodayDollars}
                min={0}
                decimals={2}
                blank={0}
                onCommit={(v) => setGoal({ amountTodayDollars: v ?? 0 })}
              />
            </Field>
            <Field label="Recipient">
              <Select
                value={goal.kind}
                options={[
                  { value: 'heirs', label: 'Heirs' },
                  { value: 'charity', label: 'Charity' },
                ]}
                onChange={(kind) => setGoal({ kind })}
              />
            </Field>
          </div>
        )}
        {reading}
      </div>
    </SectionPanel>
  );
}

// ---------------------------------------------------------------------------
// Lifetime gifts

function personName(plan: Plan, i: number): string {
  return plan.individuals[i]?.name.trim() ?? '';
}

export function LifetimeGiftsSection({ plan, edit }: { plan: Plan; edit: PlanEdit }) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const taxable = plan.investments.filter((a) => a.bucket === 'taxable');
  const irrevocable = plan.trusts.filter((t) => t.type === 'irrevocable');
  const setGift = (id: string, change: Partial<LifetimeGift>) =>
    edit((p) => ({ ...p, lifetimeGifts: p.lifetimeGifts.map((g) => (g.id === id ? { ...g, ...change } : g)) }));
  const from: Array<{ value: OwnerId; label: string }> = [
    { value: 'primary', label: personName(plan, 0) || 'primary' },
  ];
  if (plan.individuals.length > 1 && personName(plan, 1)) {
    from.push({ value: 'spouse', label: personName(plan, 1) }, { value: 'joint', label: 'Joint' });
  }
  return (
    <SectionPanel
      id="lifetime-gifts"
      title="Lifetime gifts"
      hint="Money given away each year while you are alive, drawn from a taxable account."
      collapsed={isCollapsed('estate-lifetime-gifts', { defaultCollapsed: true })}
      onToggleCollapse={() => toggleSection('estate-lifetime-gifts', { defaultCollapsed: true })}
      action={(open) => (
        <AddButton
          disabled={taxable.length === 0}
          title={taxable.length === 0 ? 'Add a taxable investment account first' : undefined}
          onClick={() => {
            const gift: LifetimeGift = {
              id: newEstateId('gift'),
              description: '',
              enabled: true,
              fromIndividual: 'primary',
              recipientName: '',
              sourceAccountId: taxable[0]?.id ?? null,
              mode: 'cash',
              annualAmountTodayDollars: 0,
              startYear: plan.retirement.startYear,
              stopYear: null,
            };
            edit((p) => ({ ...p, lifetimeGifts: [...p.lifetimeGifts, gift] }));
            open();
          }}
        >
          + Add gift
        </AddButton>
      )}
    >
      {plan.lifetimeGifts.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No lifetime gifts configured.</p>
      ) : (
        <div className="flex flex-col gap-3">
          {plan.lifetimeGifts.map((g) => (
            <div
              key={g.id}
              className={`rounded-md border border-slate-200 p-3 ${g.enabled ? '' : 'opacity-60'}`}
              data-testid="lifetime-gift"
            >
              <div className="mb-2 flex items-center gap-2">
                <label className="inline-flex items-center gap-1 text-xs font-semibold">
                  <input
                    type="checkbox"
                    checked={g.enabled}
                    onChange={(e) => setGift(g.id, { enabled: e.target.checked })}
                  />
                  {g.enabled ? 'Active' : 'Disabled'}
                </label>
                <TextField
                  value={g.description}
                  placeholder="Label (optional) — e.g. Annual gift to Jamie"
                  aria-label="Gift label"
                  onCommit={(description) => setGift(g.id, { description })}
                />
                <DeleteButton
                  label={g.description || 'gift'}
                  title="Remove gift"
                  onDelete={() => edit((p) => ({ ...p, lifetimeGifts: p.lifetimeGifts.filter((x) => x.id !== g.id) }))}
                />
              </div>
              <div className="grid grid-cols-3 gap-3">
                <Field label="From">
                  <Select
                    value={from.some((o) => o.value === g.fromIndividual) ? g.fromIndividual : 'primary'}
                    options={from}
                    onChange={(fromIndividual) => setGift(g.id, { fromIndividual })}
                  />
                </Field>
                <Field label="Recipient">
                  <TextField
                    value={g.recipientName}
                    placeholder="e.g. Jamie"
                    onCommit={(recipientName) => setGift(g.id, { recipientName })}
                  />
                </Field>
                {plan.heirs.length > 0 && (
                  <Field label="Linked heir (optional)">
                    <Select
                      value={g.heirId ?? ''}
                      options={[
                        { value: '', label: '— none, use Recipient text —' },
                        ...plan.heirs.map((h) => ({ value: h.id, label: h.name.trim() || 'Unnamed heir' })),
                      ]}
                      onChange={(v) => setGift(g.id, { heirId: v || null })}
                    />
                  </Field>
                )}
                {irrevocable.length > 0 && (
                  <Field label="Funds trust (optional)">
                    <Select
                      value={g.fundsTrustId ?? ''}
                      options={[
                        { value: '', label: '— none —' },
                        ...irrevocable.map((t) => ({ value: t.id, label: t.name.trim() || 'Unnamed trust' })),
                      ]}
                      onChange={(v) => setGift(g.id, { fundsTrustId: v || null })}
                    />
                  </Field>
                )}
                <Field label="Source account">
                  <Select
                    value={g.sourceAccountId ?? ''}
                    options={[
                      { value: '', label: '— pick an account —' },
                      ...taxable.map((a) => ({ value: a.id, label: a.description || 'Taxable account' })),
                    ]}
                    onChange={(v) => setGift(g.id, { sourceAccountId: v || null })}
                  />
                </Field>
                <Field label="Mode">
                  <Select
                    value={g.mode}
                    options={[
                      { value: 'cash', label: 'Cash (sells — realizes gain to you)' },
                      { value: 'inKindAppreciatedStock', label: 'Gift shares directly (no gain to you)' },
                    ]}
                    onChange={(mode) => setGift(g.id, { mode })}
                  />
                </Field>
                <Field label="Annual amount (today's $)">
                  <NumberField
                    value={g.annualAmountTodayDollars}
                    min={0}
                    decimals={2}
                    blank={0}
                    onCommit={(v) => setGift(g.id, { annualAmountTodayDollars: v ?? 0 })}
                  />
                </Field>
                <Field label="Start year">
                  <NumberField
                    value={g.startYear}
                    min={1950}
                    max={2100}
                    decimals={0}
                    grouping={false}
                    onCommit={(v) => v !== null && setGift(g.id, { startYear: v })}
                  />
                </Field>
                <Field label="Stop year — blank = ongoing, same as start year for a one-time gift">
                  <NumberField
                    value={g.stopYear}
                    min={1950}
                    max={2100}
                    decimals={0}
                    grouping={false}
                    placeholder="Ongoing"
                    onCommit={(stopYear) => setGift(g.id, { stopYear })}
                  />
                </Field>
              </div>
            </div>
          ))}
        </div>
      )}
    </SectionPanel>
  );
}

// ---------------------------------------------------------------------------
// Allocation editor (trusts and asset rows)

export function AllocationEditor({
  heirs,
  allocations,
  onChange,
  label,
}: {
  heirs: Heir[];
  allocations: BequestAllocation[];
  onChange: (next: BequestAllocation[]) => void;
  label: string;
}) {
  const free = heirs.filter((h) => !allocations.some((a) => a.heirId === h.id));
  const warning = allocationWarning(allocations);
  return (
    <div className="flex flex-col gap-2">
      {allocations.map((a, i) => {
        const h = heirs.find((x) => x.id === a.heirId);
        const name = h ? h.name.trim() || 'Unnamed heir' : 'Removed heir';
        return (
          <div key={`${a.heirId}-${i}`} className="flex items-center gap-2 text-sm">
            <span className="min-w-0 flex-1 truncate">
              {name}
              {h?.relationship.trim() ? ` — ${h.relationship.trim()}` : ''}
            </span>
            <PercentField
              className={`${INPUT_CLASS} !w-24`}
              value={a.percent}
              min={0}
              max={100}
              decimals={0}
              aria-label={`${label}: ${name} share`}
              onCommit={(v) => onChange(allocations.map((x, j) => (j === i ? { ...x, percent: v ?? 0 } : x)))}
            />
            <DeleteButton
              label={name}
              title="Remove beneficiary"
              onDelete={() => onChange(allocations.filter((_, j) => j !== i))}
            />
          </div>
        );
      })}
      {heirs.length === 0 ? (
        <p className="m-0 text-xs text-slate-500">Add heirs above first.</p>
      ) : (
        free.length > 0 && (
          <select
            className={`${INPUT_CLASS} !w-56`}
            aria-label={`${label}: add a beneficiary`}
            value=""
            onChange={(e) => e.target.value && onChange([...allocations, { heirId: e.target.value, percent: 0 }])}
          >
            <option value="">+ Add a beneficiary…</option>
            {free.map((h) => (
              <option key={h.id} value={h.id}>
                {h.name.trim() || 'Unnamed heir'}
              </option>
            ))}
          </select>
        )
      )}
      {warning && <p className="m-0 text-xs text-amber-700">{warning}</p>}
    </div>
  );
}

// ---------------------------------------------------------------------------
// Heirs

export function HeirsSection({
  plan,
  edit,
  trustValue,
}: {
  plan: Plan;
  edit: PlanEdit;
  trustValue: (t: Trust) => number;
}) {
  const core = useCore();
  const [preview, setPreview] = useState<string | null>(null);
  const links = new Set((plan.meta.flowThru ?? []).map((l) => l.heirId));
  const setHeir = (id: string, change: Partial<Heir>) =>
    edit((p) => ({ ...p, heirs: p.heirs.map((h) => (h.id === id ? { ...h, ...change } : h)) }));
  const reading =
    plan.heirs.length === 0 ? (
      <p className="m-0 text-sm text-slate-700">
        No heirs named yet. Add one and it becomes assignable a share of any asset or trust.
      </p>
    ) : (
      <ul className="m-0 list-none p-0 text-sm text-slate-700">
        {plan.heirs.map((h) => (
          <li key={h.id}>{heirReadingLine(h, links.has(h.id))}</li>
        ))}
      </ul>
    );
  return (
    <SectionPanel
      id="heirs-trusts"
      title="Heirs"
      hint="The people and charities who inherit."
      doorTrainingId="training-estate-heirs-door"
      reading={reading}
      action={(open) => (
        <AddButton
          trainingId="training-add-heir-button"
          onClick={() => {
            const heir: Heir = {
              id: newEstateId('heir'),
              name: '',
              relationship: '',
              isCharity: false,
              dateOfBirth: null,
            };
            edit((p) => ({ ...p, heirs: [...p.heirs, heir] }));
            open();
          }}
        >
          + Add heir
        </AddButton>
      )}
    >
      {plan.heirs.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No heirs added yet.</p>
      ) : (
        <div className="flex flex-col gap-3">
          {plan.heirs.map((h) => {
            const shown = preview === h.id && !h.isCharity;
            const rows = shown ? heirPreview(core, plan, h.id, trustValue) : null;
            return (
              <div key={h.id} className="rounded-md border border-slate-200 p-3" data-testid="heir-row">
                <div className="grid grid-cols-[auto_1fr_1fr_auto_auto] items-end gap-3">
                  {h.isCharity ? (
                    <span className="w-6" />
                  ) : (
                    <button
                      type="button"
                      aria-expanded={shown}
                      aria-label={`Preview what ${h.name.trim() || 'this heir'} receives`}
                      className="h-7 w-6 text-slate-500 hover:text-slate-800"
                      onClick={() => setPreview(shown ? null : h.id)}
                    >
                      {shown ? '▾' : '▸'}
                    </button>
                  )}
                  <Field label="Name">
                    <TextField value={h.name} onCommit={(name) => setHeir(h.id, { name })} />
                  </Field>
                  <Field label="Relationship (e.g. Daughter)">
                    <TextField value={h.relationship} onCommit={(relationship) => setHeir(h.id, { relationship })} />
                  </Field>
                  <label className="inline-flex items-center gap-1 pb-1.5 text-sm">
                    <input
                      type="checkbox"
                      checked={h.isCharity}
                      onChange={(e) => setHeir(h.id, { isCharity: e.target.checked })}
                    />
                    Charity
                  </label>
                  <span data-training-id="training-delete-heir-button" className="pb-1">
                    <DeleteButton
                      label={h.name || 'heir'}
                      title="Remove heir"
                      onDelete={() => edit((p) => ({ ...p, heirs: p.heirs.filter((x) => x.id !== h.id) }))}
                    />
                  </span>
                </div>
                {!h.isCharity && (
                  <div className="mt-2 flex items-end gap-3">
                    <Field label="Date of birth" note={h.dateOfBirth ? undefined : 'Recommended'}>
                      <DateField
                        value={h.dateOfBirth}
                        data-training-id="training-heir-date-of-birth"
                        aria-label="Date of birth"
                        onCommit={(dateOfBirth) => setHeir(h.id, { dateOfBirth })}
                      />
                    </Field>
                    {links.has(h.id) && (
                      <span className="mb-1.5 rounded-full bg-emerald-50 px-2 py-0.5 text-xs font-semibold text-emerald-800">
                        FlowThru active
                      </span>
                    )}
                    <span className="mb-1 flex items-start gap-2">
                      <OpenFlowThruButton heir={h} />
                      <CreateFlowThruButton plan={plan} heir={h} />
                    </span>
                  </div>
                )}
                {rows && (
                  <div className="mt-3 rounded-md bg-slate-50 p-3 text-sm" data-testid="heir-preview">
                    {rows.rows.length === 0 ? (
                      <p className="m-0 text-slate-600">
                        Nothing is assigned to this heir yet — assign a share on "Assign assets to trusts / heirs"
                        below, or in a trust's beneficiary allocation, first.
                      </p>
                    ) : (
                      <>
                        <table className="w-full">
                          <tbody>
                            {rows.rows.map((r, i) => (
                              <tr key={i}>
                                <td>{r.label}</td>
                                <td className="text-right tabular-nums">{wholeDollars(r.amount)}</td>
                              </tr>
                            ))}
                            <tr className="font-semibold">
                              <td>Total:</td>
                              <td className="text-right tabular-nums">{wholeDollars(rows.total)}</td>
                            </tr>
                          </tbody>
                        </table>
                        <p className="m-0 mt-2 text-xs text-slate-500">
                          Current values, today's dollars — a quick glance, not what FlowThru actually seeds (FlowThru
                          pulls from a future projected year).
                        </p>
                      </>
                    )}
                  </div>
                )}
              </div>
            );
          })}
        </div>
      )}
    </SectionPanel>
  );
}

// ---------------------------------------------------------------------------
// Trusts

export function TrustsSection({ plan, edit }: { plan: Plan; edit: PlanEdit }) {
  const setTrust = (id: string, change: Partial<Trust>) =>
    edit((p) => ({ ...p, trusts: p.trusts.map((t) => (t.id === id ? { ...t, ...change } : t)) }));
  const reading =
    plan.trusts.length === 0 ? (
      <p className="m-0 text-sm text-slate-700">
        No trusts. A trust is a wrapper around assets you already have — add one to tag assets into it.
      </p>
    ) : (
      <ul className="m-0 list-none p-0 text-sm text-slate-700">
        {plan.trusts.map((t) => (
          <li key={t.id}>
            {t.name.trim() || '(unnamed)'} — {t.type === 'irrevocable' ? 'irrevocable' : 'revocable living'}
          </li>
        ))}
      </ul>
    );
  return (
    <SectionPanel
      id="estate-trusts"
      title="Trusts"
      hint="Trusts that hold assets and pass them to their beneficiaries."
      doorTrainingId="training-estate-trusts-door"
      reading={reading}
      action={(open) => (
        <AddButton
          trainingId="training-add-trust-button"
          onClick={() => {
            const trust: Trust = {
              id: newEstateId('trust'),
              name: '',
              type: 'revocable',
              establishedYear: plan.retirement.startYear,
              beneficiaryAllocations: [],
              assumedGrowthRate: 0.05,
            };
            edit((p) => ({ ...p, trusts: [...p.trusts, trust] }));
            open();
          }}
        >
          + Add trust
        </AddButton>
      )}
    >
      {plan.trusts.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">No trusts configured.</p>
      ) : (
        <div className="flex flex-col gap-3">
          {plan.trusts.map((t) => (
            <div key={t.id} className="rounded-md border border-slate-200 p-3" data-testid="trust-card">
              <div className="mb-2 flex items-center gap-2">
                <TextField
                  value={t.name}
                  placeholder="Trust name — e.g. Smith Family Living Trust"
                  aria-label="Trust name"
                  onCommit={(name) => setTrust(t.id, { name })}
                />
                <span data-training-id="training-delete-trust-button">
                  <DeleteButton
                    label={t.name || 'trust'}
                    title="Remove trust"
                    onDelete={() => edit((p) => ({ ...p, trusts: p.trusts.filter((x) => x.id !== t.id) }))}
                  />
                </span>
              </div>
              <div className="grid grid-cols-3 gap-3">
                <Field label="Type">
                  <Select
                    value={t.type}
                    options={[
                      { value: 'revocable', label: 'Revocable Living Trust' },
                      { value: 'irrevocable', label: 'Irrevocable Trust' },
                    ]}
                    onChange={(type) => setTrust(t.id, { type })}
                  />
                </Field>
                <Field label="Established year">
                  <NumberField
                    value={t.establishedYear}
                    min={1950}
                    max={2100}
                    decimals={0}
                    grouping={false}
                    onCommit={(establishedYear) => setTrust(t.id, { establishedYear })}
                  />
                </Field>
                {t.type === 'irrevocable' && (
                  <Field
                    label="Assumed growth rate (estimate only)"
                    hint='Funded by tagging a lifetime gift&apos;s "Funds trust" field to this trust.'
                  >
                    <PercentField
                      value={t.assumedGrowthRate}
                      min={-50}
                      max={100}
                      step={0.1}
                      onCommit={(v) => setTrust(t.id, { assumedGrowthRate: v ?? 0.05 })}
                    />
                  </Field>
                )}
              </div>
              <div className="mt-3">
                <div className="mb-1 text-xs font-semibold text-slate-600">Beneficiary allocation</div>
                <AllocationEditor
                  heirs={plan.heirs}
                  allocations={t.beneficiaryAllocations}
                  label={t.name || 'Trust'}
                  onChange={(beneficiaryAllocations) => setTrust(t.id, { beneficiaryAllocations })}
                />
              </div>
            </div>
          ))}
        </div>
      )}
    </SectionPanel>
  );
}

// ---------------------------------------------------------------------------
// Assign assets to trusts / heirs

type Collection = 'homes' | 'rentals' | 'investments' | 'policies' | 'vehicles' | 'equityGrants' | 'cashAccounts';
const COLLECTION: Record<EstateAsset['kind'], Collection> = {
  home: 'homes',
  rental: 'rentals',
  investment: 'investments',
  policy: 'policies',
  vehicle: 'vehicles',
  equityGrant: 'equityGrants',
  cash: 'cashAccounts',
};

function setAssetFields(
  p: Plan,
  a: EstateAsset,
  change: { trustId?: string | null; bequestAllocations?: BequestAllocation[] },
) {
  const key = COLLECTION[a.kind];
  const list = p[key] as Array<{ id: string }>;
  return { ...p, [key]: list.map((r) => (r.id === a.id ? { ...r, ...change } : r)) } as Plan;
}

const BADGE: Record<string, string> = {
  trust: 'bg-indigo-50 text-indigo-800',
  complete: 'bg-emerald-50 text-emerald-800',
  partial: 'bg-amber-50 text-amber-800',
  unassigned: 'bg-slate-100 text-slate-600',
};

export function AssignmentSection({ plan, edit }: { plan: Plan; edit: PlanEdit }) {
  const [open, setOpen] = useState<string | null>(null);
  const core = useCore();
  const assets = useMemo(() => estateAssets(core, plan), [core, plan]);
  const r = useMemo(() => assignmentReading(core, plan), [core, plan]);
  const trustName = (id: string) => plan.trusts.find((t) => t.id === id)?.name.trim() ?? '';
  const heldIn =
    plan.trusts.length === 1 ? plan.trusts[0].name.trim() || 'a trust' : plan.trusts.length > 1 ? 'trusts' : 'a trust';
  const reading = r.allUnassigned ? (
    <div className="text-sm text-slate-700">
      <p className="m-0">
        Nothing in this plan says who inherits.{' '}
        {plan.heirs.length === 0 && plan.trusts.length === 0
          ? 'No heirs are recorded and no trust exists, so every asset'
          : 'No asset has been directed anywhere, so every one of them'}{' '}
        — {wholeDollars(r.total)} at today's values — passes as the will, the beneficiary forms and state law decide,
        not as this plan says.
      </p>
      <p
        className="m-0 mt-2 inline-block rounded bg-slate-100 px-2 py-1 text-xs"
        data-training-id="training-asset-unassigned-badge"
      >
        Every asset is not assigned. Recording heirs is what lets the plan answer whether different amounts can be left
        to different people.
      </p>
    </div>
  ) : (
    <div className="text-sm text-slate-700">
      <p className="m-0">
        {[
          r.inTrust > 0 ? `${wholeDollars(r.inTrust)} is held in ${heldIn}` : null,
          r.direct > 0 ? `${wholeDollars(r.direct)} goes to heirs directly` : null,
          r.unassigned > 0 ? `${wholeDollars(r.unassigned)} is not assigned (${firstThree(r.unassignedLabels)})` : null,
        ]
          .filter(Boolean)
          .join('; ')}
        .{r.unassigned === 0 && ' Everything is directed somewhere.'}
      </p>
      <p className="m-0 mt-1 text-xs text-slate-500">
        Today's values. Beneficiary forms on retirement accounts override a will.
      </p>
      {r.unassignedLabels.length > 0 && (
        <p
          className="m-0 mt-2 inline-block rounded bg-slate-100 px-2 py-1 text-xs"
          data-training-id="training-asset-unassigned-badge"
        >
          Not assigned: {r.unassignedLabels.join(', ')}
        </p>
      )}
    </div>
  );
  return (
    <SectionPanel
      id="estate-asset-assignment"
      title="Assign assets to trusts / heirs"
      hint="For every asset, the trust that holds it or a percentage split among heirs."
      doorTrainingId="training-estate-assignment-door"
      reading={reading}
    >
      <div className="flex flex-col divide-y divide-slate-100">
        {assets.map((a) => {
          const key = `${a.kind}:${a.id}`;
          const status = bequestStatus(a.trustId, a.allocations);
          const isOpen = open === key && !a.trustId;
          const grant = a.kind === 'equityGrant' ? plan.equityGrants.find((g) => g.id === a.id) : undefined;
          return (
            <div key={key} className="py-2" data-testid="asset-assignment-row">
              <div className="flex items-center gap-3 text-sm">
                <HoverTip
                  text={
                    a.trustId ? 'Held in a trust — remove trust to allocate directly' : 'Allocate to heirs directly'
                  }
                >
                  <button
                    type="button"
                    disabled={Boolean(a.trustId)}
                    aria-expanded={isOpen}
                    aria-label={`Allocate ${a.label} to heirs`}
                    className="h-6 w-6 text-slate-500 hover:text-slate-800 disabled:opacity-30"
                    onClick={() => setOpen(isOpen ? null : key)}
                  >
                    {isOpen ? '▾' : '▸'}
                  </button>
                </HoverTip>
                <span className="min-w-0 flex-1 truncate">
                  <span className="text-xs text-slate-500">{kindLabel(a.kind)} · </span>
                  {a.label}
                </span>
                {status === 'unassigned' ? (
                  <HoverTip text="No trust and no heir split entered for this asset yet.">
                    <span className={`rounded-full px-2 py-0.5 text-xs whitespace-nowrap ${BADGE[status]}`}>
                      {statusLabel(status, a.allocations)}
                    </span>
                  </HoverTip>
                ) : (
                  <span className={`rounded-full px-2 py-0.5 text-xs whitespace-nowrap ${BADGE[status]}`}>
                    {statusLabel(status, a.allocations)}
                  </span>
                )}
                <span className="w-28 text-right tabular-nums">{wholeDollars(a.value)}</span>
                <select
                  className={`${INPUT_CLASS} !w-72 shrink-0`}
                  data-training-id="training-assign-asset-to-trust-select"
                  aria-label={`Held in trust — ${a.label}`}
                  value={a.trustId ?? ''}
                  onChange={(e) => {
                    edit((p) => setAssetFields(p, a, { trustId: e.target.value || null }));
                    if (e.target.value) setOpen(null);
                  }}
                >
                  <option value="">— not in a trust —</option>
                  {plan.trusts.map((t) => (
                    <option key={t.id} value={t.id}>
                      {t.name.trim() || 'Unnamed trust'} ({t.type})
                    </option>
                  ))}
                </select>
              </div>
              {a.trustId && (
                <p className="m-0 mt-1 pl-9 text-xs text-slate-500">
                  Beneficiaries come from {trustName(a.trustId) || 'this trust'}'s own allocation, above.
                </p>
              )}
              {grant && grantSellsInModel(grant) && (
                <p className="m-0 mt-1 pl-9 text-xs text-slate-500">
                  The model sells these shares at the event, so their proceeds become that year's household cash flow
                  rather than a traceable account; the percentage reflects today's value, and the real shares or
                  proceeds may be handled differently at the event.
                </p>
              )}
              {isOpen && (
                <div className="mt-2 pl-9">
                  <AllocationEditor
                    heirs={plan.heirs}
                    allocations={a.allocations}
                    label={a.label}
                    onChange={(bequestAllocations) => edit((p) => setAssetFields(p, a, { bequestAllocations }))}
                  />
                </div>
              )}
            </div>
          );
        })}
      </div>
    </SectionPanel>
  );
}
