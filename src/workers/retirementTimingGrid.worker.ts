// The staggered retirement grid's worker: loads its own copy of the core once and
// answers {requestId, plan, refData, currentYear, primaryRange, spouseRange} with a
// progress reply after every pair of years projected, then the grid.
import { loadCore } from '../core';
import { errorText, type EngineWorkerRequestBase, type YearRange } from './protocol';

export interface RetirementGridRequest extends EngineWorkerRequestBase {
  currentYear: number;
  primaryRange: YearRange;
  spouseRange: YearRange;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<RetirementGridRequest>) => {
  const { requestId, plan, refData, currentYear, primaryRange, spouseRange } = event.data;
  try {
    const result = (await core).callWithProgress(
      'scanRetirementGrid',
      { plan, refData, currentYear, primaryRange, spouseRange },
      (done, total) => {
        self.postMessage({ requestId, progress: { done, total } });
      },
    );
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
