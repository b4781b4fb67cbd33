// The reference-data slots on a real folder: stage, activate, roll back, and a bad
// download that stages nothing.
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { buildBundledRefData, currentRefDataFingerprint, ensureRefDataFingerprint } from '../../src/core/refdata';
import type { AppResponse, appFetch } from '../../src/refdata/outbound';
import {
  activateStaged,
  fetchBundleToStaged,
  initRefDataSlots,
  describePlanOverrides,
  importRefDataFromUrl,
  readActivationLog,
  readStagedOrigin,
  refDataInForce,
  revertToBundledData,
  reviewStagedImpact,
  rollback,
  withoutPlanOverrides,
} from '../../src/refdata/slots';
import { buildExamplePlan } from '../../src/core/plan';
import { setFileHost, setRecoveredSink } from '../../src/storage';
import { MemoryStorage, nodeFileHost } from './nodeFileHost';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
let dir: string;
let builtIn: string;

beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  builtIn = await ensureRefDataFingerprint(core);
  setRecoveredSink(() => {});
}, 60_000);
beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'vel-slots-'));
  setFileHost(nodeFileHost(() => dir));
  (globalThis as Record<string, unknown>).localStorage = new MemoryStorage();
});
afterEach(() => {
  rmSync(dir, { recursive: true, force: true });
  delete (globalThis as Record<string, unknown>).localStorage;
});

function bundle(version: string) {
  const b = buildBundledRefData(core) as unknown as { manifest: { bundleVersion: string } };
  b.manifest.bundleVersion = version;
  return JSON.stringify(b);
}

function serving(body: string, status = 200): typeof appFetch {
  return (async () =>
    ({
      ok: status < 300,
      status,
      statusText: status === 404 ? 'Not Found' : 'OK',
      headers: new Map(),
      text: async () => body,
      json: async () => JSON.parse(body) as unknown,
    }) as AppResponse) as typeof appFetch;
}

const files = () => readdirSync(dir).sort();

describe('reference-data slots', () => {
  it('stages, activates twice, and rolls back to the previous and then the built-in data', async () => {
    const a = await fetchBundleToStaged(
      core,
      ' https://raw.githubusercontent.com/velmoor/data/a.json ',
      serving(bundle('a')),
    );
    expect(a).toMatchObject({ ok: true, host: 'raw.githubusercontent.com' });
    expect(a.ok && a.fingerprint).toMatch(/^v1:/);
    expect(files()).toEqual(['refdata-staged-origin.json', 'refdata-staged.json']);
    // The host and fingerprint shown before activation are the ones the bundle came with.
    expect(await readStagedOrigin()).toMatchObject({
      url: 'https://raw.githubusercontent.com/velmoor/data/a.json',
      host: 'raw.githubusercontent.com',
      fingerprint: a.ok ? a.fingerprint : '',
    });
    expect(await activateStaged(core)).toMatchObject({ ok: true, activated: { bundleVersion: 'a' } });
    await fetchBundleToStaged(core, 'https://raw.githubusercontent.com/b.json', serving(bundle('b')));
    expect(await activateStaged(core, '1 outcome(s) reported as moving at activation.')).toMatchObject({ ok: true });
    expect(files()).toEqual(['refdata-activations.json', 'refdata-active.json', 'refdata-previous.json']);

    const inForce = await initRefDataSlots(core);
    expect(inForce).toBe(currentRefDataFingerprint());
    expect(inForce).not.toBe(builtIn);

    expect(await rollback(core)).toEqual({ ok: true, restored: 'previous' });
    expect(JSON.parse(readFileSync(join(dir, 'refdata-active.json'), 'utf8')).manifest.bundleVersion).toBe('a');
    expect(await rollback(core)).toEqual({ ok: true, restored: 'bundled' });
    expect(files()).toEqual(['refdata-activations.json']);
    expect(await initRefDataSlots(core)).toBe(builtIn);
    expect(
      (await readActivationLog()).map((e) => `${e.action} ${e.bundleVersion ?? '-'} ${e.note ?? ''}`.trim()),
    ).toEqual([
      'activate a',
      'activate b 1 outcome(s) reported as moving at activation.',
      'rollback a',
      'rollback - No previous bundle was available; reverted to the data built into the app.',
    ]);
  }, 30_000);

  it('refuses a bad download with its sentence and stages nothing', async () => {
    const broken = JSON.parse(bundle('x'));
    delete broken.federal;
    const cases: Array<[string, typeof appFetch, RegExp]> = [
      ['', serving('{}'), /^No bundle URL is configured\./],
      ['http://raw.githubusercontent.com/a.json', serving('{}'), /^URL must start with https:\/\/$/],
      ['https://x/a.json', serving('', 404), /^HTTP 404 Not Found$/],
      ['https://x/a.json', serving('<html>'), /^Response is not valid JSON\.$/],
      ['https://x/a.json', serving(JSON.stringify(broken)), /^Schema validation failed — /],
      [
        'https://x/a.json',
        (async () => {
          throw 'url not allowed on the configured scope: https://x/a.json';
        }) as typeof appFetch,
        /^This host isn't on the app's allowed list/,
      ],
    ];
    for (const [url, fetcher, sentence] of cases) {
      const r = await fetchBundleToStaged(core, url, fetcher);
      expect(r.ok, url).toBe(false);
      if (!r.ok) expect(r.error).toMatch(sentence);
    }
    expect(files()).toEqual([]);
    expect(await activateStaged(core)).toEqual({ ok: false, error: 'There is no staged reference data to activate.' });
  }, 30_000);

  it('sets a damaged active slot aside instead of overwriting it', async () => {
    writeFileSync(join(dir, 'refdata-active.json'), '{"hand": "edited"}');
    expect(await initRefDataSlots(core)).toBe(builtIn);
    await fetchBundleToStaged(core, 'https://x/a.json', serving(bundle('a')));
    expect(await activateStaged(core, undefined, '2026-12-14T01:02:03.000Z')).toMatchObject({ ok: true });
    expect(readFileSync(join(dir, 'refdata-active.json.damaged-2026-12-14T01-02-03-000Z'), 'utf8')).toBe(
      '{"hand": "edited"}',
    );
    expect(existsSync(join(dir, 'refdata-previous.json'))).toBe(false);
  }, 30_000);
});

describe('impact review', () => {
  it("is the core's review of the staged text against the data in force", () => {
    const plan = buildExamplePlan(core, 'age-gap-couple', '2026-05-01T09:30:00.000Z');
    const versionOnly = reviewStagedImpact(core, plan, builtIn, bundle('b'));
    expect(versionOnly.changes.map((c) => [c.path, c.impactClass, c.comment])).toEqual([
      ['manifest.bundleVersion', 'not-applicable', 'manifest.bundleVersion: 2026.1 → b'],
    ]);
    expect(versionOnly.movedOutcomes).toEqual([]);
    expect(versionOnly.before).toEqual(versionOnly.after);

    const raised = JSON.parse(bundle('b'));
    raised.federal.single.standardDeduction += 1000;
    const overriding = {
      ...plan,
      settings: {
        ...plan.settings,
        referenceDataUpdates: {
          ...plan.settings.referenceDataUpdates,
          overrides: { federal: { standardDeductionSingle: 20000 }, irmaa: null, states: {} },
        },
      },
    } as typeof plan;
    const review = reviewStagedImpact(core, overriding, builtIn, JSON.stringify(raised));
    expect(review.changes.find((c) => c.path === 'federal.single.standardDeduction')?.impactClass).toBe(
      'masked-by-override',
    );
    expect(describePlanOverrides(overriding)).toEqual(['Federal brackets and standard deduction']);
    expect(describePlanOverrides(withoutPlanOverrides(overriding))).toEqual([]);
  }, 30_000);
});

describe('import by address', () => {
  it('stages the bundle for review instead of putting it in force', async () => {
    const r = await importRefDataFromUrl(core, 'https://raw.githubusercontent.com/v/a.json', serving(bundle('new')));
    expect(r).toMatchObject({ ok: true, host: 'raw.githubusercontent.com' });
    expect(localStorage.getItem('tax_data_import_v1')).toBeNull();
    expect(await initRefDataSlots(core)).toBe(builtIn);
    expect(files()).toEqual(['refdata-staged-origin.json', 'refdata-staged.json']);
    expect((await importRefDataFromUrl(core, ' ', serving('{}'))).ok).toBe(false);
  }, 30_000);

  it("moves an earlier version's import out of local storage at the next start, and reverts to the built-in data", async () => {
    localStorage.setItem('tax_data_import_v1', bundle('old'));
    localStorage.setItem(
      'tax_data_import_meta_v1',
      JSON.stringify({ importedAt: '2026-01-02T00:00:00.000Z', sourceUrl: 'https://x/a.json', taxYear: 2026 }),
    );
    const fingerprint = await initRefDataSlots(core);
    expect(fingerprint).not.toBe(builtIn);
    expect(refDataInForce(core, fingerprint, builtIn)).toMatchObject({ source: 'activated', bundleVersion: 'old' });
    expect(JSON.parse(readFileSync(join(dir, 'refdata-active.json'), 'utf8')).manifest.bundleVersion).toBe('old');
    expect(localStorage.getItem('tax_data_import_v1')).toBeNull();
    expect((await readActivationLog()).map((e) => e.action)).toEqual(['migrate-legacy-import']);

    // Reverting puts the built-in data in force and keeps the old bundle as the previous one.
    expect(await revertToBundledData(core)).toEqual({ ok: true });
    expect(localStorage.getItem('tax_data_import_meta_v1')).toBeNull();
    const after = await initRefDataSlots(core);
    expect(after).toBe(builtIn);
    expect(refDataInForce(core, after, builtIn).source).toBe('built-in');
    expect(await rollback(core)).toEqual({ ok: true, restored: 'previous' });
    expect(await initRefDataSlots(core)).toBe(fingerprint);
  }, 30_000);
});
