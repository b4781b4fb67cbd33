// The tax workrooms' searches through the wasm boundary, called with the arguments the
// page's progress worker sends: the Roth analysis (16 strategy rows with survivor runs),
// the joint conversion-and-withdrawal grid and its paired stress check (200 histories of
// the current plan against 200 of the grid's best), the claim-and-conversion search and
// its stress check, and the strategy search over two frames (as planned, and retiring two
// years later). Each on the 40-year couple and on the claim-and-convert couple example.
// Set beside RothAnalysisCouple40Years, JointConversionWithdrawalGridCouple40Years,
// ClaimAndConversionCouple40Years, StrategySearchTwoFramesCouple40Years and
// StrategyConfidence200PathsCouple40Years of bench_decision_searches for the ratio.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;
// The draws of the two stress checks (src/screens/strategy/rothConversion.ts and claimConversion.ts).
const GRID_DRAW = { nPaths: 200, stdDev: 0.12, seed: 20260808, model: 'normal' };
const CLAIM_DRAW = { nPaths: 200, stdDev: 0.12, seed: 20260809, model: 'normal' };

function reply(core, name, text) {
  const r = JSON.parse(core.callText(name, text));
  if (!r.ok) throw new Error(`${name}: ${r.error}`);
  return r.value;
}

// Milliseconds per call after a warm-up, on the clock and in this process's CPU time (the
// fair reading on a shared machine, where the clock also counts other programs' turns);
// the heavy searches run fewer rounds.
function timed(core, name, args, rounds) {
  const text = JSON.stringify(args);
  const value = reply(core, name, text);
  core.callText(name, text);
  const cpu = process.cpuUsage();
  const start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText(name, text);
  const wall = (performance.now() - start) / rounds;
  const used = process.cpuUsage(cpu);
  return { ms: wall, cpuMs: (used.user + used.system) / 1000 / rounds, value };
}

function line(what, plan, t, aim) {
  const verdict = t.cpuMs <= aim ? 'within' : 'OVER';
  console.log(
    `wasm ${what}, ${plan}: ${t.cpuMs.toFixed(1)} ms CPU, ${t.ms.toFixed(1)} ms clock (aim ${aim} ms, ${verdict})`,
  );
}

function benchPlan(core, label, plan) {
  const ctx = { currentYear: CURRENT_YEAR };
  const explored = { ...plan.retirement.rothConversion, strategy: 'fillBracket' };
  line('Roth analysis', label, timed(core, 'analyzeRothConversion', { plan, explored, ...ctx }, 5), 300);

  const grid = timed(core, 'jointConversionWithdrawalGrid', { plan, ...ctx }, 3);
  line('joint conversion and withdrawal grid', label, grid, 300);
  if (grid.value?.best) {
    const candidate = reply(
      core,
      'jointGridPlan',
      JSON.stringify({ plan, rothIndex: grid.value.best.rothIndex, withdrawalIndex: grid.value.best.withdrawalIndex }),
    );
    const stress = { current: plan, candidate, metric: 'lifetimeTax', draw: GRID_DRAW, ...ctx };
    line('joint grid stress check (400 projections)', label, timed(core, 'strategyConfidence', stress, 2), 500);
  }

  const search = timed(core, 'searchClaimAndConversion', { plan, ...ctx }, 2);
  line('claim-and-conversion search', label, search, 300);
  const best = search.value?.best;
  if (best?.plan) {
    const stress = { current: plan, candidate: best.plan, metric: 'terminalNetWorth', draw: CLAIM_DRAW, ...ctx };
    line(
      'claim-and-conversion stress check (400 projections)',
      label,
      timed(core, 'strategyConfidence', stress, 2),
      500,
    );
  }

  const additionalYear = plan.retirement.startYear + 2;
  const strategies = timed(core, 'searchStrategies', { plan, additionalYear, ...ctx }, 1);
  line(`strategy search, two frames (${strategies.value.simulationCount} projections)`, label, strategies, 1000);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  benchPlan(core, '40-year couple', couple);
  const example = reply(
    core,
    'buildExamplePlan',
    JSON.stringify({ id: 'claim-and-convert-couple', now: '2026-01-01T00:00:00.000Z' }),
  );
  benchPlan(core, 'claim-and-convert couple', example.plan);
}
