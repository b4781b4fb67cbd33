import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore } from '../../core';
import { firstSimulatedYear } from '../../core/engine';
import { buildExamplePlan } from '../../core/plan';
import { answerWhatIf, type WhatIfChange } from '../../core/whatif';
import { addUnique, ladderAnswerLine, ladderOf, moveItem, withoutItem } from './ladder';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));

beforeAll(() => loadCore({ wasmBinary }), 60_000);

describe('the ladder list rules', () => {
  it('keeps the stored string ids that name a saved what-if, in stored order', () => {
    expect(ladderOf(['c', 7, 'gone', 'a', null, 'b'], ['a', 'b', 'c'])).toEqual(['c', 'a', 'b']);
    expect(ladderOf({ ladder: ['a'] }, ['a'])).toEqual([]);
    expect(ladderOf(undefined, ['a'])).toEqual([]);
  });

  it('moves a rung by one place, and leaves the ends and unknown ids as they are', () => {
    const cases: [string[], string, 1 | -1, string[]][] = [
      [['a', 'b', 'c'], 'b', -1, ['b', 'a', 'c']],
      [['a', 'b', 'c'], 'b', 1, ['a', 'c', 'b']],
      [['a', 'b', 'c'], 'a', -1, ['a', 'b', 'c']],
      [['a', 'b', 'c'], 'c', 1, ['a', 'b', 'c']],
      [['a'], 'a', 1, ['a']],
      [['a', 'b'], 'x', 1, ['a', 'b']],
    ];
    for (const [list, value, step, want] of cases) expect(moveItem(list, value, step)).toEqual(want);
  });

  it('a move after a deleted what-if stores the list without it', () => {
    const shown = ladderOf(['a', 'gone', 'b'], ['a', 'b']);
    expect(moveItem(shown, 'b', -1)).toEqual(['b', 'a']);
  });

  it('adds once and removes every copy, without touching the given list', () => {
    const list = ['a', 'b'];
    expect(addUnique(list, 'c')).toEqual(['a', 'b', 'c']);
    expect(addUnique(list, 'a')).toEqual(['a', 'b']);
    expect(withoutItem(['a', 'b', 'a'], 'a')).toEqual(['b']);
    expect(list).toEqual(['a', 'b']);
  });
});

describe('a rung’s answer line', () => {
  it('reads how long the money lasts, the first refusal, or that no answer came', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', '2026-05-01T09:30:00.000Z');
    const options = { originYear: firstSimulatedYear(core, plan, 2026), currentYear: 2026 };
    const roof: WhatIfChange = { kind: 'oneTimeExpense', year: 2031, amount: 60000, label: 'Roof' };
    const answered = answerWhatIf(core, { plan, options }, [roof]);
    expect(ladderAnswerLine(core, answered)).toMatch(/^Money lasts: \S/);

    // The spouse's death, asked of a plan that no longer has the spouse.
    const single = { ...plan, individuals: plan.individuals.filter((p) => p.id === 'primary') };
    const widowed: WhatIfChange = { kind: 'survivor', deceased: 'spouse', year: 2035 };
    const refused = answerWhatIf(core, { plan: single, options }, [roof, widowed]);
    expect(refused.ok).toBe(false);
    expect(ladderAnswerLine(core, refused)).toBe(refused.refusals![0].reason);

    expect(ladderAnswerLine(core, { ok: false, error: 'boom' })).toBe(
      'This question could not be answered against today’s plan.',
    );
  });
});
