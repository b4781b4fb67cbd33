// What-if answers through the wasm boundary on the 40-year couple: one question of three
// changes, twenty saved questions re-answered in one call, and Compare's six plans (the
// open plan and five saved questions applied) projected one call each. Set beside
// AnswerThreeChangesCallCouple40Years, TwentySavedReansweredTogetherCouple40Years and
// CompareSixPlansCallCouple40Years of bench_whatif_answer for the wasm/native ratio.
import { readFileSync } from 'node:fs';
import { timeCall } from './health.mjs';

const CURRENT_YEAR = 2026;
const THREE = [
  { kind: 'oneTimeExpense', year: 2031, amount: 80000, label: 'Remodel' },
  { kind: 'ssClaimAge', person: 'primary', age: 70 },
  { kind: 'marketShock', startYear: 2030, years: 3, dropPct: 0.2 },
];
const KINDS = [
  { kind: 'retireYear', person: 'primary', year: 2029 },
  { kind: 'ssClaimAge', person: 'spouse', age: 67 },
  { kind: 'spendingChange', pct: -10 },
  { kind: 'inflation', ratePerYear: 0.04 },
  { kind: 'partTimeIncome', person: 'primary', startYear: 2027, years: 4, annualTodayDollars: 30000 },
  { kind: 'oneTimeIncome', year: 2035, amount: 250000, label: 'Inheritance' },
  { kind: 'recurringExpense', startYear: 2028, years: 10, annualTodayDollars: 15000, label: 'Travel' },
  { kind: 'survivor', deceased: 'spouse', year: 2045 },
  { kind: 'rothConversions', targetRate: 0.22, startYear: 2027, stopYear: 2032, annualCapTodayDollars: null },
  { kind: 'sellProperty', propertyId: 'h1', saleYear: 2045 },
];

function twentyQuestions() {
  const out = [];
  for (let i = 0; i < 20; i++) {
    const q = [KINDS[i % 10]];
    if (i % 2) q.push(KINDS[(i + 3) % 10]);
    if (i % 3 === 0) q.push(THREE[i % 3]);
    out.push(q);
  }
  return out;
}

export async function run(core) {
  const plan = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const originYear = core.call('firstSimulatedYear', { plan, currentYear: CURRENT_YEAR });
  const options = { originYear, currentYear: CURRENT_YEAR };
  const one = JSON.stringify({ plan, changes: THREE, options });
  const twenty = JSON.stringify({ plan, changeLists: twentyQuestions(), options });
  console.log(
    `wasm answerWhatIf, three changes, couple-40-years: ${(timeCall(core, 'answerWhatIf', one) / 1000).toFixed(2)} ms`,
  );
  console.log(
    `wasm answerWhatIfs, twenty saved, couple-40-years: ${(timeCall(core, 'answerWhatIfs', twenty) / 1000).toFixed(2)} ms`,
  );
  const simulateOptions = { currentYear: CURRENT_YEAR, validateInput: false, trace: false };
  const six = [JSON.stringify({ plan, options: simulateOptions })];
  for (const changes of twentyQuestions()) {
    if (six.length === 6) break;
    const projected = core.call('projectChanges', { plan, changes, options: { originYear } });
    if (projected.ok) six.push(JSON.stringify({ plan: projected.plan, options: simulateOptions }));
  }
  const each = six.map((text) => timeCall(core, 'simulate', text));
  console.log(
    `wasm Compare, six plans simulated, couple-40-years: ${(each.reduce((a, b) => a + b, 0) / 1000).toFixed(2)} ms`,
  );
}
