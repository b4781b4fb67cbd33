// The spending tab: the rule the household spends by, its parameters and whether the
// essentials are protected. Choosing a rule writes the core's starting policy for it.
// A risk-based edit that would break the plan's own rail rules (raise trigger below the
// cut trigger, target between them) is held at the field with the plan's sentence and
// not written, so the plan never loses its projection to one keystroke.
import { Fragment, useState, type ReactNode } from 'react';
import { Link } from 'react-router';
import { HoverTip, LearnMore, PercentInput, SectionPanel } from '../../components';
import type { GuytonKlingerSpending, Plan, RiskBasedSpending, SpendingPolicy } from '../../core/generated/plan';
import { parseRecord, type PlanIssue } from '../../core/plan';
import { policyWithDefaults, type ChoosableSpendingKind } from '../../core/withdrawalPolicy';
import { JargonTerm, lookupJargon } from '../../help/glossary';
import { useCore } from '../../state/core';
import { SPENDING_POLICY_CHOICES, SPENDING_POLICY_NAMES, postureRange, smoothingLine } from './withdrawalPolicy';

// The glossary's words for the rules named above, defined once in the dictionary.
const STRATEGY_TERMS = ['4% Rule', 'VPW', 'Guyton-Klinger', 'Bengen'] as const;

const FIELD = 'w-20 rounded-md border border-slate-300 px-2 py-1 text-sm';

type Write = (update: (plan: Plan) => Plan) => void;

const withPolicy = (policy: SpendingPolicy) => (p: Plan) => ({
  ...p,
  retirement: { ...p.retirement, spendingPolicy: policy },
});

function PercentField({
  label,
  suffix,
  value,
  min,
  max,
  step,
  onChange,
  problem,
}: {
  label: string;
  suffix: ReactNode;
  value: number;
  min: number;
  max: number;
  step: number;
  onChange: (fraction: number) => void;
  problem?: string | null;
}) {
  return (
    <div className="space-y-1">
      <label className="flex flex-wrap items-center gap-2 text-sm text-slate-700">
        <span className="w-56">{label}</span>
        <PercentInput
          aria-label={label}
          className={FIELD}
          value={value}
          min={min}
          max={max}
          step={step}
          decimals={2}
          nullable={false}
          onChange={(v) => v !== null && onChange(v)}
        />
        <span className="text-xs text-slate-500">{suffix}</span>
      </label>
      {problem && (
        <p className="m-0 text-xs text-red-700" role="alert">
          {problem}
        </p>
      )}
    </div>
  );
}

/** A rate field's texts and bounds (in percent). */
interface FieldSpec<K extends string> {
  key: K;
  label: string;
  suffix: string;
  min: number;
  max: number;
  step: number;
}

const GK_FIELDS: Array<FieldSpec<'prosperityThreshold' | 'capitalPreservationThreshold' | 'adjustmentPct'>> = [
  {
    key: 'prosperityThreshold',
    label: 'Prosperity threshold',
    suffix: '% below initial → raise spending',
    min: 5,
    max: 50,
    step: 1,
  },
  {
    key: 'capitalPreservationThreshold',
    label: 'Preservation threshold',
    suffix: '% above initial → cut spending',
    min: 5,
    max: 50,
    step: 1,
  },
  { key: 'adjustmentPct', label: 'Adjustment size', suffix: '% spending change per trigger', min: 5, max: 30, step: 1 },
];

type RiskRate = 'cutTriggerRisk' | 'raiseTriggerRisk' | 'gapClosePct' | 'minChangePct' | 'postureRisk';

const RISK_FIELDS: Array<FieldSpec<RiskRate>> = [
  { key: 'cutTriggerRisk', label: 'Cut trigger', suffix: 'risk above this → cut spending', min: 5, max: 60, step: 1 },
  {
    key: 'raiseTriggerRisk',
    label: 'Raise trigger',
    suffix: 'risk below this → raise spending',
    min: 0,
    max: 30,
    step: 0.5,
  },
  {
    key: 'gapClosePct',
    label: 'Gap closed per year',
    suffix: '% of the way to the trigger, per firing',
    min: 2,
    max: 50,
    step: 1,
  },
  {
    key: 'minChangePct',
    label: 'Smallest change worth making',
    suffix: 'below this, leave spending alone',
    min: 0,
    max: 25,
    step: 1,
  },
  { key: 'postureRisk', label: 'Where an adjustment returns you to', suffix: '', min: 0, max: 50, step: 1 },
];

function GuytonKlingerFields({ policy, write }: { policy: GuytonKlingerSpending; write: Write }) {
  const edit = (patch: Partial<GuytonKlingerSpending>) => write(withPolicy({ ...policy, ...patch }));
  return (
    <div className="space-y-2" data-training-id="training-guardrails-fields">
      {GK_FIELDS.map(({ key, ...f }) => (
        <PercentField key={key} {...f} value={policy[key]} onChange={(v) => edit({ [key]: v })} />
      ))}
      <p className="m-0 text-xs text-slate-500">
        Defaults: ±20% thresholds and a 10% adjustment. A withdrawal rate 20% above where it started cuts spending by
        10%; one 20% below raises it by 10%.
      </p>
    </div>
  );
}

type RiskNumbers = Pick<RiskBasedSpending, RiskRate | 'cutScope'>;

function RiskBasedFields({ policy, write }: { policy: RiskBasedSpending; write: Write }) {
  const core = useCore();
  // An edit the plan would refuse stays here, with the plan's sentence, until it is fixed.
  const [held, setHeld] = useState<{ draft: Partial<RiskNumbers>; issues: PlanIssue[] } | null>(null);
  const shown: RiskBasedSpending = { ...policy, ...held?.draft };
  const edit = (patch: Partial<RiskNumbers>) => {
    const draft = { ...held?.draft, ...patch };
    const next: RiskBasedSpending = { ...policy, ...draft };
    const parsed = parseRecord<SpendingPolicy>(core, 'spendingPolicySchema', next);
    if (parsed.ok) {
      setHeld(null);
      write(withPolicy(next));
    } else {
      setHeld({ draft, issues: parsed.issues });
    }
  };
  const problemAt = (field: string) =>
    held?.issues
      .filter((i) => i.path[i.path.length - 1] === field)
      .map((i) => i.message)
      .join(' ') || null;
  const heldNote = held ? 'Not saved until this is corrected; the plan keeps its last valid rails.' : null;
  return (
    <details className="rounded-md border border-slate-200 p-2" open={held !== null || undefined}>
      <summary
        className="cursor-pointer text-sm font-semibold text-slate-700"
        data-training-id="training-risk-guardrail-fields"
      >
        Guardrail settings
      </summary>
      <div className="mt-2 space-y-2">
        {RISK_FIELDS.map(({ key, ...f }) => (
          <PercentField
            key={key}
            {...f}
            suffix={key === 'postureRisk' ? postureRange(shown.raiseTriggerRisk, shown.cutTriggerRisk) : f.suffix}
            value={shown[key]}
            onChange={(v) => edit({ [key]: v })}
            problem={problemAt(key)}
          />
        ))}
        {heldNote && <p className="m-0 text-xs text-amber-700">{heldNote}</p>}
        <fieldset className="m-0 border-0 p-0">
          <legend className="text-sm text-slate-700">What a cut takes from</legend>
          {(
            [
              ['discretionary', 'Discretionary spending only — leave essentials alone'],
              ['wholeBudget', 'The whole budget — essentials share the cut'],
            ] as const
          ).map(([value, text]) => (
            <label key={value} className="flex items-center gap-2 text-sm text-slate-700">
              <input
                type="radio"
                name="riskCutScope"
                checked={shown.cutScope === value}
                onChange={() => edit({ cutScope: value })}
              />
              {text}
            </label>
          ))}
        </fieldset>
        <p className="m-0 text-xs text-slate-500">
          <Link className="text-blue-600 underline" to="/spending-guardrails">
            The guardrails screen
          </Link>{' '}
          shows these rails in dollars for this year.
        </p>
      </div>
    </details>
  );
}

function Parameters({ policy, write }: { policy: SpendingPolicy; write: Write }) {
  switch (policy.kind) {
    case 'consumptionSmoothing':
      return (
        <div className="space-y-2 rounded-md border border-slate-200 bg-slate-50 p-3 text-sm text-slate-700">
          <p className="m-0 font-semibold">{smoothingLine(policy)}</p>
          <p className="m-0 text-xs">
            Only the discretionary layer of the budget is replaced by this standard; the budget&apos;s essentials lines
            still supply the floor underneath it.
          </p>
          <p className="m-0 text-xs">
            The figure was solved for the plan as it stood, not kept live: after large changes, check{' '}
            <Link className="text-blue-600 underline" to="/plan-health">
              Plan Health
            </Link>{' '}
            and solve again on the{' '}
            <Link className="text-blue-600 underline" to="/living-standard">
              Living Standard screen
            </Link>
            .
          </p>
        </div>
      );
    case 'fourPercentRule':
      return (
        <div className="space-y-1">
          <PercentField
            label="Initial withdrawal rate (year 1 % of starting portfolio)"
            suffix="% /year"
            value={policy.initialRate}
            min={2}
            max={10}
            step={0.01}
            onChange={(v) => write(withPolicy({ ...policy, initialRate: v }))}
          />
          <p className="m-0 text-xs text-slate-500">
            Year-1 spending = initialRate × portfolio at retirement start. Subsequent years inflate at the plan&apos;s
            inflation rate, independent of portfolio performance. Classic Bengen / Trinity-study setup.
          </p>
        </div>
      );
    case 'vpw':
      return (
        <p className="m-0 text-xs text-slate-600">
          Each year&apos;s spending is the current portfolio times an age-based percentage: 4.8% at 65, 5.4% at 70, 6.3%
          at 75, 7.6% at 80, 9.5% at 85 and 12.4% at 90, rising so that the portfolio is spent by about age 100.
        </p>
      );
    case 'guytonKlinger':
      return <GuytonKlingerFields policy={policy} write={write} />;
    case 'riskBased':
      return <RiskBasedFields policy={policy} write={write} />;
    default:
      return null;
  }
}

export function SpendingPolicyPanel({ plan, write }: { plan: Plan; write: Write }) {
  const core = useCore();
  const policy = plan.retirement.spendingPolicy;
  const current = SPENDING_POLICY_CHOICES.find((c) => c.kind === policy.kind);
  const choose = (kind: ChoosableSpendingKind) =>
    write(withPolicy(policyWithDefaults(core, kind, new Date().toISOString())));
  return (
    <SectionPanel
      title="Spending Policy"
      help={
        <LearnMore title="Spending Policy">
          <p>
            The spending policy decides how much is spent each year; the withdrawal strategy decides which accounts pay
            for it. The two are set independently.
          </p>
          <p>
            <strong>Risk-Based Guardrails</strong> cut spending when the plan&apos;s own risk of running short rises
            above the cut trigger and raise it when the risk falls below the raise trigger, each time closing part of
            the gap to the target risk.
          </p>
          <p>
            <strong>Fixed</strong> spends the line-item budget as entered, every year, whatever the markets do.
          </p>
          <p>
            <strong>Guyton-Klinger Guardrails</strong> cut spending when the withdrawal rate drifts far above where it
            started and raise it when it drifts far below.
          </p>
          <p>
            <strong>4% Rule</strong> spends a set share of the portfolio in the first year of retirement and then that
            amount grown with inflation.
          </p>
          <p>
            <strong>VPW</strong> spends an age-based percentage of whatever the portfolio holds each year.
          </p>
          <p>
            <strong>Consumption Smoothing</strong> and <strong>Adaptive Standard</strong> spend a level standard of
            living solved on the Living Standard screen and adopted from there.
          </p>
        </LearnMore>
      }
    >
      <div className="space-y-4 text-sm">
        <div data-training-id="training-spending-policy-select">
          <h3 className="m-0 mb-2 text-sm font-semibold text-slate-800">Choose a spending rule</h3>
          <div role="radiogroup" aria-label="Spending policy" className="grid gap-1 md:grid-cols-2">
            {SPENDING_POLICY_CHOICES.map((c) => {
              const selected = c.kind === policy.kind;
              const disabled = c.locked && !selected;
              const option = (
                <label
                  className={`flex items-center gap-2 rounded-md border px-2 py-1.5 ${selected ? 'border-blue-500 bg-blue-50' : 'border-slate-200'} ${disabled ? 'opacity-50' : 'cursor-pointer'}`}
                >
                  <input
                    type="radio"
                    name="spendingPolicy"
                    value={c.kind}
                    checked={selected}
                    disabled={disabled}
                    onChange={() => undefined}
                    onClick={() => {
                      if (!c.locked) choose(c.kind as ChoosableSpendingKind);
                    }}
                  />
                  <span className="font-medium text-slate-800">{c.label}</span>
                  {c.marker && <span className="text-xs text-slate-500">{c.marker}</span>}
                </label>
              );
              return disabled ? (
                <HoverTip key={c.kind} className="block" text="Adopt this from the Living Standard screen">
                  {option}
                </HoverTip>
              ) : (
                <div key={c.kind}>{option}</div>
              );
            })}
          </div>
          <p className="m-0 mt-2 text-xs text-slate-600" data-testid="spending-policy-detail">
            {current ? current.detail : 'Adopted from the Living Standard screen.'}
          </p>
        </div>
        <details>
          <summary className="cursor-pointer text-xs font-semibold text-slate-600">Strategy terms</summary>
          <dl className="mt-1 grid grid-cols-[8rem_1fr] gap-x-3 gap-y-1 text-xs text-slate-600">
            {STRATEGY_TERMS.map((term) => (
              <Fragment key={term}>
                <dt className="font-semibold">
                  <JargonTerm term={term} />
                </dt>
                <dd className="m-0">{lookupJargon(term)?.short}</dd>
              </Fragment>
            ))}
          </dl>
        </details>
        <Parameters key={policy.kind} policy={policy} write={write} />
        <label className="flex items-start gap-2 text-sm text-slate-700">
          <input
            type="checkbox"
            className="mt-1"
            checked={plan.retirement.protectEssentials ?? false}
            onChange={(e) =>
              write((p) => ({ ...p, retirement: { ...p.retirement, protectEssentials: e.target.checked } }))
            }
          />
          <span>
            <span className="font-medium">
              <JargonTerm term="Protect essential spending" />
            </span>
            <span className="block text-xs text-slate-500">
              In any year the portfolio cannot fund the full budget, only the lines tagged as essentials are spent; the
              discretionary lines wait. Off, the full budget is spent until the portfolio runs dry.
            </span>
          </span>
        </label>
      </div>
    </SectionPanel>
  );
}

/** The one-policy note of the Living Standard screen: the plan's current policy against the one that screen describes. */
export function SpendingPolicyExclusivityNote({ plan, kind }: { plan: Plan; kind: SpendingPolicy['kind'] }) {
  const currentKind = plan.retirement.spendingPolicy.kind;
  return (
    <p className="m-0 text-sm text-slate-700">
      <strong>One spending policy at a time.</strong> Your plan is currently on{' '}
      <strong>{SPENDING_POLICY_NAMES[currentKind]}</strong>.{' '}
      {currentKind === kind ? (
        'This screen describes that policy, so what you see here is what your projection is actually doing.'
      ) : (
        <>
          Adopting {SPENDING_POLICY_NAMES[kind]} from this screen <strong>replaces</strong> it — the policies are
          alternatives, not layers, so only one ever governs your spending.
        </>
      )}{' '}
      <Link className="text-blue-600 underline" to="/withdrawal-strategy">
        Review spending policies
      </Link>
    </p>
  );
}
