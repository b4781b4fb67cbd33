// The plan-health checklist through the wasm boundary on the richest example plan: the
// plan rules alone ("runPlanChecks": parse and check) and the plan context's whole
// recomputation ("planFindings": parse, project, check). Set beside the
// PlanFindingsCall* figures of bench_health_checklist for the wasm/native ratio.
const NOW = '2026-05-01T09:30:00.000Z';
const TODAY = '2026-05-01';
const CURRENT_YEAR = 2026;

// Microseconds per call, after a quarter of a second of warming up (the what-if bench uses it too).
export function timeCall(core, name, argsText) {
  const loop = (ms) => {
    let rounds = 0;
    const start = performance.now();
    do {
      core.callText(name, argsText);
      rounds++;
    } while (performance.now() - start < ms || rounds < 3);
    return ((performance.now() - start) / rounds) * 1000;
  };
  loop(250);
  return loop(500);
}

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const args = JSON.stringify({ plan, today: TODAY, currentYear: CURRENT_YEAR });
  for (const name of ['runPlanChecks', 'planFindings', 'simulate']) {
    const text =
      name === 'simulate' ? JSON.stringify({ plan, options: { currentYear: CURRENT_YEAR, trace: false } }) : args;
    console.log(`wasm ${name} call, comprehensive-couple: ${timeCall(core, name, text).toFixed(1)} µs`);
  }
}
