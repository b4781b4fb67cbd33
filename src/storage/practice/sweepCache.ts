// The page's sweep cache (`_Vel/sweep-cache.json`): each plan's rows from the last sweep
// that projected it, read again while nothing they read has changed. The cache is
// advisory: a file that cannot be read, or does not fit, reads as the empty cache, and a
// failed write only means the next sweep projects again.
import type { VelCore } from '../../core';
import { readSweepCache } from '../../core/monitoring';
import type { SweepCache } from '../../core/practice';
import { logRecovered } from '../../app/diagnostics';
import type { PracticeFileAccess } from './fileAccess';

export const EMPTY_SWEEP_CACHE: SweepCache = { version: 1, entries: {} };

export const sweepCachePath = (fs: PracticeFileAccess, workspace: string) =>
  fs.join(fs.join(workspace, '_Vel'), 'sweep-cache.json');

export async function readSweepCacheFile(
  core: VelCore,
  workspace: string,
  fs: PracticeFileAccess,
  tag: string,
): Promise<SweepCache> {
  try {
    const path = sweepCachePath(fs, workspace);
    if (!(await fs.exists(path))) return EMPTY_SWEEP_CACHE;
    return readSweepCache(core, await fs.readText(path));
  } catch (e) {
    logRecovered(`${tag}.cacheRead`, e);
    return EMPTY_SWEEP_CACHE;
  }
}

/** Writes the cache as JSON with a 2-space indent and no final line break. */
export async function writeSweepCacheFile(
  workspace: string,
  fs: PracticeFileAccess,
  cache: SweepCache,
  tag: string,
): Promise<void> {
  try {
    await fs.makeDir(fs.join(workspace, '_Vel'));
    await fs.writeTextAtomic(sweepCachePath(fs, workspace), JSON.stringify(cache, null, 2));
  } catch (e) {
    logRecovered(`${tag}.cacheWrite`, e);
  }
}
