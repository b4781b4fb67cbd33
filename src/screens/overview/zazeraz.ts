// The one-page overview's frame rules: which view the address names, how a tab
// changes the address, the default year, the money text and the owner filter. Every
// figure comes from the core's year view; these only choose and write.
import type { MapLeaf } from '../../core/reports';
import { BUDGET_MIX_COLORS } from '../spending/spendingCharts';
import { INCOME_SOURCE_SERIES } from '../household/incomeCharts';
import { formatCurrency } from '../results/format';

export const ZAZERAZ_VIEWS = ['summary', 'map', 'flow', 'balance', 'portfolio', 'strategy'] as const;
export type ZazErazView = (typeof ZAZERAZ_VIEWS)[number];

/** The view the address names; otherwise the map for the plan, the summary for a what-if. */
export function resolveView(param: string | null, whatIfSelected: boolean): ZazErazView {
  const named = ZAZERAZ_VIEWS.find((v) => v === param);
  if (named) return named;
  return whatIfSelected ? 'summary' : 'map';
}

/**
 * The address after choosing a tab (to be replaced, never pushed): the map with no
 * what-if selected is the default and leaves `view` out; anything else sets it.
 */
export function paramsForView(current: URLSearchParams, view: ZazErazView, whatIfSelected: boolean): URLSearchParams {
  const next = new URLSearchParams(current);
  if (view === 'map' && !whatIfSelected) next.delete('view');
  else next.set('view', view);
  return next;
}

/** The eleventh year, or the last when there are fewer. */
export function defaultYearIndex(count: number): number {
  return Math.max(0, Math.min(10, count - 1));
}

/** Whole dollars, or to the nearest thousand when rounding is on and the value is 1,000 or more. */
export function formatRounded(value: number, thousands: boolean): string {
  if (thousands && Math.abs(value) >= 1000) return formatCurrency(Math.round(value / 1000) * 1000);
  return formatCurrency(value);
}

/** A flow's text: per month it is a twelfth of the year's figure followed by "/mo". */
export function formatFlow(value: number, opts: { thousands: boolean; perMonth: boolean }): string {
  return opts.perMonth ? `${formatRounded(value / 12, opts.thousands)}/mo` : formatRounded(value, opts.thousands);
}

export type OwnerFilter = 'primary' | 'spouse' | 'joint' | null;

/**
 * The leaves an owner filter keeps: a person's own and the joint ones; `joint` the joint
 * ones alone; no filter everything. Household items (no owner) are dropped by any filter.
 */
export function filterLeavesByOwner(
  leaves: MapLeaf[],
  owner: OwnerFilter,
): { leaves: MapLeaf[]; unattributed: number } {
  const unattributed = leaves.filter((l) => !l.who).length;
  if (!owner) return { leaves, unattributed };
  const kept = leaves.filter((l) => l.who === owner || (owner !== 'joint' && l.who === 'joint'));
  return { leaves: kept, unattributed };
}

export interface InflationInfo {
  kind: string;
  ratePerYear?: number;
}

/** What the figures' dollars are, under the figures. */
export function dollarBasisText(dollars: 'today' | 'nominal', currentYear: number, inflation: InflationInfo): string {
  if (dollars === 'nominal') return 'nominal dollars for the year shown';
  const how =
    inflation.kind === 'constant' && typeof inflation.ratePerYear === 'number'
      ? `at ${(inflation.ratePerYear * 100).toFixed(2)}%/yr`
      : "along the plan's per-year inflation schedule";
  return `today's $ (${currentYear}), deflated ${how}`;
}

const FIXED_FLOW_COLORS: Record<string, string> = {
  saleProceeds: '#0f766e',
  acaSubsidy: '#0ea5e9',
  unfunded: '#b91c1c',
  neutral: 'var(--chart-neutral)',
  otherSource: '#7c3aed',
  hub: 'var(--chart-sankey-hub)',
  'use:Medical premiums': '#0e7490',
  'use:IRMAA surcharge': '#8b5cf6',
  'use:Long-term care': '#be123c',
  'use:One-time events': '#7c3aed',
  'use:Education': '#1d4ed8',
  'use:Vehicle': '#475569',
  'use:ACA premium': '#ea580c',
  'use:COBRA premium': '#c2410c',
  'use:Pre-Medicare out-of-pocket': '#b45309',
  'use:VA copay': '#92400e',
  'use:Federal tax': '#dc2626',
  'use:State tax': '#f97316',
  'use:Local tax': '#fbbf24',
  'use:Reinvested surplus': '#059669',
  'use:Debt: Mortgage': '#d97706',
  'use:Debt: Vehicle loans': '#ea580c',
  'use:Debt: Other loans': '#f59e0b',
  'mid:Spending': '#ea580c',
  'mid:Healthcare': '#0e7490',
  'mid:Taxes': '#dc2626',
  'mid:Debt payments': '#d97706',
  'mid:Savings': '#059669',
  asset: '#16a34a',
  owedBeyond: '#b91c1c',
  hold: '#0f766e',
  liability: '#e11d48',
  netWorth: '#2563eb',
  required: '#b45309',
  converted: '#7c3aed',
  drawn: '#0369a1',
  saved: '#15803d',
};

/** The colour of a diagram node's colour key. */
export function flowNodeColor(key: string): string {
  const fixed = FIXED_FLOW_COLORS[key];
  if (fixed) return fixed;
  if (key.startsWith('income:')) {
    const label = key.slice('income:'.length);
    return INCOME_SOURCE_SERIES.find((s) => s.label === label)?.color ?? '#7c3aed';
  }
  if (key.startsWith('mix:')) return BUDGET_MIX_COLORS[Number(key.slice(4)) % BUDGET_MIX_COLORS.length];
  return '#7c3aed';
}

// ---- milestones -----------------------------------------------------------------

/** The map boxes a milestone year lights, by its events' categories. */
export const EVENT_CATEGORY_NODES: Record<string, readonly string[]> = {
  retirement: [],
  'social-security': ['income'],
  income: ['income'],
  medicare: ['protection'],
  coverage: ['protection'],
  ltc: ['protection'],
  survivor: ['protection'],
  rmd: ['withdrawals'],
  roth: ['withdrawals', 'taxes'],
  property: ['assets', 'liabilities'],
  vehicle: ['assets', 'liabilities'],
  'one-time': ['spending'],
};

export interface EventSpan {
  start: number | null;
  stop: number | null;
}

interface MilestoneEvent {
  category: string;
  refId?: string;
  span?: EventSpan;
}

export interface MilestoneLight {
  nodes: Set<string>;
  ids: Set<string>;
  spans: EventSpan[];
  year: number | null;
}

export const NO_LIGHT: MilestoneLight = { nodes: new Set(), ids: new Set(), spans: [], year: null };

/** What lighting a milestone year lights: its events' boxes, records and spans. */
export function milestoneLight(year: number, events: readonly MilestoneEvent[]): MilestoneLight {
  const nodes = new Set<string>();
  const ids = new Set<string>();
  const spans: EventSpan[] = [];
  for (const e of events) {
    for (const n of EVENT_CATEGORY_NODES[e.category] ?? []) nodes.add(n);
    if (e.refId) ids.add(e.refId);
    if (e.span) spans.push(e.span);
  }
  return { nodes, ids, spans, year };
}

/** A year's place along the track, as a percentage from the first year to the last. */
export function trackPercent(year: number, first: number, last: number): number {
  return last > first ? ((year - first) / (last - first)) * 100 : 0;
}

/**
 * A span's bar on the track: from its start (or the first year) to its stop (or the
 * last year), clipped to the projection and at least 0.75 % wide; null when it lies
 * wholly outside.
 */
export function spanBar(span: EventSpan, first: number, last: number): { left: number; width: number } | null {
  const from = Math.max(first, span.start ?? first);
  const to = Math.min(last, span.stop ?? last);
  if (to < from) return null;
  const left = trackPercent(from, first, last);
  return { left, width: Math.max(0.75, trackPercent(to, first, last) - left) };
}

/** The milestone years after `year`, three at most, each with how many years away it is. */
export function nextMilestones<T extends { year: number }>(
  milestones: readonly T[],
  year: number,
  count = 3,
): (T & { yearsAway: number })[] {
  return milestones
    .filter((m) => m.year > year)
    .slice(0, count)
    .map((m) => ({ ...m, yearsAway: m.year - year }));
}

// ---- which scenario is shown ----------------------------------------------------

/** The ids of `whatIfStack`: separated by commas, blanks trimmed, empty ids dropped. */
export function parseWhatIfStack(param: string | null): string[] {
  if (!param) return [];
  return param
    .split(',')
    .map((id) => id.trim())
    .filter((id) => id.length > 0);
}

const STACK_DESCRIPTION = 'Several saved questions applied together in the selected order.';

/**
 * A composed stack shown as one what-if: the first scenario's record with the ids joined
 * by "+", the names without their leading "What if" joined by " + ", and the composed
 * changes.
 */
export function stackWhatIf<T extends { id: string; name: string; description: string; changes: unknown[] }>(
  scenarios: readonly T[],
  changes: T['changes'],
): T {
  const names = scenarios.map((s) => s.name.replace(/^what if\s*/i, ''));
  return {
    ...scenarios[0],
    id: `stack:${scenarios.map((s) => s.id).join('+')}`,
    name: `Combined: ${names.join(' + ')}`,
    description: STACK_DESCRIPTION,
    changes,
  };
}

/** What the scenario picker chose. */
export type ScenarioChoice = { kind: 'plan' } | { kind: 'whatIf'; id: string } | { kind: 'leverSet'; id: string };

/**
 * The address after choosing in the scenario picker (replaced, never pushed): the stack
 * always goes; a saved what-if sets `whatIf`, anything else removes it.
 */
export function paramsForScenario(current: URLSearchParams, choice: ScenarioChoice): URLSearchParams {
  const next = new URLSearchParams(current);
  next.delete('whatIfStack');
  if (choice.kind === 'whatIf') next.set('whatIf', choice.id);
  else next.delete('whatIf');
  return next;
}

/** The address without the saved what-if and the stack ("Back to the current plan"). */
export function paramsWithoutWhatIf(current: URLSearchParams): URLSearchParams {
  const next = new URLSearchParams(current);
  next.delete('whatIf');
  next.delete('whatIfStack');
  return next;
}

/** A tab's label and title; three read differently in the Scenario Workroom. */
export function tabsFor(workroom: boolean): { id: ZazErazView; label: string; title: string }[] {
  return [
    {
      id: 'summary',
      label: workroom ? 'Outcome' : 'Summary',
      title: workroom
        ? 'Compare the scenario with the current plan across the full timeline'
        : 'The year in a handful of numbers',
    },
    { id: 'map', label: workroom ? 'ZazEraz' : 'Map', title: 'Every box and what it is made of' },
    { id: 'flow', label: workroom ? 'Cash flow' : 'Flow', title: "The year's money as a flow diagram" },
    { id: 'balance', label: 'Balance sheet', title: 'What you hold, what you owe, and what is left' },
    {
      id: 'portfolio',
      label: 'Portfolio moves',
      title: 'Why money moved between your accounts, and where it ended up',
    },
    {
      id: 'strategy',
      label: 'Strategy',
      title: 'What the paycheck is made of, phase by phase, across the whole plan',
    },
  ];
}

// ---- the scenario against the plan, in the selected year ---------------------------

export interface OutcomeRow {
  label: string;
  base: number;
  delta: number;
  good: boolean;
  flow: boolean;
}

interface BoxTotals {
  income: { total: number };
  spending: { total: number };
  withdrawals: { total: number };
  taxes: { total: number };
  assets: { total: number };
  liabilities: { total: number };
}

/** The five rows comparing the scenario's year with the plan's; an increase is good for three of them. */
export function outcomeRows(plan: BoxTotals, scenario: BoxTotals): OutcomeRow[] {
  const rows: [string, (v: BoxTotals) => number, boolean, boolean][] = [
    ['Income', (v) => v.income.total, true, true],
    ['Spending', (v) => v.spending.total, true, true],
    ['From the portfolio', (v) => v.withdrawals.total, false, true],
    ['Taxes', (v) => v.taxes.total, false, true],
    ['Net worth', (v) => v.assets.total - v.liabilities.total, true, false],
  ];
  return rows.map(([label, figure, increaseIsGood, flow]) => {
    const base = figure(plan);
    const delta = figure(scenario) - base;
    return { label, base, delta, good: delta > 0 ? increaseIsGood : !increaseIsGood, flow };
  });
}

/** A change's text: "no change" below a dollar, else the sign (a true minus) and the amount. */
export function changeText(delta: number, format: (v: number) => string): string {
  if (Math.abs(delta) < 1) return 'no change';
  return `${delta > 0 ? '+' : '−'}${format(Math.abs(delta))}`;
}
