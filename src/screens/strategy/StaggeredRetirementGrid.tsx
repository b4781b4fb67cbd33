// The staggered mode of the timing workroom: every pair of the two people's
// retirement years projected in full (the core's `scanRetirementGrid`, on its own
// worker with progress, the page when no worker starts) and drawn as a grid coloured
// by one metric. Applying a pair adopts exactly the plan that cell was scanned as.
import { useEffect, useRef, useState } from 'react';
import { Button, HoverTip, LearnMore, SectionPanel } from '../../components';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { RetirementGridClient, MAX_GRID_CELLS, gridCellCount } from '../../workers/retirementTimingGrid';
import type { Progress } from '../../workers/protocol';
import { HScrollArea } from '../results/HScrollArea';
import { ScanProgress, YearField } from './StrategyKit';
import {
  clampFromYear,
  clampToYear,
  GRID_METRICS,
  gridCellColour,
  gridDollars,
  gridExtremes,
  personScanRange,
  retirementYearVariant,
  yearCount,
  type GridMetric,
  type TimingGrid,
  type YearRange,
} from './retirementTiming';

function RangeInputs({ name, range, onChange }: { name: string; range: YearRange; onChange: (r: YearRange) => void }) {
  return (
    <div className="flex gap-2">
      <YearField
        label={`${name}: from year`}
        value={range.fromYear}
        onChange={(v) => onChange({ ...range, fromYear: clampFromYear(v, range.toYear, currentYear) })}
      />
      <YearField
        label={`${name}: to year`}
        value={range.toYear}
        onChange={(v) => onChange({ ...range, toYear: clampToYear(v, range.fromYear, currentYear) })}
      />
    </div>
  );
}

export function StaggeredRetirementGrid() {
  const core = useCore();
  const { plan, refData, updatePlan } = usePlanStore();
  const [first, second] = plan.individuals;
  const nameA = first?.name?.trim() || 'Primary';
  const nameB = second?.name?.trim() || 'Spouse';
  const stored = plan.settings.retirementTimingStaggeredRange;
  const [rangeA, setRangeA] = useState<YearRange>(() => stored?.primary ?? personScanRange(core, plan, 0, currentYear));
  const [rangeB, setRangeB] = useState<YearRange>(() => stored?.spouse ?? personScanRange(core, plan, 1, currentYear));
  const [grid, setGrid] = useState<TimingGrid | null>(null);
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<Progress | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [metric, setMetric] = useState<GridMetric>('terminal');
  const [applied, setApplied] = useState<[number, number] | null>(null);
  const client = useRef<RetirementGridClient<TimingGrid> | null>(null);
  useEffect(() => () => client.current?.terminate(), []);

  if (!first || !second) return null;
  const cells = gridCellCount(rangeA, rangeB);
  const tooLarge = cells > MAX_GRID_CELLS;
  const inverted = rangeA.fromYear > rangeA.toYear || rangeB.fromYear > rangeB.toYear;
  const side = (r: YearRange) => (yearCount(r) === 0 ? '?' : String(yearCount(r)));

  const run = () => {
    if (tooLarge || inverted) return;
    setBusy(true);
    setGrid(null);
    setFailure(null);
    setProgress({ done: 0, total: cells });
    client.current ??= new RetirementGridClient<TimingGrid>({ onProgress: setProgress });
    void client.current.run({ plan, refData, currentYear, primaryRange: rangeA, spouseRange: rangeB }).then((r) => {
      if (!r.latest || r.cancelled) return;
      setBusy(false);
      setProgress(null);
      if (r.result) setGrid(r.result);
      else setFailure(r.error ?? 'The grid stopped before it finished.');
    });
    updatePlan((p) => ({
      ...p,
      settings: { ...p.settings, retirementTimingStaggeredRange: { primary: rangeA, spouse: rangeB } },
    }));
  };

  const apply = (p: number, s: number) => {
    updatePlan((current) => retirementYearVariant(core, current, p, s));
    setApplied([p, s]);
  };

  const m = GRID_METRICS.find((x) => x.key === metric) ?? GRID_METRICS[0];
  const values = grid ? grid.cells.flat().map((c) => c.scenario[m.field]) : [];
  const { best, worst } = gridExtremes(values, m.higherIsBetter);
  const bestAt = grid?.[m.best];
  const bestCell = grid && bestAt ? grid.cells[bestAt[0]]?.[bestAt[1]] : undefined;

  return (
    <div className="space-y-3">
      <SectionPanel
        title="Scan range — each spouse's own candidate years"
        hint={`Every cell in the grid below is its own full simulation, so the grid is ${side(rangeA)} × ${side(rangeB)} = ${cells} scenarios. Keep the total to 625 or fewer.`}
        help={
          <LearnMore title="Why two people retiring apart is its own question">
            <p>
              When one person keeps working, one salary continues and often the employer&apos;s health cover with it, so
              the household buys fewer years of cover before Medicare.
            </p>
            <p>
              The two years interact: the later earner&apos;s wages set the tax bracket of every withdrawal in those
              years and, two years later, the Medicare surcharge thresholds.
            </p>
            <p>
              The projection cannot weigh what the years are worth to each of you, nor whether the later job is really
              there to keep.
            </p>
          </LearnMore>
        }
      >
        <div className="flex flex-wrap items-end gap-4">
          <RangeInputs name={nameA} range={rangeA} onChange={setRangeA} />
          <RangeInputs name={nameB} range={rangeB} onChange={setRangeB} />
          <Button disabled={busy || tooLarge || inverted} onClick={run}>
            {busy ? 'Scanning…' : 'Run Scan'}
          </Button>
        </div>
        {tooLarge && (
          <p className="m-0 mt-2 text-sm text-red-700" role="alert">
            Grid too large ({cells} cells, max 625). Narrow one or both ranges.
          </p>
        )}
        {busy && progress && <ScanProgress done={progress.done} total={progress.total} testId="grid-progress" />}
      </SectionPanel>
      {failure && (
        <p className="m-0 rounded-md border border-red-200 bg-red-50 p-3 text-sm text-red-800" role="alert">
          The grid could not be completed: {failure} Your plan is unchanged.
        </p>
      )}
      {applied && (
        <div
          className="flex items-start justify-between gap-3 rounded-md border border-blue-200 bg-blue-50 p-3 text-sm"
          role="status"
        >
          <span>
            Retirement years changed to {nameA} {applied[0]} · {nameB} {applied[1]}. Re-run the scan to see the grid
            reflect it, or navigate to Plan Health to review any new findings.
          </span>
          <Button size="sm" variant="ghost" onClick={() => setApplied(null)}>
            Dismiss
          </Button>
        </div>
      )}
      {!grid && !busy && (
        <div className="rounded-lg border border-slate-200 bg-slate-50 p-3 text-sm text-slate-700">
          <div className="font-medium">💡 How this grid works</div>
          <ul className="mt-1 list-disc space-y-0.5 pl-5">
            <li>
              Rows are {nameA}&apos;s retirement years and columns {nameB}&apos;s; each cell is one exact pair.
            </li>
            <li>
              The household&apos;s overall retirement year (the start of retirement spending, the IRMAA lookback, the
              budget&apos;s change to retirement) is the later of the two.
            </li>
            <li>The metric buttons recolour the grid without a new scan.</li>
            <li>Clicking a cell applies that pair at once, like Apply in the same-year mode.</li>
          </ul>
        </div>
      )}
      {grid && (
        <div className="space-y-2" data-testid="staggered-grid">
          <div className="flex flex-wrap items-center gap-2">
            {GRID_METRICS.map((x) => (
              <Button
                key={x.key}
                size="sm"
                variant={x.key === metric ? 'primary' : 'secondary'}
                aria-pressed={x.key === metric}
                onClick={() => setMetric(x.key)}
              >
                {x.label}
              </Button>
            ))}
            {bestCell && (
              <Button size="sm" variant="secondary" onClick={() => apply(bestCell.primaryYear, bestCell.spouseYear)}>
                Apply best: {nameA} {bestCell.primaryYear} · {nameB} {bestCell.spouseYear}
              </Button>
            )}
          </div>
          <HScrollArea ariaLabel="Retirement year pairs">
            <table className="border-separate border-spacing-1 text-xs">
              <thead>
                <tr>
                  <th className="text-left font-medium text-slate-600">{nameA} ↓</th>
                  <th colSpan={grid.spouseYears.length} className="text-left font-medium text-slate-600">
                    {nameB} retires in →
                  </th>
                </tr>
                <tr>
                  <th />
                  {grid.spouseYears.map((y) => (
                    <th key={y} className="font-medium tabular-nums text-slate-600">
                      {y}
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {grid.cells.map((row, i) => (
                  <tr key={grid.primaryYears[i]}>
                    <th className="pr-1 text-right font-medium tabular-nums text-slate-600">{grid.primaryYears[i]}</th>
                    {row.map((c, j) => {
                      const v = c.scenario[m.field];
                      const isBest = bestAt?.[0] === i && bestAt?.[1] === j;
                      const isCurrent = grid.currentCell[0] === i && grid.currentCell[1] === j;
                      const ring = isBest ? 'ring-2 ring-green-700 font-bold' : isCurrent ? 'ring-1 ring-blue-500' : '';
                      return (
                        <td key={c.spouseYear} className="p-0">
                          <HoverTip
                            text={`${nameA} ${c.primaryYear} · ${nameB} ${c.spouseYear}: ${m.label} ${gridDollars(v)}`}
                          >
                            <button
                              type="button"
                              className={`min-w-16 rounded px-1.5 py-1 tabular-nums ${ring}`}
                              style={{ background: gridCellColour(v, best, worst) }}
                              data-cell={`${c.primaryYear}-${c.spouseYear}`}
                              onClick={() => apply(c.primaryYear, c.spouseYear)}
                            >
                              {isBest ? '★ ' : ''}
                              {gridDollars(v)}
                            </button>
                          </HoverTip>
                        </td>
                      );
                    })}
                  </tr>
                ))}
              </tbody>
            </table>
          </HScrollArea>
          <p className="m-0 text-xs text-slate-600">
            ★ = best {m.label.toLowerCase()} in this grid; blue outline = your plan&apos;s current pair (per-spouse year
            if set, else the plan&apos;s shared retirement year). Click any cell to apply that pair exactly as it was
            simulated — each spouse&apos;s own retirement year moves, retirement spending starts with the later of the
            two, the plan keeps its end year, and wages that stopped the year before a spouse&apos;s old retirement year
            move with it; other income, contributions and spending stay unchanged.
          </p>
        </div>
      )}
    </div>
  );
}
