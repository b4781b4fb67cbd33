import { describe, expect, it } from 'vitest';
import type { VelCore } from '../core';
import type { RefData } from '../core/generated/refdata';
import type { ProgressCallClient, ProgressCallRun } from './progressCall';
import { runWithRefData } from './searchRefData';

// A core that fingerprints the built-in bundle as "v1:built-in" and any other as "v1:loaded".
const builtInBundle = { taxYear: 2026 } as unknown as RefData;
const core = {
  call: (name: string, args: { bundle?: unknown }) => {
    if (name !== 'refDataFingerprint') throw new Error(name);
    return args.bundle === undefined || args.bundle === builtInBundle ? 'v1:built-in' : 'v1:loaded';
  },
} as unknown as VelCore;

function recordingClient(failLoad = false) {
  const runs: Array<{ name: string; args: Record<string, unknown> }> = [];
  const client = {
    run: (name: string, args: Record<string, unknown>): Promise<ProgressCallRun<unknown>> => {
      runs.push({ name, args });
      if (failLoad && name === 'loadRefData')
        return Promise.resolve({ result: null, error: 'Schema validation failed', latest: true });
      return Promise.resolve({ result: { ran: name }, latest: true });
    },
  } as unknown as ProgressCallClient;
  return { client, runs };
}

describe('the reference data of a background search', () => {
  it('names the built-in bundle by its fingerprint, which every worker already holds', async () => {
    const { client, runs } = recordingClient();
    const r = await runWithRefData(client, core, builtInBundle, 'analyzeRothConversion', { currentYear: 2026 });
    expect(r.result).toEqual({ ran: 'analyzeRothConversion' });
    expect(runs).toEqual([{ name: 'analyzeRothConversion', args: { currentYear: 2026, refData: 'v1:built-in' } }]);
  });

  it('loads any other bundle into the worker first, then runs on it', async () => {
    const { client, runs } = recordingClient();
    const other = { taxYear: 2027 } as unknown as RefData;
    await runWithRefData(client, core, other, 'jointConversionWithdrawalGrid', { currentYear: 2026 });
    expect(runs.map((r) => r.name)).toEqual(['loadRefData', 'jointConversionWithdrawalGrid']);
    expect(runs[0].args).toEqual({ bundle: other });
    expect(runs[1].args.refData).toBe('v1:loaded');
  });

  it('reports a bundle the worker refuses instead of running on the built-in figures', async () => {
    const { client, runs } = recordingClient(true);
    const r = await runWithRefData(client, core, { taxYear: 2027 } as unknown as RefData, 'x', {});
    expect(r).toEqual({ result: null, error: 'Schema validation failed', latest: true });
    expect(runs).toHaveLength(1);
  });
});
