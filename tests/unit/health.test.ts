import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { checklistRules, planFindings, planFindingsKey } from '../../src/core/health';
import { buildExamplePlan, examplePlanMetas } from '../../src/core/plan';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const NOW = '2026-05-01T09:30:00.000Z';

describe('plan health', () => {
  it('finds the same findings, to the character, in wasm and natively for every example plan', async () => {
    const core = await loadCore({ wasmBinary });
    expect(checklistRules(core)).toHaveLength(145);
    const haveNative = existsSync(nativeDriver);
    for (const meta of examplePlanMetas(core)) {
      const plan = buildExamplePlan(core, meta.id, NOW);
      const args = { plan, today: '2026-05-01', currentYear: 2026 };
      const findings = planFindings(core, args);
      expect(findings.length, meta.id).toBeGreaterThan(0);
      if (haveNative) {
        const native = execFileSync(nativeDriver, ['planFindings'], { input: JSON.stringify(args) }).toString();
        expect(JSON.stringify(findings), meta.id).toBe(JSON.stringify(JSON.parse(native)));
      }
    }
  }, 120_000);

  it('keys a plan without its layout-only settings', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const folded = { ...plan, settings: { ...plan.settings, collapsedSections: ['budget'] } };
    expect(planFindingsKey(core, folded)).toBe(planFindingsKey(core, plan));
  });
});
