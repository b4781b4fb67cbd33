// The custom full report of the richest example plan, every section chosen, in Debian's
// Chromium: from the Generate click to the viewer's page count (through the notice of
// the sections the plan has nothing for), with the core's figures (one projection run,
// the section's analyses and the Monte Carlo run of its chart) and the writer (in the
// report worker) timed apart, and the longest task the page thread ran meanwhile.
//   node bench/browser/full_report.mjs [dist folder] [rounds]
import { readFileSync } from 'node:fs';
import { examplePlan, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const rounds = Number(process.argv[3] ?? 3);
const EXAMPLE = 'high-net-worth-trusts';

const plan = examplePlan(EXAMPLE);

const served = await serveAndLaunch(dist);
const { browser } = served;
const runs = [];
try {
  for (let r = 0; r < rounds; r++) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    await page.addInitScript(
      (doc) => {
        localStorage.setItem('velmoor:document:v1', JSON.stringify(doc));
        window.__longest = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries())
            if (window.__timing) window.__longest = Math.max(window.__longest, e.duration);
        }).observe({ type: 'longtask', buffered: false });
      },
      { openDoc: { path: null }, plan },
    );
    await page.goto(`${served.origin}/print?mode=full`);
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 60000 });
    const generate = page.getByRole('button', { name: '🖨 Generate Report' });
    await generate.waitFor({ timeout: 60000 });
    await page.waitForTimeout(1000); // the plan's projection settles first
    await page.evaluate(() => {
      performance.clearMeasures();
      window.__timing = true;
    });
    const clicked = Date.now();
    await generate.click();
    const view = page.getByRole('button', { name: 'View report' });
    await Promise.race([
      view.waitFor({ timeout: 300000 }).then(() => view.click()),
      page.getByTestId('page-count').waitFor({ timeout: 300000 }),
    ]);
    await page.getByTestId('page-count').waitFor({ timeout: 300000 });
    const total = Date.now() - clicked;
    const m = await page.evaluate(() => {
      window.__timing = false;
      const span = (name) => performance.getEntriesByName(name, 'measure').at(-1)?.duration ?? NaN;
      return {
        figures: span('vel:full:figures'),
        write: span('vel:full:write'),
        longest: window.__longest,
        pages: document.querySelector('[data-testid="page-count"]')?.textContent ?? '',
      };
    });
    runs.push({ total, ...m });
    await page.close();
  }
} finally {
  await served.close();
}
const median = (key) => [...runs.map((x) => x[key])].sort((a, b) => a - b)[runs.length >> 1];
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium full report of ${EXAMPLE} (${runs[0].pages}), median of ${runs.length}: click to viewer ${median('total')} ms ` +
    `(the skip notice's click included); core figures ${median('figures').toFixed(0)} ms, writer (worker) ${median('write').toFixed(0)} ms; ` +
    `longest page-thread task ${median('longest').toFixed(0)} ms (load ${load})`,
);
