import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver = new URL('../../build/native/core/velcore', import.meta.url).pathname;

// A deterministic spread of doubles: every magnitude, signs, and awkward fractions.
function sampleNumbers(): number[] {
  const values = [0, -0, 0.1, 0.2, 0.3, 1e21, 1e-7, 5e-324, Number.MAX_VALUE, 2 ** 53, 2 ** 53 + 2, 123e-20];
  let seed = 12345;
  const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
  for (let i = 0; i < 2000; i++) {
    const exp = Math.floor(next() * 60) - 30;
    values.push((next() - 0.5) * 10 ** exp);
  }
  return values;
}

describe('core boundary', () => {
  it('writes numbers exactly as JavaScript does', async () => {
    const core = await loadCore({ wasmBinary });
    const values = sampleNumbers();
    const { texts } = core.call<{ texts: string[] }>('numberTexts', { values });
    expect(texts).toEqual(values.map((v) => String(v)));
  });

  it('gives the same JSON in wasm and natively', async () => {
    const core = await loadCore({ wasmBinary });
    const args = JSON.stringify({ value: { a: [1, 2.5, -0, 1e-9], b: 'é', c: { d: null } }, indent: 2 });
    const wasmText = core.callText('jsonText', args);
    expect(JSON.parse(wasmText).value.text).toBe(
      JSON.stringify({ a: [1, 2.5, -0, 1e-9], b: 'é', c: { d: null } }, null, 2),
    );
    if (!existsSync(nativeDriver)) return; // native build not present in this run
    const native = execFileSync(nativeDriver, ['jsonText'], { input: args }).toString();
    expect(JSON.parse(native)).toEqual(JSON.parse(wasmText).value);
    const info = execFileSync(nativeDriver, ['coreInfo'], { input: '{}' }).toString();
    expect(JSON.parse(info)).toEqual(core.call('coreInfo'));
  });

  it('carries text of every width into the core whole, also when the core must grow its memory', async () => {
    const core = await loadCore({ wasmBinary });
    // FNV-1a 32 over UTF-16 units, "hash:length" in hex, as the page computes it.
    const pageHash = (text: string) => {
      let hash = 0x811c9dc5;
      for (let i = 0; i < text.length; i++) hash = Math.imul(hash ^ text.charCodeAt(i), 0x01000193) >>> 0;
      return `${hash.toString(16)}:${text.length.toString(16)}`;
    };
    // A 30 MB argument is more than the core's memory holds at the start.
    const texts = ['', 'abc', 'é', '😀', 'a€😀\u0000z', 'Zoë 😀 '.repeat(3_000_000)];
    for (const text of texts) expect(core.call<{ hash: string }>('hashText', { text }).hash).toBe(pageHash(text));
  });

  it('turns a core failure into an error with its sentence', async () => {
    const core = await loadCore({ wasmBinary });
    expect(() => core.call('noSuchFunction')).toThrow('There is no core function named "noSuchFunction".');
  });
});
