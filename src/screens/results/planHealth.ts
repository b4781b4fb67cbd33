// The Plan Health list: plan findings and the projection's engine events as one list
// of rows, counted, filtered and ordered.
import type { Diagnostic } from '../../core/engine';
import type { Finding } from '../../core/health';
import type { PinInput } from '../../storage/practice';

export type Severity = 'critical' | 'warning' | 'info' | 'opportunity';
export const SEVERITIES: Severity[] = ['critical', 'warning', 'info', 'opportunity'];
export const SEVERITY_RANK: Record<string, number> = { critical: 0, warning: 1, info: 2, opportunity: 3 };
export const SEVERITY_LABELS: Record<Severity, string> = {
  critical: 'Critical',
  warning: 'Warning',
  info: 'Info',
  opportunity: 'Opportunity',
};

export interface HealthRow {
  id: string;
  source: 'plan' | 'engine';
  severity: string;
  code: string;
  title: string;
  message: string;
  suggestedAction?: string;
  year?: number;
  unansweredArea?: string;
  fixHref?: string;
  fixLabel?: string;
}

interface EngineEventInfo {
  title: string;
  action?: string;
  link?: [string, string];
}

export const ENGINE_EVENT_INFO: Record<string, EngineEventInfo> = {
  MONEY_RAN_OUT: {
    title: 'Investments ran out',
    action:
      'Reduce budget, delay retirement, or boost income — try the What If Explorer to see what changes would prevent it.',
    link: ['What If Explorer', '/what-if'],
  },
  WITHDRAWAL_SHORTFALL: {
    title: 'Withdrawal shortfall this year',
    action: 'Strategy excluded a bucket holding cash, or buckets are depleting. Check Withdrawal Strategy screen.',
    link: ['Withdrawal Strategy', '/withdrawal-strategy'],
  },
  SURVIVOR_EVENT: { title: 'Survivor event modeled', link: ['Individuals → Survivor scenario', '/individuals'] },
  PRIOR_MAGI_IGNORED: {
    title: 'Pre-retirement MAGI override ignored',
    action: 'Pre-Retirement MAGI History entries must be for years before retirement start.',
    link: ['Settings → Pre-Retirement MAGI History', '/settings'],
  },
  // The per-year tax detail lives on the Taxes chart; this program has no dashboard
  // tab for it, and "/" lands on the practice book.
  IRMAA_TIER_CROSSED_UP: {
    title: 'IRMAA tier crossed upward',
    action:
      'MAGI from 2 years prior pushed Medicare premiums into a higher tier this year. See the Taxes chart for per-year detail; the Roth Conversion screen can help stay below the cliff in future years.',
    link: ['Charts → Taxes', '/chart?view=taxes'],
  },
  WITHDRAWAL_FALLBACK: {
    title: 'Withdrew from an off-strategy bucket',
    action:
      "The engine pulled from a bucket your Withdrawal Strategy doesn't list. Either add it to the strategy order or accept the fallback.",
    link: ['Withdrawal Strategy', '/withdrawal-strategy'],
  },
};

/** "ROLLOVER_529_BLOCKED" reads "Rollover 529 Blocked". */
export function titleFromCode(code: string): string {
  return code
    .split('_')
    .filter(Boolean)
    .map((w) => w.charAt(0).toUpperCase() + w.slice(1).toLowerCase())
    .join(' ');
}

/** The screen a finding's location opens (the core's location table), or null. */
export type LocateFinding = (location: string | undefined) => { href: string; label: string } | null;

export function healthRows(
  findings: readonly Finding[],
  diagnostics: readonly Diagnostic[],
  hidden: ReadonlySet<string>,
  locate: LocateFinding,
): HealthRow[] {
  const rows: HealthRow[] = findings
    .filter((f) => !hidden.has(f.code))
    .map((f) => {
      const to = locate(f.location);
      return {
        id: `plan-${f.code}`,
        source: 'plan',
        severity: f.severity,
        code: f.code,
        title: f.title,
        message: f.message,
        suggestedAction: f.suggestedAction,
        year: f.year,
        unansweredArea: f.unansweredArea,
        fixHref: to?.href,
        fixLabel: to?.label,
      };
    });
  diagnostics.forEach((d, i) => {
    const info = ENGINE_EVENT_INFO[d.code];
    rows.push({
      id: `engine-${i}-${d.code}-${d.year ?? ''}`,
      source: 'engine',
      severity: d.severity,
      code: d.code,
      title: info?.title ?? titleFromCode(d.code),
      message: d.message,
      suggestedAction: info?.action,
      year: d.year ?? undefined,
      fixLabel: info?.link?.[0],
      fixHref: info?.link?.[1],
    });
  });
  return rows;
}

export function countBySeverity(rows: readonly HealthRow[]): Record<Severity, number> & { total: number } {
  const c = { critical: 0, warning: 0, info: 0, opportunity: 0, total: rows.length };
  for (const r of rows) if (r.severity in c) c[r.severity as Severity]++;
  return c;
}

export function sortRows(rows: readonly HealthRow[], order: 'severity' | 'year'): HealthRow[] {
  const y = (r: HealthRow) => r.year ?? Number.POSITIVE_INFINITY;
  return [...rows].sort((a, b) => {
    if (order === 'year' && y(a) !== y(b)) return y(a) - y(b);
    const s = (SEVERITY_RANK[a.severity] ?? 9) - (SEVERITY_RANK[b.severity] ?? 9);
    if (s) return s;
    if (y(a) !== y(b)) return y(a) - y(b);
    return a.code < b.code ? -1 : a.code > b.code ? 1 : 0;
  });
}

const COUNT_WORDS: Record<Severity, [string, string]> = {
  critical: ['critical item', 'critical items'],
  warning: ['warning', 'warnings'],
  info: ['note', 'notes'],
  opportunity: ['opportunity', 'opportunities'],
};

/**
 * What an empty filtered list says about the rows it hides: how many, by severity
 * ("5 findings are outside this filter: 3 warnings, 2 notes."); null when the list
 * is not empty or there is nothing to hide.
 */
export function hiddenByFilterText(rows: readonly HealthRow[], listedCount: number): string | null {
  if (listedCount > 0 || rows.length === 0) return null;
  const c = countBySeverity(rows);
  const parts = SEVERITIES.filter((sv) => c[sv] > 0).map((sv) => `${c[sv]} ${COUNT_WORDS[sv][c[sv] === 1 ? 0 : 1]}`);
  const n = rows.length;
  return `${n} ${n === 1 ? 'finding is' : 'findings are'} outside this filter: ${parts.join(', ')}.`;
}

/** The meeting pin of a finding: it opens Plan Health on that finding, for the adviser only. */
export function findingPinInput(row: Pick<HealthRow, 'code' | 'title' | 'message'>): PinInput {
  return {
    featureId: 'plan-health',
    route: `/plan-health?finding=${encodeURIComponent(row.code)}`,
    title: row.title,
    summary: row.message,
    audience: 'advisor-only',
  };
}

/** The outreach screen, opened on a message about one finding for the client folder. */
export function clientNoteHref(clientDir: string, code: string): string {
  return `/agency-outreach?dir=${encodeURIComponent(clientDir)}&finding=${encodeURIComponent(code)}`;
}
