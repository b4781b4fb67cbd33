// The practice log: one plain-text file per computer in _Vel/logs, so computers sharing
// the folder never write the same file. Logging never stops the operation that asked.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import { logRecovered } from '../log';
import type { PracticeFileAccess } from './fileAccess';

export interface LogIdentity {
  user: string;
  host: string;
}

export async function appendAgencyLog(
  core: VelCore,
  workspace: string,
  identity: LogIdentity,
  message: string,
  fs: PracticeFileAccess,
  now: Date = new Date(),
): Promise<void> {
  try {
    const path = rules.practiceLogPath(core, workspace, identity.host);
    const folder = rules.parentDir(core, path);
    if (folder && !(await fs.exists(folder))) await fs.makeDir(folder);
    let existing = '';
    try {
      if (await fs.exists(path)) existing = await fs.readText(path);
    } catch (e) {
      logRecovered('agencyLog.read', e);
    }
    const text = rules.practiceLogAppend(core, {
      existing,
      time: now.toISOString(),
      user: identity.user,
      host: identity.host,
      message,
    });
    await fs.writeTextAtomic(path, text);
  } catch (e) {
    logRecovered('agencyLog.append', e);
  }
}
