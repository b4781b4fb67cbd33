// The readings the household and tax entry screens ask the core for on each change,
// through the wasm boundary on the richest example plan: the assets screen's totals, the
// income screen's recurring totals, a rental's maintenance schedule, the
// itemized-deduction preview, the ISO qualifying test, two of the calculators'
// figures, the Housing value chart, the sources registry with its check, and Quick
// Start's gaps and the plan it builds; set beside
// bench_screen_readings for wasm/native.
import { timeCall } from './health.mjs';

const NOW = '2026-05-01T09:30:00.000Z';

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const items = [
    'Roof',
    'AC/Heat',
    'Water Heater',
    'Paint Int',
    'Paint Ext',
    'Carpet',
    'Appliances',
    'Windows',
    'Flooring',
    'Plumbing',
    'Driveway',
    'Fence',
  ].map((name, i) => ({
    id: `m${i}`,
    name,
    installYear: 2005 + i,
    expectedLifeYears: 7 + (i % 5) * 4,
    replacementCostTodayDollars: 1000 + 500 * i,
    includeInCashflow: i % 2 === 0,
  }));
  const federal = core.call('getRefData', {}).federal;
  const deductions = {
    ...plan.taxes.itemizedDeductions,
    enabled: true,
    mortgageInterestPaid: 18000,
    propertyTaxPaid: 9000,
  };
  const us = (name, args) => timeCall(core, name, JSON.stringify(args)).toFixed(1);
  const records = core.call('sourceRegistry', {}).records;
  const fv = { pv: 3000, pmt: 500, annualRate: 0.075, spanYears: 20, compoundsPerYear: 12, paymentTiming: 'end' };
  console.log(
    `wasm screen readings, comprehensive-couple: asset totals ${us('assetTotals', { plan })} µs, ` +
      `recurring income totals ${us('recurringIncomeTotals', { plan })} µs, ` +
      `maintenance schedule (12 items) ${us('maintenanceSchedule', { items, year: 2026 })} µs, ` +
      `next replacement ${us('nextReplacementYear', { item: items[0], year: 2026 })} µs, ` +
      `itemized preview ${us('itemizedPreview', { deductions, filingStatus: 'MarriedFilingJointly', federal })} µs, ` +
      `ISO qualifying test ${us('isIsoQualifyingDisposition', { grant: { grantYear: 2024 }, tranche: { vestYear: 2025 }, saleYear: 2027 })} µs, ` +
      `future value ${us('futureValue', fv)} µs, ` +
      `mortgage payment ${us('mortgagePayment', { principal: 320000, annualRate: 0.065, termYears: 30 })} µs, ` +
      `housing value chart ${us('homeValueChartRows', { plan, currentYear: 2026 })} µs, ` +
      `sources registry ${us('sourceRegistry', {})} µs, ` +
      `sources registry check (${records.length} records) ${us('sourceRegistryProblems', { records })} µs`,
  );
  // Quick Start's answers for a couple with every kind of income and savings.
  const answers = {
    primaryName: 'Alex',
    primaryDob: '1963-04-15',
    married: true,
    spouseName: 'Bailey',
    spouseDob: '1965-09-30',
    state: 'TX',
    retirementYear: 2030,
    incomes: [
      { id: 'a', kind: 'wages', monthly: 9000, owner: 'primary' },
      { id: 'b', kind: 'social-security', monthly: 2500, owner: 'primary' },
      { id: 'c', kind: 'social-security', monthly: 2200, owner: 'spouse' },
      { id: 'd', kind: 'pension', monthly: 1200, owner: 'spouse' },
      { id: 'e', kind: 'annuity', monthly: 400, owner: 'primary' },
    ],
    savings: [
      { id: 's', kind: 'combined', balance: 1500000, owner: 'joint' },
      { id: 't', kind: 'tax-deferred', balance: 600000, owner: 'primary' },
      { id: 'r', kind: 'roth', balance: 90000, owner: 'spouse' },
    ],
    monthlySpending: 11000,
    housing: 'own',
    housingMonthly: 2500,
    totalIncludesHousing: true,
    preMedicareCoverage: 'aca',
    preMedicareOop: 3000,
  };
  const build = { answers, detailLevel: 'standard', now: NOW, currentYear: 2026, seed: 7 };
  console.log(
    `wasm quick plan: gaps ${us('rapidReadyGaps', { answers })} µs, build ${us('buildRapidReadyPlan', build)} µs`,
  );
}
