// Every edit the spending screens make leaves a plan that passes the plan schema and
// projects: the records they create are checked against the core's own gate.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import { simulate } from '../../src/core/engine';
import type { Plan } from '../../src/core/generated/plan';
import { buildExamplePlan, parsePlan } from '../../src/core/plan';
import { blankLine, cashWithdrawalLine } from '../../src/screens/spending/budgetModel';
import { firstSalePlan, newHome, newRentedHome, replacementFor } from '../../src/screens/spending/housingModel';
import {
  addOwedDebt,
  applyItemizedLine,
  collapseToTotals,
  syncAlternativeLocalTaxLine,
  writeSplit,
  writeTotal,
} from '../../src/screens/spending/spendingCore';
import { newVehicle, withCategoryChange, withNewCategory } from '../../src/screens/spending/vehicleModel';

const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

let core: VelCore;
let base: Plan;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
  base = buildExamplePlan(core, 'comprehensive-couple', NOW);
});

function expectSound(plan: Plan) {
  const parsed = parsePlan(core, plan, { now: NOW, seed: 1 });
  expect(parsed.ok ? [] : parsed.issues).toEqual([]);
  const result = simulate(core, plan, { currentYear: CURRENT_YEAR });
  expect(result.yearResults.length).toBeGreaterThan(0);
}

describe('edits reachable from the spending screens keep the plan sound', () => {
  const edits: Array<[string, (p: Plan) => Plan]> = [
    ['a blank line in a new category', (p) => ({ ...p, budget: [...p.budget, blankLine('bgt-1-aaaa', 'Boat')] })],
    ['the cash-withdrawal line', (p) => ({ ...p, budget: [...p.budget, cashWithdrawalLine()] })],
    [
      'a catalogue line taken out of a stated total',
      (p) => {
        const totals = writeSplit(core, writeTotal(core, { ...p, budget: [] }, 48000, 'monthly'), 0.25, 'monthly');
        return applyItemizedLine(core, totals, { ...blankLine('bgt-2-aaaa', 'Food'), amount: 500 }).plan!;
      },
    ],
    ['an owed debt', (p) => addOwedDebt(core, { ...p, budget: [] }, 'annual')],
    ['lines replaced by totals', (p) => collapseToTotals(core, p, NOW)],
    [
      'a one-time event from the catalogue',
      (p) => ({
        ...p,
        oneTimeEvents: [
          ...p.oneTimeEvents,
          {
            id: 'ote-1-aaaa',
            year: 2031,
            month: null,
            day: null,
            description: 'Roof',
            amountTodayDollars: 20000,
            category: 'home-repair',
            inflationApplies: true,
            priority: 'Required',
          },
        ],
      }),
    ],
    ...(['owned', 'financed', 'leased'] as const).map((kind): [string, (p: Plan) => Plan] => [
      `${kind === 'owned' ? 'an' : 'a'} ${kind} vehicle with an expense category`,
      (p) => {
        const v = newVehicle({ kind, name: '', value: 20000, payment: 400, payoffYear: 2030 });
        const withCat = withNewCategory({ ...p, vehicles: [...p.vehicles, v] });
        return withCategoryChange(withCat, withCat.vehicleExpenseCategories.at(-1)!.id, { description: 'Fuel' });
      },
    ]),
    [
      'a move to Texas with the substitute levy',
      (p) =>
        syncAlternativeLocalTaxLine(core, {
          ...p,
          taxes: {
            ...p.taxes,
            state: 'TX',
            alternativeLocalTax: { ...p.taxes.alternativeLocalTax, enabled: true, amount: 3000, frequency: 'annual' },
          },
        }),
    ],
    [
      'a new home sold with a rent replacement, and a rented home',
      (p) => {
        const home = newHome('second', 0, null);
        const sold = {
          ...home,
          salePlan: {
            ...firstSalePlan(home, 2030),
            replacement: replacementFor('rent', { saleYear: 2030, expectedSalePriceTodayDollars: 1 }),
          },
        };
        return { ...p, homes: [sold], rentedHome: newRentedHome(1500) };
      },
    ],
  ];
  it.each(edits)('%s', (_name, edit) => expectSound(edit(base)));
});
