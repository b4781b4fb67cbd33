// Monte Carlo in Debian's Chromium as the application runs it: the page's
// MonteCarloClient splits the paths across kept workers, each with the wasm core.
// Times 500 and 5,000 paths of the 40-year couple with 1 and 4 workers, after one
// first run of 50 paths that starts the workers, each from the page's compiled core.
//   node bench/browser/monte_carlo.mjs
import { readFileSync } from 'node:fs';
import { withHarnessPage } from './harness.mjs';

await withHarnessPage(async (page) => {
  const plan = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const rows = await page.evaluate(async (plan) => {
    const { loadCore, MonteCarloClient } = window.velHarness;
    // As in the application, the page's core is loaded before any run.
    await loadCore();
    const out = [];
    for (const workers of [1, 4]) {
      const client = new MonteCarloClient({ workers });
      const opts = (nPaths) => ({ nPaths, stdDev: 0.12, seed: 42, blockYears: 5, currentYear: 2026 });
      const started = performance.now();
      await client.run(plan, undefined, opts(50));
      out.push({ workers, nPaths: 50, ms: performance.now() - started, first: true });
      for (const nPaths of [500, 5000]) {
        const times = [];
        for (let i = 0; i < 3; i++) {
          const t = performance.now();
          const run = await client.run(plan, undefined, opts(nPaths));
          if (!run.result) throw new Error(run.error ?? 'no result');
          times.push(performance.now() - t);
        }
        times.sort((a, b) => a - b);
        out.push({ workers, nPaths, ms: times[1] });
      }
      client.terminate();
    }
    return out;
  }, plan);
  const cores = await page.evaluate(() => navigator.hardwareConcurrency);
  for (const r of rows) {
    console.log(
      `chromium Monte Carlo, 40-year couple, ${r.nPaths} paths on ${r.workers} worker(s): ` +
        `${r.ms.toFixed(0)} ms (${r.first ? 'first run, starting the workers' : 'median of 3'}; ${cores} cores)`,
    );
  }
});
