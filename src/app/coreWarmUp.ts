// The main window's core starts while the application's code is still loading. When
// it is ready first, it does its one-time work in the meantime: a blank plan (whose
// defaults read the built-in reference data) and a first run of the projection (whose
// code the browser prepares on first use). The plan context's own start-up then
// finds that work done. When the application's code is already there, nothing is
// run twice: the plan context does the work itself.
import type { VelCore } from '../core';
import type { Plan } from '../core/generated/plan';
import { simulate } from '../core/engine';
import { createBlankPlan } from '../core/plan';
import { markBoot } from './startupTrace';

let rootLoaded = false;

/** The application's code has arrived: from here on the plan context starts the core's work. */
export function noteRootLoaded(): void {
  rootLoaded = true;
}

/**
 * Runs the work after the splash's first paint, one call per task, so that the splash
 * paints and the application's code can run in between; it stops as soon as that code
 * has arrived.
 */
export function warmUpCore(core: VelCore, currentYear: number): void {
  let plan: Plan | null = null;
  const steps = [
    () => (plan = createBlankPlan(core, 'Untitled')),
    () => plan && simulate(core, plan, { currentYear, trace: false }),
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
