// The window's start: the core's own fetch and compile (including a server that does
// not name the wasm type), the compile worker the page head starts, and the start-up
// timing report's record.
import { readFileSync } from 'node:fs';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { buildStartupReport, type StartupMark } from '../../src/app/startupTrace';

const wasmBytes = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

afterEach(() => {
  vi.unstubAllGlobals();
  vi.resetModules();
  delete (globalThis as { __velCoreCompile?: unknown }).__velCoreCompile;
});

describe('loading the core from the page', () => {
  it.each([
    ['as application/wasm (compiled while it arrives)', 'application/wasm'],
    ['as plain bytes (compiled whole after the streaming compile refuses them)', 'application/octet-stream'],
  ])('starts the core served %s', async (_, type) => {
    const fetched: string[] = [];
    vi.stubGlobal('fetch', async (url: string) => {
      fetched.push(url);
      return new Response(wasmBytes, { headers: { 'Content-Type': type } });
    });
    const { loadCore } = await import('../../src/core');
    const core = await loadCore();
    expect(core.call<{ version: string }>('coreInfo').version).toMatch(/^\d+\.\d+\.\d+$/);
    expect(fetched.length).toBe(type === 'application/wasm' ? 1 : 2);
    // Once per page: a second load is the same core.
    expect(await loadCore()).toBe(core);
  });

  it('takes up the compile that the page head started, with no fetch of its own', async () => {
    const fetch = vi.fn();
    vi.stubGlobal('fetch', fetch);
    (globalThis as { __velCoreCompile?: Promise<WebAssembly.Module> }).__velCoreCompile =
      WebAssembly.compile(wasmBytes);
    const { loadCore } = await import('../../src/core');
    const core = await loadCore();
    expect(core.call<{ version: string }>('coreInfo').version).toMatch(/^\d/);
    expect(fetch).not.toHaveBeenCalled();
  });

  it('fails with a sentence when the module cannot be fetched', async () => {
    vi.stubGlobal('fetch', async () => new Response('missing', { status: 404 }));
    const { loadCore } = await import('../../src/core');
    await expect(loadCore()).rejects.toThrow('The core could not be loaded.');
  });
});

describe('the compile that the page head starts', () => {
  const compiled = async (type: string, status = 200) => {
    vi.stubGlobal('fetch', async () => new Response(wasmBytes, { status, headers: { 'Content-Type': type } }));
    const { compileWorkerMain } = await import('../../src/core/headCompile');
    return new Promise<unknown>((resolve) => {
      const scope = { onmessage: null as ((event: { data: unknown }) => void) | null, postMessage: resolve };
      compileWorkerMain(scope);
      scope.onmessage?.({ data: 'http://localhost/assets/velcore.wasm' });
    });
  };

  it.each([
    ['application/wasm', 200, true],
    ['application/octet-stream', 200, true],
    ['text/plain', 404, false],
  ])('the worker posts the module served as %s (status %d), or null when it cannot', async (type, status, ok) => {
    const module = await compiled(type, status);
    if (ok) expect(module).toBeInstanceOf(WebAssembly.Module);
    else expect(module).toBeNull();
  });

  it.each([
    ['in the desktop host', { webkit: { messageHandlers: {} } }],
    ['when no worker can be made', {}],
  ])('compiles on the page %s, and the core takes that compile up', async (_, globals) => {
    vi.stubGlobal('location', { href: 'http://localhost/' });
    for (const [name, value] of Object.entries(globals)) vi.stubGlobal(name, value);
    const workers = vi.fn(function NoWorker() {
      throw new Error('refused by the page policy');
    });
    vi.stubGlobal('Worker', workers);
    const fetch = vi.fn(async () => new Response(wasmBytes, { headers: { 'Content-Type': 'application/wasm' } }));
    vi.stubGlobal('fetch', fetch);
    const { startCoreCompile } = await import('../../src/core/headCompile');
    (globalThis as { __velCoreCompile?: Promise<WebAssembly.Module> }).__velCoreCompile = startCoreCompile(
      '/assets/velcore.wasm',
      '',
    );
    const { loadCore } = await import('../../src/core');
    const core = await loadCore();
    expect(core.call<{ version: string }>('coreInfo').version).toMatch(/^\d/);
    expect(fetch).toHaveBeenCalledTimes(1);
    expect(fetch.mock.calls[0]).toEqual(['http://localhost/assets/velcore.wasm', { credentials: 'same-origin' }]);
    expect(workers).toHaveBeenCalledTimes('webkit' in globals ? 0 : 1);
  });
});

describe('start-up timing report', () => {
  const marks: StartupMark[] = [
    { name: 'start-up module', ms: 40.4 },
    { name: 'root code loaded', ms: 310.6 },
    { name: 'first render committed', ms: 402 },
  ];

  it.each([
    {
      what: 'no t0 and a first paint: visible at the paint',
      search: '',
      paint: 120.2,
      first: { step: 'start-up module', ms: 40, sinceDocStart: 40 },
      visible: 120,
      total: 120,
    },
    {
      what: 'a t0 from the opener: creation row first, total from the click',
      search: '?window=notes&t0=1000',
      paint: 120.2,
      first: { step: 'window creation (parent click → doc start)', ms: 250, sinceDocStart: '—' },
      visible: 120,
      total: 370,
    },
    {
      what: 'no paint timing: visible at the last mark',
      search: '?t0=abc',
      paint: null,
      first: { step: 'start-up module', ms: 40, sinceDocStart: 40 },
      visible: 402,
      total: 402,
    },
    {
      what: 'a t0 that is not positive is ignored',
      search: '?t0=-5',
      paint: null,
      first: { step: 'start-up module', ms: 40, sinceDocStart: 40 },
      visible: 402,
      total: 402,
    },
  ])('$what', ({ search, paint, first, visible, total }) => {
    const report = buildStartupReport('notes', marks, paint, 1250, search);
    expect(report.label).toBe('notes');
    expect(report.rows[0]).toEqual(first);
    expect(report.visibleBlank).toBe(visible);
    expect(report.totalPerceived).toBe(total);
    // Each mark's own time is since the mark before it.
    const root = report.rows.find((r) => r.step === 'root code loaded');
    expect(root).toEqual({ step: 'root code loaded', ms: 270, sinceDocStart: 311 });
    expect(report.rows.at(-1)?.step).toBe(paint === null ? 'first render committed' : 'first-contentful-paint');
  });
});

describe('boot phase marks', () => {
  it('marks a phase where it is first reached: a render that runs again does not move it', async () => {
    const { markBoot } = await import('../../src/app/startupTrace');
    performance.clearMarks();
    markBoot('frame render');
    const first = performance.getEntriesByName('vel:frame render')[0]?.startTime;
    await new Promise((r) => setTimeout(r, 5));
    markBoot('frame render');
    markBoot('frame rendered');
    const marks = performance.getEntriesByType('mark').map((m) => m.name);
    expect(marks).toEqual(['vel:frame render', 'vel:frame rendered']);
    expect(performance.getEntriesByName('vel:frame render')[0]?.startTime).toBe(first);
  });
});
