// A keystroke to the updated figures in Debian's Chromium, on the richest example
// plan (the comprehensive couple), in two places: an amount typed into an Income field,
// timed to the screen's figure; and a rate typed into Plan model's "Rate of Return"
// field, timed to the screen header's "Target return" (the plan is projected again as
// well; the aim there is under 50 ms). Each value is committed with Enter and timed
// from the key's event to the next paint after the figure changed.
//   node bench/browser/keystroke.mjs [dist folder] [edits]
import { readFileSync } from 'node:fs';
import { loadNodeCore } from '../../tests/e2e/node-core.mjs';
import { serveAndLaunch, storedDocument } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const edits = Number(process.argv[3] ?? 11);

const { call } = await loadNodeCore();
const { plan } = call('buildExamplePlan', { id: 'comprehensive-couple', now: new Date().toISOString() });
const document = storedDocument(plan);

const served = await serveAndLaunch(dist);
const { browser } = served;
// Types `value(i)` into `box` and presses Enter, `edits` times; the milliseconds from the
// key to the next paint after the text of `figure` changed.
async function timeEdits(page, box, figure, value) {
  const times = [];
  for (let i = 0; i < edits; i++) {
    await box.focus();
    await box.fill(value(i));
    await page.evaluate((sel) => {
      const seen = (window.__keystroke = {});
      const before = document.querySelector(sel)?.textContent;
      document.addEventListener('keydown', (e) => e.key === 'Enter' && (seen.key = e.timeStamp), {
        capture: true,
        once: true,
      });
      const observer = new MutationObserver(() => {
        if (document.querySelector(sel)?.textContent === before) return;
        observer.disconnect();
        requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }, figure);
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => window.__keystroke.painted, null, { timeout: 10000 });
    times.push(await page.evaluate(() => window.__keystroke.painted - window.__keystroke.key));
  }
  return times;
}

const results = [];
try {
  const page = await browser.newPage({ viewport: { width: 1280, height: 800 } });
  await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), document);
  await page.goto(`${served.origin}/income`);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('button', { name: 'By source' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  const figure = '[data-training-id=training-income-drawn] strong';
  await page.locator(figure).waitFor();
  const box = page.getByLabel("Bram — Other income, monthly, today's dollars");
  results.push([
    'Income, an amount to the screen figure',
    await timeEdits(page, box, figure, (i) => String(1000 + 250 * (i % 8))),
  ]);
  // Plan model: the header's third figure is the target return.
  await page.goto(`${served.origin}/settings`);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 30000 });
  await page.getByRole('heading', { level: 1, name: /Plan model/ }).waitFor();
  await page.getByRole('button', { name: /Rate Assumptions/ }).click();
  const rate = page.getByLabel('Rate of Return constant rate');
  const header = '.take2-metric-strip__cell:nth-child(3) .take2-metric-strip__value';
  results.push([
    'Plan model, a rate to the header',
    await timeEdits(page, rate, header, (i) => (5 + 0.25 * (i % 8)).toFixed(2)),
  ]);
} finally {
  await served.close();
}
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
for (const [what, times] of results) {
  const sorted = [...times].sort((a, b) => a - b);
  console.log(
    `chromium keystroke to figures, comprehensive couple, ${what}: median ${sorted[sorted.length >> 1].toFixed(0)} ms, ` +
      `fastest ${sorted[0].toFixed(0)} ms, slowest ${sorted.at(-1).toFixed(0)} ms over ${times.length} edits (load ${load})`,
  );
}
