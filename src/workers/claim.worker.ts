// The exhaustive claim-age search's worker: loads its own copy of the core once and
// answers requests {requestId, plan, refData, currentYear, a, b, fromRow, toRow} with
// one {row, rowIndex} reply per grid row of the half-open range, then {done}.
import { loadCore } from '../core';
import { errorText, type EngineWorkerRequestBase } from './protocol';
import { withNamedRefData } from './refData';

export interface ClaimMember {
  streamId: string;
  pia: number;
  fra: number;
  birthYear: number;
}

export interface ClaimRowsRequest extends EngineWorkerRequestBase {
  currentYear: number;
  a: ClaimMember;
  b: ClaimMember;
  fromRow: number;
  toRow: number;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<ClaimRowsRequest>) => {
  const { requestId, plan, currentYear, a, b, fromRow, toRow } = event.data;
  try {
    const c = await core;
    const { refData } = withNamedRefData(c, event.data);
    for (let r = fromRow; r < toRow; r++) {
      const rows = c.call<{ cells: unknown[][] }>('claimGridRows', {
        plan,
        refData,
        currentYear,
        a,
        b,
        fromRow: r,
        toRow: r + 1,
      });
      self.postMessage({ requestId, row: rows.cells[0], rowIndex: r });
    }
    self.postMessage({ requestId, done: { fromRow, toRow } });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
