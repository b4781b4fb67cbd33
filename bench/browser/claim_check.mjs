// The claim-age check as the application runs it, in Debian's Chromium: the page's
// runClaimSearch splits the 97 × 97 grid of monthly claim-age pairs (9,409 full
// projections) across a pool of workers, each with the wasm core, sized by the core
// from the processor count. Times the whole grid on claim-and-convert-couple and the
// 40-year couple with the pool of 4 processors and of 8, and one worker for the ratio.
//   node bench/browser/claim_check.mjs
import { readFileSync } from 'node:fs';
import { withHarnessPage } from './harness.mjs';

await withHarnessPage(async (page) => {
  const couple40 = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const rows = await page.evaluate(async (couple40) => {
    const { loadCore, buildExamplePlan, runClaimSearch } = window.velHarness;
    const core = await loadCore();
    const plans = [
      {
        label: 'claim-and-convert-couple',
        plan: buildExamplePlan(core, 'claim-and-convert-couple', '2026-05-01T09:30:00.000Z'),
        a: { streamId: 'ss1', pia: 3000, fra: 67, birthYear: 1962 },
        b: { streamId: 'ss2', pia: 2600, fra: 67, birthYear: 1963 },
      },
      {
        label: 'couple-40-years',
        plan: couple40,
        a: { streamId: 'ss1', pia: 2900, fra: 67, birthYear: 1962 },
        b: { streamId: 'ss2', pia: 1800, fra: 67, birthYear: 1964 },
      },
    ];
    const out = [];
    for (const { label, plan, a, b } of plans)
      for (const hardwareConcurrency of [1, 4, 8]) {
        const started = performance.now();
        const run = await runClaimSearch({ plan, currentYear: 2026, a, b }, { hardwareConcurrency });
        if (run.errors.length) throw new Error(run.errors[0]);
        const cells = [...run.rows.values()].reduce((n, row) => n + row.length, 0);
        const workers = core.call('claimGridBlocks', { hardwareConcurrency }).workers;
        out.push({ label, hardwareConcurrency, workers, cells, ms: performance.now() - started });
      }
    return out;
  }, couple40);
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  for (const r of rows)
    console.log(
      `chromium claim-age check, ${r.label}, ${r.cells} pairs, ${r.hardwareConcurrency} processor(s) ` +
        `(${r.workers} worker(s)): ${(r.ms / 1000).toFixed(2)} s`,
    );
  console.log(`(load ${load})`);
});
