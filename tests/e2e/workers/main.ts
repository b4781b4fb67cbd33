// The browser test's harness: the page's worker clients and core, reachable from
// the test through window.velHarness. Built only for tests/e2e/run-browser.mjs.
import { loadCore } from '../../../src/core';
import { buildExamplePlan } from '../../../src/core/plan';
import { MonteCarloClient } from '../../../src/workers/monteCarlo';
import { runClaimSearch } from '../../../src/workers/claimSearch';

declare global {
  interface Window {
    velHarness: {
      loadCore: typeof loadCore;
      buildExamplePlan: typeof buildExamplePlan;
      MonteCarloClient: typeof MonteCarloClient;
      runClaimSearch: typeof runClaimSearch;
    };
  }
}

window.velHarness = { loadCore, buildExamplePlan, MonteCarloClient, runClaimSearch };
document.body.dataset.ready = 'true';
