// Projections through the wasm boundary: the 40-year couple plan and every example
// plan, the whole call (parse, compile, project, write) as the page makes it. Set
// beside the SimulateCall* figures of bench_engine_simulate for the wasm/native ratio.
import { readFileSync } from 'node:fs';

const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

// Microseconds per call: calls for a quarter of a second first, so that the engine
// measures its optimised code and not the baseline compiler's, then for half a second.
function timeCall(core, argsText) {
  const loop = (ms) => {
    let rounds = 0;
    const start = performance.now();
    do {
      core.callText('simulate', argsText);
      rounds++;
    } while (performance.now() - start < ms || rounds < 3);
    return ((performance.now() - start) / rounds) * 1000;
  };
  loop(250);
  return loop(500);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const coupleArgs = JSON.stringify({ plan: couple, options: { currentYear: CURRENT_YEAR } });
  console.log(`wasm simulate call, 40-year couple: ${timeCall(core, coupleArgs).toFixed(1)} µs per projection`);
  // The call the plan context makes on every edit, without the step records.
  const untracedArgs = JSON.stringify({ plan: couple, options: { currentYear: CURRENT_YEAR, trace: false } });
  console.log(`wasm simulate call untraced, 40-year couple: ${timeCall(core, untracedArgs).toFixed(1)} µs per projection`);
  for (const meta of core.call('examplePlanMetas').metas) {
    const plan = core.call('buildExamplePlan', { id: meta.id, now: NOW }).plan;
    const args = JSON.stringify({ plan, options: { currentYear: CURRENT_YEAR } });
    const rows = core.call('simulate', JSON.parse(args)).yearResults.length;
    console.log(`wasm simulate call, ${meta.id} (${rows} years): ${timeCall(core, args).toFixed(1)} µs per projection`);
  }
}
