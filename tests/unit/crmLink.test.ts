// The CRM links against stand-in servers on 127.0.0.1: the practice CRM's client over a
// relay that does what the host's does (paging, batches halved on "too large", replies
// that are not the API), the paced Wealthbox client with its 429 retries, and the
// credential files.
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, mkdirSync } from 'node:fs';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  clearCrmCredential,
  readCrmCredential,
  writeCrmCredential,
  type CrmProviderId,
} from '../../src/crm/crmCredentials';
import {
  contactDisplayName,
  pacedJsonRequest,
  providerWithToken,
  resetPacing,
  wealthboxDate,
  type PacingDeps,
} from '../../src/crm/crmProvider';
import {
  CRM_NEEDS_DESKTOP,
  crmRequest,
  fetchPracticeConnection,
  listCrmClients,
  loadClientsToCrm,
  postSyncEvents,
  type CrmRelay,
} from '../../src/crm/velCrmPayload';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { appFetch } from '../../src/refdata/outbound';
import { attentionRows, gatherPayloads, notSentLine, summaryLine } from '../../src/screens/practice/crm';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { planFileText } from '../../src/storage/planFile';
import { hostPracticeFs } from '../../src/storage/practice';
import { nodeFileHost } from './nodeFileHost';

type Handler = (req: IncomingMessage, body: string, res: ServerResponse) => void;

interface StandIn {
  base: string;
  seen: { method: string; url: string; body: string; auth: string; at: number }[];
  handle: Handler;
  close(): Promise<void>;
}

async function standIn(handle: Handler): Promise<StandIn> {
  const s: StandIn = { base: '', seen: [], handle, close: async () => undefined };
  const server: Server = createServer((req, res) => {
    let body = '';
    req.on('data', (c: Buffer) => (body += c.toString('utf8')));
    req.on('end', () => {
      const auth = String(req.headers.authorization ?? req.headers.access_token ?? '');
      s.seen.push({ method: req.method ?? '', url: req.url ?? '', body, auth, at: Date.now() });
      s.handle(req, body, res);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  s.base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  s.close = () => new Promise<void>((resolve) => server.close(() => resolve()));
  return s;
}

const json = (res: ServerResponse, status: number, value: unknown, headers: Record<string, string> = {}) => {
  res.writeHead(status, { 'Content-Type': 'application/json', ...headers });
  res.end(value === undefined ? '' : JSON.stringify(value));
};

// What the host's relay does, over Node's fetch: the address and path joined, the token
// as a bearer, the reply's status and text; a transport failure is its sentence.
const relay: CrmRelay = {
  desktop: () => true,
  fetch: async ({ baseUrl, token, method, path, body }) => {
    try {
      const r = await fetch(new URL(path, baseUrl), {
        method,
        headers: { Authorization: `Bearer ${token}`, Accept: 'application/json', 'Content-Type': 'application/json' },
        body: body === null ? undefined : JSON.stringify(body),
      });
      return { status: r.status, body: await r.text() };
    } catch (e) {
      throw `Could not reach the CRM at ${baseUrl}: ${(e as Error).message}`;
    }
  },
};

describe('Practice CRM client', () => {
  let server: StandIn;
  beforeAll(async () => {
    server = await standIn((_req, _body, res) => json(res, 200, {}));
  });
  afterAll(() => server.close());
  beforeEach(() => {
    server.seen = [];
  });

  it('reads a proxy page, an unexplained refusal and an empty body as the adviser needs them', async () => {
    const cases: [string, (res: ServerResponse) => void, (r: Awaited<ReturnType<typeof crmRequest>>) => void][] = [
      [
        'HTML 502',
        (res) => {
          res.writeHead(502, { 'Content-Type': 'text/html' });
          res.end('<html><body>Bad gateway</body></html>');
        },
        (r) =>
          expect(r).toEqual({
            ok: false,
            kind: 'unreachable',
            message:
              "The address answered with something that is not the CRM's API (HTTP 502). Check the address points at Vel Practice CRM rather than at a proxy or another service.",
          }),
      ],
      [
        '403 without a message',
        (res) => json(res, 403, { error: 'forbidden' }),
        (r) =>
          expect(r).toEqual({
            ok: false,
            kind: 'refused',
            status: 403,
            error: { error: 'forbidden', message: 'The CRM refused the request (HTTP 403) without saying why.' },
          }),
      ],
      [
        'empty 200',
        (res) => json(res, 200, undefined),
        (r) => expect(r).toEqual({ ok: true, status: 200, data: null }),
      ],
    ];
    for (const [, answer, check] of cases) {
      server.handle = (_req, _body, res) => answer(res);
      check(await crmRequest(server.base, 'tok-1', 'GET', '/v1/vel/connection', undefined, relay));
    }
    // The empty 200 does not say which practice it is.
    expect(await fetchPracticeConnection(server.base, 'tok-1', relay)).toEqual({
      ok: false,
      kind: 'unreachable',
      message:
        'That address answered, but did not say which practice it belongs to. Check it points at Vel Practice CRM.',
    });
    expect(server.seen.every((s) => s.auth === 'Bearer tok-1')).toBe(true);
  });

  it('pages by cursor, ends on an empty cursor and stops at a repeated one', async () => {
    const pages: Record<string, unknown> = {
      '': { data: [{ velClientId: 'a' }], nextCursor: 'p 2/x' },
      'p 2/x': { data: [{ velClientId: 'b' }], nextCursor: '' },
    };
    server.handle = (req, _body, res) => {
      const cursor = new URL(req.url ?? '', server.base).searchParams.get('cursor') ?? '';
      json(res, 200, pages[cursor]);
    };
    expect(await listCrmClients(server.base, 't', relay)).toEqual({
      ok: true,
      clients: [{ velClientId: 'a' }, { velClientId: 'b' }],
    });
    expect(server.seen.map((s) => s.url)).toEqual(['/v1/vel/clients?cursor=', '/v1/vel/clients?cursor=p%202%2Fx']);

    server.seen = [];
    pages['p 2/x'] = { data: [{ velClientId: 'b' }], nextCursor: 'p 2/x' };
    expect(await listCrmClients(server.base, 't', relay)).toEqual({
      ok: false,
      kind: 'unreachable',
      message: 'The CRM returned the same page twice. Nothing was written; try again.',
    });
    expect(server.seen).toHaveLength(2);
  });

  it('halves a batch the server finds too large, 50 → 25 → 12, and never grows it back', async () => {
    const payloads = Array.from({ length: 120 }, (_, i) => ({ velClientId: `c${i}` }));
    server.handle = (_req, body, res) => {
      const sent = JSON.parse(body) as { dryRun: boolean; clients: { velClientId: string }[] };
      if (sent.clients.length > 12) return json(res, 413, { error: 'payload_too_large' });
      json(res, 200, { results: sent.clients.map((c) => ({ velClientId: c.velClientId, outcome: 'created' })) });
    };
    const run = await loadClientsToCrm(server.base, 't', payloads, { dryRun: true, relay });
    const sizes = server.seen.map((s) => (JSON.parse(s.body) as { clients: unknown[] }).clients.length);
    expect(sizes).toEqual([50, 25, ...Array<number>(10).fill(12)]);
    expect(server.seen.every((s) => (JSON.parse(s.body) as { dryRun: boolean }).dryRun)).toBe(true);
    expect(run.ok).toBe(true);
    expect(run.results.map((r) => r.velClientId)).toEqual(payloads.map((p) => p.velClientId));
  });

  it('stops, keeping what came back, when even one household is too large or a batch is refused', async () => {
    let calls = 0;
    // "Too large" by the wording alone, except the second request, which goes through.
    server.handle = (_req, _body, res) =>
      ++calls === 2
        ? json(res, 200, { results: [{ outcome: 'created' }] })
        : json(res, 400, { error: 'bad', message: 'Request body exceeds the size limit' });
    const run = await loadClientsToCrm(server.base, 't', [{ a: 1 }, { a: 2 }, { a: 3 }], { dryRun: false, relay });
    // 3 → 1 (floor of half) for the first, accepted; then the single next one is refused and not split.
    expect(server.seen.map((s) => (JSON.parse(s.body) as { clients: unknown[] }).clients.length)).toEqual([3, 1, 1]);
    expect(run).toEqual({
      ok: false,
      results: [{ outcome: 'created' }],
      failure: { kind: 'refused', message: 'Request body exceeds the size limit', afterClients: 1 },
    });

    server.handle = (_req, _body, res) => json(res, 200, { results: 'none' });
    const unsaid = await loadClientsToCrm(server.base, 't', [{ a: 1 }], { dryRun: true, relay });
    expect(unsaid.ok ? null : unsaid.failure.message).toBe(
      'The CRM accepted the batch but did not say what it did with it.',
    );
  });

  it('uploads finding events, sending nothing for none', async () => {
    server.seen = [];
    expect(await postSyncEvents(server.base, 't', [], relay)).toEqual({ ok: true, accepted: [] });
    expect(server.seen).toHaveLength(0);
    server.handle = (_req, body, res) =>
      json(res, 200, { accepted: (JSON.parse(body) as { events: unknown[] }).events });
    expect(await postSyncEvents(server.base, 't', [{ idempotencyKey: 'k' }], relay)).toEqual({
      ok: true,
      accepted: [{ idempotencyKey: 'k' }],
    });
    expect(server.seen[0]).toMatchObject({ method: 'POST', url: '/v1/vel/sync-events' });
  });

  it('gives the relay’s sentence for a closed port and the desktop sentence outside the app', async () => {
    const closed = await standIn(() => undefined);
    await closed.close();
    const r = await listCrmClients(closed.base, 't', relay);
    expect(r.ok).toBe(false);
    expect(!r.ok && r.message).toMatch(new RegExp(`^Could not reach the CRM at ${closed.base}`));
    const browser: CrmRelay = { desktop: () => false, fetch: () => Promise.reject(new Error('not called')) };
    expect(await fetchPracticeConnection(server.base, 't', browser)).toEqual({
      ok: false,
      kind: 'unreachable',
      message: CRM_NEEDS_DESKTOP,
    });
  });
});

describe('Wealthbox client', () => {
  let server: StandIn;
  let waits: number[];
  // Fake time: the clock moves only when the client waits, so every spacing is exact.
  const deps: PacingDeps = {
    fetcher: appFetch,
    sleep: async (ms) => {
      waits.push(ms);
      vi.advanceTimersByTime(ms);
    },
  };
  const provider = () => providerWithToken('wealthbox', 'pat-secret', { baseUrl: `${server.base}/v1`, deps })!;

  beforeAll(async () => {
    server = await standIn((_req, _body, res) => json(res, 200, { contacts: [] }));
  });
  afterAll(() => server.close());
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ['Date'], now: new Date('2026-03-04T15:00:00Z') });
    resetPacing();
    server.seen = [];
    waits = [];
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('starts two searches a second apart, the second only after the first has answered', async () => {
    const log: string[] = [];
    server.handle = (req, _body, res) => {
      const name = new URL(req.url ?? '', server.base).searchParams.get('name');
      log.push(`arrived ${name}`);
      // The first answer takes a while: the second must not start meanwhile.
      setTimeout(
        () => {
          log.push(`answered ${name}`);
          json(res, 200, { contacts: [{ id: 7, first_name: 'Ada', last_name: 'Byron' }, { id: 8 }] });
        },
        name === 'Ada' ? 80 : 0,
      );
    };
    const [a, b] = await Promise.all([provider().searchContacts('Ada'), provider().searchContacts('Bo Li')]);
    expect(log).toEqual(['arrived Ada', 'answered Ada', 'arrived Bo Li', 'answered Bo Li']);
    expect(server.seen[1].at - server.seen[0].at).toBeGreaterThanOrEqual(1000);
    expect(server.seen.map((s) => s.url)).toEqual([
      '/v1/contacts?name=Ada&per_page=50',
      '/v1/contacts?name=Bo+Li&per_page=50',
    ]);
    expect(server.seen[0].auth).toBe('pat-secret');
    expect(a).toEqual(b);
    expect(a.map((c) => [c.remoteContactId, c.displayName])).toEqual([
      ['7', 'Ada Byron'],
      ['8', 'Unnamed contact'],
    ]);
  });

  it('retries a 429 after the wait it asks for, and gives up on the third', async () => {
    const cases: { retryAfter: string | null; waits: number[]; gaps: number[] }[] = [
      { retryAfter: '2', waits: [2000, 2000], gaps: [2000, 2000] },
      { retryAfter: null, waits: [1000, 2000], gaps: [1000, 2000] },
    ];
    for (const c of cases) {
      resetPacing();
      server.seen = [];
      waits = [];
      server.handle = (_req, _body, res) =>
        json(
          res,
          429,
          { errors: [{ message: 'Rate limit exceeded' }, ' '] },
          c.retryAfter ? { 'Retry-After': c.retryAfter } : {},
        );
      await expect(provider().searchContacts('Ada')).rejects.toThrow(
        'Wealthbox contact search failed with HTTP 429: Rate limit exceeded',
      );
      expect(server.seen).toHaveLength(3);
      expect(waits).toEqual(c.waits);
      expect([server.seen[1].at - server.seen[0].at, server.seen[2].at - server.seen[1].at]).toEqual(c.gaps);
    }

    // A 429 that then clears is answered as if it had not happened.
    resetPacing();
    server.seen = [];
    let n = 0;
    server.handle = (_req, _body, res) =>
      n++ === 0 ? json(res, 429, {}, { 'Retry-After': '2' }) : json(res, 200, { name: 'Pat Adviser' });
    expect(await provider().testConnection()).toEqual({ provider: 'wealthbox', ok: true, displayName: 'Pat Adviser' });

    // A wait past a minute is not sat through.
    resetPacing();
    server.seen = [];
    waits = [];
    server.handle = (_req, _body, res) => json(res, 429, {}, { 'Retry-After': '3600' });
    const r = await provider().testConnection();
    expect(r).toEqual({
      provider: 'wealthbox',
      ok: false,
      error:
        'Wealthbox connection test stopped: Wealthbox is limiting requests and asked Vel to wait 3600 seconds before the next one. Nothing more was sent; try again later.',
    });
    expect(server.seen).toHaveLength(1);
    expect(waits).toEqual([]);
  });

  it('sends dates in the adviser’s time zone and refuses a link without a contact id before any request', async () => {
    expect(wealthboxDate('2026-03-04')).toMatch(/^2026-03-04 12:00 AM [+-]\d{4}$/);
    expect(() => wealthboxDate('soon')).toThrow('Not a date Wealthbox can be given: soon');
    for (const id of ['', 'abc'])
      await expect(
        provider().createTask({ title: 'Call', link: { remoteContactId: id, remoteDisplayName: 'Ada' } }),
      ).rejects.toThrow('This CRM link has no usable Wealthbox contact id, so nothing can be attached to it.');
    expect(server.seen).toHaveLength(0);

    server.handle = (_req, _body, res) => json(res, 200, { id: 991 });
    const created = await provider().createTask({
      title: 'Call',
      link: { remoteContactId: '42', remoteDisplayName: 'Ada' },
    });
    expect(created).toEqual({ provider: 'wealthbox', remoteId: '991', url: null });
    const sent = JSON.parse(server.seen[0].body) as Record<string, unknown>;
    expect(sent).toMatchObject({ name: 'Call', linked_to: [{ id: 42, type: 'Contact', name: 'Ada' }] });
    // No due date: the present time.
    expect(sent.due_date).toBe(wealthboxDate(new Date(Date.now()).toISOString()));
    expect(contactDisplayName({ name: '  ', first_name: 'Ada' })).toBe('Ada');
  });

  it('names an unreachable Wealthbox in the failure', async () => {
    const closed = await standIn(() => undefined);
    await closed.close();
    const p = providerWithToken('wealthbox', 't', { baseUrl: `${closed.base}/v1`, deps })!;
    const r = await p.testConnection();
    expect(r.ok).toBe(false);
    expect(!r.ok && r.error).toMatch(/^Wealthbox connection test could not reach Wealthbox: /);
    await expect(pacedJsonRequest({ method: 'GET', url: `${closed.base}/x` }, deps)).rejects.toBeTruthy();
  });
});

describe('CRM credentials', () => {
  let dir: string;
  const logged: string[] = [];
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-crm-cred-'));
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
    logged.length = 0;
    setRecoveredSink((tag, error, detail) => logged.push(`${tag} ${String(error)} ${detail ?? ''}`));
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  const file = (provider: string) => join(dir, 'appdata', 'crm-credentials', `${provider}.json`);
  const put = (provider: string, value: unknown) => {
    mkdirSync(join(dir, 'appdata', 'crm-credentials'), { recursive: true });
    writeFileSync(file(provider), typeof value === 'string' ? value : JSON.stringify(value));
  };

  it('stores a token owner-only, reads it back with every field, and forgets it', async () => {
    await writeCrmCredential({
      provider: 'velcrm',
      kind: 'sync-token',
      token: 'sync-123',
      baseUrl: 'https://crm.example.org:3000',
      savedAt: '2026-03-04T15:00:00.000Z',
      verifiedAs: 'Harbor Practice',
      verifiedAt: '2026-03-04T15:00:00.000Z',
    });
    expect(statSync(file('velcrm')).mode & 0o777).toBe(0o600);
    expect(readFileSync(file('velcrm'), 'utf8')).toMatch(/^\{\n {2}"provider": "velcrm",[\s\S]*\}\n$/);
    expect(await readCrmCredential('velcrm')).toEqual({
      provider: 'velcrm',
      kind: 'sync-token',
      token: 'sync-123',
      baseUrl: 'https://crm.example.org:3000',
      savedAt: '2026-03-04T15:00:00.000Z',
      verifiedAs: 'Harbor Practice',
      verifiedAt: '2026-03-04T15:00:00.000Z',
      sendFindingsAsTasks: false,
    });
    expect(await clearCrmCredential('velcrm')).toBe(true);
    expect(await readCrmCredential('velcrm')).toBeNull();
  });

  it('reads a file that fails any test as no credential, and never logs the token', async () => {
    const good = { provider: 'wealthbox', kind: 'pat', token: 'tok-SECRET', savedAt: 'x' };
    const cases: [CrmProviderId, unknown][] = [
      ['wealthbox', { ...good, provider: 'velcrm' }],
      ['wealthbox', { ...good, token: '   ' }],
      ['velcrm', { ...good, provider: 'velcrm', kind: 'sync-token' }],
      ['wealthbox', { ...good, sendFindingsAsTasks: 'yes' }],
      ['wealthbox', [good]],
      ['wealthbox', '{"provider":"wealthbox","token":"tok-SECRET",'],
    ];
    for (const [provider, value] of cases) {
      put(provider, value);
      expect(await readCrmCredential(provider)).toBeNull();
    }
    expect(logged).toHaveLength(1);
    expect(logged[0]).toMatch(/^crmCredentials\.read .*provider wealthbox$/);
    expect(logged.join(' ')).not.toContain('SECRET');
    put('wealthbox', good);
    expect(await readCrmCredential('wealthbox')).toMatchObject({ baseUrl: null, sendFindingsAsTasks: false });
  });
});

describe('Practice CRM load from the book', () => {
  let core: VelCore;
  let dir: string;
  let server: StandIn;
  beforeAll(async () => {
    core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
    server = await standIn((_req, _body, res) => json(res, 200, {}));
  }, 60_000);
  afterAll(() => server.close());
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-crm-book-'));
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
    setRecoveredSink(() => undefined);
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  it('sends the filed client, names the unfiled plan and the damaged one, and reads the results', async () => {
    const root = join(dir, 'Book');
    const plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T09:30:00.000Z');
    mkdirSync(join(root, 'Ada Lane'), { recursive: true });
    mkdirSync(join(root, 'Bo Reyes'), { recursive: true });
    writeFileSync(join(root, 'Bo Reyes', 'Bo.velplan.json'), '{ damaged');
    writeFileSync(join(root, 'Loose.velplan.json'), planFileText(core, plan, '2026-05-01T09:30:00.000Z'));

    const book = await gatherPayloads(core, root, hostPracticeFs(core), 'pat');
    expect(book.payloads).toHaveLength(1);
    expect(book.payloads[0]).toMatchObject({
      velClientName: 'Ada Lane',
      people: [],
      accounts: [],
      source: { createdBy: 'pat', createdAt: '1970-01-01T00:00:00.000Z' },
    });
    expect(String(book.payloads[0].idempotencyKey)).toMatch(/:no-plan$/);
    expect(notSentLine(book.skipped)).toBe(
      `Not sent: Bo Reyes (their plan could not be read); ${book.skipped[1].name} (not filed under a client folder yet)`,
    );

    server.handle = (_req, body, res) => {
      const sent = JSON.parse(body) as { clients: { velClientId: string }[] };
      const id = sent.clients[0].velClientId;
      json(res, 200, {
        results: [
          { velClientId: id, outcome: 'created' },
          { velClientId: 'x1', outcome: 'conflict', conflicts: [{ field: 'lastName', crm: 'Lane-Ray', vel: 'Lane' }] },
          {
            velClientId: 'x2',
            outcome: 'possible_relink',
            candidate: { linkedVelClientId: 'old-7', matchedOn: ['name', 'dateOfBirth'] },
            skipped: ['heirs not sent'],
          },
          { velClientId: 'x3', outcome: 'archived' },
        ],
      });
    };
    const run = await loadClientsToCrm(server.base, 't', book.payloads, { dryRun: true, relay });
    expect(summaryLine(run.results, false)).toBe(
      'This is what a real load would do — created 1, updated 0, already up to date 0, needing a decision 2, refused 0',
    );
    expect(attentionRows(run.results)).toEqual([
      { clientId: 'x1', label: 'Needs a decision in the CRM', details: 'lastName: CRM has Lane-Ray, Vel has Lane' },
      {
        clientId: 'x2',
        label: 'The CRM thinks this already exists — confirm before loading',
        details: 'Matches old-7 on name, dateOfBirth; heirs not sent',
      },
    ]);
  });
});
