// The market feed client against a stand-in server on 127.0.0.1: a readable history
// comes back (one value per fact and date), and every failure — an error page, a reply
// that is too large, one that never finishes, a closed port, a file that is not the
// history — gives null with the failure recorded, never a partial history.
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { CONTEXT_FEED_PATH, loadFeedHistory } from '../../src/refdata/contextFeed';
import { setRecoveredSink } from '../../src/storage';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

const HISTORY = {
  generatedAt: '2026-03-31',
  windowDays: 366,
  observations: [
    { fact: 'rates.tenYearTreasury', asOf: '2026-03-30', value: 4.01 },
    { fact: 'rates.tenYearTreasury', asOf: '2026-03-30', value: 4.02 },
    { fact: 'inflation.cpiW', asOf: '2026-02', value: 318.2 },
    { fact: 'inflation.cpiW', asOf: '2026-01', value: '317.9' },
  ],
};

type Reply = (res: import('node:http').ServerResponse) => void;
const replies: Record<string, Reply> = {
  '/good': (res) => res.writeHead(200, { 'content-type': 'application/json' }).end(JSON.stringify(HISTORY)),
  '/html502': (res) => res.writeHead(502, { 'content-type': 'text/html' }).end('<html>Bad gateway</html>'),
  '/nowindow': (res) => res.writeHead(200).end(JSON.stringify({ ...HISTORY, windowDays: undefined })),
  '/notjson': (res) => res.writeHead(200).end('<html>sign in to the wifi</html>'),
  '/declaredhuge': (res) => {
    const body = JSON.stringify({ windowDays: 1, observations: [], pad: 'x'.repeat(5_000) });
    res.writeHead(200, { 'content-length': String(Buffer.byteLength(body)) }).end(body);
  },
  // No declared length: the body itself is measured.
  '/streamedhuge': (res) => {
    res.writeHead(200, { 'content-type': 'application/json' });
    res.write('{"windowDays": 1, "observations": [], "pad": "');
    res.end(`${'x'.repeat(5_000)}"}`);
  },
  '/silent': () => undefined,
};

let core: VelCore;
let server: Server;
let base = '';
let closedBase = '';
const recorded: string[] = [];

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink((tag) => recorded.push(tag));
  server = createServer((req, res) => {
    const [prefix, ...rest] = (req.url ?? '').slice(1).split('/');
    if (`/${rest.join('/')}` !== CONTEXT_FEED_PATH) return res.writeHead(404).end();
    replies[`/${prefix}`]?.(res);
  });
  await new Promise<void>((done) => server.listen(0, '127.0.0.1', done));
  base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  const closed = createServer();
  await new Promise<void>((done) => closed.listen(0, '127.0.0.1', done));
  closedBase = `http://127.0.0.1:${(closed.address() as AddressInfo).port}`;
  await new Promise((done) => closed.close(done));
}, 60_000);
afterAll(() => {
  server.closeAllConnections();
  server.close();
});

describe('the market feed', () => {
  it('reads the history at the feed path, one value per fact and date', async () => {
    const history = await loadFeedHistory(core, `${base}/good/`, { timeoutMs: 5_000 });
    expect(history).toEqual({
      generatedAt: '2026-03-31',
      windowDays: 366,
      observations: [
        { fact: 'rates.tenYearTreasury', asOf: '2026-03-30', value: 4.02 },
        { fact: 'inflation.cpiW', asOf: '2026-02', value: 318.2 },
      ],
    });
  });

  it.each([
    ['an HTML error page', '/html502'],
    ['a history without its window days', '/nowindow'],
    ['a page that is not JSON', '/notjson'],
    ['a reply declared larger than the cap', '/declaredhuge'],
    ['a reply that grows past the cap', '/streamedhuge'],
    ['a server that never answers', '/silent'],
  ])('gives null for %s', async (_what, prefix) => {
    recorded.length = 0;
    const started = Date.now();
    const history = await loadFeedHistory(core, `${base}${prefix}`, { timeoutMs: 500, maxBytes: 1_000 });
    expect(history).toBeNull();
    expect(recorded).toEqual(['contextFeed.loadHistory']);
    expect(Date.now() - started).toBeLessThan(3_000);
  });

  it('gives null when nothing listens at the address', async () => {
    recorded.length = 0;
    expect(await loadFeedHistory(core, closedBase, { timeoutMs: 2_000 })).toBeNull();
    expect(recorded).toEqual(['contextFeed.loadHistory']);
  });
});
