// What the Chromium benches share: the built page served and a headless Debian
// Chromium to open it, and an example plan in the form the page opens without its
// vault prompt.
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

/** The plan without the example's card credentials, which would stop the page at the vault prompt. */
export const openable = (plan) => ({ ...plan, accounts: { ...plan.accounts, cards: [], bankAccounts: [] } });

/** The stored document the page opens on start, holding `plan` with no file. */
export const storedDocument = (plan) => JSON.stringify({ openDoc: { path: null }, plan: openable(plan) });
