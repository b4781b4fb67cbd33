// Plans moving into client folders: filing a loose plan (with its scenario set) and
// taking back a plan a client sent. Every move is copy, read back, compare, and only then
// remove; the copy is written only while its name is still free, so nothing is replaced.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import { logRecovered } from '../log';
import { scenarioSetPathFor } from '../../core/storage';
import { rebuildClient, CLIENT_FILE, type ForeignLock } from './clients';
import { assertClientFolder, type PracticeFileAccess } from './fileAccess';

async function copyVerified(fs: PracticeFileAccess, from: string, to: string, tag: string): Promise<string | null> {
  let text: string;
  try {
    text = await fs.readText(from);
  } catch (e) {
    logRecovered(`${tag}.readOriginal`, e);
    return null;
  }
  try {
    await fs.writeTextNew(to, text);
  } catch (e) {
    logRecovered(`${tag}.copy`, e);
    return null;
  }
  try {
    if ((await fs.readText(to)) !== text) return null;
  } catch (e) {
    logRecovered(`${tag}.verify`, e);
    return null;
  }
  return text;
}

/** Copies, checks and then removes the source; false when the copy could not be made and checked. */
export async function moveFileSafely(fs: PracticeFileAccess, from: string, to: string): Promise<boolean> {
  if ((await copyVerified(fs, from, to, 'fileUnderClient')) === null) return false;
  try {
    await fs.remove(from);
  } catch (e) {
    logRecovered('fileUnderClient.removeOriginal', e);
  }
  return true;
}

const slashes = (p: string) => p.replace(/\\/g, '/');

export type FileUnderClientResult =
  { ok: true; clientDir: string; movedPlanTo: string; movedScenarioSet: boolean } | { ok: false; reason: string };

export async function fileUnderClient(
  core: VelCore,
  args: {
    workspace: string;
    planPath: string;
    clientName: string;
    fs: PracticeFileAccess;
    foreignLock: (planPath: string) => Promise<ForeignLock | null>;
  },
): Promise<FileUnderClientResult> {
  const { workspace, planPath, fs } = args;
  const name = rules.normaliseClientFolderName(core, args.clientName);
  if (!name) return { ok: false, reason: `"${args.clientName.trim()}" cannot be used as a client folder name.` };
  const fileName = rules.baseName(core, planPath);
  try {
    const lock = await args.foreignLock(planPath);
    if (lock)
      return {
        ok: false,
        reason: `${fileName} appears to be open by ${lock.user} on ${lock.host}. Filing it now would move the file out from under them — ask them to close it first.`,
      };
  } catch (e) {
    logRecovered('fileUnderClient.lockCheck', e);
    return { ok: false, reason: 'Could not check whether anyone else has that plan open, so it was left where it is.' };
  }
  const clientDir = fs.join(workspace, name);
  let target = fs.join(clientDir, fileName);
  if (slashes(target) === slashes(planPath))
    return { ok: false, reason: 'That plan is already filed under that client.' };
  try {
    if (await fs.exists(target)) {
      let free: string | null = null;
      for (let n = 2; n <= 99 && !free; n++) {
        const candidate = fs.join(clientDir, rules.filedPlanName(core, fileName, n));
        if (!(await fs.exists(candidate))) free = candidate;
      }
      if (!free)
        return {
          ok: false,
          reason: `${name} already has plans called ${fileName} under every name this could file it as. Rename the loose plan first — nothing was moved.`,
        };
      target = free;
    }
  } catch (e) {
    logRecovered('fileUnderClient.destCheck', e);
    return { ok: false, reason: "Could not check the client's folder, so nothing was moved." };
  }
  try {
    if (!(await fs.exists(clientDir))) await fs.makeDir(clientDir, { exclusive: true });
    await assertClientFolder(core, fs, workspace, clientDir);
  } catch (e) {
    logRecovered('fileUnderClient.makeClientDir', e);
    return { ok: false, reason: "Could not create the client's folder, so nothing was moved." };
  }
  if (!(await moveFileSafely(fs, planPath, target)))
    return {
      ok: false,
      reason: `${fileName} could not be copied and checked, so it has been left exactly where it was.`,
    };
  try {
    if (!(await fs.exists(fs.join(clientDir, CLIENT_FILE)))) await rebuildClient(core, clientDir, fs);
  } catch (e) {
    logRecovered('fileUnderClient.clientRecord', e);
  }
  let movedScenarioSet = false;
  try {
    const oldSet = scenarioSetPathFor(core, planPath);
    const newSet = scenarioSetPathFor(core, target);
    if ((await fs.exists(oldSet)) && !(await fs.exists(newSet)) && (await moveFileSafely(fs, oldSet, newSet))) {
      movedScenarioSet = true;
      try {
        const set = JSON.parse(await fs.readText(newSet)) as unknown;
        const repointed = rules.repointScenarioSet(core, set, planPath, target);
        await fs.writeTextAtomic(newSet, `${JSON.stringify(repointed, null, 2)}\n`);
      } catch (e) {
        logRecovered('fileUnderClient.repointScenarioSet', e);
      }
    }
  } catch (e) {
    logRecovered('fileUnderClient.scenarioSet', e);
  }
  return { ok: true, clientDir, movedPlanTo: target, movedScenarioSet };
}

export type ImportResult = { ok: true; landedAt: string; renamed: boolean } | { ok: false; reason: string };

/** Files a plan the client sent back beside the adviser's copy, never over it; the source is left alone. */
export async function importReturnedPlan(
  core: VelCore,
  args: {
    workspace: string;
    clientDir: string;
    sourcePath: string;
    receivedOn: string;
    fs: PracticeFileAccess;
    parsePlan: (text: string) => unknown;
  },
): Promise<ImportResult> {
  const { clientDir, fs } = args;
  const fileName = rules.baseName(core, args.sourcePath);
  let text: string;
  try {
    text = await fs.readText(args.sourcePath);
  } catch (e) {
    logRecovered('clientImport.readSource', e);
    return { ok: false, reason: `Could not read ${fileName}, so nothing was imported.` };
  }
  try {
    args.parsePlan(text);
  } catch {
    return {
      ok: false,
      reason: `${fileName} is not a plan file this app can open, so it was not imported. If the client sent a different attachment, ask for the one ending in .velplan.json.`,
    };
  }
  try {
    await assertClientFolder(core, fs, args.workspace, clientDir);
  } catch {
    return { ok: false, reason: "Could not read the client's folder, so nothing was imported." };
  }
  for (let n = 1; n <= 99; n++) {
    const name = rules.returnedPlanName(core, fileName, args.receivedOn, n);
    const target = fs.join(clientDir, name);
    try {
      if (await fs.exists(target)) continue;
    } catch (e) {
      logRecovered('clientImport.destCheck', e);
      return { ok: false, reason: "Could not read the client's folder, so nothing was imported." };
    }
    try {
      await fs.writeTextNew(target, text);
    } catch (e) {
      // Taken between the check and the write: try the next name.
      if (await fs.exists(target).catch(() => false)) continue;
      logRecovered('clientImport.write', e);
      return { ok: false, reason: "Could not write into the client's folder, so nothing was imported." };
    }
    try {
      if ((await fs.readText(target)) !== text)
        return {
          ok: false,
          reason: `${name} did not read back the same as it was written, so it should not be trusted. The client's own file is untouched.`,
        };
    } catch (e) {
      logRecovered('clientImport.verify', e);
      return { ok: false, reason: 'Could not verify the imported file, so it should not be trusted.' };
    }
    return { ok: true, landedAt: target, renamed: n > 1 };
  }
  return {
    ok: false,
    reason: `${rules.baseName(core, clientDir)} already holds that many returns of this plan from ${args.receivedOn}. Nothing was imported — rename the earlier ones first.`,
  };
}
