// The demo practice: 23 example households written into _Vel/training whenever a
// practice folder is chosen and on demand. Each reseed clears the example folders' own
// files first; it never follows a symbolic link, so a link placed in the demo folder
// cannot lead the clearing to files elsewhere.
import type { VelCore } from '../../core';
import { buildExamplePlan } from '../../core/plan';
import * as rules from '../../core/practice';
import { logRecovered } from '../log';
import { planFileText } from '../planFile';
import { CLIENT_FILE } from './clients';
import type { PracticeFileAccess } from './fileAccess';

export interface ResetResult {
  created: string[];
  removed: string[];
}

async function clearExamples(
  core: VelCore,
  workspace: string,
  root: string,
  fs: PracticeFileAccess,
): Promise<string[]> {
  const removed: string[] = [];
  try {
    if (!(await fs.isRealDir(root))) return removed;
    const removeFilesIn = async (folder: string) => {
      for (const name of await fs.listFiles(folder)) {
        const path = fs.join(folder, name);
        if (!rules.isExampleClientPath(core, workspace, path)) continue;
        await fs.remove(path);
        removed.push(path);
      }
    };
    for (const dir of await fs.listDirs(root)) {
      const folder = fs.join(root, dir);
      if (await fs.isRealDir(folder)) await removeFilesIn(folder);
    }
    await removeFilesIn(root);
  } catch (e) {
    logRecovered('agencyExampleClients.clear', e);
  }
  return removed;
}

/** Rewrites the demo practice; `planTexts` holds the plan-file text of each example plan id. */
export async function resetExampleClients(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  planTexts: Map<string, string>,
  now: Date = new Date(),
): Promise<ResetResult> {
  const root = rules.exampleClientsRoot(core, workspace);
  const removed = await clearExamples(core, workspace, root, fs);
  if (await fs.isLink(root)) throw new Error('The example clients folder is a link, so nothing was written into it.');
  await fs.makeDir(root);
  const created: string[] = [];
  for (const client of rules.exampleClients(core, now.getTime())) {
    const dir = fs.join(root, client.folder);
    if (await fs.isLink(dir)) {
      logRecovered('agencyExampleClients.link', new Error(`${dir} is a link; it was left alone.`));
      continue;
    }
    await fs.makeDir(dir);
    await fs.writeTextAtomic(fs.join(dir, CLIENT_FILE), `${JSON.stringify(client.record, null, 2)}\n`);
    for (const id of client.planIds) {
      const text = planTexts.get(id);
      if (text !== undefined) await fs.writeTextAtomic(fs.join(dir, `${id}.velplan.json`), text);
    }
    created.push(dir);
  }
  return { created, removed };
}

/** Builds the example plans and rewrites the demo practice with them. */
export async function seedExampleClients(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  now: Date = new Date(),
): Promise<ResetResult> {
  const texts = new Map<string, string>();
  for (const client of rules.exampleClients(core, now.getTime()))
    for (const id of client.planIds) {
      if (texts.has(id)) continue;
      try {
        texts.set(id, planFileText(core, buildExamplePlan(core, id, now.toISOString()), now.toISOString()));
      } catch (e) {
        logRecovered('agencyExampleSeeding.serialize', e);
      }
    }
  return resetExampleClients(core, workspace, fs, texts, now);
}
