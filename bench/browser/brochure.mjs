// The brochure of the richest example plan, every page chosen, in Debian's Chromium:
// from the Generate click to the viewer's page count, with the core's figures and the
// writer's layout (in the report worker) timed apart, and the longest task
// the page thread ran meanwhile (the screen must stay usable while the worker writes).
// With `full` as the third argument, the full report of the same plan (every section;
// the skipped-sections notice answered at once), timed from the click to the viewer only.
//   node bench/browser/brochure.mjs [dist folder] [rounds] [brochure|full]
import { readFileSync } from 'node:fs';
import { examplePlan, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const rounds = Number(process.argv[3] ?? 3);
const mode = process.argv[4] === 'full' ? 'full' : 'brochure';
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
    await page.goto(`${served.origin}/print?mode=${mode}`);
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
    if (mode === 'full') {
      // The notice of sections the plan has nothing for comes first; its answer is clicked at once.
      const view = page.getByRole('button', { name: 'View report' });
      await view.waitFor({ timeout: 30000 }).then(
        () => view.click(),
        () => {},
      );
    }
    await page.getByTestId('page-count').waitFor({ timeout: 180000 });
    const total = Date.now() - clicked;
    const m = await page.evaluate(() => {
      window.__timing = false;
      const span = (name) => performance.getEntriesByName(name, 'measure').at(-1)?.duration ?? NaN;
      return {
        figures: span('vel:brochure:figures'),
        write: span('vel:brochure:write'),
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
const shown = (key) => (Number.isNaN(median(key)) ? '—' : `${median(key).toFixed(0)} ms`);
console.log(
  `chromium ${mode === 'full' ? 'full report' : 'brochure'} of ${EXAMPLE} (${runs[0].pages}), median of ${runs.length}: ` +
    `click to viewer ${median('total')} ms; core figures ${shown('figures')}, writer (one layout, worker) ` +
    `${shown('write')}; longest page-thread task ${median('longest') ? `${median('longest').toFixed(0)} ms` : 'none over 50 ms'} (load ${load})`,
);
