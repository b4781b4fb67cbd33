// Plan comparison: the plans that can be compared, their runs, and the chart rows the
// runs give. Every plan runs from the calendar year, as the Projection screen does, so
// "current" here is the same run the rest of the program shows.
import type { VelCore } from '../../core';
import { simulate, type SimulationResult } from '../../core/engine';
import type { Plan } from '../../core/generated/plan';
import { buildExamplePlan, type ExamplePlanMeta } from '../../core/plan';
import type { ScenarioOverlay } from '../../core/storage';
import { projectChanges, type WhatIfCallOptions } from '../../core/whatif';
import { logError } from '../../app/diagnostics';
import { applyScenarioLevers } from '../../storage/scenarioSets';

export const COMPARE_COLOURS = ['#2563eb', '#dc2626', '#059669', '#d97706', '#7c3aed', '#0891b2'];

export type CandidateSource = 'current' | 'saved' | 'overlay' | 'file' | 'example';

export interface Candidate {
  id: string;
  name: string;
  source: CandidateSource;
  plan: () => Plan | null;
}

export interface LoadedPlan {
  path: string;
  plan: Plan;
}

export interface CompareRun {
  id: string;
  name: string;
  colour: string;
  result: SimulationResult;
}

export function colourOf(selection: string[], id: string): string {
  const k = selection.indexOf(id);
  return COMPARE_COLOURS[(k < 0 ? 0 : k) % COMPARE_COLOURS.length];
}

/** Every plan that can be compared; a saved what-if that no longer applies is not offered. */
export function compareCandidates(
  core: VelCore,
  plan: Plan,
  options: WhatIfCallOptions,
  overlays: ScenarioOverlay[],
  loaded: LoadedPlan[],
  examples: ExamplePlanMeta[],
  now: string,
): Candidate[] {
  const out: Candidate[] = [{ id: 'current', name: plan.meta.planName, source: 'current', plan: () => plan }];
  for (const w of plan.whatIfs) {
    const applied = projectChanges(core, { plan, options: { originYear: options.originYear } }, w.changes);
    if (applied.ok && applied.plan) {
      const changed = applied.plan;
      out.push({ id: `saved:${w.id}`, name: w.name, source: 'saved', plan: () => changed });
    }
  }
  for (const o of overlays)
    out.push({
      id: `overlay:${o.id}`,
      name: o.name,
      source: 'overlay',
      plan: () => applyScenarioLevers(core, plan, o.levers),
    });
  for (const l of loaded)
    out.push({ id: `file:${l.path}`, name: l.plan.meta.planName, source: 'file', plan: () => l.plan });
  for (const e of examples)
    out.push({
      id: `example:${e.id}`,
      name: e.title,
      source: 'example',
      plan: () => buildExamplePlan(core, e.id, now),
    });
  return out;
}

/**
 * The selected plans' runs in selection order; an id that no longer resolves or a run that
 * throws is skipped. `runsById` keeps each candidate's run (null for one that failed) so that
 * ticking another plan runs only that plan; the caller starts a new one when the candidates
 * change, and may seed it with runs it already has.
 */
export function compareRuns(
  core: VelCore,
  candidates: Candidate[],
  selection: string[],
  currentYear: number,
  runsById: Map<string, SimulationResult | null> = new Map(),
): CompareRun[] {
  const runs: CompareRun[] = [];
  for (const id of selection) {
    const c = candidates.find((x) => x.id === id);
    if (!c) continue;
    if (!runsById.has(id)) runsById.set(id, runCandidate(core, c, currentYear));
    const result = runsById.get(id);
    if (result) runs.push({ id, name: c.name, colour: colourOf(selection, id), result });
  }
  return runs;
}

function runCandidate(core: VelCore, c: Candidate, currentYear: number): SimulationResult | null {
  try {
    const p = c.plan();
    return p ? simulate(core, p, { currentYear, validateInput: false, trace: false }) : null;
  } catch (e) {
    logError('CompareScreen.simulateScenario', e, c.id);
    return null;
  }
}

export type ChartRow = { year: number } & Record<string, number | undefined>;

/** One row per year of any run: each run's year-end net worth and its running tax total. */
export function compareChartRows(runs: { id: string; result: Pick<SimulationResult, 'yearResults'> }[]): ChartRow[] {
  const years = new Set<number>();
  for (const r of runs) for (const y of r.result.yearResults) years.add(y.year);
  const sorted = [...years].sort((a, b) => a - b);
  const byRun = runs.map((r) => new Map(r.result.yearResults.map((y) => [y.year, y])));
  const sums = runs.map(() => 0);
  return sorted.map((year) => {
    const row: ChartRow = { year };
    runs.forEach((r, i) => {
      const y = byRun[i].get(year);
      if (!y) return;
      sums[i] += y.tax.total;
      row[`netWorth_${r.id}`] = y.endingNetWorth;
      row[`cumTax_${r.id}`] = sums[i];
    });
    return row;
  });
}
