import { readdirSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan, examplePlanMetas } from '../../src/core/plan';
import shapes from '../../src/core/generated/shapes.json';

// The declared result types (src/core/generated/*.ts) and the key list in shapes.json
// come from the same schema files. Here every projection the core writes is walked
// against that key list: a key the core writes but the declarations lack, a declared
// key it leaves out, or a value of another kind fails.

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const fixtureDir = new URL('../../core/tests/projection/fixtures/', import.meta.url);
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

type Shape =
  | 'number'
  | 'boolean'
  | 'string'
  | 'any'
  | { literal: unknown }
  | { enum: string[] }
  | { ref: string }
  | { list: Shape }
  | { map: Shape }
  | { keys: string[] }
  | { nullable: Shape };
type RecordShape = Record<string, { optional: boolean; type: Shape }>;
const records = shapes as unknown as Record<string, RecordShape>;

function kind(v: unknown): string {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'array';
  return typeof v;
}

// Every place where `value` departs from `shape`, as "path: what".
function mismatches(value: unknown, shape: Shape, path: string, out: string[]): void {
  if (typeof shape === 'string') {
    if (shape !== 'any' && kind(value) !== shape) out.push(`${path}: ${kind(value)}, declared ${shape}`);
    return;
  }
  if ('nullable' in shape) {
    if (value !== null) mismatches(value, shape.nullable, path, out);
    return;
  }
  if ('literal' in shape) {
    if (value !== shape.literal)
      out.push(`${path}: ${JSON.stringify(value)}, declared ${JSON.stringify(shape.literal)}`);
    return;
  }
  if ('enum' in shape) {
    if (typeof value !== 'string' || !shape.enum.includes(value))
      out.push(`${path}: ${JSON.stringify(value)} is none of ${shape.enum.join(' | ')}`);
    return;
  }
  if ('list' in shape) {
    if (!Array.isArray(value)) out.push(`${path}: ${kind(value)}, declared a list`);
    else value.forEach((item, k) => mismatches(item, shape.list, `${path}.${k}`, out));
    return;
  }
  if (kind(value) !== 'object') {
    out.push(`${path}: ${kind(value)}, declared an object`);
    return;
  }
  const object = value as Record<string, unknown>;
  if ('map' in shape) {
    for (const [k, v] of Object.entries(object)) mismatches(v, shape.map, `${path}.${k}`, out);
    return;
  }
  if ('keys' in shape) {
    const written = Object.keys(object).sort();
    const declared = [...shape.keys].sort();
    if (written.join() !== declared.join()) out.push(`${path}: keys ${written.join()} , declared ${declared.join()}`);
    for (const [k, v] of Object.entries(object)) mismatches(v, 'number', `${path}.${k}`, out);
    return;
  }
  const record = records[shape.ref];
  if (!record) {
    out.push(`${path}: no declaration of ${shape.ref}`);
    return;
  }
  for (const [key, v] of Object.entries(object)) {
    const field = record[key];
    if (!field) out.push(`${path}.${key}: written but not declared in ${shape.ref}`);
    else mismatches(v, field.type, `${path}.${key}`, out);
  }
  for (const [key, field] of Object.entries(record))
    if (!field.optional && !(key in object)) out.push(`${path}.${key}: declared in ${shape.ref} but not written`);
}

describe('generated result types', () => {
  it('are walked strictly: an undeclared key, a missing key and a wrong value are each found', () => {
    const out: string[] = [];
    mismatches({ year: 2026, severity: 'loud', code: 'X', extra: 1 }, { ref: 'projection.Diagnostic' }, 'd', out);
    expect(out).toEqual([
      'd.severity: "loud" is none of info | warning | critical',
      'd.extra: written but not declared in projection.Diagnostic',
      'd.message: declared in projection.Diagnostic but not written',
    ]);
  });

  it('match what the core writes for every example plan and projection fixture', async () => {
    const core = await loadCore({ wasmBinary });
    const plans: Array<{ name: string; plan: unknown }> = examplePlanMetas(core).map((meta) => ({
      name: `example ${meta.id}`,
      plan: buildExamplePlan(core, meta.id, NOW),
    }));
    for (const f of readdirSync(fixtureDir)
      .filter((f) => f.endsWith('.json'))
      .sort())
      plans.push({ name: `fixture ${f}`, plan: JSON.parse(readFileSync(new URL(f, fixtureDir), 'utf8')) });
    expect(plans.length).toBeGreaterThan(10);
    for (const { name, plan } of plans) {
      // Traced (the screens' default) and untraced runs write different trace keys.
      for (const trace of [true, false]) {
        const result = core.call('simulate', { plan, options: { currentYear: CURRENT_YEAR, trace } });
        const out: string[] = [];
        mismatches(result, { ref: 'projection.SimulationResult' }, 'result', out);
        expect(out.slice(0, 10), `${name} (trace ${trace})`).toEqual([]);
      }
    }
  }, 120_000);
});
