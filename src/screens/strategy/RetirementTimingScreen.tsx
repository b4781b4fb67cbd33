// Retirement timing: the same plan projected once per candidate retirement year (the
// core's `scanRetirementYears`, in a background worker with progress), laid side by
// side. Apply adopts exactly the plan a row was scanned as (`retirementYearVariant`:
// the plan's end year kept, the wages that stopped with the old year moved), so a
// rescan shows the applied year as current with the same figures.
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import {
  BreadcrumbLink,
  Button,
  CommonScreenHeader,
  EntryViewControls,
  HoverTip,
  LearnMore,
  SectionPanel,
  SegmentedToggle,
  TabStrip,
} from '../../components';
import type { Plan, WhatIfChange } from '../../core/generated/plan';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { upsertWhatIf } from '../../storage/scenarioSets';
import { whatIfEntry } from './saveWhatIf';
import { ProgressCallClient } from '../../workers/progressCall';
import type { Progress } from '../../workers/protocol';
import { HScrollArea } from '../results/HScrollArea';
import {
  clampFromYear,
  clampToYear,
  deltaFromCurrent,
  MAX_SCAN_YEARS,
  PILL_TEXT,
  retirementScanRange,
  retirementYearVariant,
  rowKinds,
  rowTint,
  shownIndices,
  timingDollars,
  TINT_CLASS,
  usesSegmentedRates,
  yearCount,
  type TimingScan,
  type TimingScenario,
  type YearRange,
} from './retirementTiming';
import { StaggeredRetirementGrid } from './StaggeredRetirementGrid';
import { Figure, ScanProgress, YearField } from './StrategyKit';
import { TimingVsLifestyleHelp } from './TimingVsLifestyleHelp';

const LIFETIME_TAX_LABEL = 'Income taxes (lifetime)';

type Figures = 'decision' | 'tax';
type Column = {
  label: string;
  tip: string;
  value: (s: TimingScenario) => number;
  higherIsBetter: boolean;
  render?: (s: TimingScenario) => ReactNode;
};

const TOTAL_COST_TIP =
  'Income tax plus Medicare IRMAA surcharges, less any ACA premium credit. This is the lifetime cost of the candidate retirement date.';

const COLUMNS: Record<Figures, Column[]> = {
  decision: [
    { label: 'Total cost', tip: TOTAL_COST_TIP, value: (s) => s.combinedCost, higherIsBetter: false },
    {
      label: 'Ending balance',
      tip: 'Portfolio value at the shared plan endpoint for this retirement date.',
      value: (s) => s.terminalBalance,
      higherIsBetter: true,
    },
  ],
  tax: [
    {
      label: 'Work IRMAA',
      tip: 'Lifetime total of Medicare IRMAA surcharges caused by pre-retirement employment income.',
      value: (s) => s.workDrivenIrmaaCost,
      higherIsBetter: false,
      render: (s) =>
        s.workDrivenIrmaaCost > 0 ? (
          <span className="text-violet-700">{timingDollars(s.workDrivenIrmaaCost)}</span>
        ) : (
          <span className="text-green-700">$0</span>
        ),
    },
    {
      label: 'Total IRMAA',
      tip: 'Lifetime total of all Medicare IRMAA surcharges above the base premium.',
      value: (s) => s.totalIrmaaSurcharge,
      higherIsBetter: false,
    },
    {
      label: LIFETIME_TAX_LABEL,
      tip: 'Federal, state, county and city income tax, long-term gains, depreciation recapture, the 3.8% net investment income tax and early-withdrawal penalties, summed over the plan. IRMAA and lost ACA subsidies are left out: they are modelled as premiums.',
      value: (s) => s.totalTax,
      higherIsBetter: false,
    },
    {
      label: 'Total cost',
      tip: 'Income tax plus Medicare IRMAA surcharges, less any ACA premium credit.',
      value: (s) => s.combinedCost,
      higherIsBetter: false,
    },
  ],
};

function ScanRange({
  range,
  setRange,
  busy,
  progress,
  onRun,
}: {
  range: YearRange;
  setRange: (r: YearRange) => void;
  busy: boolean;
  progress: Progress | null;
  onRun: () => void;
}) {
  const count = yearCount(range);
  const tooWide = count > MAX_SCAN_YEARS;
  return (
    <SectionPanel
      title="Scan range"
      data-training-id="training-timing-scan-range"
      hint="Pick the range of candidate retirement years to evaluate. Each year inside the range runs a full simulation, so wide ranges take longer — keep it to 25 years or fewer."
      help={
        <LearnMore title="How to read a scan across retirement years">
          <p>
            Each candidate year is one full projection of your plan with one thing moved: the year work stops. The wages
            that end with retirement move with it; spending, savings rates and the plan&apos;s end year stay as they
            are, so the rows compare like with like.
          </p>
          <p>
            Retiring later usually helps on four fronts at once: more years of saving, fewer years drawing on the
            portfolio, a later and larger Social Security claim when the claim follows work, and fewer years of health
            cover to buy before Medicare.
          </p>
          <p>
            The scan cannot tell whether those years of work are really available — health, the job market and the
            employer have a say. Read the table as what each year would be worth if it can be chosen.
          </p>
        </LearnMore>
      }
    >
      <div className="flex flex-wrap items-end gap-3">
        <YearField
          label="From year"
          value={range.fromYear}
          onChange={(v) => setRange({ ...range, fromYear: clampFromYear(v, range.toYear, currentYear) })}
        />
        <YearField
          label="To year"
          value={range.toYear}
          onChange={(v) => setRange({ ...range, toYear: clampToYear(v, range.fromYear, currentYear) })}
        />
        <Button
          data-training-id="training-timing-run-scan-button"
          disabled={busy || tooWide || range.fromYear > range.toYear}
          onClick={onRun}
        >
          {busy ? 'Scanning…' : 'Run Scan'}
        </Button>
      </div>
      <p className="m-0 mt-2 text-xs text-slate-500" data-testid="timing-scan-count">
        {count} scenarios · each runs a full simulation
      </p>
      {tooWide && (
        <p className="m-0 mt-1 text-sm text-red-700" role="alert">
          Range too wide (max 25 years). Reduce the window.
        </p>
      )}
      {busy && progress && progress.total > 0 && (
        <ScanProgress done={progress.done} total={progress.total} testId="timing-scan-progress" />
      )}
    </SectionPanel>
  );
}

function MoneyCell({
  s,
  current,
  column,
  isCurrent,
}: {
  s: TimingScenario;
  current: TimingScenario;
  column: Column;
  isCurrent: boolean;
}) {
  const delta = isCurrent ? null : deltaFromCurrent(column.value(s), column.value(current), column.higherIsBetter);
  return (
    <td className="px-2 py-1.5 text-right tabular-nums" data-col={column.label} data-value={column.value(s)}>
      {column.render ? column.render(s) : timingDollars(column.value(s))}
      {delta && (
        <span className={`ml-1 text-xs ${delta.better ? 'text-green-700' : 'text-red-700'}`}>{delta.text}</span>
      )}
    </td>
  );
}

function ScanTable({
  scan,
  rows,
  figures,
  onApply,
  onSave,
  savedYear,
}: {
  scan: TimingScan;
  rows: number[];
  figures: Figures;
  onApply: (year: number) => void;
  onSave: (year: number) => void;
  savedYear: number | null;
}) {
  const current = scan.scenarios[scan.currentIndex];
  const columns = COLUMNS[figures];
  const head = (label: string, tip: string) => (
    <th
      key={label}
      scope="col"
      className="sticky top-0 bg-white px-2 py-1.5 text-right text-xs font-medium text-slate-600"
    >
      <HoverTip text={tip}>{label}</HoverTip>
    </th>
  );
  return (
    <HScrollArea wrapperClassName="rounded-lg border border-slate-200" ariaLabel="Retirement date comparison">
      <table
        className="w-full min-w-[640px] text-sm"
        data-training-id="training-timing-reading-table"
        data-testid="timing-table"
      >
        <thead>
          <tr>
            <th scope="col" className="sticky top-0 bg-white px-2 py-1.5 text-left text-xs font-medium text-slate-600">
              <HoverTip text="The candidate retirement start year this scenario simulates. Each row re-runs the whole plan with only this year changed.">
                Retire in
              </HoverTip>
            </th>
            <th scope="col" className="sticky top-0 bg-white px-2 py-1.5 text-right text-xs font-medium text-slate-600">
              <HoverTip text="The primary individual's age in that candidate retirement year. (Medicare/IRMAA still doesn't begin until 65 — see the note above the table.)">
                Age then
              </HoverTip>
            </th>
            {columns.map((c) => head(c.label, c.tip))}
            {figures === 'decision' && head('Years lasted', 'Number of plan years before the portfolio depletes.')}
            {head(
              'Decision',
              'Save keeps a date for later comparison. Apply changes the working plan and moves only matching employment income.',
            )}
          </tr>
        </thead>
        <tbody>
          {rows.map((i) => {
            const s = scan.scenarios[i];
            const isCurrent = i === scan.currentIndex;
            return (
              <tr
                key={s.retireYear}
                className={`border-t border-slate-100 ${TINT_CLASS[rowTint(scan, i)]}`}
                data-retire-year={s.retireYear}
                data-current={isCurrent || undefined}
              >
                <td className="px-2 py-1.5">
                  <span className="tabular-nums">{s.retireYear}</span>
                  {rowKinds(scan, i).map((k) =>
                    k === 'normal' ? null : k === 'bestCombined' ? (
                      <HoverTip
                        key={k}
                        text="Lowest income tax PLUS Medicare IRMAA surcharges, less any ACA premium credit — what this retirement date actually costs."
                      >
                        <span className="ml-1 rounded-full bg-green-100 px-1.5 text-xs text-green-800">
                          {PILL_TEXT[k]}
                        </span>
                      </HoverTip>
                    ) : (
                      <span
                        key={k}
                        className="ml-1 rounded-full bg-slate-100 px-1.5 text-xs text-slate-700"
                        data-pill={k}
                      >
                        {PILL_TEXT[k]}
                      </span>
                    ),
                  )}
                </td>
                <td className="px-2 py-1.5 text-right tabular-nums">{s.primaryAgeAtRetirement}</td>
                {columns.map((c) => (
                  <MoneyCell key={c.label} s={s} current={current} column={c} isCurrent={isCurrent} />
                ))}
                {figures === 'decision' && (
                  <td
                    className={`px-2 py-1.5 text-right tabular-nums ${s.moneyLastedFullHorizon ? 'text-green-700' : 'text-red-700'}`}
                  >
                    {s.yearsLasted}
                  </td>
                )}
                <td className="px-2 py-1.5 text-right">
                  {isCurrent ? (
                    <span className="text-xs font-semibold text-green-800">✓ Active</span>
                  ) : (
                    <span className="inline-flex gap-1">
                      <Button size="sm" variant="ghost" onClick={() => onSave(s.retireYear)}>
                        {savedYear === s.retireYear ? 'Saved' : 'Save scenario'}
                      </Button>
                      <Button size="sm" variant="secondary" onClick={() => onApply(s.retireYear)}>
                        Apply
                      </Button>
                    </span>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </HScrollArea>
  );
}

function ScanResult({
  scan,
  plan,
  onApply,
  onSave,
  savedYear,
}: {
  scan: TimingScan;
  plan: Plan;
  onApply: (year: number) => void;
  onSave: (year: number) => void;
  savedYear: number | null;
}) {
  const core = useCore();
  const [view, setView] = useState<'shortlist' | 'all'>('shortlist');
  const [figures, setFigures] = useState<Figures>('decision');
  const segmented = useMemo(() => usesSegmentedRates(core, plan), [core, plan]);
  const rows = shownIndices(scan, view);
  const current = scan.scenarios[scan.currentIndex];
  const cheapest = scan.scenarios[scan.bestByCombinedCostIndex];
  const richest = scan.scenarios[scan.bestByTerminalIndex];
  const endYear = scan.scenarios[0]?.planEndYear;
  const moved = [...new Set(scan.scenarios.flatMap((s) => s.movedIncomeStreams))];
  const figuresName = figures === 'decision' ? 'Decision essentials' : 'Tax and Medicare';
  return (
    <section className="space-y-3" aria-label="Retirement date comparison">
      <div className="flex flex-wrap items-end justify-between gap-2">
        <div>
          <div className="text-xs font-medium uppercase tracking-wide text-slate-500">Retirement date comparison</div>
          <h2 className="m-0 text-lg font-semibold">Choose the date to discuss</h2>
        </div>
        <EntryViewControls
          sectionsLabel="Candidate dates"
          sectionsControl={
            <SegmentedToggle
              value={view}
              onChange={setView}
              options={[
                { value: 'shortlist', label: 'Decision shortlist' },
                { value: 'all', label: `All ${scan.scenarios.length} dates` },
              ]}
            />
          }
          detailHeading="Figures"
          detailLabel={figuresName}
          detailControl={
            <SegmentedToggle
              value={figures}
              onChange={setFigures}
              aria-label="Figures to compare"
              options={[
                { value: 'decision', label: 'Decision essentials' },
                { value: 'tax', label: 'Tax and Medicare' },
              ]}
            />
          }
        />
      </div>
      <div className="grid gap-3 sm:grid-cols-2 lg:grid-cols-4">
        <Figure label="Current plan" value={current.retireYear} line={`Age ${current.primaryAgeAtRetirement}`} />
        <Figure
          label="Lowest total cost"
          value={cheapest.retireYear}
          line={`${timingDollars(cheapest.combinedCost)} lifetime`}
        />
        <Figure
          label="Highest ending balance"
          value={richest.retireYear}
          line={`${timingDollars(richest.terminalBalance)} at plan end`}
        />
        <Figure
          label="Dates being compared"
          value={rows.length}
          line={view === 'shortlist' ? 'Decision shortlist' : 'Full scan'}
        />
      </div>
      {segmented && (
        <p className="m-0 text-sm text-amber-800" data-training-id="training-timing-segmented-rates">
          This plan uses a segmented rate schedule, so candidate years are directionally useful rather than perfectly
          like-for-like.
        </p>
      )}
      <ScanTable scan={scan} rows={rows} figures={figures} onApply={onApply} onSave={onSave} savedYear={savedYear} />
      <details className="text-sm text-slate-700">
        <summary className="cursor-pointer font-medium">Comparison notes</summary>
        <div className="mt-2 space-y-1">
          <p className="m-0">
            Each row is a complete plan simulation for one retirement year. All dollar figures are lifetime totals
            through {endYear ?? 'the plan end year'}; deltas compare that candidate with the current plan.
          </p>
          <p className="m-0">
            <strong>Save scenario</strong> keeps a date as a saved what-if on But What If without changing the working
            plan.
          </p>
          <p className="m-0">
            <strong>Apply</strong> adopts the date exactly as its row was simulated: the plan keeps its end year, and
            only employment income that stopped the year before the old retirement year moves with it.
          </p>
          {moved.length > 0 && <p className="m-0">Income that moves with retirement: {moved.join(', ')}.</p>}
        </div>
      </details>
    </section>
  );
}

function SameYearScan() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const [range, setRange] = useState<YearRange>(
    () => plan.settings.retirementTimingRange ?? retirementScanRange(core, plan, currentYear),
  );
  const [scan, setScan] = useState<TimingScan | null>(null);
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [applied, setApplied] = useState<number | null>(null);
  const [savedYear, setSavedYear] = useState<number | null>(null);
  const [saveRefusal, setSaveRefusal] = useState<string | null>(null);
  const client = useRef<ProgressCallClient | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  const run = () => {
    const scanned = { ...range };
    setScan(null);
    setFailure(null);
    setBusy(true);
    setProgress({ done: 0, total: yearCount(scanned) });
    client.current ??= new ProgressCallClient();
    void client.current
      .run<TimingScan>('scanRetirementYears', { plan, refData, currentYear, ...scanned }, setProgress)
      .then((r) => {
        if (!r.latest) return;
        setBusy(false);
        setProgress(null);
        if (r.result) setScan(r.result);
        else setFailure(r.error ?? 'The scan stopped before it finished.');
      });
    updatePlan((p) => ({ ...p, settings: { ...p.settings, retirementTimingRange: scanned } }));
  };

  const apply = (year: number) => {
    updatePlan((p) => retirementYearVariant(core, p, year, year));
    setApplied(year);
  };

  // The date kept as a saved what-if; the working plan is not changed.
  const save = (year: number) => {
    const changes: WhatIfChange[] = [{ kind: 'retireYear', person: 'primary', year }];
    if (plan.individuals.length >= 2) changes.push({ kind: 'retireYear', person: 'spouse', year });
    const saved = whatIfEntry(
      core,
      plan,
      {
        id: `strategy-retirement-${year}`,
        name: `What if retirement begins in ${year}?`,
        description:
          'Saved from the Retirement Timing comparison. The working plan remains unchanged until this date is adopted.',
      },
      changes,
    );
    if ('reason' in saved) {
      setSaveRefusal(saved.reason);
      return;
    }
    const entry = saved.entry;
    updatePlan((p) => upsertWhatIf(p, entry));
    setSavedYear(year);
    setSaveRefusal(null);
  };

  return (
    <>
      <ScanRange range={range} setRange={setRange} busy={busy} progress={progress} onRun={run} />
      {failure && (
        <p
          className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800"
          role="alert"
          data-testid="timing-scan-failure"
        >
          The scan could not be completed: {failure} Your plan is unchanged.
        </p>
      )}
      {applied !== null && (
        <div
          className="flex items-start justify-between gap-3 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm"
          role="status"
          data-testid="timing-applied"
        >
          <span>
            Retirement year changed to {applied}. Re-run the scan to see updated deltas, or navigate to Plan Health to
            review any new findings.
          </span>
          <Button size="sm" variant="ghost" onClick={() => setApplied(null)}>
            Dismiss
          </Button>
        </div>
      )}
      {savedYear !== null && !saveRefusal && (
        <p className="m-0 text-sm text-slate-700" role="status" data-testid="timing-saved">
          Retirement in {savedYear} is saved as a possibility. The working plan is unchanged.
        </p>
      )}
      {saveRefusal && (
        <p className="m-0 rounded-md border border-amber-200 bg-amber-50 p-3 text-sm text-amber-900" role="alert">
          {saveRefusal}
        </p>
      )}
      {scan && scan.scenarios.length > 0 && (
        <ScanResult scan={scan} plan={plan} onApply={apply} onSave={save} savedYear={savedYear} />
      )}
    </>
  );
}

export default function RetirementTimingScreen() {
  const { plan, updatePlan } = usePlanStore();
  const couple = plan.individuals.length >= 2;
  const mode = couple ? plan.settings.retirementTimingMode : 'same';
  return (
    <div className="take2-workspace-screen space-y-4" data-testid="retirement-timing-screen">
      <CommonScreenHeader
        eyebrow="Plan / Retirement timing"
        heading="Retirement Timing"
        question="When does work become optional without asking the plan to carry too much?"
        summary="Compare retirement dates over the same plan horizon, preserve promising dates as scenarios, and change the working plan only after the client decides."
        actions={
          <>
            <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/but-what-if">
              Open saved scenarios
            </BreadcrumbLink>
            <BreadcrumbLink className="text-sm text-blue-600 hover:underline" to="/ss-optimizer">
              Claim timing
            </BreadcrumbLink>
          </>
        }
      />
      <TimingVsLifestyleHelp />
      {couple && (
        <TabStrip
          tabs={[
            { id: 'same', label: 'Same year' },
            { id: 'staggered', label: "Staggered — each spouse's own year" },
          ]}
          active={mode}
          onChange={(id) =>
            updatePlan((p) => ({
              ...p,
              settings: { ...p.settings, retirementTimingMode: id === 'staggered' ? 'staggered' : 'same' },
            }))
          }
        />
      )}
      {mode === 'staggered' ? <StaggeredRetirementGrid /> : <SameYearScan />}
    </div>
  );
}
