// The adaptive living standard's worker: loads its own copy of the core once and
// answers {requestId, plan, refData, opts} with the solve's result. It posts no
// progress; one request is solved at a time, in the order received.
import { loadCore } from '../core';
import { errorText, type EngineWorkerRequestBase } from './protocol';
import { withNamedRefData } from './refData';
import type { AdaptiveStandardOptions } from './adaptiveStandard';

export interface AdaptiveStandardRequest extends EngineWorkerRequestBase {
  opts: AdaptiveStandardOptions;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<AdaptiveStandardRequest>) => {
  const { requestId, plan, refData, opts } = event.data;
  try {
    const c = await core;
    const result = c.call(
      'solveAdaptiveStandard',
      withNamedRefData(c, { plan, refData, currentYear: opts.currentYear, opts }),
    );
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
