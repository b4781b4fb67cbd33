// The Monte Carlo worker: loads its own copy of the core once and answers requests
// {requestId, plan, refData, opts, from?, to?}. Without a range it runs every path and
// replies with the Monte Carlo result; with one it projects paths [from, to) and
// replies with their share, which the client summarises with the other workers'.
// Progress {done, total} follows every path whose index is a multiple of 50.
import { loadCore } from '../core';
import type { MonteCarloOptions, MonteCarloResult, MonteCarloShare } from '../core/generated/risk';
import { errorText, type EngineWorkerRequestBase } from './protocol';
import { withNamedRefData } from './refData';

export interface MonteCarloRequest extends EngineWorkerRequestBase {
  opts: MonteCarloOptions;
  from?: number;
  to?: number;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<MonteCarloRequest>) => {
  const { requestId, plan, refData, opts, from, to } = event.data;
  try {
    const c = await core;
    // The page sends the plan store's bundle itself; the core reads it by name.
    const named = withNamedRefData(c, { plan, refData, opts });
    const onProgress = (done: number, total: number) => {
      self.postMessage({ requestId, progress: { done, total } });
    };
    const result =
      from === undefined && to === undefined
        ? c.callWithProgress<MonteCarloResult>('runMonteCarloPaths', named, onProgress)
        : c.callWithProgress<MonteCarloShare>(
            'runMonteCarloShare',
            { ...named, from: from ?? 0, to: to ?? opts.nPaths },
            onProgress,
          );
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
