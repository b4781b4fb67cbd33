import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { CoreError, loadCore } from '../../src/core';
import {
  describeCompatibilityProblems,
  checkManifestCompatibility,
  getRefData,
  loadRefData,
  refDataFingerprint,
  sha256Hex,
  standardPartBMonthly,
} from '../../src/core/refdata';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver = new URL('../../build/native/core/velcore', import.meta.url).pathname;

// The canonical value as the page builds it: every object's keys inserted in sorted
// order, which JavaScript then enumerates with integer-like keys first.
function canonical(value: unknown): unknown {
  if (Array.isArray(value)) return value.map(canonical);
  if (value !== null && typeof value === 'object') {
    const out: Record<string, unknown> = {};
    for (const key of Object.keys(value).sort()) out[key] = canonical((value as Record<string, unknown>)[key]);
    return out;
  }
  return value;
}

async function webCryptoFingerprint(bundle: unknown): Promise<string> {
  return 'v1:' + (await sha256Hex(JSON.stringify(canonical(bundle))));
}

describe('reference-data fingerprint', () => {
  it('is the same in wasm, natively and with Web Crypto', async () => {
    const core = await loadCore({ wasmBinary });
    const bundle = getRefData(core);
    const wasm = await refDataFingerprint(core);
    expect(wasm).toMatch(/^v1:[0-9a-f]{64}$/);
    expect(await webCryptoFingerprint(bundle)).toBe(wasm);
    expect(core.call<string>('canonicalJsonText', { value: bundle })).toBe(JSON.stringify(canonical(bundle)));
    if (!existsSync(nativeDriver)) return; // native build not present in this run
    const native = JSON.parse(execFileSync(nativeDriver, ['refDataFingerprint'], { input: '{}' }).toString());
    expect(native).toBe(wasm);
  }, 60_000);

  it('ignores key order and dropped fields but not any figure', async () => {
    const core = await loadCore({ wasmBinary });
    const bundle = getRefData(core) as unknown as Record<string, any>;
    const builtIn = await refDataFingerprint(core);
    const reordered = Object.fromEntries(Object.entries(bundle).reverse());
    reordered.federal = { ...bundle.federal, notes: 'not a field of the record' };
    expect(await refDataFingerprint(core, reordered)).toBe(builtIn);
    const changed = structuredClone(bundle);
    changed.federal.single.standardDeduction += 0.01;
    expect(await refDataFingerprint(core, changed)).not.toBe(builtIn);
  });

  it('hashes text as UTF-8 the same way in the core and in the page', async () => {
    const core = await loadCore({ wasmBinary });
    for (const text of ['', 'abc', 'Tax — “quoted” 😀', 'x'.repeat(1000)]) {
      expect(core.call<string>('sha256Hex', { text })).toBe(await sha256Hex(text));
    }
  });
});

describe('loading a bundle', () => {
  it('refuses a bad bundle with its sentence and keeps the data in force', async () => {
    const core = await loadCore({ wasmBinary });
    const before = await refDataFingerprint(core);
    const bundle = getRefData(core) as unknown as Record<string, any>;
    const broken = structuredClone(bundle);
    broken.medicaidStandards.housingAllowance.alaska = 1014.37;
    expect(() => loadRefData(core, JSON.stringify(broken))).toThrow(
      'Schema validation failed — medicaidStandards.housingAllowance: housingAllowance must be 30% of the MMMNA in every region',
    );
    const newer = structuredClone(bundle);
    newer.manifest.minAppVersion = '1.13.1';
    expect(() => loadRefData(core, JSON.stringify(newer))).toThrow(CoreError);
    expect(await refDataFingerprint(core)).toBe(before);
    expect(standardPartBMonthly(core)).toBe(202.9);
  });

  it('adds a valid bundle under its own fingerprint', async () => {
    const core = await loadCore({ wasmBinary });
    const bundle = structuredClone(getRefData(core)) as unknown as Record<string, any>;
    bundle.irmaa.basePartBPremiumMonthly = 210;
    const loaded = loadRefData(core, JSON.stringify(bundle));
    expect(loaded.fingerprint).toBe(await webCryptoFingerprint(getRefData(core, loaded.fingerprint)));
    expect(standardPartBMonthly(core, loaded.fingerprint)).toBe(210);
  });

  it('explains manifest problems in order', async () => {
    const core = await loadCore({ wasmBinary });
    const manifest = { ...getRefData(core).manifest, shapes: { federal: 2, pensions: 1 } };
    const problems = checkManifestCompatibility(core, manifest);
    expect(problems.map((p) => p.kind)).toEqual(['unimplemented-shape', 'unknown-domain']);
    expect(describeCompatibilityProblems(core, problems)).toContain('reads 1). This usually means');
  });
});
