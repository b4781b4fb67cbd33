// The Client Catalog's work over a generated practice folder of 500 clients with two
// plans each (bench/practice/fixture.mjs), with the page's own code on Node's file
// system (the desktop host's disk as the storage tests play it): the first scan as the
// screen runs it (each folder read in one call, each plan's facts and house-view
// differences in one core call), the rescan with the stat cache (nothing changed),
// and the plan-health summary the screen fills in after the rows are drawn (each
// client's first plan read and checked, one after another, as the screen does it); and
// a 1 MB report filed with a client's meeting record (plan, document, SHA-256 manifest).
//   taskset -c 1 npx vitest bench --run bench/practice/catalog.bench.ts
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, bench, describe } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { planFindings } from '../../src/core/health';
import { planCatalogFacts, readFirmDefaults } from '../../src/storage/firmDefaults';
import { setFileHost } from '../../src/storage';
import { parsePlanFile } from '../../src/storage/planFile';
import * as practice from '../../src/storage/practice';
import { MemoryStorage, nodeFileHost } from '../../tests/unit/nodeFileHost';
// @ts-expect-error a plain script shared with the other book benches
import { writePracticeFixture } from './fixture.mjs';

const CLIENTS = 500;
const PLANS_PER_CLIENT = 2;

let core: VelCore;
let dir: string;
let root: string;
let fs: practice.PracticeFileAccess;
let warm: practice.ScanResult;
const parse = (text: string) => parsePlanFile(core, text).plan;
// As the catalog screen scans: with the house view in force and the one-call plan reader.
const screenOptions = () => ({
  houseView: readFirmDefaults(core, null),
  readFacts: (text: string, fileName: string, view: practice.ScanOptions['houseView']) =>
    planCatalogFacts(core, text, fileName, view ?? null),
});

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
  dir = mkdtempSync(join(tmpdir(), 'vel-catalog-bench-'));
  root = join(dir, 'Vel_Clients');
  await writePracticeFixture(root, CLIENTS, PLANS_PER_CLIENT);
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
  setFileHost(nodeFileHost(() => join(dir, 'appdata')));
  fs = practice.hostPracticeFs(core);
  warm = await practice.scanClients(core, root, fs, parse, screenOptions());
  if (warm.clients.length !== CLIENTS) throw new Error(`scanned ${warm.clients.length} clients`);
}, 120_000);

afterAll(() => {
  console.log(`(catalog bench, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
  rmSync(dir, { recursive: true, force: true });
});

describe(`catalog of ${CLIENTS} clients × ${PLANS_PER_CLIENT} plans`, () => {
  bench(
    'first scan (aim: rows within 5 s)',
    async () => {
      await practice.scanClients(core, root, fs, parse, screenOptions());
    },
    { iterations: 3, time: 0, warmupIterations: 0 },
  );

  bench(
    'rescan with the stat cache (aim 0.5 s)',
    async () => {
      await practice.scanClients(core, root, fs, parse, { ...screenOptions(), cache: warm.cache });
    },
    { iterations: 5, time: 0, warmupIterations: 1 },
  );

  bench(
    'plan-health summary of every client',
    async () => {
      for (const row of warm.clients) {
        const first = row.plans[0];
        if (!row.dirPath || !first || first.error) continue;
        const plan = parsePlanFile(core, await fs.readText(first.filePath)).plan;
        planFindings(core, { plan, today: '2026-05-01', currentYear: 2026, hiddenClientTools: [] });
      }
    },
    { iterations: 1, time: 0, warmupIterations: 0 },
  );

  const pdf = new Uint8Array(1 << 20).map((_, i) => (i * 2654435761) >>> 24);
  pdf.set(new TextEncoder().encode('%PDF-1.4\n'));
  bench(
    'capturing a 1 MB PDF with the meeting record (aim 0.5 s)',
    async () => {
      const client = warm.clients[7];
      const plan = parse(await fs.readText(client.plans[0].filePath));
      const outcome = await practice.captureForDocument(
        core,
        {
          desktop: true,
          workspace: root,
          planPath: client.plans[0].filePath,
          plan,
          appVersion: '1.13.0',
          refDataTaxYear: 2026,
          at: new Date('2026-05-01T09:30:00.000Z'),
          document: { fileName: 'report.pdf', title: 'Full report', bytes: pdf },
        },
        fs,
      );
      if (outcome.kind !== 'captured') throw new Error(`capture: ${JSON.stringify(outcome)}`);
    },
    { iterations: 5, time: 0, warmupIterations: 1 },
  );
});
