// The care-funding comparison through the wasm boundary on the richest example plan:
// the severe care event, paid from savings ("compareCareFunding": three living-standard
// solves and three projections for a couple). Set beside bench_care_funding's
// CompareCareFundingComprehensiveCouple/selfInsure for the wasm/native ratio.
const NOW = '2026-05-01T09:30:00.000Z';

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const option = {
    key: 'selfInsure',
    label: 'Pay from savings',
    annualPremium: 0,
    monthlyBenefit: 0,
    lifetimeMaxBenefit: null,
    benefitInflationRider: null,
    eliminationPeriodDays: 0,
    premiumYears: null,
    deathBenefit: null,
    valueIfNeverNeeded: '$0 \u2014 the premiums are gone',
  };
  const scenario = {
    key: 'severe',
    label: 'Severe',
    shape: '8 years, nursing home (private)',
    why: '',
    durationYears: 8,
    annualCostTodayDollars: 129575,
    costBasis: '',
  };
  const text = JSON.stringify({ plan, option, args: { currentYear: 2026, sharedLivingFactor: 1.6, scenario } });
  core.callText('compareCareFunding', text);
  const times = [];
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    core.callText('compareCareFunding', text);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  console.log(`wasm compareCareFunding call, comprehensive-couple, severe care: median ${times[2].toFixed(1)} ms`);
}
