// The engine viewer's calls through the wasm boundary: a year traced on its own
// against the untraced projection the plan context makes, the sixteen steps of a
// year, and the Medicare summary; set beside bench_engine_viewer for wasm/native.
import { readFileSync } from 'node:fs';
import { timeCall } from './health.mjs';

const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;

export async function run(core) {
  const plans = {
    'couple-40-years': JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8')),
    'comprehensive-couple': core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan,
  };
  for (const [id, plan] of Object.entries(plans)) {
    const rows = core.call('simulate', { plan, options: { currentYear: CURRENT_YEAR, trace: false } }).yearResults;
    const year = rows[Math.floor(rows.length / 2)].year;
    const untraced = timeCall(
      core,
      'simulate',
      JSON.stringify({ plan, options: { currentYear: CURRENT_YEAR, trace: false } }),
    );
    const traced = timeCall(core, 'tracedYear', JSON.stringify({ plan, year, options: { currentYear: CURRENT_YEAR } }));
    const view = timeCall(
      core,
      'engineYearView',
      JSON.stringify({ plan, year, options: { currentYear: CURRENT_YEAR } }),
    );
    const medicare = timeCall(core, 'summarizeMedicareCost', JSON.stringify({ plan, currentYear: CURRENT_YEAR }));
    console.log(
      `wasm engine viewer, ${id}: untraced simulate ${untraced.toFixed(1)} µs, traced year ${traced.toFixed(1)} µs ` +
        `(${(traced / untraced).toFixed(2)}×), year's steps ${view.toFixed(1)} µs, Medicare summary with its projection ${medicare.toFixed(1)} µs`,
    );
  }
}
