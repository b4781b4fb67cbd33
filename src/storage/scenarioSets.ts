// Variants of a household's plan: scenario sets (a ".velset" file beside the base plan
// listing its branch files), lever overlays kept on this device, and saved what-ifs
// kept inside the plan.
import type { VelCore } from '../core';
import type { Plan } from '../core/plan';
import * as format from '../core/storage';
import { compareWithStamp } from '../core/whatif';
import type { LeverChange, ScenarioLevers, ScenarioOverlay, ScenarioSet, ScenarioSetMember } from '../core/storage';
import { saveBackup } from './documentStore';
import { fileHost } from './fileHost';
import { STORAGE_KEYS, localStore } from './keys';
import { logRecovered } from './log';
import { normPath, pathFromFileIsSafe, savePlanInPlace } from './planFile';

export type { LeverChange, ScenarioLevers, ScenarioOverlay, ScenarioSet, ScenarioSetMember };

export const SCENARIO_SET_EXTENSION = '.velset';

export function emptyScenarioSet(): ScenarioSet {
  return { schemaVersion: 1, setName: 'Scenarios', baseId: null, members: [], overlays: [], activeSetPath: null };
}

function token(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID().slice(0, 8);
  let out = '';
  for (let i = 0; i < 8; i++) out += Math.floor(Math.random() * 36).toString(36);
  return out;
}

export const newMemberId = () => `m_${token()}`;
export const newOverlayId = () => `o_${token()}`;

// The set stored on this device: its overlays and the remembered set file.

function readStoredSet(core: VelCore): ScenarioSet {
  const store = localStore();
  let raw: string | null = null;
  try {
    raw = store?.getItem(STORAGE_KEYS.scenarioSet) ?? null;
  } catch (e) {
    logRecovered('scenarioSet.read', e);
    return emptyScenarioSet();
  }
  if (!raw) return emptyScenarioSet();
  const preserve = () => {
    try {
      if (store && !store.getItem(STORAGE_KEYS.scenarioSetRecovery))
        store.setItem(STORAGE_KEYS.scenarioSetRecovery, raw);
    } catch (e) {
      logRecovered('scenarioSet.preserve', e);
    }
  };
  let value: unknown;
  try {
    value = JSON.parse(raw);
  } catch (e) {
    preserve();
    logRecovered('scenarioSet.parse', e);
    return emptyScenarioSet();
  }
  const parsed = format.parseScenarioSet(core, value);
  if (parsed.ok) return parsed.value;
  preserve();
  console.warn('[scenarioSet] saved set failed schema validation; preserved for recovery, starting empty.');
  return emptyScenarioSet();
}

function writeStoredSet(set: ScenarioSet): void {
  try {
    localStore()?.setItem(STORAGE_KEYS.scenarioSet, JSON.stringify(set));
  } catch (e) {
    logRecovered('scenarioSet.save', e);
  }
}

export function scenarioOverlays(core: VelCore): ScenarioOverlay[] {
  return readStoredSet(core).overlays;
}

export function addOverlay(
  core: VelCore,
  name: string,
  levers: ScenarioLevers,
  baseMemberId: string | null = null,
): ScenarioOverlay {
  const overlay: ScenarioOverlay = {
    id: newOverlayId(),
    name: name.trim() || 'Untitled scenario',
    baseMemberId,
    levers,
  };
  const set = readStoredSet(core);
  writeStoredSet({ ...set, overlays: [...set.overlays, overlay] });
  return overlay;
}

export function removeOverlay(core: VelCore, id: string): void {
  const set = readStoredSet(core);
  writeStoredSet({ ...set, overlays: set.overlays.filter((o) => o.id !== id) });
}

export function activeSetPath(core: VelCore): string | null {
  return readStoredSet(core).activeSetPath;
}

export function setActiveSetPath(core: VelCore, path: string | null): void {
  writeStoredSet({ ...readStoredSet(core), activeSetPath: path });
}

// Levers, computed by the core on typed plans.

export function leversFromPlan(core: VelCore, plan: Plan): ScenarioLevers {
  return format.leversFromPlan(core, plan);
}

export function leverChanges(core: VelCore, levers: ScenarioLevers, plan: Plan): LeverChange[] {
  return format.leverChanges(core, levers, plan);
}

export function leversDiffer(core: VelCore, levers: ScenarioLevers, plan: Plan): boolean {
  return leverChanges(core, levers, plan).length > 0;
}

/** A changed copy of the plan; levers that change nothing give back the plan itself. */
export function applyScenarioLevers(core: VelCore, plan: Plan, levers: ScenarioLevers): Plan {
  if (!leversDiffer(core, levers, plan)) return plan;
  return format.applyScenarioLevers(core, plan, levers);
}

// Editing a set (pure).

export function findMember(set: ScenarioSet, path: string): ScenarioSetMember | undefined {
  const wanted = normPath(path);
  return set.members.find((m) => normPath(m.path) === wanted);
}

export function addMember(set: ScenarioSet, member: ScenarioSetMember): ScenarioSet {
  if (findMember(set, member.path)) return set;
  return { ...set, members: [...set.members, member], baseId: set.baseId ?? member.id };
}

export function removeMember(set: ScenarioSet, id: string): ScenarioSet {
  const members = set.members.filter((m) => m.id !== id);
  const baseId = set.baseId === id ? (members[0]?.id ?? null) : set.baseId;
  return { ...set, members, baseId };
}

export function promoteBase(set: ScenarioSet, id: string): ScenarioSet {
  return set.members.some((m) => m.id === id) ? { ...set, baseId: id } : set;
}

// Set files on disk.

async function readSetFile(core: VelCore, path: string): Promise<ScenarioSet | null> {
  const host = fileHost();
  try {
    if (!(await host.exists(path))) return null;
    return format.parseScenarioSetFile(core, await host.readTextFile(path));
  } catch {
    return null;
  }
}

export function splitPlanPath(core: VelCore, path: string): { dir: string; stem: string } {
  return format.splitPlanPath(core, path);
}

export function safeScenarioStem(core: VelCore, name: string): string {
  return format.safeScenarioStem(core, name);
}

export async function findScenarioSet(
  core: VelCore,
  planPath: string,
  rememberedSetPath: string | null,
): Promise<ScenarioSet | null> {
  if (!fileHost().available()) return null;
  const plan = normPath(planPath);
  if (rememberedSetPath) {
    const set = await readSetFile(core, rememberedSetPath);
    if (set && findMember(set, plan)) return { ...set, activeSetPath: rememberedSetPath };
  }
  const beside = format.scenarioSetPathFor(core, plan);
  const set = await readSetFile(core, beside);
  if (set && findMember(set, plan)) return { ...set, activeSetPath: beside };
  return null;
}

export async function saveScenarioSet(core: VelCore, set: ScenarioSet): Promise<ScenarioSet> {
  if (set.activeSetPath && fileHost().available()) {
    try {
      await fileHost().writeTextFile(set.activeSetPath, format.scenarioSetFileText(core, set));
    } catch (e) {
      throw new Error(`Could not save the scenario set to ${set.activeSetPath}. The set file is unchanged.`, {
        cause: e,
      });
    }
  }
  return set;
}

/**
 * Whether a member's path, read from a set file, may be opened directly: in the set's
 * own folder, named like a plan file, and not a symbolic link. Otherwise the user
 * picks the file in a dialog.
 */
export async function memberPathIsSafe(core: VelCore, setPath: string, memberPath: string): Promise<boolean> {
  return pathFromFileIsSafe(core, setPath, memberPath);
}

export interface BranchRequest {
  currentPlan: Plan;
  currentPath: string;
  branchName: string;
  existing: ScenarioSet | null;
  newPlanContent?: Plan;
}

export interface BranchResult {
  newPath: string;
  velsetPath: string;
  set: ScenarioSet;
}

export async function branchScenario(core: VelCore, request: BranchRequest): Promise<BranchResult> {
  const host = fileHost();
  if (!host.available()) throw new Error('Scenario files require the desktop app.');
  const currentPath = normPath(request.currentPath);
  saveBackup(request.currentPlan, `Branch scenario "${request.branchName}"`);
  const { dir } = format.splitPlanPath(core, currentPath);
  const taken = (await host.readDir(dir || '.')).map((e) => e.name);
  const newPath = format.branchPathFor(core, currentPath, request.branchName, taken, token());
  const content = request.newPlanContent ?? request.currentPlan;
  const trimmed = request.branchName.trim();
  const branch = { ...content, meta: { ...content.meta, planName: trimmed || content.meta.planName } } as Plan;
  await savePlanInPlace(core, newPath, branch);

  const currentName = request.currentPlan.meta.planName;
  let set: ScenarioSet = request.existing ?? {
    ...emptyScenarioSet(),
    setName: `${currentName} scenarios`,
  };
  set = addMember(set, { id: newMemberId(), path: currentPath, displayName: currentName });
  set = addMember(set, { id: newMemberId(), path: newPath, displayName: trimmed || 'New scenario' });
  const velsetPath = format.scenarioSetPathFor(core, currentPath);
  set = { ...set, activeSetPath: velsetPath };
  await saveScenarioSet(core, set);
  return { newPath, velsetPath, set };
}

export async function branchFromOverlay(
  core: VelCore,
  request: {
    currentPlan: Plan;
    currentPath: string;
    overlayName: string;
    existing: ScenarioSet | null;
    levers: ScenarioLevers;
  },
): Promise<BranchResult> {
  return branchScenario(core, {
    currentPlan: request.currentPlan,
    currentPath: request.currentPath,
    branchName: request.overlayName,
    existing: request.existing,
    newPlanContent: applyScenarioLevers(core, request.currentPlan, request.levers),
  });
}

// Saved what-ifs, kept in the plan's `whatIfs`.

export interface WhatIfOutcome {
  depletionAge: number | null;
  terminalBalance: number;
  peakNetWorth: number;
}

export interface WhatIfStamp extends WhatIfOutcome {
  savedAt: string;
  planHash: string;
}

export interface SavedWhatIf {
  id: string;
  name: string;
  description: string;
  createdAt: string;
  changes: unknown[];
  stamp: WhatIfStamp;
}

export function whatIfPlanHash(core: VelCore, plan: Plan): string {
  return format.whatIfPlanHash(core, plan);
}

export function makeSavedWhatIf(
  core: VelCore,
  input: {
    id: string;
    name: string;
    description?: string;
    changes: unknown[];
    plan: Plan;
    outcome: WhatIfOutcome;
    now: Date;
  },
): SavedWhatIf {
  const date = input.now.toISOString().slice(0, 10);
  return {
    id: input.id,
    name: input.name.trim() || 'Untitled what-if',
    description: (input.description ?? '').trim(),
    createdAt: date,
    changes: structuredClone(input.changes),
    stamp: {
      savedAt: date,
      planHash: whatIfPlanHash(core, input.plan),
      depletionAge: input.outcome.depletionAge,
      terminalBalance: input.outcome.terminalBalance,
      peakNetWorth: input.outcome.peakNetWorth,
    },
  };
}

export type WhatIfComparison =
  | { kind: 'planUnchanged'; stamp: WhatIfStamp }
  | {
      kind: 'changed';
      stamp: WhatIfStamp;
      depletionMoved: number | null;
      terminalMoved: number;
      brokeSince: boolean;
      fixedSince: boolean;
    };

export function compareWhatIfStamp(
  core: VelCore,
  saved: SavedWhatIf,
  plan: Plan,
  outcome: WhatIfOutcome,
): WhatIfComparison {
  const stamp = saved.stamp;
  // "Unchanged" only when the fresh answer is the saved one too: a new reference-data
  // bundle or calendar year moves the answer of a plan that did not change.
  const c = compareWithStamp(core, stamp, plan, outcome);
  if (c.kind === 'planUnchanged') return { kind: 'planUnchanged', stamp };
  return {
    kind: 'changed',
    stamp,
    depletionMoved: c.depletionMoved,
    terminalMoved: c.terminalMoved,
    brokeSince: c.brokeSince,
    fixedSince: c.fixedSince,
  };
}

type WithWhatIfs = Plan & { whatIfs: SavedWhatIf[] };
const whatIfsOf = (plan: Plan) => ((plan as WithWhatIfs).whatIfs ?? []) as SavedWhatIf[];

export function upsertWhatIf(plan: Plan, whatIf: SavedWhatIf): Plan {
  const list = whatIfsOf(plan);
  const at = list.findIndex((w) => w.id === whatIf.id);
  const next = at < 0 ? [...list, whatIf] : list.map((w, i) => (i === at ? whatIf : w));
  return { ...plan, whatIfs: next } as Plan;
}

export function removeWhatIf(plan: Plan, id: string): Plan {
  return { ...plan, whatIfs: whatIfsOf(plan).filter((w) => w.id !== id) } as Plan;
}

export function renameWhatIf(plan: Plan, id: string, name: string): Plan {
  const trimmed = name.trim();
  return {
    ...plan,
    whatIfs: whatIfsOf(plan).map((w) => (w.id === id && trimmed ? { ...w, name: trimmed } : w)),
  } as Plan;
}

/**
 * Applies a what-if's changes (with the what-if engine's `projectChanges`) and puts the
 * plan's saved what-ifs back on the result.
 */
export function applyWhatIfKeepingSaved<R extends { ok: boolean; plan?: Plan }>(
  plan: Plan,
  changes: unknown[],
  options: unknown,
  projectChanges: (plan: Plan, changes: unknown[], options: unknown) => R,
): R {
  const result = projectChanges(plan, changes, options);
  if (!result.ok || !result.plan) return result;
  return { ...result, plan: { ...result.plan, whatIfs: whatIfsOf(plan) } as Plan };
}
