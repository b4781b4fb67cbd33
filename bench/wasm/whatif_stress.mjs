// The What If Explorer's heavier stress runs through the wasm boundary on the 40-year
// couple and the richest example plan (the comprehensive couple): both spouses' survivor
// deaths, the backtest tab at 60/40, every state ranked and the benefit-cut ladder. Set
// beside bench_whatif_stress for the wasm/native ratio.
import { readFileSync } from 'node:fs';
import { timeCall } from './health.mjs';

const CURRENT_YEAR = 2026;
const NOW = '2026-05-01T09:30:00.000Z';

function benchPlan(core, label, plan) {
  const base = { plan, currentYear: CURRENT_YEAR };
  const ms = (name, args) => timeCall(core, name, JSON.stringify({ ...base, ...args })) / 1000;
  const survivor =
    ms('survivorTaxDeltas', { individualId: 'primary' }) + ms('survivorTaxDeltas', { individualId: 'spouse' });
  console.log(`wasm survivorTaxDeltas, both spouses, ${label}: ${survivor.toFixed(2)} ms (aim 150 ms)`);
  const mix = { stocks: 0.6, bonds: 0.4, cash: 0 };
  console.log(
    `wasm backtestTab 60/40, ${label}: ${ms('backtestTab', { allocation: mix, seriesId: '' }).toFixed(2)} ms`,
  );
  console.log(`wasm stateComparison, every state, ${label}: ${ms('stateComparison', {}).toFixed(2)} ms (aim 150 ms)`);
  console.log(`wasm benefitCutLadder, ${label}: ${ms('benefitCutLadder', {}).toFixed(2)} ms`);
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  benchPlan(core, 'couple-40-years', couple);
  benchPlan(core, 'comprehensive-couple', core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan);
  console.log(`(what-if stress, load ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')})`);
}
