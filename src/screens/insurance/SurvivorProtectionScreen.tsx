// Survivor protection: how much additional life cover lets the survivor keep the
// target living standard if one person dies in a given year. The core solves one need
// curve per spouse in a background worker; this screen draws them, estimates a term
// premium for each peak, and can record a peak as a recommended (not yet held) term
// policy on the plan, with undo. The solve itself writes nothing.
import { useMemo, useState } from 'react';
import {
  CartesianGrid,
  Legend,
  Line,
  LineChart,
  ReferenceLine,
  ResponsiveContainer,
  Tooltip,
  XAxis,
  YAxis,
} from 'recharts';
import { hasScreen } from '../../app/AppRoutes';
import { nowIsoString } from '../../app/dates';
import { logError, logRecovered } from '../../app/diagnostics';
import { screenOfAddress } from '../../app/routeTable';
import { LifeClientIntake } from './LifeClientIntake';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  ConfirmModal,
  EntryViewControls,
  HoverTip,
  LearnMore,
  NumericInput,
  SectionPanel,
  SegmentedToggle,
  useCollapsedSections,
  useModalA11y,
} from '../../components';
import { ageInYear } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import {
  adoptionPreview,
  adoptionUndoSummary,
  estateCheckForCover,
  estimateTermLifePremium,
  needSolvePlanHash,
  type AdoptionUndoSummary,
} from '../../core/insurance';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { isSolveStale, type ContingencyOptions, type NeedCurve } from '../../workers/contingency';
import { withNamedRefData } from '../../workers/refData';
import { useContingencySolve } from '../../workers/useContingencySolve';
import { formatCurrency, formatCurrencyCompact } from '../results/format';
import { usePinToMeeting } from '../workspace/usePinToMeeting';
import { Field, INPUT_CLASS } from './fields';
import {
  adoptEdit,
  faceFromField,
  INSURED,
  needChartNotes,
  needChartRows,
  peakFigure,
  peakOf,
  personLabel,
  pinSummary,
  premiumLine,
  TERM_LENGTHS,
  undoEdit,
  type Insured,
} from './survivorProtection';

type View = 'decision' | 'setup' | 'client-notes' | 'analysis';
type TargetBasis = ContingencyOptions['targetBasis'];
type Granularity = ContingencyOptions['granularity'];

const SHARED_LIVING_FACTOR = 1.6;
const LINK = 'font-medium text-blue-700 underline';
const GREEN = '#15803d';
const RED = '#dc2626';

/** A link to a screen this build draws; its words as plain text while the route is pending. */
function ScreenLink({ to, children }: { to: string; children: string }) {
  if (screenOfAddress(to, hasScreen) === null) return <>{children}</>;
  return (
    <BreadcrumbLink className={LINK} to={to}>
      {children}
    </BreadcrumbLink>
  );
}

function birthYear(plan: Plan, id: Insured): number | null {
  const dob = plan.individuals.find((p) => p.id === id)?.dateOfBirth;
  const year = dob ? Number(dob.slice(0, 4)) : NaN;
  return Number.isFinite(year) ? year : null;
}

function NeedDot(props: { cx?: number; cy?: number; payload?: { infeasible: boolean; need: number | null } }) {
  const { cx, cy, payload } = props;
  if (cx === undefined || cy === undefined || payload?.need == null) return null;
  return <circle cx={cx} cy={cy} r={3.5} fill={payload.infeasible ? RED : GREEN} stroke="white" strokeWidth={1} />;
}

function NeedChart({ plan, curve, name }: { plan: Plan; curve: NeedCurve; name: string }) {
  const rows = useMemo(() => needChartRows(curve), [curve]);
  if (curve.points.length === 0) return <p className="m-0 text-sm text-slate-600">No horizon to sweep for {name}.</p>;
  const scenario = plan.retirement.survivorScenario;
  const born = birthYear(plan, curve.insured);
  const markerAge = scenario?.deceasedId === curve.insured && born !== null ? scenario.deceasedYear - born : null;
  const showInForce = curve.points.some((p) => p.inForceFaceToday > 0);
  const notes = needChartNotes(curve);
  return (
    <div data-testid={`need-chart-${curve.insured}`}>
      <h3 className="m-0 mb-1 text-sm font-semibold text-slate-800">If {name} dies at age…</h3>
      <ResponsiveContainer width="100%" height={260}>
        <LineChart data={rows} margin={{ top: 12, right: 12, bottom: 14, left: 4 }}>
          <CartesianGrid stroke="var(--chart-grid, #e2e8f0)" vertical={false} />
          <XAxis
            dataKey="deathAge"
            type="number"
            domain={['dataMin', 'dataMax']}
            allowDecimals={false}
            tick={{ fontSize: 11 }}
            label={{ value: 'Death age', position: 'insideBottom', offset: -8, fontSize: 11 }}
          />
          <YAxis tick={{ fontSize: 11 }} tickFormatter={(v: number) => formatCurrencyCompact(v)} width={56} />
          <Tooltip
            labelFormatter={(age) => `Death at age ${String(age)}`}
            formatter={(v) => (v == null ? '—' : formatCurrency(Number(v)))}
          />
          <Legend verticalAlign="top" wrapperStyle={{ fontSize: 11, paddingBottom: 4 }} />
          <Line
            name="Additional coverage needed"
            dataKey="need"
            stroke={GREEN}
            strokeWidth={2}
            dot={<NeedDot />}
            activeDot={{ r: 4 }}
            connectNulls={false}
            isAnimationActive={false}
          />
          {showInForce && (
            <Line
              name="In-force coverage paying at this age"
              dataKey="inForce"
              stroke={GREEN}
              strokeDasharray="5 4"
              strokeWidth={1.5}
              dot={{ r: 2 }}
              isAnimationActive={false}
            />
          )}
          {markerAge !== null && (
            <ReferenceLine
              x={markerAge}
              stroke="#64748b"
              strokeDasharray="4 3"
              label={{ value: 'Survivor scenario', position: 'insideTopRight', fontSize: 10 }}
            />
          )}
        </LineChart>
      </ResponsiveContainer>
      {notes.map((n) => (
        <p key={n} className="m-0 mt-1 text-xs text-slate-600">
          {n}
        </p>
      ))}
    </div>
  );
}

function AdoptActions({
  curve,
  undo,
  onAdopt,
  onUndo,
}: {
  curve: NeedCurve;
  undo: AdoptionUndoSummary | null;
  onAdopt: () => void;
  onUndo: () => void;
}) {
  if (!(peakOf(curve) > 0))
    return <p className="m-0 text-sm text-slate-600">No additional coverage needed at any point on this curve.</p>;
  return (
    <div className="flex flex-wrap items-center gap-2">
      <Button
        size="sm"
        onClick={onAdopt}
        data-training-id="training-survivor-protection-adopt-button"
        data-testid={`adopt-${curve.insured}`}
      >
        {undo ? 'Update recommendation…' : 'Add this coverage to my plan…'}
      </Button>
      {undo &&
        (undo.blockedByInForceCoverage ? (
          <span className="text-xs text-slate-600">
            Marked in force on the Assets screen — it is real coverage now, so this recommendation can no longer be
            undone here.
          </span>
        ) : (
          <Button size="sm" variant="secondary" onClick={onUndo} data-testid={`undo-${curve.insured}`}>
            Undo ({formatCurrencyCompact(undo.adoptedFace)} from {undo.appliedAt.slice(0, 10)})
          </Button>
        ))}
    </div>
  );
}

function AdoptDialog({
  plan,
  curve,
  name,
  refData,
  onConfirm,
  onClose,
}: {
  plan: Plan;
  curve: NeedCurve;
  name: string;
  refData: string | undefined;
  onConfirm: (face: number, term: number) => void;
  onClose: () => void;
}) {
  const core = useCore();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const preview = useMemo(() => adoptionPreview(core, plan, curve, currentYear), [core, plan, curve]);
  const [face, setFace] = useState(preview.faceAmount);
  const [term, setTerm] = useState(preview.termYears);
  const endYear = preview.issueYear + term - 1;
  const estate = useMemo(() => {
    try {
      return estateCheckForCover(core, plan, { currentYear, faceAmount: face, coverageEndYear: endYear }, refData);
    } catch (e) {
      logRecovered('SurvivorProtectionScreen.estateCheck', e);
      return null;
    }
  }, [core, plan, face, endYear, refData]);
  const blocked = preview.blockedByInForceCoverage;
  const estateWarns = estate && (estate.crossesExemption || estate.alreadyOverExemption);
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label={`Add coverage on ${name} to your plan`}
        data-training-id="training-survivor-adopt-modal"
        className="max-h-[90vh] w-full max-w-[34rem] overflow-y-auto rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="border-b border-slate-200 px-5 py-3">
          <h2 className="m-0 text-base font-semibold text-slate-900">Add coverage on {name} to your plan</h2>
          <p className="m-0 mt-1 text-xs text-slate-600">
            Review before anything is written. Nothing changes until you press Confirm.
          </p>
        </div>
        <div className="space-y-3 px-5 py-4 text-sm text-slate-700">
          {blocked ? (
            <div className="rounded-md border border-red-200 bg-red-50 p-3 text-red-900">
              <div className="font-semibold">Can&apos;t adopt — real coverage already recorded</div>
              <p className="m-0 mt-1">
                You&apos;ve already marked coverage on {name} as actually in force. Adopting would overwrite that real
                record with a fresh recommendation — edit or remove it directly on the Assets screen instead if you want
                to change it.
              </p>
            </div>
          ) : (
            <>
              {preview.replacesExisting && (
                <p className="m-0">
                  Replaces your previous recommendation of {formatCurrency(preview.replacesExisting.faceAmount)} — the
                  earlier one is saved so you can undo back to it.
                </p>
              )}
              <div className="grid gap-3 sm:grid-cols-2">
                <Field label="Face amount $">
                  <NumericInput
                    className={INPUT_CLASS}
                    aria-label="Face amount $"
                    min={0}
                    step={1000}
                    decimals={2}
                    value={face}
                    onChange={(v: number | null) => setFace((f) => faceFromField(v, f))}
                  />
                </Field>
                <Field label="Term length">
                  <select
                    className={INPUT_CLASS}
                    aria-label="Term length"
                    value={term}
                    onChange={(e) => setTerm(Number(e.target.value))}
                  >
                    {TERM_LENGTHS.map((t) => (
                      <option key={t} value={t}>
                        {t} years
                      </option>
                    ))}
                  </select>
                </Field>
              </div>
              <p className="m-0 text-xs text-slate-600">
                Defaults to the curve&apos;s peak need and a term long enough to stay in force through the last year the
                curve shows a need{preview.needThroughYear !== null ? ` (${preview.needThroughYear})` : ''} — both are
                starting points, not locks. This term covers {preview.issueYear}–{endYear}. A level-term policy pays one
                flat face amount for its whole term, whatever the need in a given year.
              </p>
              {preview.needThroughYear !== null && endYear < preview.needThroughYear && (
                <p className="m-0 text-xs font-medium text-amber-800" data-testid="adopt-term-short">
                  This term ends in {endYear}; the need runs through {preview.needThroughYear}.
                </p>
              )}
              <div className="rounded-md border border-amber-200 bg-amber-50 p-3 text-amber-900">
                <div className="font-semibold">This records a recommendation, not coverage you hold</div>
                <p className="m-0 mt-1 text-xs">
                  The entry is saved as not yet in force. The need curve keeps showing the full need until you tick
                  &quot;in force&quot; on the Assets screen after a policy is actually bought.
                </p>
              </div>
              {estate && estateWarns && (
                <div className="rounded-md border border-orange-200 bg-orange-50 p-3 text-orange-900">
                  <div className="font-semibold">
                    {estate.alreadyOverExemption
                      ? 'Your estate is already over the federal exemption'
                      : 'This coverage would push your estate over the federal exemption'}
                  </div>
                  <p className="m-0 mt-1 text-xs">
                    Largest projected estate while in force ({estate.measuredYear}):{' '}
                    {formatCurrency(estate.totalEstateBefore)} → {formatCurrency(estate.totalEstateAfter)} with this
                    coverage added, against a {formatCurrency(estate.exemption)} exemption.
                  </p>
                  <p className="m-0 mt-1 text-xs">
                    A death benefit on a jointly owned policy counts in the insured&apos;s gross estate; a trust as
                    owner (an irrevocable life insurance trust, ILIT) keeps it out. Set the owner on the Assets screen
                    after adopting.
                  </p>
                </div>
              )}
            </>
          )}
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <Button variant="secondary" size="sm" onClick={onClose}>
            Cancel
          </Button>
          {!blocked && (
            <Button size="sm" onClick={() => onConfirm(face, term)}>
              Confirm
            </Button>
          )}
        </div>
      </div>
    </div>
  );
}

function UndoDialog({
  summary,
  onConfirm,
  onCancel,
}: {
  summary: AdoptionUndoSummary;
  onConfirm: () => void;
  onCancel: () => void;
}) {
  const restore = summary.willRestore === 'previous';
  return (
    <ConfirmModal
      title="Undo this recommendation?"
      confirmLabel={restore ? 'Restore previous recommendation' : 'Remove recommendation'}
      body={
        <div className="space-y-2">
          <p className="m-0">
            {restore
              ? `Restores the previous recommendation of ${formatCurrency(summary.previousFace ?? 0)} that this one replaced.`
              : `Removes the recommendation of ${formatCurrency(summary.adoptedFace)} entirely — nothing existed at this id before it.`}
          </p>
          {summary.editedSince && (
            <p className="m-0">
              You changed this entry (now{' '}
              {summary.currentFace === null ? 'removed' : formatCurrency(summary.currentFace)}) since adopting it —
              undoing will discard that edit.
            </p>
          )}
        </div>
      }
      onConfirm={onConfirm}
      onCancel={onCancel}
    />
  );
}

export default function SurvivorProtectionScreen() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const couple = plan.individuals.length >= 2;
  const namedRefData = withNamedRefData(core, { refData: refData as unknown }).refData as string | undefined;
  const solve = useContingencySolve(plan, refData);
  const meeting = usePinToMeeting();
  const { isCollapsed, toggleSection } = useCollapsedSections();
  const [view, setView] = useState<View>('decision');
  const [targetBasis, setTargetBasis] = useState<TargetBasis>('smoothedStandard');
  const [granularity, setGranularity] = useState<Granularity>('coarse');
  const [premiumTerm, setPremiumTerm] = useState(20);
  const [adoptTarget, setAdoptTarget] = useState<Insured | null>(null);
  const [undoTarget, setUndoTarget] = useState<Insured | null>(null);
  const [pinned, setPinned] = useState(false);
  const [solvedHash, setSolvedHash] = useState<string | null>(null);

  const options: ContingencyOptions = {
    currentYear,
    targetBasis,
    sharedLivingFactor: SHARED_LIVING_FACTOR,
    granularity,
  };
  const settingsStale = isSolveStale(solve.solvedWith, options);
  const result = solve.result && !settingsStale ? solve.result : null;
  const planHash = useMemo(() => needSolvePlanHash(core, plan), [core, plan]);
  const planStale = result !== null && solvedHash !== null && solvedHash !== planHash;
  // The need setup and the coverage analysis exist only for a couple; the analysis only
  // with a result.
  const shownView: View =
    view === 'analysis' && !result ? 'decision' : couple || view === 'client-notes' ? view : 'decision';

  const primaryPeak = peakOf(result?.primary);
  const spousePeak = peakOf(result?.spouse);
  const anyNeed = primaryPeak > 0 || spousePeak > 0;
  const undoSummaries = useMemo(
    () => ({
      primary: adoptionUndoSummary(core, plan, 'primary'),
      spouse: adoptionUndoSummary(core, plan, 'spouse'),
    }),
    [core, plan],
  );

  const startRun = () => {
    setSolvedHash(planHash);
    solve.run(options);
  };

  const pin = async () => {
    if (!result) return;
    const ok = await meeting.pin({
      featureId: 'survivor-protection',
      route: '/survivor-protection',
      title: 'Survivor protection gap',
      summary: pinSummary(plan, result),
      audience: 'advisor-only',
    });
    if (ok) {
      setPinned(true);
      setTimeout(() => setPinned(false), 2000);
    } else {
      logRecovered('survivorProtection.pinToMeeting', new Error('The meeting pin was not written.'));
    }
  };

  const applyEdit = (tag: string, edit: (p: Plan) => Plan) => {
    updatePlan((p) => {
      try {
        return edit(p);
      } catch (e) {
        logError(tag, e);
        return p;
      }
    });
  };

  const confirmAdopt = (insured: Insured, face: number, term: number) => {
    applyEdit(
      'SurvivorProtectionScreen.confirmAdopt',
      adoptEdit(core, { insured, faceAmount: Math.round(face), termYears: term, currentYear }, nowIsoString()),
    );
    setAdoptTarget(null);
  };

  const confirmUndo = (insured: Insured) => {
    applyEdit('SurvivorProtectionScreen.confirmUndo', undoEdit(core, insured));
    setUndoTarget(null);
  };

  const viewOptions: Array<{ value: View; label: string }> = [
    { value: 'decision', label: 'Decision' },
    ...(couple ? [{ value: 'setup' as const, label: 'Need setup' }] : []),
    { value: 'client-notes', label: 'Client notes' },
    ...(couple && result ? [{ value: 'analysis' as const, label: 'Coverage analysis' }] : []),
  ];

  const staleLine = planStale ? (
    <p className="m-0 text-sm text-amber-800" data-testid="survivor-plan-stale">
      The plan has changed since the last solve — recompute to bring the curves up to date.
    </p>
  ) : null;

  const smoothing = plan.retirement.spendingPolicy.kind === 'consumptionSmoothing';
  const adoptCurve = adoptTarget && result ? result[adoptTarget] : null;
  const undoSummary = undoTarget ? undoSummaries[undoTarget] : null;

  return (
    <div className="take2-workspace-screen space-y-4" data-route="/survivor-protection">
      <CommonScreenHeader
        eyebrow="Survivor protection"
        heading={<span data-training-id="training-survivor-protection-heading">Survivor Protection</span>}
        question="If one person dies, what coverage keeps the survivor's plan intact?"
        actions={
          <>
            <EntryViewControls
              displayLabel="Show"
              displayControl={
                <SegmentedToggle
                  aria-label="Survivor protection view"
                  value={shownView}
                  options={viewOptions}
                  onChange={setView}
                />
              }
            />
            {screenOfAddress('/agency-life-insurance', hasScreen) !== null && (
              <BreadcrumbLink className={LINK} to="/agency-life-insurance">
                Compare policy types
              </BreadcrumbLink>
            )}
            {meeting.available && result && anyNeed && (
              <HoverTip text="Capture the survivor gap for the next client meeting">
                <Button
                  size="sm"
                  variant="secondary"
                  data-training-id="training-survivor-add-to-meeting"
                  onClick={() => void pin()}
                >
                  {pinned ? 'Added to meeting' : 'Add to meeting'}
                </Button>
              </HoverTip>
            )}
          </>
        }
      />

      {shownView === 'decision' && (
        <section
          aria-label="Survivor protection decision"
          className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
        >
          {!couple ? (
            <>
              <div className="text-base font-semibold text-slate-800">
                A survivor analysis needs both people in the household
              </div>
              <p className="m-0 text-sm text-slate-700">
                Add the spouse in <ScreenLink to="/individuals">Household</ScreenLink>, then return here to size the
                coverage need.
              </p>
            </>
          ) : !result ? (
            <>
              <div className="text-base font-semibold text-slate-800">Size the survivor coverage need</div>
              <p className="m-0 text-sm text-slate-700">
                The calculation tests each possible death year and estimates the coverage needed to preserve the
                survivor&apos;s target standard.
              </p>
              <Button onClick={startRun} disabled={solve.running} data-testid="survivor-size-need">
                {solve.running ? 'Sizing need...' : 'Size protection need'}
              </Button>
              {solve.running && solve.progress && (
                <p className="m-0 text-xs text-slate-600">
                  {solve.progress.done}/{solve.progress.total} candidate years solved…
                </p>
              )}
              {solve.error && <p className="m-0 text-sm text-red-700">{solve.error}</p>}
            </>
          ) : (
            <>
              <div className="grid gap-4 sm:grid-cols-2" data-testid="survivor-figures">
                {INSURED.map((id) => {
                  const curve = result[id];
                  if (!curve) return null;
                  const f = peakFigure(curve);
                  return (
                    <div key={id} data-testid={`survivor-figure-${id}`}>
                      <div className="text-xs text-slate-500">{personLabel(plan, id)}</div>
                      <div className="text-2xl font-semibold tabular-nums text-slate-900">{f.figure}</div>
                      <div className="text-xs text-slate-600">{f.detail}</div>
                    </div>
                  );
                })}
              </div>
              <p className="m-0 text-sm text-slate-700">
                Each amount is the additional coverage needed if that person dies at the stated age. It is not a
                standing household shortfall.
              </p>
              {staleLine}
              <Button variant="secondary" size="sm" onClick={() => setView('analysis')}>
                Review coverage analysis
              </Button>
            </>
          )}
        </section>
      )}

      {shownView === 'client-notes' && <LifeClientIntake />}

      {couple && shownView === 'setup' && (
        <div data-training-id="training-survivor-protection-sweep-setup">
          <SectionPanel
            title="Set up the sweep"
            collapsed={isCollapsed('survivor-protection-sweep-setup')}
            onToggleCollapse={() => toggleSection('survivor-protection-sweep-setup')}
            help={
              <LearnMore title="Set up the sweep">
                <p>
                  The target standard is what the survivor should be able to keep spending each year, per adult, in
                  today&apos;s dollars. &quot;Smoothed living standard&quot; uses the plan&apos;s adopted
                  consumption-smoothing standard when that is its spending policy, and otherwise solves the highest
                  steady standard the plan can fund. &quot;Current budget&quot; takes the Discretionary lines you typed,
                  divided by the shared-living factor of {SHARED_LIVING_FACTOR} for two people.
                </p>
                <p>
                  Coarse tests the first and last years, every fourth year and the years around each required minimum
                  distribution start and the survivor&apos;s 65th birthday; fine tests every year of the horizon.
                </p>
                <p>
                  Each candidate year is its own search over many full projections, so the solve runs only when you ask
                  for it, in the background, and the screen stays usable meanwhile.
                </p>
              </LearnMore>
            }
          >
            <div className="space-y-3">
              <div className="grid gap-3 md:grid-cols-2">
                <Field label="Target standard">
                  <select
                    className={INPUT_CLASS}
                    aria-label="Target standard"
                    value={targetBasis}
                    onChange={(e) => setTargetBasis(e.target.value as TargetBasis)}
                  >
                    <option value="smoothedStandard">
                      Smoothed living standard{smoothing ? ' (adopted)' : ' (solved fresh)'}
                    </option>
                    <option value="currentBudget">Current budget (typed Discretionary total)</option>
                  </select>
                </Field>
                <Field label="Granularity">
                  <select
                    className={INPUT_CLASS}
                    aria-label="Granularity"
                    value={granularity}
                    onChange={(e) => setGranularity(e.target.value as Granularity)}
                  >
                    <option value="coarse">Coarse (threshold-snapped, faster)</option>
                    <option value="fine">Fine (every year, slower)</option>
                  </select>
                </Field>
              </div>
              <Button
                onClick={startRun}
                disabled={solve.running}
                data-training-id="training-survivor-protection-recompute-button"
                data-testid="survivor-solve"
              >
                {solve.running ? 'Solving…' : result ? 'Recompute' : 'Solve'}
              </Button>
              {solve.running && solve.progress && (
                <p className="m-0 text-xs text-slate-600" data-testid="survivor-progress">
                  {solve.progress.done}/{solve.progress.total} candidate years solved…
                </p>
              )}
              {!solve.running && settingsStale && (
                <p className="m-0 text-sm text-amber-800">Settings changed since the last solve — recompute.</p>
              )}
              {!solve.running && staleLine}
              {solve.error && <p className="m-0 text-sm text-red-700">{solve.error}</p>}
            </div>
          </SectionPanel>
        </div>
      )}

      {couple && shownView === 'analysis' && result && (
        <div className="space-y-4" data-testid="survivor-analysis">
          <p className="m-0 text-sm">
            <ScreenLink to="/insurance-surrender">
              Already hold a cash-value policy? Compare keeping it against surrendering and investing.
            </ScreenLink>
          </p>
          {staleLine}
          <SectionPanel
            title="Insurance need by death age"
            hint="One chart per spouse — the additional coverage (beyond any in-force term already on the plan) that funds the target standard if death happens at that age."
            collapsed={isCollapsed('survivor-protection-need-chart')}
            onToggleCollapse={() => toggleSection('survivor-protection-need-chart')}
            help={
              <LearnMore title="Insurance need by death age">
                <p>
                  Each point is its own solve: the plan is projected with that death and a candidate term policy on the
                  person who dies, and the face amount is bisected until the smallest one that keeps the money lasting
                  to the end of the plan is found to within $1,000.
                </p>
                <p>
                  The curve usually falls to $0 at later ages, as savings grow and fewer survivor years remain to fund.
                </p>
                <p>
                  A year in which the plan already runs short with both people alive has no point: that is a spending
                  question, and no life cover fixes it.
                </p>
                <p>
                  The curve is deterministic — one projection at the plan&apos;s own returns per trial — and is not
                  weighted by the chance of dying at each age.
                </p>
              </LearnMore>
            }
          >
            <div className="grid gap-6 lg:grid-cols-2">
              {INSURED.map((id) => {
                const curve = result[id];
                if (!curve) return null;
                return (
                  <div key={id} className="space-y-2">
                    <NeedChart plan={plan} curve={curve} name={personLabel(plan, id)} />
                    <AdoptActions
                      curve={curve}
                      undo={undoSummaries[id]}
                      onAdopt={() => setAdoptTarget(id)}
                      onUndo={() => setUndoTarget(id)}
                    />
                  </div>
                );
              })}
            </div>
          </SectionPanel>
          {anyNeed && (
            <PremiumPanel
              plan={plan}
              result={result}
              term={premiumTerm}
              onTerm={setPremiumTerm}
              collapsed={isCollapsed('survivor-protection-premium')}
              onToggle={() => toggleSection('survivor-protection-premium')}
            />
          )}
        </div>
      )}

      {adoptTarget && adoptCurve && (
        <AdoptDialog
          plan={plan}
          curve={adoptCurve}
          name={personLabel(plan, adoptTarget)}
          refData={namedRefData}
          onConfirm={(face, term) => confirmAdopt(adoptTarget, face, term)}
          onClose={() => setAdoptTarget(null)}
        />
      )}
      {undoTarget && undoSummary && (
        <UndoDialog
          summary={undoSummary}
          onConfirm={() => confirmUndo(undoTarget)}
          onCancel={() => setUndoTarget(null)}
        />
      )}
    </div>
  );
}

function PremiumPanel({
  plan,
  result,
  term,
  onTerm,
  collapsed,
  onToggle,
}: {
  plan: Plan;
  result: NonNullable<ReturnType<typeof useContingencySolve>['result']>;
  term: number;
  onTerm: (term: number) => void;
  collapsed: boolean;
  onToggle: () => void;
}) {
  const core = useCore();
  const lines = INSURED.flatMap((id) => {
    const curve = result[id];
    const person = plan.individuals.find((p) => p.id === id);
    if (!curve || !person?.dateOfBirth) return [];
    const age = ageInYear(core, person.dateOfBirth, currentYear);
    const peak = peakOf(curve);
    const premium =
      peak > 0 ? estimateTermLifePremium(core, { age, faceAmount: peak, termYears: term, sex: person.sex }) : null;
    return [{ id, text: premiumLine(personLabel(plan, id), peak, term, age, premium) }];
  });
  return (
    <SectionPanel
      title="Indicative premium"
      collapsed={collapsed}
      onToggleCollapse={onToggle}
      help={
        <LearnMore title="Indicative premium">
          <p>
            A ballpark for level term cover at each person&apos;s peak need, priced at the age they are this year, from
            published monthly rates for a healthy non-smoker (the average of men&apos;s and women&apos;s rates when sex
            is not set). Health, tobacco use and the carrier move a real quote a long way from this.
          </p>
          <p>Published rates start at age 20 and stop before 70, so no estimate is given outside those ages.</p>
        </LearnMore>
      }
    >
      <div className="space-y-2 text-sm text-slate-800">
        <Field label="Term length">
          <select
            className={`${INPUT_CLASS} max-w-[10rem]`}
            aria-label="Premium term length"
            value={term}
            onChange={(e) => onTerm(Number(e.target.value))}
          >
            {TERM_LENGTHS.map((t) => (
              <option key={t} value={t}>
                {t} years
              </option>
            ))}
          </select>
        </Field>
        {lines.map((l) => (
          <p key={l.id} className="m-0" data-testid={`premium-${l.id}`}>
            {l.text}
          </p>
        ))}
        <p className="m-0 text-xs text-slate-500">
          Estimate only — not a quote. See &quot;Learn more&quot; for the sourced rate data this ballpark is built from.
        </p>
      </div>
    </SectionPanel>
  );
}
