// The work queue file (`_Vel/queue.json`): read once when the worklist opens, and each
// change written by re-reading the file under a lock every window shares and applying
// only that change, so entries another window or another computer recorded in the
// meantime survive. The write goes through the host's atomic write.
import type { VelCore } from '../../core';
import { mergeQueueChange, readQueue } from '../../core/monitoring';
import type { QueueEntry, WorkQueue } from '../../core/practice';
import { messageOf, type PracticeFileAccess } from './fileAccess';

const VEL_DIR = '_Vel';
const QUEUE_FILE = 'queue.json';

export const queuePath = (fs: PracticeFileAccess, workspace: string) =>
  fs.join(fs.join(workspace, VEL_DIR), QUEUE_FILE);

/** The file's text, or null when there is none; raises when it exists and cannot be read. */
async function queueText(fs: PracticeFileAccess, path: string): Promise<string | null> {
  if (!(await fs.exists(path))) return null;
  return fs.readText(path);
}

export interface QueueRead {
  queue: WorkQueue;
  /** The sentence shown while the file cannot be read; every write is refused meanwhile. */
  error: string | null;
}

export async function readQueueFile(core: VelCore, workspace: string, fs: PracticeFileAccess): Promise<QueueRead> {
  try {
    return readQueue(core, await queueText(fs, queuePath(fs, workspace)));
  } catch (e) {
    return readQueue(core, null, messageOf(e));
  }
}

const writes = new Map<string, Promise<unknown>>();

interface LockManager {
  request<T>(name: string, options: { mode: 'exclusive' }, task: () => Promise<T>): Promise<T>;
}

function lockManager(): LockManager | null {
  const nav = (globalThis as { navigator?: { locks?: LockManager } }).navigator;
  return nav?.locks && typeof nav.locks.request === 'function' ? nav.locks : null;
}

/**
 * Writes one change (the key's new entry, or its removal when `entry` is null): the file
 * is read again under the lock and the change applied to what it holds now. Raises the
 * refusal when the screen's own read failed or the file has become unreadable.
 */
export function writeQueueChange(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  change: { readError: string | null; key: string; entry: QueueEntry | null },
): Promise<WorkQueue> {
  const path = queuePath(fs, workspace);
  const task = async () => {
    const onDisk = await queueText(fs, path);
    const merged = mergeQueueChange(core, { ...change, onDisk });
    await fs.makeDir(fs.join(workspace, VEL_DIR));
    await fs.writeTextAtomic(path, merged.text);
    return merged.queue;
  };
  const previous = writes.get(path) ?? Promise.resolve();
  const run = previous
    .catch(() => undefined)
    .then(() => {
      const locks = lockManager();
      return locks ? locks.request(`vel-work-queue:${path}`, { mode: 'exclusive' }, task) : task();
    });
  const settled = run.catch(() => undefined);
  writes.set(path, settled);
  void settled.then(() => {
    if (writes.get(path) === settled) writes.delete(path);
  });
  return run;
}
