// What the follow-through boards show of the household's record: the two lifecycle
// stages of the meeting or monitoring form, and the observed-versus-plan comparisons,
// newest first, with their difference against the plan.
import type { VelCore } from '../../core';
import type { Deadline } from '../../core/generated/health';
import type { AnnualAction, MonitoringReconciliation } from '../../core/practice';
import { formatCompactDollars } from '../../core/whatif';
import { reconciliationVariance, type PlanLifecycleDates } from '../../core/workspace';

export type MilestoneMode = 'meeting' | 'monitor';

export interface MilestoneStage {
  label: string;
  reached: boolean;
  text: string;
  tip: string;
}

const STAGES: Record<MilestoneMode, { heading: string; stages: [string, keyof PlanLifecycleDates, string][] }> = {
  meeting: {
    heading: 'Meeting milestones',
    stages: [
      [
        'Plan presented',
        'presentedAt',
        'Set by the first scenario response or meeting note recorded for this household.',
      ],
      ['Client agreed', 'agreedAt', 'Set when a Meeting decision approves a scenario.'],
    ],
  },
  monitor: {
    heading: 'Follow-through',
    stages: [
      [
        'Implemented',
        'implementedAt',
        'Set when the agreed plan is marked implemented in Monitor, or every implementation task is complete.',
      ],
      ['Monitoring review', 'monitoredAt', 'Set by the latest observed-versus-plan comparison recorded in Monitor.'],
    ],
  },
};

export const NO_HOUSEHOLD_MILESTONES = 'Open a household to see its milestones.';

export function milestoneStages(
  mode: MilestoneMode,
  dates: PlanLifecycleDates | null,
  householdOpen: boolean,
): { heading: string; stages: MilestoneStage[] } {
  const form = STAGES[mode];
  return {
    heading: form.heading,
    stages: form.stages.map(([label, key, tip]) => {
      const date = dates?.[key] ?? null;
      return {
        label,
        reached: date !== null,
        text: `${label} · ${date !== null ? date.slice(0, 10) : 'not yet'}`,
        tip: householdOpen ? tip : NO_HOUSEHOLD_MILESTONES,
      };
    }),
  };
}

/** A signed amount: "+" before a gain, "-" before a shortfall (the compact form is of the magnitude). */
export function signedDollars(core: VelCore, amount: number): string {
  const text = formatCompactDollars(core, Math.abs(amount));
  return amount > 0 ? `+${text}` : amount < 0 ? `-${text}` : text;
}

/** The share of the expected amount, one decimal, "+" before a positive share. */
export function signedPercent(percent: number | null): string {
  if (percent === null) return 'No percentage';
  const text = (percent * 100).toFixed(1);
  // -0.04 % rounds to "-0.0": a difference that small reads as none.
  if (Number(text) === 0) return '0.0%';
  return `${percent > 0 ? '+' : ''}${text}%`;
}

export interface ComparisonLine {
  entry: MonitoringReconciliation;
  expected: string;
  observed: string;
  difference: string;
  percent: string;
}

/** The comparisons, newest `asOfDate` first (the later-recorded first on one date). */
export function comparisonLines(core: VelCore, entries: readonly MonitoringReconciliation[]): ComparisonLine[] {
  return entries
    .map((entry, i) => ({ entry, i }))
    .sort((a, b) => (a.entry.asOfDate === b.entry.asOfDate ? b.i - a.i : a.entry.asOfDate < b.entry.asOfDate ? 1 : -1))
    .map(({ entry }) => {
      const variance = reconciliationVariance(core, entry);
      return {
        entry,
        expected: formatCompactDollars(core, entry.expected),
        observed: formatCompactDollars(core, entry.observed),
        difference: signedDollars(core, variance.amount),
        percent: signedPercent(variance.percent),
      };
    });
}

/** The local calendar date as YYYY-MM-DD. */
export function localDate(d: Date): string {
  const pad = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

export interface YearActionRow {
  record: AnnualAction;
  deadline: Deadline | null;
}

/**
 * The year's action rows: one per deadline, matched to its stored action by
 * "<year>:<deadline key>" (else a new open one), then the stored actions of the year
 * that match no deadline, as the adviser's own rows.
 */
export function yearActionRows(deadlines: readonly Deadline[], actions: readonly AnnualAction[], year: number) {
  const ofYear = actions.filter((a) => a.year === year);
  const byId = new Map(ofYear.map((a) => [a.id, a]));
  const rows: YearActionRow[] = deadlines.map((d) => {
    const id = `${year}:${d.key}`;
    return {
      deadline: d,
      record: byId.get(id) ?? {
        id,
        year,
        label: d.label,
        dueDate: d.byDate,
        status: 'open',
        note: '',
        updatedAt: '',
      },
    };
  });
  const matched = new Set(rows.map((r) => r.record.id));
  for (const a of ofYear) if (!matched.has(a.id)) rows.push({ deadline: null, record: a });
  return rows;
}
