import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { loadCore } from '../../src/core';
import { buildExamplePlan } from '../../src/core/plan';
import { firstSimulatedYear } from '../../src/core/engine';
import {
  answerWhatIf,
  answerWhatIfs,
  changeKindEntry,
  defaultChange,
  describeChange,
  formatCompactDollars,
  projectChanges,
  verdictLabel,
  whatIfPresentation,
  type WhatIfChange,
} from '../../src/core/whatif';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const nativeDriver =
  process.env.VEL_NATIVE_DRIVER ?? new URL('../../build/native/core/velcore', import.meta.url).pathname;
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

describe('what-ifs through the core', () => {
  it('answers a stacked question with figures that agree with the native core', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const originYear = firstSimulatedYear(core, plan, CURRENT_YEAR);
    const call = { plan, options: { originYear, currentYear: CURRENT_YEAR } };
    const changes: WhatIfChange[] = [
      { kind: 'oneTimeExpense', year: CURRENT_YEAR + 5, amount: 80000, label: 'Remodel' },
      { kind: 'marketShock', startYear: CURRENT_YEAR + 2, years: 3, dropPct: 0.2 },
    ];
    const result = answerWhatIf(core, call, changes);
    expect(result.ok).toBe(true);
    const answer = result.answer!;
    expect(answer.delta.terminalBalance).toBe(answer.scenario.terminalBalance - answer.baseline.terminalBalance);
    expect(answer.verdict).not.toBe('unchanged');
    expect(answer.scenario.netWorthByYear[0].year).toBe(CURRENT_YEAR);
    // The headline and the sentences are the core's.
    expect(verdictLabel(core, 'stress', 88)).toBe('Money runs short at 88');
    expect(describeChange(core, { plan, options: { originYear } }, changes[0])).toBe(
      `Spend $80,000 on remodel in ${CURRENT_YEAR + 5}.`,
    );
    expect(formatCompactDollars(core, -250000)).toBe('$250K');
    // One call for several saved questions gives the same answers.
    const both = answerWhatIfs(core, call, [[], changes]);
    expect(both[0].answer?.verdict).toBe('unchanged');
    expect(JSON.stringify(both[1])).toBe(JSON.stringify(result));
    if (existsSync(nativeDriver)) {
      const native = execFileSync(nativeDriver, ['answerWhatIf'], {
        input: JSON.stringify({ ...call, changes }),
      }).toString();
      expect(JSON.stringify(result)).toBe(JSON.stringify(JSON.parse(native)));
    }
  }, 60_000);

  it('refuses a change that no longer fits and leaves the plan alone', async () => {
    const core = await loadCore({ wasmBinary });
    const plan = buildExamplePlan(core, 'comprehensive-couple', NOW);
    const before = JSON.stringify(plan);
    const projected = projectChanges(core, { plan }, [
      { kind: 'sellProperty', propertyId: 'no-such-home', saleYear: 2040 },
    ]);
    expect(projected.ok).toBe(false);
    expect(projected.refusals?.[0].reason).toBe('This asked about a property your plan no longer has.');
    expect(JSON.stringify(plan)).toBe(before);
  });

  it('reads one presentation table for every kind', async () => {
    const core = await loadCore({ wasmBinary });
    const table = whatIfPresentation(core);
    expect(table.kinds).toHaveLength(18);
    expect(table.groups.flatMap((g) => g.kinds)).toHaveLength(16);
    expect(changeKindEntry(core, 'marketShock')).toMatchObject({ code: 'M', icon: 'charts', colour: '#7c3aed' });
    const change = defaultChange(core, 'recurringExpense', 2031, {
      primaryBirthYear: 1965,
      planRetirementYear: 2030,
      currentState: 'TX',
      currentYear: CURRENT_YEAR,
    });
    expect(change).toMatchObject({ kind: 'recurringExpense', startYear: 2031, years: 10, label: 'Travel' });
  });
});
