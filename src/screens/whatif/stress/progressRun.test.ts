import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../../core';
import { buildExamplePlan, type Plan } from '../../../core/plan';
import { getRefData, loadRefData } from '../../../core/refdata';
import { withNamedRefData } from '../../../workers/refData';
import { careAnswerArgs, careAnswerCall } from '../../insurance/careAnswer';
import { stressCall } from './useProgressRun';

const wasmBinary = readFileSync(new URL('../../../core/wasm/velcore.wasm', import.meta.url));
let page: VelCore;
let worker: VelCore;
let plan: Plan;
beforeAll(async () => {
  // Two cores, as on the page and in the progress worker: the worker's holds only the
  // built-in bundle until a request names another.
  [page, worker] = await Promise.all([loadCore({ wasmBinary }), loadCore({ wasmBinary })]);
  plan = buildExamplePlan(page, 'comprehensive-couple', '2026-05-01T09:30:00.000Z');
}, 60_000);

/** What the progress worker does with a request (src/workers/progressCall.worker.ts). */
function inWorker<T>(name: string, args: unknown): T {
  return worker.callWithProgress<T>(name, withNamedRefData(worker, args as { refData?: unknown }), () => true);
}

describe('runs sent to the progress worker', () => {
  it('answer as the page would, with an activated update in force', () => {
    // An update in force on the page with a far dearer Medicare Part B and no standard
    // deduction for a joint return, so its answers differ from the built-in bundle's.
    const bundle = getRefData(page);
    const update = {
      ...bundle,
      manifest: { ...bundle.manifest, bundleVersion: 'test-update-3' },
      irmaa: { ...bundle.irmaa, basePartBPremiumMonthly: bundle.irmaa.basePartBPremiumMonthly * 10 },
      federal: {
        ...bundle.federal,
        marriedFilingJointly: { ...bundle.federal.marriedFilingJointly, standardDeduction: 0 },
      },
    };
    const inForce = loadRefData(page, JSON.stringify(update)).fingerprint;
    const refData = getRefData(page, inForce);

    const ladder = stressCall('benefitCutLadder', plan, {}, refData, 2026);
    const ladderInWorker = inWorker(ladder.name, ladder.args);
    expect(ladderInWorker).toEqual(page.call('benefitCutLadder', { plan, currentYear: 2026, refData: inForce }));
    // The update reaches the figures, so the equality above is not that of two built-in runs.
    expect(ladderInWorker).not.toEqual(page.call('benefitCutLadder', { plan, currentYear: 2026 }));

    const severe = page.call<Array<{ key: string }>>('careScenarios', { household: [], firm: [], state: 'OR' });
    const scenario = severe.find((s) => s.key === 'severe') ?? severe[2];
    const care = careAnswerCall(plan, careAnswerArgs(scenario as never, true, 0.04, 2026), refData);
    const careArgs = care.args as Record<string, unknown>;
    const answered = inWorker(care.name, careArgs);
    expect(answered).toEqual(page.call(care.name, { ...careArgs, refData: inForce }));
  });
});
