// A core in a worker holds only the built-in reference data, and every core names a
// bundle by its fingerprint. A request that carries the page's bundle itself (the plan
// store's `refData`) is turned here into what the core reads: nothing for the built-in
// bundle, else the fingerprint of the bundle once loaded into this core.
import type { VelCore } from '../core';

interface Known {
  core: VelCore;
  builtIn: string;
  last: { text: string; fingerprint: string } | null;
}

let known: Known | null = null;

/** `args` with its `refData` named as the core expects. */
export function withNamedRefData<T extends { refData?: unknown }>(core: VelCore, args: T): T {
  const given = args.refData;
  if (given === undefined || given === null || typeof given === 'string') return args;
  if (known?.core !== core) known = { core, builtIn: JSON.stringify(core.call('getRefData', {})), last: null };
  const text = JSON.stringify(given);
  if (text === known.builtIn) return { ...args, refData: undefined };
  if (known.last?.text !== text)
    known.last = { text, fingerprint: core.call<{ fingerprint: string }>('loadRefData', { text }).fingerprint };
  return { ...args, refData: known.last.fingerprint };
}
