// A What If Explorer lever moved to new effect cards, in Debian's Chromium, on the
// richest example plan (the comprehensive couple): the Spending slider of the Levers tab
// stepped one notch by the keyboard, timed from the key press to the next paint after the
// cards' figures changed (the scenario is projected again in between).
//   node bench/browser/lever_slider.mjs [dist folder] [moves]
import { readFileSync } from 'node:fs';
import { examplePlan, serveAndLaunch, storedDocument } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const moves = Number(process.argv[3] ?? 11);

const plan = examplePlan('comprehensive-couple');
const document = storedDocument(plan);

const served = await serveAndLaunch(dist);
const { browser } = served;
const times = [];
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), document);
  await page.goto(`${served.origin}/what-if`);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
  const cards = '[data-training-id="training-levers-effect-cards"]';
  await page.locator(cards).waitFor({ timeout: 30000 });
  const slider = page.getByRole('slider', { name: 'Spending' });
  await slider.focus();
  await page.waitForTimeout(1000);
  for (let i = 0; i < moves; i++) {
    await page.evaluate((sel) => {
      const seen = (window.__move = {});
      const before = document.querySelector(sel)?.textContent;
      document.addEventListener('keydown', (e) => (seen.pressed = e.timeStamp), { capture: true, once: true });
      const observer = new MutationObserver(() => {
        if (document.querySelector(sel)?.textContent === before) return;
        observer.disconnect();
        requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }, cards);
    // Down a notch, then back up: each move lands on another spending level.
    await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
    await page.waitForFunction(() => window.__move.painted, null, { timeout: 10000 });
    times.push(await page.evaluate(() => window.__move.painted - window.__move.pressed));
    await page.waitForTimeout(300);
  }
} finally {
  await served.close();
}
const sorted = [...times].sort((a, b) => a - b);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium lever slider to new cards, comprehensive couple, What If Explorer: median ${sorted[sorted.length >> 1].toFixed(0)} ms, ` +
    `fastest ${sorted[0].toFixed(0)} ms, slowest ${sorted.at(-1).toFixed(0)} ms over ${times.length} moves ` +
    `(aim 100 ms; load ${load})`,
);
