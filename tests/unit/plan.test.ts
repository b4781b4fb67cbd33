import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import {
  buildExamplePlan,
  contentHash,
  createBlankPlan,
  examplePlanMetas,
  loadPlan,
  parsePlan,
  type Plan,
} from '../../src/core/plan';
import { hasClearCredentials } from '../../src/state/credentialVault';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
// The lead's native build; VEL_NATIVE_DRIVER points at another build folder's driver.
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const NOW = '2026-05-01T09:30:00.000Z';

// The page's own FNV-1a over UTF-16 code units, to hold the core to it.
function jsContentHash(text: string): string {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) {
    h ^= text.charCodeAt(i);
    h = Math.imul(h, 16777619) >>> 0;
  }
  return `${h.toString(16)}:${text.length.toString(16)}`;
}

describe('plan model', () => {
  it('builds every example identically in wasm and natively, and each round-trips', async () => {
    const core = await loadCore({ wasmBinary });
    const metas = examplePlanMetas(core);
    expect(metas).toHaveLength(22);
    const haveNative = existsSync(nativeDriver);
    for (const meta of metas) {
      const plan = buildExamplePlan(core, meta.id, NOW);
      const text = JSON.stringify(plan, null, 2);
      // Example data carries no card digits or sign-ins, so opening one asks for no vault.
      expect(hasClearCredentials(plan), meta.id).toBe(false);
      const again = parsePlan(core, JSON.parse(text), { now: NOW, seed: 1 });
      expect(again.ok, meta.id).toBe(true);
      if (again.ok) expect(JSON.stringify(again.value, null, 2)).toBe(text);
      if (haveNative) {
        const native = execFileSync(nativeDriver, ['buildExamplePlan'], {
          input: JSON.stringify({ id: meta.id, now: NOW }),
        }).toString();
        expect(JSON.stringify((JSON.parse(native) as { plan: Plan }).plan, null, 2), meta.id).toBe(text);
      }
    }
  }, 60_000);

  it('loads a version-1 plan and reports its first issues in the reader format', async () => {
    const core = await loadCore({ wasmBinary });
    const blank = createBlankPlan(core, 'My Plan', NOW);
    expect(blank.taxes.filingStatus).toBe('Single');
    const v1 = JSON.parse(JSON.stringify(blank));
    delete v1.meta.schemaVersion;
    v1.budget = [{ id: 'b', category: 'Home', description: 'Cleaner', amount: 80, frequency: 'biMonthly' }];
    expect(loadPlan(core, v1, { now: NOW, seed: 7 }).plan.budget[0].frequency).toBe('semiMonthly');
    expect(() => loadPlan(core, { meta: { schemaVersion: 4 } })).toThrow(
      "migratePlan: saved schema version 4 is newer than the app's current version 3. Update the app before opening this plan.",
    );
  });

  it('hashes text exactly as the page does', async () => {
    const core = await loadCore({ wasmBinary });
    const texts = [
      'abc',
      '',
      'é',
      '😀 emoji',
      'line\nbreak',
      '\u0000',
      'x'.repeat(1000),
      JSON.stringify({ a: 0.1, b: 1e21 }),
    ];
    for (const t of texts) expect(contentHash(core, t), t.slice(0, 20)).toBe(jsContentHash(t));
    expect(contentHash(core, 'abc')).toBe('1a47e90b:3');
  });

  it('writes JSON numbers and en-US money as JavaScript does', async () => {
    const core = await loadCore({ wasmBinary });
    const values = [0.1, 1e21, 1e-7, -0, 2 ** 53 + 2, 123456789.125, 1.005, -1234.5, 0.000123, 999999.995];
    const { texts } = core.call<{ texts: string[] }>('numberTexts', { values });
    expect(texts).toEqual(values.map((v) => String(v)));
    // JSON carries -0 as 0, so the core sees 0 where the page would format -0.
    const sent = values.map((v) => (Object.is(v, -0) ? 0 : v));
    const money = core.call<{ texts: string[] }>('formatMoney', { values, fractionDigits: 2 }).texts;
    const usd = new Intl.NumberFormat('en-US', { style: 'currency', currency: 'USD', minimumFractionDigits: 2 });
    expect(money).toEqual(sent.map((v) => usd.format(v)));
    const plain = core.call<{ texts: string[] }>('formatNumber', { values, maximumFractionDigits: 2 }).texts;
    expect(plain).toEqual(sent.map((v) => v.toLocaleString('en-US', { maximumFractionDigits: 2 })));
  });

  it('type-checks the interface against the generated plan declarations', () => {
    execFileSync('python3', ['core/schema/generate.py', '--ts', 'src/core/generated']);
    expect(() => execFileSync('npx', ['tsc', '--noEmit'], { stdio: 'pipe' })).not.toThrow();
    // A whole-project type check: about a minute alone, several on a machine busy with other builds.
  }, 600_000);
});
