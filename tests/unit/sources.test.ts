// The sources registry as shipped, its route lookups, and the source-change check
// against scripted servers.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { AppResponse, appFetch } from '../../src/refdata/outbound';
import {
  categoriesForRoute,
  checkSource,
  describeSignature,
  loadSourcesWhenReady,
  probeSource,
  registryProblems,
  screenLabelForRoute,
  SOURCES,
  sourcesByCategory,
  type SourceCheckLog,
  type SourceRecord,
} from '../../src/refdata/sources';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;

beforeAll(async () => {
  expect(SOURCES).toEqual([]); // nothing before the core has handed the registry over
  core = await loadCore({ wasmBinary });
  expect(await loadSourcesWhenReady(Promise.resolve(core))).toBe(SOURCES);
});

describe('sources registry', () => {
  it('holds the 160 records with their category counts and optional fields', () => {
    expect(SOURCES).toHaveLength(160);
    expect(registryProblems(core, SOURCES)).toEqual([]);
    const counts = Object.fromEntries([...sourcesByCategory].map(([c, list]) => [c, list.length]));
    expect(counts).toEqual({
      'federal-tax': 27,
      obbba: 1,
      ltcg: 8,
      irmaa: 2,
      'social-security': 16,
      rmd: 2,
      estate: 2,
      'state-tax': 64,
      aca: 5,
      ltc: 3,
      'cost-of-living': 4,
      methodology: 1,
      'data-file': 9,
      'retirement-accounts': 11,
      medicaid: 5,
    });
    expect(SOURCES.filter((s) => s.dataUrl).length).toBe(14);
    expect(SOURCES.filter((s) => s.version).length).toBe(144);
    expect(SOURCES.filter((s) => s.publishedDate).length).toBe(19);
    expect(SOURCES[0].id).toBe('irs-rev-proc-2025-32');
    expect(SOURCES.at(-1)?.id).toBe('irs-rev-proc-2025-32-full');
  });

  it('finds a damaged record', () => {
    const bad = [
      { ...SOURCES[0], url: 'not an address' },
      { ...SOURCES[0], category: 'astrology' },
    ];
    expect(registryProblems(core, bad)).toEqual([
      'Source irs-rev-proc-2025-32: url must be an address.',
      'Source irs-rev-proc-2025-32: the id is used twice.',
      'Source irs-rev-proc-2025-32: unknown category.',
    ]);
  });

  it('a refused registry is logged and leaves the lists empty; a core that did not load leaves them too', async () => {
    vi.resetModules();
    const fresh = await import('../../src/refdata/sources');
    const logged = vi.fn();
    (await import('../../src/storage/log')).setRecoveredSink(logged);
    const refusing = {
      call: () => ({ records: [SOURCES[0]], problems: ['Source x: url must be an address.'] }),
    } as unknown as VelCore;
    expect(await fresh.loadSourcesWhenReady(Promise.resolve(refusing))).toEqual([]);
    expect(fresh.sourcesByCategory.size).toBe(0);
    expect(logged).toHaveBeenCalledWith(
      'sources.load',
      new Error('The sources registry is invalid: Source x: url must be an address.'),
      undefined,
    );
    expect(await fresh.loadSourcesWhenReady(Promise.reject(new Error('no core')))).toEqual([]);
    expect(logged).toHaveBeenCalledTimes(1);
  });

  it('lists the categories behind a screen by its route path', () => {
    expect(screenLabelForRoute('/what-if?tab=relocate')).toBe('What If Explorer (Relocate)');
    expect(screenLabelForRoute('/what-if')).toBe('What If Explorer (Relocate)');
    expect(screenLabelForRoute('/nowhere')).toBeUndefined();
    expect(categoriesForRoute('/ltc-funding')).toEqual(['ltc', 'medicaid']);
    expect(categoriesForRoute('/taxes')).toEqual(['federal-tax', 'obbba', 'ltcg', 'irmaa', 'state-tax', 'aca']);
  });
});

function server(replies: Array<{ status: number; headers?: Record<string, string> } | Error>) {
  const calls: Array<{ method?: string; range?: string }> = [];
  const fetcher = (async (_url: string, init: { method?: string; headers?: Record<string, string> } = {}) => {
    calls.push({ method: init.method, range: init.headers?.Range });
    const r = replies.shift()!;
    if (r instanceof Error) throw r;
    const headers = new Map(Object.entries(r.headers ?? {}));
    return { ok: r.status < 300, status: r.status, statusText: '', headers } as unknown as AppResponse;
  }) as typeof appFetch;
  return { fetcher, calls };
}

describe('source-change check', () => {
  it('falls back to a ranged GET and tells a redirect without a signature from one with it', async () => {
    const ranged = server([{ status: 405 }, { status: 206, headers: { etag: '"abc"' } }]);
    expect(await probeSource('https://x/', ranged.fetcher)).toEqual({ etag: '"abc"', status: 206 });
    expect(ranged.calls).toEqual([{ method: 'HEAD' }, { method: 'GET', range: 'bytes=0-1023' }]);
    expect(await probeSource('https://x/', server([{ status: 302 }]).fetcher)).toMatchObject({
      _error: 'Redirected (302)',
      status: 302,
    });
    expect(await probeSource('https://x/', server([{ status: 302, headers: { etag: 'e' } }]).fetcher)).toEqual({
      etag: 'e',
      status: 302,
    });
    expect(await probeSource('https://x/', server([new Error('The request timed out')]).fetcher)).toEqual({
      _error: 'Timeout (12s)',
    });
  });

  it('moves a source from baseline to current to changed, and keeps its signature through a failure', async () => {
    const record = SOURCES[0] as SourceRecord;
    const log: SourceCheckLog = {};
    const check = async (reply: { status: number; headers?: Record<string, string> } | Error) =>
      (log[record.id] = await checkSource(record, log, server([reply]).fetcher, () => '2026-12-14T00:00:00.000Z'));
    expect((await check({ status: 200, headers: { 'content-length': '1000' } })).lastResult).toEqual({
      kind: 'baseline',
    });
    expect((await check({ status: 200, headers: { 'content-length': '1000' } })).lastResult).toEqual({
      kind: 'current',
    });
    const changed = await check({ status: 200, headers: { 'content-length': '1200' } });
    expect(changed.lastResult).toEqual({
      kind: 'changed',
      previous: { contentLength: 1000 },
      current: { contentLength: 1200 },
    });
    const failed = await check(new Error('Request timeout'));
    expect(failed).toEqual({
      signature: { contentLength: 1200 },
      lastCheckedAt: '2026-12-14T00:00:00.000Z',
      lastResult: { kind: 'failed', reason: 'Timeout (12s)' },
    });
    // An entity tag against a modification date alone: no common field, counted as changed.
    log[record.id] = { ...failed, signature: { etag: 'a' } };
    expect((await check({ status: 200, headers: { 'last-modified': 'Mon' } })).lastResult.kind).toBe('changed');
    expect(describeSignature({ etag: 'a', contentLength: 12345 })).toBe('ETag: a · 12,345 bytes');
    expect(describeSignature({})).toBe('(no signature)');
  });

  it('lets the ETag decide over an equal Last-Modified, and names a refusal of the allowed list', async () => {
    const record = SOURCES[1] as SourceRecord;
    const log: SourceCheckLog = {
      [record.id]: {
        signature: { etag: '"v1"', lastModified: 'Mon, 01 Dec 2026 00:00:00 GMT' },
        lastCheckedAt: '2026-12-01T00:00:00.000Z',
        lastResult: { kind: 'baseline' },
      },
    };
    const changed = await checkSource(
      record,
      log,
      server([{ status: 200, headers: { etag: '"v2"', 'last-modified': 'Mon, 01 Dec 2026 00:00:00 GMT' } }]).fetcher,
    );
    expect(changed.lastResult).toMatchObject({
      kind: 'changed',
      previous: { etag: '"v1"' },
      current: { etag: '"v2"' },
    });
    // No ETag on either side: an equal Last-Modified is current although the length moved.
    const byDate = await checkSource(
      record,
      { [record.id]: { ...changed, signature: { lastModified: 'Tue', contentLength: 10 } } },
      server([{ status: 200, headers: { 'last-modified': 'Tue', 'content-length': '99' } }]).fetcher,
    );
    expect(byDate.lastResult).toEqual({ kind: 'current' });

    const refused = server([new Error('url not allowed on the configured scope: https://www.ftb.ca.gov/x')]);
    expect(await probeSource('https://www.ftb.ca.gov/x', refused.fetcher)).toEqual({
      _error: "Refused by the app's allowed list (www.ftb.ca.gov)",
    });
    expect(await probeSource('https://x/', server([new Error('Failed to fetch')]).fetcher)).toMatchObject({
      _error: expect.stringMatching(/^The browser blocked the request \(CORS\)/),
    });
    expect(
      await probeSource('https://x/', server([{ status: 501 }, { status: 206, headers: { etag: 'e' } }]).fetcher),
    ).toEqual({
      etag: 'e',
      status: 206,
    });
  });
});
