// The Medical screen: how each person is covered before Medicare and what it costs,
// the published Medicare premiums for those on it, each person's other medical lines
// and the health inflation rate. The year's figures come from the core and the
// projection; the screen edits the plan.
import { useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  ChartButton,
  CommonScreenHeader,
  DeleteButton,
  EntryViewControls,
  FrequencyPicker,
  HoverTip,
  Icon,
  LearnMore,
  NumericInput,
  PercentInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import type { Individual, MedicalItem, Plan, PreMedicareCoverage } from '../../core/generated/plan';
import { currentRefDataFingerprint, standardPartBMonthly } from '../../core/refdata';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { FREQUENCY_SUFFIX, formatDollarsCents, formatWholeDollars } from './budgetModel';
import {
  COVERAGE_ORDER,
  COVERAGE_SOURCE_LABELS,
  annualOf,
  applyMedicalLines,
  birthYearOf,
  coverageHint,
  coverageOf,
  medicareCharged,
  employerPremiumMonthly,
  hasOnlyCombinedLines,
  isPremiumSsDeducted,
  isStandardName,
  isSystemLine,
  listKeyOf,
  moveCombinedToFirst,
  newMedicalItem,
  orderMedicalLines,
  partMonthly,
  personName,
  preMedicareOopAnnual,
  setCoverage,
  setEmployerPremiumMonthly,
  setPartDMonthly,
  setPremiumSsDeduction,
  setPreMedicareOop,
  withheldMonthly,
  type PerYear,
} from './medicalModel';
import { ChartDialog, MedicalCostChart } from './SpendingCharts';
import { budgetOverview, medicalCostsForYear, syncMedicareLines, timesPerYear, yearCareFigures } from './spendingCore';

type Depth = 'simple' | 'full';
const INPUT = 'rounded border border-slate-300 bg-white px-2 py-1 text-sm';
const LABEL = 'block text-[0.68rem] font-semibold text-slate-600 uppercase';

function perMonth(annual: number): string {
  return `${formatDollarsCents(annual / 12)}/mo`;
}

export default function MedicalScreen() {
  const core = useCore();
  const { plan, result, updatePlan } = usePlanStore();
  useScrollToHash();
  const [depth, setDepth] = useState<Depth>('simple');
  const [charting, setCharting] = useState(false);
  const refDataKey = currentRefDataFingerprint() ?? undefined;
  const partB = standardPartBMonthly(core, refDataKey);
  const syncLines = useCallback((p: Plan) => syncMedicareLines(core, p, refDataKey), [core, refDataKey]);
  const perYear: PerYear = (l) => timesPerYear(core, l.frequency, l.weekInterval);
  const sharedOnly = hasOnlyCombinedLines(plan);

  // The system Medicare lines follow each person's coverage and the published Part B
  // premium, once per opening. A plan whose costs sit on the shared list alone waits:
  // a line on a person's own list would make the projection read the own lists only.
  const synced = useRef(false);
  useEffect(() => {
    if (synced.current || sharedOnly) return;
    synced.current = true;
    // A plan already in step comes back as itself: nothing to store or project again.
    if (syncLines(plan) !== plan) updatePlan(syncLines);
  }, [plan, sharedOnly, syncLines, updatePlan]);

  const care = yearCareFigures(result?.yearResults, currentYear);
  const overview = budgetOverview(core, plan, currentYear, care);
  const medical = overview?.medical;
  const beforeMedicare = care ? care.preMedicareOopAnnual + care.cobraPremiumAnnual + care.acaPremiumPaidAnnual : 0;
  const lines = medicalCostsForYear(core, plan, currentYear, currentYear).byLine;
  const medicareNow = plan.individuals.slice(0, 2).reduce((sum, person, i) => {
    const born = birthYearOf(person);
    if (born === null || currentYear - born < 65) return sum;
    return sum + lines.filter((l) => l.bucket === listKeyOf(i)).reduce((s, l) => s + l.annual, 0);
  }, 0);
  const ltcEnabled = plan.ltcScenarios.filter((s) => s.enabled);
  const ltcToday = ltcEnabled.reduce(
    (s, x) => s + Math.max(0, x.annualCostTodayDollars - x.monthlyInsuranceBenefit * 12),
    0,
  );
  const unmodeled = plan.individuals
    .slice(0, 2)
    .filter((p, i) => {
      const c = coverageOf(plan, p);
      return c !== 'onMedicare' && c !== 'va' && !medicareCharged(plan, p, i);
    })
    .map((p) => p.name.trim() || 'this household member');
  const sideBySide = plan.individuals.length >= 2 && depth === 'simple';

  return (
    <div className="space-y-4 p-4">
      <CommonScreenHeader
        eyebrow="Plan / Medical"
        heading={<span data-training-id="training-medical-heading">Medical &amp; insurance</span>}
        summary="Record coverage and costs by person. Medicare surcharges come from income; care events are added deliberately."
        actions={
          <>
            <EntryViewControls
              detailLabel={depth === 'simple' ? 'Essentials' : 'Every detail'}
              detailControl={
                <SegmentedToggle
                  aria-label="Medical detail level"
                  value={depth}
                  options={[
                    { value: 'simple', label: 'The essentials' },
                    { value: 'full', label: 'Every detail' },
                  ]}
                  onChange={setDepth}
                />
              }
            />
            <ChartButton onClick={() => setCharting(true)} />
          </>
        }
        metrics={[
          {
            label: 'Costs this year',
            value: medical ? perMonth(medical.totalAnnual) : '—',
            detail: medical ? `${formatDollarsCents(medical.totalAnnual)}/yr` : 'The costs cannot be worked out',
            trainingId: 'training-medical-answer-strip',
          },
          {
            label: 'Before Medicare',
            value: care ? perMonth(beforeMedicare) : '—',
            detail: 'premiums + out of pocket',
          },
          {
            label: 'Medicare now',
            value: perMonth(medicareNow),
            detail: (
              <BreadcrumbLink to="/medicare-cost" className="text-emerald-700 underline">
                IRMAA detail
              </BreadcrumbLink>
            ),
          },
          ltcEnabled.length > 0
            ? { label: 'Long-term care', value: perMonth(ltcToday), detail: 'net of insurance' }
            : { label: 'Long-term care', value: 'Not modeled', detail: 'no care event assumed' },
        ]}
      />
      {sharedOnly && (
        <div
          role="note"
          className="flex flex-wrap items-center gap-3 rounded-lg border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900"
        >
          <span className="flex-1">
            This plan keeps its medical costs for the household as a whole (
            {formatDollarsCents(plan.medical.combined.reduce((s, l) => s + annualOf(l, perYear), 0))}/yr). Move them to{' '}
            {personName(plan.individuals[0], 0)} to enter costs person by person; they then end when{' '}
            {personName(plan.individuals[0], 0)} dies.
          </span>
          <Button onClick={() => updatePlan(moveCombinedToFirst)}>Move to {personName(plan.individuals[0], 0)}</Button>
        </div>
      )}
      <div id="pa-medical-people" className={sideBySide ? 'grid grid-cols-2 gap-4' : 'space-y-4'}>
        {plan.individuals.slice(0, 2).map((person, index) => (
          <CoverageCard
            key={person.id}
            plan={plan}
            person={person}
            index={index}
            depth={depth}
            partB={partB}
            perYear={perYear}
            locked={sharedOnly}
            syncLines={syncLines}
            onPlan={updatePlan}
          />
        ))}
      </div>
      {unmodeled.length > 0 && (
        <p className="m-0 flex items-center gap-1 text-sm text-slate-600">
          Medicare not modeled for {unmodeled.join(' and ')}
          <HoverTip text="Select the age-65 option in the relevant coverage card when you are ready to include those future premiums.">
            <span className="inline-flex cursor-help text-slate-400" aria-hidden>
              <Icon name="question" size={13} />
            </span>
          </HoverTip>
        </p>
      )}
      <HealthInflation depth={depth} />
      {charting && (
        <ChartDialog title="Medical Costs" onClose={() => setCharting(false)}>
          <MedicalCostChart plan={plan} years={result?.yearResults ?? null} />
        </ChartDialog>
      )}
    </div>
  );
}

function Tip({ text }: { text: ReactNode }) {
  return (
    <HoverTip text={text}>
      <span className="inline-flex cursor-help text-slate-400" aria-hidden>
        <Icon name="question" size={13} />
      </span>
    </HoverTip>
  );
}

function WholeDollars({
  label,
  value,
  step,
  placeholder,
  disabled,
  onChange,
}: {
  label: string;
  value: number | null;
  step: number;
  placeholder?: string;
  disabled?: boolean;
  onChange: (v: number | null) => void;
}) {
  return (
    <NumericInput
      aria-label={label}
      className={`${INPUT} w-28 text-right`}
      value={value}
      min={0}
      step={step}
      decimals={0}
      grouping
      placeholder={placeholder}
      disabled={disabled}
      onChange={onChange}
    />
  );
}

function CoverageCard({
  plan,
  person,
  index,
  depth,
  partB,
  perYear,
  locked,
  syncLines,
  onPlan,
}: {
  plan: Plan;
  person: Individual;
  index: number;
  depth: Depth;
  partB: number;
  perYear: PerYear;
  locked: boolean;
  syncLines: (p: Plan) => Plan;
  onPlan: (fn: (p: Plan) => Plan) => void;
}) {
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const solo = plan.individuals.length === 1;
  const name = personName(person, index);
  const coverage = coverageOf(plan, person);
  const key = `medical-person-${person.id}`;
  const oop = preMedicareOopAnnual(plan, person);
  const partBNow = partMonthly(plan, index, 'B', partB, perYear);
  const partDNow = partMonthly(plan, index, 'D', partB, perYear);
  const collapsible = depth === 'full';
  // A coverage answer brings the system Medicare lines in step at once, so the premiums
  // the card reads are the ones the plan charges.
  const withLines = (p: Plan) => (locked ? p : syncLines(p));

  return (
    <SectionPanel
      title={solo ? 'Health coverage' : `Health coverage — ${name}`}
      data-training-id={index === 0 ? 'training-medical-aca-subsidy' : undefined}
      collapsed={collapsible ? isCollapsed(key, { defaultCollapsed: true }) : undefined}
      onToggleCollapse={collapsible ? () => toggleSection(key, { defaultCollapsed: true }) : undefined}
    >
      <div className="space-y-3 text-sm">
        <label className="block">
          <span className="flex items-center gap-1 font-medium text-slate-800">
            {solo ? 'How are you covered?' : `How is ${name} covered?`}
            <Tip text={coverageHint(coverage)} />
          </span>
          <select
            aria-label={solo ? 'How are you covered?' : `How is ${name} covered?`}
            className={`${INPUT} mt-1`}
            value={coverage}
            onChange={(e) => onPlan((p) => withLines(setCoverage(p, person.id, e.target.value as PreMedicareCoverage)))}
          >
            {COVERAGE_ORDER.map((c) => (
              <option key={c} value={c}>
                {COVERAGE_SOURCE_LABELS[c]}
              </option>
            ))}
          </select>
        </label>
        {coverage === 'unknown' && (
          <p className="m-0 text-xs text-amber-700">Nothing charged before Medicare — reads optimistic.</p>
        )}
        {coverage === 'onMedicare' && (
          <>
            {oop > 0 && (
              <p className="m-0 flex flex-wrap items-center gap-2 rounded bg-slate-50 p-2 text-xs text-slate-600">
                {formatWholeDollars(oop / 12)}/mo pre-Medicare out of pocket still recorded; not charged.
                <Button variant="ghost" onClick={() => onPlan((p) => setPreMedicareOop(p, person.id, 0))}>
                  Clear it
                </Button>
              </p>
            )}
            <div
              className="rounded-md border border-slate-200 p-3"
              data-training-id="training-medical-medicare-reading"
            >
              <h3 className="m-0 mb-2 flex items-center gap-1 text-sm font-semibold text-slate-800">
                Medicare — published, not asked
                <Tip text="Charged with Original Medicare or a Medicare Advantage plan. A higher income adds a surcharge, worked out year by year." />
              </h3>
              <div className="grid grid-cols-3 gap-3">
                <div>
                  <span className={LABEL}>Part B or C</span>
                  <span className="block font-mono text-base">{formatWholeDollars(partBNow)}</span>
                  <span className="text-xs text-slate-500">published</span>
                </div>
                <div>
                  <span className={LABEL}>Part D</span>
                  <NumericInput
                    aria-label="Part D"
                    className={`${INPUT} w-24 text-right`}
                    value={partDNow}
                    min={0}
                    step={5}
                    decimals={0}
                    disabled={locked}
                    onChange={(v) => onPlan((p) => setPartDMonthly(p, index, v, perYear))}
                  />
                  <span className="block text-xs text-slate-500">yours to set</span>
                </div>
                <div>
                  <span className={LABEL}>Total</span>
                  <span className="block font-mono text-base">{formatWholeDollars(partBNow + partDNow)}</span>
                  <span className="text-xs text-slate-500">a month</span>
                </div>
              </div>
              <div className="mt-2 flex flex-wrap gap-4 text-xs">
                {(['B', 'D'] as const).map((part) => (
                  <label key={part} className="flex items-center gap-1">
                    <input
                      type="checkbox"
                      checked={isPremiumSsDeducted(plan, index, part)}
                      onChange={(e) => onPlan((p) => setPremiumSsDeduction(p, index, part, e.target.checked))}
                    />
                    Part {part} withheld from Social Security
                  </label>
                ))}
              </div>
            </div>
          </>
        )}
        {coverage !== 'onMedicare' && coverage !== 'va' && (
          <label className="flex items-center gap-2">
            <input
              type="checkbox"
              checked={!!person.chargeMedicareFrom65}
              onChange={(e) =>
                onPlan((p) =>
                  withLines({
                    ...p,
                    individuals: p.individuals.map((x) =>
                      x.id === person.id ? { ...x, chargeMedicareFrom65: e.target.checked } : x,
                    ),
                  }),
                )
              }
            />
            Charge Medicare for {solo ? 'me' : name} from age 65
            <Tip text="The published Part B and Part D premiums are added from the year this person turns 65, raised by health inflation. Nothing is charged before." />
          </label>
        )}
        {coverage !== 'onMedicare' && (
          <div className="flex flex-wrap gap-4">
            {coverage === 'employer' && (
              <Field
                label="Premium, per month"
                tip="Charged every year until Medicare starts."
                note="Today’s dollars, until Medicare"
              >
                <WholeDollars
                  label="Premium, per month"
                  value={employerPremiumMonthly(plan, person)}
                  step={50}
                  placeholder="$0"
                  onChange={(v) => onPlan((p) => setEmployerPremiumMonthly(p, person.id, v))}
                />
              </Field>
            )}
            {coverage === 'aca' && (
              <Field
                label="Benchmark premium, per month"
                tip="The second-lowest-cost Silver plan on the public marketplace, before any subsidy."
                note="Before subsidy"
              >
                <WholeDollars
                  label="Benchmark premium, per month"
                  value={plan.settings.acaSubsidy.benchmarkPremiumMonthly || null}
                  step={50}
                  onChange={(v) =>
                    onPlan((p) => ({
                      ...p,
                      settings: {
                        ...p.settings,
                        acaSubsidy: { ...p.settings.acaSubsidy, benchmarkPremiumMonthly: Math.max(0, v ?? 0) },
                      },
                    }))
                  }
                />
              </Field>
            )}
            <Field label="Out of pocket, per year" tip="Deductibles, co-pays and prescriptions, beyond the premium.">
              <WholeDollars
                label="Out of pocket, per year"
                value={oop || null}
                step={250}
                onChange={(v) => onPlan((p) => setPreMedicareOop(p, person.id, v))}
              />
            </Field>
            {coverage === 'va' && (
              <Field
                label="VA copays, per year"
                tip="Most priority groups pay none. Today's dollars, raised by health inflation."
                note="Today’s dollars"
              >
                <WholeDollars
                  label="VA copays, per year"
                  value={person.vaCoverage.annualCopayTodayDollars}
                  step={100}
                  onChange={(v) =>
                    onPlan((p) => ({
                      ...p,
                      individuals: p.individuals.map((x) =>
                        x.id === person.id
                          ? { ...x, vaCoverage: { ...x.vaCoverage, annualCopayTodayDollars: Math.max(0, v ?? 0) } }
                          : x,
                      ),
                    }))
                  }
                />
              </Field>
            )}
          </div>
        )}
        {depth === 'full' && (
          <OtherMedicalCosts plan={plan} index={index} perYear={perYear} locked={locked} onPlan={onPlan} />
        )}
      </div>
    </SectionPanel>
  );
}

function Field({ label, tip, note, children }: { label: string; tip?: string; note?: string; children: ReactNode }) {
  return (
    <label className="block">
      <span className={`${LABEL} flex items-center gap-1`}>
        {label}
        {tip && <Tip text={tip} />}
      </span>
      {children}
      {note && <span className="block text-[0.68rem] text-slate-500">{note}</span>}
    </label>
  );
}

function OtherMedicalCosts({
  plan,
  index,
  perYear,
  locked,
  onPlan,
}: {
  plan: Plan;
  index: number;
  perYear: PerYear;
  locked: boolean;
  onPlan: (fn: (p: Plan) => Plan) => void;
}) {
  const key = listKeyOf(index);
  const lines = plan.medical[key];
  const [text, setText] = useState('');
  const [amount, setAmount] = useState<number | null>(null);
  const replace = (next: MedicalItem[]) => onPlan((p) => applyMedicalLines(p, index, next, perYear));
  const canAdd = !locked && text.trim() !== '' && (amount ?? 0) > 0;
  const add = () => {
    if (!canAdd) return;
    replace([...lines, newMedicalItem(text.trim(), amount ?? 0, currentYear)]);
    setText('');
    setAmount(null);
  };
  const withheld = withheldMonthly(lines, perYear);
  const total = lines.reduce((s, l) => s + annualOf(l, perYear), 0);

  return (
    <div className="space-y-2 rounded-md border border-slate-200 p-3">
      <h3 className="m-0 flex items-center gap-1 text-sm font-semibold text-slate-800">
        Other medical costs
        <Tip text="Part B and Part D are added for anyone on Medicare; add a line here for anything else they pay — a supplement, a drug plan, dental, vision. A line you add is charged every year from now." />
      </h3>
      <div id="medical-add-premium" className="flex flex-wrap items-end gap-2">
        <Field label="What is it?">
          <input
            type="text"
            aria-label="What is it?"
            className={`${INPUT} w-56`}
            placeholder="Medigap, dental, drug plan…"
            value={text}
            disabled={locked}
            onChange={(e) => setText(e.target.value)}
            onKeyDown={(e) => {
              if (e.key === 'Enter') add();
            }}
          />
        </Field>
        <Field label="Per month">
          <WholeDollars
            label="Per month"
            value={amount}
            step={10}
            placeholder="$0"
            disabled={locked}
            onChange={setAmount}
          />
        </Field>
        <Button onClick={add} disabled={!canAdd}>
          Add
        </Button>
      </div>
      {lines.length === 0 && <p className="m-0 text-xs text-slate-500">Nothing entered yet.</p>}
      <ul className="m-0 list-none space-y-1 p-0">
        {orderMedicalLines(lines).map((l) => (
          <li key={l.id} id={`de-medical-${l.id}`} className="flex flex-wrap items-center gap-2 text-sm">
            {isStandardName(l.description) && (
              <HoverTip text="A standard premium name. It cannot be renamed, but it can be removed.">
                <span aria-label="Standard premium name">🔒</span>
              </HoverTip>
            )}
            <span className="min-w-32 flex-1">{l.description}</span>
            {l.ssDeduction && (
              <HoverTip text="Withheld from the Social Security check">
                <span className="rounded bg-sky-100 px-1 text-xs text-sky-800">SS</span>
              </HoverTip>
            )}
            {isSystemLine(l) ? (
              <span className="font-mono">{formatDollarsCents(l.amount)}</span>
            ) : (
              <NumericInput
                aria-label={`${l.description} amount`}
                className={`${INPUT} w-24 text-right`}
                value={l.amount}
                min={0}
                step={0.01}
                decimals={2}
                nullable={false}
                onChange={(v) => replace(lines.map((x) => (x.id === l.id ? { ...x, amount: v ?? 0 } : x)))}
              />
            )}
            {isSystemLine(l) ? (
              <span className="text-xs text-slate-500">
                {l.frequency === 'monthly' ? '/mo' : (FREQUENCY_SUFFIX[l.frequency] ?? `/${l.frequency}`)} ·{' '}
                {formatDollarsCents(annualOf(l, perYear))}/yr
              </span>
            ) : (
              <FrequencyPicker
                label={`${l.description} frequency`}
                value={{ frequency: l.frequency, weekInterval: l.weekInterval, schedule: l.schedule }}
                onChange={(f) =>
                  replace(
                    lines.map((x) =>
                      x.id === l.id
                        ? {
                            ...x,
                            frequency: f.frequency,
                            weekInterval: f.weekInterval,
                            schedule: f.schedule,
                            timing: null,
                          }
                        : x,
                    ),
                  )
                }
                popoverTitle={l.description || 'Medical cost'}
                triggerContent={
                  <span className="text-xs text-slate-500">
                    {l.frequency === 'monthly' ? '/mo' : (FREQUENCY_SUFFIX[l.frequency] ?? `/${l.frequency}`)} ·{' '}
                    {formatDollarsCents(annualOf(l, perYear))}/yr
                  </span>
                }
              />
            )}
            <DeleteButton
              title="Remove this line"
              label={l.description}
              onDelete={() => replace(lines.filter((x) => x.id !== l.id))}
            >
              ✕
            </DeleteButton>
          </li>
        ))}
      </ul>
      <div className="flex flex-wrap justify-end gap-4 border-t border-slate-100 pt-2 text-xs text-slate-600">
        {withheld > 0 && (
          <span>
            SS deduction <strong>{formatDollarsCents(withheld)}/mo</strong> withheld from SS check
          </span>
        )}
        <span>
          Total annual <strong>{formatDollarsCents(total)}/yr</strong>
        </span>
      </div>
    </div>
  );
}

function HealthInflation({ depth }: { depth: Depth }) {
  const { plan, updatePlan } = usePlanStore();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [hash, setHash] = useState(() => window.location.hash);
  useEffect(() => {
    const on = () => setHash(window.location.hash);
    window.addEventListener('hashchange', on);
    return () => window.removeEventListener('hashchange', on);
  }, []);
  if (depth !== 'full' && hash !== '#pa-health-inflation') return null;
  const rate = plan.retirement.healthInflationRate;
  const general = plan.retirement.inflation.kind === 'constant' ? plan.retirement.inflation.ratePerYear : null;
  const setRate = (r: number) => updatePlan((p) => ({ ...p, retirement: { ...p.retirement, healthInflationRate: r } }));
  const key = 'medical-health-inflation';
  return (
    <SectionPanel
      id="pa-health-inflation"
      title="Health inflation"
      collapsed={isCollapsed(key)}
      onToggleCollapse={() => toggleSection(key)}
      help={
        <LearnMore title="Health inflation">
          <p>
            Medical costs have risen faster than prices in general for decades: premiums, drugs and care follow their
            own trend, not the consumer price index.
          </p>
          <p>
            The plan raises medical premiums and Health-category lines by 5.5 % a year unless you set another rate. When
            general inflation is one rate, “Match general inflation” sets the two equal.
          </p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm" data-training-id="training-medical-health-inflation">
        <p className="m-0 text-slate-700">
          Medical costs rise {(rate * 100).toFixed(1)}%/yr in this plan
          {general !== null &&
            (rate > general
              ? `, vs ${(general * 100).toFixed(1)}% general inflation.`
              : ', no faster than general inflation (optimistic).')}
        </p>
        <div className="flex flex-wrap items-end gap-3">
          <Field
            label="Annual rate"
            tip="Applies to medical premiums and Health-category budget lines. 5.5 % by default, against about 2.5 % for consumer prices."
          >
            <PercentInput
              aria-label="Annual rate"
              className={`${INPUT} w-20 text-right`}
              value={rate}
              min={0}
              max={20}
              step={0.1}
              decimals={3}
              onChange={(r) => setRate(r ?? 0)}
            />
          </Field>
          <HoverTip
            text={
              general !== null
                ? "Match the plan's general inflation rate (legacy behavior)"
                : 'General inflation is a per-year schedule, so there is no single rate to match'
            }
          >
            <Button
              variant="secondary"
              disabled={general === null}
              onClick={() => general !== null && setRate(general)}
            >
              Match general inflation
            </Button>
          </HoverTip>
        </div>
      </div>
    </SectionPanel>
  );
}
