// The practice's house view (firm defaults): read from the practice folder's
// firm.json, written back field-only, applied to new plans and compared with plans;
// and the small functions the practice catalog lists a folder of plans with.
import type { VelCore } from '../core';
import * as care from '../core/care';
import type { LtcRegionalCost, Plan } from '../core/plan';
import type { FirmCostOfCareRow, LtcRateCard } from '../core/generated/refdata';
import * as practice from '../core/practice';
import * as format from '../core/storage';
import { WorkerPoolFailure, type CoreWorkerPool } from '../core/workerPool';
import type { FirmDefaults, HouseViewDifference, PlanCatalogFacts, PlanSummary } from '../core/storage';
import { fileHost } from './fileHost';
import { STORAGE_KEYS, localStore } from './keys';
import { logRecovered } from './log';
import { atomicWriteText, isPlanFileName, normPath, PLAN_FILE_EXTENSION } from './planFile';

export type { FirmDefaults, HouseViewDifference, PlanCatalogFacts, PlanSummary };
export { PLAN_FILE_EXTENSION };

/** Sent on the window after this window saves firm.json (the house view or any other field). */
export const FIRM_DEFAULTS_CHANGED_EVENT = 'velmoor:firm-defaults-changed';

/** firm.json inside a practice folder. */
export function firmFilePath(practiceFolder: string): string {
  return `${normPath(practiceFolder).replace(/\/+$/, '')}/_Vel/firm/firm.json`;
}

function rememberedDetailLevel(): string | null {
  try {
    return localStore()?.getItem(STORAGE_KEYS.newPlanDetailLevel) ?? null;
  } catch (e) {
    logRecovered('firmDefaults.rememberedDetailLevel', e);
    return null;
  }
}

/** The house view held in the firm settings (`firmSettings` is firm.json's record). */
export function readFirmDefaults(core: VelCore, firmSettings: unknown): FirmDefaults {
  try {
    const stored =
      typeof firmSettings === 'object' && firmSettings !== null
        ? ((firmSettings as { firmDefaults?: unknown }).firmDefaults ?? null)
        : null;
    return format.readFirmDefaults(core, stored, rememberedDetailLevel());
  } catch (e) {
    logRecovered('firmDefaults.read', e);
    return format.readFirmDefaults(core, {}, null);
  }
}

/** Reads firm.json of a practice folder; null when there is none or it cannot be read. */
export async function readFirmSettings(practiceFolder: string | null): Promise<Record<string, unknown> | null> {
  const host = fileHost();
  if (!practiceFolder || !host.available()) return null;
  const path = firmFilePath(practiceFolder);
  try {
    if (!(await host.exists(path))) return null;
    const value = JSON.parse(await host.readTextFile(path)) as unknown;
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : null;
  } catch (e) {
    logRecovered('firmDefaults.readFirmSettings', e);
    return null;
  }
}

// One change of firm.json at a time in this window, each re-reading the file after the
// one before it has written, so that two saves in quick succession both land.
const firmFileWrites = new Map<string, Promise<unknown>>();

function oneAtATime<T>(path: string, task: () => Promise<T>): Promise<T> {
  const run = (firmFileWrites.get(path) ?? Promise.resolve()).then(task, task);
  const settled = run.catch(() => undefined);
  firmFileWrites.set(path, settled);
  void settled.then(() => {
    if (firmFileWrites.get(path) === settled) firmFileWrites.delete(path);
  });
  return run;
}

/**
 * Sets one field of firm.json to `next(the field as stored now)`, rereading the file so
 * its other fields (and whatever another adviser saved meanwhile) stay, and writes the
 * whole record back (2-space JSON and a line feed) in one atomic write. Raises, writing
 * nothing, when the file does not hold a record, `next` raises or the write fails.
 */
async function updateFirmSetting(
  practiceFolder: string,
  key: string,
  next: (stored: unknown) => unknown,
): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error('The firm settings are kept only in the desktop app.');
  const path = firmFilePath(practiceFolder);
  await oneAtATime(path, async () => {
    let record: Record<string, unknown> = {};
    if (await host.exists(path)) {
      const stored = JSON.parse(await host.readTextFile(path)) as unknown;
      if (typeof stored !== 'object' || stored === null || Array.isArray(stored))
        throw new Error('firm.json does not hold a record; it is left as it is.');
      record = stored as Record<string, unknown>;
    } else {
      await host.mkdir(path.slice(0, path.lastIndexOf('/')), true);
    }
    const value = next(record[key]);
    await atomicWriteText(path, `${JSON.stringify({ ...record, [key]: value }, null, 2)}\n`);
  });
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(FIRM_DEFAULTS_CHANGED_EVENT));
}

/**
 * Writes `record` whole as firm.json of a practice folder (one atomic write), making the
 * folder for it when missing. Used to carry a practice's settings into a new folder.
 */
export async function replaceFirmSettings(practiceFolder: string, record: Record<string, unknown>): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error('The firm settings are kept only in the desktop app.');
  const path = firmFilePath(practiceFolder);
  await oneAtATime(path, async () => {
    await host.mkdir(path.slice(0, path.lastIndexOf('/')), true);
    await atomicWriteText(path, `${JSON.stringify(record, null, 2)}\n`);
  });
  if (typeof window !== 'undefined') window.dispatchEvent(new Event(FIRM_DEFAULTS_CHANGED_EVENT));
}

/** Replaces one field of firm.json (see updateFirmSetting). */
export async function saveFirmSetting(practiceFolder: string, key: string, value: unknown): Promise<void> {
  await updateFirmSetting(practiceFolder, key, () => value);
}

export interface FirmListSaveOptions<T> {
  /** The entries the adviser's editor started from: one of them not saved again is removed. */
  basis?: T[];
}

/**
 * Stores the practice's own care costs under `ltcCostOfCare`, merged by state and setting
 * into the rows firm.json holds when it is written: rows another adviser saved meanwhile
 * stay. Raises, writing nothing, on an invalid row.
 */
export async function saveFirmCareCosts(
  core: VelCore,
  practiceFolder: string,
  rows: FirmCostOfCareRow[],
  options: FirmListSaveOptions<FirmCostOfCareRow> = {},
): Promise<void> {
  await updateFirmSetting(practiceFolder, 'ltcCostOfCare', (stored) =>
    care.mergeFirmCareCosts(core, stored, rows, options.basis),
  );
}

/** Stores the practice's rate cards under `ltcRateCards`, merged by card id the same way. */
export async function saveFirmRateCards(
  core: VelCore,
  practiceFolder: string,
  cards: LtcRateCard[],
  options: FirmListSaveOptions<LtcRateCard> = {},
): Promise<void> {
  await updateFirmSetting(practiceFolder, 'ltcRateCards', (stored) =>
    care.mergeFirmRateCards(core, stored, cards, options.basis),
  );
}

/** The practice's rows for the plan's state as household figures (location = the state); none without a state. */
export function firmCareCostsForState(
  core: VelCore,
  rows: FirmCostOfCareRow[],
  state: string | null,
): LtcRegionalCost[] {
  return care.firmCareCostsForState(core, rows, state);
}

/**
 * Whether a plan file belongs to the practice: its folder is the practice folder or a
 * client folder directly inside it (the core's rule). False when no practice folder is
 * chosen or the path names no folder.
 */
export function planPathWithinWorkspace(core: VelCore, practiceFolder: string | null, path: string): boolean {
  return practice.planPathWithinWorkspace(core, practiceFolder, path);
}

/** The practice folder this device works in; null when none is set. */
export function readWorkspaceFolder(): string | null {
  try {
    const raw = localStore()?.getItem(STORAGE_KEYS.agencyWorkspace) ?? null;
    if (raw === null) return null;
    const text = raw.startsWith('"') ? (JSON.parse(raw) as unknown) : raw;
    return typeof text === 'string' && text.trim() !== '' ? text.trim() : null;
  } catch (e) {
    logRecovered('firmDefaults.readWorkspaceFolder', e);
    return null;
  }
}

/**
 * Stores the house view as the `firmDefaults` field of firm.json, rereading the file
 * so its other fields stay. No practice folder (or the demo practice): false, nothing
 * written. A firm.json that cannot be read is left as it is.
 */
export async function writeFirmDefaults(
  practiceFolder: string | null,
  defaults: FirmDefaults,
  options: { isDemo?: boolean } = {},
): Promise<boolean> {
  if (!practiceFolder || options.isDemo || !fileHost().available()) return false;
  try {
    await updateFirmSetting(practiceFolder, 'firmDefaults', () => defaults);
    return true;
  } catch (e) {
    logRecovered('firmDefaults.write', e);
    return false;
  }
}

export function applyFirmDefaults(core: VelCore, plan: Plan, defaults: FirmDefaults): Plan {
  return format.applyFirmDefaults(core, plan, defaults);
}

/** The house view of the practice folder this device works in (every field null without one). */
export async function currentFirmDefaults(core: VelCore): Promise<FirmDefaults> {
  return readFirmDefaults(core, await readFirmSettings(readWorkspaceFolder()));
}

/**
 * A plan started with `defaults` applied to `blank`, stamped `now`, and whether the house
 * view changed anything (it does when it differs from a plan with no firm defaults).
 */
export function startFromHouseView(
  core: VelCore,
  blank: Plan,
  defaults: FirmDefaults,
  now: string,
): { plan: Plan; fromHouseView: boolean } {
  const housed = applyFirmDefaults(core, blank, defaults);
  return {
    plan: { ...housed, meta: { ...housed.meta, createdAt: now, updatedAt: now } },
    fromHouseView: firmDefaultDifferences(core, blank, defaults).length > 0,
  };
}

export function firmDefaultDifferences(core: VelCore, plan: Plan, defaults: FirmDefaults): HouseViewDifference[] {
  return format.firmDefaultDifferences(core, plan, defaults);
}

/** The long-term-care comparison's opening inflation rate. */
export function careInflationOf(defaults: FirmDefaults): number {
  return defaults.careInflation ?? 0.05;
}

// Listing a folder of plans.

export interface PlanFolderEntry {
  filePath: string;
  fileName: string;
  planName: string;
  individuals: string[];
  refDataFingerprint: string | null;
  lastSavedByAppVersion: string | null;
  lastModifiedMs: number | null;
  note: string | null;
  nextReview: string | null;
  driftFromHouseView: HouseViewDifference[];
  error: string | null;
}

export function planFilesAmong(names: string[]): string[] {
  return names.filter(isPlanFileName).sort((a, b) => a.localeCompare(b));
}

export function planSummary(core: VelCore, plan: Plan, fileName: string): PlanSummary {
  return format.planSummary(core, plan, fileName);
}

/** A plan file's summary and house-view differences, parsed and derived in one core call. */
export function planCatalogFacts(
  core: VelCore,
  text: string,
  fileName: string,
  houseView: FirmDefaults | null,
): PlanCatalogFacts {
  return format.planCatalogFacts(core, text, fileName, houseView);
}

/**
 * The same facts read in one of the pool's workers, so that many plan files are read
 * side by side and not one after another on the page; read on the page when the pool
 * cannot answer (no worker started, or one stopped), so the answer never depends on it.
 */
export async function planCatalogFactsInPool(
  core: VelCore,
  pool: CoreWorkerPool,
  text: string,
  fileName: string,
  houseView: FirmDefaults | null,
): Promise<PlanCatalogFacts> {
  const call = format.planCatalogFactsCall(text, fileName, houseView);
  try {
    return await pool.run(call);
  } catch (e) {
    if (!(e instanceof WorkerPoolFailure)) throw e;
    logRecovered('agencyClients.readFactsInWorker', e);
    return core.run(call);
  }
}

export interface StatKey {
  mtimeMs: number | null;
  size: number | null;
}

export function sameStat(a: StatKey, b: StatKey): boolean {
  if (a.mtimeMs === null || a.size === null || b.mtimeMs === null || b.size === null) return false;
  return a.mtimeMs === b.mtimeMs && a.size === b.size;
}

export async function mapWithConcurrency<T, R>(
  items: readonly T[],
  limit: number,
  fn: (item: T, index: number) => Promise<R>,
): Promise<R[]> {
  const results = new Array<R>(items.length);
  let next = 0;
  const worker = async () => {
    while (next < items.length) {
      const index = next++;
      results[index] = await fn(items[index], index);
    }
  };
  await Promise.all(Array.from({ length: Math.min(Math.max(1, limit), items.length) }, worker));
  return results;
}

export function plansDueForReview<E extends { nextReview: string | null }>(entries: E[], date: string): E[] {
  return entries
    .filter((e) => e.nextReview !== null && e.nextReview <= date)
    .sort((a, b) => (a.nextReview! < b.nextReview! ? -1 : a.nextReview! > b.nextReview! ? 1 : 0));
}

/** The listing as CSV (formula-like cells neutralised); saved as "client-catalog.csv". */
export function planListCsv(core: VelCore, entries: PlanFolderEntry[]): string {
  return format.planListCsv(core, entries);
}

export function isSamePath(a: string, b: string | null): boolean {
  return b !== null && normPath(a) === normPath(b);
}
