// The quick plan's questions, one step at a time, in the household's own voice (Quick
// Start) or the adviser's (the first interview), and the list of what is still missing.
import { useState, type ReactNode } from 'react';
import { rapidReadyGaps, rapidReadyHousingCheck } from '../../core/plan';
import { useCore } from '../../state/core';
import { currentYear } from '../../state/PlanProvider';
import {
  alreadyRetired,
  RAPID_READY_INCOME_KINDS,
  RAPID_READY_SAVINGS_KINDS,
  rowId,
  type DetailLevel,
  type IncomeKind,
  type RapidReadyAnswers,
  type RapidReadyStepId,
  type SavingsKind,
} from './rapidReady';
import { ALL_STATES } from './states';

export type RapidReadyVoice = 'household' | 'advisor';

const VOICES = {
  household: {
    name: 'Your name',
    dob: 'Your date of birth',
    you: 'You',
    your: 'your',
    workWhere: 'Where do you work?',
    workedWhere: 'Where did you work?',
    eachSeparately: 'Each of you separately — when one of you dies',
    findingsIntro:
      'Four questions the app would otherwise raise as warnings the moment your plan opens. Answer what you know — anything you skip simply gets flagged later, which is no worse than before.',
    ownOrRent: 'Do you own or rent?',
    costBasis: 'What you paid for your taxable investments, roughly',
    costBasisNote:
      'Selling taxable holdings is taxed only on the gain above what you paid; without this the plan assumes the whole balance is gain.',
  },
  advisor: {
    name: 'Their first name',
    dob: 'Their date of birth',
    you: 'First person',
    your: 'their',
    workWhere: 'Where do they work?',
    workedWhere: 'Where did they work?',
    eachSeparately: 'Each of them separately — when one of them dies',
    findingsIntro:
      'Four questions the app would otherwise raise as warnings the moment their plan opens. Record what they know — anything they cannot answer is flagged later, which is no worse than before.',
    ownOrRent: 'Do they own or rent?',
    costBasis: 'What they paid for their taxable investments, roughly',
    costBasisNote:
      'Selling taxable holdings is taxed only on the gain above what they paid; without this the plan assumes the whole balance is gain.',
  },
} as const;
type VoiceTexts = (typeof VOICES)[RapidReadyVoice];

interface StepProps {
  a: RapidReadyAnswers;
  set: (p: Partial<RapidReadyAnswers>) => void;
  t: VoiceTexts;
}

const INPUT =
  'w-full rounded-md border border-slate-300 px-2 py-1 text-sm focus:ring-2 focus:ring-emerald-500 focus:outline-none';

function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs font-semibold text-slate-700">
      {label}
      {children}
    </label>
  );
}

function Amount({
  value,
  onChange,
  step,
  label,
  onEnter,
  autoFocus,
}: {
  value: number | null;
  onChange: (v: number | null) => void;
  step: number;
  label: string;
  onEnter?: () => void;
  autoFocus?: boolean;
}) {
  return (
    <input
      type="number"
      min={0}
      step={step}
      aria-label={label}
      className={INPUT}
      value={value ?? ''}
      autoFocus={autoFocus}
      onChange={(e) => onChange(e.target.value === '' ? null : Math.max(0, Number(e.target.value)))}
      onKeyDown={(e) => {
        if (e.key === 'Enter' && onEnter) {
          e.preventDefault();
          onEnter();
        }
      }}
    />
  );
}

function Choice<T extends string>({
  value,
  options,
  onChange,
  label,
}: {
  value: T;
  options: ReadonlyArray<[T, string]>;
  onChange: (v: T) => void;
  label: string;
}) {
  return (
    <div role="radiogroup" aria-label={label} className="flex flex-wrap gap-1">
      {options.map(([v, text]) => (
        <button
          key={v}
          type="button"
          role="radio"
          aria-checked={v === value}
          onClick={() => onChange(v)}
          className={`rounded-md border px-3 py-1 text-xs ${v === value ? 'border-emerald-700 bg-emerald-700 text-white' : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-50'}`}
        >
          {text}
        </button>
      ))}
    </div>
  );
}

function PeopleStep({ a, set, t }: StepProps) {
  const years = Array.from({ length: 121 }, (_, i) => currentYear - 60 + i);
  return (
    <div className="grid gap-3 sm:grid-cols-2">
      <Field label={t.name}>
        <input
          className={INPUT}
          placeholder="e.g. Jordan"
          value={a.primaryName}
          onChange={(e) => set({ primaryName: e.target.value })}
          autoFocus
        />
      </Field>
      <Field label={t.dob}>
        <input
          type="date"
          className={INPUT}
          value={a.primaryDob}
          onChange={(e) => set({ primaryDob: e.target.value })}
        />
      </Field>
      <label className="flex items-center gap-2 text-sm text-slate-700 sm:col-span-2">
        <input type="checkbox" checked={a.married} onChange={(e) => set({ married: e.target.checked })} />
        Married
      </label>
      {a.married && (
        <>
          <Field label="Spouse's name">
            <input
              className={INPUT}
              placeholder="e.g. Casey"
              value={a.spouseName}
              onChange={(e) => set({ spouseName: e.target.value })}
            />
          </Field>
          <Field label="Spouse's date of birth">
            <input
              type="date"
              className={INPUT}
              value={a.spouseDob}
              onChange={(e) => set({ spouseDob: e.target.value })}
            />
          </Field>
        </>
      )}
      <Field label="State of residence">
        <select className={INPUT} value={a.state} onChange={(e) => set({ state: e.target.value })}>
          {ALL_STATES.map((s) => (
            <option key={s.code} value={s.code}>
              {s.code} — {s.name}
            </option>
          ))}
        </select>
      </Field>
      <Field label="Retirement year">
        <select
          className={INPUT}
          value={a.retirementYear}
          onChange={(e) => set({ retirementYear: Number(e.target.value) })}
        >
          {years.map((y) => (
            <option key={y} value={y}>
              {y}
            </option>
          ))}
        </select>
      </Field>
    </div>
  );
}

function MoneyStep({ a, set, t }: StepProps) {
  const [perYear, setPerYear] = useState(false);
  const [focusId, setFocusId] = useState<string | null>(null);
  const retired = alreadyRetired(a, currentYear);
  const addIncome = () => {
    const id = rowId('income');
    set({
      incomes: [...a.incomes, { id, kind: retired ? 'social-security' : 'wages', monthly: null, owner: 'primary' }],
    });
    setFocusId(id);
  };
  const addSavings = () => {
    const id = rowId('savings');
    set({
      savings: [
        ...a.savings,
        { id, kind: a.savings.length ? 'tax-deferred' : 'combined', balance: null, owner: 'joint' },
      ],
    });
    setFocusId(id);
  };
  return (
    <div className="flex flex-col gap-4">
      <section>
        <div className="mb-1 flex items-center justify-between">
          <h3 className="m-0 text-sm font-semibold text-slate-800">Income (today&apos;s $)</h3>
          <div role="group" aria-label="Income period" className="flex gap-1 text-xs">
            {(['Per month', 'Per year'] as const).map((t, i) => (
              <button
                key={t}
                type="button"
                aria-pressed={perYear === (i === 1)}
                className={`rounded px-2 py-0.5 ${perYear === (i === 1) ? 'bg-slate-800 text-white' : 'bg-slate-100'}`}
                onClick={() => setPerYear(i === 1)}
              >
                {t}
              </button>
            ))}
          </div>
        </div>
        {retired && a.incomes.length === 0 && (
          <p className="m-0 text-xs text-slate-500">Retired {a.retirementYear}. No income named yet.</p>
        )}
        {a.incomes.map((r, i) => (
          <div key={r.id} className="mb-1 flex items-center gap-2">
            <select
              className={INPUT}
              aria-label="Income type"
              value={r.kind}
              onChange={(e) =>
                set({
                  incomes: a.incomes.map((x) => (x.id === r.id ? { ...x, kind: e.target.value as IncomeKind } : x)),
                })
              }
            >
              {RAPID_READY_INCOME_KINDS.map(([k, l]) => (
                <option key={k} value={k}>
                  {l}
                </option>
              ))}
            </select>
            <Amount
              label="Income amount"
              step={perYear ? 500 : 50}
              autoFocus={focusId === r.id}
              value={r.monthly === null ? null : perYear ? Math.round(r.monthly * 12) : r.monthly}
              onChange={(v) =>
                set({
                  incomes: a.incomes.map((x) =>
                    x.id === r.id
                      ? { ...x, monthly: v === null ? null : perYear ? Math.round(v / 12) : Math.round(v) }
                      : x,
                  ),
                })
              }
              onEnter={i === a.incomes.length - 1 ? addIncome : undefined}
            />
            {a.married && (
              <select
                className={INPUT}
                aria-label="Whose income"
                value={r.owner}
                onChange={(e) =>
                  set({
                    incomes: a.incomes.map((x) =>
                      x.id === r.id ? { ...x, owner: e.target.value as 'primary' | 'spouse' } : x,
                    ),
                  })
                }
              >
                <option value="primary">{a.primaryName || t.you}</option>
                <option value="spouse">{a.spouseName || 'Spouse'}</option>
              </select>
            )}
            <button
              type="button"
              aria-label="Remove income"
              className="text-slate-400 hover:text-red-600"
              onClick={() => set({ incomes: a.incomes.filter((x) => x.id !== r.id) })}
            >
              ✕
            </button>
          </div>
        ))}
        <button type="button" className="text-xs font-semibold text-emerald-700" onClick={addIncome}>
          + Add income
        </button>
        {a.married && a.incomes.some((r) => r.kind === 'social-security') && (
          <p className="m-0 mt-1 text-xs text-slate-500">
            {t.eachSeparately} the survivor keeps the larger of the two benefits.
          </p>
        )}
      </section>
      <section>
        <h3 className="m-0 mb-1 text-sm font-semibold text-slate-800">Savings (today&apos;s $)</h3>
        {a.savings.map((s) => (
          <div key={s.id} className="mb-1 flex items-center gap-2">
            <select
              className={INPUT}
              aria-label="Savings type"
              value={s.kind}
              onChange={(e) =>
                set({
                  savings: a.savings.map((x) => (x.id === s.id ? { ...x, kind: e.target.value as SavingsKind } : x)),
                })
              }
            >
              {RAPID_READY_SAVINGS_KINDS.map(([k, l]) => (
                <option key={k} value={k}>
                  {l}
                </option>
              ))}
            </select>
            <Amount
              label="Savings balance"
              step={1000}
              autoFocus={focusId === s.id}
              value={s.balance}
              onChange={(v) => set({ savings: a.savings.map((x) => (x.id === s.id ? { ...x, balance: v } : x)) })}
            />
            {a.married && (
              <select
                className={INPUT}
                aria-label="Whose savings"
                value={s.owner}
                onChange={(e) =>
                  set({
                    savings: a.savings.map((x) =>
                      x.id === s.id ? { ...x, owner: e.target.value as SavingsKind & 'joint' } : x,
                    ),
                  })
                }
              >
                <option value="joint">Joint</option>
                <option value="primary">{a.primaryName || t.you}</option>
                <option value="spouse">{a.spouseName || 'Spouse'}</option>
              </select>
            )}
            <button
              type="button"
              aria-label="Remove savings"
              disabled={a.savings.length === 1}
              className="text-slate-400 hover:text-red-600 disabled:opacity-30"
              onClick={() => set({ savings: a.savings.filter((x) => x.id !== s.id) })}
            >
              ✕
            </button>
          </div>
        ))}
        <button type="button" className="text-xs font-semibold text-emerald-700" onClick={addSavings}>
          + Add savings
        </button>
        {a.savings.some((s) => s.kind === 'combined') && (
          <p className="m-0 mt-1 text-xs text-slate-500">
            A combined balance is split across taxable / traditional / 401(k) / Roth by the app&apos;s default ratio —
            sort it on Assets after landing.
          </p>
        )}
      </section>
      <Field label="Estimated monthly retirement spending (today's $)">
        <Amount
          label="Estimated monthly retirement spending"
          step={100}
          value={a.monthlySpending}
          onChange={(v) => set({ monthlySpending: v })}
        />
      </Field>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-semibold text-slate-700">{retired ? t.workedWhere : t.workWhere}</span>
        <Choice
          label={retired ? t.workedWhere : t.workWhere}
          value={a.sector}
          onChange={(sector) => set({ sector })}
          options={[
            ['private', 'Private sector / self-employed'],
            ['federal', 'Federal government (FERS)'],
            ['teacher', 'Public school / state government'],
          ]}
        />
        <span className="text-xs text-slate-500">
          {a.sector === 'private'
            ? `Sets up a 401(k) as the employer plan: ${t.your} tax-deferred savings go into it. Add what you pay in on Assets.`
            : a.sector === 'federal'
              ? `Sets up the TSP for ${t.your} tax-deferred savings; a pension you name is a FERS pension, with the FERS supplement to 62.`
              : `Sets up a 403(b) for ${t.your} tax-deferred savings; a pension you name is a teachers’ retirement system pension.`}
        </span>
      </div>
    </div>
  );
}

function FindingsStep({ a, set, t }: StepProps) {
  const core = useCore();
  const check = rapidReadyHousingCheck(core, a.monthlySpending, a.housingMonthly, a.totalIncludesHousing);
  return (
    <div className="flex flex-col gap-4">
      <p className="m-0 text-xs text-slate-600">{t.findingsIntro}</p>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-semibold text-slate-700">{t.ownOrRent}</span>
        <Choice
          label={t.ownOrRent}
          value={a.housing}
          onChange={(housing) => set({ housing })}
          options={[
            ['own', 'Own'],
            ['rent', 'Rent'],
            ['unknown', 'Not sure yet'],
          ]}
        />
        {a.housing !== 'unknown' && (
          <>
            <Field label={a.housing === 'rent' ? 'Rent per month' : 'Mortgage, tax, insurance and upkeep per month'}>
              <Amount
                label={a.housing === 'rent' ? 'Rent per month' : 'Mortgage, tax, insurance and upkeep per month'}
                step={100}
                value={a.housingMonthly}
                onChange={(v) => set({ housingMonthly: v })}
              />
            </Field>
            <label className="flex items-center gap-2 text-xs text-slate-700">
              <input
                type="checkbox"
                checked={a.totalIncludesHousing}
                onChange={(e) => set({ totalIncludesHousing: e.target.checked })}
              />
              The monthly spending figure above already includes this
            </label>
            {check && <p className="m-0 text-xs text-slate-600">{check}</p>}
          </>
        )}
        {a.housing === 'unknown' && (
          <p className="m-0 text-xs text-amber-800">
            Without this the plan charges nothing for somewhere to live, in every year.
          </p>
        )}
      </div>
      <Field label={t.costBasis}>
        <Amount
          label="Taxable cost basis"
          step={1000}
          value={a.taxableCostBasis}
          onChange={(v) => set({ taxableCostBasis: v })}
        />
        <span className="font-normal text-slate-500">{t.costBasisNote}</span>
      </Field>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-semibold text-slate-700">Health insurance before Medicare</span>
        <Choice
          label="Health insurance before Medicare"
          value={a.preMedicareCoverage}
          onChange={(preMedicareCoverage) => set({ preMedicareCoverage })}
          options={[
            ['aca', 'Marketplace'],
            ['cobra', 'COBRA'],
            ['employer', 'Employer plan'],
            ['unknown', 'Not worked out yet'],
          ]}
        />
        {a.preMedicareCoverage === 'employer' && (
          <Field label="Premium per month">
            <Amount
              label="Premium per month"
              step={50}
              value={a.preMedicarePremiumMonthly}
              onChange={(v) => set({ preMedicarePremiumMonthly: v })}
            />
          </Field>
        )}
      </div>
      <Field label="Out-of-pocket health costs per year, before Medicare">
        <Amount
          label="Out-of-pocket health costs per year, before Medicare"
          step={500}
          value={a.preMedicareOop}
          onChange={(v) => set({ preMedicareOop: v })}
        />
      </Field>
    </div>
  );
}

function SetupStep({
  a,
  set,
  level,
  setLevel,
}: {
  a: RapidReadyAnswers;
  set: (p: Partial<RapidReadyAnswers>) => void;
  level: DetailLevel;
  setLevel: (l: DetailLevel) => void;
}) {
  return (
    <div className="flex flex-col gap-4">
      <div className="flex flex-col gap-1">
        <span className="text-xs font-semibold text-slate-700">How much spending detail will you add later?</span>
        <Choice
          label="Expense detail"
          value={a.expenseDepth}
          onChange={(expenseDepth) => set({ expenseDepth })}
          options={[
            ['total', 'Just the totals'],
            ['split', 'Plus what is discretionary'],
            ['owed', 'Plus what is owed'],
          ]}
        />
      </div>
      <div className="flex flex-col gap-1">
        <span className="text-xs font-semibold text-slate-700">How much of the app to show</span>
        <Choice
          label="Detail level"
          value={level === 'simple' ? 'simple' : 'standard'}
          onChange={(v) => setLevel(v === 'simple' ? 'simple' : level === 'full' ? 'full' : 'standard')}
          options={[
            ['simple', 'Keep it simple'],
            ['standard', 'Standard'],
          ]}
        />
      </div>
    </div>
  );
}

export interface RapidReadyStepProps {
  step: RapidReadyStepId;
  value: RapidReadyAnswers;
  onChange: (patch: Partial<RapidReadyAnswers>) => void;
  voice: RapidReadyVoice;
  detailLevel: DetailLevel;
  onDetailLevel: (level: DetailLevel) => void;
}

/** One step's questions. */
export function RapidReadyStep({ step, value, onChange, voice, detailLevel, onDetailLevel }: RapidReadyStepProps) {
  const t = VOICES[voice];
  if (step === 'people') return <PeopleStep a={value} set={onChange} t={t} />;
  if (step === 'money') return <MoneyStep a={value} set={onChange} t={t} />;
  if (step === 'findings') return <FindingsStep a={value} set={onChange} t={t} />;
  return <SetupStep a={value} set={onChange} level={detailLevel} setLevel={onDetailLevel} />;
}

/** What the answers still lack for a plan, or that they are enough. */
export function RapidReadyGaps({ value, voice }: { value: RapidReadyAnswers; voice: RapidReadyVoice }) {
  const gaps = rapidReadyGaps(useCore(), value);
  if (gaps.length === 0)
    return (
      <p className="m-0 text-xs text-emerald-700" data-testid="rapid-ready-gaps">
        {voice === 'advisor' ? '✓ Enough to build their plan' : '✓ Enough to build your plan'}
      </p>
    );
  return (
    <p className="m-0 text-xs text-slate-600" data-testid="rapid-ready-gaps">
      Still needed for a plan: {gaps.map((g) => g.label).join(', ')}.
    </p>
  );
}
