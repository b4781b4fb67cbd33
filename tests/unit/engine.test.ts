import { execFileSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan, examplePlanMetas } from '../../src/core/plan';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
// The native build of `make native`; VEL_NATIVE_DRIVER points at another build folder's driver.
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const goldenDir = new URL('../../core/tests/projection/goldens/', import.meta.url);
// The small plans the engine's own tests check by hand, year by year (plan files alone).
const fixtureDir = new URL('../../core/tests/projection/fixtures/', import.meta.url);
const NOW = '2026-05-01T09:30:00.000Z';
// "Today" is always given: a default read from the plan's stamp would hide a clock.
const CURRENT_YEAR = 2026;

const haveNative = existsSync(nativeDriver);
const inCi = Boolean(process.env.CI) && process.env.CI !== 'false';

interface SimulateCase {
  name: string;
  args: { plan: unknown; options: Record<string, unknown> };
}

function goldenCases(): SimulateCase[] {
  return readdirSync(goldenDir)
    .filter((f) => f.endsWith('.json'))
    .sort()
    .map((f) => ({ name: `golden ${f}`, args: JSON.parse(readFileSync(new URL(f, goldenDir), 'utf8')) }));
}

function fixtureCases(): SimulateCase[] {
  return readdirSync(fixtureDir)
    .filter((f) => f.endsWith('.json'))
    .sort()
    .map((f) => ({
      name: `fixture ${f}`,
      args: { plan: JSON.parse(readFileSync(new URL(f, fixtureDir), 'utf8')), options: { currentYear: CURRENT_YEAR } },
    }));
}

describe('projection across builds', () => {
  it('finds the native driver when running in CI', () => {
    // Skipping the comparison silently in CI would let the two builds drift apart unseen.
    if (inCi)
      expect(haveNative, `The native driver ${nativeDriver} is missing: run "make native" before the unit tests.`).toBe(
        true,
      );
  });

  // Both sides write with the core's own JavaScript-exact writer, so equal texts mean
  // equal doubles to the bit. The texts are compared as written: a JavaScript
  // round trip would reorder keys such as "529".
  it.skipIf(!haveNative)(
    'projects every example plan and golden fixture to the same text natively and in wasm',
    async () => {
      const core = await loadCore({ wasmBinary });
      const cases: SimulateCase[] = examplePlanMetas(core).map((meta) => ({
        name: `example ${meta.id}`,
        args: { plan: buildExamplePlan(core, meta.id, NOW), options: { currentYear: CURRENT_YEAR } },
      }));
      cases.push(...goldenCases(), ...fixtureCases());
      expect(cases.length).toBeGreaterThan(22);
      const okPrefix = '{"ok":true,"value":';
      for (const { name, args } of cases) {
        const argsText = JSON.stringify(args);
        const envelope = core.callText('simulate', argsText);
        expect(envelope.startsWith(okPrefix), `${name}: ${envelope.slice(0, 300)}`).toBe(true);
        const wasmText = envelope.slice(okPrefix.length, -1);
        const nativeText = compactJson(
          execFileSync(nativeDriver, ['simulate'], { input: argsText, maxBuffer: 256 * 1024 * 1024 }).toString(),
        );
        if (nativeText !== wasmText) {
          // Show where they part rather than two large documents.
          let at = 0;
          while (at < nativeText.length && nativeText[at] === wasmText[at]) at++;
          const from = Math.max(0, at - 120);
          expect.fail(
            `${name}: native and wasm differ at character ${at}:\n  native …${nativeText.slice(from, at + 60)}\n  wasm   …${wasmText.slice(from, at + 60)}`,
          );
        }
      }
    },
    300_000,
  );
});

// The driver's indented text without the whitespace between tokens.
function compactJson(text: string): string {
  let out = '';
  let inString = false;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (inString) {
      out += c;
      if (c === '\\') out += text[++i];
      else if (c === '"') inString = false;
    } else if (c === '"') {
      inString = true;
      out += c;
    } else if (c !== ' ' && c !== '\n' && c !== '\r' && c !== '\t') {
      out += c;
    }
  }
  return out;
}
