// A move of the one-page overview's year slider in Debian's Chromium: an arrow key on
// the "Year" slider, timed from the input event to the next paint after the year shown
// has changed. In between the page builds that year's nine boxes and three diagrams
// through the core (traced) and draws the map. Plans: the comprehensive couple (the
// richest example) and the 40-year couple of bench/plans. The aim is under 100 ms.
//   node bench/browser/overview_year.mjs [dist folder] [moves per plan]
import { readFileSync } from 'node:fs';
import { loadNodeCore } from '../../tests/e2e/node-core.mjs';
import { openable, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const moves = Number(process.argv[3] ?? 15);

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
    const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
    const document = JSON.stringify({ openDoc: { path: null }, plan });
    await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), document);
    await page.goto(`${served.origin}/zazeraz`);
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
    await page.getByTestId('zazeraz-year').waitFor({ timeout: 30000 });
    const slider = page.getByRole('slider', { name: 'Year' });
    await slider.focus();
    await page.keyboard.press('Home');
    const times = [];
    for (let i = 0; i < moves; i++) {
      const shown = Number(await page.getByTestId('zazeraz-year').textContent());
      await page.evaluate((from) => {
        const seen = (window.__overviewYear = {});
        document.addEventListener('input', (e) => (seen.moved = e.timeStamp), { capture: true, once: true });
        const observer = new MutationObserver(() => {
          const year = Number(document.querySelector('[data-testid=zazeraz-year]')?.textContent);
          if (year === from) return;
          observer.disconnect();
          requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
        });
        observer.observe(document.body, { childList: true, subtree: true, characterData: true });
      }, shown);
      await page.keyboard.press('ArrowRight');
      await page.waitForFunction(() => window.__overviewYear.painted, null, { timeout: 10000 });
      times.push(await page.evaluate(() => window.__overviewYear.painted - window.__overviewYear.moved));
    }
    await page.close();
    const sorted = [...times].sort((a, b) => a - b);
    lines.push(
      `chromium overview year move, ${name}: median ${sorted[sorted.length >> 1].toFixed(0)} ms, fastest ` +
        `${sorted[0].toFixed(0)} ms, slowest ${sorted.at(-1).toFixed(0)} ms over ${times.length} moves`,
    );
  }
} finally {
  await served.close();
}
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
for (const line of lines) console.log(`${line} (load ${load})`);
