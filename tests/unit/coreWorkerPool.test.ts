// The pool of core workers the catalog reads plan files in: the answers equal the
// page's own for every example plan, the core's refusal keeps its sentence, and a worker
// that cannot start or stops costs nothing but time (the call runs on the page).
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { CoreError, loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan, examplePlanMetas } from '../../src/core/plan';
import { CoreWorkerPool, WorkerPoolFailure, coreWorkerPoolSize } from '../../src/core/workerPool';
import { setRecoveredSink } from '../../src/storage';
import { planCatalogFacts, planCatalogFactsInPool, readFirmDefaults } from '../../src/storage/firmDefaults';
import { planFileText } from '../../src/storage/planFile';
import { InProcessWorker, poolOf } from './inProcessCoreWorker';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

describe('the core worker pool', () => {
  it('reads every example plan as the page does, spread over its workers', async () => {
    // A house view that differs from the examples, so differences are compared too.
    const houseView = readFirmDefaults(core, {
      firmDefaults: { horizonYears: 35, inflation: 0.09, targetReturn: 0.11 },
    });
    const workers = [new InProcessWorker(core), new InProcessWorker(core), new InProcessWorker(core)];
    const pool = poolOf(workers);
    const ids = examplePlanMetas(core).map((m) => m.id);
    expect(ids.length).toBeGreaterThan(5);
    const texts = ids.map((id) => planFileText(core, buildExamplePlan(core, id, NOW), NOW));
    for (const view of [houseView, null]) {
      const pooled = await Promise.all(
        texts.map((text, i) => planCatalogFactsInPool(core, pool, text, `${ids[i]}.velplan.json`, view)),
      );
      const onPage = texts.map((text, i) => planCatalogFacts(core, text, `${ids[i]}.velplan.json`, view));
      expect(pooled).toEqual(onPage);
    }
    expect(workers.map((w) => w.received).every((n) => n >= ids.length / 2)).toBe(true);
  });

  it('keeps the parser sentence of a damaged plan file', async () => {
    const pool = poolOf([new InProcessWorker(core)]);
    let onPage: unknown;
    try {
      planCatalogFacts(core, '{"format":', 'broken.velplan.json', null);
    } catch (e) {
      onPage = e;
    }
    expect(onPage).toBeInstanceOf(CoreError);
    // The worker's answer itself, not a retry on the page, carries the sentence.
    const pooled = pool.call('planCatalogFacts', {
      text: '{"format":',
      fileName: 'broken.velplan.json',
      defaults: null,
    });
    await expect(pooled).rejects.toBeInstanceOf(CoreError);
    await expect(pooled).rejects.toThrow((onPage as Error).message);
    await expect(planCatalogFactsInPool(core, pool, '{"format":', 'broken.velplan.json', null)).rejects.toThrow(
      (onPage as Error).message,
    );
  });

  it('runs the call on the page when a worker stops or none can start', async () => {
    const recovered: string[] = [];
    setRecoveredSink((tag) => recovered.push(tag));
    const text = planFileText(core, buildExamplePlan(core, 'single-retiree', NOW), NOW);
    const expected = planCatalogFacts(core, text, 'a.velplan.json', null);

    const crashing = new InProcessWorker(core, true);
    const pool = poolOf([crashing]);
    expect(await planCatalogFactsInPool(core, pool, text, 'a.velplan.json', null)).toEqual(expected);
    expect(crashing.terminated).toBe(true);
    // The stopped worker is left out: the next call cannot be sent anywhere but the page.
    await expect(pool.call('planSummary', {})).rejects.toBeInstanceOf(WorkerPoolFailure);
    expect(await planCatalogFactsInPool(core, pool, text, 'a.velplan.json', null)).toEqual(expected);

    const unstartable = new CoreWorkerPool(2, () => {
      throw new Error('no workers here');
    });
    expect(await planCatalogFactsInPool(core, unstartable, text, 'a.velplan.json', null)).toEqual(expected);
    expect(recovered).toEqual(Array(3).fill('agencyClients.readFactsInWorker'));
  });

  it('fails the calls still waiting when it is stopped', async () => {
    const pool = poolOf([new InProcessWorker(core)]);
    const waiting = pool.call('hashText', { text: 'abc' });
    pool.terminate();
    await expect(waiting).rejects.toBeInstanceOf(WorkerPoolFailure);
  });

  it('leaves one core to the page and uses at most four', () => {
    expect([undefined, 1, 2, 3, 6, 8, 32].map(coreWorkerPoolSize)).toEqual([1, 1, 1, 2, 4, 4, 4]);
  });
});
