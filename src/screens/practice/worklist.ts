// The Practice Worklist's page logic: the catalog's rows as the core reads them, the
// sentences with their counts, the drift panel's filters and the strategy preference.
import type { QueueStateKind, StructureIssueInput, WorklistClientInput } from '../../core/practice';
import { STORAGE_KEYS, localStore } from '../../storage/keys';
import { logRecovered } from '../../app/diagnostics';
import type { CatalogClient, StructureIssue } from '../../storage/practice';

export const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** Today's date in UTC, YYYY-MM-DD. */
export const utcDate = (at: Date) => at.toISOString().slice(0, 10);

export function worklistClients(rows: readonly CatalogClient[]): WorklistClientInput[] {
  return rows.map((r) => ({
    id: r.id,
    displayName: r.displayName,
    dirPath: r.dirPath,
    unfiled: r.unfiled,
    prospect: r.prospect,
    anchor: r.anchor,
    nextReview: r.nextReview,
    hasRecord: r.hasRecord,
    plans: r.plans.map((p) => ({
      filePath: p.filePath,
      fileName: p.fileName,
      planName: p.planName,
      error: p.error,
      refDataFingerprint: p.refDataFingerprint ?? null,
    })),
  }));
}

export const structureInput = (issues: readonly StructureIssue[]): StructureIssueInput[] =>
  issues.map(({ kind, clientDir, name, detail, canRebuild }) => ({ kind, clientDir, name, detail, canRebuild }));

/** A client's agents: primary, secondary and third, trimmed, non-empty, each once. */
export function agentsOf(row: CatalogClient): string[] {
  const names = [row.primaryAgent, row.secondaryAgent, row.thirdAgent]
    .map((a) => (a ?? '').trim())
    .filter((a) => a !== '');
  return [...new Set(names)];
}

/** The agent filter: everyone (null), one agent's name, or nobody assigned. */
export type AgentFilter = { kind: 'everyone' } | { kind: 'agent'; name: string } | { kind: 'nobody' };

export function agentFilterKeeps(filter: AgentFilter, agents: readonly string[]): boolean {
  if (filter.kind === 'everyone') return true;
  if (filter.kind === 'nobody') return agents.length === 0;
  return agents.includes(filter.name);
}

export type StatusFilter = 'attention' | 'every' | QueueStateKind;

export const STATUS_FILTERS: { value: StatusFilter; label: string }[] = [
  { value: 'attention', label: 'Needs attention' },
  { value: 'every', label: 'Every status' },
  { value: 'open', label: 'Open' },
  { value: 'acknowledged', label: 'Acknowledged' },
  { value: 'scheduled', label: 'Scheduled' },
  { value: 'reopened', label: 'Reopened' },
  { value: 'done', label: 'Done' },
  { value: 'snoozed', label: 'Snoozed' },
];

/** Whether a row in this state is shown under the status filter; a snoozed row only under "Snoozed". */
export function statusFilterKeeps(filter: StatusFilter, state: QueueStateKind): boolean {
  if (state === 'snoozed') return filter === 'snoozed';
  if (filter === 'every') return true;
  if (filter === 'attention') return state === 'open' || state === 'reopened';
  return filter === state;
}

export const stateLabel = (state: QueueStateKind) => STATUS_FILTERS.find((f) => f.value === state)?.label ?? state;

export const overdueText = (days: number | null) =>
  days !== null && days > 0 ? `${plural(days, 'day', 'days')} overdue` : 'Due today';

export function snoozedLine(n: number): string {
  return `${n === 1 ? '1 finding is' : `${n} findings are`} snoozed and not shown above. They return on their own date, or sooner if the plan moves again.`;
}

export function noBaselineLine(n: number): string {
  return `${
    n === 1
      ? 'One plan has never been presented to its client, so there is nothing to compare it against.'
      : `${n} plans have never been presented to their clients, so there is nothing to compare them against.`
  } Generating a document or taking a snapshot starts that record.`;
}

export function thresholdsLine(d: Record<string, string>, smaller: number): string {
  const head = `Thresholds in force — money lasts: ${d.moneyLastsYears}; readiness: ${d.readinessPoints}; essentials: ${d.essentialsCoveragePoints}; guardrail margin: ${d.railMarginPoints}.`;
  if (smaller === 0) return head;
  return `${head} ${smaller} smaller ${smaller === 1 ? 'movement' : 'movements'} did not clear them.`;
}

/** The strategy-section preference; off when local storage cannot be read. */
export function readStrategyPref(): boolean {
  try {
    return localStore()?.getItem(STORAGE_KEYS.practiceStrategySection) === '1';
  } catch (e) {
    logRecovered('agencyPractice.readStrategyPref', e);
    return false;
  }
}

export function writeStrategyPref(shown: boolean): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.practiceStrategySection, shown ? '1' : '0');
  } catch (e) {
    logRecovered('agencyPractice.writeStrategyPref', e);
  }
}

/** A drift row's chip: what kind of movement it is, in the colour the worklist gives that kind. */
export interface DriftChip {
  label: string;
  className: string;
}

const CHIP_CLASSES = {
  blue: 'bg-blue-100 text-blue-900',
  amber: 'bg-amber-100 text-amber-900',
  rose: 'bg-rose-100 text-rose-900',
  violet: 'bg-violet-100 text-violet-900',
  emerald: 'bg-emerald-100 text-emerald-900',
  teal: 'bg-teal-100 text-teal-900',
  slate: 'bg-slate-100 text-slate-800',
} as const;

const STRATEGY_SIGNALS = new Set([
  'SS_CLAIM_WINDOW_NEAR',
  'ROTH_WINDOW_CLOSING',
  'SURVIVOR_FLOOR_MOVED',
  'BEQUEST_GAP_MOVED',
  'RECOMMENDED_STRATEGY_STALE',
]);

export function driftChip(signal: string): DriftChip {
  const chip = (label: string, colour: keyof typeof CHIP_CLASSES) => ({ label, className: CHIP_CLASSES[colour] });
  if (signal.startsWith('CONNECT_')) return chip('Connected', 'blue');
  if (signal === 'RAIL_PROXIMITY') return chip('Guardrail', 'amber');
  if (signal === 'DEADLINE_NEAR') return chip('Deadline', 'rose');
  if (signal.startsWith('HEADLINE_')) return chip('Projection', 'violet');
  if (STRATEGY_SIGNALS.has(signal)) return chip('Strategy', 'emerald');
  if (signal === 'FLOWTHRU_SEED_DRIFT') return chip('Cash flow', 'teal');
  return chip('Review', 'slate');
}

/** The meeting pin "Add to meeting" writes for a drift row, for the adviser's eyes only. */
export function driftPinInput(row: { headline: string; detail: string | null }) {
  return {
    featureId: 'agency-practice',
    route: '/agency-practice',
    title: row.headline,
    summary: row.detail ? `${row.headline} ${row.detail}` : row.headline,
    audience: 'advisor-only' as const,
  };
}
