// The quick historical backtest's worker: loads its own copy of the core once and
// answers {requestId, plan, refData, currentYear} with the backtest summary (null when
// no cohort fits), so the plan's findings never hold up typing.
import { loadCore } from '../core';
import { errorText, type EngineWorkerRequestBase } from './protocol';
import { withNamedRefData } from './refData';

export interface BacktestRequest extends EngineWorkerRequestBase {
  currentYear: number;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<BacktestRequest>) => {
  const { requestId, plan, refData, currentYear } = event.data;
  try {
    const c = await core;
    const result = c.call('quickBacktest', withNamedRefData(c, { plan, refData, currentYear }));
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
