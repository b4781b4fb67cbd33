// The practice screens' logic: the catalog's search, filters and review dates over
// scanned rows, the row actions, and the first-run gate's inspection of a folder on a
// real temporary folder (the desktop host's disk played by Node's file system).
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { planningAnchors, type PlanningAnchorText } from '../../src/core/practice';
import { setFileHost } from '../../src/storage';
import { readFirmSettings, readWorkspaceFolder, replaceFirmSettings } from '../../src/storage/firmDefaults';
import * as practice from '../../src/storage/practice';
import type { CatalogClient } from '../../src/storage/practice';
import {
  catalogAgents,
  catalogTiles,
  clientSearchText,
  entriesWithClientFacts,
  filterCatalog,
  filterLine,
  NO_FILTERS,
  NOBODY,
  reviewsDue,
  rowActions,
} from '../../src/screens/practice/catalog';
import { outstandingSentence, readinessSteps } from '../../src/screens/practice/setup';
import { UNBRANDED, type ReportBranding } from '../../src/reports/kit/branding';
import { hasPracticeSettings, planCarry } from '../../src/screens/practice/usePracticeCarry';
import { inspectFolder, suggestedFolder, switchWorkspace } from '../../src/screens/practice/workspace';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));

let core: VelCore;
let anchors: PlanningAnchorText[];
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  anchors = planningAnchors(core);
}, 60_000);

const entry = (fileName: string, planName: string, individuals: string[] = []) => ({
  filePath: `/r/x/${fileName}`,
  fileName,
  planName,
  individuals,
  refDataFingerprint: null,
  lastSavedByAppVersion: null,
  lastModifiedMs: null,
  note: null,
  nextReview: null,
  driftFromHouseView: [],
  error: null,
});

function row(displayName: string, extra: Partial<CatalogClient> = {}): CatalogClient {
  return {
    id: `velc_${displayName}`,
    externalId: null,
    inactive: false,
    dateOfDeath: null,
    displayName,
    dirPath: `/r/${displayName}`,
    unfiled: false,
    plans: [entry(`${displayName}.velplan.json`, `${displayName} plan`)],
    note: null,
    nextReview: null,
    primaryAgent: null,
    secondaryAgent: null,
    thirdAgent: null,
    prospect: false,
    anchor: null,
    anchorOther: null,
    objectiveOther: null,
    error: null,
    hasRecord: true,
    unrecognized: false,
    ...extra,
  };
}

const BOOK = () => [
  row('Abbott', { dateOfDeath: '2024-03-02', primaryAgent: 'Kim', note: 'Estate settled' }),
  row('Baker', { prospect: true, plans: [], anchor: 'when-to-claim', thirdAgent: 'Lou', nextReview: '2026-04-30' }),
  row('Chen', {
    inactive: true,
    externalId: 'CRM-77',
    plans: [entry('chen-2026.velplan.json', 'Chen household', ['Wei', 'Mei'])],
    nextReview: '2026-05-01',
    note: 'Call about the RMD',
  }),
  row('Dunn', { secondaryAgent: 'Kim', nextReview: '2026-07-01' }),
];

describe('the catalog search', () => {
  it('matches every fact of a row the adviser may type, lower-cased', () => {
    const cases: [string, string[]][] = [
      ['deceased 2024', ['Abbott']],
      ['DECEASED', ['Abbott']],
      ['when should i claim', ['Baker']], // the anchor's question, not its key
      ['prospect', ['Baker']],
      ['inactive', ['Chen']],
      ['crm-77', ['Chen']],
      ['mei', ['Chen']], // a person in a plan
      ['chen-2026.velplan', ['Chen']], // a plan's file name
      ['rmd', ['Chen']], // the private note
      ['2026-07', ['Dunn']], // the next review
      ['  kim  ', ['Abbott']], // the primary agent is searched; the second agent is a filter
      ['nobody here', []],
    ];
    for (const [query, want] of cases)
      expect([query, filterCatalog(BOOK(), { ...NO_FILTERS, query }, anchors).map((r) => r.displayName)]).toEqual([
        query,
        want,
      ]);
    expect(clientSearchText(row('Eve', { plans: [] }), anchors)).toBe('eve');
  });

  it('filters by agent in any of the three places, by nobody, and by pipeline, and says so', () => {
    const book = BOOK();
    expect(catalogAgents(book)).toEqual(['Kim', 'Lou']);
    const names = (f: Partial<typeof NO_FILTERS>) =>
      filterCatalog(book, { ...NO_FILTERS, ...f }, anchors).map((r) => r.displayName);
    expect(names({ agent: 'Kim' })).toEqual(['Abbott', 'Dunn']);
    expect(names({ agent: 'Lou' })).toEqual(['Baker']);
    expect(names({ agent: NOBODY })).toEqual(['Chen']);
    expect(names({ pipeline: 'prospects' })).toEqual(['Baker']);
    expect(names({ pipeline: 'clients', agent: 'Kim', query: 'dunn' })).toEqual(['Dunn']);
    expect(filterLine(4, 4, NO_FILTERS)).toBeNull();
    expect(filterLine(1, 4, { query: ' dunn ', agent: NOBODY, pipeline: 'clients' })).toBe(
      'Showing 1 of 4 — filtered by \u201cdunn\u201d, nobody assigned, clients only.',
    );
    expect(filterLine(2, 4, { ...NO_FILTERS, agent: 'Kim', pipeline: 'prospects' })).toBe(
      'Showing 2 of 4 — filtered by Kim, prospects only.',
    );
  });
});

describe('review dates and notes', () => {
  it('come from the client rows the scan fills, for the tile, the panel and the CSV', () => {
    const book = BOOK();
    // Due by 1 May: Chen's plan (Baker has no plan to review); Dunn is not due yet.
    expect(reviewsDue(book, '2026-05-01').map((e) => [e.planName, e.nextReview])).toEqual([
      ['Chen household', '2026-05-01'],
    ]);
    expect(catalogTiles(book, '2026-05-01')).toEqual({ households: 4, plans: 3, reviewsDue: 1, prospects: 1 });
    const csv = entriesWithClientFacts(book);
    expect(csv.find((e) => e.planName === 'Chen household')).toMatchObject({
      note: 'Call about the RMD',
      nextReview: '2026-05-01',
    });
  });
});

describe('row actions', () => {
  const same = (a: string, b: string | null) => a === b;
  it('offer what each kind of row can do', () => {
    const loose = row('Loose', { dirPath: null, unfiled: true, hasRecord: false });
    const broken = row('Broken', { plans: [{ ...entry('b.velplan.json', 'B'), error: 'Not a plan file.' }] });
    const two = row('Two', { plans: [entry('a.velplan.json', 'A'), entry('b.velplan.json', 'B')] });
    const cases: [CatalogClient, string | null, (string | null)[]][] = [
      [row('One'), null, ['prepare-meeting']],
      [row('Prospect', { plans: [], prospect: true }), null, ['intake']],
      [two, null, []],
      [broken, null, []],
      [loose, null, ['file', 'open']],
      [loose, loose.plans[0].filePath, ['file', 'manage']],
      [{ ...loose, plans: [{ ...loose.plans[0], error: 'Damaged.' }] }, null, ['file']],
    ];
    for (const [r, open, want] of cases)
      expect([r.displayName, open, rowActions(r, open, same)]).toEqual([r.displayName, open, want]);
    // Without the meeting room and the interview, a filed plan is opened and a prospect offers nothing.
    const nothingBuilt = () => false;
    expect(rowActions(row('One'), null, same, nothingBuilt)).toEqual(['open']);
    expect(rowActions(row('Prospect', { plans: [], prospect: true }), null, same, nothingBuilt)).toEqual([]);
  });
});

describe('choosing the practice folder', () => {
  let dir: string;
  let fs: practice.PracticeFileAccess;
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-gate-'));
    (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
    fs = practice.hostPracticeFs(core);
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  const folder = (name: string, files: Record<string, string> = {}) => {
    const path = join(dir, name);
    mkdirSync(path, { recursive: true });
    for (const [rel, text] of Object.entries(files)) {
      mkdirSync(join(path, rel, '..'), { recursive: true });
      writeFileSync(join(path, rel), text);
    }
    return path;
  };

  it('accepts an empty folder or one Vel already uses, and refuses one holding other things', async () => {
    const cases: [string, Record<string, string>, boolean, string][] = [
      ['empty', {}, true, 'Empty, and ready to use.'],
      ['only-ds-store', { '.DS_Store': '' }, true, 'Empty, and ready to use.'],
      ['vel-root', { '_Vel/firm/firm.json': '{}', 'notes.txt': 'x' }, true, 'This is already a Vel client folder.'],
      ['book', { 'Lee/client.json': '{"version":1,"id":"velc_1"}' }, true, 'one client'],
      ['unrelated', { 'taxes.pdf': 'x', 'Photos/a.jpg': 'x' }, false, 'There is already something in this folder'],
    ];
    for (const [name, files, ok, sentence] of cases) {
      const seen = await inspectFolder(core, fs, folder(name, files));
      expect([name, seen.verdict.ok]).toEqual([name, ok]);
      expect(seen.sentence).toContain(sentence);
    }
  });

  it('suggests Vel_Clients in the home folder, and using a folder stores it and writes the demo practice', async () => {
    expect(suggestedFolder('/home/ann/')).toBe('/home/ann/Vel_Clients');
    expect(suggestedFolder('C:\\Users\\ann\\')).toBe('C:\\Users\\ann/Vel_Clients');
    const root = folder('Vel_Clients');
    const announced: string[] = [];
    (globalThis as Record<string, unknown>).window = { dispatchEvent: (e: Event) => announced.push(e.type) };
    try {
      expect(await switchWorkspace(core, fs, root, 'test.seed')).toEqual({ seedError: null });
    } finally {
      delete (globalThis as Record<string, unknown>).window;
    }
    expect(readWorkspaceFolder()).toBe(root);
    expect(announced).toEqual(['vel:agency-workspace-changed', 'vel:agency-workspace-changed']);
    const scan = await practice.scanClients(core, join(root, '_Vel', 'training'), fs, () => {
      throw new Error('not read');
    });
    expect(scan.clients.filter((c) => c.hasRecord)).toHaveLength(23);
  });
});

describe('carrying the practice settings into a new folder', () => {
  let dir: string;
  beforeEach(() => {
    dir = mkdtempSync(join(tmpdir(), 'vel-carry-'));
    setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  });
  afterEach(() => rmSync(dir, { recursive: true, force: true }));

  const withFirm = (name: string, firm: Record<string, unknown> | null) => {
    const path = join(dir, name);
    mkdirSync(join(path, '_Vel', 'firm'), { recursive: true });
    if (firm) writeFileSync(join(path, '_Vel', 'firm', 'firm.json'), JSON.stringify(firm));
    return path;
  };

  it('copies without asking into a folder with none, asks before replacing, and offers nothing otherwise', async () => {
    const mine = withFirm('mine', { branding: { agencyName: 'Ann & Co' }, presentationMode: 'x' });
    const empty = withFirm('empty', null);
    const shown = withFirm('shown', { presentationMode: 'meeting' });
    const colleague = withFirm('colleague', { ltcRateCards: [] });
    const starterOff = withFirm('starter-off', { ltcShowStarterRateCards: false });
    const cases: [string | null, string, string][] = [
      [null, empty, 'none'],
      [mine, mine, 'none'],
      [empty, mine, 'none'], // nothing to carry
      [shown, empty, 'none'], // the presentation mode alone is not a practice setting
      [mine, empty, 'copy'],
      [mine, shown, 'copy'],
      [mine, colleague, 'ask'],
      [mine, starterOff, 'ask'],
    ];
    for (const [from, to, want] of cases) expect([from, to, await planCarry(from, to)]).toEqual([from, to, want]);
    expect(hasPracticeSettings(null)).toBe(false);
  });

  it('writes the whole firm file into the new folder, leaving the old one as it was', async () => {
    const mine = withFirm('mine', { branding: { agencyName: 'Ann & Co' }, clientTools: { hidden: ['roth'] } });
    const target = join(dir, 'fresh');
    mkdirSync(target);
    await replaceFirmSettings(target, (await readFirmSettings(mine))!);
    expect(await readFirmSettings(target)).toEqual(await readFirmSettings(mine));
    expect(readFileSync(join(target, '_Vel', 'firm', 'firm.json'), 'utf8').endsWith('}\n')).toBe(true);
  });
});

describe('Firm & Practice readiness', () => {
  const none = {
    targetReturn: null,
    inflation: null,
    healthInflation: null,
    careInflation: null,
    horizonYears: null,
    detailLevel: null,
    expenseDepth: null,
    incomeDepth: null,
    assetDepth: null,
    medicalDepth: null,
    housingDepth: null,
    guardrailAdjustmentPct: null,
  };
  it('counts what is still to do and says where each step stands', () => {
    const logo = { ...UNBRANDED, preparedBy: 'Dana Ruiz, CFP®' };
    const cases: [string | null, number | null, boolean, ReportBranding, string[], string | null][] = [
      [null, null, false, logo, ['No folder chosen yet.', 'Choose a folder first.'], '2 things still to do'],
      ['/r', null, false, logo, ['/r', 'Reading your folder…'], '1 thing still to do'],
      ['/r', 0, false, logo, ['/r', 'No clients in this folder yet.'], '1 thing still to do'],
      ['/r', 1, false, logo, ['/r', 'One client filed.'], null],
      ['/r', 23, true, logo, ['/r', '23 clients filed.'], null],
      // A name alone does not brand a document: the icon, "Prepared by" or a disclosure does.
      [
        '/r',
        23,
        true,
        { ...UNBRANDED, agencyName: 'Ruiz Planning' },
        ['/r', '23 clients filed.'],
        '1 thing still to do',
      ],
    ];
    for (const [folder, count, numbers, branding, details, sentence] of cases) {
      const steps = readinessSteps(folder, count, numbers ? { ...none, inflation: 0.03 } : none, branding);
      expect(steps.slice(0, 2).map((s) => s.detail)).toEqual(details);
      expect(steps[2].state).toBe(branding.preparedBy ? 'done' : 'todo');
      expect(steps[3]).toEqual({
        id: 'house-view',
        state: 'optional',
        detail: numbers ? 'New plans start from your numbers.' : "New plans start from the app's defaults.",
      });
      expect([folder, count, outstandingSentence(steps)]).toEqual([folder, count, sentence]);
    }
  });
});
