// The bucket-specific sections of an opened account card: early-access rules (Rule of
// 55, 72(t)/SEPP, NUA), the Roth basis and 457(b) sponsor, the age-based glidepath, the
// 529 panel, the inherited-account rules, the dated balance history and the
// guaranteed-income rider. Each hands the whole replaced record back through `set`.
import { useState, type ReactNode } from 'react';
import { DeleteButton, HoverTip } from '../../components';
import { currentCalendarYear, todayIsoDate } from '../../app/dates';
import type { Bucket } from '../../core/engine';
import type { IncomeRider, InheritedInfo, Investment, Plan } from '../../core/generated/plan';
import {
  earlyWithdrawalException,
  glidepathWith,
  historyFlows,
  NEW_INHERITED,
  returnGrade,
  sparklinePoints,
  type Grade,
} from './accountSections';
import { useCore } from '../../state/core';
import { recordBalanceSnapshot } from './householdCore';
import { DateField, Field, NumberField, PercentField, Select, TextField } from './fields';
import { centsText, wholeDollars } from './format';

type Set = (change: Partial<Investment>) => void;

const YEAR = { min: 1950, max: 2100, decimals: 0, grouping: false } as const;

function Box({ title, children, trainingId }: { title: ReactNode; children: ReactNode; trainingId?: string }) {
  return (
    <div className="rounded-md border border-slate-200 p-3 md:col-span-3" data-training-id={trainingId}>
      <div className="mb-2 text-xs font-bold text-slate-500 uppercase">{title}</div>
      {children}
    </div>
  );
}

function Check({
  checked,
  onChange,
  children,
  trainingId,
}: {
  checked: boolean;
  onChange: (v: boolean) => void;
  children: ReactNode;
  trainingId?: string;
}) {
  return (
    <label className="flex items-center gap-2 text-sm text-slate-700">
      <input
        type="checkbox"
        data-training-id={trainingId}
        checked={checked}
        onChange={(e) => onChange(e.target.checked)}
      />
      {children}
    </label>
  );
}

/** Buckets that carry the 10% early-withdrawal penalty. */
export const EARLY_PENALTY: readonly Bucket[] = [
  'traditional-ira',
  'roth-ira',
  '401k',
  'roth-401k',
  'annuity-cash-value',
  'tsp',
  'roth-tsp',
  '403b',
  'roth-403b',
  'sep-ira',
  'simple-ira',
];
const RULE_OF_55: readonly Bucket[] = ['401k', 'roth-401k', 'tsp', 'roth-tsp', '403b', 'roth-403b'];
const ROTH_BASIS: readonly Bucket[] = ['roth-ira', 'roth-401k', 'roth-tsp', 'roth-403b'];
const NUA: readonly Bucket[] = ['401k', 'tsp', '403b', '457b'];

// ---------------------------------------------------------------------------
// Early access: Rule of 55, 457(b) sponsor, Roth basis, SEPP, NUA

export function EarlyAccessSections({ a, plan, set }: { a: Investment; plan: Plan; set: Set }) {
  const year = currentCalendarYear();
  const r55 = a.ruleOf55 ?? null;
  const otherTaxable = plan.investments.filter((x) => x.id !== a.id && x.bucket === 'taxable');
  return (
    <>
      {RULE_OF_55.includes(a.bucket) && (
        <Box title="Rule of 55">
          <Check checked={!!r55} onChange={(on) => set({ ruleOf55: on ? { separationYear: year } : null })}>
            Rule of 55 applies to this account
          </Check>
          {r55 && (
            <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
              <Field label="Year separated from service">
                <NumberField
                  aria-label="Year separated from service"
                  {...YEAR}
                  blank={year}
                  value={r55.separationYear}
                  onCommit={(v) => set({ ruleOf55: { ...r55, separationYear: v ?? year } })}
                />
              </Field>
              <Check checked={!!r55.publicSafety} onChange={(on) => set({ ruleOf55: { ...r55, publicSafety: on } })}>
                Qualified public-safety employee in a governmental plan (separation age 50)
              </Check>
              {r55.publicSafety && (
                <Field label="Years of service at separation (optional)" hint="25 or more qualifies at any age">
                  <NumberField
                    aria-label="Years of service at separation"
                    min={0}
                    max={60}
                    decimals={0}
                    value={r55.yearsOfServiceAtSeparation ?? null}
                    onCommit={(v) => set({ ruleOf55: { ...r55, yearsOfServiceAtSeparation: v } })}
                  />
                </Field>
              )}
            </div>
          )}
        </Box>
      )}
      {(a.bucket === '457b' || a.bucket === 'roth-457b') && (
        <div className="md:col-span-3">
          <Check checked={!!a.nonGovernmental457b} onChange={(on) => set({ nonGovernmental457b: on })}>
            Sponsored by a tax-exempt employer, not a government (no rollover; distributions follow the plan's own
            terms)
          </Check>
        </div>
      )}
      {ROTH_BASIS.includes(a.bucket) && (
        <Field
          label="Roth contribution basis (optional)"
          hint="Only matters if you withdraw before 59½. Blank = unknown, and the projection assumes the whole balance is earnings."
        >
          <NumberField
            aria-label="Roth contribution basis"
            min={0}
            step={1000}
            decimals={0}
            value={a.rothContributionBasis ?? null}
            onCommit={(v) => set({ rothContributionBasis: v })}
          />
        </Field>
      )}
      {EARLY_PENALTY.includes(a.bucket) && (
        <Box title="72(t) / SEPP">
          <Check
            checked={!!a.seppSchedule}
            onChange={(on) => set({ seppSchedule: on ? { startYear: year, annualAmountToday: 0 } : null })}
          >
            72(t)/SEPP schedule on this account
          </Check>
          {a.seppSchedule && (
            <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
              <Field label="Schedule start year">
                <NumberField
                  aria-label="Schedule start year"
                  {...YEAR}
                  blank={year}
                  value={a.seppSchedule.startYear}
                  onCommit={(v) => a.seppSchedule && set({ seppSchedule: { ...a.seppSchedule, startYear: v ?? year } })}
                />
              </Field>
              <Field label="Annual amount ($, today's $)">
                <NumberField
                  aria-label="SEPP annual amount"
                  min={0}
                  decimals={2}
                  blank={0}
                  value={a.seppSchedule.annualAmountToday}
                  onCommit={(v) =>
                    a.seppSchedule && set({ seppSchedule: { ...a.seppSchedule, annualAmountToday: v ?? 0 } })
                  }
                />
              </Field>
            </div>
          )}
        </Box>
      )}
      {NUA.includes(a.bucket) && (
        <Box title="Net unrealized appreciation">
          <Check
            checked={!!a.nuaElection}
            onChange={(on) =>
              set({
                nuaElection: on
                  ? { distributionYear: year, costBasis: 0, destinationAccountId: otherTaxable[0]?.id ?? '' }
                  : null,
              })
            }
          >
            NUA election — distribute this whole account in-kind
          </Check>
          {a.nuaElection && (
            <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
              <Field label="Distribution year">
                <NumberField
                  aria-label="NUA distribution year"
                  {...YEAR}
                  blank={year}
                  value={a.nuaElection.distributionYear}
                  onCommit={(v) =>
                    a.nuaElection && set({ nuaElection: { ...a.nuaElection, distributionYear: v ?? year } })
                  }
                />
              </Field>
              <Field label="Cost basis in the stock ($)">
                <NumberField
                  aria-label="NUA cost basis"
                  min={0}
                  decimals={2}
                  blank={0}
                  value={a.nuaElection.costBasis}
                  onCommit={(v) => a.nuaElection && set({ nuaElection: { ...a.nuaElection, costBasis: v ?? 0 } })}
                />
              </Field>
              <Field label="Destination taxable account">
                <Select
                  aria-label="Destination taxable account"
                  value={a.nuaElection.destinationAccountId}
                  options={[
                    { value: '', label: 'Choose a taxable account…', disabled: true },
                    ...otherTaxable.map((x) => ({ value: x.id, label: x.description || 'Unnamed account' })),
                  ]}
                  onChange={(destinationAccountId) =>
                    a.nuaElection && set({ nuaElection: { ...a.nuaElection, destinationAccountId } })
                  }
                />
              </Field>
            </div>
          )}
        </Box>
      )}
    </>
  );
}

// ---------------------------------------------------------------------------
// Glidepath

export function GlidepathSection({ a, set, first }: { a: Investment; set: Set; first: boolean }) {
  const g = a.glidepath;
  return (
    <div className="md:col-span-3">
      <Check
        trainingId={first ? 'training-first-account-glidepath-toggle' : undefined}
        checked={!!g}
        onChange={(on) =>
          set({ glidepath: on ? { startAge: 45, startEquityPct: 0.9, endAge: 65, endEquityPct: 0.6 } : null })
        }
      >
        Use age-based glidepath
        <span className="text-xs text-slate-500">overrides static allocation and rate above</span>
      </Check>
      {g && (
        <>
          <div className="mt-2 grid grid-cols-2 gap-3 md:grid-cols-4">
            <Field label="Start age">
              <NumberField
                aria-label="Glidepath start age"
                data-training-id={first ? 'training-first-account-glidepath-startage' : undefined}
                min={20}
                max={100}
                decimals={0}
                blank={20}
                value={g.startAge}
                onCommit={(v) => set({ glidepath: glidepathWith(g, { startAge: v ?? 20 }) })}
              />
            </Field>
            <Field label="Start equity %">
              <PercentField
                aria-label="Glidepath start equity"
                min={0}
                max={100}
                step={5}
                decimals={1}
                nullable={false}
                value={g.startEquityPct}
                onCommit={(v) => set({ glidepath: glidepathWith(g, { startEquityPct: v ?? 0 }) })}
              />
            </Field>
            <Field label="End age">
              <NumberField
                aria-label="Glidepath end age"
                min={20}
                max={100}
                decimals={0}
                blank={100}
                value={g.endAge}
                onCommit={(v) => set({ glidepath: glidepathWith(g, { endAge: v ?? 100 }) })}
              />
            </Field>
            <Field label="End equity %">
              <PercentField
                aria-label="Glidepath end equity"
                min={0}
                max={100}
                step={5}
                decimals={1}
                nullable={false}
                value={g.endEquityPct}
                onCommit={(v) => set({ glidepath: glidepathWith(g, { endEquityPct: v ?? 0 }) })}
              />
            </Field>
          </div>
          <p className="m-0 mt-1 text-xs text-slate-500">
            The equity share moves in a straight line from the start share at the start age to the end share at the end
            age; each year's return is the equity share × the plan's stocks rate plus the rest × its bonds rate. Outside
            the ages the nearer end holds.
          </p>
        </>
      )}
    </div>
  );
}

// ---------------------------------------------------------------------------
// 529

export function Panel529({ a, plan, set }: { a: Investment; plan: Plan; set: Set }) {
  return (
    <Box title="529 education savings" trainingId="training-assets-529-panel">
      <p className="m-0 mb-2 text-xs text-slate-500">
        The balance is earmarked: the withdrawal order never draws it. It is spent by linking it to a child on the
        Children screen, or moved by the rollover below.
      </p>
      <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
        <Field label="Beneficiary">
          <Select
            aria-label="529 beneficiary"
            data-training-id="training-assets-529-beneficiary"
            value={a.educationBeneficiary ?? ''}
            options={[
              { value: '', label: 'The account owner (themselves)' },
              ...plan.children.map((c) => ({ value: c.id, label: c.name || 'Unnamed child' })),
            ]}
            onChange={(v) => set({ educationBeneficiary: v || null })}
          />
        </Field>
        <Field label="Year opened" hint="A rollover needs the account to be 15 years old">
          <NumberField
            aria-label="Year opened"
            data-training-id="training-assets-529-opened-year"
            decimals={0}
            grouping={false}
            min={1900}
            max={2100}
            value={a.openedYear ?? null}
            onCommit={(v) => set({ openedYear: v })}
          />
        </Field>
        <Check
          trainingId="training-assets-529-rollover-toggle"
          checked={!!a.rolloverToRothEnabled}
          onChange={(on) => set({ rolloverToRothEnabled: on })}
        >
          Roll leftover funds to a Roth IRA (SECURE 2.0 §126)
        </Check>
      </div>
      <p className="m-0 mt-2 text-xs text-slate-500">
        Once the account is 15 years old and any linked child has finished college, leftovers move to the beneficiary's
        Roth IRA, up to $35,000 in a lifetime and no more a year than that year's IRA limit. When a child is the
        beneficiary the money leaves the household and is not followed further.
      </p>
      <p className="m-0 mt-1 text-xs text-amber-800">
        The rule that excludes the last 5 years of contributions is not modelled, so the projected rollover is an upper
        bound.
      </p>
    </Box>
  );
}

// ---------------------------------------------------------------------------
// Inherited account

export { NEW_INHERITED };

export function InheritedPanel({ a, set, roth }: { a: Investment; set: Set; roth: boolean }) {
  const info = a.inheritedInfo;
  const put = (change: Partial<InheritedInfo>) => info && set({ inheritedInfo: { ...info, ...change } });
  const stretch = info?.beneficiaryType === 'edb-stretch';
  return (
    <Box title="Inherited account">
      <Check
        checked={!!info}
        onChange={(on) => set({ inheritedInfo: on ? NEW_INHERITED(currentCalendarYear()) : null })}
      >
        Inherited account
        <span className="text-xs text-slate-500">— a non-spouse beneficiary's post-SECURE distribution rules</span>
      </Check>
      {info && (
        <>
          <div className="mt-2 grid grid-cols-1 gap-3 md:grid-cols-3">
            <Field label="Year of original owner's death">
              <NumberField
                aria-label="Year of original owner's death"
                min={1900}
                max={2100}
                decimals={0}
                grouping={false}
                blank={1900}
                value={info.inheritedFromYear}
                onCommit={(v) => put({ inheritedFromYear: v ?? 1900 })}
              />
            </Field>
            <Field label="Beneficiary type">
              <Select
                aria-label="Beneficiary type"
                value={info.beneficiaryType}
                options={[
                  { value: 'non-eanl-10yr', label: 'Non-spouse (10-year rule)' },
                  { value: 'edb-stretch', label: 'Eligible designated beneficiary (life-expectancy stretch)' },
                ]}
                onChange={(beneficiaryType) => put({ beneficiaryType })}
              />
            </Field>
            {(stretch || (!roth && info.decedentReachedRBD)) && (
              <Field label="Beneficiary life expectancy (yrs)" hint="IRS Single Life; blank = even">
                <NumberField
                  aria-label="Beneficiary life expectancy"
                  min={1}
                  max={120}
                  step={0.1}
                  decimals={1}
                  value={info.beneficiaryLifeExpectancy}
                  onCommit={(v) => put({ beneficiaryLifeExpectancy: v })}
                />
              </Field>
            )}
            {!stretch && !roth && (
              <div className="md:col-span-3">
                <Check checked={info.decedentReachedRBD} onChange={(on) => put({ decedentReachedRBD: on })}>
                  Original owner had started their RMDs (died on/after their Required Beginning Date) — requires annual
                  RMDs in years 1–9
                </Check>
              </div>
            )}
            <Field label="Drawdown strategy">
              <Select
                aria-label="Drawdown strategy"
                value={info.drawdownStrategy}
                options={[
                  { value: 'even', label: 'Even (proportional)' },
                  { value: 'front-load', label: 'Front-load (faster early)' },
                  { value: 'minimum-only', label: 'Minimum only (let the rest grow)' },
                  { value: 'custom', label: 'Custom %' },
                ]}
                onChange={(drawdownStrategy) => put({ drawdownStrategy })}
              />
            </Field>
            {info.drawdownStrategy === 'custom' && (
              <Field label="Custom draw (% of balance/yr)">
                <PercentField
                  aria-label="Custom draw"
                  min={0}
                  max={100}
                  decimals={1}
                  value={info.customPercent}
                  onCommit={(v) => put({ customPercent: v })}
                />
              </Field>
            )}
          </div>
          <p className="m-0 mt-2 text-xs text-slate-500">
            {stretch
              ? "Stretched over the beneficiary's life expectancy (no 10-year cap)."
              : `Must be empty by Dec 31, ${info.inheritedFromYear + 10}.`}{' '}
            {roth
              ? 'Inherited Roth draws are tax-free (but the account must still empty).'
              : 'Draws are taxed as ordinary income.'}{' '}
            A spouse who inherits usually rolls the account into their own: set the owner instead.
          </p>
        </>
      )}
    </Box>
  );
}

// ---------------------------------------------------------------------------
// Balance history

const GRADE_CLASS: Record<Grade, string> = {
  ahead: 'text-emerald-700',
  'on track': 'text-slate-600',
  '1-3% short': 'text-amber-700',
  '3%+ short — consider lowering assumption': 'text-red-700',
};

export function BalanceHistory({
  a,
  plan,
  assumedRate,
  realized,
  ageIn,
  onChange,
}: {
  a: Investment;
  plan: Plan;
  assumedRate: number;
  /** A person's age in a year, from the core. */
  ageIn: (dateOfBirth: string, year: number) => number;
  /** The history's time-weighted annual return from the core, or null. */
  realized: number | null;
  onChange: (next: Investment) => void;
}) {
  const core = useCore();
  const [form, setForm] = useState<null | { date: string; balance: number; c: number; w: number }>(null);
  const h = a.balanceHistory;
  const flows = historyFlows(h);
  const shown = [...h].reverse().slice(0, 6);
  const pct2 = (f: number) => `${(f * 100).toFixed(2)}%/yr`;
  const grade = realized === null ? null : returnGrade(realized - assumedRate);
  const owner = plan.individuals.find((p) => p.id === a.ownedBy);
  const formYear = form ? Number(form.date.slice(0, 4)) : 0;
  const ageAt =
    form && form.w > 0 && EARLY_PENALTY.includes(a.bucket) && owner ? ageIn(owner.dateOfBirth, formYear) : null;
  const early = ageAt === null ? null : earlyWithdrawalException(a, ageAt, formYear);
  return (
    <Box
      title={
        <span className="flex items-center gap-2">
          Balance history ({h.length} {h.length === 1 ? 'entry' : 'entries'})
          <span className="ml-auto flex gap-2 normal-case">
            {h.length > 1 && (
              <HoverTip text="Reset to a single entry for today's balance">
                <button
                  type="button"
                  className="text-xs font-semibold text-slate-600"
                  onClick={() =>
                    onChange({
                      ...a,
                      balanceHistory: [
                        {
                          date: todayIsoDate(),
                          balance: a.balance,
                          contributionSincePrior: 0,
                          withdrawalSincePrior: 0,
                        },
                      ],
                    })
                  }
                >
                  Reset
                </button>
              </HoverTip>
            )}
            <button
              type="button"
              className="text-xs font-semibold text-emerald-800"
              onClick={() => setForm({ date: todayIsoDate(), balance: a.balance, c: 0, w: 0 })}
            >
              + Add snapshot
            </button>
          </span>
        </span>
      }
    >
      <p className="m-0 text-sm text-slate-700" data-testid="realized-return">
        {realized === null ? (
          `Need at least 30 days between snapshots to compute realized ROR. Currently ${h.length} ${h.length === 1 ? 'snapshot' : 'snapshots'}.`
        ) : (
          <>
            Time-weighted ROR: <strong>{pct2(realized)}</strong> vs assumed {pct2(assumedRate)}{' '}
            {grade && <span className={`font-semibold ${GRADE_CLASS[grade]}`}>{grade}</span>}
          </>
        )}
      </p>
      {(flows.contributed > 0 || flows.withdrew > 0) && (
        <p className="m-0 text-xs text-slate-500">
          Over the same period:{' '}
          {[
            flows.contributed > 0 ? `contributed +${wholeDollars(flows.contributed)}` : null,
            flows.withdrew > 0 ? `withdrew −${wholeDollars(flows.withdrew)}` : null,
          ]
            .filter(Boolean)
            .join(', ')}
        </p>
      )}
      {h.length >= 2 && (
        <svg viewBox="0 0 600 40" className="mt-2 h-10 w-full" preserveAspectRatio="none" aria-hidden>
          <polyline
            points={sparklinePoints(h.map((s) => s.balance))}
            fill="none"
            strokeWidth={2}
            stroke={h[h.length - 1].balance >= h[0].balance ? '#047857' : '#b91c1c'}
          />
        </svg>
      )}
      {h.length > 0 && (
        <table className="mt-2 w-full text-xs tabular-nums">
          <thead>
            <tr className="text-left text-slate-500">
              <th className="font-semibold">Date</th>
              <th className="text-right font-semibold">Balance</th>
              <th className="text-right font-semibold">Contrib</th>
              <th className="text-right font-semibold">Withdraw</th>
              <th className="text-right font-semibold">Δ balance</th>
              <th />
            </tr>
          </thead>
          <tbody>
            {shown.map((s, i) => {
              const older = shown[i + 1];
              return (
                <tr key={s.date}>
                  <td>{s.date}</td>
                  <td className="text-right">{centsText(s.balance)}</td>
                  <td className="text-right">
                    {s.contributionSincePrior > 0 ? `+${wholeDollars(s.contributionSincePrior)}` : '—'}
                  </td>
                  <td className="text-right">
                    {s.withdrawalSincePrior > 0 ? `−${wholeDollars(s.withdrawalSincePrior)}` : '—'}
                  </td>
                  <td className="text-right">{older ? wholeDollars(s.balance - older.balance) : '—'}</td>
                  <td className="text-right">
                    {h.length > 1 && (
                      <DeleteButton
                        label={s.date}
                        title="Remove snapshot"
                        onDelete={() => onChange({ ...a, balanceHistory: h.filter((x) => x.date !== s.date) })}
                      />
                    )}
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      {h.length > 6 && <p className="m-0 mt-1 text-xs text-slate-500">Showing most recent 6 of {h.length}.</p>}
      {form && (
        <div className="mt-3 rounded-md bg-slate-50 p-3" role="group" aria-label="New snapshot">
          <div className="mb-2 text-xs font-semibold text-slate-600">New snapshot</div>
          <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
            <Field label="Date">
              <DateField
                aria-label="Snapshot date"
                value={form.date}
                onCommit={(d) => setForm({ ...form, date: d ?? todayIsoDate() })}
              />
            </Field>
            <Field label="Balance">
              <NumberField
                aria-label="Snapshot balance"
                min={0}
                decimals={2}
                blank={0}
                value={form.balance}
                onCommit={(v) => setForm({ ...form, balance: v ?? 0 })}
              />
            </Field>
            <Field label="Contributed since prior">
              <NumberField
                aria-label="Contributed since prior"
                min={0}
                decimals={2}
                blank={0}
                value={form.c}
                onCommit={(v) => setForm({ ...form, c: v ?? 0 })}
              />
            </Field>
            <Field label="Withdrew since prior">
              <NumberField
                aria-label="Withdrew since prior"
                min={0}
                decimals={2}
                blank={0}
                value={form.w}
                onCommit={(v) => setForm({ ...form, w: v ?? 0 })}
              />
            </Field>
          </div>
          {early && !early.exempt && (
            <p className="m-0 mt-2 text-xs text-amber-800" role="note">
              {owner?.name.trim() || "This account's owner"} is {ageAt} in {formYear}, under 59½: a withdrawal may owe
              the 10% early-withdrawal penalty on top of income tax.{' '}
              {early.exception
                ? `This one may be exempt under ${early.exception} — worth confirming it applied.`
                : 'Exceptions include the Rule of 55, a 72(t)/SEPP schedule, disability and some medical costs; none is recorded on this account.'}{' '}
              This note changes nothing in the plan and computes no amount.
            </p>
          )}
          <div className="mt-2 flex gap-2">
            <button
              type="button"
              className="rounded-md bg-emerald-700 px-3 py-1 text-xs font-semibold text-white"
              onClick={() => {
                onChange({
                  ...a,
                  balance: form.balance,
                  balanceHistory: recordBalanceSnapshot(core, h, {
                    date: form.date,
                    balance: form.balance,
                    contributionSincePrior: form.c,
                    withdrawalSincePrior: form.w,
                  }),
                });
                setForm(null);
              }}
            >
              Save snapshot
            </button>
            <button
              type="button"
              className="rounded-md border border-slate-300 px-3 py-1 text-xs"
              onClick={() => setForm(null)}
            >
              Cancel
            </button>
          </div>
        </div>
      )}
    </Box>
  );
}

// ---------------------------------------------------------------------------
// Income rider

export function IncomeRiderPanel({
  a,
  set,
  newRider,
}: {
  a: Investment;
  set: Set;
  /** A rider with every field at its default and a payout factor of 0. */
  newRider: () => IncomeRider;
}) {
  const r = a.incomeRider ?? null;
  if (!r)
    return (
      <div className="md:col-span-3">
        <button
          type="button"
          data-training-id="training-add-income-rider"
          className="text-xs font-semibold text-emerald-800 underline"
          onClick={() => set({ incomeRider: newRider() })}
        >
          This annuity has an income rider…
        </button>
      </div>
    );
  const put = (change: Partial<IncomeRider>) => set({ incomeRider: { ...r, ...change } });
  return (
    <Box
      title={
        <span className="flex items-center gap-2">
          Income rider
          <button
            type="button"
            className="ml-auto text-xs font-semibold text-red-700 normal-case"
            onClick={() => set({ incomeRider: null })}
          >
            Remove
          </button>
        </span>
      }
    >
      <div className="grid grid-cols-2 gap-3 md:grid-cols-4">
        <Field label="Benefit base ($)" hint="blank = account balance">
          <NumberField
            aria-label="Benefit base"
            min={0}
            decimals={2}
            value={r.benefitBaseTodayDollars}
            onCommit={(v) => put({ benefitBaseTodayDollars: v })}
          />
        </Field>
        <Field label="Contract issued" hint="blank = this year">
          <NumberField
            aria-label="Contract issued"
            min={1900}
            max={2200}
            decimals={0}
            grouping={false}
            value={r.issueYear}
            onCommit={(v) => put({ issueYear: v })}
          />
        </Field>
        <Field label="Roll-up rate">
          <PercentField
            aria-label="Roll-up rate"
            min={0}
            max={25}
            decimals={2}
            nullable={false}
            value={r.rollUpRate}
            onCommit={(v) => put({ rollUpRate: v ?? 0 })}
          />
        </Field>
        <Field label="Roll-up type">
          <Select
            aria-label="Roll-up type"
            value={r.rollUpKind}
            options={[
              { value: 'compound', label: 'Compound' },
              { value: 'simple', label: 'Simple' },
            ]}
            onChange={(rollUpKind) => put({ rollUpKind })}
          />
        </Field>
        <Field label="Roll-up runs for (years)">
          <NumberField
            aria-label="Roll-up years"
            min={0}
            max={40}
            decimals={0}
            blank={0}
            value={r.rollUpYears}
            onCommit={(v) => put({ rollUpYears: v ?? 0 })}
          />
        </Field>
        <Field label="Rider fee (% of the base)">
          <PercentField
            aria-label="Rider fee"
            min={0}
            max={5}
            decimals={2}
            nullable={false}
            value={r.riderFeeRate}
            onCommit={(v) => put({ riderFeeRate: v ?? 0 })}
          />
        </Field>
        <Field label="Activation age">
          <NumberField
            aria-label="Activation age"
            min={40}
            max={110}
            decimals={0}
            blank={70}
            value={r.activationAge}
            onCommit={(v) => put({ activationAge: v ?? 70 })}
          />
        </Field>
        <Field label={`Payout factor at age ${r.activationAge}`}>
          <PercentField
            aria-label="Payout factor"
            min={0}
            max={50}
            decimals={2}
            nullable={false}
            value={r.payoutFactor}
            onCommit={(v) => put({ payoutFactor: v ?? 0 })}
          />
        </Field>
        <Check checked={r.stepUp} onChange={(stepUp) => put({ stepUp })}>
          Base steps up to the account value
        </Check>
        <Check checked={r.jointLife} onChange={(jointLife) => put({ jointLife })}>
          Joint life
        </Check>
        <Field label="Where these numbers came from" className="md:col-span-2">
          <div className="flex gap-2">
            <Select
              aria-label="Where these numbers came from"
              value={r.provenance.kind}
              options={[
                { value: 'estimate', label: 'An estimate' },
                { value: 'illustration', label: 'From an illustration' },
              ]}
              onChange={(kind) =>
                put({
                  provenance: kind === 'estimate' ? { kind, note: '' } : { kind, insurer: '', asOf: '' },
                })
              }
            />
            {r.provenance.kind === 'estimate' ? (
              <TextField
                aria-label="Where it came from"
                placeholder="Where it came from"
                value={r.provenance.note}
                onCommit={(note) => put({ provenance: { kind: 'estimate', note: note.slice(0, 240) } })}
              />
            ) : (
              <TextField
                aria-label="Insurer"
                placeholder="Insurer"
                value={r.provenance.insurer}
                onCommit={(insurer) =>
                  r.provenance.kind === 'illustration' &&
                  put({ provenance: { ...r.provenance, insurer: insurer.slice(0, 120) } })
                }
              />
            )}
          </div>
        </Field>
      </div>
    </Box>
  );
}

// ---------------------------------------------------------------------------
// Contribution: a fixed amount, or a share of an earned income stream

/** Income streams a contribution can be a share of: recurring, ordinary, employment or uncategorised. */
export function earnedStreams(plan: Plan) {
  return plan.income.filter(
    (s): s is Extract<Plan['income'][number], { kind: 'recurring' }> =>
      s.kind === 'recurring' && s.taxTreatment === 'ordinary' && (s.category === 'employment' || s.category === null),
  );
}

const ROTH_OVERFLOW: readonly Bucket[] = ['roth-401k', 'roth-tsp', 'roth-ira'];

export function ContributionEditor({ a, plan, set, first }: { a: Investment; plan: Plan; set: Set; first: boolean }) {
  const earned = earnedStreams(plan);
  const src = a.contributionSource ?? null;
  const matchable = a.bucket === '401k' || a.bucket === 'roth-401k' || a.bucket === 'hsa';
  const tiers = a.employerMatchTiers ?? null;
  const others = plan.investments.filter((x) => x.id !== a.id);
  const overflow = src?.overflowAccountId ? others.find((x) => x.id === src.overflowAccountId) : undefined;
  const modeButton = (active: boolean) =>
    `rounded border px-2 py-0.5 text-xs ${active ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white'} disabled:opacity-50`;
  const linkedButton = (
    <button
      type="button"
      aria-pressed={!!src}
      data-training-id={first ? 'training-first-account-contribution-linked-toggle' : undefined}
      disabled={earned.length === 0}
      className={modeButton(!!src)}
      onClick={() =>
        !src && set({ contributionSource: { incomeId: earned[0].id, percentOfPay: 0, overflowAccountId: null } })
      }
    >
      % of income
    </button>
  );
  return (
    <div className="flex flex-col gap-3 md:col-span-3">
      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-pressed={!src}
          className={modeButton(!src)}
          onClick={() => set({ contributionSource: null, employerMatchTiers: null })}
        >
          Fixed $
        </button>
        {earned.length === 0 ? (
          <HoverTip text="Add an employment income stream first">{linkedButton}</HoverTip>
        ) : (
          linkedButton
        )}
      </div>
      {a.ownedBy === 'joint' && plan.individuals.length > 1 && (
        <Field
          label="This joint account's contributions stop when…"
          hint="Only matters when the two retirement years differ."
        >
          <Select
            aria-label="Joint contributions stop when"
            value={a.jointContributionStopRule ?? 'either'}
            options={[
              { value: 'either', label: 'Either spouse retires (the earlier of the two)' },
              { value: 'both', label: 'Both spouses have retired (the later of the two)' },
            ]}
            onChange={(jointContributionStopRule) => set({ jointContributionStopRule })}
          />
        </Field>
      )}
      {src ? (
        <div className="grid grid-cols-1 gap-3 md:grid-cols-3">
          <Field label="Funded by">
            <Select
              aria-label="Funded by"
              value={src.incomeId}
              options={earned.map((s) => ({ value: s.id, label: s.description || 'Employment income' }))}
              onChange={(incomeId) => set({ contributionSource: { ...src, incomeId } })}
            />
          </Field>
          <Field label="% of pay">
            <PercentField
              aria-label="% of pay"
              data-training-id={first ? 'training-first-account-contribution-percent' : undefined}
              min={0}
              max={100}
              step={0.5}
              decimals={2}
              nullable={false}
              value={src.percentOfPay}
              onCommit={(v) => set({ contributionSource: { ...src, percentOfPay: v ?? 0 } })}
            />
          </Field>
          <Field label="Overflow account" hint="where the amount above the IRS limit goes">
            <Select
              aria-label="Overflow account"
              data-training-id={first ? 'training-first-account-contribution-overflow' : undefined}
              value={src.overflowAccountId ?? ''}
              options={[
                { value: '', label: 'None — excess stays as cash' },
                ...others.map((x) => ({ value: x.id, label: x.description || 'Unnamed account' })),
              ]}
              onChange={(v) => set({ contributionSource: { ...src, overflowAccountId: v || null } })}
            />
          </Field>
          {overflow && ROTH_OVERFLOW.includes(overflow.bucket) && (
            <p className="m-0 text-xs text-slate-500 md:col-span-3">
              This models after-tax money routed to Roth; the projection caps it at the overall annual-additions limit.
            </p>
          )}
        </div>
      ) : (
        <Field label="Annual contribution ($, today's dollars)" hint="escalates by inflation; stops at retirement">
          <NumberField
            aria-label="Annual contribution"
            min={0}
            max={1_000_000}
            step={500}
            decimals={2}
            blank={0}
            value={a.annualContribution}
            onCommit={(v) => set({ annualContribution: v ?? 0 })}
          />
        </Field>
      )}
      {matchable && (
        <div>
          <div className="mb-1 flex items-center gap-2 text-xs font-semibold text-slate-600">
            {a.bucket === 'hsa' ? 'Employer HSA seed' : 'Employer match'}
            {src && (
              <>
                <button
                  type="button"
                  aria-pressed={!tiers}
                  className={modeButton(!tiers)}
                  onClick={() => set({ employerMatchTiers: null })}
                >
                  Fixed $
                </button>
                <button
                  type="button"
                  aria-pressed={!!tiers}
                  data-training-id={first ? 'training-first-account-match-tiered-toggle' : undefined}
                  className={modeButton(!!tiers)}
                  onClick={() => !tiers && set({ employerMatchTiers: [{ matchPercent: 1, uptoPercentOfPay: 0.03 }] })}
                >
                  Tiered % of pay
                </button>
              </>
            )}
          </div>
          {src && tiers ? (
            <div className="flex flex-col gap-2 text-sm">
              {tiers.map((t, i) => (
                <div key={i} className="flex items-center gap-2">
                  <PercentField
                    className="w-20 rounded-md border border-slate-300 px-2 py-0.5 text-sm"
                    aria-label={`Tier ${i + 1} match`}
                    min={0}
                    max={100}
                    step={5}
                    decimals={1}
                    nullable={false}
                    value={t.matchPercent}
                    onCommit={(v) =>
                      set({ employerMatchTiers: tiers.map((x, j) => (j === i ? { ...x, matchPercent: v ?? 0 } : x)) })
                    }
                  />
                  match up to
                  <PercentField
                    className="w-20 rounded-md border border-slate-300 px-2 py-0.5 text-sm"
                    aria-label={`Tier ${i + 1} up to`}
                    min={0}
                    max={100}
                    step={0.5}
                    decimals={2}
                    nullable={false}
                    value={t.uptoPercentOfPay}
                    onCommit={(v) =>
                      set({
                        employerMatchTiers: tiers.map((x, j) => (j === i ? { ...x, uptoPercentOfPay: v ?? 0 } : x)),
                      })
                    }
                  />
                  of pay
                  <button
                    type="button"
                    aria-label={`Remove tier ${i + 1}`}
                    className="text-slate-400 hover:text-red-600"
                    onClick={() => {
                      const rest = tiers.filter((_, j) => j !== i);
                      set({ employerMatchTiers: rest.length ? rest : null });
                    }}
                  >
                    ×
                  </button>
                </div>
              ))}
              {tiers.length < 2 && (
                <button
                  type="button"
                  className="self-start text-xs font-semibold text-emerald-800"
                  onClick={() => set({ employerMatchTiers: [...tiers, { matchPercent: 0.5, uptoPercentOfPay: 0.05 }] })}
                >
                  + Add tier
                </button>
              )}
              <p className="m-0 text-xs text-slate-500">
                e.g. 100% match up to 3%, then 50% up to 5% = 4% of pay at a 6% deferral.
              </p>
            </div>
          ) : (
            <NumberField
              aria-label={a.bucket === 'hsa' ? 'Employer HSA seed' : 'Employer match'}
              min={0}
              max={50_000}
              step={500}
              decimals={2}
              blank={0}
              value={a.employerMatchTodayDollars}
              onCommit={(v) => set({ employerMatchTodayDollars: v ?? 0 })}
            />
          )}
        </div>
      )}
    </div>
  );
}
