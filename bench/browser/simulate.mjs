// The plan context's call in Debian's Chromium: the 40-year couple projected through
// the page's own core client (JSON.stringify, the wasm call with text in and out,
// JSON.parse), traced and untraced, with the parts of the call. Uses the worker
// harness page that the browser test builds (tests/e2e/workers).
//   node bench/browser/simulate.mjs
import { readFileSync } from 'node:fs';
import { withHarnessPage } from './harness.mjs';

await withHarnessPage(async (page) => {
  const plan = JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8'));
  const figures = await page.evaluate(async (plan) => {
    const core = await window.velHarness.loadCore();
    // The median of single calls over half a second, after a quarter of a second of
    // warming up: a collection that falls into one call does not move the figure.
    const time = (fn) => {
      const loop = (ms) => {
        const times = [];
        const start = performance.now();
        do {
          const t = performance.now();
          fn();
          times.push(performance.now() - t);
        } while (performance.now() - start < ms || times.length < 5);
        times.sort((a, b) => a - b);
        return times[times.length >> 1];
      };
      loop(250);
      return loop(500);
    };
    const out = {};
    for (const trace of [true, false]) {
      const args = JSON.stringify({ plan, options: { currentYear: 2026, trace } });
      const text = core.callText('simulate', args);
      out[trace ? 'traced' : 'untraced'] = {
        whole: time(() => core.call('simulate', { plan, options: { currentYear: 2026, trace } })),
        call: time(() => core.callText('simulate', args)),
        parse: time(() => JSON.parse(text)),
        kilobytes: text.length / 1000,
      };
    }
    return out;
  }, plan);
  for (const [kind, f] of Object.entries(figures)) {
    console.log(
      `chromium simulate ${kind}, 40-year couple: ${f.whole.toFixed(2)} ms a call ` +
        `(wasm call with text in and out ${f.call.toFixed(2)} ms, JSON.parse ${f.parse.toFixed(2)} ms, ` +
        `${f.kilobytes.toFixed(0)} KB of text)`,
    );
  }
});
