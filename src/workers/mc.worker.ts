// The Monte Carlo worker: loads its own copy of the core once and answers requests
// {requestId, plan, refData, opts, from?, to?}. Without a range it runs every path and
// replies with the Monte Carlo result; with one it projects paths [from, to) and
// replies with their outcomes, for the client to summarise with the other workers'.
// Progress {done, total} follows every path whose index is a multiple of 50.
import { loadCore } from '../core';
import type { MonteCarloOptions, MonteCarloPathOutcome } from '../core/generated/risk';
import { errorText, type EngineWorkerRequestBase } from './protocol';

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
    const total = opts.nPaths;
    const first = from ?? 0;
    const last = to ?? total;
    const outcomes: MonteCarloPathOutcome[] = [];
    for (let k = first; k < last;) {
      const end = k % 50 === 0 ? k + 1 : Math.min(last, (Math.floor(k / 50) + 1) * 50);
      outcomes.push(
        ...c.call<MonteCarloPathOutcome[]>('runMonteCarloPathRange', { plan, refData, opts, from: k, to: end }),
      );
      if (k % 50 === 0) self.postMessage({ requestId, progress: { done: k, total } });
      k = end;
    }
    const whole = from === undefined && to === undefined;
    const result = whole ? c.call('summarizeMonteCarlo', { outcomes, nPaths: total }) : outcomes;
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
