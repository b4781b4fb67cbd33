// The claim workroom's three background searches through the wasm boundary, as its
// worker runs them: the every-month pair, the full-plan ranking of the grid's region
// winners with its ascent, and the longevity check (200 paths of drawn markets and
// lifetimes, each running both plans). On the 40-year couple and on the comprehensive
// couple. Set beside HouseholdMonthlyPairCouple40Years, HouseholdRankingCouple40Years and
// LongevityConfidenceCouple40Years of bench_decision_searches for the wasm/native ratio;
// then the claim break-even, On track's solvers and the paired market check at 200 paths
// (ClaimBreakEvenCouple40Years, OnTrackLeversCouple40Years, StrategyConfidence200Paths…).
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
  const cpu = process.cpuUsage();
  const start = performance.now();
  do {
    once();
    n++;
  } while (n < rounds || performance.now() - start < 1000);
  const clock = (performance.now() - start) / n;
  const used = process.cpuUsage(cpu);
  // The clock figure, with this process's own CPU time beside it (the fair reading when
  // other programs share the processor).
  const cpuMs = (used.user + used.system) / 1000 / n;
  return { clock, cpuMs };
}

const shown = (t, digits) => `${t.clock.toFixed(digits)} ms clock, ${t.cpuMs.toFixed(digits)} ms CPU`;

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
    console.log(`wasm householdMonthlyPair, ${label}: ${shown(monthly, 1)}`);
    console.log(`wasm rankHouseholdClaimPairs, ${label}: ${shown(ranking, 0)}`);
    console.log(`wasm longevityConfidence (200 paths), ${label}: ${shown(longevity, 0)}`);

    // The break-even of claiming at 62 against 70 for the first earner, over life expectancy.
    const earner = plan.income.find((i) => i.taxTreatment === 'social-security' && i.attributedTo === 'primary');
    if (earner) {
      const comparison = {
        kind: 'claimAges',
        streamId: earner.id,
        options: [
          { key: 'age-62', age: 62 },
          { key: 'age-70', age: 70 },
        ],
      };
      const ms = timeSearch(core, 'findBreakEven', { ...base, spec: 'lifeExpectancy', comparison });
      console.log(`wasm findBreakEven (claim 62 against 70), ${label}: ${shown(ms, 0)} (aim 1000 ms)`);
    }
    // On track's four solvers (spending, working years, contributions, return) for each target.
    for (const target of ['floorHolds', 'moneyLasts']) {
      const ms = timeSearch(core, 'solveOnTrack', { ...base, target });
      console.log(`wasm solveOnTrack (four solvers, ${target}), ${label}: ${shown(ms, 1)} (aim 150 ms)`);
    }
    const draw = { nPaths: 200, stdDev: 0.12, seed: 20260809, model: 'normal' };
    const paired = timeSearch(core, 'strategyConfidence', {
      current: plan,
      candidate,
      draw,
      metric: 'terminalNetWorth',
      currentYear: CURRENT_YEAR,
    });
    console.log(`wasm strategyConfidence (200 paths), ${label}: ${shown(paired, 0)} (aim 500 ms)`);
  }
  console.log(`(claim room, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
}
