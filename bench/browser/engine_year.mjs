// A year change on the Engine Viewer in Debian's Chromium, with every step open (the
// heaviest redraw): a year chosen in the "Year:" picker, timed from the change event to
// the next paint after the steps show the new year. In between the page traces that
// year through the core and draws the sixteen steps. Plans: the comprehensive couple
// (the richest example) and the 40-year couple of bench/plans. The aim is under 100 ms.
//   node bench/browser/engine_year.mjs [dist folder] [changes per plan]
import { readFileSync } from 'node:fs';
import { loadNodeCore } from '../../tests/e2e/node-core.mjs';
import { openable, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const changes = Number(process.argv[3] ?? 11);

const { call } = await loadNodeCore();
const plans = {
  'comprehensive couple': openable(
    call('buildExamplePlan', { id: 'comprehensive-couple', now: new Date().toISOString() }).plan,
  ),
  '40-year couple': JSON.parse(readFileSync(new URL('../plans/couple-40-years.json', import.meta.url), 'utf8')),
};

const served = await serveAndLaunch(dist);
const { browser } = served;
const lines = [];
try {
  for (const [name, plan] of Object.entries(plans)) {
    const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
    const document = JSON.stringify({ openDoc: { path: null }, plan });
    await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), document);
    await page.goto(`${served.origin}/engine`);
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
    await page.getByRole('button', { name: 'Expand all', exact: true }).click();
    const picker = page.getByLabel('Year:');
    const count = await picker.locator('option').count();
    const times = [];
    for (let i = 0; i < changes; i++) {
      // Years spread over the horizon, never the one on screen.
      const current = Number(await picker.inputValue());
      const index = (current + 1 + ((i * 7) % Math.max(1, count - 1))) % count;
      const targetYear = (await picker.locator('option').nth(index).textContent()).slice(0, 4);
      await page.evaluate((year) => {
        const seen = (window.__engineYear = {});
        const want = `What it computed for ${year}`;
        document.addEventListener('change', (e) => (seen.changed = e.timeStamp), { capture: true, once: true });
        const observer = new MutationObserver(() => {
          // React commits the sixteen steps together: the last step's heading is enough.
          const headings = document.querySelectorAll('li h3');
          if (headings[headings.length - 1]?.textContent.trim() !== want) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      }, targetYear);
      await picker.selectOption(String(index));
      await page.waitForFunction(() => window.__engineYear.painted, null, { timeout: 10000 });
      times.push(await page.evaluate(() => window.__engineYear.painted - window.__engineYear.changed));
    }
    const errors = await page.evaluate(() => document.querySelectorAll('[role=alert]').length);
    await page.close();
    const sorted = [...times].sort((a, b) => a - b);
    lines.push(
      `chromium Engine Viewer year change, ${name}, ${count} years, all steps open: median ` +
        `${sorted[sorted.length >> 1].toFixed(0)} ms, fastest ${sorted[0].toFixed(0)} ms, slowest ` +
        `${sorted.at(-1).toFixed(0)} ms over ${times.length} changes${errors ? ` (${errors} alerts on the page)` : ''}`,
    );
  }
} finally {
  await served.close();
}
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
for (const line of lines) console.log(`${line} (load ${load})`);
