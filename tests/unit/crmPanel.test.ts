// The Connections tab's CRM panel on a real client folder against a stand-in Wealthbox on
// 127.0.0.1: shown only with a stored token or a link, search and link (written into
// client.json), the meeting preview without advisor-only pins, a send that records what
// went across so a second send skips it, and every failure as the line the panel shows.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import type { AddressInfo } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { errorLogEntries, resetDiagnostics } from '../../src/app/diagnostics';
import { loadCore, type VelCore } from '../../src/core';
import { writeCrmCredential } from '../../src/crm/crmCredentials';
import { providerWithToken, resetPacing, type WealthboxProvider } from '../../src/crm/crmProvider';
import { appFetch } from '../../src/refdata/outbound';
import {
  NO_CRM_CONNECTED,
  crmMeetingPreview,
  linkCrmContact,
  readCrmPanel,
  searchCrmContacts,
  sendCrmMeeting,
  unlinkCrm,
  wealthboxLinkOf,
} from '../../src/screens/workspace/crmPanelActions';
import { setFileHost } from '../../src/storage';
import { hostPracticeFs } from '../../src/storage/practice';
import { nodeFileHost } from './nodeFileHost';

type Handler = (req: IncomingMessage, body: string, res: ServerResponse) => void;

const json = (res: ServerResponse, status: number, value: unknown) => {
  res.writeHead(status, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify(value));
};

const pin = (id: string, audience: string) => ({
  id,
  featureId: 'spending-guardrails',
  route: '/spending-guardrails',
  title: `Pin ${id}`,
  summary: `Summary ${id}`,
  audience,
  createdAt: '2026-12-01T09:00:00Z',
});

describe('The client record’s CRM panel', () => {
  let core: VelCore;
  let server: Server;
  let base = '';
  let seen: { method: string; url: string; body: Record<string, unknown> | null; token: string }[] = [];
  let handle: Handler = () => undefined;
  let dir = '';
  let lee = '';

  beforeAll(async () => {
    core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
    server = createServer((req, res) => {
      let body = '';
      req.on('data', (c: Buffer) => (body += c.toString('utf8')));
      req.on('end', () => {
        seen.push({
          method: req.method ?? '',
          url: req.url ?? '',
          body: body ? (JSON.parse(body) as Record<string, unknown>) : null,
          token: String(req.headers.access_token ?? ''),
        });
        handle(req, body, res);
      });
    });
    await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
    base = `http://127.0.0.1:${(server.address() as AddressInfo).port}`;
  }, 60_000);
  afterAll(() => new Promise<void>((resolve) => server.close(() => resolve())));
  beforeEach(() => {
    seen = [];
    resetPacing();
    resetDiagnostics();
    dir = mkdtempSync(join(tmpdir(), 'vel-crm-panel-'));
    lee = join(dir, 'Book', 'Lee');
    mkdirSync(lee, { recursive: true });
    writeFileSync(
      join(lee, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_lee',
        nextReview: '2027-03-01',
        pins: [pin('p1', 'advisor-only'), pin('p2', 'client-facing')],
        agenda: [{ id: 'a1', text: 'Call the custodian', done: false, createdAt: '2026-12-01T09:00:00Z' }],
      }),
    );
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  const household = () => ({ core, fs: hostPracticeFs(core), clientDir: lee });
  const record = () => JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8')) as Record<string, unknown>;
  // The pacing's one-second spacing is not what is under test here.
  const provider = async (): Promise<WealthboxProvider | null> =>
    providerWithToken('wealthbox', 'pat-secret', {
      baseUrl: `${base}/v1`,
      deps: { fetcher: appFetch, sleep: async () => undefined },
    });
  const source = {
    clientName: 'Lee',
    planName: 'Base',
    planPath: join(lee, 'base.velplan.json'),
    snapshotId: '2026-12-01_0900',
    createdBy: 'pat',
    createdAt: '2026-12-17T10:00:00Z',
  };
  // Wealthbox as the panel uses it: a contact search and the three creates, each given an id.
  let nextId = 100;
  const wealthbox: Handler = (req, _body, res) => {
    if (req.url?.startsWith('/v1/contacts'))
      return json(res, 200, { contacts: [{ id: 7, first_name: 'Lee', last_name: 'Park', email: 'lee@example.com' }] });
    if (req.method === 'POST') return json(res, 200, { id: nextId++ });
    json(res, 404, { errors: 'No such path.' });
  };

  it('is hidden until a Wealthbox token is stored, then links a searched contact into client.json', async () => {
    expect(await readCrmPanel(household())).toEqual({ links: [], credential: false, failure: null });
    await writeCrmCredential({
      provider: 'wealthbox',
      kind: 'pat',
      token: 'pat-secret',
      savedAt: '2026-12-17T09:00:00Z',
      verifiedAs: 'Pat Adviser',
      verifiedAt: '2026-12-17T09:00:00Z',
    });
    expect(await readCrmPanel(household())).toMatchObject({ links: [], credential: true, failure: null });

    handle = wealthbox;
    expect(await searchCrmContacts(provider, '   ')).toEqual({ results: null, message: null, failure: null });
    expect(seen).toEqual([]);
    const found = await searchCrmContacts(provider, ' Lee Park ');
    expect(seen.map((s) => [s.url, s.token])).toEqual([['/v1/contacts?name=Lee+Park&per_page=50', 'pat-secret']]);
    expect(found.results).toEqual({
      name: 'Lee Park',
      contacts: [expect.objectContaining({ remoteContactId: '7', displayName: 'Lee Park', detail: 'lee@example.com' })],
    });

    const linked = await linkCrmContact(household(), found.results!.contacts[0], '2026-12-17T10:00:00.000Z');
    expect(linked.message).toBe('Linked to Lee Park in Wealthbox.');
    expect(record().crmLinks).toEqual([
      expect.objectContaining({ provider: 'wealthbox', remoteContactId: '7', remoteDisplayName: 'Lee Park' }),
    ]);
    // The rest of the record is kept, and the panel reads the link back on the next visit.
    expect(record()).toMatchObject({ id: 'velc_lee', nextReview: '2027-03-01' });
    expect(wealthboxLinkOf((await readCrmPanel(household())).links)?.remoteContactId).toBe('7');

    const unlinked = await unlinkCrm(household());
    expect(unlinked).toEqual({
      links: [],
      message: 'The CRM link has been removed. Nothing was changed in Wealthbox.',
      failure: null,
    });
    expect(seen).toHaveLength(1); // unlinking sends nothing to Wealthbox
  });

  it('sends the meeting’s client-facing items once, recording what went across', async () => {
    await linkCrmContact(
      household(),
      { provider: 'wealthbox', remoteContactId: '7', remoteHouseholdId: null, displayName: 'Lee Park', detail: null },
      '2026-12-17T10:00:00.000Z',
    );
    handle = wealthbox;
    const link = () =>
      wealthboxLinkOf(
        (JSON.parse(readFileSync(join(lee, 'client.json'), 'utf8')) as { crmLinks: never }).crmLinks ?? [],
      )!;
    const first = await crmMeetingPreview(household(), link(), source);
    if (!('preview' in first)) throw new Error(first.failure);
    // The advisor-only pin is not even offered.
    expect(first.preview.operations.map((op) => [op.kind, op.title])).toEqual([
      ['note', 'Vel meeting item: Pin p2'],
      ['task', 'Vel follow-up: Call the custodian'],
      ['event', 'Vel review: Lee'],
    ]);
    expect(first.preview.ticked.size).toBe(3);

    // The adviser unticks the review event; the other two go across, linked to contact 7.
    const eventKey = first.preview.operations[2].key;
    first.preview.ticked.delete(eventKey);
    const sent = await sendCrmMeeting(household(), provider, link(), first.preview, () => '2026-12-17T10:05:00.000Z');
    expect(sent).toMatchObject({ message: 'Sent 2 items to Wealthbox.', failure: null, anySent: true });
    expect(seen.map((s) => `${s.method} ${s.url}`)).toEqual(['POST /v1/notes', 'POST /v1/tasks']);
    expect(seen[0].body).toMatchObject({ linked_to: [{ id: 7, type: 'Contact', name: 'Lee Park' }] });
    expect(String(seen[0].body?.content)).toMatch(/^Vel meeting item: Pin p2\n\nSummary p2\n/);
    expect(link()).toMatchObject({ lastOutboundSyncAt: '2026-12-17T10:05:00.000Z' });

    // Next time the two sent items are shown as sent and left unticked; only the event is ticked.
    const second = await crmMeetingPreview(household(), link(), source);
    if (!('preview' in second)) throw new Error(second.failure);
    expect([...second.preview.sent].sort()).toEqual(
      first.preview.operations
        .slice(0, 2)
        .map((op) => op.key)
        .sort(),
    );
    expect([...second.preview.ticked]).toEqual([eventKey]);
  });

  it('shows each failure as a line: a refused item, no token, an unreachable CRM, a damaged record', async () => {
    await linkCrmContact(
      household(),
      { provider: 'wealthbox', remoteContactId: '7', remoteHouseholdId: null, displayName: 'Lee Park', detail: null },
      '2026-12-17T10:00:00.000Z',
    );
    const link = wealthboxLinkOf((await readCrmPanel(household())).links)!;
    const made = await crmMeetingPreview(household(), link, source);
    if (!('preview' in made)) throw new Error(made.failure);

    // Wealthbox refuses the task: the note still counts as sent, the task is named in the failure.
    handle = (req, body, res) => {
      if (req.url === '/v1/tasks') return json(res, 422, { errors: [{ message: 'Due date is invalid' }] });
      wealthbox(req, body, res);
    };
    made.preview.ticked.delete(made.preview.operations[2].key);
    const partly = await sendCrmMeeting(household(), provider, link, made.preview, () => '2026-12-17T10:05:00.000Z');
    expect(partly.message).toBe('Sent one item to Wealthbox.');
    expect(partly.failure).toBe(
      'Vel follow-up: Call the custodian — Wealthbox task create failed with HTTP 422: Due date is invalid',
    );
    expect(partly.links?.[0].sentKeys).toEqual([made.preview.operations[0].key]);
    expect(errorLogEntries().map((e) => e.source)).toContain('crmPanel.send');

    // No token any more: nothing is sent and nothing recorded.
    const none = await sendCrmMeeting(
      household(),
      async () => null,
      link,
      made.preview,
      () => '2026-12-17T10:06:00Z',
    );
    expect(none).toEqual({ links: undefined, message: null, failure: NO_CRM_CONNECTED, anySent: false });
    expect(await searchCrmContacts(async () => null, 'Lee')).toEqual({
      results: null,
      message: NO_CRM_CONNECTED,
      failure: null,
    });

    // A closed port: the search names Wealthbox as unreachable.
    const closed = createServer();
    await new Promise<void>((resolve) => closed.listen(0, '127.0.0.1', resolve));
    const port = (closed.address() as AddressInfo).port;
    await new Promise<void>((resolve) => closed.close(() => resolve()));
    const gone = async () =>
      providerWithToken('wealthbox', 'pat-secret', {
        baseUrl: `http://127.0.0.1:${port}/v1`,
        deps: { fetcher: appFetch, sleep: async () => undefined },
      });
    const unreachable = await searchCrmContacts(gone, 'Lee');
    expect(unreachable.results).toBeNull();
    expect(unreachable.failure).toMatch(/^Wealthbox contact search could not reach Wealthbox: /);

    // A client.json that is not JSON: the preview says so and nothing is offered.
    writeFileSync(join(lee, 'client.json'), '{ not json');
    const damaged = await crmMeetingPreview(household(), link, source);
    expect('failure' in damaged && damaged.failure).toBeTruthy();
  });
});
