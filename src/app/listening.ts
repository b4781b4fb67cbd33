// Stopping host event subscriptions without letting a failed stop escape: an unlisten
// that throws or rejects (a window already gone, a host mid-shutdown) is written to
// the error log under its label instead.
import { logRecovered } from './diagnostics';

/** A function that calls `unlisten` and logs, rather than throws, anything it fails with. */
export function safeUnlisten(unlisten: () => unknown, label: string): () => void {
  return () => {
    try {
      const out = unlisten();
      if (out instanceof Promise) out.catch((e: unknown) => logRecovered(label, e));
    } catch (e) {
      logRecovered(label, e);
    }
  };
}

/**
 * The stop function of a subscription that may still be registering. A failed
 * registration is logged under `label`; a stop asked for before registration ends
 * runs once it has; the unlisten itself is made safe under `<label>.unlisten`.
 */
export function stopWhenRegistered(registering: Promise<() => unknown>, label: string): () => void {
  let stop: (() => void) | null = null;
  let torn = false;
  registering.then(
    (unlisten) => {
      stop = safeUnlisten(unlisten, `${label}.unlisten`);
      if (torn) stop();
    },
    (e: unknown) => logRecovered(label, e),
  );
  return () => {
    if (torn) return;
    torn = true;
    stop?.();
  };
}
