// The life-cover need's worker: loads its own copy of the core once and answers
// {requestId, plan, refData, opts} with both spouses' need curves, the primary's
// first, posting progress after each death year of either; a one-person plan gets
// {primary: null, spouse: null} at once.
import { loadCore } from '../core';
import { errorText, type EngineWorkerRequestBase } from './protocol';
import { withNamedRefData } from './refData';
import type { ContingencyOptions } from './contingency';

export interface ContingencyRequest extends EngineWorkerRequestBase {
  opts: ContingencyOptions;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<ContingencyRequest>) => {
  const { requestId, plan, refData, opts } = event.data;
  try {
    const c = await core;
    // The page sends its bundle itself; this core reads it by the name it loads it under.
    const args = withNamedRefData(c, { plan, refData, opts });
    const result = c.callWithProgress('solveContingencyNeeds', args, (done, total) => {
      self.postMessage({ requestId, progress: { done, total } });
    });
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
