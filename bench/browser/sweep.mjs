// The book sweep as the desktop application runs it, in Debian's Chromium: the page's
// runSweepSession with its pool of 4 progress workers (each with the wasm core), over
// the demo practice's households (the 23 example plans) and over a generated book of
// 200 plans (bench/practice/fixture.mjs's households), with the longest task the page
// thread ran meanwhile. Cold: every plan is projected; warm: the same sweep again with the
// cache the cold one left, so every plan's key is checked and none is projected.
//   taskset -c 0-3 node bench/browser/sweep.mjs
import { readFileSync } from 'node:fs';
import { withHarnessPage } from './harness.mjs';
import { loadBenchCore } from '../practice/fixture.mjs';

const NOW = '2026-05-01T09:30:00.000Z';
const core = await loadBenchCore();
const ids = readFileSync(new URL('../../core/plan/examples/catalogue.json', import.meta.url), 'utf8');
const examples = (JSON.parse(ids).examples ?? JSON.parse(ids))
  .map((e) => (typeof e === 'string' ? e : e.id))
  .filter(Boolean)
  .map((id) => core.call('buildExamplePlan', { id, now: NOW }).plan);
// The fixture's households: the examples in turn, balances and budget scaled a little.
const book = Array.from({ length: 200 }, (_, n) => {
  const c = n >> 1;
  const p = n & 1;
  const base = examples[n % examples.length];
  const scale = 0.8 + ((c * 7 + p * 3) % 9) * 0.05;
  return {
    ...base,
    meta: { ...base.meta, planName: `Household ${c + 1} ${p === 0 ? 'plan' : 'option 1'}` },
    investments: base.investments.map((i) => ({ ...i, balance: Math.round(i.balance * scale) })),
    budget: base.budget.map((b) => ({ ...b, amount: Math.round(b.amount * (2 - scale) * 100) / 100 })),
  };
});

await withHarnessPage(async (page) => {
  const rows = await page.evaluate(
    async ({ books }) => {
      const { runSweepSession } = window.velHarness;
      let longest = 0;
      let timing = false;
      new PerformanceObserver((list) => {
        for (const e of list.getEntries()) if (timing) longest = Math.max(longest, e.duration);
      }).observe({ type: 'longtask', buffered: false });
      const out = [];
      for (const { label, plans } of books) {
        const targets = plans.map((plan, i) => ({
          clientName: `Client ${i + 1}`,
          clientId: null,
          clientDir: null,
          planName: plan.meta.planName,
          planPath: `/book/${i}.velplan.json`,
          args: {
            plan,
            asOfYear: 2026,
            sweptAt: '2026-06-01T06:00:00.000Z',
            baseline: null,
            clientRecord: null,
            fingerprint: 'bench',
          },
        }));
        let cache;
        for (const pass of ['cold', 'warm']) {
          longest = 0;
          timing = true;
          const started = performance.now();
          const session = await runSweepSession(targets, { workers: 4, cache });
          const ms = performance.now() - started;
          await new Promise((r) => setTimeout(r, 50));
          timing = false;
          if (session.failures.length) throw new Error(session.failures[0].error);
          out.push({ label, pass, plans: plans.length, simulated: session.simulated, ms, longest });
          cache = session.cache;
        }
      }
      return out;
    },
    {
      books: [
        { label: 'demo practice (example households)', plans: examples },
        { label: 'generated book', plans: book },
      ],
    },
  );
  const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
  for (const r of rows)
    console.log(
      `chromium book sweep, ${r.pass}, ${r.label}, ${r.plans} plans (${r.simulated} projected), 4 workers: ` +
        `${(r.ms / 1000).toFixed(2)} s (aim ${r.pass === 'cold' ? 10 : 1} s for 200); longest page-thread task ${r.longest ? `${r.longest.toFixed(0)} ms` : 'none over 50 ms'} (aim 100 ms)`,
    );
  console.log(`(load ${load})`);
});
