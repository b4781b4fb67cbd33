// A what-if change dragged along the scenario builder's timeline to the new figures, in
// Debian's Chromium, on the richest example plan (the comprehensive couple): a
// two-change question (a big purchase in a run of bad market years), then the purchase
// dragged back and forth by several years. Timed from the pointer's move to the new
// year, just before its release, to the next paint after the investments figure changed (the question is answered again in
// the kept worker in between).
//   node bench/browser/whatif_drag.mjs [dist folder] [drags]
import { readFileSync } from 'node:fs';
import { loadNodeCore } from '../../tests/e2e/node-core.mjs';
import { serveAndLaunch, storedDocument } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const drags = Number(process.argv[3] ?? 11);

const { call } = await loadNodeCore();
const { plan } = call('buildExamplePlan', { id: 'comprehensive-couple', now: new Date().toISOString() });
const document = storedDocument(plan);

const served = await serveAndLaunch(dist);
const { browser } = served;
const times = [];
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), document);
  await page.goto(`${served.origin}/but-what-if`);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
  await page.getByRole('button', { name: 'Add change: Make a big purchase' }).click();
  await page.getByRole('button', { name: 'Add change: Bad market years' }).click();
  await page.getByRole('dialog', { name: 'Change details' }).getByRole('button', { name: 'Done' }).click();
  await page
    .getByRole('dialog', { name: 'Change catalog' })
    .getByRole('button', { name: 'Close Change catalog' })
    .click();
  await page.getByRole('button', { name: /: 2 changes\. Click to expand\./ }).click();
  const figure = '[data-testid=whatif-tile-investments]';
  await page.locator(figure).waitFor({ timeout: 30000 });
  const purchase = page.getByRole('button', { name: /^Make a big purchase, \d{4}\. Click to adjust\.$/ });
  for (let i = 0; i < drags; i++) {
    const box = await purchase.boundingBox();
    const x = box.x + 40;
    const y = box.y + box.height / 2;
    // Later, then back: each drag lands on another year, so the figure changes. The pill
    // follows the pointer year by year; here the pointer jumps straight to the new year
    // and is let go, so one answer is asked for, as at the end of a real drag.
    const dx = i % 2 === 0 ? 160 : -160;
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.evaluate((sel) => {
      const seen = (window.__drag = {});
      const before = document.querySelector(sel)?.textContent;
      // From the pointer's last move (the new year), which comes just before its release.
      document.addEventListener('pointermove', (e) => (seen.moved = e.timeStamp), { capture: true });
      const observer = new MutationObserver(() => {
        if (document.querySelector(sel)?.textContent === before) return;
        observer.disconnect();
        requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }, figure);
    await page.mouse.move(x + dx, y);
    await page.mouse.up();
    await page.waitForFunction(() => window.__drag.painted, null, { timeout: 10000 });
    times.push(await page.evaluate(() => window.__drag.painted - window.__drag.moved));
  }
} finally {
  await served.close();
}
const sorted = [...times].sort((a, b) => a - b);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium what-if drag to figures, comprehensive couple, scenario builder: median ${sorted[sorted.length >> 1].toFixed(0)} ms, ` +
    `fastest ${sorted[0].toFixed(0)} ms, slowest ${sorted.at(-1).toFixed(0)} ms over ${times.length} drags (load ${load})`,
);
