// The contribution and asset-location comparisons through the wasm boundary: the five
// asset-location arrangements of the 40-year couple and the five Roth or pre-tax splits
// of the HSA saver's 401(k) deferral. Set beside AssetLocationCouple40Years and
// RothLadderHsaSaver of bench_decision_searches for the wasm/native ratio.
import { readFileSync } from 'node:fs';

const CURRENT_YEAR = 2026;

function timed(core, name, args, rounds = 10) {
  const text = JSON.stringify(args);
  const first = JSON.parse(core.callText(name, text));
  if (!first.ok) throw new Error(`${name}: ${first.error}`);
  for (let i = 0; i < 2; i++) core.callText(name, text);
  const start = performance.now();
  for (let i = 0; i < rounds; i++) core.callText(name, text);
  return (performance.now() - start) / rounds;
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const location = timed(core, 'compareAssetLocations', { plan: couple, currentYear: CURRENT_YEAR });
  console.log(`wasm asset-location arrangements, 40-year couple (5 projections): ${location.toFixed(1)} ms`);
  const built = JSON.parse(
    core.callText('buildExamplePlan', JSON.stringify({ id: 'hsa-hdhp-saver', now: '2026-01-01T00:00:00.000Z' })),
  );
  if (!built.ok) throw new Error(built.error);
  const ladder = timed(core, 'rothLadder', {
    plan: built.value.plan,
    accountId: 'k1',
    framing: 'equalAfterTaxCost',
    currentYear: CURRENT_YEAR,
  });
  console.log(`wasm Roth or pre-tax ladder, HSA saver (5 projections): ${ladder.toFixed(1)} ms`);
}
