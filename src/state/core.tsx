// The core, loaded once per window and handed down by context: every figure and
// every number text on screen comes from it.
import { createContext, use, type ReactNode } from 'react';
import { loadCore, type VelCore } from '../core';
import { loadSourcesWhenReady } from '../refdata/sources';

const CoreContext = createContext<VelCore | null>(null);

let corePromise: Promise<VelCore> | null = null;
function coreOnce(): Promise<VelCore> {
  if (!corePromise) {
    corePromise = loadCore();
    void loadSourcesWhenReady(corePromise);
  }
  return corePromise;
}

/** Suspends until the core has loaded (the splash or an empty placeholder covers it). */
export function CoreProvider({ children, core }: { children: ReactNode; core?: VelCore }) {
  const loaded = core ?? use(coreOnce());
  return <CoreContext value={loaded}>{children}</CoreContext>;
}

export function useCore(): VelCore {
  const core = use(CoreContext);
  if (!core) throw new Error('useCore must be used within CoreProvider');
  return core;
}
