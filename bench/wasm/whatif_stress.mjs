// The What If Explorer's heavier stress runs through the wasm boundary on the 40-year
// couple: both spouses' survivor deaths, the backtest tab at 60/40, every state ranked
// and the benefit-cut ladder. Set beside bench_whatif_stress for the wasm/native ratio.
import { readFileSync } from 'node:fs';
import { timeCall } from './health.mjs';

const CURRENT_YEAR = 2026;

export async function run(core) {
  const plan = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const base = { plan, currentYear: CURRENT_YEAR };
  const ms = (name, args) => (timeCall(core, name, JSON.stringify({ ...base, ...args })) / 1000).toFixed(2);
  const survivor = (
    Number(ms('survivorTaxDeltas', { individualId: 'primary' })) +
    Number(ms('survivorTaxDeltas', { individualId: 'spouse' }))
  ).toFixed(2);
  console.log(`wasm survivorTaxDeltas, both spouses, couple-40-years: ${survivor} ms`);
  const mix = { stocks: 0.6, bonds: 0.4, cash: 0 };
  console.log(`wasm backtestTab 60/40, couple-40-years: ${ms('backtestTab', { allocation: mix, seriesId: '' })} ms`);
  console.log(`wasm stateComparison, every state, couple-40-years: ${ms('stateComparison', {})} ms`);
  console.log(`wasm benefitCutLadder, couple-40-years: ${ms('benefitCutLadder', {})} ms`);
}
