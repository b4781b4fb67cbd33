// The plan store's reference data on a background search. The core names a bundle by
// its fingerprint, and a worker's core knows only the built-in bundle until it is
// given another: a search under any other bundle first loads that bundle into the
// worker (on the same kept worker), then runs with its fingerprint.
import type { VelCore } from '../core';
import type { RefData } from '../core/generated/refdata';
import type { ProgressCallClient, ProgressCallRun } from './progressCall';
import type { Progress } from './protocol';

const fingerprints = new WeakMap<object, string>();
const builtIn = new WeakMap<VelCore, string>();

/** The fingerprint the core gives the bundle (computed once per bundle object). */
export function fingerprintOf(core: VelCore, refData: RefData): string {
  let fp = fingerprints.get(refData);
  if (fp === undefined) {
    fp = core.call<string>('refDataFingerprint', { bundle: refData });
    fingerprints.set(refData, fp);
  }
  return fp;
}

function builtInFingerprint(core: VelCore): string {
  let fp = builtIn.get(core);
  if (fp === undefined) {
    fp = core.call<string>('refDataFingerprint', {});
    builtIn.set(core, fp);
  }
  return fp;
}

/** Runs a core search on the client with `refData` in force; the load, when one is needed, reports no progress. */
export async function runWithRefData<T>(
  client: ProgressCallClient,
  core: VelCore,
  refData: RefData,
  name: string,
  args: Record<string, unknown>,
  onProgress?: (p: Progress) => void,
): Promise<ProgressCallRun<T>> {
  const fingerprint = fingerprintOf(core, refData);
  if (fingerprint !== builtInFingerprint(core)) {
    const loaded = await client.run('loadRefData', { bundle: refData });
    if (!loaded.latest || loaded.error !== undefined)
      return { result: null, error: loaded.error, latest: loaded.latest };
  }
  return client.run<T>(name, { ...args, refData: fingerprint }, onProgress);
}
