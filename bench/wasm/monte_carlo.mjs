// A whole Monte Carlo run (parse the plan, draw the paths, project each, summarise,
// write the result) through the wasm boundary and through the native driver, the same
// call with the same arguments, for the wasm/native ratio of a run. The native figure
// is the driver's time less that of a call that does nothing, so the start of the
// process is left out. Needs `make wasm` and `make native`. Then the one step of a run
// split across four workers that no worker shares: summarising their four shares of
// 5,000 paths of the 40-year couple on the page's core.
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';

const NOW = '2026-05-01T09:30:00.000Z';
const CURRENT_YEAR = 2026;
const driver = new URL('../../build/native/core/velcore', import.meta.url).pathname;

// The median of `rounds` timings in milliseconds, after one run that is not counted.
function median(rounds, fn) {
  fn();
  const times = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    fn();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[times.length >> 1];
}

function native(name, argsText) {
  const out = spawnSync(driver, [name], { input: argsText, maxBuffer: 1 << 28 });
  if (out.status !== 0) throw new Error(`${name}: ${out.stderr}`);
  return out.stdout.toString();
}

export async function run(core) {
  const couple = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const comprehensive = core.call('buildExamplePlan', { id: 'comprehensive-couple', now: NOW }).plan;
  const haveNative = existsSync(driver);
  const startCost = haveNative ? median(5, () => native('percentile', '{"sorted":[1],"p":0.5}')) : 0;
  for (const [label, plan] of [
    ['40-year couple', couple],
    ['comprehensive-couple', comprehensive],
  ]) {
    for (const nPaths of [500, 5000]) {
      const args = JSON.stringify({ plan, opts: { nPaths, stdDev: 0.12, seed: 42, currentYear: CURRENT_YEAR } });
      const rounds = nPaths > 1000 ? 1 : 3;
      let wasmText = '';
      const wasmMs = median(rounds, () => {
        wasmText = core.callText('runMonteCarloPaths', args);
      });
      let line = `Monte Carlo run, ${label}, ${nPaths} paths: wasm ${wasmMs.toFixed(0)} ms`;
      if (haveNative) {
        let nativeText = '';
        const nativeMs =
          median(rounds, () => {
            nativeText = native('runMonteCarloPaths', args);
          }) - startCost;
        const same = JSON.stringify(JSON.parse(wasmText).value) === JSON.stringify(JSON.parse(nativeText));
        line +=
          `, native ${nativeMs.toFixed(0)} ms, wasm/native ${(wasmMs / nativeMs).toFixed(2)}` +
          `, ${((wasmMs / nPaths) * 1000).toFixed(0)} µs a path in wasm` +
          (same ? ', same result' : ', RESULTS DIFFER');
      }
      console.log(line);
    }
  }
  const nPaths = 5000;
  const opts = { nPaths, stdDev: 0.12, seed: 42, currentYear: CURRENT_YEAR };
  const quarter = nPaths / 4;
  const shares = [0, 1, 2, 3].map((i) =>
    core.call('runMonteCarloShare', { plan: couple, opts, from: i * quarter, to: (i + 1) * quarter }),
  );
  const whole = core.callText('runMonteCarloPaths', JSON.stringify({ plan: couple, opts }));
  let summary = '';
  const summaryMs = median(5, () => {
    summary = core.callText('summarizeMonteCarloShares', JSON.stringify({ shares, nPaths }));
  });
  console.log(
    `Monte Carlo summary of four shares, 40-year couple, ${nPaths} paths: wasm ${summaryMs.toFixed(0)} ms` +
      `, ${(JSON.stringify(shares).length / 1e6).toFixed(1)} MB of shares` +
      (summary === whole ? ', same result as one run' : ', RESULTS DIFFER'),
  );
}
