// A core in a worker holds only the built-in reference data, and every core names a
// bundle by its fingerprint. A request that carries the page's bundle itself (the plan
// store's `refData`) is turned here into what the core reads: nothing for the built-in
// bundle, else the fingerprint of the bundle once loaded into this core.
import type { VelCore } from '../core';

interface Known {
  core: VelCore;
  builtIn: string;
  /** The last bundle named: the object sent, its text, and its name (none for the built-in bundle). */
  last: { given: unknown; text: string; name: string | undefined } | null;
}

let known: Known | null = null;

/** `args` with its `refData` named as the core expects. */
export function withNamedRefData<T extends { refData?: unknown }>(core: VelCore, args: T): T {
  const given = args.refData;
  if (given === undefined || given === null || typeof given === 'string') return args;
  if (known?.core !== core) known = { core, builtIn: JSON.stringify(core.call('getRefData', {})), last: null };
  // The page sends one bundle object again for every row of a search: it is read once.
  if (known.last?.given !== given) {
    const text = JSON.stringify(given);
    const name =
      known.last?.text === text
        ? known.last.name
        : text === known.builtIn
          ? undefined
          : core.call<{ fingerprint: string }>('loadRefData', { text }).fingerprint;
    known.last = { given, text, name };
  }
  return { ...args, refData: known.last.name };
}
