import { readFileSync } from 'node:fs';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { loadCore, receiveCoreHandoff, type CoreCall, type VelCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import type { Plan } from '../../src/core/generated/plan';
import {
  claimBenchmarksCall,
  findBreakEvenCall,
  householdMonthlyPairCall,
  longevityConfidenceCall,
  quickClaimSearchCall,
  rankHouseholdClaimPairsCall,
  simulateClaimAgesCall,
  solveOnTrackCall,
  solveOptionStandardsCall,
} from '../../src/core/timing';
import { AdaptiveStandardClient, type AdaptiveStandardOptions } from '../../src/workers/adaptiveStandard';
import {
  ContingencyRunner,
  SOLVE_FAILED,
  SOLVE_STOPPED_RESPONDING,
  isSolveStale,
  type ContingencyOptions,
  type ContingencyState,
} from '../../src/workers/contingency';
import { replyKind } from '../../src/workers/protocol';
import { withNamedRefData } from '../../src/workers/refData';
import { getRefData } from '../../src/core/refdata';
import type { RefData } from '../../src/core/generated/refdata';
import { MonteCarloClient } from '../../src/workers/monteCarlo';
import { ProgressCallClient } from '../../src/workers/progressCall';
import { GRID_TOO_LARGE, RetirementGridClient, gridCellCount } from '../../src/workers/retirementTimingGrid';

// A stand-in for a module worker: records what the page posts and lets the test
// answer as the worker would, or fail as a worker whose script broke.
class FakeWorker {
  posted: Array<{ requestId: number } & Record<string, unknown>> = [];
  terminated = false;
  private listeners: Record<string, Array<(event: unknown) => void>> = {};
  addEventListener(type: string, fn: (event: unknown) => void) {
    (this.listeners[type] ??= []).push(fn);
  }
  removeEventListener(type: string, fn: (event: unknown) => void) {
    this.listeners[type] = (this.listeners[type] ?? []).filter((f) => f !== fn);
  }
  postMessage(message: { requestId: number } & Record<string, unknown>) {
    this.posted.push(message);
  }
  terminate() {
    this.terminated = true;
  }
  reply(data: object) {
    if (this.terminated) return;
    for (const fn of this.listeners.message ?? []) fn({ data });
  }
  crash(message = '') {
    for (const fn of this.listeners.error ?? []) fn({ message, preventDefault() {} });
  }
  get lastId(): number {
    return this.posted[this.posted.length - 1].requestId;
  }
}

function workerFactory() {
  const made: FakeWorker[] = [];
  const create = () => {
    const w = new FakeWorker();
    made.push(w);
    return w as unknown as Worker;
  };
  return { made, create };
}

const noWorkers = () => {
  throw new Error('workers are switched off');
};

const couple = { individuals: [{ id: 'primary' }, { id: 'spouse' }] };

describe('the worker protocol', () => {
  it('classifies a reply by the key it carries, in the order progress, row, error, result', () => {
    const table: Array<[object, string]> = [
      [{ requestId: 1, progress: { done: 1, total: 2 } }, 'progress'],
      [{ requestId: 1, row: [], rowIndex: 0 }, 'row'],
      [{ requestId: 1, error: 'x' }, 'error'],
      [{ requestId: 1, result: null }, 'result'],
      [{ requestId: 1, done: { fromRow: 0, toRow: 1 } }, 'result'],
      [{ requestId: 1, progress: { done: 1, total: 2 }, error: 'x' }, 'progress'],
      [{ requestId: 1, error: 'x', result: 1 }, 'error'],
    ];
    for (const [reply, kind] of table) expect(replyKind(reply), JSON.stringify(reply)).toBe(kind);
  });
});

describe('handing the page’s compiled core to a worker', () => {
  // The worker's scope: the handoff listener is registered first, as the core's module
  // is imported before the worker's own code sets its handler.
  function workerScope() {
    const scope = new EventTarget();
    const handoff = receiveCoreHandoff(scope);
    const seen: unknown[] = [];
    scope.addEventListener('message', (event) => seen.push((event as MessageEvent).data));
    const send = (data: unknown) => scope.dispatchEvent(new MessageEvent('message', { data }));
    return { handoff, seen, send };
  }
  const module = {} as WebAssembly.Module;

  it('takes the handed module and keeps every handoff from the worker’s handler', async () => {
    const { handoff, seen, send } = workerScope();
    send({ velCoreModule: module });
    send({ requestId: 1 });
    // A late handoff (the page's compile finished after a request) is not a request.
    send({ velCoreModule: null });
    expect(await handoff).toBe(module);
    expect(seen).toEqual([{ requestId: 1 }]);
  });

  it('compiles its own when the page had none or nobody handed it one', async () => {
    const none = workerScope();
    none.send({ velCoreModule: null });
    expect(await none.handoff).toBeNull();
    const unshared = workerScope();
    unshared.send({ requestId: 7 });
    expect(await unshared.handoff).toBeNull();
    expect(unshared.seen).toEqual([{ requestId: 7 }]);
  });
});

describe('the retirement grid client', () => {
  const input = {
    plan: couple,
    refData: { federal: 'a loaded bundle' },
    currentYear: 2026,
    primaryRange: { fromYear: 2030, toYear: 2032 },
    spouseRange: { fromYear: 2029, toYear: 2030 },
  };

  it('passes the latest run’s progress and grid on, and ends the superseded run at once', async () => {
    const { made, create } = workerFactory();
    const progress: string[] = [];
    const grids: unknown[] = [];
    const client = new RetirementGridClient({
      createWorker: create,
      onProgress: (p) => progress.push(`${p.done}/${p.total}`),
      onResult: (g) => grids.push(g),
    });
    const first = client.run(input);
    made[0].reply({ requestId: made[0].lastId, progress: { done: 1, total: 6 } });
    const second = client.run(input);
    expect(made[0].terminated).toBe(true);
    // A late reply of the first run, as if it had been in flight, is not taken.
    made[1].reply({ requestId: made[0].lastId, progress: { done: 2, total: 6 } });
    made[1].reply({ requestId: made[1].lastId, progress: { done: 1, total: 6 } });
    made[1].reply({ requestId: made[1].lastId, result: { cells: 'second' } });
    const [a, b] = await Promise.all([first, second]);
    expect(a).toMatchObject({ result: null, latest: false, cancelled: false });
    expect(b).toMatchObject({ result: { cells: 'second' }, latest: true, ranOn: 'worker' });
    expect(progress).toEqual(['1/6', '1/6']);
    expect(grids).toEqual([{ cells: 'second' }]);
    expect(made[1].posted[0]).toMatchObject({
      name: 'scanRetirementGrid',
      args: { refData: input.refData, currentYear: 2026, primaryRange: input.primaryRange },
    });
    // It runs on the timing workrooms' progress worker, kept for the next run.
    expect(made[1].terminated).toBe(false);
  });

  it('ends without a grid on an error reply, a failing worker or a cancel', async () => {
    const { made, create } = workerFactory();
    const grids: unknown[] = [];
    const client = new RetirementGridClient({ createWorker: create, onResult: (g) => grids.push(g) });
    const failed = client.run(input);
    made[0].reply({ requestId: made[0].lastId, error: 'The plan has no spouse.' });
    expect(await failed).toMatchObject({ result: null, error: 'The plan has no spouse.', latest: true });
    const crashed = client.run(input);
    made[0].crash();
    expect((await crashed).error).toBe('The background search stopped unexpectedly.');
    const cancelled = client.run(input);
    client.cancel();
    made[1].reply({ requestId: made[1].lastId, result: {} });
    expect(await cancelled).toMatchObject({ result: null, cancelled: true, latest: false });
    expect(made[1].terminated).toBe(true);
    expect(grids).toEqual([]);
  });

  it('refuses a grid of more than 625 pairs of years without starting a worker', async () => {
    const { made, create } = workerFactory();
    const client = new RetirementGridClient({ createWorker: create });
    expect(gridCellCount({ fromYear: 2030, toYear: 2054 }, { fromYear: 2030, toYear: 2054 })).toBe(625);
    expect(gridCellCount({ fromYear: 2031, toYear: 2030 }, { fromYear: 2030, toYear: 2054 })).toBe(0);
    const run = await client.run({
      ...input,
      primaryRange: { fromYear: 2030, toYear: 2055 },
      spouseRange: { fromYear: 2030, toYear: 2054 },
    });
    expect(run).toMatchObject({ result: null, error: GRID_TOO_LARGE });
    expect(made).toHaveLength(0);
  });

  it('solves on the page thread, with progress, when no worker can be made', async () => {
    const progress: string[] = [];
    const calls: string[] = [];
    const pageCore = {
      callWithProgress(name: string, _args: unknown, listen: (d: number, t: number) => boolean) {
        calls.push(name);
        for (let d = 1; d <= 3; d++) listen(d, 3);
        return { cells: 'page' };
      },
    } as unknown as VelCore;
    const client = new RetirementGridClient({
      createWorker: noWorkers,
      pageCore: async () => pageCore,
      onProgress: (p) => progress.push(`${p.done}/${p.total}`),
    });
    const run = client.run({ ...input, refData: undefined }); // the built-in bundle
    expect(calls).toEqual([]); // after a zero-delay timer, not inside run()
    expect(await run).toMatchObject({ result: { cells: 'page' }, ranOn: 'page', latest: true });
    expect(calls).toEqual(['scanRetirementGrid']);
    expect(progress).toEqual(['1/3', '2/3', '3/3']);
  });
});

describe('the life-cover need runner', () => {
  const opts: ContingencyOptions = {
    currentYear: 2026,
    targetBasis: 'smoothedStandard',
    granularity: 'coarse',
    sharedLivingFactor: 1.6,
  };
  let states: ContingencyState[];

  beforeEach(() => {
    vi.useFakeTimers();
    states = [];
  });
  afterEach(() => vi.useRealTimers());

  function runner(create: () => Worker) {
    const r = new ContingencyRunner({ createWorker: create, onChange: (s) => states.push(s) });
    r.setPlan(couple, 'refdata-fingerprint');
    return r;
  }

  it('cancels a run silent for 45 seconds, but not one whose replies keep coming', () => {
    const { made, create } = workerFactory();
    const r = runner(create);
    r.run(opts);
    const id = made[0].lastId;
    for (let i = 1; i <= 4; i++) {
      vi.advanceTimersByTime(40_000);
      made[0].reply({ requestId: id, progress: { done: i, total: 30 } });
    }
    expect(r.state).toMatchObject({ running: true, error: null, progress: { done: 4, total: 30 } });
    // A reply of an older request does not count as a sign of life.
    made[0].reply({ requestId: id - 1, progress: { done: 5, total: 30 } });
    vi.advanceTimersByTime(40_000);
    expect(r.state.running).toBe(true);
    vi.advanceTimersByTime(5_000);
    expect(r.state).toMatchObject({ running: false, error: SOLVE_STOPPED_RESPONDING, result: null });
    expect(made[0].terminated).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('ends the run with the worker’s sentence, or its own when the worker dies', () => {
    const { made, create } = workerFactory();
    const r = runner(create);
    r.run(opts);
    made[0].reply({ requestId: made[0].lastId, error: 'The person "spouse" has no birth date.' });
    expect(r.state).toMatchObject({ running: false, error: 'The person "spouse" has no birth date.' });
    expect(made[0].terminated).toBe(true);
    r.run(opts);
    expect(r.state).toMatchObject({ running: true, error: null });
    made[1].crash('Uncaught RuntimeError: unreachable');
    expect(r.state).toMatchObject({ running: false, error: SOLVE_FAILED });
    expect(vi.getTimerCount()).toBe(0);
  });

  it('keeps the latest run’s result with the options it was solved with', () => {
    const { made, create } = workerFactory();
    const r = runner(create);
    r.run(opts);
    const fine = { ...opts, granularity: 'fine' as const };
    r.run(fine);
    expect(made[0].terminated).toBe(true);
    made[0].reply({ requestId: made[0].lastId, result: { primary: 'old', spouse: null } });
    made[1].reply({ requestId: made[1].lastId, result: { primary: null, spouse: null } });
    expect(r.state).toMatchObject({ running: false, result: { primary: null, spouse: null }, solvedWith: fine });
    expect(made[1].posted[0]).toMatchObject({ plan: couple, refData: 'refdata-fingerprint', opts: fine });
    expect(made[1].terminated).toBe(true);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('does nothing for a one-person plan, and stops its worker and watchdog when the screen closes', () => {
    const { made, create } = workerFactory();
    const r = runner(create);
    r.setPlan({ individuals: [{ id: 'primary' }] });
    r.run(opts);
    expect(made).toHaveLength(0);
    expect(states).toHaveLength(0);
    r.setPlan(couple);
    r.run(opts);
    r.dispose();
    expect(made[0].terminated).toBe(true);
    expect(r.state.running).toBe(false);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('solves both curves on the page thread on the next tick when no worker can be made', async () => {
    const pageCore = {
      callWithProgress(name: string, args: { opts: ContingencyOptions }, listen: (d: number, t: number) => boolean) {
        if (args.opts.granularity === 'fine') throw new Error('The plan has no retirement start year.');
        listen(1, 2);
        listen(2, 2);
        return { primary: name, spouse: null };
      },
    } as unknown as VelCore;
    const r = new ContingencyRunner({ createWorker: noWorkers, pageCore: async () => pageCore });
    r.setPlan(couple);
    r.run(opts);
    expect(r.state.running).toBe(true);
    await vi.runAllTimersAsync();
    expect(r.state).toMatchObject({
      running: false,
      result: { primary: 'solveContingencyNeeds' },
      progress: { done: 2, total: 2 },
    });
    r.run({ ...opts, granularity: 'fine' });
    await vi.runAllTimersAsync();
    expect(r.state).toMatchObject({ running: false, error: 'The plan has no retirement start year.' });
  });

  it('calls a result stale when its basis, granularity or year differs', () => {
    const table: Array<[Partial<ContingencyOptions> | null, boolean]> = [
      [null, false],
      [{}, false],
      [{ sharedLivingFactor: 1 }, false],
      [{ targetBasis: 'currentBudget' }, true],
      [{ granularity: 'fine' }, true],
      [{ currentYear: 2027 }, true],
    ];
    for (const [change, stale] of table)
      expect(isSolveStale(change && { ...opts, ...change }, opts), JSON.stringify(change)).toBe(stale);
  });
});

describe('the adaptive living standard client', () => {
  const opts: AdaptiveStandardOptions = {
    currentYear: 2026,
    sharedLivingFactor: 1.6,
    leverMaxCutPct: 0.2,
    nPaths: 200,
    stdDev: 0.12,
  };
  // The page core answers the key from the plan's `budget` alone, as the real key
  // leaves out the settings that cannot change the answer.
  function pageCore(solve?: (args: unknown) => unknown) {
    return {
      call(name: string, args: { plan?: { budget?: number } }) {
        if (name === 'livingStandardKey') return `k${args.plan?.budget}`;
        if (name === 'solveAdaptiveStandard' && solve) return solve(args);
        throw new Error(`unexpected ${name}`);
      },
    } as unknown as VelCore;
  }

  it('answers a repeated question from its cache and matches each reply to its own call', async () => {
    const { made, create } = workerFactory();
    const client = new AdaptiveStandardClient({ createWorker: create, pageCore: async () => pageCore() });
    const a = client.run({ budget: 1, fontSize: 'large' }, 'fp', opts);
    const b = client.run({ budget: 2 }, 'fp', opts);
    const again = client.run({ budget: 1, fontSize: 'small' }, 'fp', opts);
    await vi.waitFor(() => expect(made[0]?.posted).toHaveLength(2));
    const [first, second] = made[0].posted;
    made[0].reply({ requestId: second.requestId, result: { standardPerAdultYearToday: 2 } });
    made[0].reply({ requestId: first.requestId, progress: { done: 1, total: 2 } });
    made[0].reply({ requestId: first.requestId, result: { standardPerAdultYearToday: 1 } });
    expect((await a)?.standardPerAdultYearToday).toBe(1);
    expect((await b)?.standardPerAdultYearToday).toBe(2);
    expect((await again)?.standardPerAdultYearToday).toBe(1);
    const later = await client.run({ budget: 1 }, 'fp', opts);
    expect(later?.standardPerAdultYearToday).toBe(1);
    // Another path count, reference data or guardrail step is another question.
    void client.run({ budget: 1 }, 'fp', { ...opts, nPaths: 100 });
    void client.run({ budget: 1 }, 'fp2', opts);
    void client.run({ budget: 1 }, 'fp', { ...opts, adjustmentPct: 0.05 });
    await vi.waitFor(() => expect(made[0].posted).toHaveLength(5));
    expect(made).toHaveLength(1);
  });

  it('records a failure, answers null and does not cache it', async () => {
    const { made, create } = workerFactory();
    const logged: string[] = [];
    const client = new AdaptiveStandardClient({
      createWorker: create,
      pageCore: async () => pageCore(),
      logError: (source, e) => logged.push(`${source}: ${(e as Error).message}`),
    });
    const refused = client.run({ budget: 1 }, undefined, opts);
    await vi.waitFor(() => expect(made[0]?.posted).toHaveLength(1));
    made[0].reply({ requestId: made[0].lastId, error: 'The number of paths must be from 0 to 100,000.' });
    expect(await refused).toBeNull();
    const waiting = [client.run({ budget: 1 }, undefined, opts), client.run({ budget: 3 }, undefined, opts)];
    await vi.waitFor(() => expect(made[0].posted).toHaveLength(3));
    made[0].crash();
    expect(await Promise.all(waiting)).toEqual([null, null]);
    expect(logged).toEqual([
      'runAdaptiveStandard.worker: The number of paths must be from 0 to 100,000.',
      'runAdaptiveStandard.workerError: worker error',
    ]);
    // The failed worker is not used again: the next call gets a new one.
    void client.run({ budget: 1 }, undefined, opts);
    await vi.waitFor(() => expect(made[1]?.posted).toHaveLength(1));
    expect(made[0].terminated).toBe(true);
  });

  it('solves on the page thread from the first failed creation on', async () => {
    let creations = 0;
    const logged: string[] = [];
    const client = new AdaptiveStandardClient({
      createWorker: () => {
        creations++;
        return noWorkers();
      },
      pageCore: async () =>
        pageCore((args) => {
          const { plan } = args as { plan: { budget: number } };
          if (plan.budget < 0) throw new Error('The plan cannot be read.');
          return { standardPerAdultYearToday: plan.budget * 10 };
        }),
      logError: (source) => logged.push(source),
    });
    expect((await client.run({ budget: 1 }, undefined, opts))?.standardPerAdultYearToday).toBe(10);
    expect((await client.run({ budget: 2 }, undefined, opts))?.standardPerAdultYearToday).toBe(20);
    expect(await client.run({ budget: -1 }, undefined, opts)).toBeNull();
    expect(creations).toBe(1);
    expect(logged).toEqual(['runAdaptiveStandard.mainThread']);
  });
});

describe('progress from inside one core call', () => {
  const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

  it('names a bundle sent to a worker’s core by its fingerprint, and the built-in one not at all', async () => {
    const core = await loadCore({ wasmBinary });
    const builtIn = getRefData(core);
    expect(withNamedRefData(core, { refData: builtIn, currentYear: 2026 })).toEqual({
      refData: undefined,
      currentYear: 2026,
    });
    // A bundle with another Social Security wage base: loaded once, then named.
    type WageBases = { payroll: { ficaWageBase: number }; socialSecurity: { wageBase: number } };
    const other = structuredClone(builtIn) as RefData & { parameters: WageBases };
    other.parameters.payroll.ficaWageBase += 1000;
    other.parameters.socialSecurity.wageBase += 1000;
    const named = withNamedRefData(core, { refData: other });
    expect(typeof named.refData).toBe('string');
    expect(named.refData).not.toBe(core.call('refDataFingerprint'));
    expect(withNamedRefData(core, { refData: structuredClone(other) }).refData).toBe(named.refData);
    expect(getRefData(core, String(named.refData)).parameters?.payroll.ficaWageBase).toBe(
      other.parameters.payroll.ficaWageBase,
    );
  });

  it('runs Monte Carlo with the plan store’s bundle object as with no bundle named', async () => {
    // The plan store hands the bundle itself to the Monte Carlo client; the core reads
    // only a fingerprint, so an unnamed bundle used to fail every run.
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T09:30:00.000Z');
    const opts = { nPaths: 20, stdDev: 0.12, seed: 42, blockYears: 5, currentYear: 2026 };
    const run = await new MonteCarloClient({ createWorker: noWorkers, pageCore: async () => core }).run(
      plan,
      getRefData(core),
      opts,
    );
    expect(run.error).toBeUndefined();
    expect(run.result).toEqual(core.call('runMonteCarloPaths', { plan, opts }));
  });

  it('solves the adaptive standard with the plan store’s bundle object as with no bundle named', async () => {
    // The same bundle object reaches the adaptive standard's worker; it failed every solve
    // while the core was handed the object instead of its fingerprint.
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T09:30:00.000Z');
    const opts = { currentYear: 2026, sharedLivingFactor: 1, leverMaxCutPct: 0.2, nPaths: 4, stdDev: 0.12 };
    const logged: string[] = [];
    const client = new AdaptiveStandardClient({
      createWorker: noWorkers,
      pageCore: async () => core,
      logError: (source) => logged.push(source),
    });
    const solved = await client.run(plan, getRefData(core), opts);
    expect(logged).toEqual([]);
    expect(solved).toEqual(core.call('solveAdaptiveStandard', { plan, currentYear: 2026, opts }));
  });

  it('reaches the listener after each pair of years, gives the plain call’s grid, and stops when asked', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'claim-and-convert-couple', '2026-05-01T09:30:00.000Z');
    const args = {
      plan,
      currentYear: 2026,
      primaryRange: { fromYear: 2027, toYear: 2028 },
      spouseRange: { fromYear: 2027, toYear: 2029 },
    };
    const heard: string[] = [];
    const grid = core.callWithProgress('scanRetirementGrid', args, (done, total) => {
      heard.push(`${done}/${total}`);
    });
    expect(heard).toEqual(['1/6', '2/6', '3/6', '4/6', '5/6', '6/6']);
    expect(JSON.stringify(grid)).toBe(JSON.stringify(core.call('scanRetirementGrid', args)));
    const stopped: number[] = [];
    expect(() =>
      core.callWithProgress('scanRetirementGrid', args, (done) => {
        stopped.push(done);
        return done < 2;
      }),
    ).toThrow('The search was stopped before it finished.');
    expect(stopped).toEqual([1, 2]);
    // The listener lasts only for its call.
    heard.length = 0;
    core.call('scanRetirementGrid', args);
    expect(heard).toEqual([]);
  }, 60_000);
});

describe('the progress worker of the timing workrooms', () => {
  it('keeps one worker across runs, and a newer run ends the one still going with its worker', async () => {
    const { made, create } = workerFactory();
    const client = new ProgressCallClient({ createWorker: create });
    const seen: string[] = [];
    const first = client.run('scanRetirementYears', { fromYear: 2027 }, (p) => seen.push(`a${p.done}`));
    made[0].reply({ requestId: made[0].lastId, progress: { done: 1, total: 3 } });
    const second = client.run('scanRetirementYears', { fromYear: 2028 }, (p) => seen.push(`b${p.done}`));
    expect(await first).toMatchObject({ result: null, latest: false });
    expect(made[0].terminated).toBe(true);
    made[1].reply({ requestId: made[1].lastId, progress: { done: 2, total: 3 } });
    made[1].reply({ requestId: made[1].lastId, result: { scenarios: [] } });
    expect(await second).toMatchObject({ result: { scenarios: [] }, latest: true });
    expect(seen).toEqual(['a1', 'b2']);
    // The finished run keeps its worker for the next one.
    void client.run('solveOnTrack', {});
    expect(made).toHaveLength(2);
    expect(made[1].terminated).toBe(false);
    expect(made[1].posted[1]).toMatchObject({ name: 'solveOnTrack' });
  });

  it("reports the core's sentence or a dead worker as a failure, never as a result", async () => {
    const { made, create } = workerFactory();
    const client = new ProgressCallClient({ createWorker: create });
    const failed = client.run('scanRetirementYears', {});
    made[0].reply({ requestId: made[0].lastId, error: 'The plan has no retirement year.' });
    expect(await failed).toMatchObject({ result: null, error: 'The plan has no retirement year.', latest: true });
    const crashed = client.run('scanRetirementYears', {});
    made[0].crash();
    expect(await crashed).toMatchObject({ result: null, error: 'The background search stopped unexpectedly.' });
  });

  it('sends the loaded reference data with every search the timing screens run in it', () => {
    const { made, create } = workerFactory();
    const client = new ProgressCallClient({ createWorker: create });
    const bundle = { federal: 'a bundle other than the built-in one' };
    const inForce = { refData: bundle, currentYear: 2026 };
    const plan = couple as unknown as Plan;
    const a = { streamId: 'ss1', pia: 3000, fra: 67, birthYear: 1962 };
    const b = { streamId: 'ss2', pia: 2600, fra: 67, birthYear: 1963 };
    const comparison = { kind: 'claimAges' as const, streamId: 'ss1', options: [{ key: 'at70', age: 70 }] };
    const calls: Array<CoreCall<unknown>> = [
      solveOnTrackCall(plan, 'floorHolds', inForce),
      solveOptionStandardsCall([plan, plan], { ...inForce, terminalFloorTodayDollars: 0 }),
      findBreakEvenCall(plan, 'return', comparison, inForce),
      claimBenchmarksCall({ plan, a, b, cells: [], ...inForce }),
      quickClaimSearchCall({ plan, a, b, ...inForce }),
      // The claim workroom's searches.
      householdMonthlyPairCall(plan, { endAge: 90 }, inForce),
      rankHouseholdClaimPairsCall(plan, { objective: 'bothAlive' }, inForce),
      simulateClaimAgesCall(plan, 'ss1', [62, 70], inForce),
      longevityConfidenceCall(plan, plan, inForce),
    ];
    for (const c of calls) {
      void client.runCall(c);
      const sent = made[made.length - 1].posted.at(-1);
      expect(sent, c.name).toMatchObject({ name: c.name, args: { refData: bundle, currentYear: 2026 } });
    }
  });

  it('runs on the page after a zero-delay timer when no worker can be made', async () => {
    const calls: string[] = [];
    const pageCore = {
      callWithProgress(name: string, _args: unknown, listen: (d: number, t: number) => boolean) {
        calls.push(name);
        listen(1, 1);
        return 'answer';
      },
    } as unknown as VelCore;
    const client = new ProgressCallClient({ createWorker: noWorkers, pageCore: async () => pageCore });
    const progress: number[] = [];
    const run = client.run('solveOnTrack', {}, (p) => progress.push(p.done));
    expect(calls).toEqual([]);
    expect(await run).toMatchObject({ result: 'answer', latest: true });
    expect(progress).toEqual([1]);
  });
});
