// The practice's monitoring through the wasm core: one plan's sweep agrees with the
// native driver to the character, queue keys keep their NUL separators across the
// boundary, a recorded action reopens when the numbers move, and the scheduler's
// commands arrive escaped for each syntax.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import * as monitoring from '../../src/core/monitoring';
import { buildExamplePlan } from '../../src/core/plan';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const NOW = '2026-05-01T09:30:00.000Z';

let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

describe('monitoring through the core', () => {
  it('sweeps a plan against its last-presented figures, the same in wasm and natively', () => {
    const plan = buildExamplePlan(core, 'single-retiree', NOW);
    const first = monitoring.sweepPlan(core, { plan, asOfYear: 2026, sweptAt: NOW });
    expect(first.headlines.terminalYear).toBeGreaterThan(2026);
    expect(first.cacheKey.refDataFingerprint).toBeNull();
    // Against a meeting that showed the money lasting ten years longer, the sweep raises it.
    const baseline = { ...first.headlines, terminalYear: (first.headlines.terminalYear ?? 2026) + 10 };
    const args = { plan, asOfYear: 2026, sweptAt: NOW, baseline };
    const swept = monitoring.sweepPlan(core, args);
    const moneyLasts = swept.rows.find((r) => r.signal === 'HEADLINE_MONEY_LASTS');
    expect(moneyLasts?.overTolerance).toBe(true);
    if (existsSync(nativeDriver)) {
      const native = execFileSync(nativeDriver, ['sweepPlan'], { input: JSON.stringify(args) }).toString();
      expect(JSON.stringify(swept)).toBe(JSON.stringify(JSON.parse(native)));
    }
  }, 60_000);

  it('keeps a done finding done until its evidence moves, and Undo reopens it', () => {
    const key = monitoring.queueKey(core, 'velc_1', '/p/Ng/plan.velplan.json', 'HEADLINE_MONEY_LASTS');
    expect(key).toBe('velc_1\0f:plan.velplan.json\0HEADLINE_MONEY_LASTS\0\0none');
    const was = monitoring.evidenceOf(core, { signal: 'HEADLINE_MONEY_LASTS', before: 2060, after: 2056 });
    const moved = monitoring.evidenceOf(core, { signal: 'HEADLINE_MONEY_LASTS', before: 2060, after: 2055 });
    const queue = monitoring.recordQueueAction(core, { version: 1, entries: {} }, key, {
      action: 'done',
      at: '2026-04-01',
      evidence: was,
    });
    expect(Object.keys(queue.entries)).toEqual([key]);
    const entry = queue.entries[key];
    expect(monitoring.queueState(core, entry, was, '2026-04-02').state.kind).toBe('done');
    const reopened = monitoring.queueState(core, entry, moved, '2026-04-02');
    expect(reopened.state).toMatchObject({ kind: 'reopened', previouslyDoneAt: '2026-04-01', wasEvidence: was });
    expect(reopened.needsAttention).toBe(true);
    const undone = monitoring.recordQueueAction(core, queue, key, null);
    expect(undone.entries).toEqual({});
    expect(monitoring.queueState(core, null, was, '2026-04-02').state.kind).toBe('open');
  });

  it('escapes the practice folder for each scheduler', () => {
    const blocks = monitoring.schedulerCommands(core, `/Users/a/Vel's "100%" & co`, '/opt/vel');
    expect(blocks[0].text).toBe(`cd '/opt/vel' && ./velsweep --workspace '/Users/a/Vel'\\''s "100%" & co'`);
    expect(blocks[2].text).toBe(`0 6 * * * cd '/opt/vel' && ./velsweep --workspace '/Users/a/Vel'\\''s "100\\%" & co'`);
  });
});
