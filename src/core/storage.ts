// Typed facade of the plan file's pure format in the core: wrapper, hashes, names,
// lock rule, comparison, house view, folder listing and scenario files. The page's
// storage modules (src/storage/) call these and reach the disk through the host.
import type { Plan } from './generated/plan';
import type { EncryptionHeader, FirmDefaults, ScenarioLevers, ScenarioSet } from './generated/storage';
import type { CoreCall, VelCore } from './index';
import { currentSources, type PlanSources } from './plan';

export type * from './generated/storage';

/** FNV-1a over UTF-16 code units, "hash:length" in hex ("abc" → "1a47e90b:3"). */
export type ContentHash = string;

export function hashText(core: VelCore, text: string): ContentHash {
  return core.call<{ hash: string }>('hashText', { text }).hash;
}

/** The hash of the plan written as compact JSON. */
export function planContentHash(core: VelCore, plan: unknown): ContentHash {
  return core.call<{ hash: string }>('planContentHash', { plan }).hash;
}

export function safeFileStem(core: VelCore, name: string): string {
  return core.call<{ stem: string }>('safeFileStem', { name }).stem;
}

/** The plain plan file of `plan`; `stamp` false only for the working copy. */
export function buildPlanFileText(
  core: VelCore,
  plan: unknown,
  options: { exportedAt: string; refDataFingerprint: string | null; stamp: boolean },
): { text: string; fileName: string } {
  return core.call('planFileText', { plan, ...options });
}

export interface ParsedPlanFile {
  plan: Plan;
  exportedAt: string | null;
  warnings: string[];
}

/** Reads a plan file's text; throws CoreError with the sentence for the user. */
export function parsePlanFile(core: VelCore, text: string, sources: PlanSources = currentSources()): ParsedPlanFile {
  return core.call('parsePlanFile', { text, ...sources });
}

export type PlanFileInspection =
  { kind: 'plaintext' } | { kind: 'encrypted'; header: EncryptionHeader } | { kind: 'unknown' };

export function inspectPlanFile(core: VelCore, text: string): PlanFileInspection {
  return core.call('inspectPlanFile', { text });
}

export function readEncryptionHeader(core: VelCore, value: unknown): EncryptionHeader | null {
  return core.call<{ header: EncryptionHeader | null }>('readEncryptionHeader', { value }).header;
}

export function hasEncryptionBlock(core: VelCore, value: unknown): boolean {
  return core.call<{ value: boolean }>('hasEncryptionBlock', { value }).value;
}

/** The file's text with a new plan name, or null when it is not a plan file's layout. */
export function renamePlanInText(core: VelCore, text: string, name: string): string | null {
  return core.call<{ text: string | null }>('renamePlanInText', { text, name }).text;
}

export function renameTargetFor(core: VelCore, path: string, name: string): { path: string; fileName: string } {
  return core.call('renameTargetFor', { path, name });
}

export function copyPathFor(core: VelCore, path: string, now: string): string {
  return core.call<{ path: string }>('copyPathFor', { path, now }).path;
}

export function lockPathFor(core: VelCore, path: string): string {
  return core.call<{ path: string }>('lockPathFor', { path }).path;
}

export function lockRecord(core: VelCore, lockId: string, identity: unknown, acquiredAt: string): PlanLock {
  return core.call<{ lock: PlanLock }>('lockRecord', { lockId, identity, acquiredAt }).lock;
}

/** A lock file as written; read back, it is whatever JSON the file holds. */
export interface PlanLock {
  lockId: string;
  user: string;
  host: string;
  platform: string;
  acquiredAt: string;
  pid?: number;
  pidStartedAt?: number;
}

export type LockVerdict =
  { kind: 'live' } | { kind: 'stale' } | { kind: 'askHolder'; pid: number; startedAt: number | null };

export function lockStaleness(core: VelCore, lock: unknown, identity: unknown): LockVerdict {
  return core.call('lockStaleness', { lock, identity });
}

export type DiffStatus = 'unchanged' | 'changed' | 'added' | 'removed';

export interface FieldDiff {
  path: string;
  topKey: string;
  status: DiffStatus;
  before?: unknown;
  after?: unknown;
}

export interface DiffSection {
  label: string;
  unchanged: FieldDiff[];
  changed: FieldDiff[];
  added: FieldDiff[];
  removed: FieldDiff[];
  total: number;
  pctUnchanged: number;
}

/** `ignored` defaults to the bookkeeping paths (`diffIgnoredPaths`). */
export function diffPlans(core: VelCore, before: unknown, after: unknown, ignored?: string[]): { fields: FieldDiff[] } {
  return core.call('diffPlans', ignored ? { before, after, ignored } : { before, after });
}

export function groupDiffBySection(core: VelCore, result: { fields: FieldDiff[] }): DiffSection[] {
  return core.call<{ sections: DiffSection[] }>('groupDiffBySection', { fields: result.fields }).sections;
}

export function readablePath(core: VelCore, path: string): string {
  return core.call<{ text: string }>('readablePath', { path }).text;
}

export function diffIgnoredPaths(core: VelCore): string[] {
  return core.call<{ paths: string[] }>('diffIgnoredPaths').paths;
}

/** The stored house view read field by field; bad values read as null. */
export function readFirmDefaults(core: VelCore, stored: unknown, rememberedDetailLevel: unknown = null): FirmDefaults {
  return core.call<{ defaults: FirmDefaults }>('readFirmDefaults', { stored, rememberedDetailLevel }).defaults;
}

export function applyFirmDefaults(core: VelCore, plan: Plan, defaults: FirmDefaults): Plan {
  return core.call<{ plan: Plan }>('applyFirmDefaults', { plan, defaults }).plan;
}

export interface HouseViewDifference {
  label: string;
  planValue: string;
  firmValue: string;
}

export function firmDefaultDifferences(core: VelCore, plan: Plan, defaults: FirmDefaults): HouseViewDifference[] {
  return core.call<{ differences: HouseViewDifference[] }>('firmDefaultDifferences', { plan, defaults }).differences;
}

export interface PlanSummary {
  planName: string;
  individuals: string[];
  refDataFingerprint: string | null;
  lastSavedByAppVersion: string | null;
}

export function planSummary(core: VelCore, plan: Plan, fileName: string): PlanSummary {
  return core.call('planSummary', { plan, fileName });
}

/** A plan file's summary and its differences from the house view (none without one), read in one call. */
export interface PlanCatalogFacts extends PlanSummary {
  differences: HouseViewDifference[];
}

/**
 * The core call of `planCatalogFacts`, to run on the page or in a worker of the core:
 * the file's text goes beside the arguments, so the core parses it once, as the plan.
 */
export function planCatalogFactsCall(
  text: string,
  fileName: string,
  defaults: FirmDefaults | null,
  sources: PlanSources = currentSources(),
): CoreCall<PlanCatalogFacts> {
  return { name: 'planCatalogFacts', args: { fileName, defaults, ...sources }, text };
}

/** Parses a plan file's text and answers only what the catalog shows of it; throws the parser's error. */
export function planCatalogFacts(
  core: VelCore,
  text: string,
  fileName: string,
  defaults: FirmDefaults | null,
  sources: PlanSources = currentSources(),
): PlanCatalogFacts {
  return core.run(planCatalogFactsCall(text, fileName, defaults, sources));
}

export function planListCsv(core: VelCore, entries: unknown[]): string {
  return core.call<{ text: string }>('planListCsv', { entries }).text;
}

export function safeScenarioStem(core: VelCore, name: string): string {
  return core.call<{ stem: string }>('safeScenarioStem', { name }).stem;
}

export function splitPlanPath(core: VelCore, path: string): { dir: string; stem: string } {
  return core.call('splitPlanPath', { path });
}

export function scenarioSetPathFor(core: VelCore, planPath: string): string {
  return core.call<{ path: string }>('scenarioSetPathFor', { path: planPath }).path;
}

/** A free branch path, given the file names already in the plan's folder. */
export function branchPathFor(
  core: VelCore,
  planPath: string,
  branchName: string,
  taken: string[],
  token: string,
): string {
  return core.call<{ path: string }>('branchPathFor', { planPath, branchName, taken, token }).path;
}

export function scenarioSetFileText(core: VelCore, set: ScenarioSet): string {
  return core.call<{ text: string }>('scenarioSetFileText', { set }).text;
}

export function parseScenarioSetFile(core: VelCore, text: string): ScenarioSet | null {
  return core.call<{ set: ScenarioSet | null }>('parseScenarioSetFile', { text }).set;
}

export function parseScenarioSet(
  core: VelCore,
  value: unknown,
): { ok: true; value: ScenarioSet } | { ok: false; issues: { path: Array<string | number>; message: string }[] } {
  return core.call('scenarioSetSchema', { value });
}

/** Whether a path read from inside a file may be opened without asking (the symlink test is on disk). */
export function isPathInFolder(core: VelCore, folder: string, path: string, suffix: string): boolean {
  return core.call<{ value: boolean }>('isPathInFolder', { folder, path, suffix }).value;
}

export function leversFromPlan(core: VelCore, plan: Plan): ScenarioLevers {
  return core.call<{ levers: ScenarioLevers }>('leversFromPlan', { plan }).levers;
}

export interface LeverChange {
  label: string;
  from: string;
  to: string;
}

export function leverChanges(core: VelCore, levers: ScenarioLevers, plan: Plan): LeverChange[] {
  return core.call<{ changes: LeverChange[] }>('leverChanges', { levers, plan }).changes;
}

/** The plan with the levers applied; levers that change nothing give the same plan back. */
export function applyScenarioLevers(core: VelCore, plan: Plan, levers: ScenarioLevers): Plan {
  return core.call<{ plan: Plan }>('applyScenarioLevers', { plan, levers }).plan;
}

export function whatIfPlanHash(core: VelCore, plan: Plan): ContentHash {
  return core.call<{ hash: string }>('whatIfPlanHash', { plan }).hash;
}
