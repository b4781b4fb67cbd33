// The income screen: everything that comes into the household other than investment
// returns, entered one figure per person and kind ("By source") or stream by stream.
import { useMemo, useState } from 'react';
import {
  ChartButton,
  CommonScreenHeader,
  EntryViewControls,
  LearnMore,
  NumericInput,
  ReportButton,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useScrollToHash,
} from '../../components';
import { yearOfDate } from '../../core/engine';
import type { LumpSumIncome, Plan, RecurringIncome } from '../../core/generated/plan';
import { ScreenSectionsButton, ScreenSectionsDialog, useScreenSections } from '../../app/ScreenSections';
import type { ScreenSectionOption } from '../../app/screenSections';
import { STORAGE_KEYS } from '../../storage/keys';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { INPUT_CLASS } from './CatalogPicker';
import { formatMonthly, formatMonthlyAsAnnualShort, titleCaseWords, wholeDollars } from './format';
import { retirementYearOf } from './householdCore';
import {
  entriesOutsideBoxes,
  groupOf,
  isRecurring,
  ownerWord,
  pauseStream,
  phaseDown,
  removeEntry,
  replaceEntry,
  setSourceFlat,
  SOURCE_KINDS,
  sourceId,
  sourceYears,
  writeSourceBox,
  type IncomeGroup,
  type Person,
  type SourceKind,
  type SourcePerson,
} from './income';
import { EarningsTestWarning } from './EarningsTestWarning';
import { useHiddenForPlan } from '../health/useHiddenForPlan';
import { earningsTestConflicts } from '../../core/health';
import { AddIncomeCatalog, type IncomePreset, type NewIncome } from './IncomeCatalog';
import { IncomeChartsDialog } from './IncomeCharts';
import { OneTimeRow, PauseDialog, PhaseDownDialog, SocialSecurityCard, StreamRow } from './IncomeRows';
import { SavedFlag, scrollToElement, useJustAdded, useSavedFlash } from './SavedFlag';

type Depth = 'sources' | 'streams';

/** The sections the user may hide; each is offered once it has something to show. */
const INCOME_SECTIONS: ScreenSectionOption[] = [
  {
    id: 'social-security',
    label: 'Social Security',
    question: 'Do you want to show the Social Security section?',
    unavailableHint: 'Appears once a Social Security stream exists.',
  },
  {
    id: 'government',
    label: 'Government & Benefit Programs',
    question: 'Do you want to show Railroad Retirement and VA benefit income?',
    unavailableHint: 'Appears once this plan has a railroad or VA benefit.',
  },
  {
    id: 'pensions',
    label: 'Pensions & Annuities',
    question: 'Do you want to show pension and annuity income?',
    unavailableHint: 'Appears once this plan has a pension or annuity.',
  },
  {
    id: 'work',
    label: 'Work & Business',
    question: 'Do you want to show wages, business income, and royalties?',
    unavailableHint: 'Appears once this plan has work or business income.',
  },
  {
    id: 'other-recurring',
    label: 'Other Recurring Income',
    question: "Do you want to show recurring income that isn't in a named category?",
    unavailableHint: 'Appears once this plan has uncategorized recurring income.',
  },
  {
    id: 'one-time-events',
    label: 'One-time events',
    question: 'Do you want to show one-time income such as an inheritance, gift, or bonus?',
    unavailableHint: 'Appears once this plan has a one-time event.',
  },
  {
    id: 'earnings-test',
    label: 'SSA earnings-test warning',
    question: 'Do you want to show Social Security earnings-test warnings when this plan triggers them?',
    unavailableHint: 'Appears only when under-FRA Social Security overlaps earned income.',
  },
  {
    id: 'rental-note',
    label: 'Rental income note',
    question: 'Do you want to show the reminder that rental income is modeled from the Rental Property screen?',
    unavailableHint: 'Appears after at least one rental property is configured.',
  },
];

const SECTIONS: Array<{ id: string; group: IncomeGroup; title: string; icon: string; help: string }> = [
  {
    id: 'income-social-security',
    group: 'social-security',
    title: 'Social Security',
    icon: '🏛️',
    help: 'Each person’s benefit, the age they claim it and what Medicare takes from the check. Up to 85% of it is taxable, depending on your other income.',
  },
  {
    id: 'income-government',
    group: 'government',
    title: 'Government & Benefit Programs',
    icon: '🚂',
    help: 'Railroad Retirement and VA benefits, each with its own tax rule and cost-of-living adjustment.',
  },
  {
    id: 'income-pensions',
    group: 'pensions',
    title: 'Pensions & Annuities',
    icon: '🏦',
    help: 'Lifetime payments from an employer plan or an annuity you own. Many do not rise with inflation; a survivor percentage keeps part of it for the spouse left behind.',
  },
  {
    id: 'income-work',
    group: 'work',
    title: 'Work & Business',
    icon: '💼',
    help: 'Wages, business profit and royalties. Earned income before full retirement age can hold back Social Security under the SSA earnings test.',
  },
  {
    id: 'income-other-recurring',
    group: 'other',
    title: 'Other Recurring Income',
    icon: '💵',
    help: 'Recurring income that is not in a named category: a lodger, a board seat, payments from a trust.',
  },
];

export default function IncomeScreen() {
  const core = useCore();
  const { plan, result, updatePlan } = usePlanStore();
  const hiddenFeatures = useHiddenForPlan().features;
  const { saved, flash } = useSavedFlash();
  const { justAdded, mark } = useJustAdded();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [catalogOpen, setCatalogOpen] = useState(false);
  useScrollToHash();
  const [chartsOpen, setChartsOpen] = useState(false);
  const [open, setOpen] = useState<Set<string>>(new Set());
  const [phaseFor, setPhaseFor] = useState<string | null>(null);
  const [pauseFor, setPauseFor] = useState<string | null>(null);
  const depth: Depth = plan.settings.incomeEntry.depth;

  const edit = (fn: (p: Plan) => Plan) => {
    updatePlan(fn);
    flash();
  };
  const setDepth = (d: Depth) =>
    updatePlan((p) => ({ ...p, settings: { ...p.settings, incomeEntry: { ...p.settings.incomeEntry, depth: d } } }));
  const toggleOpen = (id: string) =>
    setOpen((s) => {
      const n = new Set(s);
      if (n.has(id)) n.delete(id);
      else n.add(id);
      return n;
    });

  const recurring = plan.income.filter(isRecurring);
  const oneTime = plan.income.filter((e): e is LumpSumIncome => e.kind === 'lumpSum');
  const conflicts = useMemo(() => earningsTestConflicts(core, plan), [core, plan]);
  const sections = useScreenSections({
    storageKey: STORAGE_KEYS.incomeSectionPrefs,
    options: INCOME_SECTIONS,
    availability: {
      ...Object.fromEntries(
        SECTIONS.map((x) => [x.id.replace(/^income-/, ''), recurring.some((e) => groupOf(e) === x.group)]),
      ),
      'one-time-events': oneTime.length > 0,
      'earnings-test': conflicts.length > 0,
      'rental-note': plan.rentals.length > 0,
    },
    screenLabel: 'Income',
  });
  const { monthly: total, guaranteedMonthly: guaranteed } = useMemo(
    () => core.fn('recurringIncomeTotals', { plan }),
    [core, plan],
  );

  const addIncome = (preset: IncomePreset, n: NewIncome) => {
    setCatalogOpen(false);
    const id = `${preset.kind === 'lumpSum' ? 'lump' : 'inc'}-${Date.now()}`;
    const entry: Plan['income'][number] =
      preset.kind === 'lumpSum'
        ? {
            kind: 'lumpSum',
            id,
            description: preset.description,
            attributedTo: n.attributedTo,
            year: n.startYear,
            amountTodayDollars: n.amount,
            taxTreatment: preset.taxTreatment,
          }
        : {
            kind: 'recurring',
            id,
            description: preset.description,
            attributedTo: n.attributedTo,
            monthlyAmountTodayDollars: n.amount,
            startYear: n.startYear,
            startMonth: n.startMonth,
            stopYear: n.stopYear,
            stopMonth: n.stopMonth,
            escalation: preset.escalation ?? { kind: 'inflation' },
            taxTreatment: preset.taxTreatment,
            category: preset.category ?? null,
            taxablePercent: null,
            ssaPia: null,
            ssaClaimAge: null,
            ssaClaimAgeMonths: null,
            ssGrossMonthly: null,
            timing: null,
            survivorBenefitPercent: 0,
            frequency: 'monthly',
          };
    edit((p) => ({ ...p, income: [...p.income, entry] }));
    setOpen((s) => new Set(s).add(id));
    mark(id);
    scrollToElement(`de-income-${id}`, 'center');
  };

  const phaseStream = recurring.find((e) => e.id === phaseFor);
  const pauseStreamEntry = recurring.find((e) => e.id === pauseFor);
  const survivorCandidate = recurring.find((e) => e.taxTreatment !== 'social-security' && e.attributedTo !== 'joint');

  const rowProps = (e: RecurringIncome) => ({
    entry: e,
    plan,
    open: open.has(e.id ?? ''),
    highlighted: justAdded === e.id,
    onToggle: () => toggleOpen(e.id ?? ''),
    onChange: (change: Partial<RecurringIncome>) => edit((p) => replaceEntry(p, e.id ?? '', change)),
    onRemove: () => edit((p) => removeEntry(p, e.id ?? '')),
  });

  return (
    <div className="take2-workspace-screen income-screen" data-route="/income">
      <CommonScreenHeader
        eyebrow="Plan / Income"
        heading={<span data-training-id="training-income-heading">Income</span>}
        actions={
          <>
            <SavedFlag saved={saved} />
            <EntryViewControls
              sectionsControl={
                <ScreenSectionsButton sections={sections} trainingId="training-income-sections-button" />
              }
              detailLabel={depth === 'sources' ? 'By source' : 'Stream by stream'}
              detailControl={
                <SegmentedToggle
                  aria-label="Income detail level"
                  value={depth}
                  options={[
                    { value: 'sources', label: 'By source' },
                    { value: 'streams', label: 'Stream by stream' },
                  ]}
                  onChange={setDepth}
                />
              }
            />
            <ChartButton data-training-id="training-income-chart-button" onClick={() => setChartsOpen(true)} />
            <ReportButton />
          </>
        }
        metrics={[
          {
            label: 'Recurring income',
            value: formatMonthly(total),
            detail: total > 0 ? formatMonthlyAsAnnualShort(total) : 'None recorded',
            trainingId: 'training-income-total',
          },
          {
            label: 'Guaranteed for life',
            value: formatMonthly(guaranteed),
            detail: <span title="Streams classified to continue regardless of markets.">Market-independent</span>,
            trainingId: 'training-income-certainty',
          },
          {
            label: 'Recurring streams',
            value: recurring.length,
            detail: depth === 'sources' ? 'Source totals' : 'Stream by stream',
          },
        ]}
      />
      <div className="income-entry-panel mt-3 flex flex-col gap-3">
        <Ledger plan={plan} onAdd={() => setCatalogOpen(true)} />
        {sections.isVisible('earnings-test') && (
          <EarningsTestWarning
            conflicts={conflicts}
            annualLimit={plan.retirement.ssaEarningsTestAnnualLimit}
            onLimitChange={(limit) =>
              edit((p) => ({ ...p, retirement: { ...p.retirement, ssaEarningsTestAnnualLimit: limit } }))
            }
          />
        )}
        {sections.isVisible('rental-note') && !Object.hasOwn(hiddenFeatures, 'rental') && (
          <p className="m-0 rounded-md border border-slate-200 bg-slate-50 px-3 py-2 text-sm text-slate-700">
            Rental income from {plan.rentals.length} propert{plan.rentals.length === 1 ? 'y' : 'ies'} is modeled on the
            Assets screen, not here.
          </p>
        )}
        {depth === 'sources' ? (
          <BySource
            plan={plan}
            drawn={result?.yearResults.find((y) => y.year === plan.retirement.startYear)?.actualWithdrawal ?? null}
            onWrite={edit}
            onShowStreams={() => setDepth('streams')}
          />
        ) : plan.income.length === 0 ? (
          <p className="text-sm text-slate-500">No income yet.</p>
        ) : (
          <>
            {SECTIONS.map((s) => {
              const entries = recurring.filter((e) => groupOf(e) === s.group);
              if (entries.length === 0 || !sections.isVisible(s.id.replace(/^income-/, ''))) return null;
              const sum = entries.reduce((a, e) => a + e.monthlyAmountTodayDollars, 0);
              return (
                <SectionPanel
                  key={s.id}
                  id={s.id}
                  data-training-id={
                    s.group === 'social-security' ? 'training-income-social-security-section' : undefined
                  }
                  title={
                    <span className="inline-flex items-center gap-2">
                      <span aria-hidden>{s.icon}</span>
                      {s.title}
                      <span className="rounded-full bg-emerald-50 px-2 text-xs font-normal text-emerald-800">
                        {formatMonthly(sum)} total
                      </span>
                    </span>
                  }
                  help={
                    <LearnMore title={s.title}>
                      <p>{s.help}</p>
                    </LearnMore>
                  }
                  collapsed={isCollapsed(s.id)}
                  onToggleCollapse={() => toggleSection(s.id)}
                >
                  <div className="flex flex-col gap-2">
                    {entries.map((e) =>
                      s.group === 'social-security' ? (
                        <SocialSecurityCard key={e.id} {...rowProps(e)} />
                      ) : (
                        <StreamRow
                          key={e.id}
                          {...rowProps(e)}
                          firstSurvivorCandidate={survivorCandidate?.id === e.id}
                          onPhaseDown={() => setPhaseFor(e.id ?? null)}
                          onPause={() => setPauseFor(e.id ?? null)}
                        />
                      ),
                    )}
                  </div>
                </SectionPanel>
              );
            })}
            {sections.isVisible('one-time-events') && (
              <SectionPanel
                id="income-one-time-events"
                title={
                  <span className="inline-flex items-center gap-2">
                    <span aria-hidden>💰</span>
                    One-Time Events
                    <span className="rounded-full bg-emerald-50 px-2 text-xs font-normal text-emerald-800">
                      {oneTime.length} {oneTime.length === 1 ? 'event' : 'events'}
                    </span>
                  </span>
                }
                help={
                  <LearnMore title="One-Time Events">
                    <p>An inheritance, a gift or a bonus: money that arrives once, in the year you give.</p>
                  </LearnMore>
                }
                collapsed={isCollapsed('income-one-time-events', { defaultCollapsed: true })}
                onToggleCollapse={() => toggleSection('income-one-time-events', { defaultCollapsed: true })}
              >
                <div className="flex flex-col gap-2">
                  {oneTime.map((e) => (
                    <OneTimeRow
                      key={e.id}
                      entry={e}
                      plan={plan}
                      open={open.has(e.id ?? '')}
                      highlighted={justAdded === e.id}
                      onToggle={() => toggleOpen(e.id ?? '')}
                      onChange={(change) => edit((p) => replaceEntry(p, e.id ?? '', change))}
                      onRemove={() => edit((p) => removeEntry(p, e.id ?? ''))}
                    />
                  ))}
                </div>
              </SectionPanel>
            )}
          </>
        )}
      </div>
      {sections.isOpen && <ScreenSectionsDialog sections={sections} />}
      {catalogOpen && <AddIncomeCatalog plan={plan} onClose={() => setCatalogOpen(false)} onAdd={addIncome} />}
      {chartsOpen && <IncomeChartsDialog result={result} plan={plan} onClose={() => setChartsOpen(false)} />}
      {phaseStream && (
        <PhaseDownDialog
          stream={phaseStream}
          onClose={() => setPhaseFor(null)}
          onApply={(reduced, start, stop) => {
            edit((p) => phaseDown(p, phaseStream.id ?? '', reduced, start, stop, `phased-${Date.now()}`));
            setPhaseFor(null);
          }}
        />
      )}
      {pauseStreamEntry && (
        <PauseDialog
          stream={pauseStreamEntry}
          onClose={() => setPauseFor(null)}
          onApply={(pause, resume) => {
            edit((p) => pauseStream(p, pauseStreamEntry.id ?? '', pause, resume, `resumed-${Date.now()}`));
            setPauseFor(null);
          }}
        />
      )}
    </div>
  );
}

function Ledger({ plan, onAdd }: { plan: Plan; onAdd: () => void }) {
  const rows = [...plan.income.filter(isRecurring), ...plan.income.filter((e) => e.kind === 'lumpSum')];
  return (
    <section
      aria-label="Income source ledger"
      className="income-source-ledger rounded-lg border border-slate-200 bg-white"
    >
      <div className="income-source-ledger__header flex items-center gap-3 border-b border-slate-200 px-4 py-3">
        <div className="min-w-0 flex-1">
          <div className="income-source-ledger__eyebrow text-[0.68rem] font-bold text-slate-500 uppercase">
            At a glance
          </div>
          <h2 className="m-0 text-base font-semibold text-slate-800">Income sources</h2>
        </div>
        <span className="text-xs text-slate-500">
          {rows.length} {rows.length === 1 ? 'source' : 'sources'}
        </span>
        <button
          type="button"
          id="income-add-income"
          data-training-id="training-income-add-button"
          className="income-source-ledger__actions rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800"
          onClick={onAdd}
        >
          + Add income
        </button>
      </div>
      {rows.length === 0 ? (
        <p className="income-source-ledger__empty m-0 px-4 py-3 text-sm text-slate-500">No income sources yet.</p>
      ) : (
        <ul className="income-source-ledger__rows m-0 list-none divide-y divide-slate-100 p-0">
          {rows.map((e) => (
            <li key={e.id}>
              <a
                href={`#de-income-${e.id}`}
                className="income-source-ledger__row grid grid-cols-[1fr_auto_auto] items-center gap-4 px-4 py-2 text-sm text-slate-800 no-underline hover:bg-slate-50"
              >
                {isRecurring(e) ? (
                  <>
                    <span className="min-w-0">
                      <span className="income-source-ledger__name block truncate font-semibold">
                        {e.description || 'Unnamed income'}
                      </span>
                      <span className="block text-xs text-slate-500">
                        {ownerWord(e.attributedTo)} · {titleCaseWords(e.taxTreatment)}
                      </span>
                    </span>
                    <span className="text-right">
                      <span className="block font-semibold">{formatMonthly(e.monthlyAmountTodayDollars)}</span>
                      <span className="block text-xs text-slate-500">
                        {formatMonthlyAsAnnualShort(e.monthlyAmountTodayDollars)}
                      </span>
                    </span>
                    <span className="w-28 text-right">
                      <span className="block">
                        {e.startYear}–{e.stopYear ?? 'ongoing'}
                      </span>
                      <span className="block text-xs text-slate-500">Active years</span>
                    </span>
                  </>
                ) : (
                  <>
                    <span className="min-w-0">
                      <span className="income-source-ledger__name block truncate font-semibold">
                        {e.description || 'One-time receipt'}
                      </span>
                      <span className="block text-xs text-slate-500">{ownerWord(e.attributedTo)} · One-time</span>
                    </span>
                    <span className="text-right">
                      <span className="block font-semibold">{wholeDollars(e.amountTodayDollars)}</span>
                      <span className="block text-xs text-slate-500">today's dollars</span>
                    </span>
                    <span className="w-28 text-right">
                      <span className="block">{e.year}</span>
                      <span className="block text-xs text-slate-500">Receipt year</span>
                    </span>
                  </>
                )}
              </a>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}

const SOURCE_LINE: Record<SourceKind, (start: number, stop: number | null, flat: boolean) => string> = {
  salary: (_s, stop) => `Counted until ${stop}, the year before they retire.`,
  socialSecurity: (s) => `Starts ${s} — retirement, or 62, whichever is later. Set a real claim age stream by stream.`,
  pension: (s, _t, flat) =>
    flat
      ? `Starts ${s}. Paid at the same figure for life, so it buys less each year.`
      : `Starts ${s}. Rises with inflation each year.`,
  annuity: (s, _t, flat) =>
    flat
      ? `Starts ${s}. Paid at the same figure for life, so it buys less each year.`
      : `Starts ${s}. Rises with inflation each year.`,
  other: () => 'Counted from now on — rent from a lodger, a board seat, a small royalty.',
};

function BySource({
  plan,
  drawn,
  onWrite,
  onShowStreams,
}: {
  plan: Plan;
  drawn: number | null;
  onWrite: (fn: (p: Plan) => Plan) => void;
  onShowStreams: () => void;
}) {
  const core = useCore();
  const outside = entriesOutsideBoxes(plan);
  const people = plan.individuals.length
    ? plan.individuals
    : [{ id: 'primary' as const, name: '', dateOfBirth: '' } as Plan['individuals'][number]];
  return (
    <>
      <SectionPanel
        className="income-entry-editor"
        title="What comes in"
        hint="One figure each for salary, Social Security, pension, annuity and anything else — per person, monthly, in today's dollars."
      >
        <div className="grid grid-cols-1 gap-3 lg:grid-cols-2">
          {people.map((person) => {
            const who: SourcePerson = {
              retirementYear: retirementYearOf(core, plan, person.id),
              birthYear: person.dateOfBirth ? yearOfDate(core, person.dateOfBirth) : null,
            };
            const name = person.name || person.id;
            return (
              <div key={person.id} className="rounded-lg border border-slate-200 p-3">
                <div className="text-[0.68rem] font-bold text-slate-500 uppercase">Income, each month</div>
                <div className="text-base font-semibold text-slate-800">{name}</div>
                <p className="m-0 mb-2 text-xs text-slate-500">
                  Monthly, in today’s dollars. Leave a box empty for anything they do not have.
                </p>
                <div className="flex flex-col gap-3">
                  {SOURCE_KINDS.map(({ kind, label }) => {
                    const id = sourceId(person.id as Person, kind);
                    const entry = plan.income.find((e) => e.id === id && isRecurring(e)) as RecurringIncome | undefined;
                    const years = entry
                      ? { startYear: entry.startYear, stopYear: entry.stopYear ?? null }
                      : sourceYears(kind, who, currentYear);
                    const flat = entry ? entry.escalation.kind === 'none' : true;
                    return (
                      <div key={kind}>
                        <label className="block text-xs font-semibold text-slate-600">
                          {label}
                          <NumericInput
                            className={`${INPUT_CLASS} mt-0.5`}
                            aria-label={`${name} — ${label}, monthly, today's dollars`}
                            min={0}
                            step={50}
                            placeholder="$0"
                            value={entry?.monthlyAmountTodayDollars ?? null}
                            onChange={(v) => {
                              if (v === (entry?.monthlyAmountTodayDollars ?? null)) return;
                              onWrite((p) => writeSourceBox(p, person.id as Person, kind, v, who, currentYear));
                            }}
                          />
                        </label>
                        {(kind === 'pension' || kind === 'annuity') && (
                          <label className="mt-1 flex items-center gap-2 text-xs text-slate-600">
                            <input
                              type="checkbox"
                              disabled={!entry}
                              checked={flat}
                              onChange={(e) => onWrite((p) => setSourceFlat(p, id, e.target.checked))}
                            />
                            This {label.toLowerCase()} does not rise with inflation
                          </label>
                        )}
                        <div className="mt-0.5 text-xs text-slate-500">
                          {SOURCE_LINE[kind](years.startYear, years.stopYear, flat)}
                        </div>
                      </div>
                    );
                  })}
                </div>
              </div>
            );
          })}
        </div>
      </SectionPanel>
      <div className="rounded-lg border border-emerald-200 bg-emerald-50 p-3" data-training-id="training-income-drawn">
        <div className="text-sm font-semibold text-emerald-900">✓ From your investments — worked out, not asked</div>
        {drawn === null ? (
          <p className="m-0 text-sm text-emerald-900">
            Shown here once your plan has been projected. There is nothing to type.
          </p>
        ) : (
          <p className="m-0 text-sm text-emerald-900">
            <strong>{wholeDollars(drawn / 12)}</strong> a month in {plan.retirement.startYear}. It is worked out from
            your balances and your spending, so there is nothing to type here.
          </p>
        )}
      </div>
      {outside.length > 0 && (
        <div className="rounded-lg border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900">
          <strong>You have income the boxes above cannot hold</strong>
          <p className="m-0 mt-1">
            {outside.map((e) => e.description || 'Unnamed income').join(', ')} — still here, still counted, and still
            exactly as you left {outside.length > 1 ? 'them' : 'it'}.
          </p>
          <button type="button" className="mt-2 text-sm text-blue-700 underline" onClick={onShowStreams}>
            See every stream
          </button>
        </div>
      )}
    </>
  );
}
