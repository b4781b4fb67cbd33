// The client workspace's combination search through the wasm boundary: comprehensive-couple
// with seven saved what-ifs, 63 sets (7 + 21 + 35). Set beside
// CombinationSearchSevenSavedComprehensiveCouple of bench_workspace_combinations for the
// wasm/native ratio; the board aims to answer within 2 s in the page's worker.
import { timeCall } from './health.mjs';

const NOW = '2026-01-01T00:00:00.000Z';
const CURRENT_YEAR = 2026;
const SEVEN = [
  { kind: 'ssClaimAge', person: 'primary', age: 70 },
  { kind: 'spendingChange', pct: -10 },
  { kind: 'inflation', ratePerYear: 0.035 },
  { kind: 'oneTimeExpense', year: 2031, amount: 80000, label: 'Remodel' },
  { kind: 'oneTimeIncome', year: 2035, amount: 150000, label: 'Inheritance' },
  { kind: 'recurringExpense', startYear: 2028, years: 10, annualTodayDollars: 15000, label: 'Travel' },
  { kind: 'marketShock', startYear: 2030, years: 3, dropPct: 0.2 },
];

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  plan.whatIfs = SEVEN.map((change, i) => ({
    id: `w${i + 1}`,
    name: `Question ${i + 1}`,
    description: '',
    createdAt: NOW,
    changes: [change],
    stamp: { savedAt: NOW, planHash: '', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 },
  }));
  const originYear = core.call('firstSimulatedYear', { plan, currentYear: CURRENT_YEAR });
  const args = JSON.stringify({ plan, objective: 'runway', limit: 63, originYear, currentYear: CURRENT_YEAR });
  const ms = timeCall(core, 'searchScenarioCombinations', args) / 1000;
  console.log(`wasm searchScenarioCombinations, seven saved, comprehensive-couple: ${ms.toFixed(0)} ms`);
}
