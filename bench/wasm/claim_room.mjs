// The claim workroom's three background searches through the wasm boundary, as its
// worker runs them: the every-month pair, the full-plan ranking of the grid's region
// winners with its ascent, and the longevity check (200 paths of drawn markets and
// lifetimes, each running both plans). On the 40-year couple and on the comprehensive
// couple. Set beside HouseholdMonthlyPairCouple40Years, HouseholdRankingCouple40Years and
// LongevityConfidenceCouple40Years of bench_decision_searches for the wasm/native ratio.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;
const NOW = '2026-01-15T09:30:00.000Z';
const NOW_MS = Date.UTC(2026, 0, 15);

// Milliseconds per call: one warm-up call, then at least `rounds` calls and 1 s.
function timeSearch(core, name, args, rounds = 2) {
  const text = JSON.stringify(args);
  const once = () => {
    const reply = JSON.parse(core.callText(name, text));
    if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  };
  once();
  let n = 0;
  const start = performance.now();
  do {
    once();
    n++;
  } while (n < rounds || performance.now() - start < 1000);
  return (performance.now() - start) / n;
}

export async function run(core) {
  const plans = [
    ['couple-40-years', JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'))],
    ['comprehensive-couple', core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan],
  ];
  for (const [label, plan] of plans) {
    const base = { plan, currentYear: CURRENT_YEAR };
    const monthly = timeSearch(core, 'householdMonthlyPair', base);
    const ranking = timeSearch(core, 'rankHouseholdClaimPairs', base);
    const candidate = core.call('applyClaimPair', { plan, ageA: 70, ageB: 67, nowMs: NOW_MS });
    const longevity = timeSearch(core, 'longevityConfidence', { current: plan, candidate, currentYear: CURRENT_YEAR });
    console.log(`wasm householdMonthlyPair, ${label}: ${monthly.toFixed(1)} ms`);
    console.log(`wasm rankHouseholdClaimPairs, ${label}: ${ranking.toFixed(0)} ms`);
    console.log(`wasm longevityConfidence (200 paths), ${label}: ${longevity.toFixed(0)} ms`);
  }
}
