// The catalog's one-call reader of a plan file against the whole plan reader, over a
// generated 500-client practice folder and over the files the reader refuses: the same
// row facts (name, people, fingerprint, app version, house-view differences) for every
// plan it opens, the same sentence for every file it refuses.
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { CoreError, loadCore, type VelCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import {
  firmDefaultDifferences,
  planCatalogFacts,
  planSummary,
  readFirmDefaults,
  type FirmDefaults,
} from '../../src/storage/firmDefaults';
import { parsePlanFile, planFileText } from '../../src/storage/planFile';
// @ts-expect-error a plain script shared with the book benches
import { writePracticeFixture } from '../../bench/practice/fixture.mjs';

const NOW = '2026-05-01T09:30:00.000Z';
let core: VelCore;
let dir: string;
const files: { text: string; fileName: string }[] = [];

// The facts as the whole reader gives them, or its sentence.
function throughFullReader(text: string, fileName: string, view: FirmDefaults | null) {
  try {
    const { plan } = parsePlanFile(core, text);
    return { ...planSummary(core, plan, fileName), differences: view ? firmDefaultDifferences(core, plan, view) : [] };
  } catch (e) {
    return { error: (e as Error).message };
  }
}

function throughCatalogReader(text: string, fileName: string, view: FirmDefaults | null) {
  try {
    return planCatalogFacts(core, text, fileName, view);
  } catch (e) {
    return { error: (e as Error).message };
  }
}

const houseViews = () => [
  null,
  readFirmDefaults(core, {
    firmDefaults: {
      targetReturn: 0.11,
      inflation: 0.09,
      healthInflation: 0.02,
      horizonYears: 35,
      detailLevel: 'standard',
      expenseDepth: 'detailed',
      assetDepth: 'detailed',
      guardrailAdjustmentPct: 0.2,
    },
  }),
];

beforeAll(async () => {
  core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
  dir = mkdtempSync(join(tmpdir(), 'vel-catalog-facts-'));
  await writePracticeFixture(dir, 500, 2, core);
  for (const client of readdirSync(dir).sort())
    for (const fileName of readdirSync(join(dir, client)).filter((f) => f.endsWith('.velplan.json')))
      files.push({ text: readFileSync(join(dir, client, fileName), 'utf8'), fileName });
}, 180_000);

afterAll(() => {
  if (dir) rmSync(dir, { recursive: true, force: true });
});

describe('the catalog reader of a plan file', () => {
  it('gives the whole reader’s facts for every plan of a 500-client folder', () => {
    expect(files).toHaveLength(1000);
    const view = houseViews()[1];
    let differing = 0;
    for (const f of files) {
      // The whole reader once per plan: the summary and the differences from its plan.
      const { plan } = parsePlanFile(core, f.text);
      const summary = planSummary(core, plan, f.fileName);
      const differences = firmDefaultDifferences(core, plan, view!);
      if (differences.length) differing++;
      expect(throughCatalogReader(f.text, f.fileName, view), f.fileName).toEqual({ ...summary, differences });
      expect(throughCatalogReader(f.text, f.fileName, null), f.fileName).toEqual({ ...summary, differences: [] });
    }
    expect(differing).toBeGreaterThan(0);
  }, 300_000);

  it('gives the same facts or the same sentence for old, bare and damaged files', () => {
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW) as unknown as Record<string, unknown>;
    const meta = plan.meta as Record<string, unknown>;
    const text = planFileText(core, plan as never, NOW);
    const withPlan = (change: (p: Record<string, unknown>) => void) => {
      const copy = structuredClone(plan);
      change(copy);
      return planFileText(core, copy as never, NOW);
    };
    const cases: [string, string][] = [
      ['current', text],
      ['schema version 1', withPlan((p) => ((p.meta as Record<string, unknown>).schemaVersion = 1))],
      ['no schema version', withPlan((p) => delete (p.meta as Record<string, unknown>).schemaVersion)],
      ['bare plan', JSON.stringify({ ...plan, meta: { ...meta, planName: '  ' } })],
      ['newer schema version', withPlan((p) => ((p.meta as Record<string, unknown>).schemaVersion = 9))],
      ['a fault no row shows', withPlan((p) => (p.budget = [{ id: 'b', amount: 'lots' }]))],
      ['people missing', withPlan((p) => delete p.individuals)],
      ['half a file', text.slice(0, text.length / 2)],
      ['not a plan', '{"rows": []}'],
      ['no format version', text.replace('"formatVersion": "1",', '')],
    ];
    let refused = 0;
    for (const [label, t] of cases)
      for (const view of houseViews()) {
        const full = throughFullReader(t, 'smith.velplan.json', view);
        if ('error' in full) refused++;
        expect(throughCatalogReader(t, 'smith.velplan.json', view), label).toEqual(full);
      }
    expect(refused).toBe(2 * 6);
  });

  // The file's text goes to the core beside the arguments, as it lies; escaped into the
  // arguments instead it must read the same. The native test of the boundary holds the
  // same plan name and people, so the two builds answer alike.
  it('reads a text handed over as it lies as the same text escaped into the arguments', () => {
    const awkwardName = 'Zoë "Zed" O\'Brien \\\\server\\plans\\ 中文 🙂\tend\u0001\u001f';
    const person = 'José "Pepe" Núñez';
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW) as unknown as {
      meta: { planName: string };
      individuals: { name: string }[];
    };
    plan.meta.planName = awkwardName;
    plan.individuals[0].name = person;
    const text = planFileText(core, plan as never, NOW);
    const cases: [string, string][] = [
      ['escaped characters', text],
      ['windows line ends', text.replaceAll('\n', '\r\n\t')],
      ['raw control character in a string', text.replace('\\u0001', '\u0001')],
      ['zero byte', text.replace('"plan"', '\u0000"plan"')],
      ['half a file', text.slice(0, text.length / 2)],
      ['empty', ''],
    ];
    const args = { fileName: 'zoë.velplan.json', now: NOW, seed: 7, defaults: houseViews()[1] };
    const answer = (f: () => unknown) => {
      try {
        return f();
      } catch (e) {
        expect(e).toBeInstanceOf(CoreError);
        return { error: (e as Error).message };
      }
    };
    let read = 0;
    for (const [label, t] of cases) {
      const asItLies = answer(() => core.callWithText('planCatalogFacts', args, t)) as Record<string, unknown>;
      expect(asItLies, label).toEqual(answer(() => core.call('planCatalogFacts', { ...args, text: t })));
      if ('error' in asItLies) continue;
      read++;
      expect(asItLies.planName, label).toBe(awkwardName);
      expect((asItLies.individuals as string[])[0], label).toBe(person);
    }
    expect(read).toBe(2);
  });
});
