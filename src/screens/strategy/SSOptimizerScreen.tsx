// The Social Security claim workroom: each record's benefit at full retirement age and
// claim date, the retroactive lump sum and divorced-spouse benefit, the spousal
// top-up, and for a couple the household claim-age grid. Every claim write is the
// core's (`applyClaimAge`, `applyClaimPair`, `applyRetroactiveLumpSum`) and goes into
// the plan through `updatePlan`, which projects the plan again at once.
import { useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  CommonScreenHeader,
  EntryViewControls,
  Icon,
  LearnMore,
  NumericInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  COMPACT_SELECT_CLASS,
} from '../../components';
import type { Plan, RecurringIncome } from '../../core/generated/plan';
import { applyClaimAge, applyRetroactiveLumpSum } from '../../core/timing';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { formatClaimAge } from '../household/householdCore';
import {
  birthYearOf,
  claimAgeFromInputs,
  compactBalance,
  fraOf,
  personOf,
  recordLabel,
  recordOf,
  retroactiveMonthsAvailable,
  retroactiveReading,
  spousalExcessMonthly,
  ssRecords,
  streamClaimAge,
  wholeDollars,
  withRecord,
  yearsAndMonths,
} from './claimRoom';
import { ClaimResearchTools } from './ClaimResearchTools';
import { HouseholdClaimGrid } from './HouseholdClaimGrid';
import { PiaEstimator } from './PiaEstimator';

type Detail = 'essential' | 'full';

const EYEBROW = 'Plan / Social Security';
const HEADING = 'Social Security Claim Strategy';
const QUESTION = 'When should each person claim, and what income should the survivor keep?';
const GRID_SECTION = 'ss-optimizer-household-grid';

function Switch({
  on,
  disabled,
  label,
  onChange,
}: {
  on: boolean;
  disabled?: boolean;
  label: string;
  onChange: (v: boolean) => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={on}
      aria-label={label}
      disabled={disabled}
      onClick={() => onChange(!on)}
      className={`inline-flex h-5 w-9 items-center rounded-full p-0.5 transition ${on ? 'bg-emerald-600' : 'bg-slate-300'} disabled:opacity-50`}
    >
      <span className={`h-4 w-4 rounded-full bg-white shadow transition ${on ? 'translate-x-4' : ''}`} />
    </button>
  );
}

function Field({ label, line, children }: { label: string; line?: ReactNode; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1 text-xs text-slate-600">
      {label}
      {children}
      {line && <span className="text-xs text-slate-500">{line}</span>}
    </label>
  );
}

const INPUT = 'w-40 rounded-md border border-slate-300 px-2 py-1 text-sm text-slate-900';

function ClaimAgeInputs({ record }: { record: RecurringIncome }) {
  const core = useCore();
  const { updatePlan } = usePlanStore();
  const claim = streamClaimAge(record);
  const shown = claim === null ? null : yearsAndMonths(claim);
  const write = (age: number | null) => updatePlan((p) => applyClaimAge(core, p, record.id, age, Date.now()));
  return (
    <>
      <Field label="Claim age — years">
        <NumericInput
          aria-label="Claim age — years"
          data-training-id="training-ss-optimizer-claim-age-years"
          className={INPUT}
          placeholder="62–70"
          value={shown?.years ?? null}
          min={62}
          max={70}
          decimals={0}
          onChange={(v) => write(claimAgeFromInputs(v, shown?.months ?? 0))}
        />
      </Field>
      <Field
        label="…and months"
        line={
          claim === null ? (
            'Set a year first — or click Use on a row below.'
          ) : (
            <span data-testid="claim-age-line">
              Claiming at {formatClaimAge(core, claim)}
              {claim >= 70 && ' — delayed credits stop at 70, so months past it add nothing'}.
            </span>
          )
        }
      >
        <NumericInput
          aria-label="…and months"
          data-training-id="training-ss-optimizer-claim-age-months"
          className={INPUT}
          placeholder="0–11"
          value={shown?.months ?? null}
          min={0}
          max={11}
          decimals={0}
          disabled={claim === null}
          onChange={(v) => shown && write(claimAgeFromInputs(shown.years, v ?? 0))}
        />
      </Field>
    </>
  );
}

function RetroactiveLumpSumPanel({ plan, record }: { plan: Plan; record: RecurringIncome }) {
  const core = useCore();
  const { updatePlan } = usePlanStore();
  const claim = streamClaimAge(record);
  const birthYear = birthYearOf(plan, record);
  const fra = fraOf(core, plan, record);
  const pia = record.ssaPia ?? 0;
  const available = claim === null ? 0 : retroactiveMonthsAvailable(core, claim, fra);
  const elected = record.retroactiveLumpSum?.monthsElected ?? 0;
  const usable = claim !== null && pia > 0 && available > 0 && birthYear !== null;
  const elect = (months: number) => updatePlan((p) => applyRetroactiveLumpSum(core, p, record.id, months, Date.now()));
  const reading =
    claim !== null && elected > 0
      ? retroactiveReading(core, { pia, claimAge: claim, fra, monthsElected: elected })
      : null;
  return (
    <div className="space-y-2 rounded-md border border-slate-200 p-3 text-sm" data-testid="retroactive-lump-sum">
      <div className="flex items-center gap-2">
        <Switch
          on={elected > 0}
          disabled={!usable}
          label="Retroactive lump sum"
          onChange={(on) => elect(on ? Math.max(1, available) : 0)}
        />
        <span className="font-medium">Retroactive lump sum</span>
        <span className="text-slate-500">{elected > 0 ? 'elected' : '(not elected)'}</span>
      </div>
      <p className="m-0 text-xs text-slate-600">
        Filing at or after full retirement age allows up to 6 months of back pay as a one-time lump sum; the ongoing
        benefit is then computed as if filed that many months earlier.
      </p>
      {claim === null ? (
        <p className="m-0 text-xs text-slate-600">Pick a claim age above first.</p>
      ) : available <= 0 ? (
        <p className="m-0 text-xs text-slate-600">
          Not available — this stream&apos;s claim age ({formatClaimAge(core, claim)}) is before Full Retirement Age (
          {formatClaimAge(core, fra)}). SSA doesn&apos;t allow retroactive benefits before FRA.
        </p>
      ) : null}
      {reading && claim !== null && birthYear !== null && (
        <>
          <Field label={`Months of retroactive back pay (0–${available})`}>
            <NumericInput
              aria-label="Months of retroactive back pay"
              className={INPUT}
              value={elected}
              min={0}
              max={available}
              decimals={0}
              nullable={false}
              onChange={(v) => elect(v ?? 0)}
            />
          </Field>
          <p className="m-0" data-testid="retroactive-summary">
            Ongoing benefit drops from {wholeDollars(reading.fullMonthly)}/mo to {wholeDollars(reading.reducedMonthly)}
            /mo — as if filed at age {reading.effectiveAge.toFixed(2)} instead of {formatClaimAge(core, claim)}.
          </p>
          <p className="m-0">
            One-time lump sum: {wholeDollars(reading.lumpSum)} added as income in {Math.floor(birthYear + claim)}.
          </p>
        </>
      )}
    </div>
  );
}

function DivorcedSpouseToggle({ record }: { record: RecurringIncome }) {
  const { updatePlan } = usePlanStore();
  const benefit = record.divorcedSpouseBenefit ?? null;
  const set = (next: RecurringIncome['divorcedSpouseBenefit']) =>
    updatePlan((p) => withRecord(p, record.id, (r) => ({ ...r, divorcedSpouseBenefit: next })));
  return (
    <div className="space-y-2 rounded-md border border-slate-200 p-3 text-sm" data-testid="divorced-spouse">
      <div className="flex items-center gap-2">
        <Switch
          on={benefit !== null}
          label="Divorced-spouse benefit"
          onChange={(on) => set(on ? { exPia: 0, marriedTenYearsPlus: true, currentlyUnmarried: true } : null)}
        />
        <span className="font-medium">Divorced-spouse benefit</span>
        <span className="text-slate-500">{benefit ? 'enabled' : '(not applicable)'}</span>
      </div>
      <p className="m-0 text-xs text-slate-600">
        Up to 50% of an ex-spouse&apos;s PIA — available even if the ex hasn&apos;t claimed yet, unlike the married
        spousal top-up.
      </p>
      {benefit && (
        <div className="flex flex-wrap items-end gap-3">
          <Field label="Ex-spouse's PIA at their FRA ($/mo)">
            <NumericInput
              aria-label="Ex-spouse's PIA at their FRA ($/mo)"
              className={INPUT}
              value={benefit.exPia}
              min={0}
              decimals={2}
              nullable={false}
              onChange={(v) => set({ ...benefit, exPia: v ?? 0 })}
            />
          </Field>
          <label className="flex items-center gap-1 text-xs">
            <input
              type="checkbox"
              checked={benefit.marriedTenYearsPlus}
              onChange={(e) => set({ ...benefit, marriedTenYearsPlus: e.target.checked })}
            />
            Marriage lasted 10+ years
          </label>
          <label className="flex items-center gap-1 text-xs">
            <input
              type="checkbox"
              checked={benefit.currentlyUnmarried}
              onChange={(e) => set({ ...benefit, currentlyUnmarried: e.target.checked })}
            />
            Currently unmarried
          </label>
        </div>
      )}
    </div>
  );
}

function ClaimDetailsPanel({
  plan,
  record,
  detail,
  research,
}: {
  plan: Plan;
  record: RecurringIncome;
  detail: Detail;
  research: ReactNode;
}) {
  const core = useCore();
  const { updatePlan } = usePlanStore();
  const [researchOpen, setResearchOpen] = useState(false);
  const person = personOf(plan, record);
  const birthYear = birthYearOf(plan, record);
  const fra = fraOf(core, plan, record);
  const pia = record.ssaPia ?? null;
  return (
    <SectionPanel
      title="Claim details"
      hint="Record the monthly benefit at full retirement age and the intended claim date."
      action={
        person ? (
          <span className="rounded-full bg-slate-100 px-2 py-0.5 text-xs text-slate-700">
            {person.name || person.id}
          </span>
        ) : (
          <span className="rounded-full bg-amber-100 px-2 py-0.5 text-xs text-amber-800">
            Set &quot;Attributed To&quot; to an individual
          </span>
        )
      }
    >
      <div className="flex flex-wrap items-start gap-4" data-testid="claim-details">
        <Field
          label="PIA — Monthly benefit at FRA ($)"
          line='From your SSA statement ("your estimated benefit at full retirement age")'
        >
          <NumericInput
            aria-label="PIA — Monthly benefit at FRA ($)"
            className={INPUT}
            placeholder="From your SSA statement"
            value={pia}
            min={0}
            step={0.01}
            decimals={2}
            onChange={(v) =>
              updatePlan((p) => withRecord(p, record.id, (r) => ({ ...r, ssaPia: v === null ? null : Math.max(0, v) })))
            }
          />
        </Field>
        <Field
          label="Full Retirement Age (FRA)"
          line={
            person && birthYear !== null
              ? `Based on ${person.name || person.id}'s birth year ${birthYear}`
              : 'No individual linked'
          }
        >
          <span className="py-1 text-sm text-slate-900" data-testid="claim-fra">
            {formatClaimAge(core, fra)}
          </span>
        </Field>
        <ClaimAgeInputs record={record} />
      </div>
      {!(pia !== null && pia > 0) && (
        <p className="m-0 mt-2 text-sm text-amber-800">
          Add the monthly PIA from the SSA statement to compare claim ages.
        </p>
      )}
      {detail === 'full' && (
        <div className="mt-3 rounded-md border border-slate-200">
          <div className="flex items-center justify-between gap-2 p-3">
            <div>
              <div className="font-medium text-slate-800">Individual claim-age research</div>
              <div className="text-xs text-slate-500">
                Compare one record, estimate a PIA, or review specialized benefit rules.
              </div>
            </div>
            <button
              type="button"
              className="text-sm text-blue-700"
              aria-expanded={researchOpen}
              onClick={() => setResearchOpen(!researchOpen)}
            >
              {researchOpen ? 'Hide' : 'Open'}
            </button>
          </div>
          {researchOpen && (
            <div className="space-y-3 border-t border-slate-200 p-3">
              <PiaEstimator plan={plan} record={record} />
              <DivorcedSpouseToggle record={record} />
              <RetroactiveLumpSumPanel plan={plan} record={record} />
              {research}
            </div>
          )}
        </div>
      )}
    </SectionPanel>
  );
}

function SpousalTopUpNote({ plan }: { plan: Plan }) {
  const core = useCore();
  const ra = recordOf(plan, 0);
  const rb = recordOf(plan, 1);
  if (!ra || !rb || plan.individuals.length < 2) return null;
  const year = Math.max(ra.startYear, rb.startYear);
  const spouses = [
    { own: ra, partner: rb, person: plan.individuals[0], fallback: 'Lower earner' },
    { own: rb, partner: ra, person: plan.individuals[1], fallback: 'Lower earner' },
  ];
  const lines: string[] = [];
  for (const s of spouses) {
    const partnerPia = s.partner.ssaPia ?? 0;
    if (!(partnerPia > 0)) continue;
    const birthYear = birthYearOf(plan, s.own);
    if (birthYear === null) continue;
    const topUp = spousalExcessMonthly(core, {
      ownPia: s.own.ssaPia ?? 0,
      partnerPia,
      claimAge: year - birthYear,
      ownFra: fraOf(core, plan, s.own),
    });
    if (topUp > 0) lines.push(`${s.person.name || s.fallback}: +${compactBalance(topUp)}/mo`);
  }
  const missing = !((ra.ssaPia ?? 0) > 0) || !((rb.ssaPia ?? 0) > 0);
  return (
    <div className="rounded-md border border-slate-200 bg-white p-3 text-sm" data-testid="spousal-top-up">
      {lines.length === 0 ? (
        <p className="m-0">
          <strong>Spousal benefit (50% rule):</strong>{' '}
          {missing
            ? "Enter each spouse's PIA to model the spousal top-up (up to 50% of the higher earner's PIA)."
            : "Both records are close enough that no spousal top-up applies (each spouse's own benefit already exceeds half the other's)."}
        </p>
      ) : (
        <p className="m-0">
          <strong>Spousal top-up:</strong> {lines.join('; ')} (today&apos;s $), starting {year} once both have claimed —
          up to 50% of the higher earner&apos;s PIA, on top of their own record.
        </p>
      )}
    </div>
  );
}

function Header({ actions }: { actions?: ReactNode }) {
  return (
    <CommonScreenHeader
      eyebrow={EYEBROW}
      heading={<span data-training-id="training-ss-optimizer-summary">{HEADING}</span>}
      question={QUESTION}
      summary="Compare the household’s claiming choices with taxes, portfolio withdrawals, and survivor income visible, then carry the selected timing into a reusable scenario."
      actions={actions}
    />
  );
}

function NoRecords() {
  return (
    <div className="take2-workspace-screen space-y-4" data-testid="ss-optimizer-screen">
      <CommonScreenHeader
        eyebrow={EYEBROW}
        heading={HEADING}
        question={QUESTION}
        summary="Start with the Social Security records, then compare claim dates in the context of taxes, portfolio withdrawals, and the survivor’s lifetime income."
        actions={
          <BreadcrumbLink className="text-sm font-medium text-blue-600 hover:underline" to="/income">
            Add Social Security record
          </BreadcrumbLink>
        }
      />
      <div
        className="rounded-lg border border-slate-200 bg-white p-6 text-center"
        data-testid="ss-optimizer-requirement"
      >
        <Icon name="household" size={28} />
        <h2 className="m-0 mt-2 text-base font-semibold">Add the first Social Security record</h2>
        <p className="m-0 mt-1 text-sm text-slate-600">
          This comparison needs at least one Social Security income record with an owner and benefit information.
        </p>
        <BreadcrumbLink className="mt-2 inline-block text-sm text-blue-600 hover:underline" to="/income">
          Open income records
        </BreadcrumbLink>
      </div>
    </div>
  );
}

export default function SSOptimizerScreen() {
  const { plan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [detail, setDetail] = useState<Detail>('essential');
  const [chosenId, setChosenId] = useState('');
  // The household grid's every-month pair per record id, for the full-plan comparison.
  const [gridMonths, setGridMonths] = useState<Record<string, number>>({});
  const records = ssRecords(plan);
  if (records.length === 0) return <NoRecords />;
  const record = records.find((r) => r.id === chosenId) ?? records[0];
  const ra = recordOf(plan, 0);
  const rb = recordOf(plan, 1);
  const bothPias = !!ra && !!rb && (ra.ssaPia ?? 0) > 0 && (rb.ssaPia ?? 0) > 0;

  return (
    <div className="take2-workspace-screen space-y-4" data-testid="ss-optimizer-screen">
      <Header
        actions={
          <div className="flex flex-wrap items-center gap-3">
            <BreadcrumbLink className="text-sm font-medium text-blue-600 hover:underline" to="/but-what-if">
              Add claiming scenario
            </BreadcrumbLink>
            <BreadcrumbLink
              className="inline-flex items-center gap-1 text-sm text-blue-600 hover:underline"
              to="/ss-claim-search"
            >
              <Icon name="search" size={14} /> Check every age
            </BreadcrumbLink>
          </div>
        }
      />
      <EntryViewControls
        detailHeading="Social Security detail level"
        detailLabel={detail === 'full' ? 'Full analysis' : 'Essential input'}
        detailControl={
          <SegmentedToggle
            value={detail}
            onChange={setDetail}
            aria-label="Social Security detail level"
            options={[
              { value: 'essential', label: 'Essential' },
              { value: 'full', label: 'Full analysis' },
            ]}
          />
        }
        sectionsLabel="Claim record"
        sectionsControl={
          records.length > 1 ? (
            <select
              aria-label="Claim record"
              className={COMPACT_SELECT_CLASS}
              value={record.id}
              onChange={(e) => setChosenId(e.target.value)}
            >
              {records.map((r) => (
                <option key={r.id} value={r.id}>
                  {recordLabel(plan, r)}
                </option>
              ))}
            </select>
          ) : undefined
        }
      />
      <ClaimDetailsPanel
        plan={plan}
        record={record}
        detail={detail}
        research={<ClaimResearchTools plan={plan} record={record} gridMonth={gridMonths[record.id]} />}
      />
      {detail === 'full' && records.length >= 2 && <SpousalTopUpNote plan={plan} />}
      {detail === 'full' && bothPias && (
        <SectionPanel
          id={GRID_SECTION}
          title="Household claim-age optimizer"
          hint="The two records interact, so this grid finds the PAIR of claim ages that maximizes household lifetime benefits."
          help={
            <LearnMore title="What a household optimum is optimising for">
              <p>
                The grid picks the pair of claim ages that gives the most expected lifetime Social Security for the two
                of you together, not the best age for each person on their own.
              </p>
              <p>
                When one spouse dies, the survivor keeps the larger of the two benefits. Delaying the higher
                earner&apos;s claim therefore raises the survivor&apos;s income for life, so it is partly a survivor
                decision.
              </p>
              <p>
                The answer rests on assumed lifespans: the end age and the survivor weighting come from life expectancy,
                and a different lifespan can move the best pair.
              </p>
            </LearnMore>
          }
          collapsed={isCollapsed(GRID_SECTION)}
          onToggleCollapse={() => toggleSection(GRID_SECTION)}
        >
          <HouseholdClaimGrid plan={plan} onMonthlyPair={(m) => setGridMonths((g) => ({ ...g, ...m }))} />
        </SectionPanel>
      )}
    </div>
  );
}
