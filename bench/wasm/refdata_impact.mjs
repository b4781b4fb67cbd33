// The review of a staged reference-data bundle through the wasm boundary, as the
// Reference Data screen asks for it, on the comprehensive couple; the staged bundle
// is the built-in one with every federal and IRMAA dollar figure raised 3 %. Set
// beside bench_refdata_impact for wasm/native; the aim is under 300 ms a review.
import { timeCall } from './health.mjs';

const NOW = '2026-05-01T09:30:00.000Z';

// Dollar figures only (above 1,000, under no key naming a year): rates, ages and years stay.
function indexDollars(v, key = '') {
  if (Array.isArray(v)) return v.map((x) => indexDollars(x, key));
  if (v && typeof v === 'object') return Object.fromEntries(Object.entries(v).map(([k, x]) => [k, indexDollars(x, k)]));
  return typeof v === 'number' && v > 1000 && !/year/i.test(key) ? v * 1.03 : v;
}

export async function run(core) {
  const plan = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const bundle = core.call('getRefData', {});
  const staged = { ...bundle, federal: indexDollars(bundle.federal), irmaa: indexDollars(bundle.irmaa) };
  const fp = (b) => core.call('loadRefData', { bundle: b }).fingerprint;
  const args = JSON.stringify({ plan, active: fp(bundle), staged: fp(staged), currentYear: 2026 });
  const first = core.call('analyzeRefDataImpact', JSON.parse(args));
  const micros = timeCall(core, 'analyzeRefDataImpact', args);
  console.log(
    `wasm analyzeRefDataImpact, comprehensive-couple: ${(micros / 1000).toFixed(1)} ms a review ` +
      `(${first.changes.length} changed figures)`,
  );
}
