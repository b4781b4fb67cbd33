// A sweep's findings sent to the practice CRM against a stand-in server on 127.0.0.1:
// the households listed first, the events posted for linked clients only, the line the
// screens show, and nothing at all unless the adviser switched findings on.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import type { PlanSweepResult, SweepSignal } from '../../src/core/generated/practice';
import { writeCrmCredential } from '../../src/crm/crmCredentials';
import { buildExamplePlan } from '../../src/core/plan';
import { publishBookSweepFindings, publishFindingsToCrm, publishSweepFindings } from '../../src/crm/findingPublication';
import type { CrmRelay } from '../../src/crm/velCrmPayload';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { planFileText, parsePlanFile } from '../../src/storage/planFile';
import * as practice from '../../src/storage/practice';
import { sweepBook } from '../../src/storage/practice/bookSweep';
import { nodeFileHost } from './nodeFileHost';

interface Seen {
  method: string;
  url: string;
  body: string;
  auth: string;
}

type Handler = (req: IncomingMessage, body: string, res: ServerResponse) => void;

const json = (res: ServerResponse, status: number, value: unknown) => {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(value));
};

// What the host's relay does, over Node's fetch.
const relay: CrmRelay = {
  desktop: () => true,
  fetch: async ({ baseUrl, token, method, path, body }) => {
    try {
      const r = await fetch(new URL(path, baseUrl), {
        method,
        headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        body: body === null ? undefined : JSON.stringify(body),
      });
      return { status: r.status, body: await r.text() };
    } catch (e) {
      throw `Could not reach the CRM at ${baseUrl}: ${(e as Error).message}`;
    }
  },
};

const row = (signal: string, before: number | null, after: number | null, overTolerance = true): SweepSignal => ({
  signal,
  headline: `${signal} headline`,
  before,
  after,
  unit: null,
  detail: null,
  overTolerance,
});

const plan = (clientName: string, clientId: string | null, planPath: string, rows: SweepSignal[]): PlanSweepResult => ({
  clientName,
  clientId,
  clientDir: null,
  planName: 'Retirement',
  planPath,
  rows,
  noBaseline: false,
  fromCache: false,
});

// Ada is in the CRM; Babbage is not.
const SWEPT = [
  plan('Ada Lovelace', 'velc_ada', '/book/Lovelace/retire.velplan.json', [
    row('HEADLINE_MONEY_LASTS', 2060, 2056),
    row('HEADLINE_READINESS', 74.3, 71.2, false),
    row('FLOWTHRU_SEED_DRIFT', null, null),
    row('CONNECT_SNAPSHOT_UNREADABLE', null, null),
  ]),
  plan('Charles Babbage', 'velc_cb', '/book/Babbage/plan.velplan.json', [row('DEADLINE_NEAR', null, 12)]),
];

describe('Findings to the practice CRM after a sweep', () => {
  let core: VelCore;
  let server: Server;
  let base = '';
  let seen: Seen[] = [];
  let handle: Handler = () => undefined;
  let dir = '';

  beforeAll(async () => {
    core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
    server = createServer((req, res) => {
      let body = '';
      req.on('data', (c: Buffer) => (body += c.toString('utf8')));
      req.on('end', () => {
        seen.push({ method: req.method ?? '', url: req.url ?? '', body, auth: String(req.headers.authorization) });
        handle(req, body, res);
      });
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  });
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
  beforeEach(() => {
    seen = [];
    dir = mkdtempSync(join(tmpdir(), 'vel-crm-findings-'));
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  const connect = (sendFindingsAsTasks: boolean, baseUrl: string | null = base) =>
    writeCrmCredential({
      provider: 'velcrm',
      kind: 'sync-token',
      token: 'sync-7',
      baseUrl: baseUrl ?? undefined,
      savedAt: '2026-03-04T15:00:00.000Z',
      verifiedAs: 'Lovelace Advisory',
      verifiedAt: '2026-03-04T15:00:00.000Z',
      sendFindingsAsTasks,
    });
  const deps = {
    relay,
    userName: () => Promise.resolve('ada.adviser'),
    now: () => new Date('2026-06-01T06:00:00.000Z'),
  };
  // Two pages of households, one not linked to a Vel client; the events are accepted as sent.
  const crm: Handler = (req, body, res) => {
    if (req.url === '/v1/vel/clients?cursor=')
      return json(res, 200, { data: [{ velClientId: 'velc_ada', crmHouseholdId: 'hh-1' }], nextCursor: 'p2' });
    if (req.url === '/v1/vel/clients?cursor=p2')
      return json(res, 200, { data: [{ crmHouseholdId: 'hh-2', velClientId: null }], nextCursor: null });
    if (req.url === '/v1/vel/sync-events')
      return json(res, 200, { accepted: (JSON.parse(body) as { events: unknown[] }).events });
    json(res, 404, { error: 'not_found', message: 'No such path.' });
  };

  it('lists the households, then posts the linked client’s findings and names the one not linked', async () => {
    await connect(true);
    handle = crm;
    const line = await publishSweepFindings(core, SWEPT, deps);
    expect(line).toBe('Sent 2 finding(s) to your CRM. Not sent for Charles Babbage — load them into the CRM first.');
    expect(seen.map((s) => `${s.method} ${s.url}`)).toEqual([
      'GET /v1/vel/clients?cursor=',
      'GET /v1/vel/clients?cursor=p2',
      'POST /v1/vel/sync-events',
    ]);
    expect(seen.every((s) => s.auth === 'Bearer sync-7')).toBe(true);
    const events = (JSON.parse(seen[2].body) as { events: { payload: { signal: string } }[] }).events;
    // The money row (it has numbers) and the unreadable-accounts row (sent by policy); the
    // row below the threshold and the hand-over drift (held back) stay home.
    expect(events.map((e) => e.payload.signal)).toEqual(['HEADLINE_MONEY_LASTS', 'CONNECT_SNAPSHOT_UNREADABLE']);
    expect(events[0]).toMatchObject({
      crmHouseholdId: 'hh-1',
      idempotencyKey: expect.stringMatching(
        /^vel:finding:velc_ada%00.*retire\.velplan\.json.*:HEADLINE_MONEY_LASTS\|2060\|2056$/,
      ),
      source: {
        velClientId: 'velc_ada',
        velClientName: 'Ada Lovelace',
        sourceKind: 'practice-finding',
        planPathHint: 'retire.velplan.json',
        createdBy: 'ada.adviser',
        createdAt: '2026-06-01T06:00:00.000Z',
      },
    });

    // The counts behind the line: one row below the threshold, one held back with its reason.
    const outcome = await publishFindingsToCrm(
      core,
      {
        baseUrl: base,
        token: 'sync-7',
        plans: SWEPT,
        linked: { velc_ada: 'hh-1' },
        sweptAt: '2026-06-01T06:00:00.000Z',
        createdBy: 'ada.adviser',
        sendFindingsAsTasks: true,
      },
      relay,
    );
    expect(outcome).toMatchObject({ sent: 2, belowTolerance: 1, notLinked: ['Charles Babbage'] });
    expect(outcome.heldBack).toEqual([
      expect.objectContaining({ clientName: 'Ada Lovelace', signal: 'FLOWTHRU_SEED_DRIFT' }),
    ]);
  });

  it('says why nothing was sent when the list or the upload fails, and never claims a send', async () => {
    await connect(true);
    handle = (_req, _body, res) => json(res, 401, { error: 'unauthorized', message: 'This sync token was revoked.' });
    expect(await publishSweepFindings(core, SWEPT, deps)).toBe(
      'Findings were not sent to your CRM: This sync token was revoked.',
    );
    expect(seen.map((s) => s.method)).toEqual(['GET']);

    seen = [];
    handle = (req, body, res) => {
      if (req.url === '/v1/vel/sync-events') {
        res.writeHead(502, { 'Content-Type': 'text/html' });
        return res.end('<html>Bad gateway</html>');
      }
      crm(req, body, res);
    };
    expect(await publishSweepFindings(core, SWEPT, deps)).toBe(
      "Findings were not sent to your CRM: The address answered with something that is not the CRM's API (HTTP 502). Check the address points at Vel Practice CRM rather than at a proxy or another service.",
    );

    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((resolve) => closed.close(() => resolve()));
    await connect(true, `http://127.0.0.1:${port}`);
    expect(await publishSweepFindings(core, SWEPT, deps)).toMatch(
      new RegExp(`^Findings were not sent to your CRM: Could not reach the CRM at http://127\\.0\\.0\\.1:${port}`),
    );
  });

  it('sends nothing and shows no line unless findings are switched on in the desktop app', async () => {
    handle = crm;
    expect(await publishSweepFindings(core, SWEPT, deps)).toBeNull(); // no credential stored
    await connect(false);
    expect(await publishSweepFindings(core, SWEPT, deps)).toBeNull();
    await connect(true);
    const browser: CrmRelay = { desktop: () => false, fetch: () => Promise.reject(new Error('not called')) };
    expect(await publishSweepFindings(core, SWEPT, { ...deps, relay: browser })).toBeNull();
    expect(seen).toEqual([]);

    // Switched on, but every finding is below the threshold or held back and every client is linked.
    const quiet = [plan('Ada Lovelace', 'velc_ada', '/book/a.velplan.json', [row('FLOWTHRU_SEED_DRIFT', null, null)])];
    expect(await publishSweepFindings(core, quiet, deps)).toBeNull();
    expect(seen.map((s) => s.method)).toEqual(['GET', 'GET']);
  });

  it('sends the connected-account rows when no plan in the book could be swept', async () => {
    // Ada's household: one plan, and a balance file this program cannot read. The engine
    // fails to start, so no plan is projected; the unreadable-accounts row still stands.
    const now = '2026-06-01T06:00:00.000Z';
    const root = join(dir, 'Book');
    const ada = join(root, 'Lovelace');
    mkdirSync(join(root, '_Vel'), { recursive: true });
    mkdirSync(ada);
    writeFileSync(join(ada, 'client.json'), JSON.stringify({ version: 1, id: 'velc_ada' }));
    writeFileSync(
      join(ada, 'retire.velplan.json'),
      planFileText(core, buildExamplePlan(core, 'single-retiree', now), now),
    );
    writeFileSync(join(ada, 'connect-snapshot.json'), JSON.stringify({ version: 1, accounts: [] }));
    const fs = practice.hostPracticeFs(core);
    const parse = (text: string) => parsePlanFile(core, text).plan;
    const { clients } = await practice.scanClients(core, root, fs, parse);
    setRecoveredSink(() => undefined);
    const swept = await sweepBook(
      core,
      {
        workspace: root,
        clients,
        fs,
        planAt: async (path) => parse(readFileSync(path, 'utf8')),
        refData: undefined,
        fingerprint: null,
        firmTolerances: null,
        sweptAt: now,
        tag: 'agencyPractice',
      },
      {
        createWorker: () => {
          throw new Error('no workers here');
        },
        pageCore: () => Promise.reject(new Error('The engine could not be started.')),
      },
    );
    expect(swept?.error).toBe('The engine could not be started.');

    await connect(true);
    handle = crm;
    expect(await publishBookSweepFindings(core, swept!, deps)).toBe('Sent 1 finding(s) to your CRM.');
    const events = (JSON.parse(seen[2].body) as { events: { crmHouseholdId: string; payload: { signal: string } }[] })
      .events;
    expect(events.map((e) => [e.crmHouseholdId, e.payload.signal])).toEqual([['hh-1', 'CONNECT_SNAPSHOT_UNREADABLE']]);
  }, 120_000);
});
