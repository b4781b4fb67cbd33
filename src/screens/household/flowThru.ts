// An heir's hand-over plan: a plan file of its own, seeded by the core from the heir's
// share of the household's assets, written beside the household's plan and linked to it.
// Every path here is made from the household plan's own path and the heir's cleaned
// name; a path read back from a plan is reused only when it is exactly such a name in
// the same folder and not a symbolic link.
import type { VelCore } from '../../core';
import { createBlankPlan, parsePlan } from '../../core/plan';
import type { Heir, Investment, Plan, BudgetLineItem } from '../../core/generated/plan';
import { fileHost, logRecovered, planFile, planLock, saveBackup } from '../../storage';
import { safeScenarioStem, splitPlanPath } from '../../storage/scenarioSets';
import { NEW_INHERITED } from './accountSections';
import { rmdStartAgeForBirthDate } from './householdCore';

export const PLAN_EXTENSION = '.velplan.json';

export const ROOT_FILE_MISSING =
  "The root plan's file couldn't be found on disk — it may have been moved, renamed, or deleted outside the app.";

export interface SeedItem {
  label: string;
  amount: number;
  bucket: string | null;
  isCashLumpSum?: boolean;
}

export interface FlowThruSeed {
  heir: Heir;
  items: SeedItem[];
  annualCosts: Array<{ label: string; amount: number }>;
  total: number;
}

export type HandOverMode = 'flows-through' | 'estimate-cost' | 'sold';
export interface HandOverChoice {
  mode: HandOverMode;
  estimatedAnnualCost: number;
}

export interface SeedOptions {
  heirId: string;
  targetYear: number;
  currentYear: number;
  endingBalances: Record<string, number> | null;
  homes: Record<string, HandOverChoice>;
  vehicles: Record<string, HandOverChoice>;
  medicalAnnualCost: number;
  allOtherAnnualCost: number;
}

export function flowThruSeed(core: VelCore, plan: Plan, o: SeedOptions): FlowThruSeed | null {
  return core.call<FlowThruSeed | null>('flowThruSeed', { plan, ...o });
}

const normalize = (p: string) => p.replace(/\\/g, '/');
const inFolder = (dir: string, name: string) => (dir ? `${dir}/${name}` : name);
const escapeRe = (s: string) => s.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

/** The heir's part of the file name: the cleaned name, "Heir" for a blank one. */
export function heirNamePart(core: VelCore, heirName: string): string {
  return safeScenarioStem(core, heirName.trim() ? heirName : 'Heir');
}

/** "<folder>/<stem>.flowthru.<name>[ (n)].velplan.json" for n = 1 (no number) to 999. */
export function heirPlanCandidate(core: VelCore, rootPath: string, namePart: string, n = 1): string {
  const { dir, stem } = splitPlanPath(core, normalize(rootPath));
  return inFolder(dir, `${stem}.flowthru.${namePart}${n > 1 ? ` (${n})` : ''}${PLAN_EXTENSION}`);
}

/**
 * Whether a path read from a plan may stand for this heir's file: in the household
 * plan's folder and named as the household plan's hand-over files are named.
 */
export function isHeirPlanPathOf(core: VelCore, rootPath: string, linkPath: string, namePart: string): boolean {
  const { dir, stem } = splitPlanPath(core, normalize(rootPath));
  const path = normalize(linkPath);
  const name = dir ? (path.startsWith(`${dir}/`) ? path.slice(dir.length + 1) : null) : path;
  if (name === null || name.includes('/')) return false;
  const re = new RegExp(
    `^${escapeRe(stem)}\\.flowthru\\.${escapeRe(namePart)}( \\((?:[2-9]|[1-9]\\d{1,2}|[0-9a-z]{8})\\))?${escapeRe(PLAN_EXTENSION)}$`,
  );
  return re.test(name);
}

/** The name an existing file is moved to before it is written over. */
export function replacedPath(path: string, isoNow: string, n = 1): string {
  const normal = normalize(path);
  const stem = normal.endsWith(PLAN_EXTENSION)
    ? normal.slice(0, -PLAN_EXTENSION.length)
    : normal.replace(/\.[^./]*$/, '');
  const stamp = isoNow.replace(/[:.]/g, '-');
  return `${stem}.replaced-${stamp}${n > 1 ? `-${n}` : ''}${PLAN_EXTENSION}`;
}

const PRE_TAX = new Set(['traditional-ira', '401k', 'tsp', '403b', '457b', 'sep-ira', 'simple-ira']);

/** The heir's own plan, made from a fresh plan and the seed. */
export function buildFlowThruPlan(
  core: VelCore,
  seed: FlowThruSeed,
  isoNow: string,
  newId: () => string = () => crypto.randomUUID(),
): Plan {
  const name = seed.heir.name.trim() || 'Heir';
  const blank = createBlankPlan(core, `${name}'s FlowThru plan`, isoNow);
  const year = Number(isoNow.slice(0, 4));
  const investments: Investment[] = seed.items
    .filter((i) => !i.isCashLumpSum)
    .map((i) => {
      const bucket = i.bucket ?? 'taxable';
      const balance = Math.round(i.amount);
      return {
        id: newId(),
        description: `FlowThru: ${i.label}`,
        bucket,
        balance,
        ownedBy: 'primary',
        costBasis: bucket === 'taxable' || i.bucket === null ? balance : null,
        inheritedInfo: PRE_TAX.has(bucket) ? NEW_INHERITED(year) : null,
      } as unknown as Investment;
    });
  const lumps = seed.items.filter((i) => i.isCashLumpSum);
  const lumpTotal = Math.round(lumps.reduce((s, i) => s + i.amount, 0));
  if (lumpTotal > 0)
    investments.push({
      id: newId(),
      description: `FlowThru: ${lumps.map((i) => i.label).join(', ')}`,
      bucket: 'taxable',
      balance: lumpTotal,
      ownedBy: 'primary',
      costBasis: lumpTotal,
      inheritedInfo: null,
    } as unknown as Investment);
  const budget = seed.annualCosts.map(
    (c) =>
      ({
        id: newId(),
        category: /medical/i.test(c.label) ? 'Healthcare' : /housing|vehicle/i.test(c.label) ? 'Housing' : 'Other',
        description: c.label,
        amount: Math.round(c.amount),
        frequency: 'annual',
        priority: 'Required',
        paymentMethodId: null,
      }) as unknown as BudgetLineItem,
  );
  const [person] = blank.individuals;
  const dateOfBirth = seed.heir.dateOfBirth ?? person.dateOfBirth;
  const rmdStartAge = rmdStartAgeForBirthDate(core, dateOfBirth);
  const parsed = parsePlan(core, {
    ...blank,
    individuals: [{ ...person, id: 'primary', name, dateOfBirth, rmdStartAge }],
    investments,
    budget,
  });
  if (!parsed.ok) throw new Error(parsed.issues.map((i) => `${i.path.join('.')}: ${i.message}`).join('; '));
  return parsed.value;
}

/**
 * Writes the heir's plan beside the household's and returns the household plan with its
 * link to it. The household's file itself is not written; its link is saved with it.
 */
export async function createFlowThruFile(
  core: VelCore,
  o: {
    rootPlan: Plan;
    rootPath: string;
    flowThruPlan: Plan;
    heirId: string;
    heirName: string;
    sourceYear: number;
    now: string;
  },
): Promise<{ flowThruPath: string; updatedRootPlan: Plan }> {
  const host = fileHost();
  if (!host.available()) throw new Error('FlowThru files require the desktop app.');
  // A name is taken by a file or by a link, even one that points nowhere.
  const taken = async (p: string) =>
    (await host.exists(p)) ||
    host.lstat(p).then(
      () => true,
      () => false,
    );
  const rootPath = normalize(o.rootPath);
  saveBackup(o.rootPlan, `Create FlowThru for ${o.heirName.trim() || 'heir'}`, o.now);
  const part = heirNamePart(core, o.heirName);
  const linked = (o.rootPlan.meta.flowThru ?? []).find((l) => l.heirId === o.heirId);
  let target: string | null = null;
  // The link's file is recreated in place only when it is one of this plan's own
  // hand-over names beside it and not a symbolic link to somewhere else.
  if (linked && isHeirPlanPathOf(core, rootPath, linked.path, part)) {
    const path = normalize(linked.path);
    const link = await host.lstat(path).catch(() => null);
    if (!link?.isSymlink) target = path;
  }
  if (!target) {
    for (let n = 1; n <= 999 && !target; n++) {
      const candidate = heirPlanCandidate(core, rootPath, part, n);
      if (!(await taken(candidate))) target = candidate;
    }
    target ??= heirPlanCandidate(core, rootPath, `${part} (${crypto.randomUUID().slice(0, 8)})`);
  }
  if (await host.exists(target)) {
    let n = 1;
    while (await taken(replacedPath(target, o.now, n))) n++;
    const moved = replacedPath(target, o.now, n);
    await host.writeTextFile(moved, await host.readTextFile(target));
    await host.remove(target);
  }
  const heirPlan: Plan = {
    ...o.flowThruPlan,
    meta: { ...o.flowThruPlan.meta, flowThruOf: { rootPath, heirId: o.heirId } },
  };
  await planFile.savePlanInPlace(core, target, heirPlan);
  const links = (o.rootPlan.meta.flowThru ?? []).filter((l) => l.heirId !== o.heirId);
  return {
    flowThruPath: target,
    updatedRootPlan: {
      ...o.rootPlan,
      meta: {
        ...o.rootPlan.meta,
        flowThru: [...links, { heirId: o.heirId, path: target, sourceYear: o.sourceYear, createdAt: o.now }],
      },
    },
  };
}

/**
 * Leaves one plan file for another: saves the plan being left, opens the other, and
 * moves this window's lock with it. A failed save stops before anything else; a failed
 * open stops after the save, still holding the first file's lock.
 */
export async function switchFlowThruFile(
  core: VelCore,
  o: { fromPath: string; fromPlan: Plan; toPath: string },
): Promise<{ path: string; plan: Plan; diskHash: string | null }> {
  if (!fileHost().available()) throw new Error('FlowThru switching requires the desktop app.');
  const fromPath = normalize(o.fromPath);
  const toPath = normalize(o.toPath);
  await planFile.savePlanInPlace(core, fromPath, o.fromPlan);
  const opened = await planFile.openPlanFromPath(core, toPath);
  // The plan is open either way; a lock that cannot move is logged, not a failed switch.
  await planLock.releaseLock(core, fromPath).catch((e) => logRecovered('flowThruFile.releaseLock', e));
  await planLock.acquireLock(core, toPath).catch((e) => logRecovered('flowThruFile.acquireLock', e));
  return { path: toPath, plan: opened.plan, diskHash: await planFile.statContentHash(core, toPath) };
}

/**
 * The heir file a link names, when it can be trusted: one of this plan's own hand-over
 * names beside it and not a symbolic link. Otherwise the user picks the file.
 */
export async function trustedHeirPlanPath(
  core: VelCore,
  rootPath: string,
  linkPath: string,
  heirName: string,
): Promise<string | null> {
  const host = fileHost();
  if (isHeirPlanPathOf(core, rootPath, linkPath, heirNamePart(core, heirName))) {
    const info = await host.lstat(normalize(linkPath)).catch(() => null);
    if (info && !info.isSymlink) return normalize(linkPath);
  }
  const picked = await host.openDialog({ filters: [{ name: 'Retirement Plan', extensions: ['json'] }] });
  return typeof picked === 'string' ? normalize(picked) : null;
}

/**
 * The household plan an heir plan names, when it can be trusted: the heir plan is one of
 * its hand-over files beside it and the household file is not a symbolic link.
 * Otherwise the user picks the file.
 */
export async function trustedRootPlanPath(core: VelCore, heirPath: string, rootPath: string): Promise<string | null> {
  const host = fileHost();
  const { dir, stem } = splitPlanPath(core, normalize(rootPath));
  const here = splitPlanPath(core, normalize(heirPath));
  const beside = here.dir === dir && `${here.stem}${PLAN_EXTENSION}`.startsWith(`${stem}.flowthru.`);
  if (beside && normalize(rootPath).endsWith(PLAN_EXTENSION)) {
    const info = await host.lstat(normalize(rootPath)).catch(() => null);
    // A household file that is gone is said so; a picker would not say why it opened.
    if (!info) throw new Error(ROOT_FILE_MISSING);
    if (!info.isSymlink) return normalize(rootPath);
  }
  const picked = await host.openDialog({ filters: [{ name: 'Retirement Plan', extensions: ['json'] }] });
  return typeof picked === 'string' ? normalize(picked) : null;
}
