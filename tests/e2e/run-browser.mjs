// Browser tests of the built interface in Debian's Chromium, driven by playwright-core,
// with the in-page host stand-in (no native host). Playwright gives each run a fresh
// profile. Prints "browser: N passed, M failed".
import { writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { serveDist } from './serve-dist.mjs';

const server = await serveDist('dist');
const origin = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: [
    '--no-sandbox',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ],
});

let passed = 0;
let failed = 0;
async function check(name, fn) {
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await fn(page);
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    passed++;
    console.log(`ok   ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e instanceof Error ? e.message : e}`);
  } finally {
    await page.close();
  }
}

function expectEqual(actual, expected, what) {
  if (actual !== expected)
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
}

await check('splash paints on the teal background and loads the core in page and worker', async (page) => {
  await page.goto(`${origin}/`);
  await page.getByTestId('splash').waitFor();
  await page.waitForFunction(
    () => document.querySelector('[data-testid=core-worker]')?.textContent === '1.13.0',
    null,
    {
      timeout: 15000,
    },
  );
  expectEqual(await page.getByTestId('core-page').textContent(), '1.13.0', 'core in page');
  expectEqual(await page.title(), 'Vel', 'title');
  expectEqual(await page.evaluate(() => document.documentElement.lang), 'en', 'language');
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  expectEqual(background, 'rgb(112, 194, 184)', 'background');
  const shot = await page.screenshot();
  writeFileSync(join(tmpdir(), 'vel-browser-splash.png'), shot);
});

await check('a pop-out label from ?window= is recognised', async (page) => {
  await page.goto(`${origin}/index.html?window=notes`);
  await page.getByTestId('splash').waitFor();
  expectEqual(await page.getByTestId('window-label').textContent(), 'notes', 'label');
  expectEqual(await page.locator('h1').textContent(), 'Vel · notes', 'heading');
});

await check('an unknown ?window= value renders the full root under its own label', async (page) => {
  await page.goto(`${origin}/projection?window=bogus`);
  await page.getByTestId('splash').waitFor();
  expectEqual(await page.getByTestId('window-label').textContent(), 'bogus', 'label');
  expectEqual(await page.locator('h1').textContent(), 'Vel', 'heading');
});

await browser.close();
server.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
