// Typed facade over the core's report figures: the engine viewer's steps and a year's
// view of them, with the viewer's two number forms; the one-year overview. The records are generated from
// core/reports/schema/.
import type { CoreCall, VelCore } from './index';
import type { Plan } from './generated/plan';
import type { SimulateCallOptions } from './generated/projection';
import type { Finding } from './generated/health';
import type { MonteCarloOptions } from './generated/risk';
import type {
  BrochureAccent,
  BrochureFigures,
  EngineStep,
  EngineYearView,
  FullReportFigures,
  LeafPoint,
  LeafSource,
  MedicareCostSummary,
  QuickEditRecord,
  RecordSpan,
  YearOverview,
} from './generated/reports';

export type {
  EngineStep,
  EngineStepView,
  EngineYearView,
  StepRow,
  StepSummary,
  StepTable,
  TraceLine,
  TraceSection,
} from './generated/reports';

/** The sixteen steps the engine runs for every projected year, in their order. */
export function engineSteps(core: VelCore): EngineStep[] {
  return core.fn('engineSteps', {});
}

/**
 * What each of the sixteen steps computed in one year of the plan's projection (the
 * same run as `simulate` with the same options); null when the projection has no
 * such year.
 */
export function engineYearView(
  core: VelCore,
  plan: Plan,
  year: number,
  options: SimulateCallOptions = {},
  refData?: string,
): EngineYearView | null {
  return core.fn('engineYearView', { plan, year, options, ...(refData ? { refData } : {}) });
}

export function formatTraceDollars(core: VelCore, amount: number): string {
  return core.fn('formatTraceDollars', { amount });
}

export function formatTracePercent(core: VelCore, fraction: number): string {
  return core.fn('formatTracePercent', { fraction });
}

export type { MedicareCostSummary, MedicareCostYear } from './generated/reports';

/**
 * What Medicare costs the household over the plan's projection (taken with
 * `currentYear` as today): each premium year with the income year that set its
 * surcharge, settled or open, and the room to the tier boundaries around it.
 */
export function summarizeMedicareCost(
  core: VelCore,
  plan: Plan,
  currentYear: number,
  refData?: string,
): MedicareCostSummary {
  return core.fn('summarizeMedicareCost', { plan, currentYear, ...(refData ? { refData } : {}) });
}

export type {
  FlowDiagram,
  FlowLink,
  FlowNode,
  LeafPoint,
  LeafSource,
  LeafSourceKind,
  MapLeaf,
  YearOverview,
  YearView,
  YearViewNode,
  YearViewRow,
} from './generated/reports';

/**
 * One year of the plan's projection (the same run as `simulate` with the same options)
 * as the overview's nine boxes and its cash-flow, balance-sheet and portfolio diagrams;
 * the findings are counted on the boxes their location names. Null when the projection
 * has no such year.
 */
export function yearOverview(
  core: VelCore,
  plan: Plan,
  year: number,
  findings: Finding[] | null,
  options: SimulateCallOptions = {},
): YearOverview | null {
  return core.fn('yearOverview', { plan, year, options, ...(findings ? { findings } : {}) });
}

/** The box row labels that are not zero, to the dollar, in at least one projection year. */
export function everActiveLabels(core: VelCore, plan: Plan, options: SimulateCallOptions = {}): string[] {
  return core.fn('everActiveLabels', { plan, options });
}

/** One figure source's amount in every projection year (0 where it has none). */
export function leafTrend(
  core: VelCore,
  plan: Plan,
  source: Pick<LeafSource, 'kind' | 'id'>,
  label: string,
  options: SimulateCallOptions = {},
): LeafPoint[] {
  return core.fn('leafTrend', { plan, kind: source.kind, id: source.id ?? '', label, options });
}

export type { QuickEditRecord, RecordSpan } from './generated/reports';

/** The safe fields of the record behind a figure; null when the plan no longer holds it. */
export function quickEditRecord(core: VelCore, plan: Plan, source: LeafSource): QuickEditRecord | null {
  return core.fn('quickEditRecord', { plan, kind: source.kind, id: source.id ?? '', list: source.list ?? '' });
}

/** An income record's years; null for any other record. */
export function recordSpan(core: VelCore, plan: Plan, source: LeafSource): RecordSpan | null {
  return core.fn('recordSpan', { plan, kind: source.kind, id: source.id ?? '' });
}

/**
 * The plan with that one record changed, or the sentence saying why nothing was saved
 * (checked before anything is written).
 */
export function quickEdit(
  core: VelCore,
  plan: Plan,
  source: LeafSource,
  edit: QuickEditRecord,
): { plan: Plan; refusal?: undefined } | { plan: null; refusal: string } {
  return core.fn('quickEdit', { plan, kind: source.kind, id: source.id ?? '', list: source.list ?? '', edit }) as
    { plan: Plan } | { plan: null; refusal: string };
}

export type {
  FullReportFigures,
  ReportChart,
  ReportHeadline,
  ReportProjectionRow,
  ReportSeries,
} from './generated/reports';

/**
 * Every figure the full report prints for the chosen sections, from one run of the
 * plan's projection (the same run as `simulate` with the same options): the sections
 * with something to show in document order, those without, the bottom line, the
 * year-by-year rows and each chosen chart. With `monteCarlo` (the run's options) and
 * the Monte Carlo chart chosen, the core draws that run for the chart.
 */
export function fullReportFigures(
  core: VelCore,
  plan: Plan,
  sections: readonly string[],
  options: SimulateCallOptions,
  hasMonteCarloBands = false,
  monteCarlo: MonteCarloOptions | null = null,
): FullReportFigures {
  return core.fn('fullReportFigures', {
    plan,
    sections: [...sections],
    options,
    hasMonteCarloBands,
    ...(monteCarlo ? { monteCarlo } : {}),
  });
}

/** The same figures as a call to run in the progress worker. */
export function fullReportFiguresCall(
  plan: Plan,
  sections: readonly string[],
  options: SimulateCallOptions,
  hasMonteCarloBands = false,
  monteCarlo: MonteCarloOptions | null = null,
): CoreCall<FullReportFigures> {
  return {
    name: 'fullReportFigures',
    args: { plan, sections: [...sections], options, hasMonteCarloBands, ...(monteCarlo ? { monteCarlo } : {}) },
  };
}

export type {
  BrochureAccent,
  BrochureChart,
  BrochureFigures,
  BrochureYear,
  BrochureTimelineItem,
} from './generated/reports';

/**
 * Every figure the brochure prints, from one run of the plan's projection (the same
 * run as `simulate` with the same options): the pages drawn for the chosen ids (all
 * when none are given), the year rows, the charts' series and scales, the budget year,
 * the budget timeline, the plan's events and the glossary's reference values.
 */
export function brochureFigures(
  core: VelCore,
  plan: Plan,
  sections: readonly string[] | null,
  options: SimulateCallOptions,
): BrochureFigures {
  return core.fn('brochureFigures', { plan, options, ...(sections ? { sections: [...sections] } : {}) });
}

/** The brochure's accent shades for a letterhead's band colour (the product's teal without one). */
export function brochureAccent(core: VelCore, bandColor: string | null): BrochureAccent {
  return core.fn('brochureAccent', bandColor ? { bandColor } : {});
}
