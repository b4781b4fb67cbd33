// The client catalog's page logic: the text a search matches, the filters and their
// summary line, the agents to filter by, the review dates and notes as the client rows
// carry them, and the headline tiles.
import type { PlanningAnchorText } from '../../core/practice';
import { plansDueForReview, type PlanFolderEntry } from '../../storage/firmDefaults';
import type { CatalogClient } from '../../storage/practice';

/** The agent filter's value for rows without any agent. */
export const NOBODY = '\u0000nobody';

export type Pipeline = 'everyone' | 'prospects' | 'clients';

export interface CatalogFilters {
  query: string;
  /** An agent's name, NOBODY, or null for everyone. */
  agent: string | null;
  pipeline: Pipeline;
}

export const NO_FILTERS: CatalogFilters = { query: '', agent: null, pipeline: 'everyone' };

/** Everything a search box query is matched against, lower-cased. */
export function clientSearchText(row: CatalogClient, anchors: readonly PlanningAnchorText[]): string {
  const parts: (string | null)[] = [
    row.displayName,
    row.externalId,
    row.note,
    row.nextReview,
    row.primaryAgent,
    anchors.find((a) => a.key === row.anchor)?.question ?? null,
    row.anchorOther,
    row.objectiveOther,
    row.prospect ? 'prospect' : null,
    row.inactive ? 'inactive' : null,
    row.dateOfDeath ? `deceased ${row.dateOfDeath}` : null,
  ];
  for (const plan of row.plans) parts.push(plan.planName, ...plan.individuals, plan.fileName);
  return parts
    .filter((p): p is string => typeof p === 'string' && p !== '')
    .join(' ')
    .toLowerCase();
}

const agentsOfRow = (row: CatalogClient) =>
  [row.primaryAgent, row.secondaryAgent, row.thirdAgent].filter((a): a is string => a !== null && a.trim() !== '');

/** Every agent any row names, once each, in sorted order. */
export function catalogAgents(rows: readonly CatalogClient[]): string[] {
  return [...new Set(rows.flatMap(agentsOfRow))].sort((a, b) => a.localeCompare(b));
}

/** The rows the filters keep: search, then agent, then pipeline. */
export function filterCatalog(
  rows: readonly CatalogClient[],
  filters: CatalogFilters,
  anchors: readonly PlanningAnchorText[],
): CatalogClient[] {
  const query = filters.query.trim().toLowerCase();
  return rows.filter((row) => {
    if (query && !clientSearchText(row, anchors).includes(query)) return false;
    if (filters.agent !== null) {
      const agents = agentsOfRow(row);
      if (filters.agent === NOBODY ? agents.length > 0 : !agents.includes(filters.agent)) return false;
    }
    if (filters.pipeline === 'prospects' && !row.prospect) return false;
    if (filters.pipeline === 'clients' && row.prospect) return false;
    return true;
  });
}

export const isFiltered = (f: CatalogFilters) => f.query.trim() !== '' || f.agent !== null || f.pipeline !== 'everyone';

/** "Showing 3 of 23 — filtered by “lee”, nobody assigned." while any filter is set, else null. */
export function filterLine(shown: number, all: number, filters: CatalogFilters): string | null {
  if (!isFiltered(filters)) return null;
  const active: string[] = [];
  if (filters.query.trim()) active.push(`\u201c${filters.query.trim()}\u201d`);
  if (filters.agent !== null) active.push(filters.agent === NOBODY ? 'nobody assigned' : filters.agent);
  if (filters.pipeline === 'prospects') active.push('prospects only');
  if (filters.pipeline === 'clients') active.push('clients only');
  return `Showing ${shown} of ${all} \u2014 filtered by ${active.join(', ')}.`;
}

/**
 * The plan entries with the review date and private note of the client they belong to:
 * those live in the client record, which the scan reads, not in the plan files.
 */
export function entriesWithClientFacts(rows: readonly CatalogClient[]): PlanFolderEntry[] {
  return rows.flatMap((row) => row.plans.map((p) => ({ ...p, note: row.note, nextReview: row.nextReview })));
}

/** The entries due for review by `today` (YYYY-MM-DD), earliest first. */
export function reviewsDue(rows: readonly CatalogClient[], today: string): PlanFolderEntry[] {
  return plansDueForReview(entriesWithClientFacts(rows), today);
}

export interface CatalogTiles {
  households: number;
  plans: number;
  reviewsDue: number;
  prospects: number;
}

export function catalogTiles(rows: readonly CatalogClient[], today: string): CatalogTiles {
  return {
    households: rows.length,
    plans: rows.reduce((n, r) => n + r.plans.length, 0),
    reviewsDue: reviewsDue(rows, today).length,
    prospects: rows.filter((r) => r.prospect).length,
  };
}

/** Today in local time as YYYY-MM-DD. */
export function localDate(at: Date): string {
  const two = (n: number) => String(n).padStart(2, '0');
  return `${at.getFullYear()}-${two(at.getMonth() + 1)}-${two(at.getDate())}`;
}

/** "14:05" style: the hour and two-digit minute of the last scan. */
export function scanTime(at: Date): string {
  return `${at.getHours()}:${String(at.getMinutes()).padStart(2, '0')}`;
}

export type RowAction = 'prepare-meeting' | 'intake' | 'file' | 'manage' | 'open' | null;

/**
 * What a row offers. `built` says whether this build draws the screen at an address: a
 * filed plan is prepared for the meeting room when that is drawn, else simply opened.
 */
export function rowActions(
  row: CatalogClient,
  openPath: string | null,
  samePath: (a: string, b: string | null) => boolean,
  built: (address: string) => boolean = () => true,
): RowAction[] {
  const actions: RowAction[] = [];
  const plan = row.plans[0];
  if (row.unfiled) {
    actions.push('file');
    if (plan && samePath(plan.filePath, openPath)) actions.push('manage');
    else if (plan && !plan.error) actions.push('open');
  } else if (row.dirPath) {
    if (row.plans.length === 0) {
      if (built('/intake')) actions.push('intake');
    } else if (row.plans.length === 1 && !plan.error)
      actions.push(built('/agency/meeting') ? 'prepare-meeting' : 'open');
  }
  return actions;
}
