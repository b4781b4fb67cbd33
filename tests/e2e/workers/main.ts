// The browser test's harness: the page's Monte Carlo client and core, reachable from
// the test through window.velHarness. Built only for tests/e2e/run-browser.mjs.
import { loadCore } from '../../../src/core';
import { buildExamplePlan } from '../../../src/core/plan';
import { MonteCarloClient } from '../../../src/workers/monteCarlo';

declare global {
  interface Window {
    velHarness: {
      loadCore: typeof loadCore;
      buildExamplePlan: typeof buildExamplePlan;
      MonteCarloClient: typeof MonteCarloClient;
    };
  }
}

window.velHarness = { loadCore, buildExamplePlan, MonteCarloClient };
document.body.dataset.ready = 'true';
