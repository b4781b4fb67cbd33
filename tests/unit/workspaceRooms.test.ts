// The practice rooms: which room an address belongs to, the client band and chips, and
// the open client session's pins and ladder over a real temporary practice folder.
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import * as practice from '../../src/storage/practice';
import {
  clientBand,
  isFirmPracticePath,
  roomGroup,
  roomGroupForRoute,
  routeLabel,
  workspaceForPath,
} from '../../src/screens/workspace/rooms';
import { minimumPlanChecks, strategyCardStatus } from '../../src/screens/workspace/roomFigures';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = new Date('2026-05-01T09:30:00.000Z');

describe('the rooms of an address', () => {
  it('sends each address to its room, and the firm’s settings to none', () => {
    const cases: Array<[string, string]> = [
      ['/agency/meeting', 'meeting'],
      ['/agency/this-year', 'year'],
      ['/agency-client?focus=connect', 'book'],
      ['/agency-catalog', 'book'],
      ['/ltc-funding', 'capture'],
      ['/intake', 'capture'],
      ['/roth-conversion', 'year'],
      ['/this-year', 'year'],
      ['/scenario-check', 'meeting'],
      ['/agency-monitoring-settings', 'monitor'],
      ['/projection', 'plan'],
      ['/budget', 'plan'],
    ];
    for (const [path, room] of cases) expect([path, workspaceForPath(path)]).toEqual([path, room]);
    expect(isFirmPracticePath('/agency-setup')).toBe(true);
    expect(isFirmPracticePath('/agency-templates')).toBe(true);
    expect(isFirmPracticePath('/agency-practice')).toBe(false);
  });

  it('takes the chips from the group of the room the path belongs to, else the first holding it', () => {
    // /plan-health is in Capture "Rooms", Plan "Read the current plan" and Monitor; it belongs to Plan.
    expect(roomGroupForRoute('/plan-health', workspaceForPath('/plan-health'))?.label).toBe('Read the current plan');
    // /budget is only in Capture "Rooms", though the path belongs to Plan.
    expect(roomGroupForRoute('/budget', 'plan')?.label).toBe('Rooms');
    expect(roomGroupForRoute('/agency-client?tab=plans', 'book')?.room).toBe('meeting');
    expect(roomGroupForRoute('/nowhere', 'plan')).toBeNull();
    expect(() => roomGroup('book', 'Rooms')).toThrow(/no tile group/);
  });

  it('labels the band by the table, else by the last segment', () => {
    expect(routeLabel('/agency-client?tab=plans#x')).toBe('Client record');
    expect(routeLabel('/agency-monitoring-value')).toBe('Monitoring Value');
    expect(routeLabel('/spending-guardrails')).toBe('Spending Guardrails');
    expect(routeLabel('/')).toBe('workroom');
  });

  it('builds the band from the recorded trail, else from the room', () => {
    const plain = (b: ReturnType<typeof clientBand>) => b && [b.steps.map((s) => [s.to, s.label]), b.current];
    // No recorded trail: the room, then the screen.
    expect(plain(clientBand('/budget', '/budget', undefined))).toEqual([[['/agency/plan', 'Plan']], 'Budget']);
    // Nothing on the room's own route, nor where the room and screen bear one name.
    expect(clientBand('/agency/plan', '/agency/plan', ['/income'])).toBeNull();
    expect(clientBand('/print', '/print', [])).not.toBeNull();
    // The last four addresses, without the current location and repeats; non-paths dropped.
    const band = clientBand('/taxes', '/taxes?tab=x', ['/a', 'x', '/income', '/budget', '/income', '/taxes?tab=x']);
    expect(plain(band)).toEqual([
      [
        ['/income', 'Income'],
        ['/budget', 'Budget'],
      ],
      'Taxes',
    ]);
    expect(band?.steps.map((s) => [s.trail, s.fromPath])).toEqual([
      [[], undefined],
      [['/income'], '/income'],
    ]);
  });
});

let core: VelCore;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;
const recovered: string[] = [];

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  setRecoveredSink((tag) => recovered.push(tag));
}, 60_000);

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-rooms-'));
  root = join(dir, 'Vel_Clients');
  mkdirSync(join(root, 'Lee'), { recursive: true });
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
  recovered.length = 0;
});

afterEach(() => rmSync(dir, { recursive: true, force: true }));

const pin = (title: string): practice.PinInput => ({
  featureId: 'roth',
  route: '/roth-conversion?tab=a',
  title,
  summary: `${title} summary`,
  audience: 'advisor-only',
});
const stored = () => JSON.parse(readFileSync(join(root, 'Lee', 'client.json'), 'utf8')) as Record<string, unknown>;

describe('meeting pins and the open client session', () => {
  it('keeps both pins when two views append at once, and an unreadable stored pin survives', async () => {
    const lee = join(root, 'Lee');
    writeFileSync(join(lee, 'client.json'), JSON.stringify({ id: 'velc_1', pins: [{ id: 7 }], ladder: ['w1', 3] }));
    const [a, b] = await Promise.all([
      practice.appendPin(core, lee, pin('Roth'), fs, 'Ann Adviser', NOW),
      practice.appendPin(core, lee, pin('Claiming'), fs, null, NOW),
    ]);
    expect(a.map((p) => p.title)).toEqual(['Roth']);
    expect(b.map((p) => p.title)).toEqual(['Roth', 'Claiming']);
    const pins = stored().pins as Array<Record<string, unknown>>;
    expect(pins[0]).toEqual({ id: 7 });
    expect(pins.slice(1).map((p) => [p.title, p.createdBy, p.createdAt, p.audience])).toEqual([
      ['Roth', 'Ann Adviser', NOW.toISOString(), 'advisor-only'],
      ['Claiming', null, NOW.toISOString(), 'advisor-only'],
    ]);
    expect(new Set(pins.slice(1).map((p) => p.id)).size).toBe(2);

    const session = await practice.readClientSession(core, lee, fs);
    expect(session.ladderRaw).toEqual(['w1']);
    expect(session.pins.map((p) => p.title)).toEqual(['Roth', 'Claiming']);
    await practice.persistClientSession(core, lee, { ladder: ['w2', 'w1'] }, fs);
    expect(stored().ladder).toEqual(['w2', 'w1']);
    expect((stored().pins as unknown[]).length).toBe(3);
  });

  it('keeps the what-if a pin quotes through the record and back', async () => {
    const lee = join(root, 'Lee');
    await practice.appendPin(core, lee, { ...pin('Strategy search'), whatIfId: 'strategy-search-a' }, fs, null, NOW);
    const [held] = (await practice.readClientSession(core, lee, fs)).pins;
    expect([held.title, held.whatIfId]).toEqual(['Strategy search', 'strategy-search-a']);
  });

  it('reads a damaged record as no ladder and no pins, logs it, and never overwrites it', async () => {
    const lee = join(root, 'Lee');
    writeFileSync(join(lee, 'client.json'), '{"pins": [');
    expect(await practice.readClientSession(core, lee, fs)).toEqual({ ladderRaw: [], pins: [] });
    expect(recovered).toContain('openClientSession.read');
    expect(await practice.writePinForClient(core, root, lee, pin('Roth'), fs, null, NOW)).toBe(false);
    expect(readFileSync(join(lee, 'client.json'), 'utf8')).toBe('{"pins": [');
  });

  it('pins to a named client folder only when it is a real client folder of the practice folder', async () => {
    mkdirSync(join(root, '_Vel'));
    mkdirSync(join(dir, 'Elsewhere'));
    symlinkSync(join(dir, 'Elsewhere'), join(root, 'Linked'));
    mkdirSync(join(root, 'Lee', 'Inner'));
    const refused = [
      join(dir, 'Elsewhere'),
      join(root, 'Linked'),
      join(root, '_Vel'),
      `${root}/..`,
      `${root}/.`,
      `${root}/Lee/Inner`,
      join(root, 'Missing'),
    ];
    for (const target of refused) {
      recovered.length = 0;
      expect([target, await practice.writePinForClient(core, root, target, pin('X'), fs, null, NOW)]).toEqual([
        target,
        false,
      ]);
      expect(recovered).toEqual(['pinToMeeting.writeForClient']);
    }
    expect(existsSync(join(dir, 'Elsewhere', 'client.json'))).toBe(false);
    expect(await practice.writePinForClient(core, null, join(root, 'Lee'), pin('X'), fs, null, NOW)).toBe(false);
    expect(await practice.writePinForClient(core, root, `${join(root, 'Lee')}/`, pin('Roth'), fs, 'Bo', NOW)).toBe(
      true,
    );
    expect((stored().pins as Array<{ title: string }>).map((p) => p.title)).toEqual(['Roth']);
  });
});

describe('what the rooms read off a plan', () => {
  it('counts the minimum plan and gives each strategy card its status', () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW.toISOString());
    expect(minimumPlanChecks(plan).every((c) => c.met)).toBe(true);
    const bare = { ...plan, income: [], investments: [], cashAccounts: [], budget: [], whatIfs: [] };
    expect(
      minimumPlanChecks(bare)
        .filter((c) => !c.met)
        .map((c) => c.label),
    ).toEqual(['Income sources', 'Spending estimate', 'Accounts and cash']);
    expect(strategyCardStatus('tax', bare, true)).toBe('Needs account data');
    expect(strategyCardStatus('decisions', bare, false)).toBe('Needs a working projection');
    expect(strategyCardStatus('retirement', bare, true)).toBe('Ready to compare');
    const withRoth = {
      ...bare,
      whatIfs: [{ id: 'w1', name: 'Convert', changes: [{ kind: 'rothConversions' }] }],
    } as unknown as typeof plan;
    expect(strategyCardStatus('tax', withRoth, true)).toBe('Scenario ready');
    expect(strategyCardStatus('income', withRoth, true)).toBe('Needs Social Security record');
  });
});
