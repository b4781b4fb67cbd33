// The main window's core starts while the application's code is still loading. When
// it is ready first, it does the plan context's opening work in the meantime: a blank
// plan (whose defaults read the built-in reference data), its projection and the
// built-in reference data the context holds. The plan context takes that work up
// rather than doing it again. When the application's code is already there, nothing
// is run twice: the plan context does the work itself.
import type { VelCore } from '../core';
import type { Plan } from '../core/generated/plan';
import type { RefData } from '../core/generated/refdata';
import { simulate, type SimulationResult } from '../core/engine';
import { createBlankPlan } from '../core/plan';
import { getRefData } from '../core/refdata';
import { markBoot } from './startupTrace';

/** What the warm-up made before the application's code arrived; each part only once it is made. */
export interface WarmStart {
  /** An untitled blank plan, stamped when it was made. */
  plan?: Plan;
  /** The blank plan's untraced projection, with the year taken as today. */
  result?: { currentYear: number; value: SimulationResult };
  /** The built-in reference data. */
  refData?: RefData;
}

let rootLoaded = false;
let made: { core: VelCore; warm: WarmStart } | null = null;

/** The application's code has arrived: from here on the plan context starts the core's work. */
export function noteRootLoaded(): void {
  rootLoaded = true;
}

/** Hands over (once) what the warm-up made with `core`; empty when it made nothing. */
export function takeWarmStart(core: VelCore): WarmStart {
  const warm = made?.core === core ? made.warm : {};
  made = null;
  return warm;
}

/**
 * Runs the work after the splash's first paint, one call per task, so that the splash
 * paints and the application's code can run in between; it stops as soon as that code
 * has arrived.
 */
export function warmUpCore(core: VelCore, currentYear: number): void {
  const warm: WarmStart = {};
  made = { core, warm };
  const steps = [
    () => (warm.plan = createBlankPlan(core, 'Untitled', new Date().toISOString())),
    () => warm.plan && (warm.result = { currentYear, value: simulate(core, warm.plan, { currentYear, trace: false }) }),
    () => (warm.refData = getRefData(core)),
  ];
  let started = false;
  const next = () => {
    const step = steps.shift();
    if (rootLoaded || !step) return;
    try {
      step();
    } catch {
      return; // the plan context meets and reports any failure of the same calls
    }
    if (steps.length) setTimeout(next, 0);
    else markBoot('core warmed up');
  };
  const start = () => {
    if (started) return;
    started = true;
    next();
  };
  // After the next paint; a window that is not drawn yet gets no animation frame.
  requestAnimationFrame(() => setTimeout(start, 0));
  setTimeout(start, 100);
}
