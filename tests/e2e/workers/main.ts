// The browser test's harness: the page's worker clients and core, reachable from
// the test through window.velHarness. Built only for tests/e2e/run-browser.mjs.
import { loadCore } from '../../../src/core';
import { buildExamplePlan } from '../../../src/core/plan';
import { MonteCarloClient } from '../../../src/workers/monteCarlo';
import { runClaimSearch } from '../../../src/workers/claimSearch';
import { AdaptiveStandardClient } from '../../../src/workers/adaptiveStandard';
import { ContingencyRunner } from '../../../src/workers/contingency';
import { RetirementGridClient } from '../../../src/workers/retirementTimingGrid';
import { runSweepSession } from '../../../src/workers/sweepSession';
import * as fileCipher from '../../../src/storage/fileCipher';

declare global {
  interface Window {
    velHarness: {
      loadCore: typeof loadCore;
      buildExamplePlan: typeof buildExamplePlan;
      MonteCarloClient: typeof MonteCarloClient;
      runClaimSearch: typeof runClaimSearch;
      RetirementGridClient: typeof RetirementGridClient;
      AdaptiveStandardClient: typeof AdaptiveStandardClient;
      ContingencyRunner: typeof ContingencyRunner;
      runSweepSession: typeof runSweepSession;
      fileCipher: typeof fileCipher;
    };
  }
}

window.velHarness = {
  loadCore,
  buildExamplePlan,
  MonteCarloClient,
  runClaimSearch,
  RetirementGridClient,
  AdaptiveStandardClient,
  ContingencyRunner,
  runSweepSession,
  fileCipher,
};
document.body.dataset.ready = 'true';
