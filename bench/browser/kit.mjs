// What the Chromium benches share: the built page served and a headless Debian
// Chromium to open it, and an example plan in the form the page opens without its
// vault prompt.
import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { serveDist } from '../../tests/e2e/serve-dist.mjs';

/** The page in `dist` served on a local port and Chromium started; `close()` ends both. */
export async function serveAndLaunch(dist) {
  const server = await serveDist(dist);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  return {
    browser,
    origin: `http://127.0.0.1:${server.address().port}`,
    async close() {
      await browser.close();
      server.close();
    },
  };
}

/** An example plan of core/plan/examples/, stamped at a fixed time so every run opens the same document. */
export function examplePlan(id) {
  const plan = JSON.parse(readFileSync(new URL(`../../core/plan/examples/${id}.json`, import.meta.url), 'utf8'));
  plan.meta = { ...plan.meta, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
  return plan;
}

/** The plan without the example's card credentials, which would stop the page at the vault prompt. */
export const openable = (plan) => ({ ...plan, accounts: { ...plan.accounts, cards: [], bankAccounts: [] } });

/** The stored document the page opens on start, holding `plan` with no file. */
export const storedDocument = (plan) => JSON.stringify({ openDoc: { path: null }, plan: openable(plan) });

/**
 * Each keystroke of `queries` typed into the field `box` (matched in the page by
 * `selector`), `rounds` times: from the key's event to the next paint after the field's
 * input was handled. Answers one list of spans (ms) per query typed, in order.
 */
export async function keystrokesToPaint(page, box, selector, queries, rounds) {
  await page.evaluate((sel) => {
    const input = document.querySelector(sel);
    window.__keys = [];
    input.addEventListener('keydown', (e) => window.__keys.push({ key: e.timeStamp }), { capture: true });
    input.addEventListener('input', () => {
      const entry = window.__keys.at(-1);
      requestAnimationFrame(() => setTimeout(() => (entry.painted = performance.now()), 0));
    });
  }, selector);
  const typed = [];
  for (let r = 0; r < rounds; r++)
    for (const query of queries) {
      await box.fill('');
      await page.evaluate(() => (window.__keys = []));
      await box.pressSequentially(query, { delay: 30 });
      await page.waitForFunction(
        (n) => window.__keys.length === n && window.__keys.every((k) => k.painted),
        query.length,
      );
      typed.push(await page.evaluate(() => window.__keys.map((k) => k.painted - k.key)));
    }
  return typed;
}

/**
 * Installed before the page's code runs: notes when the frame's main area first exists
 * (`window.__benchFrame.committed`) and the next frame after it, when it has been
 * painted (`painted`). Seen from outside the page's code.
 */
export function watchFrame() {
  const seen = (window.__benchFrame = {});
  const look = () => {
    if (seen.committed || !document.querySelector('.take2-main-shell')) return;
    seen.committed = performance.now();
    requestAnimationFrame(() => setTimeout(() => (seen.painted = performance.now()), 0));
  };
  new MutationObserver(look).observe(document, { childList: true, subtree: true });
}

/** A Chromium trace file's events, with each thread's name by "pid:tid". */
export function readTrace(file) {
  const parsed = JSON.parse(readFileSync(file, 'utf8'));
  const events = Array.isArray(parsed) ? parsed : parsed.traceEvents;
  const threadNames = new Map();
  for (const e of events)
    if (e.ph === 'M' && e.name === 'thread_name') threadNames.set(`${e.pid}:${e.tid}`, e.args.name);
  return { events, threadNames };
}
