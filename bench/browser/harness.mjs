// The worker harness page that the browser test builds (tests/e2e/workers), served
// and opened in Debian's Chromium; `withHarnessPage(fn)` runs fn(page) once the page
// is ready, then closes the browser and the server.
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';
import { serveDist } from '../../tests/e2e/serve-dist.mjs';

export async function withHarnessPage(fn) {
  execFileSync('npx', ['vite', 'build', '--config', 'tests/e2e/workers/vite.config.ts'], { stdio: 'inherit' });
  const server = await serveDist('build/e2e-workers');
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  try {
    const page = await browser.newPage();
    await page.goto(`http://127.0.0.1:${server.address().port}/index.html`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    return await fn(page);
  } finally {
    await browser.close();
    server.close();
  }
}
