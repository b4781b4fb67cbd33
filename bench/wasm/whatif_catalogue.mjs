// The client-question catalogue's computed answers through the wasm boundary, as the
// Explorer's kept worker asks for them: every question the plan is ready for, answered
// with no follow-up answers given, on the 40-year couple and the richest example plan
// (the comprehensive couple). Prints the slowest answers and the count over the aim
// (200 ms each), with this process's CPU time beside the clock.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;
const NOW = '2026-05-01T09:30:00.000Z';
const AIM_MS = 200;

function timed(core, text) {
  const once = () => {
    const reply = JSON.parse(core.callText('recommendAnswer', text));
    if (!reply.ok) throw new Error(`recommendAnswer: ${reply.error}`);
  };
  once();
  const clock = [];
  const cpu = [];
  for (let i = 0; i < 3; i++) {
    const c0 = process.cpuUsage();
    const t0 = performance.now();
    once();
    clock.push(performance.now() - t0);
    const used = process.cpuUsage(c0);
    cpu.push((used.user + used.system) / 1000);
  }
  const median = (xs) => [...xs].sort((a, b) => a - b)[1];
  return { clock: median(clock), cpu: median(cpu) };
}

function benchPlan(core, label, plan) {
  const { questions } = core.call('scenarioCatalogue', {});
  const ready = core.call('catalogueReadiness', { plan });
  const planText = JSON.stringify(plan);
  const rows = [];
  for (const q of questions) {
    if (!ready[q.id]) continue;
    const text = `{"plan":${planText},"id":${JSON.stringify(q.id)},"currentYear":${CURRENT_YEAR}}`;
    rows.push({ id: q.id, ...timed(core, text) });
  }
  rows.sort((a, b) => b.clock - a.clock);
  const over = rows.filter((r) => r.clock > AIM_MS);
  console.log(
    `wasm catalogue answers, ${label}: ${rows.length} of ${questions.length} questions ready; ` +
      `slowest ${rows[0].id} ${rows[0].clock.toFixed(1)} ms clock (${rows[0].cpu.toFixed(1)} ms CPU); ` +
      `${over.length} over ${AIM_MS} ms`,
  );
  for (const r of rows.slice(1, 6))
    console.log(`  then ${r.id} ${r.clock.toFixed(1)} ms clock (${r.cpu.toFixed(1)} ms CPU)`);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  benchPlan(core, '40-year couple', couple);
  benchPlan(core, 'comprehensive couple', core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan);
  console.log(`(catalogue answers, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
}
