// The insurance rooms' analyses through the wasm boundary, on the 40-year couple and the
// richest example plan (the comprehensive couple), with the arguments the page sends:
// the care comparison (one option, every option offered with the household's own quote
// and three practice rate cards, and its four-market run, the "what would it take" answer), a contract edit
// (pricing and the objective reading with and without the contract), the sensitivity
// cases, the purchase sweep, the portfolio-risk reading and both spouses' coarse need
// curves. Set beside bench_insurance_analyses (same names, plan:0 and plan:1) for the
// wasm/native ratio.
import { readFileSync } from 'node:fs';

const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;
const SCENARIO = {
  key: 'severe',
  label: 'Severe',
  shape: '8 years, nursing home (private)',
  why: '',
  durationYears: 8,
  annualCostTodayDollars: 129575,
  costBasis: '',
};
const HOUSEHOLD_QUOTE = {
  carrier: 'Household quote carrier',
  product: 'Linked care',
  kind: 'hybrid',
  monthlyBenefit: 6000,
  benefitPool: 216000,
  benefitInflationRider: null,
  eliminationPeriodDays: 90,
  lumpSumFromPortfolio: null,
  premiumAmount: 4800,
  premiumFrequency: 'annual',
  premiumYears: 10,
  deathBenefit: 100000,
  deathBenefitReducedByCare: true,
  payoutBasis: 'reimbursement',
  quotedOn: '2026-04-15',
  notes: '',
};
const CARE_ARGS = { currentYear: CURRENT_YEAR, sharedLivingFactor: 1.6, scenario: SCENARIO };
// The market run's four bands: bad, as planned, good, a crash as care starts.
const BANDS = [{ returnDeltaPct: -0.012 }, {}, { returnDeltaPct: 0.012 }, { careYearCrashPct: 0.25 }];

function reply(core, name, args) {
  const r = JSON.parse(core.callText(name, typeof args === 'string' ? args : JSON.stringify(args)));
  if (!r.ok) throw new Error(`${name}: ${r.error}`);
  return r.value;
}

// Median milliseconds of `rounds` calls after one warm-up, with this process's CPU time
// per call (the fair reading when other programs share the processor).
function timed(core, label, fn, rounds, aim) {
  fn();
  const times = [];
  const cpu = process.cpuUsage();
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    fn();
    times.push(performance.now() - start);
  }
  const used = process.cpuUsage(cpu);
  times.sort((a, b) => a - b);
  const median = times[times.length >> 1];
  const cpuMs = (used.user + used.system) / 1000 / rounds;
  const verdict = aim == null ? '' : `, aim ${aim} ms, ${median <= aim ? 'within' : 'OVER'}`;
  console.log(`wasm ${label}: median ${median.toFixed(1)} ms clock, ${cpuMs.toFixed(1)} ms CPU${verdict}`);
}

function largestPreTax(plan) {
  let best = null;
  for (const inv of plan.investments)
    if ((inv.bucket === 'traditional-ira' || inv.bucket === '401k') && (!best || inv.balance > best.balance))
      best = inv;
  return best?.id ?? '';
}

function benchPlan(core, label, plan) {
  const planText = JSON.stringify(plan);
  const withPlan = (args) => `{"plan":${planText},${JSON.stringify(args).slice(1)}`;

  // The care room.
  // The options of the care room (as bench_insurance_analyses builds them): the
  // household's own quote on file, the two starter cards and a second traditional
  // carrier 10 % dearer, all approved in the household's state.
  const carePlan = { ...plan, ltcQuote: HOUSEHOLD_QUOTE };
  const starters = reply(core, 'starterRateCards', {});
  const second = starters
    .filter((c) => c.kind === 'traditional')
    .map((c) => ({
      ...c,
      id: 'bench-second-carrier',
      carrier: 'Second carrier',
      grid: c.grid.map((row) => ({ ...row, annualPremium: row.annualPremium * 1.1 })),
    }));
  const cards = [...starters, ...second].map((c) => ({ ...c, approvedStates: [plan.taxes.state] }));
  const offered = reply(core, 'ltcFundingOptions', {
    plan: carePlan,
    currentYear: CURRENT_YEAR,
    rateCards: cards,
  }).options;
  const carePlanText = JSON.stringify(carePlan);
  const withCarePlan = (args) => `{"plan":${carePlanText},${JSON.stringify(args).slice(1)}`;
  const one = withCarePlan({ option: offered[0], args: CARE_ARGS });
  timed(core, `compareFundingOption (pay from savings), ${label}`, () => reply(core, 'compareFundingOption', one), 5);
  const columns = withCarePlan({ options: offered, args: CARE_ARGS });
  timed(
    core,
    `care comparison, ${offered.length} columns, ${label}`,
    () => reply(core, 'compareFundingOptions', columns),
    3,
    2000,
  );
  const bands = BANDS.map((band) => withCarePlan({ options: offered, args: { ...CARE_ARGS, ...band } }));
  timed(
    core,
    `care market run, ${offered.length} columns × 4 bands, ${label}`,
    () => bands.forEach((text) => reply(core, 'compareFundingOptions', text)),
    1,
    8000,
  );
  const answer = withCarePlan({ option: offered[0], args: CARE_ARGS });
  timed(core, `solveCareAnswer (severe, from savings), ${label}`, () => reply(core, 'solveCareAnswer', answer), 5);

  // The lifetime income room: a 150,000 life-only contract from the largest pre-tax account.
  const inputs = { premium: 150000, fundingAccountId: largestPreTax(plan), startYear: CURRENT_YEAR };
  const priceText = withPlan({ inputs, currentYear: CURRENT_YEAR });
  const { contract } = reply(core, 'priceContract', priceText);
  const objective = 'income-certainty';
  const reading = withPlan({ contract, objective, currentYear: CURRENT_YEAR });
  timed(
    core,
    `contract edit (price, then the reading with and without it), ${label}`,
    () => {
      reply(core, 'priceContract', priceText);
      reply(core, 'decisionCategoryFor', reading);
    },
    10,
    30,
  );
  timed(core, `annuitySensitivity, ${label}`, () => reply(core, 'annuitySensitivity', reading), 5, 300);
  const rate = contract.premium > 0 ? contract.monthlyIncome / contract.premium : 0;
  const sweep = withPlan({ contract, ratePerPremiumDollar: rate, currentYear: CURRENT_YEAR });
  timed(core, `sweepPurchaseSizes, ${label}`, () => reply(core, 'sweepPurchaseSizes', sweep), 5, 300);
  for (const annuityPremium of [0, 100000]) {
    const risk = withPlan({ risk: 5, currentYear: CURRENT_YEAR, annuityPremium });
    timed(
      core,
      `computeRiskShift (risk 5, premium ${annuityPremium}), ${label}`,
      () => reply(core, 'computeRiskShift', risk),
      5,
      300,
    );
  }

  // Survivor protection: both spouses' coarse need curves.
  const needs = withPlan({ currentYear: CURRENT_YEAR, opts: { granularity: 'coarse' } });
  timed(core, `coarse need curves (both spouses), ${label}`, () => reply(core, 'solveContingencyNeeds', needs), 3);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  benchPlan(core, '40-year couple', couple);
  const { plan } = reply(core, 'buildExamplePlan', { id: 'comprehensive-couple', now: NOW });
  benchPlan(core, 'comprehensive couple', plan);
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  console.log(`(insurance analyses, load ${load})`);
}
