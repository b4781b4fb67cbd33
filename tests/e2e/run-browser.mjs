// Browser tests of the built interface in Debian's Chromium, driven by playwright-core,
// with the in-page host stand-in (no native host). Playwright gives each run a fresh
// profile. Prints "browser: N passed, M failed".
import { execFileSync } from 'node:child_process';
import {
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { installFolderHost } from './folder-host.mjs';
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
// VEL_BROWSER_ONLY=<words> runs only the checks whose names contain them.
const only = process.env.VEL_BROWSER_ONLY;
// A check that has not finished in this time fails, so that one stuck wait (an
// evaluate on a page that never answers has no time limit of its own) cannot hold up
// the whole run; the slowest checks take about three minutes.
const CHECK_LIMIT_MS = 10 * 60 * 1000;

function withinLimit(promise, ms, what) {
  let timer;
  const limit = new Promise((_, reject) => {
    timer = setTimeout(() => reject(new Error(`${what} did not finish within ${ms / 60000} min`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

async function check(name, fn) {
  if (only && !name.includes(only)) return;
  const page = await browser.newPage({ viewport: { width: 800, height: 600 } });
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  try {
    await withinLimit(fn(page), CHECK_LIMIT_MS, 'the check');
    if (errors.length) throw new Error(`page errors: ${errors.join('; ')}`);
    passed++;
    console.log(`ok   ${name}`);
  } catch (e) {
    failed++;
    console.log(`FAIL ${name}: ${e instanceof Error ? e.message : e}`);
  } finally {
    // Closing the page (and the context it made) also ends whatever the check left waiting on it.
    await withinLimit(page.context().close(), 60000, 'closing the page').catch((e) => console.log(`     ${e.message}`));
  }
}

function expectEqual(actual, expected, what) {
  if (actual !== expected)
    throw new Error(`${what}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
}

await check('splash paints on the teal background and loads the core in page and worker', async (page) => {
  await page.goto(`${origin}/`);
  await page.getByTestId('splash').waitFor();
  // The splash is drawn while the core loads; the page behind it is teal.
  const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
  expectEqual(background, 'rgb(112, 194, 184)', 'background');
  const shot = await page.screenshot();
  writeFileSync(join(tmpdir(), 'vel-browser-splash.png'), shot);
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
});

await check('a pop-out label from ?window= is recognised', async (page) => {
  await page.goto(`${origin}/index.html?window=training-diagrams`);
  // Pop-outs have no splash: their own root shows at once, here waiting on the guide.
  await page.getByTestId('diagram-window').waitFor();
  await page.getByText('Waiting for the course to say which diagram to show…').waitFor();
  expectEqual(await page.getByTestId('splash').count(), 0, 'no splash');
});

await check('an unknown ?window= value renders the full root under its own label', async (page) => {
  await page.goto(`${origin}/projection?window=bogus`);
  await page.getByTestId('splash').waitFor();
  expectEqual(await page.getByTestId('window-label').textContent(), 'bogus', 'label');
  // The splash may already have given way to the frame (the core loads quickly): the
  // full root is told apart from a pop-out's by having no pop-out root.
  expectEqual(await page.getByTestId('popout-root').count(), 0, 'full root');
});

// The main window's routes, read from the route table the page is built from.
const routeSource = readFileSync(new URL('../../src/app/routeTable.ts', import.meta.url), 'utf8');
const routes = [...routeSource.matchAll(/\{ path: '([^']+)', target: (?:r\('([^']+)'\)|([^}]+\}?))/g)].map((m) => ({
  path: m[1],
  redirect: m[2] ?? null,
}));

const artefacts = new URL('../../build/artefacts/', import.meta.url);
mkdirSync(artefacts, { recursive: true });

const LANDINGS = ['/agency/book', '/agency-catalog', '/overview-hub'];

async function bootToFrame(page, path = '/') {
  const started = Date.now();
  await page.goto(`${origin}${path}`);
  await page.locator('.take2-main-shell').waitFor({ timeout: 30000 });
  const ms = Date.now() - started;
  // The start address '/' lands on the book.
  // `/` lands on the practice book once it is built, else on the plan's own home.
  if (path === '/') await page.waitForURL((u) => LANDINGS.includes(u.pathname));
  // The first screen is drawn once its code has arrived.
  await page.waitForFunction(() => document.querySelector('[data-testid=app-main]')?.textContent.trim());
  return ms;
}

await check('boots to the frame on the practice desk', async (page) => {
  const ms = await bootToFrame(page);
  expectEqual(LANDINGS.includes(new URL(page.url()).pathname), true, 'landing');
  expectEqual(await page.getByTestId('pending-screen').count(), 0, 'a built screen at start');
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 10000 });
  expectEqual(await page.locator('nav[aria-label="Agency workspaces"]').count(), 1, 'sidebar');
  expectEqual(await page.getByTestId('plan-name').textContent(), 'Untitled', 'plan');
  writeFileSync(new URL('vel-browser-frame.png', artefacts), await page.screenshot());
  // Where the page's time went, from its own marks (ms since the page started).
  const phases = await page.evaluate(() =>
    performance
      .getEntriesByType('mark')
      .filter((m) => m.name.startsWith('vel:'))
      .map((m) => `${m.name.slice(4)} ${Math.round(m.startTime)}`)
      .join(', '),
  );
  console.log(`     page load to frame: ${ms} ms (${phases})`);
});

await check(`every route of the table resolves with no console error (${routes.length} routes)`, async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') consoleErrors.push(`${m.text()}`);
  });
  // Screens that read Vel's published feed get a stand-in with no observations, so the
  // sweep does not depend on the network.
  await page.route('https://velmoor.app/feed/v1/history.json', (route) =>
    route.fulfill({
      contentType: 'application/json',
      body: JSON.stringify({ generatedAt: '2026-03-31', windowDays: 366, observations: [] }),
    }),
  );
  await bootToFrame(page);
  const problems = [];
  // '/' is the start address: the boot check above and the way home below cover it.
  for (const { path, redirect } of routes.filter((r) => r.path !== '/')) {
    // The route has resolved once the address has stopped moving (redirects replace
    // it) and the screen drawn is the one for that address.
    const { landed, drawn } = await page.evaluate(async (p) => {
      window.history.pushState({}, '', p);
      window.dispatchEvent(new PopStateEvent('popstate'));
      let last = '';
      let stable = 0;
      for (let i = 0; i < 100 && stable < 3; i++) {
        await new Promise((ok) => setTimeout(ok, 50));
        const here = location.pathname + location.search;
        // A screen loaded on first use has drawn once its own route is on screen.
        const main = document.querySelector('[data-testid=app-main]');
        const shown = main?.querySelector('[data-route]')?.getAttribute('data-route');
        const drawn = !!main?.textContent.trim() && (!shown || shown === location.pathname);
        stable = here === last && drawn ? stable + 1 : 0;
        last = here;
      }
      const main = document.querySelector('[data-testid=app-main]');
      const drawnRoute = () => {
        const route = main.querySelector('[data-route]')?.getAttribute('data-route') ?? null;
        return main.textContent.trim() ? (route ?? location.pathname) : null;
      };
      // A screen loaded for the first time may take a moment to replace the last one.
      for (let i = 0; i < 100 && drawnRoute() !== location.pathname; i++) await new Promise((ok) => setTimeout(ok, 50));
      return { landed: last, drawn: drawnRoute() };
    }, path);
    // The gate sends the hidden routes to the one-page overview once it is built, else to the plan's home.
    const hidden = ['/accounts', '/easy-cash-flow', '/settings-app', '/plan-assumptions'];
    // Opened without a question, the question screen sends the user to the Meeting room's list.
    const toMeeting = ['/scenario-check', '/decisions'];
    const want = toMeeting.includes(path)
      ? '/agency/meeting'
      : hidden.includes(path)
        ? ['/zazeraz', '/overview-hub'].includes(landed)
          ? landed
          : '/zazeraz'
        : (redirect ?? path);
    if (landed !== want) problems.push(`${path} landed on ${landed}, not ${want}`);
    else if (hidden.includes(path) && (await page.getByTestId('pending-screen').count()))
      problems.push(`${path} landed on a pending page`);
    else if (drawn !== new URL(want, origin).pathname) problems.push(`${path} drew ${drawn}`);
  }
  if (problems.length) throw new Error(problems.join('; '));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('the page opened by its file name, as the desktop host opens it, lands on a built screen', async (page) => {
  await bootToFrame(page, '/index.html');
  // The frame is drawn by the window's first commit, not after a redirect from the file name.
  await page.waitForFunction(() => performance.getEntriesByName('vel:frame committed').length > 0);
  const marks = await page.evaluate(() =>
    Object.fromEntries(performance.getEntriesByType('mark').map((m) => [m.name, m.startTime])),
  );
  expectEqual(marks['vel:frame render'] <= marks['vel:frame committed'], true, 'frame in the first commit');
  await page.waitForURL((u) => LANDINGS.includes(u.pathname));
  await page.locator('[data-testid=app-main] [data-route]').first().waitFor();
  expectEqual(await page.getByTestId('pending-screen').count(), 0, 'pending page');
});

await check('an unknown address keeps the frame and offers a way home', async (page) => {
  await bootToFrame(page, '/no/such/screen');
  await page.getByTestId('not-found').waitFor();
  await page.getByRole('link', { name: 'Back to your plan →' }).click();
  await page.waitForURL((u) => LANDINGS.includes(u.pathname));
});

await check('the text-size and presentation attributes set the root font size', async (page) => {
  await bootToFrame(page);
  const size = (attrs) =>
    page.evaluate((a) => {
      const root = document.documentElement;
      root.removeAttribute('data-presenting');
      for (const [k, v] of Object.entries(a)) root.setAttribute(k, v);
      return getComputedStyle(root).fontSize;
    }, attrs);
  expectEqual(await size({ 'data-fontsize': 'sm' }), '12px', 'sm');
  expectEqual(await size({ 'data-fontsize': 'lg' }), '18px', 'lg');
  expectEqual(await size({ 'data-fontsize': 'xxl', 'data-presenting': '1' }), '27px', 'xxl presenting');
  expectEqual(await size({ 'data-fontsize': 'huge' }), '15px', 'unknown size');
  // rem-sized pieces of the screen grow with the root.
  const textSize = () =>
    page
      .locator('main .text-sm')
      .first()
      .evaluate((e) => getComputedStyle(e).fontSize);
  await size({ 'data-fontsize': 'sm' });
  const small = await textSize();
  await size({ 'data-fontsize': 'xxl' });
  const large = await textSize();
  expectEqual(`${small} → ${large}`, '10.5px → 21px', 'rem text');
});

await check('a stored text size is applied to the main window at start', async (page) => {
  await page.addInitScript(() =>
    localStorage.setItem('velmoor:window-appearance:v1', JSON.stringify({ uiTheme: 'dark', fontSize: 'lg' })),
  );
  await bootToFrame(page);
  expectEqual(await page.evaluate(() => document.documentElement.dataset.fontsize), 'lg', 'size');
  expectEqual(await page.evaluate(() => document.documentElement.dataset.theme), 'light', 'theme');
});

// Hubs, the quick plan builder, example plans and the plan files panel.
async function goTo(page, address) {
  await page.evaluate((a) => {
    window.history.pushState({}, '', a);
    window.dispatchEvent(new PopStateEvent('popstate'));
  }, address);
}

await check(
  'every hub lists its rows, each one opening its screen or saying why not, with no console error',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await bootToFrame(page);
    // The blank plan is in the simple view, so families it holds nothing of (rentals,
    // vehicles, children, heirs, a survivor scenario) are tidied away, and the practice
    // edition never lists the bookkeeping features or the app and assumption settings.
    const hubs = {
      '/overview-hub': 13,
      '/strategy-hub': 20,
      '/plan-data-hub': 8,
      '/people-hub': 11,
      '/what-if-hub': 9,
      '/charts-hub': 14,
      '/settings-hub': 4,
      '/product-info-hub': 10,
      '/start-a-plan': 3,
      '/manage-plans-hub': 4,
      '/agency-hub': 22,
      '/tools-hub': 11,
    };
    // Housing holds nothing either, but stays in view once the finding that reports it
    // missing has arrived; the counts are read after that.
    await goTo(page, '/plan-data-hub');
    await page.locator('[data-feature-id=housing]').waitFor();
    const counts = {};
    for (const path of Object.keys(hubs)) {
      await goTo(page, path);
      await page.locator(`[data-testid=feature-hub][data-route="${path}"]`).waitFor();
      counts[path] = await page.locator('[data-feature-id]').count();
      const dead = await page
        .locator('[data-feature-id][aria-disabled=true]')
        .evaluateAll((rowsEl) =>
          rowsEl.filter((r) => !/coming version|practice edition/.test(r.textContent)).map((r) => r.dataset.featureId),
        );
      expectEqual(dead.join(','), '', `${path} rows with neither a link nor a reason`);
    }
    expectEqual(JSON.stringify(counts), JSON.stringify(hubs), 'rows per hub');
    await goTo(page, '/tools-hub');
    await page.locator('[data-feature-id=notes-window]').waitFor();
    expectEqual(
      await page.locator('a[data-feature-id=notes-window]').getAttribute('href'),
      '/tools-hub?openNotes=1',
      'command row',
    );
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check('the feature map opens from the About hub and its filters narrow the matrix', async (page) => {
  await bootToFrame(page);
  await goTo(page, '/product-info-hub');
  await page.locator('a[data-feature-id=feature-map]').click();
  await page.locator('[data-testid=feature-map]').waitFor();
  const count = page.locator('[data-testid=feature-map-count]');
  const [shown, total] = (await count.textContent()).split(' of ').map(Number);
  expectEqual(shown, total, 'every entry shown at first');
  expectEqual(await page.locator('[data-testid=feature-map] tr[data-feature-id]').count(), total, 'matrix rows');
  await page.getByLabel('Couple-only features').check();
  const couples = Number((await count.textContent()).split(' of ')[0]);
  if (!(couples > 0 && couples < total)) throw new Error(`couple-only kept ${couples} of ${total}`);
  expectEqual(
    await page.locator('[data-testid=feature-map] tr[data-feature-id]').count(),
    couples,
    'rows after the filter',
  );
  // The sidebar folds to its icon rail and stays so; the top bar leads back to the hub.
  await page.getByRole('button', { name: 'Collapse to icons' }).click();
  expectEqual(await page.locator('nav[data-rail]').getAttribute('data-rail'), '1', 'rail');
  expectEqual(await page.evaluate(() => localStorage.getItem('velmoor:sidebar-rail:v1')), '1', 'stored rail');
  await page.locator('.take2-back-pill').click();
  await page.locator('[data-testid=feature-hub][data-route="/product-info-hub"]').waitFor();
});

await check('a hub row pins its feature for good, and a screen leads back to its hub', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await bootToFrame(page);
  await goTo(page, '/people-hub');
  // The Household hub opens on the family and legacy panel of the open plan.
  const family = page.getByRole('region', { name: 'Family and legacy plan context' });
  await family.getByRole('link', { name: 'Open estate and legacy planning' }).waitFor();
  expectEqual((await family.textContent()).includes('0 heirs or charities · 0 trusts'), true, 'legacy counts');
  await page.getByRole('button', { name: 'Pin Estate' }).click();
  await page.getByRole('button', { name: 'Unpin Estate' }).waitFor();
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:launcher-prefs:v1')));
  expectEqual(stored.pinnedFeatureIds.at(-1), 'estate', 'last pin');
  expectEqual(stored.pinnedFeatureIds.includes('home'), false, 'an always-present feature is never a pin');
  await page.reload();
  await page.getByRole('button', { name: 'Unpin Estate' }).waitFor();
  writeFileSync(new URL('vel-people-hub.png', artefacts), await page.screenshot());
  await page.locator('a[data-feature-id=estate]').click();
  const crumb = page.getByRole('navigation', { name: 'Breadcrumb' });
  await crumb.getByRole('link', { name: 'Household' }).waitFor();
  expectEqual(await crumb.locator('[aria-current=page]').textContent(), 'Estate snapshot', 'current page');
  writeFileSync(new URL('vel-estate-breadcrumb.png', artefacts), await page.screenshot());
  await crumb.getByRole('link', { name: 'Household' }).click();
  await page.locator('[data-testid=feature-hub][data-route="/people-hub"]').waitFor();
});

await check('the quick builder turns a few answers into a projected plan', async (page) => {
  await bootToFrame(page);
  await goTo(page, '/start-a-plan');
  await page.locator('a[data-feature-id=rapid-ready]').click();
  const modal = page.getByRole('dialog', { name: 'Quick Start — build my own plan' });
  await modal.waitFor();
  expectEqual(new URL(page.url()).search, '', 'the command leaves the address');
  const next = modal.getByRole('button', { name: 'Next' });
  expectEqual(await next.isDisabled(), true, 'Next before the people step is complete');
  await modal.getByLabel('Your name').fill('Jordan');
  await modal.getByLabel('Your date of birth').fill('1968-03-14');
  await next.click();
  expectEqual(await next.isDisabled(), true, 'Next before savings and spending');
  await modal.getByLabel('Savings balance').fill('400000');
  await modal.getByLabel('Estimated monthly retirement spending').fill('5000');
  await modal.getByRole('button', { name: '+ Add income' }).click();
  await modal.getByLabel('Income amount').fill('7000');
  await next.click();
  await next.click();
  await modal.getByRole('button', { name: '⚡ Build my plan' }).click();
  await page.waitForURL((u) => LANDINGS.includes(u.pathname));
  expectEqual(await page.getByTestId('plan-name').textContent(), "Jordan's Plan", 'plan');
  await goTo(page, '/overview-hub');
  const projection = await page.locator('[data-feature-id=projection]').textContent();
  if (!/\d+ years modeled \(\d{4}–\d{4}\)\./.test(projection)) throw new Error(`projection row: ${projection}`);
  await goTo(page, '/manage-plans');
  await page.getByText('Built a plan with Quick Start replaced the plan').waitFor();
});

// A couple built with Quick Start, then set apart on Individuals: Casey retires early,
// Jordan late. Each retirement year moves that person's own wages and no one else's.
// Assets and Housing then correct the 401(k) balance and the rent. The page's clock
// stands in 2026, the year of the reference data's federal and Illinois figures.
// Income worked by hand, in dollars of the year (wages rise with the plan's 2.5 %
// inflation from this year; no other income was named):
//   year        Jordan's wages             Casey's wages    income
//   Y           7,000 x 12 =  84,000       3,000 x 12 = 36,000   120,000
//   Y + 9       84,000 x 1.025^9 = 104,904.49   retired        104,904
// Y + 9 falls after Jordan's Quick Start retirement (Y + 8) and before the new one (Y + 10).
// The first projected year, 2026, married filing jointly in Illinois, both under 65:
//   federal   120,000 - 32,200 standard deduction = 87,800 taxable (IRS Rev. Proc. 2025-32)
//             10 % of 24,800 + 12 % of 63,000 = 2,480 + 7,560 = 10,040
//   Illinois  4.95 % of (120,000 - 2 x 2,925 exemption allowance) = 5,650.43 (35 ILCS 5/201, 5/204)
//   payroll   7.65 % of 120,000 = 9,180 (Social Security 6.2 % + Medicare 1.45 %, under the wage base)
//   spending  5,000 x 12 = 60,000; rent 1,200 x 12 = 14,400; employer premium 800 x 12 = 9,600
//   saved     120,000 - 10,040 - 5,650.43 - 9,180 - 60,000 - 14,400 - 9,600 = 11,129.57,
//             to the taxable bucket, then grown with the year at 5.5 %: 11,741.70
//   401(k)    450,000 x 1.055 = 474,750; investments 486,491.70
await check(
  'Quick Start for a couple, then Individuals, Income, Assets and Housing: the first year by hand',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.clock.setFixedTime(new Date('2026-06-15T12:00:00Z'));
    const Y = 2026;
    const money = (n) => `$${Math.round(n).toLocaleString('en-US')}`;
    await bootToFrame(page);
    await goTo(page, '/start-a-plan');
    await page.locator('a[data-feature-id=rapid-ready]').click();
    const modal = page.getByRole('dialog', { name: 'Quick Start — build my own plan' });
    await modal.waitFor();
    await modal.getByLabel('Your name').fill('Jordan');
    await modal.getByLabel('Your date of birth').fill('1968-03-14');
    await modal.getByLabel('Married').check();
    await modal.getByLabel("Spouse's name").fill('Casey');
    await modal.getByLabel("Spouse's date of birth").fill('1970-07-01');
    await modal.getByLabel('State of residence').selectOption('IL');
    await modal.getByLabel('Retirement year').selectOption(String(Y + 8));
    await modal.getByRole('button', { name: 'Next' }).click();
    await modal.getByRole('button', { name: '+ Add income' }).click();
    await modal.getByLabel('Income amount').nth(0).fill('7000');
    await modal.getByRole('button', { name: '+ Add income' }).click();
    await modal.getByLabel('Income amount').nth(1).fill('3000');
    await modal.getByLabel('Whose income').nth(1).selectOption('spouse');
    await modal.getByLabel('Savings type').selectOption('tax-deferred');
    await modal.getByLabel('Savings balance').fill('400000');
    await modal.getByLabel('Whose savings').selectOption('primary');
    await modal.getByLabel('Estimated monthly retirement spending').fill('5000');
    await modal.getByRole('button', { name: 'Next' }).click();
    await modal.getByRole('radio', { name: 'Rent', exact: true }).click();
    await modal.getByLabel('Rent per month').fill('1000');
    await modal.getByRole('radio', { name: 'Employer plan' }).click();
    await modal.getByLabel('Premium per month').fill('800');
    writeFileSync(new URL('vel-firstuse-quick-start.png', artefacts), await page.screenshot());
    await modal.getByRole('button', { name: 'Next' }).click();
    await modal.getByRole('button', { name: '⚡ Build my plan' }).click();
    await page.waitForURL((u) => LANDINGS.includes(u.pathname));
    expectEqual(await page.getByTestId('plan-name').textContent(), 'Jordan & Casey', 'plan');
    await goTo(page, '/overview-hub');
    await page.locator('[data-feature-id=projection]').first().waitFor();

    // Individuals: Casey retires three years from now, Jordan ten.
    const planBegins = async () =>
      (await page.locator('.take2-metric-strip').getByText('Plan begins').locator('..').innerText()).match(/\d{4}/)[0];
    // The address of a person's card opens that person.
    const edit = async (who, name) => {
      await goTo(page, `/individuals#de-individual-${who}`);
      await page.waitForFunction((n) => document.querySelector('input[aria-label="Name"]')?.value === n, name);
      return page.getByLabel('Retirement year');
    };
    const setYear = async (who, name, year) => {
      const field = await edit(who, name);
      await field.fill(String(year));
      await field.press('Tab');
      await page.getByText('✓ Saved').waitFor();
    };
    await goTo(page, '/individuals');
    expectEqual(await planBegins(), String(Y + 8), 'plan begins after Quick Start');
    await setYear('spouse', 'Casey', Y + 3);
    expectEqual(await planBegins(), String(Y + 3), 'plan begins with the earlier year');
    await setYear('primary', 'Jordan', Y + 10);
    expectEqual(await planBegins(), String(Y + 3), 'a later year does not move the start');
    expectEqual(await (await edit('spouse', 'Casey')).inputValue(), String(Y + 3), "Casey's year kept");
    writeFileSync(new URL('vel-firstuse-individuals.png', artefacts), await page.screenshot());

    // Income: each salary box holds its person's wages, ending the year before they retire.
    await goTo(page, '/income');
    const salaryLine = async (name, monthly) => {
      const box = page.getByLabel(`${name} — Salary or wages, monthly, today's dollars`);
      expectEqual(await box.inputValue(), monthly, `${name}'s salary`);
      return box.locator('xpath=ancestor::label/following-sibling::div[1]').innerText();
    };
    expectEqual(await salaryLine('Jordan', '7,000'), `Counted until ${Y + 9}, the year before they retire.`, 'Jordan');
    expectEqual(await salaryLine('Casey', '3,000'), `Counted until ${Y + 2}, the year before they retire.`, 'Casey');
    writeFileSync(new URL('vel-firstuse-income.png', artefacts), await page.screenshot());

    // Assets: the tax-deferred savings sit in Jordan's 401(k); the balance is corrected.
    await goTo(page, '/assets');
    const preTax = page.getByLabel("Pre-tax retirement, balance in today's dollars").first();
    await preTax.waitFor();
    expectEqual((await preTax.inputValue()).replace(/\D/g, ''), '400000', "Jordan's pre-tax savings");
    await preTax.fill('450000');
    await preTax.press('Tab');
    await page.locator('.take2-metric-strip').getByText('$450K', { exact: true }).waitFor();
    writeFileSync(new URL('vel-firstuse-assets.png', artefacts), await page.screenshot());

    // Housing: the rent Quick Start was given, corrected. A new plan opens on the essentials.
    await goTo(page, '/housing');
    const rent = page.getByRole('spinbutton', { name: 'Rent, per month' });
    await rent.waitFor();
    const amount = (text) => Number(text.replace(/[^0-9.]/g, ''));
    expectEqual(amount(await rent.inputValue()), 1000, 'rent from Quick Start');
    await rent.fill('1200');
    await rent.press('Tab');
    expectEqual(amount(await rent.inputValue()), 1200, 'rent corrected');
    writeFileSync(new URL('vel-firstuse-housing.png', artefacts), await page.screenshot());

    // The first projected year against the table above.
    await goTo(page, '/projection?tab=accumulation');
    const working = page.locator('table', { has: page.locator('th', { hasText: 'Contrib.' }) });
    await working.waitFor();
    const headers = await working.locator('thead th').allInnerTexts();
    // The tax-deferred savings sit in the 401(k) the sector question said it sets up.
    if (!headers.includes('401(k)')) throw new Error(`working-years columns: ${headers.join(', ')}`);
    const first = working.locator('tbody tr').first();
    const cell = async (h) => {
      if (!headers.includes(h)) throw new Error(`no ${h} column: ${headers.join(', ')}`);
      return first.locator('td').nth(headers.indexOf(h)).innerText();
    };
    expectEqual(await first.locator('td').nth(0).innerText(), String(Y), 'first projected year');
    const byHand = [
      ['Income', 120000],
      ['Tax', 10040 + 5650.43],
      ['401(k)', 474750],
      ['Taxable', 11741.7],
      ['Ending total', 486491.7],
    ];
    for (const [h, v] of byHand) expectEqual(await cell(h), money(v), `${h} in ${Y}`);
    await first.locator('td').nth(headers.indexOf('Tax')).getByRole('button').click();
    const taxDialog = page.getByRole('dialog', { name: `Tax breakdown — ${Y}` });
    const taxRow = (label) =>
      taxDialog.getByText(label, { exact: true }).locator('xpath=following-sibling::span[1]').innerText();
    expectEqual(await taxRow('Federal ordinary income'), money(10040), `federal tax in ${Y}`);
    expectEqual(await taxRow('State income'), money(5650.43), `state tax in ${Y}`);
    writeFileSync(new URL('vel-firstuse-first-year.png', artefacts), await page.screenshot());
    await page.keyboard.press('Escape');
    // The table reads its tab when it opens: leave it, then open it on the retirement years.
    await goTo(page, '/income');
    await goTo(page, '/projection?tab=retirement');
    const row = page.getByTestId('projection-table').locator(`tr[data-year="${Y + 9}"]`);
    await row.waitFor();
    expectEqual(
      await row.locator('td[data-col="Income"]').innerText(),
      money(84000 * 1.025 ** 9),
      `income in ${Y + 9}`,
    );
    writeFileSync(new URL('vel-firstuse-projection.png', artefacts), await page.screenshot());

    // Medical reads the cover Quick Start was given, and Medicare as charged from 65.
    await goTo(page, '/medical');
    await page.getByText('Health coverage — Jordan').waitFor();
    expectEqual(await page.getByText('Medicare not modeled').count(), 0, 'Medicare not modeled');
    expectEqual(
      await page.getByText('Nothing charged before Medicare — reads optimistic.').count(),
      0,
      'unknown cover',
    );
    writeFileSync(new URL('vel-firstuse-medical.png', artefacts), await page.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'loading an example plan puts its household in the top bar and its figures on the screens',
  async (page) => {
    await bootToFrame(page);
    await goTo(page, '/start-a-plan#examples');
    await page.getByRole('button', { name: 'Load Solo Mid-Career Saver' }).click();
    await page.getByRole('button', { name: 'Load example plan' }).click();
    await page.waitForURL((u) => LANDINGS.includes(u.pathname));
    expectEqual(await page.getByTestId('plan-name').textContent(), 'Solo Mid-Career Saver', 'top bar');
    await goTo(page, '/manage-plans');
    const metrics = await page.locator('.take2-metric-strip').textContent();
    if (!metrics.includes('People1') || !metrics.includes('Accounts3')) throw new Error(`metrics: ${metrics}`);
    await goTo(page, '/overview-hub');
    const projection = await page.locator('[data-feature-id=projection]').textContent();
    if (!projection.includes('years modeled (2051–')) throw new Error(`projection row: ${projection}`);
  },
);

await check('"+ New" keeps the open plan, which can be put back', async (page) => {
  await bootToFrame(page);
  await goTo(page, '/manage-plans');
  await page.getByRole('button', { name: '+ New' }).click();
  // The offered name is selected: typing replaces it.
  await page.getByLabel('Name for the new plan').waitFor();
  await page.keyboard.type('Second look');
  await page.getByRole('button', { name: 'Create plan' }).click();
  await page.getByTestId('plan-files-status').waitFor();
  expectEqual(
    await page.getByTestId('plan-files-status').textContent(),
    'Started a new plan "Second look". Use Save As to write it to a file.',
    'status',
  );
  expectEqual(await page.getByTestId('plan-name').textContent(), 'Second look', 'new plan');
  // A blank plan: one person and no accounts, not a filled sample household.
  const metrics = await page.locator('.take2-metric-strip').textContent();
  if (!metrics.includes('People1') || !metrics.includes('Accounts0')) throw new Error(`metrics: ${metrics}`);
  await page.getByRole('button', { name: 'Restore this copy' }).click();
  await page.getByRole('button', { name: 'Restore it' }).click();
  expectEqual(await page.getByTestId('plan-name').textContent(), 'Untitled', 'restored');
});

await check('the Notes and Calculators windows open, and "Save to Notes" reaches the plan', async (page) => {
  await bootToFrame(page);
  await goTo(page, '/tools-hub');
  await page.locator('a[data-feature-id=calculators]').waitFor();
  // The hub's row runs the main-window command, which opens the window as a pop-out page.
  const [calc] = await Promise.all([
    page.waitForEvent('popup'),
    page.locator('a[data-feature-id=calculators]').click(),
  ]);
  await calc.getByTestId('calculators-window').waitFor();
  expectEqual(await calc.getByRole('button', { name: '📝 Save to Notes' }).isDisabled(), true, 'nothing to save yet');
  for (const k of ['6', '0', '0', '×', '2', '=']) await calc.getByRole('button', { name: k, exact: true }).click();
  expectEqual(await calc.getByTestId('calc-display').textContent(), '1,200', 'display');
  await calc.getByRole('button', { name: '📝 Save to Notes' }).click();
  await calc.getByLabel('Description').fill('Gift sizing');
  await calc.getByRole('button', { name: 'Save', exact: true }).click();
  await calc.getByRole('button', { name: '✓ Saved' }).waitFor();
  await calc.getByRole('tab', { name: 'Mortgage' }).click();
  expectEqual(await calc.getByTestId('result-Monthly payment').textContent(), '$2,023', 'mortgage payment');
  const [notes] = await Promise.all([
    page.waitForEvent('popup'),
    page.locator('a[data-feature-id=notes-window]').click(),
  ]);
  await notes.getByTestId('notes-window').waitFor();
  const title = notes.getByLabel('Note title').first();
  await title.waitFor();
  expectEqual(await title.inputValue(), 'Gift sizing', 'note from the calculator');
  expectEqual(await notes.getByLabel('Note body').first().inputValue(), '600 × 2 = 1,200', 'body');
  await notes.getByRole('button', { name: '+ Add note' }).click();
  await notes.getByLabel('Note title').first().fill('Call the custodian');
  // The main window's plan holds both, newest first.
  await page.waitForFunction(() => {
    const doc = Object.values(localStorage).find((v) => v.includes('Call the custodian'));
    return doc && doc.indexOf('Call the custodian') < doc.indexOf('Gift sizing');
  });
  await calc.close();
  await notes.close();
});

// The household entry screens, on an example plan built by the core and stored as the
// open document before the page starts.
const householdCore = await (
  await import('../../src/core/wasm/velcore.mjs')
).default({
  wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)),
});
/**
 * A route of the plan's screens whose screen this build does not draw yet (it shows the pending page), or null.
 * The workspace rooms need an open household, and the hidden routes redirect, so neither is taken.
 */
function pendingRoute() {
  const routes = readFileSync(new URL('../../src/app/routeTable.ts', import.meta.url), 'utf8');
  const screens = readFileSync(new URL('../../src/app/AppRoutes.tsx', import.meta.url), 'utf8');
  const built = new Set([...screens.matchAll(/^\s+(\w+)(?:: |,)/gm)].map((m) => m[1]));
  for (const [, path, screen] of routes.matchAll(/\{ path: '([^']+)', target: s\('(\w+)'\)/g))
    if (!built.has(screen) && !/^\/(agency\/|settings-app|plan-assumptions)/.test(path)) return path;
  return null;
}

function exampleDocument(id, edit = (plan) => plan) {
  const m = householdCore;
  const put = (t) => {
    const n = m.lengthBytesUTF8(t) + 1;
    const p = m._malloc(n);
    m.stringToUTF8(t, p, n);
    return p;
  };
  const reply = JSON.parse(
    m.UTF8ToString(m._vel_call(put('buildExamplePlan'), put(JSON.stringify({ id, now: new Date().toISOString() })))),
  );
  // Card credentials of the examples would stop the page at the vault prompt.
  const plan = { ...reply.value.plan, accounts: { ...reply.value.plan.accounts, cards: [], bankAccounts: [] } };
  return JSON.stringify({ openDoc: { path: null }, plan: edit(plan) });
}
async function openWithExample(page, id, path, edit) {
  await page.addInitScript(
    (doc) => {
      if (sessionStorage.getItem('vel-seeded')) return;
      localStorage.setItem('velmoor:document:v1', doc);
      sessionStorage.setItem('vel-seeded', '1');
    },
    exampleDocument(id, edit),
  );
  await bootToFrame(page, path);
}

// Starting with no plan, with a saved plan and with a practice folder set each land on
// a built screen, and every link and hub row there opens one too.
for (const [start, seed] of [
  ['no plan', null],
  ['a saved plan', 'plan'],
  ['a practice folder', 'practice'],
]) {
  await check(
    `starting with ${start} lands on a built screen whose links never reach the pending page`,
    async (page) => {
      const consoleErrors = [];
      page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
      if (seed === 'plan') {
        await page.addInitScript(
          (doc) => {
            if (!sessionStorage.getItem('vel-seeded')) localStorage.setItem('velmoor:document:v1', doc);
            sessionStorage.setItem('vel-seeded', '1');
          },
          exampleDocument('comprehensive-couple', (p) => p),
        );
      }
      if (seed === 'practice')
        await page.addInitScript(() => localStorage.setItem('velmoor:agency-workspace:v1', '/practice'));
      await bootToFrame(page);
      const home = new URL(page.url()).pathname;
      await page.locator('[data-testid=app-main] [data-route]').first().waitFor();
      expectEqual(await page.getByTestId('pending-screen').count(), 0, `pending page at ${home}`);
      if (seed === 'plan')
        expectEqual((await page.getByTestId('plan-name').textContent()) !== 'Untitled', true, 'the saved plan opened');
      writeFileSync(new URL(`vel-browser-start-${seed ?? 'blank'}.png`, artefacts), await page.screenshot());
      const links = await page
        .locator('[data-testid=app-main] a[href^="/"]')
        .evaluateAll((as) => [...new Set(as.map((a) => a.getAttribute('href')))]);
      if (!links.length) throw new Error(`no links on ${home}`);
      const pending = [];
      for (const href of links) {
        await goTo(page, href);
        await page
          .waitForFunction(
            (p) => {
              const shown = document.querySelector('[data-testid=app-main] [data-route]')?.getAttribute('data-route');
              return shown && shown === location.pathname && shown !== p;
            },
            home,
            { timeout: 10000 },
          )
          .catch(() => {});
        if (await page.getByTestId('pending-screen').count()) pending.push(href);
        await goTo(page, home);
        await page.locator(`[data-testid=app-main] [data-route="${home}"]`).first().waitFor();
      }
      expectEqual(pending.join(', '), '', `links from ${home} to the pending page`);
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    },
  );
}

await check('"Not now" on the credential question holds for the open plan through its edits', async (page) => {
  const withCard = (plan) => ({
    ...plan,
    accounts: { ...plan.accounts, cards: [{ id: 'card1', name: 'Visa', lastFour: '4242' }] },
  });
  await openWithExample(page, 'comprehensive-couple', '/individuals', withCard);
  const question = page.getByText('Protect the account credentials in this plan');
  await question.waitFor();
  await page.getByRole('button', { name: 'Not now' }).click();
  await question.waitFor({ state: 'detached' });
  const name = page.getByLabel('Name', { exact: true });
  await name.fill('Bram E.');
  await name.press('Tab');
  await page.getByText('✓ Saved').waitFor();
  expectEqual(await question.count(), 0, 'the question after an edit');
});

await check('the people screen opens on an example plan and adds a child from the keyboard', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/individuals');
  await page.getByRole('heading', { name: 'Individuals' }).waitFor();
  expectEqual(await page.getByLabel('Name', { exact: true }).inputValue(), 'Bram', 'owner name');
  writeFileSync(new URL('vel-household-people.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: 'Add person' }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('dialog', { name: 'Add person' }).waitFor();
  // The spouse tile is disabled: this plan has one.
  expectEqual(await page.locator('[data-tile-id=spouse]').getAttribute('aria-disabled'), 'true', 'spouse tile');
  await page.locator('[data-tile-id=child]').focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('Enter'); // an empty name adds nothing
  await page.getByPlaceholder("Child's name").waitFor();
  await page.keyboard.type('Ada');
  await page.keyboard.press('Enter');
  await page.locator('[id^=de-child-]').waitFor();
  expectEqual(new URL(page.url()).searchParams.get('tab'), 'children', 'children area');
  const header = await page.locator('[id^=de-child-]').textContent();
  if (!header.includes('Ada') || !header.includes('college window')) throw new Error(`child card: ${header}`);
  writeFileSync(new URL('vel-household-children.png', artefacts), await page.screenshot());
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('an income entered by source lowers what the plan draws from investments', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/income');
  await page.getByRole('heading', { name: 'Income', exact: true }).waitFor();
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('button', { name: 'By source' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  const drawn = page.locator('[data-training-id=training-income-drawn] strong');
  await drawn.waitFor();
  const before = await drawn.textContent();
  const box = page.getByLabel("Bram — Other income, monthly, today's dollars");
  await box.focus();
  await page.keyboard.type('3000');
  await page.keyboard.press('Tab');
  await page.getByText('You have income the boxes above cannot hold').waitFor();
  await page.waitForFunction(
    (b) => document.querySelector('[data-training-id=training-income-drawn] strong')?.textContent !== b,
    before,
  );
  const money = (t) => Number(t.replace(/[$,]/g, ''));
  const after = await drawn.textContent();
  if (!(money(after) < money(before))) throw new Error(`drawn ${before} → ${after}`);
  writeFileSync(new URL('vel-household-income-sources.png', artefacts), await page.screenshot());
  // Stream by stream, the new entry is listed with the others and the charts draw.
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('button', { name: 'Stream by stream' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  await page.locator('#de-income-inc-primary-other').waitFor();
  writeFileSync(new URL('vel-household-income-streams.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: 'Chart' }).click();
  await page.getByRole('dialog', { name: 'Income Charts' }).locator('.recharts-bar-rectangle').first().waitFor();
  writeFileSync(new URL('vel-household-income-charts.png', artefacts), await page.screenshot());
});

// Plan model: a rate edit is a plan edit, so the projection is made again at once; the
// per-year editor's segments come from the core and stop at the horizon's final year.
await check('plan model settings: a rate edit re-projects and segments stop at the final year', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/projection');
  const table = page.getByTestId('projection-table');
  await table.waitFor();
  const before = await table.innerText();
  await goWithin(page, '/settings');
  await page.getByRole('heading', { level: 1, name: /Plan model/ }).waitFor();
  await page.getByRole('button', { name: /Rate Assumptions/ }).click();
  const ror = page.getByLabel('Rate of Return constant rate');
  await ror.fill('7.5');
  await ror.press('Tab');
  await page.getByText('✓ Saved').waitFor();
  const metrics = await page.locator('.take2-metric-strip').innerText();
  if (!metrics.includes('7.5%')) throw new Error(`header: ${metrics}`);
  // Per-year: two segments on the example's horizon, the second at half of it.
  await page.getByRole('radio', { name: 'Per-year schedule' }).first().click();
  const add = page.getByRole('button', { name: '+ Add segment' });
  await add.click();
  await page.getByLabel('Rate of Return segment 2 rate').waitFor();
  const start = page.getByLabel('Rate of Return segment 2 start offset');
  await start.fill('99');
  await start.press('Tab');
  writeFileSync(new URL('vel-settings-plan-model.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.waitForFunction(() =>
    [...document.querySelectorAll('button')].some((b) => b.disabled && b.textContent === '+ Add segment'),
  );
  await goWithin(page, '/projection');
  await table.waitFor();
  const after = await table.innerText();
  if (after === before) throw new Error('the projection did not change after the rate edit');
});

// Validation lists the register by kind; the notices screen reads the list the build
// wrote and filters it by licence.
await check('validation and third-party notices screens', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/validation');
  await page.getByRole('heading', { level: 1, name: /Validation/ }).waitFor();
  await page.getByRole('heading', { name: 'Not modeled' }).waitFor();
  await page.getByRole('button', { name: /Payroll tax is charged/ }).click();
  await page.getByText('Source:').first().waitFor();
  // The state-tax evidence is counted at the build from the shipped states domain.
  const states = page.getByTestId('validation-state-coverage');
  const levy = await states.getByRole('row', { name: /Levy an ordinary income tax/ }).innerText();
  if (!/\t\d+$/.test(levy.trim())) throw new Error(`state-tax row: ${levy}`);
  await page.getByText(/Jurisdictions with no income tax \(AK, /).waitFor();
  // The thresholds left out of the boundary table say why, once opened.
  await page.getByText('Thresholds deliberately not in this table, and why').click();
  await page.getByText(/^Federal and state income-tax brackets — each rate applies/).waitFor();
  writeFileSync(new URL('vel-settings-validation.png', artefacts), await page.screenshot({ fullPage: true }));
  await goWithin(page, '/third-party-notices');
  const filter = page.getByPlaceholder('Filter by package or license…');
  await filter.waitFor();
  await page.getByRole('link', { name: 'react', exact: true }).waitFor();
  await filter.fill('apache');
  await page.getByRole('cell', { name: 'libssl3' }).waitFor();
  if (await page.getByRole('link', { name: 'react', exact: true }).count())
    throw new Error('MIT row shown for "apache"');
  writeFileSync(new URL('vel-settings-notices.png', artefacts), await page.screenshot());
});

await check('a stream added through the income catalogue opens ready to edit', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'pension-couple', '/income');
  await page.getByRole('button', { name: /Add income/ }).click();
  await page.getByLabel('Search the catalog').fill('rail');
  expectEqual(await page.locator('[data-tile-id]').count(), 2, 'railroad tiles');
  await page.locator('[data-tile-id=railroad-tier2]').click();
  await page.getByLabel('Monthly amount').fill('1200');
  await page.getByRole('button', { name: 'Add to plan' }).click();
  const row = page.locator('article', { hasText: 'Railroad Retirement — Tier II' });
  await row.getByLabel('Escalation', { exact: true }).waitFor();
  expectEqual(await row.getByLabel('Escalation', { exact: true }).inputValue(), 'rrb-tier2-cola', 'Tier II COLA');
});

await check('Income offers only the sections it has content for and hides one chosen off', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'pension-couple', '/income');
  await page.getByRole('heading', { name: 'Income', exact: true }).waitFor();
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('button', { name: 'Stream by stream' }).click();
  await page.locator('#income-pensions').waitFor();
  await page.locator('[data-training-id=training-income-sections-button]').click();
  const dialog = page.getByRole('dialog', { name: 'Income — choose sections' });
  // This household has no rental, so the rental note has nothing to show.
  const rental = dialog.getByRole('checkbox', { name: /Rental income note/ });
  expectEqual(await rental.isDisabled(), true, 'rental note unavailable');
  await dialog.getByText('Appears after at least one rental property is configured.').waitFor();
  await dialog.getByRole('checkbox', { name: /Pensions & Annuities/ }).uncheck();
  await page.locator('#income-pensions').waitFor({ state: 'detached' });
  writeFileSync(new URL('vel-household-income-sections.png', artefacts), await page.screenshot());
  await dialog.getByRole('button', { name: 'Close the income sections chooser' }).click();
  await dialog.waitFor({ state: 'detached' });
  const label = await page.locator('[data-training-id=training-income-sections-button]').getAttribute('aria-label');
  expectEqual(label, 'Income sections, 1 sections hidden', 'button');
});

await check('an account and an equity grant added on the assets screen keep the plan projecting', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/assets');
  const total = page.locator('[data-training-id=training-assets-total] .take2-metric-strip__value');
  await total.waitFor();
  const before = await total.textContent();
  writeFileSync(new URL('vel-household-assets.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: /Add account/ }).click();
  await page.locator('[data-tile-id="investment:roth-ira"]').click();
  // A Roth IRA has one owner: no "Joint" choice, the first person chosen.
  const owners = page.locator('[role=group][aria-label=Owner] button');
  await owners.first().waitFor();
  expectEqual((await owners.allTextContents()).join(' '), 'Bram Calla', 'owner choices');
  expectEqual(await owners.first().getAttribute('aria-pressed'), 'true', 'first person chosen');
  await page.getByLabel('Current balance').fill('500000');
  await page.keyboard.press('Enter');
  await page.locator('[id^=de-investment-inv-]').waitFor();
  await page.waitForFunction(
    (b) =>
      document.querySelector('[data-training-id=training-assets-total] .take2-metric-strip__value')?.textContent !== b,
    before,
  );
  await page.getByRole('button', { name: '+ RSU grant', exact: true }).click();
  await page.locator('[id^=de-equity-rsu-]').waitFor();
  // The new grant leaves a plan the core still projects: the chart draws.
  await page.getByRole('button', { name: 'Chart' }).click();
  await page.getByRole('dialog', { name: 'Investments & Assets' }).locator('.recharts-line').first().waitFor();
  writeFileSync(new URL('vel-household-assets-chart.png', artefacts), await page.screenshot());
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('the investments chart starts this year, with the working years before retirement', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const thisYear = new Date().getFullYear();
  await openWithExample(page, 'comprehensive-couple', '/assets', (plan) => ({
    ...plan,
    retirement: { ...plan.retirement, startYear: thisYear + 4 },
  }));
  await page.locator('[data-training-id=training-assets-total]').waitFor();
  await page.getByRole('button', { name: 'Chart' }).click();
  const dialog = page.getByRole('dialog', { name: 'Investments & Assets' });
  await dialog.locator('.recharts-line').first().waitFor();
  const tick = dialog.locator('.recharts-cartesian-axis-tick-value');
  await tick.first().waitFor();
  const years = (await tick.allTextContents()).filter((t) => /^\d{4}$/.test(t));
  expectEqual(years[0], String(thisYear), 'first year drawn');
  writeFileSync(new URL('vel-household-investments-before-retirement.png', artefacts), await page.screenshot());
});

await check(
  'the estate screen reads the projected estate, and a directed asset reaches the heir-share chart',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 800 });
    await openWithExample(page, 'high-net-worth-trusts', '/estate');
    await page.getByRole('heading', { name: 'Estate planning' }).waitFor();
    const story = page.locator('[data-training-id=training-estate-story] .take2-metric-strip__value');
    if (!/^\$[\d,]+$/.test(await story.textContent())) throw new Error(`estate figure: ${await story.textContent()}`);
    await page.getByText("Estate may also exceed NY's state estate-tax exemption").waitFor();
    writeFileSync(new URL('vel-household-estate.png', artefacts), await page.screenshot());
    // A new heir, named, becomes one line of the reading.
    await page.locator('[data-training-id=training-add-heir-button]').click();
    await page.getByLabel('Name', { exact: true }).last().fill('Juniper');
    await page.keyboard.press('Enter');
    await page.locator('[data-training-id=training-estate-heirs-door]').click();
    await page.getByText('Juniper', { exact: true }).waitFor();
    const directions = page.getByRole('group', { name: 'Plan / Estate summary' });
    // Two children and a charity in the example, and now Juniper.
    if (!(await directions.textContent()).includes('4 heirs')) throw new Error('named heirs not counted');
    // Directing the brokerage account to her puts her in the heir-share chart.
    await page.getByRole('button', { name: 'View controls', exact: true }).click();
    await page.getByRole('button', { name: 'Trusts and allocation' }).click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
    await page.locator('[data-training-id=training-estate-assignment-door]').click();
    await page.getByRole('button', { name: 'Allocate Joint Brokerage to heirs' }).click();
    await page.getByLabel('Joint Brokerage: add a beneficiary').selectOption({ label: 'Juniper' });
    const share = page.getByLabel('Joint Brokerage: Juniper share');
    await share.fill('100');
    await share.press('Enter');
    await page.locator('#estate-sankey [role=button]').click();
    await page.locator('[data-testid=estate-sankey] text', { hasText: 'Juniper' }).waitFor();
    await page.locator('#estate-sankey').scrollIntoViewIfNeeded();
    writeFileSync(new URL('vel-household-estate-sankey.png', artefacts), await page.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check("an heir's hand-over plan previews its seed from the projection, year by year", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'high-net-worth-trusts', '/estate');
  await page.getByRole('heading', { name: 'Estate planning' }).waitFor();
  await page.locator('[data-training-id=training-estate-heirs-door]').click();
  await page.locator('[data-training-id=training-create-flowthru-button]').first().click();
  const dialog = page.getByRole('dialog', { name: /^Create FlowThru plan for / });
  const total = dialog.getByTestId('flowthru-total');
  await total.waitFor();
  const amount = async () => Number((await total.textContent()).replace(/[^\d]/g, ''));
  const last = await amount();
  if (!(last > 0)) throw new Error(`seed total ${await total.textContent()}`);
  // Seeded from the first projected year instead of the last, the heir starts with less.
  const year = dialog.getByLabel('Seed starting amounts from year');
  await year.selectOption({ index: 0 });
  await page.waitForFunction(
    ([el, before]) => Number(el.textContent.replace(/[^\d]/g, '')) !== before,
    [await total.elementHandle(), last],
  );
  if (!((await amount()) < last)) throw new Error(`first-year seed ${await amount()} not below ${last}`);
  // The page alone cannot write the file beside the plan.
  expectEqual(await dialog.getByRole('button', { name: 'Create FlowThru plan' }).isDisabled(), true, 'create');
  writeFileSync(new URL('vel-household-flowthru.png', artefacts), await page.screenshot());
  await dialog.getByRole('button', { name: 'Cancel' }).click();
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  "the built-in household opens its heir's linked plan and returns, without touching a file",
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openWithExample(page, 'flowthru-root-couple', '/estate');
    await page.getByRole('heading', { name: 'Estate planning' }).waitFor();
    await page.locator('[data-training-id=training-estate-heirs-door]').click();
    await page.getByRole('button', { name: 'Open FlowThru plan →' }).click();
    await page.getByTestId('plan-name').filter({ hasText: "Sable's FlowThru plan" }).waitFor();
    writeFileSync(new URL('vel-household-flowthru-heir.png', artefacts), await page.screenshot());
    await page.getByRole('button', { name: '↩ Return to root plan' }).click();
    await page.getByTestId('plan-name').filter({ hasText: 'FlowThru Root Couple' }).waitFor();
    expectEqual(await page.getByRole('button', { name: '↩ Return to root plan' }).count(), 0, 'pill gone');
  },
);

await check(
  "an heir plan's return pill drags aside, keeps its place over a reload, and a short press returns",
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openWithExample(page, 'flowthru-heir-avery', '/estate');
    const pill = page.getByRole('button', { name: '↩ Return to root plan' });
    await pill.waitFor();
    // The splash lies over the page until it has faded out: a press before then is its.
    const splashGone = () => page.getByTestId('splash').waitFor({ state: 'detached', timeout: 15000 });
    await splashGone();
    const frame = await page.getByTestId('flowthru-frame').evaluate((e) => getComputedStyle(e).boxShadow);
    if (!frame.includes('rgba(220, 38, 38, 0.55)')) throw new Error(`frame ${frame}`);
    const box = async () => {
      const b = await pill.boundingBox();
      return { x: Math.round(b.x), y: Math.round(b.y), w: Math.round(b.width), h: Math.round(b.height) };
    };
    const start = await box();
    expectEqual(start.x, 24, 'starts at the left');
    expectEqual(start.y + start.h, 800 - 24, 'starts at the bottom');
    // A drag moves it and is not taken for a click.
    await page.mouse.move(start.x + 20, start.y + 10);
    await page.mouse.down();
    await page.mouse.move(start.x + 320, start.y - 290, { steps: 8 });
    await page.mouse.up();
    const moved = await box();
    expectEqual(`${moved.x},${moved.y}`, `${start.x + 300},${start.y - 300}`, 'dragged place');
    expectEqual(await pill.count(), 1, 'still on the heir plan');
    // Dragged past the window's corner it stays whole inside it.
    await page.mouse.move(moved.x + 10, moved.y + 10);
    await page.mouse.down();
    await page.mouse.move(2000, 2000, { steps: 5 });
    await page.mouse.up();
    const corner = await box();
    expectEqual(`${corner.x + corner.w},${corner.y + corner.h}`, '1280,800', 'clamped to the corner');
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:flowthru-pill-position:v1')));
    expectEqual(`${Math.round(stored.x)},${Math.round(stored.y)}`, `${corner.x},${corner.y}`, 'stored place');
    await page.reload();
    await pill.waitFor();
    await splashGone();
    expectEqual(JSON.stringify(await box()), JSON.stringify(corner), 'place after reload');
    writeFileSync(new URL('vel-household-flowthru-pill.png', artefacts), await page.screenshot());
    // A press that moves 4 px or less is a click.
    await page.mouse.move(corner.x + 20, corner.y + 10);
    await page.mouse.down();
    await page.mouse.move(corner.x + 24, corner.y + 6);
    await page.mouse.up();
    await page.getByTestId('plan-name').filter({ hasText: 'FlowThru Root Couple' }).waitFor();
    expectEqual(await pill.count(), 0, 'pill gone');
  },
);

await check(
  'outside the desktop app the return pill of a file-backed heir plan says why it cannot go back',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const doc = JSON.parse(exampleDocument('flowthru-heir-avery'));
    doc.plan.meta.flowThruOf = { rootPath: '/plans/Root.velplan.json', heirId: doc.plan.meta.flowThruOf.heirId };
    await page.addInitScript((text) => localStorage.setItem('velmoor:document:v1', text), JSON.stringify(doc));
    await bootToFrame(page, '/estate');
    await page.getByRole('button', { name: '↩ Return to root plan' }).click();
    await page
      .getByRole('status')
      .filter({
        hasText: 'Returning to the root plan needs the desktop app — it reopens the linked file on your machine.',
      })
      .waitFor();
    expectEqual(await page.getByRole('button', { name: '↩ Return to root plan' }).count(), 1, 'still on the heir plan');
  },
);

await check("a plan's notes alerting today show one at a time under the top bar until dismissed", async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const doc = JSON.parse(exampleDocument('single-retiree'));
  const note = (id, title, body, over = {}) => ({
    id,
    title,
    body,
    status: 'Active',
    alertAtStartup: true,
    alertStart: null,
    alertStop: null,
    atDeathOf: null,
    createdAt: '2026-01-01T00:00:00.000Z',
    ...over,
  });
  doc.plan.notes = [
    note('n1', 'Call the custodian', 'About the RMD'),
    note('n2', '', ''),
    note('n3', 'Later', '', { alertStart: '2999-01-01' }),
    note('n4', 'Silent', '', { alertAtStartup: false }),
  ];
  await page.addInitScript((text) => localStorage.setItem('velmoor:document:v1', text), JSON.stringify(doc));
  await bootToFrame(page, '/estate');
  const banner = page.getByRole('status').filter({ hasText: 'View notes →' });
  await banner.waitFor();
  expectEqual(
    (await banner.locator('div').first().textContent()).trim(),
    'Call the custodian — About the RMD+ 1 more',
    'first',
  );
  writeFileSync(new URL('vel-notes-reminder.png', artefacts), await page.screenshot());
  await banner.getByRole('button', { name: 'Dismiss' }).click();
  expectEqual((await banner.locator('div').first().textContent()).trim(), 'Reminder', 'second');
  await banner.getByRole('button', { name: 'Dismiss' }).click();
  await banner.waitFor({ state: 'detached' });
});

await check('in the desktop app a household plan names the heirs whose linked files are gone', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  // A stand-in for the desktop host: the heir files are not on disk, and what this check
  // does not need is refused as the host refuses a command.
  await page.addInitScript(() => {
    const answers = {
      'plugin:fs|exists': () => false,
      'plugin:event|listen': () => 1,
      'plugin:event|unlisten': () => null,
      'plugin:event|emit': () => null,
      'plugin:event|emit_to': () => null,
      'plugin:path|resolve_directory': () => '/nowhere/appdata',
      get_platform_info: () => ({ os: 'linux', arch: 'x86_64', family: 'unix' }),
      lock_identity: () => ({ user: 'test', host: 'test', os: 'linux' }),
      show_main_window: () => null,
    };
    window.asked = [];
    window.webkit = {
      messageHandlers: {
        vel: {
          postMessage: async ({ cmd, args }) => {
            window.asked.push([cmd, args]);
            return cmd in answers ? { ok: true, value: answers[cmd](args) } : { ok: false, error: 'Not here.' };
          },
        },
      },
    };
  });
  const doc = JSON.parse(exampleDocument('flowthru-root-couple'));
  const link = (heirId, name) => ({
    heirId,
    path: `/plans/Root.flowthru.${name}.velplan.json`,
    sourceYear: 2040,
    createdAt: '2026-01-01T00:00:00.000Z',
  });
  const heirs = doc.plan.heirs.filter((h) => !h.isCharity);
  doc.plan.meta.flowThru = [link(heirs[0].id, 'first'), ...doc.plan.meta.flowThru];
  await page.addInitScript((text) => {
    if (sessionStorage.getItem('vel-seeded')) return;
    // A practice folder is already chosen, so the desktop app's first-run gate stays shut.
    localStorage.setItem('velmoor:agency-workspace:v1', '/practice');
    localStorage.setItem('velmoor:document:v1', text);
    sessionStorage.setItem('vel-seeded', '1');
  }, JSON.stringify(doc));
  await bootToFrame(page, '/estate');
  const notice = page.getByRole('status').filter({ hasText: 'FlowThru file missing' });
  await notice.waitFor();
  // The built-in example's own link is no file and is not reported.
  expectEqual(
    (await notice.textContent()).replace('FlowThru file missing', ''),
    `${heirs[0].name}'s FlowThru file couldn't be found on disk — it may have been moved, renamed, or deleted` +
      " outside the app. Open the Estate screen's Heirs card to recreate it if needed.✕",
    'notice',
  );
  writeFileSync(new URL('vel-household-flowthru-missing.png', artefacts), await page.screenshot());
  await notice.getByRole('button', { name: 'Dismiss' }).click();
  await notice.waitFor({ state: 'detached' });
  const looked = await page.evaluate(() =>
    window.asked.filter(([c]) => c === 'plugin:fs|exists').map(([, a]) => a.path),
  );
  if (!looked.includes('/plans/Root.flowthru.first.velplan.json')) throw new Error(`asked ${looked.join(', ')}`);
});

await check('Assets hides a section chosen off and says how many are hidden', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/assets');
  await page.getByRole('heading', { name: 'Assets & accounts' }).waitFor();
  const depth = page.getByRole('group', { name: 'Asset detail level' });
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  if (await depth.count()) await depth.getByRole('button', { name: 'Account by account' }).click();
  await page.locator('#assets-cash-savings').waitFor();
  await page.getByRole('button', { name: 'Assets sections, all sections shown' }).click();
  const dialog = page.getByRole('dialog', { name: 'Assets — choose sections' });
  await dialog.getByRole('checkbox', { name: /Cash & Savings Accounts/ }).uncheck();
  await page.locator('#assets-cash-savings').waitFor({ state: 'detached' });
  writeFileSync(new URL('vel-household-assets-sections.png', artefacts), await page.screenshot());
  await dialog.getByRole('button', { name: 'Done' }).click();
  await page.getByRole('button', { name: 'Assets sections, 1 sections hidden' }).waitFor();
  // The choice is the plan's: it is in the stored document.
  const doc = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1')));
  expectEqual(doc.plan.settings.screenSections['velmoor:assets-section-prefs:v1'].cash, false, 'stored choice');
  await page.getByRole('button', { name: 'Assets sections, 1 sections hidden' }).click();
  await dialog.getByRole('button', { name: 'Show all sections' }).click();
  await page.locator('#assets-cash-savings').waitFor();
});

await check('a plan that hides its rentals and equity grants leaves them off the hub and Assets', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/plan-data-hub', (plan) => ({
    ...plan,
    settings: { ...plan.settings, hiddenFamilies: ['rental', 'equity-comp'] },
  }));
  await page.locator('[data-testid=feature-hub][data-route="/plan-data-hub"]').waitFor();
  await page.locator('[data-feature-id=income]').waitFor();
  expectEqual(await page.locator('[data-feature-id=rental]').count(), 0, 'rental row');
  expectEqual(await page.locator('[data-feature-id=payment-types]').count(), 0, 'payment-types row');
  writeFileSync(new URL('vel-hub-hidden-family.png', artefacts), await page.screenshot());
  await goTo(page, '/assets');
  await page.getByRole('heading', { name: 'Assets & accounts' }).waitFor();
  const depth = page.getByRole('group', { name: 'Asset detail level' });
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  if (await depth.count()) await depth.getByRole('button', { name: 'Account by account' }).click();
  await page.locator('#assets-cash-savings').waitFor();
  await page.locator('#assets-insurance-policies').waitFor();
  expectEqual(await page.locator('#assets-equity-compensation').count(), 0, 'equity section');
  writeFileSync(new URL('vel-assets-hidden-family.png', artefacts), await page.screenshot());
  // The plan still holds its rentals, but the Income screen's rental note follows the family.
  await goTo(page, '/income');
  await page.getByRole('heading', { name: 'Income', exact: true }).waitFor();
  await page.locator('[data-training-id=training-income-total]').waitFor();
  expectEqual(await page.getByText(/is modeled on the Assets screen, not here/).count(), 0, 'rental note');
  // The Search window still finds the hidden screen, says why it is hidden, and "Show it" brings the family back.
  const [search] = await Promise.all([page.waitForEvent('popup'), goTo(page, '/income?openSearch=1')]);
  await search.getByLabel('Search Vel').fill('rental property');
  const hidden = search.locator('li', { has: search.getByTestId('search-hidden-note') }).first();
  await hidden.waitFor();
  writeFileSync(new URL('vel-search-hidden-note.png', artefacts), await search.screenshot());
  await hidden.locator('a').click();
  await page.waitForURL((u) => !u.searchParams.has('reveal') && u.pathname !== '/income', { timeout: 15000 });
  await page.waitForFunction(
    () => !JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.settings.hiddenFamilies.includes('rental'),
  );
  const kept = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1')));
  expectEqual(kept.plan.settings.hiddenFamilies.join(), 'equity-comp', 'families still hidden');
  await search.close();
});

await check('Income warns when a claim before full retirement age overlaps earned income', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  // Bram, born in 1958 (full retirement age 66 and 8 months), claims at 62 and keeps a job.
  await openWithExample(page, 'comprehensive-couple', '/income', (plan) => {
    const ss = plan.income.find((e) => e.taxTreatment === 'social-security' && e.attributedTo === 'primary');
    const job = {
      ...ss,
      id: 'job',
      description: 'Consulting',
      taxTreatment: 'ordinary',
      category: 'employment',
      startYear: 2000,
      stopYear: null,
      escalation: { kind: 'inflation' },
      ssaPia: null,
      ssaClaimAge: null,
      ssaClaimAgeMonths: null,
    };
    return {
      ...plan,
      individuals: plan.individuals.map((p, i) => (i === 0 ? { ...p, dateOfBirth: '1958-05-01' } : p)),
      income: [...plan.income.map((e) => (e === ss ? { ...e, ssaClaimAge: 62, ssaClaimAgeMonths: null } : e)), job],
    };
  });
  const warning = page.getByRole('region', { name: 'SSA earnings test' });
  await warning.getByText('SSA earnings test is reducing Social Security benefits in this plan').waitFor();
  await warning
    .getByText('Bram claims SS at 62 (before FRA of 66 yrs 8 mo) while still earning from: Consulting.')
    .waitFor();
  await warning.getByText('Adjust the annual limit').click();
  const limit = warning.getByLabel('Annual earnings limit ($):');
  await limit.fill('30000');
  await limit.press('Enter');
  await warning.getByText('$1 withheld per $2 earned above $30,000').waitFor();
  const doc = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1')));
  expectEqual(doc.plan.retirement.ssaEarningsTestAnnualLimit, 30000, 'stored limit');
  expectEqual(
    await warning.getByRole('link', { name: 'SSA reference →' }).getAttribute('href'),
    'https://www.ssa.gov/benefits/retirement/planner/whileworking.html',
    'reference link',
  );
  writeFileSync(new URL('vel-income-earnings-test.png', artefacts), await page.screenshot());
});

await check('the charitable comparison projects every way of funding the same gift', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/charitable');
  await page.getByRole('heading', { name: 'Charitable giving' }).waitFor();
  await page.getByLabel('Annual giving').fill('12000');
  await page.getByLabel('Annual giving').press('Enter');
  await page.locator('[data-training-id=training-charitable-run]').click();
  const rows = page.locator('[data-testid=charitable-rows] tbody tr');
  await rows.first().waitFor();
  expectEqual(await rows.count(), 3, 'funding rows');
  // 12,000 a year over the 32-year horizon, the same in every row.
  const delivered = await rows.locator('td:last-child').allTextContents();
  expectEqual(delivered.join(' '), '$384,000 $384,000 $384,000', 'delivered to charity');
  writeFileSync(new URL('vel-household-charitable.png', artefacts), await page.screenshot());
});

await check('an at-death action tracked as a note shows as tracked', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/at-death');
  await page.getByRole('heading', { name: 'At-death checklist' }).waitFor();
  const first = page.locator('[data-testid=at-death-action]').first();
  await first.getByRole('button', { name: '+ Track' }).click();
  await first.getByText('✓ Tracked').waitFor();
  writeFileSync(new URL('vel-household-at-death.png', artefacts), await page.screenshot());
});

await check('a pasted statement line updates the one account it names, and an ambiguous one nothing', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'comprehensive-couple', '/quick-entry');
  await page.getByRole('heading', { name: 'Quick entry' }).waitFor();
  await page.getByLabel('Paste account names and balances').fill('Joint Brokerage\t333,000\nIRA 1,000');
  const preview = page.locator('[data-testid=paste-preview]');
  await preview.getByText('Fits more than one account').waitFor();
  await page.getByRole('button', { name: 'Apply 1 balance' }).click();
  await page.getByText('Saved 1 balance.').waitFor();
  expectEqual(await page.getByLabel('New balance for Joint Brokerage').inputValue(), '333,000.00', 'brokerage balance');
  expectEqual(await page.getByLabel('New balance for Roth IRA').inputValue(), '95,000.00', 'Roth IRA untouched');
  writeFileSync(new URL('vel-household-quick-entry.png', artefacts), await page.screenshot());
});

await check('a ticked foreign-currency box keeps the plan valid until a currency is chosen', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'pension-couple', '/income');
  await page.getByRole('heading', { name: 'Income', exact: true }).waitFor();
  const row = page.locator('article', { hasText: 'County pension' });
  await row.locator('button[aria-expanded]').first().click();
  const field = row.locator('[data-testid=foreign-currency]');
  await field.getByLabel('This amount originated in another currency').check();
  await field.getByLabel('Currency', { exact: true }).waitFor();
  // Nothing is written until a code is chosen: the stored plan still reads back.
  await page.waitForTimeout(600);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('velmoor:document:v1') ?? '{}'));
  const flagged = (stored.plan?.income ?? []).filter((s) => s.foreignCurrency);
  expectEqual(flagged.length, 0, 'records without a code');
  await field.getByLabel('Currency', { exact: true }).selectOption('GBP');
  await field.getByLabel('Amount in GBP').waitFor();
  writeFileSync(new URL('vel-household-currency-field.png', artefacts), await page.screenshot());
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('an account funded as a share of pay stores the share and its tiered match', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openWithExample(page, 'college-bound-kids', '/assets');
  await page.getByText('Investment Accounts').click();
  await page.locator('button[aria-label^=Open]').first().click();
  await page.getByRole('button', { name: '% of income' }).click();
  const share = page.getByLabel('% of pay');
  await share.fill('10');
  await share.press('Enter');
  await page.getByRole('button', { name: 'Tiered % of pay' }).click();
  await page.getByLabel('Tier 1 match').waitFor();
  await page.waitForTimeout(600);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('velmoor:document:v1') ?? '{}'));
  const linked = (stored.plan?.investments ?? []).find((a) => a.contributionSource);
  expectEqual(linked?.contributionSource?.percentOfPay, 0.1, 'share of pay');
  expectEqual(
    JSON.stringify(linked?.employerMatchTiers),
    '[{"matchPercent":1,"uptoPercentOfPay":0.03}]',
    'match tiers',
  );
  writeFileSync(new URL('vel-household-account-contribution.png', artefacts), await page.screenshot());
});

// The background-worker protocol, driven through the page's own Monte Carlo client on
// a harness page (tests/e2e/workers) built beside the interface.
execFileSync('npx', ['vite', 'build', '--config', 'tests/e2e/workers/vite.config.ts'], { stdio: 'inherit' });
const harness = await serveDist('build/e2e-workers');
const harnessOrigin = `http://127.0.0.1:${harness.address().port}`;

await check(
  'the Monte Carlo worker reports progress, drops superseded replies, passes errors on and falls back to the page',
  async (page) => {
    // The workers start from the page's compiled core: the core is fetched once.
    const coreFetches = [];
    page.on('request', (r) => {
      if (/velcore[^/]*\.wasm/.test(r.url())) coreFetches.push(r.url());
    });
    await page.goto(`${harnessOrigin}/index.html`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const out = await page.evaluate(async () => {
      const { loadCore, buildExamplePlan, MonteCarloClient } = window.velHarness;
      const core = await loadCore();
      const plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T09:30:00.000Z');
      const opts = { nPaths: 120, stdDev: 0.12, seed: 42, blockYears: 5, currentYear: 2026 };
      const progress = [];
      const stored = [];
      const client = new MonteCarloClient({
        onProgress: (p) => progress.push(`${p.done}/${p.total}`),
        onLatest: (r) => stored.push(r),
      });
      // Two requests in quick succession: the first finishes but is not stored.
      const [first, second] = await Promise.all([
        client.run(plan, undefined, { ...opts, nPaths: 60 }),
        client.run(plan, undefined, opts),
      ]);
      // No standard deviation for the normal model: the worker's error reaches the caller.
      const failed = await client.run(plan, undefined, { nPaths: 10, seed: 42, blockYears: 5 });
      const split = await new MonteCarloClient({ workers: 3 }).run(plan, undefined, opts);
      // Guardrails fire on this plan's paths: the shares carry their rail columns too.
      const railsPlan = buildExamplePlan(core, 'high-net-worth-trusts', '2026-05-01T09:30:00.000Z');
      const railsOpts = { ...opts, nPaths: 60 };
      const railsClient = new MonteCarloClient({ workers: 4 });
      const railsSplit = await railsClient.run(railsPlan, undefined, railsOpts);
      railsClient.terminate();
      const railsDirect = core.call('runMonteCarloPaths', { plan: railsPlan, opts: railsOpts });
      let creationFailures = 0;
      const fallback = await new MonteCarloClient({
        createWorker: () => {
          throw new Error('workers are switched off');
        },
        onWorkerCreateFailed: () => creationFailures++,
      }).run(plan, undefined, opts);
      const direct = JSON.stringify(core.call('runMonteCarloPaths', { plan, opts }));
      client.terminate();
      return {
        progress,
        storedCount: stored.length,
        storedIsSecond: stored.length === 1 && JSON.stringify(stored[0]) === JSON.stringify(second.result),
        first: { latest: first.latest, hasResult: first.result !== null, nPaths: first.result?.nPaths },
        second: { latest: second.latest, ranOn: second.ranOn, same: JSON.stringify(second.result) === direct },
        failed: { result: failed.result, error: failed.error, latest: failed.latest },
        split: { same: JSON.stringify(split.result) === direct, ranOn: split.ranOn },
        railsSplit: {
          same: JSON.stringify(railsSplit.result) === JSON.stringify(railsDirect),
          fired: railsDirect.guardrailFirings !== undefined,
        },
        fallback: { same: JSON.stringify(fallback.result) === direct, ranOn: fallback.ranOn, creationFailures },
      };
    });
    expectEqual(out.progress.join(' '), '0/120 50/120 100/120', 'progress of the latest request');
    expectEqual(out.first.latest, false, 'the superseded request is not the latest');
    expectEqual(out.first.hasResult && out.first.nPaths === 60, true, 'the superseded run still returns to its caller');
    expectEqual(out.storedCount, 1, 'results stored');
    expectEqual(out.storedIsSecond, true, "the stored result is the latest request's");
    expectEqual(out.second.latest && out.second.ranOn === 'worker', true, 'the latest request ran in the worker');
    expectEqual(out.second.same, true, "worker result equals the page core's");
    expectEqual(out.failed.result, null, 'failed run has no result');
    expectEqual(
      out.failed.error,
      'generateReturnPaths: the normal model needs a standard deviation (stdDev).',
      'error',
    );
    expectEqual(out.split.same && out.split.ranOn === 'worker', true, 'three workers give the one-worker result');
    expectEqual(out.railsSplit.fired, true, 'guardrails fire on the second plan');
    expectEqual(out.railsSplit.same, true, 'four workers give the one-worker result with guardrail records');
    expectEqual(out.fallback.ranOn, 'page', 'fallback ran on the page thread');
    expectEqual(out.fallback.same, true, 'fallback result');
    expectEqual(out.fallback.creationFailures, 1, 'creation failure recorded once');
    expectEqual(coreFetches.length, 1, 'fetches of the core by the page and its eight workers');
  },
);

await check(
  'the claim search splits its rows across a pool of workers, or the page, and gives the rows of one call',
  async (page) => {
    await page.goto(`${harnessOrigin}/index.html`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const out = await page.evaluate(async () => {
      const { loadCore, buildExamplePlan, runClaimSearch } = window.velHarness;
      const core = await loadCore();
      const plan = buildExamplePlan(core, 'claim-and-convert-couple', '2026-05-01T09:30:00.000Z');
      const a = { streamId: 'ss1', pia: 3000, fra: 67, birthYear: 1962 };
      const b = { streamId: 'ss2', pia: 2600, fra: 67, birthYear: 1963 };
      const input = { plan, currentYear: 2026, a, b, rows: [48, 53] };
      const direct = core.call('claimGridRows', { plan, currentYear: 2026, a, b, fromRow: 48, toRow: 53 }).cells;
      const text = (run) => JSON.stringify([...run.rows.keys()].sort((x, y) => x - y).map((k) => run.rows.get(k)));
      const arrived = [];
      const pooled = await runClaimSearch(input, { hardwareConcurrency: 5, onRow: (i) => arrived.push(i) });
      const onPage = await runClaimSearch(input, {
        hardwareConcurrency: 5,
        createWorker: () => {
          throw new Error('workers are switched off');
        },
      });
      // No first claimant: every block reports the core's sentence.
      const failed = await runClaimSearch({ ...input, a: null }, { hardwareConcurrency: 4 });
      return {
        same: text(pooled) === JSON.stringify(direct),
        arrived: arrived.sort((x, y) => x - y).join(' '),
        pageSame: text(onPage) === JSON.stringify(direct),
        errors: pooled.errors.length + onPage.errors.length,
        failedRows: failed.rows.size,
        failedErrors: failed.errors.length,
        failedError: failed.errors[0],
      };
    });
    expectEqual(out.arrived, '48 49 50 51 52', 'rows arrived');
    expectEqual(out.same, true, 'pooled rows equal one call');
    expectEqual(out.pageSame, true, 'page-thread rows equal one call');
    expectEqual(out.errors, 0, 'errors');
    expectEqual(out.failedRows === 0 && out.failedErrors > 1, true, 'each failed block reports its error');
    expectEqual(out.failedError, 'The value of a must be an object.', 'the error');
  },
);

await check(
  'the retirement grid, adaptive standard and life-cover workers give the figures of one direct call, to the bit',
  async (page) => {
    await page.goto(`${harnessOrigin}/index.html`);
    await page.waitForFunction(() => document.body.dataset.ready === 'true');
    const out = await page.evaluate(async () => {
      const { loadCore, buildExamplePlan, RetirementGridClient, AdaptiveStandardClient, ContingencyRunner } =
        window.velHarness;
      const core = await loadCore();
      const plan = buildExamplePlan(core, 'claim-and-convert-couple', '2026-05-01T09:30:00.000Z');
      const gridArgs = {
        plan,
        currentYear: 2026,
        primaryRange: { fromYear: 2027, toYear: 2028 },
        spouseRange: { fromYear: 2027, toYear: 2029 },
      };
      const gridProgress = [];
      const grid = await new RetirementGridClient({
        onProgress: (p) => gridProgress.push(`${p.done}/${p.total}`),
      }).run(gridArgs);
      const gridDirect = JSON.stringify(core.call('scanRetirementGrid', gridArgs));

      const adaptiveOpts = { currentYear: 2026, sharedLivingFactor: 1.6, leverMaxCutPct: 0.2, nPaths: 8, stdDev: 0.12 };
      const adaptiveClient = new AdaptiveStandardClient();
      const adaptive = await adaptiveClient.run(plan, undefined, adaptiveOpts);
      const adaptiveDirect = JSON.stringify(
        core.call('solveAdaptiveStandard', { plan, currentYear: 2026, opts: adaptiveOpts }),
      );
      adaptiveClient.terminate();

      const coverOpts = {
        currentYear: 2026,
        targetBasis: 'currentBudget',
        granularity: 'coarse',
        sharedLivingFactor: 1.6,
      };
      let finished;
      const ended = new Promise((resolve) => (finished = resolve));
      const coverProgress = [];
      const runner = new ContingencyRunner({
        onChange: (s) => {
          if (s.progress) coverProgress.push(s.progress.done);
          if (!s.running) finished(s);
        },
      });
      runner.setPlan(plan);
      runner.run(coverOpts);
      const cover = await ended;
      const coverDirect = JSON.stringify(core.call('solveContingencyNeeds', { plan, opts: coverOpts }));
      return {
        gridSame: grid.ranOn === 'worker' && JSON.stringify(grid.result) === gridDirect,
        gridProgress: gridProgress.join(' '),
        adaptiveSame: JSON.stringify(adaptive) === adaptiveDirect,
        coverSame: cover.error === null && JSON.stringify(cover.result) === coverDirect,
        coverError: cover.error,
        coverProgressRises:
          coverProgress.length > 2 && coverProgress.every((d, i) => i === 0 || d >= coverProgress[i - 1]),
      };
    });
    expectEqual(out.gridProgress, '1/6 2/6 3/6 4/6 5/6 6/6', 'grid progress after every pair of years');
    expectEqual(out.gridSame, true, 'the grid worker gives the direct call’s grid');
    expectEqual(out.adaptiveSame, true, 'the adaptive-standard worker gives the direct call’s result');
    expectEqual(out.coverError, null, 'life-cover error');
    expectEqual(out.coverSame, true, 'the life-cover worker gives the direct call’s curves');
    expectEqual(out.coverProgressRises, true, 'life-cover progress arrives and rises');
  },
);

// The spending screens on an example plan, stored as the open document before the page loads.
async function openExample(page, example, path, edit = (p) => p) {
  const plan = edit(
    JSON.parse(readFileSync(new URL(`../../core/plan/examples/${example}.json`, import.meta.url), 'utf8')),
  );
  // Example files leave the stamps to the plan builder; a stored document carries them.
  plan.meta = { ...plan.meta, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
  await page.addInitScript(
    (doc) => {
      if (sessionStorage.getItem('vel-test-seeded')) return;
      localStorage.setItem('velmoor:document:v1', JSON.stringify(doc));
      sessionStorage.setItem('vel-test-seeded', '1');
    },
    { openDoc: { path: null }, plan },
  );
  await bootToFrame(page, path);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 15000 });
  // Example plans carry sample sign-in details; the vault prompt asks about them first.
  const remove = page.getByRole('button', { name: 'Remove them from the plan' });
  if (await remove.count()) await remove.click();
}

await check('This Year lists the dated actions the core finds for the year, counted in its header', async (page) => {
  await openExample(page, 'comprehensive-couple', '/this-year');
  const label = page.getByText('Closing this year', { exact: true });
  await label.waitFor();
  const count = Number((await label.locator('..').innerText()).match(/\d+/)?.[0]);
  const cards = page.getByTestId('deadline-card');
  expectEqual(await cards.count(), count, 'cards');
  if (count > 0) {
    await page.getByText('Dated this year').waitFor();
    await cards.first().getByRole('button', { name: 'What happens →' }).click();
    await cards.first().getByRole('button', { name: 'Less' }).waitFor();
  }
  writeFileSync(new URL('vel-this-year.png', artefacts), await page.screenshot({ fullPage: true }));
});

// A plan that starts at retirement, five years out, with the working years not simulated:
// This Year has no figures for today, and its notice leads to the switch that adds them.
await check('This Year without working years leads to the switch on Assets that adds them', async (page) => {
  const Y = new Date().getFullYear();
  await openWithExample(page, 'comprehensive-couple', '/this-year', (plan) => ({
    ...plan,
    individuals: plan.individuals.map((p) => ({ ...p, retirementYear: Y + 5 })),
    retirement: { ...plan.retirement, startYear: Y + 5, simulateFromCurrentYear: false },
  }));
  await page.getByText(`${Y} isn't in the current projection.`).waitFor();
  writeFileSync(new URL('vel-this-year-no-working-years.png', artefacts), await page.screenshot());
  await page.getByRole('link', { name: 'Assets', exact: true }).click();
  await page.waitForURL((u) => u.pathname === '/assets' && u.hash === '#assets-pre-retirement-savings');
  // The section reads its setting back until it is opened for editing.
  const section = page.locator('#assets-pre-retirement-savings');
  await section.getByText('The 5 years before retirement are not simulated.', { exact: false }).waitFor();
  await section.getByRole('button', { name: 'Edit', exact: true }).click();
  await section.getByLabel('Simulate from current year (accumulation phase)').check();
  await goTo(page, '/this-year');
  await page.getByText('Closing this year', { exact: true }).waitFor();
  expectEqual(await page.getByText(`${Y} isn't in the current projection.`).count(), 0, 'the notice once simulated');
});

await check("the plan's findings reach the overview, with the backtest run in its own worker", async (page) => {
  const workers = [];
  page.on('worker', (w) => workers.push(w.url()));
  await openExample(page, 'comprehensive-couple', '/overview-hub');
  const row = page.locator('[data-feature-id=plan-health]');
  await row.getByText(/findings? needs? attention\./).waitFor({ timeout: 20000 });
  if (!workers.some((u) => u.includes('backtest.worker')))
    throw new Error(`no backtest worker was started (${workers.join(', ')})`);
});

// The sidebar badge and the Plan Health metrics count the same findings: the badge's
// total is "Act on" plus "Worth a look". Settled once the total has held for 2 seconds
// (the checklist runs again when the backtest's worker answers).
async function settledHealthCount(page) {
  let last = null;
  let since = Date.now();
  for (const started = Date.now(); Date.now() - started < 30000;) {
    const now = await page.evaluate(() => {
      const cells = [...document.querySelectorAll('.take2-metric-strip__cell')];
      const metric = (label) =>
        Number(
          cells
            .find((c) => c.querySelector('.take2-metric-strip__label')?.textContent === label)
            ?.querySelector('.take2-metric-strip__value')?.textContent,
        );
      const badge = document.querySelector('[data-testid=plan-health-badge]');
      return {
        badge: badge ? Number(/\d+$/.exec(badge.textContent.trim())?.[0]) : 0,
        screen: metric('Act on') + metric('Worth a look'),
      };
    });
    const key = JSON.stringify(now);
    if (key !== last) {
      last = key;
      since = Date.now();
    } else if (Date.now() - since >= 2000) {
      expectEqual(now.badge, now.screen, 'badge against the screen');
      return now.badge;
    }
    await page.waitForTimeout(250);
  }
  throw new Error(`the plan-health count never settled (${last})`);
}

await check(
  'a finding dismissed on Plan Health stays hidden after a reload, and the badge counts one less',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/plan-health?tab=warning');
    await page.getByRole('heading', { level: 1, name: 'Plan Health' }).waitFor();
    const before = await settledHealthCount(page);
    const badge = page.getByTestId('plan-health-badge');
    expectEqual((await badge.getAttribute('title')).startsWith(`Plan Health: ${before} finding`), true, 'tip');
    // The first plan rule among the warnings: engine rows cannot be dismissed.
    const row = page
      .getByTestId('health-list')
      .getByRole('button')
      .filter({ hasText: /Plan rule|Needs input/ })
      .first();
    const title = await row.locator('span.font-medium').textContent();
    await row.click();
    await page.getByTestId('health-detail').getByRole('heading', { name: title }).waitFor();
    await page.getByRole('button', { name: 'Dismiss finding' }).click();
    await page.getByTestId('health-detail').getByRole('heading', { name: title }).waitFor({ state: 'detached' });
    expectEqual(await settledHealthCount(page), before - 1, 'badge after dismissing');

    // Hidden for this user, not in the plan: it survives a reload, and the first opening
    // of Plan Health with something hidden and no review this year asks the review.
    await page.reload();
    const review = page.getByTestId('hidden-rules-review');
    await review.getByRole('heading', { name: 'Review your hidden Plan Health rules' }).waitFor({ timeout: 30000 });
    await review.getByText("You've hidden 1 rule from Plan Health this year.", { exact: false }).waitFor();
    // Listed by the rule's catalogue title, which the finding's own title may extend.
    const listed = await review.getByRole('listitem').allTextContents();
    expectEqual(listed.length === 1 && title.includes(listed[0]), true, `reviewed rule ${listed} for ${title}`);
    writeFileSync(new URL('vel-plan-health-review.png', artefacts), await page.screenshot());
    await review.getByRole('button', { name: 'Keep hidden' }).click();
    await review.waitFor({ state: 'detached' });
    expectEqual(
      await page.evaluate(() => localStorage.getItem('velmoor:hidden-rules-review-year:v1')),
      String(new Date().getFullYear()),
      'review year',
    );
    expectEqual(await settledHealthCount(page), before - 1, 'badge after the reload');
    expectEqual(await page.getByTestId('health-list').getByText(title, { exact: true }).count(), 0, 'still hidden');
    writeFileSync(new URL('vel-plan-health-hidden.png', artefacts), await page.screenshot());
  },
);

await check('"Not now" on a Plan Health question sets it aside in the plan and asks the next one', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/plan-health');
  const prompt = page.getByTestId('plan-prompt');
  await prompt.waitFor({ timeout: 30000 });
  await settledHealthCount(page);
  const code = await prompt.getAttribute('data-code');
  await prompt.getByRole('button', { name: 'Not now' }).click();
  await page.waitForFunction(
    (c) => document.querySelector('[data-testid=plan-prompt]')?.getAttribute('data-code') !== c,
    code,
  );
  // Kept in the plan's own settings, so it travels with the plan file.
  await page.waitForFunction((c) => {
    const doc = JSON.parse(localStorage.getItem('velmoor:document:v1') ?? '{}');
    const set = doc.plan?.settings?.dismissedPrompts ?? [];
    return set.some((d) => d.code === c && d.kind === 'snoozed' && d.snoozeCount === 1);
  }, code);
  writeFileSync(new URL('vel-plan-health-prompt.png', artefacts), await page.screenshot());
});

const thousands = (text) => Number(/\$([\d.]+)K/.exec(text)?.[1] ?? NaN);

await check('the Budget screen lists an example plan and an added line and event change its totals', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/budget');
  await page.getByRole('heading', { level: 1, name: /^Budget/ }).waitFor();
  const strip = page.getByRole('group', { name: 'Plan / Spending summary' });
  const required = () => strip.locator('.take2-metric-strip__cell').nth(0).locator('.take2-metric-strip__value');
  const before = thousands(await required().textContent());
  // The plan's Groceries category: 1,080 a month.
  expectEqual((await page.locator('#budget-cat-groceries').textContent()).includes('$12,960.00/yr'), true, 'Groceries');
  writeFileSync(new URL('vel-budget-example.png', artefacts), await page.screenshot({ fullPage: true }));

  // Groceries from the catalogue, 1,000 a month: the Food category now holds 12,000 a year.
  await page.getByRole('button', { name: '+ Add expense' }).click();
  await page
    .getByRole('dialog', { name: 'Add expense' })
    .getByRole('button', { name: /^Groceries/ })
    .click();
  await page.getByPlaceholder('e.g. 120').fill('1000');
  await page.getByRole('button', { name: 'Add to budget' }).click();
  // The new line's editor opens by itself; a press outside it closes it.
  await page.mouse.click(1260, 790);
  const food = page.locator('#budget-cat-food');
  await food.waitFor();
  expectEqual((await food.textContent()).includes('$12,000.00/yr'), true, 'Food total');
  const afterLine = thousands(await required().textContent());
  expectEqual(Math.abs(afterLine - before - 12) <= 1, true, `Required after the line (${afterLine}K)`);

  // A one-time event this year of 20,000 in today's dollars adds 20,000 Required.
  await page.getByRole('button', { name: '+ Add expense' }).click();
  await page
    .getByRole('dialog', { name: 'Add expense' })
    .getByPlaceholder(/Search/)
    .fill('roof');
  await page.getByRole('button', { name: /Roof \/ wedding/ }).click();
  await page.getByPlaceholder('e.g. 15,000').fill('20000');
  const yearField = page.getByRole('dialog', { name: 'Add expense' }).getByRole('spinbutton').nth(1);
  await yearField.fill(String(new Date().getFullYear()));
  await page.getByRole('button', { name: 'Add to plan' }).click();
  await page.locator('#budget-one-time-events').waitFor();
  const afterEvent = thousands(await required().textContent());
  expectEqual(Math.abs(afterEvent - afterLine - 20) <= 1, true, `Required after the event (${afterEvent}K)`);
  writeFileSync(new URL('vel-budget-edited.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});
await check('a budget line records the currency it came from and takes its dollar amount from it', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/budget', (plan) => ({
    ...plan,
    settings: {
      ...plan.settings,
      currencyDefaults: { EUR: { rate: 1.1, asOfDate: '2026-12-11', checkedAt: '2026-12-11T09:00:00.000Z' } },
    },
  }));
  await page.getByRole('heading', { level: 1, name: /^Budget/ }).waitFor();
  const groceries = page.locator('#budget-cat-groceries');
  expectEqual((await groceries.textContent()).includes('$12,960.00/yr'), true, 'Groceries before');
  // The category opens on its lines; the line opens on its editor.
  await groceries
    .getByRole('button', { name: /Groceries/ })
    .first()
    .click();
  await groceries.getByRole('button', { name: /1,080\.00/ }).click();
  const field = page.locator('[data-testid=foreign-currency]');
  await field.getByLabel('This amount originated in another currency').check();
  await field.getByLabel('Currency', { exact: true }).selectOption('EUR');
  await field.getByRole('button', { name: 'Use plan default (1 EUR = $1.1000)' }).click();
  const eur = field.getByLabel('Amount in EUR');
  await eur.fill('1000');
  await eur.press('Tab');
  await field.getByText('≈ $1100.00 USD at that rate').waitFor();
  writeFileSync(new URL('vel-budget-currency-field.png', artefacts), await page.screenshot());
  await field.getByRole('button', { name: 'Use this amount' }).click();
  // 1,100 a month: the category now holds 13,200 a year, and the line keeps its euro record.
  await page.waitForFunction(() =>
    document.querySelector('#budget-cat-groceries')?.textContent.includes('$13,200.00/yr'),
  );
  await page.waitForTimeout(600);
  const stored = await page.evaluate(() => JSON.parse(localStorage.getItem('velmoor:document:v1') ?? '{}'));
  const line = stored.plan.budget.find((l) => l.description === 'Groceries');
  expectEqual(
    JSON.stringify([
      line.amount,
      line.foreignCurrency?.currencyCode,
      line.foreignCurrency?.originalAmount,
      line.foreignCurrency?.lastCheckedRate,
    ]),
    '[1100,"EUR",1000,1.1]',
    'stored line',
  );
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The result screens over three example plans: the projection table and every chart
// view render without console errors, and the figures read from the page are the
// core's own for that year. Screenshots are kept in the temporary folder.
const RESULT_PLANS = ['comprehensive-couple', 'single-retiree', 'age-gap-couple'];
const CHART_VIEWS = [
  'overview',
  'majorEvents',
  'financials',
  'cashflow',
  'investments',
  'income',
  'budget',
  'timeline',
  'houseRental',
  'taxes',
  'vehicles',
  'medical',
  'ages',
  'estate',
];
const wholeDollars = (v) =>
  `$${new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 }).format(Math.round(v) || 0)}`;

async function projectedExample(id) {
  const page = await browser.newPage();
  await page.goto(`${harnessOrigin}/index.html`);
  await page.waitForFunction(() => document.body.dataset.ready === 'true');
  const out = await page.evaluate(async (planId) => {
    const { loadCore, buildExamplePlan } = window.velHarness;
    const core = await loadCore();
    const plan = buildExamplePlan(core, planId, '2026-05-01T09:30:00.000Z');
    const result = core.call('simulate', { plan, options: { currentYear: new Date().getFullYear() } });
    return { plan, result };
  }, id);
  await page.close();
  return out;
}

async function openWithPlan(page, plan, path) {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.addInitScript(
    (doc) => localStorage.setItem('velmoor:document:v1', doc),
    JSON.stringify({ openDoc: { path: null }, plan }),
  );
  await bootToFrame(page, path);
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 10000 });
  const notNow = page.getByRole('button', { name: 'Not now' });
  if (await notNow.count()) await notNow.click();
  return consoleErrors;
}

for (const id of RESULT_PLANS) {
  const { plan, result } = await projectedExample(id);
  const start = plan.retirement.startYear;
  const firstRetired = result.yearResults.find((y) => y.year >= start);

  await check(`${id}: the projection table shows the core's figures`, async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const errors = await openWithPlan(page, plan, '/projection?tab=retirement');
    const table = page.getByTestId('projection-table');
    await table.waitFor();
    const row = table.locator(`tr[data-year="${firstRetired.year}"]`);
    const cell = (col) => row.locator(`td[data-col="${col}"]`).innerText();
    expectEqual(await cell('Budget'), wholeDollars(firstRetired.budget), 'budget');
    expectEqual(await cell('Income'), wholeDollars(firstRetired.income.total), 'income');
    expectEqual(await cell('Tax'), wholeDollars(firstRetired.tax.total), 'tax');
    expectEqual(await cell('Net Worth'), wholeDollars(firstRetired.endingNetWorth), 'net worth');
    expectEqual(
      await table.locator('tbody tr').count(),
      result.yearResults.filter((y) => y.year >= start).length,
      'rows',
    );
    // A click on the tax figure opens its breakdown with the same total.
    await row.locator('td[data-col="Tax"] button').click();
    const dialog = page.getByRole('dialog', { name: `Tax breakdown — ${firstRetired.year}` });
    await dialog.waitFor();
    expectEqual(
      (await dialog.getByText('Total tax', { exact: true }).locator('..').innerText()).split('\n').at(-1),
      wholeDollars(firstRetired.tax.total),
      'breakdown total',
    );
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    // Drawing the table again once its module is loaded: from the address change to the
    // table's rows in the page.
    const drawMs = await page.evaluate(async () => {
      const go = (p) => {
        history.pushState(null, '', p);
        dispatchEvent(new PopStateEvent('popstate'));
      };
      go('/this-year');
      while (document.querySelector('[data-testid=projection-table]')) await new Promise((r) => setTimeout(r, 10));
      const started = performance.now();
      go('/projection?tab=retirement');
      while (!document.querySelector('[data-testid=projection-table] tbody tr'))
        await new Promise((r) => requestAnimationFrame(r));
      return performance.now() - started;
    });
    console.log(`     ${id}: projection table drawn in ${drawMs.toFixed(0)} ms`);
    // A guard against a table that stalls, not a speed figure: the time is printed above,
    // and this check shares the machine with the sanitizer build that `make test` runs
    // beside it at low priority.
    if (drawMs > 5000) throw new Error(`the projection table took ${drawMs} ms to draw`);
    // Scrolling the table: frame times while the region scrolls both ways.
    const frames = await page.evaluate(async () => {
      const region = document.querySelector('[aria-label="Horizontally scrollable content"]');
      const times = [];
      let last = performance.now();
      for (let i = 0; i < 60; i++) {
        region.scrollTop += 40;
        region.scrollLeft += i < 30 ? 20 : -20;
        await new Promise((r) => requestAnimationFrame(r));
        const now = performance.now();
        times.push(now - last);
        last = now;
      }
      times.sort((a, b) => a - b);
      return { median: times[30], worst: times.at(-1) };
    });
    console.log(
      `     ${id}: table scroll frames median ${frames.median.toFixed(1)} ms, worst ${frames.worst.toFixed(1)} ms`,
    );
    if (frames.median > 250) throw new Error(`scrolling stalls: median frame ${frames.median} ms`);
    writeFileSync(join(tmpdir(), `vel-results-${id}-projection.png`), await page.screenshot());
    if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  });

  await check(`${id}: the projection prints as column sheets`, async (page) => {
    const errors = await openWithPlan(page, plan, '/projection?tab=retirement');
    await page.getByTestId('projection-table').waitFor();
    await page.emulateMedia({ media: 'print' });
    expectEqual(await page.locator('.vel-projection-screen').isVisible(), false, 'screen table on paper');
    const sheets = page.locator('.vel-projection-print-sheet');
    const headers = await page.locator('[data-testid=projection-table] thead th').count();
    expectEqual(await sheets.count(), Math.ceil((headers - 2) / 5), 'sheets');
    expectEqual(await sheets.first().isVisible(), true, 'first sheet on paper');
    const firstRow = await sheets.first().locator('tbody tr').first().innerText();
    expectEqual(firstRow.split('\t')[0], String(firstRetired.year), 'first printed year');
    const pdf = await page.pdf({ format: 'Letter' });
    writeFileSync(join(tmpdir(), `vel-results-${id}-projection.pdf`), pdf);
    if (pdf.length < 5000) throw new Error(`the printed projection is nearly empty (${pdf.length} bytes)`);
    if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  });

  await check(`${id}: every chart view renders`, async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const errors = await openWithPlan(page, plan, '/chart?view=overview');
    const switchTimes = [];
    for (const view of CHART_VIEWS) {
      const started = await page.evaluate(() => performance.now());
      await page.evaluate((v) => {
        history.pushState(null, '', `/chart?view=${v}`);
        dispatchEvent(new PopStateEvent('popstate'));
      }, view);
      await page.getByTestId('chart-card').waitFor();
      switchTimes.push(
        (await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => r(performance.now()))))) - started,
      );
      writeFileSync(join(tmpdir(), `vel-results-${id}-chart-${view}.png`), await page.screenshot());
    }
    const slowest = switchTimes.indexOf(Math.max(...switchTimes));
    console.log(
      `     ${id}: chart view switches, median ${[...switchTimes].sort((a, b) => a - b)[7].toFixed(0)} ms, slowest ${CHART_VIEWS[slowest]} ${switchTimes[slowest].toFixed(0)} ms`,
    );
    if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  });
}

// Moves the page to another address without reloading it, as a link inside it would.
async function goWithin(page, path) {
  await page.evaluate((p) => {
    history.pushState(null, '', p);
    dispatchEvent(new PopStateEvent('popstate'));
  }, path);
}

// A plan that runs short names one year everywhere: the projection's headline and its
// table, the cash-flow strip and Plan Health all give the core's depletion year, the
// first year the accounts could not fund.
await check('a plan that runs short names the same first short year on every screen', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const harnessPage = await browser.newPage();
  await harnessPage.goto(`${harnessOrigin}/index.html`);
  await harnessPage.waitForFunction(() => document.body.dataset.ready === 'true');
  const { plan, result } = await harnessPage.evaluate(async () => {
    const { loadCore, buildExamplePlan } = window.velHarness;
    const core = await loadCore();
    const base = buildExamplePlan(core, 'age-gap-couple', '2026-05-01T09:30:00.000Z');
    const p = { ...base, budget: base.budget.map((l) => ({ ...l, amount: l.amount * 5 })) };
    return { plan: p, result: core.call('simulate', { plan: p, options: { currentYear: new Date().getFullYear() } }) };
  });
  await harnessPage.close();
  expectEqual(result.summary.moneyLastedFullHorizon, false, 'the plan runs short');
  const year = result.summary.terminalYear;
  const firstShort = result.yearResults.find((y) => y.withdrawalShortfall > 1)?.year;
  expectEqual(firstShort, year, "the core's depletion year is its first unfunded year");

  // Projection, opened without a period: the retirement years, the headline and the table.
  const errors = await openWithPlan(page, plan, '/projection');
  const table = page.getByTestId('projection-table');
  await table.waitFor();
  const headline = await page.locator('.take2-metric-strip').innerText();
  if (!headline.includes(`portfolio runs short in ${year}`)) throw new Error(`headline: ${headline}`);
  expectEqual(
    await table.locator('tr[data-short="true"]').first().getAttribute('data-year'),
    String(year),
    'first short row of the table',
  );
  const before = table.locator(`tr[data-year="${year - 1}"] td[data-col="Withdrawal"]`);
  if ((await before.count()) && (await before.locator('button[title^="Funding shortfall"]').count()))
    throw new Error('the year before the first short year carries a shortfall mark');
  writeFileSync(new URL('vel-shortfall-projection.png', artefacts), await page.screenshot());

  // The cash-flow chart's strip.
  await goWithin(page, '/chart?view=cashflow');
  const strip = page.getByTestId('funded-glance');
  await strip.waitFor();
  expectEqual(
    await strip.locator('[data-short="true"]').first().getAttribute('data-year'),
    String(year),
    'first short year of the strip',
  );
  writeFileSync(new URL('vel-shortfall-cashflow.png', artefacts), await page.screenshot({ fullPage: true }));

  // /chart without a view opens on the Major Events view.
  await goWithin(page, '/chart');
  const card = page.getByTestId('chart-card');
  await card.waitFor();
  await page.getByTestId('major-events-chart').waitFor();
  if ((await card.innerText()).includes('not available')) throw new Error('/chart opens on an unavailable view');
  writeFileSync(new URL('vel-shortfall-chart.png', artefacts), await page.screenshot());

  // Plan Health, on its starting Critical filter: the rule and the engine event.
  await goWithin(page, '/plan-health');
  const list = page.getByTestId('health-list');
  await list.waitFor();
  await list.getByText(`Portfolio depletes in ${year}`).waitFor();
  const ranOut = list.locator('li', { hasText: 'Investments ran out' });
  expectEqual(await ranOut.count(), 1, 'one engine event for the depletion');
  if (!(await ranOut.innerText()).includes(`Year ${year}`)) throw new Error(`event: ${await ranOut.innerText()}`);
  // Its detail leads into the What If Explorer, which this build draws.
  await ranOut.locator('button').click();
  await page.getByTestId('health-detail').getByText('Investments ran out').waitFor();
  const explorer = page.getByRole('link', { name: 'Open What If Explorer' });
  expectEqual(await explorer.getAttribute('href'), '/what-if', 'link to the explorer');
  const years = (await list.innerText()).match(/depletes in (\d{4})/g);
  expectEqual(years.length, 1, 'one depletion rule');
  writeFileSync(new URL('vel-shortfall-health.png', artefacts), await page.screenshot());
  if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
});

await check('Plan Health says what its filter hides and shows it on request', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const { plan } = await projectedExample('comprehensive-couple');
  // Opened elsewhere first: Plan Health's own question also offers "Not now".
  const errors = await openWithPlan(page, plan, '/projection');
  await goWithin(page, '/plan-health');
  // The example has no critical finding, and the screen opens on Critical.
  const hint = page.getByText(/findings? (is|are) outside this filter/);
  await hint.waitFor();
  const total = Number((await hint.innerText()).match(/^(\d+)/)[1]);
  const metrics = await page.locator('.take2-metric-strip').innerText();
  if (!metrics.includes('Act on\n0')) throw new Error(`metrics: ${metrics}`);
  writeFileSync(new URL('vel-health-filter-hides.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: `Show all ${total} findings` }).click();
  expectEqual(await page.getByTestId('health-list').locator('li').count(), total, 'rows shown');
  expectEqual(new URL(page.url()).searchParams.get('tab'), null, 'the filter leaves the address');

  // A finding with a hand-made walkthrough starts the Training Guide on this plan.
  await page
    .getByTestId('health-list')
    .getByRole('button', { name: /MAGI is close to the next IRMAA tier/ })
    .click();
  const walk = page.getByTestId('fixit-walk');
  expectEqual(await walk.textContent(), 'Walk me through it — 2 steps, on your real plan →', 'fix-it offer');
  writeFileSync(new URL('vel-health-fixit-offer.png', artefacts), await page.screenshot());
  const opened = page.waitForEvent('popup');
  await walk.click();
  const guide = await opened;
  await guide.setViewportSize({ width: 420, height: 640 });
  const stepTitle = guide.getByTestId('training-guide-step-title');
  await stepTitle.filter({ hasText: 'See which year sets this — and by how little' }).waitFor({ timeout: 15000 });
  expectEqual(await guide.getByTestId('training-guide-progress').textContent(), 'Step 1 of 2', 'walkthrough steps');
  await page.waitForURL((u) => u.pathname === '/medicare-cost');
  await page.locator('[data-training-id=training-medicare-cost-pairing].training-highlight').waitFor();
  await page.getByText('Training in progress.').waitFor();
  writeFileSync(new URL('vel-health-fixit-guide.png', artefacts), await guide.screenshot());
  writeFileSync(new URL('vel-health-fixit-main.png', artefacts), await page.screenshot());
  await guide.getByTestId('training-guide-next').click();
  await stepTitle.filter({ hasText: 'The lever most likely to push you over' }).waitFor();
  await page.waitForURL((u) => u.pathname === '/roth-conversion');
  // Ended from the main window: back on Plan Health, with no course progress recorded.
  await page.getByRole('button', { name: 'End training now' }).click();
  await page.waitForURL((u) => u.pathname === '/plan-health');
  expectEqual(
    await page.evaluate(() => localStorage.getItem('velmoor:training-progress:v1') ?? '{}'),
    '{}',
    'progress',
  );

  // The rules reference previews the walkthroughs built on the sample plan.
  await goWithin(page, '/checklist-reference');
  await page.getByTestId('fixit-preview').first().waitFor();
  writeFileSync(new URL('vel-rules-fixit-preview.png', artefacts), await page.screenshot());
  if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
});

await check('a move to a no-income-tax state with its levy adds the levy to the budget', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/taxes');
  await page.getByRole('heading', { level: 1, name: /^Taxes/ }).waitFor();
  await page.getByLabel('State', { exact: true }).selectOption('TX');
  await page.getByText('Model an alternative state/local tax instead').click();
  await page
    .getByRole('button', { name: /Annual|Monthly/ })
    .first()
    .click();
  await page.getByRole('spinbutton', { name: 'Amount' }).fill('3000');
  await page.getByRole('spinbutton', { name: 'Amount' }).press('Enter');
  writeFileSync(new URL('vel-taxes-levy.png', artefacts), await page.screenshot({ fullPage: true }));
  // The levy is one Required budget line of 3,000 a year in the Taxes category.
  await page.goto(`${origin}/budget`);
  await page.getByRole('heading', { level: 1, name: /^Budget/ }).waitFor();
  const taxes = page.locator('#budget-cat-taxes');
  await taxes.waitFor();
  expectEqual((await taxes.textContent()).includes('$3,000.00/yr'), true, 'Taxes category');
});

/** Words of a PDF as pdftotext reads them, white space folded. */
function pdfWords(bytes) {
  const dir = mkdtempSync(join(tmpdir(), 'vel-pdf-'));
  const file = join(dir, 'doc.pdf');
  writeFileSync(file, bytes);
  const text = execFileSync('pdftotext', ['-layout', file, '-']).toString();
  rmSync(dir, { recursive: true, force: true });
  return text.replace(/\s+/g, ' ');
}

function collectConsoleErrors(page) {
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
  });
  return errors;
}

await check(
  'the tax data report opens in the report viewer as a PDF with the figures the engine is using',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/taxes?tab=tables', (p) => ({
      ...p,
      meta: { ...p.meta, planName: 'Smith Family Plan' },
    }));
    const effective = page.getByLabel('Effective values');
    const row = (label) => effective.locator('dt', { hasText: label }).locator('xpath=following-sibling::dd[1]');
    const mfjDeduction = await row('Federal — Standard deduction (MFJ)').textContent();
    await page.getByRole('button', { name: '🔍 View tax data' }).click();
    await page.getByRole('button', { name: '🖨 Print this' }).click();
    await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 30000 });
    const count = page.getByTestId('page-count');
    await count.waitFor({ timeout: 30000 });
    const pages = Number((await count.textContent()).split(' ')[0]);
    if (!(pages > 1)) throw new Error(`page count ${await count.textContent()}`);
    expectEqual(await page.locator('[aria-label="Document pages"] canvas').count(), pages, 'pages drawn');
    expectEqual(await page.locator('h1').first().innerText(), 'Tax Data Report', 'heading');
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: '💾 Save Report' }).click(),
    ]);
    expectEqual(download.suggestedFilename(), 'Smith_Family_Plan-Tax-Data-Report.pdf', 'file name');
    const saved = join(mkdtempSync(join(tmpdir(), 'vel-dl-')), 'report.pdf');
    await download.saveAs(saved);
    const bytes = readFileSync(saved);
    writeFileSync(new URL('vel-tax-data-report.pdf', artefacts), bytes);
    const text = pdfWords(bytes);
    for (const expected of [
      'Tax Data Report',
      'Plan: Smith Family Plan',
      `Standard deduction — MFJ ${mfjDeduction}`,
      'Bonus per person 65+ — MFS None — needs a joint return',
      'Ordinary-income brackets — HoH',
      'IRMAA tiers',
      'State — ',
      'SSA — official COLA page — https://www.ssa.gov/cola/',
      `Page ${pages} of ${pages}`,
    ]) {
      if (!text.includes(expected)) throw new Error(`the report lacks "${expected}"`);
    }
    writeFileSync(new URL('vel-report-viewer.png', artefacts), await page.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the report viewer zooms between 40 % and 250 % and prints its sheets, leaving nothing behind',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'single-retiree', '/print?mode=tax-data');
    await page.getByRole('button', { name: '🖨 Generate Report' }).click();
    await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 30000 });
    await page.getByTestId('page-count').waitFor({ timeout: 30000 });
    const zoom = page.getByLabel('Zoom', { exact: true });
    const out = page.getByRole('button', { name: 'Zoom out' });
    const inn = page.getByRole('button', { name: 'Zoom in' });
    const seen = [];
    for (let i = 0; i < 4; i += 1) {
      await out.click();
      seen.push(await zoom.textContent());
    }
    expectEqual(seen.join(' '), '85% 70% 55% 40%', 'steps down');
    expectEqual(await out.isDisabled(), true, 'zoom out at 40%');
    for (let i = 0; i < 14 && !(await inn.isDisabled()); i += 1) await inn.click();
    expectEqual(await zoom.textContent(), '250%', 'zoom at the top');
    const first = page.locator('[aria-label="Document pages"] canvas').first();
    await page.waitForFunction(() => {
      const c = document.querySelector('[aria-label="Document pages"] canvas');
      return c && Math.round(parseFloat(c.style.width)) === Math.floor(612 * 2.5);
    });
    expectEqual(await first.isVisible(), true, 'first page');
    writeFileSync(new URL('vel-report-viewer-zoomed.png', artefacts), await page.screenshot());
    // The page's own print (the browser stand-in) is counted; the sheets must be drawn by then.
    await page.evaluate(() => {
      window.__printed = [];
      window.print = () => {
        const sheets = document.querySelector('.vel-print-sheets');
        window.__printed.push(sheets ? sheets.querySelectorAll('canvas').length : -1);
      };
    });
    const pages = Number((await page.getByTestId('page-count').textContent()).split(' ')[0]);
    await page.getByRole('button', { name: '🖨 Print' }).click();
    await page.waitForFunction(() => window.__printed.length === 1, null, { timeout: 30000 });
    expectEqual(await page.evaluate(() => window.__printed[0]), pages, 'sheets when printing');
    expectEqual(await page.locator('style[data-pdf-print="1"]').count(), 1, 'print style while printing');
    await page.emulateMedia({ media: 'print' });
    expectEqual(await page.locator('#root').isVisible(), false, 'the screen on paper');
    await page.emulateMedia({ media: 'screen' });
    await page.evaluate(() => window.dispatchEvent(new Event('afterprint')));
    await page.locator('.vel-print-sheets').waitFor({ state: 'detached' });
    expectEqual(await page.locator('style[data-pdf-print="1"]').count(), 0, 'print style after printing');
    // A save that fails says so in a sentence.
    await page.evaluate(() => {
      HTMLAnchorElement.prototype.click = () => {
        throw new Error('The disk is full.');
      };
    });
    await page.getByRole('button', { name: '💾 Save Report' }).click();
    expectEqual(
      await page.getByRole('alert').textContent(),
      'The report could not be saved: The disk is full.',
      'failed save',
    );
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the Reports screen offers only the documents this build writes, and the writer loads on first use',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    const scripts = [];
    // The page head's compile worker is made from inline text (a blob: address), whose body
    // the browser does not keep; every script file the page loads is read.
    page.on('response', (r) => {
      if (r.request().resourceType() === 'script' && !r.url().startsWith('blob:')) scripts.push(r);
    });
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'single-retiree', '/print');
    await page.getByRole('button', { name: /Tax data/ }).waitFor();
    await page.getByRole('button', { name: /Custom full/ }).waitFor();
    await page.getByRole('button', { name: /Validation/ }).waitFor();
    await page.getByRole('button', { name: /Brochure/ }).waitFor();
    if (await page.getByText('Not in this build').count()) throw new Error('a document is still named as missing');
    writeFileSync(new URL('vel-reports-screen.png', artefacts), await page.screenshot());
    // Neither the PDF writer nor the PDF viewer is among the scripts loaded so far.
    for (const r of scripts) {
      const body = await r.text();
      if (body.includes('Helvetica-BoldOblique')) throw new Error(`${r.url()} carries the PDF code before first use`);
    }
    await page.getByRole('button', { name: /Tax data/ }).click();
    expectEqual(new URL(page.url()).searchParams.get('mode'), 'tax-data', 'mode in the address');
    await page.getByRole('button', { name: '← All reports' }).click();
    expectEqual(new URL(page.url()).searchParams.get('mode'), null, 'mode after going back');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

/** Opens or shuts the Selling Home editor; the panel reads as a summary while shut. */
async function sellingDoor(page, open) {
  const door = page.locator('[data-training-id=training-home-selling-door]');
  await door.waitFor();
  if ((await door.getAttribute('aria-expanded')) !== String(open)) await door.click();
  if (open) await page.getByRole('spinbutton', { name: 'Sale year (blank = no sale)' }).waitFor();
  else await page.getByTestId('housing-sale-reading').waitFor();
}

await check(
  'a home sale with a rent replacement previews its proceeds and refuses a year past the plan',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/housing?tab=selling');
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    await page.getByTestId('housing-replacement-unset').getByText('No sale planned.').waitFor();
    await sellingDoor(page, true);
    const year = page.getByRole('spinbutton', { name: 'Sale year (blank = no sale)' });
    // The plan runs 2026–2057: a sale in 2090 is refused where it is typed.
    await year.fill('2090');
    await year.press('Enter');
    await page.getByRole('alert').waitFor();
    expectEqual((await page.getByRole('alert').textContent()).startsWith('The plan ends in 2057'), true, 'refusal');
    // Sold this year at today's 520,000: 7 % commission (36,400) leaves 483,600.
    const now = new Date().getFullYear();
    await year.fill(String(now));
    await year.press('Enter');
    await sellingDoor(page, false);
    await page.getByText(`Sold in ${now} — about $483,600 lands in the plan.`).waitFor();
    await page.getByText('$520,000 expected price, less $36,400 commission.', { exact: true }).waitFor();
    await page.getByRole('radio', { name: 'Rent' }).check();
    const rent = page.getByRole('spinbutton', { name: "Replacement monthly rent (today's $)" });
    await rent.fill('0');
    await rent.press('Enter');
    expectEqual(
      (await page.getByRole('alert').textContent()).startsWith('Replacement rent must be above $0'),
      true,
      'rent',
    );
    await page.getByText("Annual cost in today's $: $24,000").waitFor();
    writeFileSync(new URL('vel-housing-sale.png', artefacts), await page.screenshot({ fullPage: true }));
  },
);

/** The header of a Housing panel that folds (a button telling whether it is open). */
function housingPanelHeader(page, title) {
  return page
    .locator('[role="button"][aria-expanded]', { has: page.getByRole('heading', { name: title, exact: true }) })
    .first();
}

/** Opens a Housing panel; every one starts folded. */
async function openHousingPanel(page, title) {
  const header = housingPanelHeader(page, title);
  await header.waitFor();
  if ((await header.getAttribute('aria-expanded')) === 'false') await header.click();
  await page
    .locator('[role="button"][aria-expanded="true"]', { has: page.getByRole('heading', { name: title, exact: true }) })
    .first()
    .waitFor();
}

/** Opens Home Basics and its editor: the panel reads as a summary until its Edit door is pressed. */
async function openHomeBasicsEditor(page) {
  await openHousingPanel(page, 'Home Basics');
  const door = page.locator('[data-training-id=training-housing-basics-door]');
  if ((await door.getAttribute('aria-expanded')) === 'false') await door.click();
  await page.getByRole('spinbutton', { name: 'Year built', exact: true }).waitFor();
}

await check("the house value table follows the home's growth rate and ends five years after a sale", async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/housing');
  await openHomeBasicsEditor(page);
  await openHousingPanel(page, 'House Value Over Time');
  const table = page.getByRole('table', { name: 'House value over time' });
  await table.waitFor();
  const now = new Date().getFullYear();
  const cells = async (i) => (await table.locator('tbody tr').nth(i).locator('td').allTextContents()).join('|');
  // Kept for life: twenty years on from today's 520,000 at 3 % (535,600 next year).
  expectEqual(await table.locator('tbody tr').count(), 21, 'rows kept for life');
  expectEqual(await cells(1), `${now + 1}||$535,600|—`, 'next year');
  const rate = page.getByRole('spinbutton', { name: 'Appreciation rate (%/yr)' });
  await rate.fill('5');
  await rate.press('Enter');
  await table.getByText('$546,000').waitFor();
  // The sale is entered on the Selling work area; the table is on Primary residence.
  await goTo(page, '/housing?tab=selling');
  await sellingDoor(page, true);
  const year = page.getByRole('spinbutton', { name: 'Sale year (blank = no sale)' });
  await year.fill(String(now + 3));
  await year.press('Enter');
  await sellingDoor(page, false);
  await page.getByText(`Sold in ${now + 3} — about`, { exact: false }).waitFor();
  await goTo(page, '/housing');
  await page.getByText(`Through ${now + 8} at 5.00%/yr`).waitFor();
  expectEqual(await table.locator('tbody tr').count(), 9, 'rows to five years past the sale');
  // 520,000 × 1.05³ = 601,965 in the sale year; nothing after it.
  expectEqual(await cells(3), `${now + 3}|Home sold|$601,965|—`, 'sale year');
  expectEqual((await cells(4)).split('|')[2], '—', 'after the sale');
  await table.scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-housing-value-table.png', artefacts), await page.screenshot());
});

await check(
  "a financed vehicle needs its payment, and its payment joins the vehicles' monthly payments",
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/vehicle');
    await page.getByRole('heading', { level: 1, name: /^Vehicles/ }).waitFor();
    await page.getByRole('button', { name: '+ Add vehicle' }).click();
    await page.getByRole('button', { name: /^Financed/ }).click();
    await page.getByRole('button', { name: 'Add to plan' }).click();
    await page.getByRole('alert').waitFor();
    await page.getByRole('spinbutton', { name: 'Monthly payment' }).fill('400');
    await page.getByRole('button', { name: 'Add to plan' }).click();
    const strip = page.getByRole('group', { name: 'Plan / Vehicles summary' });
    await page.waitForFunction(() => document.body.textContent.includes('Loan and lease commitments'));
    // The example's Mazda pays 520 a month: 520 + 400.
    expectEqual((await strip.textContent()).includes('$920'), true, 'monthly payments');
    writeFileSync(new URL('vel-vehicle-added.png', artefacts), await page.screenshot({ fullPage: true }));
  },
);

await check(
  'the Medical screen reads Medicare for a person put on it, and an added line joins their costs',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/medical');
    await page.getByRole('heading', { level: 1, name: /^Medical & insurance/ }).waitFor();
    const strip = page.getByRole('group', { name: 'Plan / Medical summary' });
    const metric = (n) => strip.locator('.take2-metric-strip__cell').nth(n).locator('.take2-metric-strip__value');
    // The plan's default out of pocket, 2,500 a year, is all it charges this year.
    expectEqual(await metric(0).textContent(), '$208.33/mo', 'costs this year');
    await page.getByRole('combobox', { name: 'How is Bram covered?' }).selectOption('onMedicare');
    const reading = page.locator('[data-training-id=training-medical-medicare-reading]');
    await reading.waitFor();
    expectEqual((await reading.textContent()).includes('yours to set'), true, 'the Medicare reading');
    // Bram is 65 this year: the published Part B and Part D premiums are charged from now.
    await page.waitForFunction(
      () => !document.querySelectorAll('.take2-metric-strip__value')[2]?.textContent.startsWith('$0.00'),
    );
    // Every detail: a 40 a month drug plan joins Bram's lines at 480 a year.
    await page.getByRole('button', { name: 'View controls' }).click();
    await page.getByRole('button', { name: 'Every detail' }).click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
    await page.getByRole('button', { name: /Health coverage — Bram/ }).click();
    const bram = page.locator('#medical-add-premium').first();
    await bram.getByRole('textbox', { name: 'What is it?' }).fill('Drug plan');
    await bram.getByRole('spinbutton', { name: 'Per month' }).fill('40');
    await bram.getByRole('spinbutton', { name: 'Per month' }).press('Tab');
    await bram.getByRole('button', { name: 'Add' }).click();
    await page.getByText('Drug plan', { exact: true }).waitFor();
    await page.getByText('$480.00/yr').first().waitFor();
    for (const name of ['Medicare B', 'Medicare D']) await page.getByText(name, { exact: true }).waitFor();
    writeFileSync(new URL('vel-medical-edited.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the Rental screen nets the rent less costs, and a raised rent and a sale change its figures',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'rental-landlord-couple', '/rental');
    await page.getByRole('heading', { level: 1, name: /^Rental property/ }).waitFor();
    const strip = page.getByRole('group', { name: 'Plan / Rental property summary' });
    const nets = strip.locator('.take2-metric-strip__cell').nth(0).locator('.take2-metric-strip__value');
    // Both rentals: 6,200 rent less 3,319 of costs and mortgage payments a month.
    expectEqual(await nets.textContent(), '$2,881', 'nets each month');
    expectEqual(await page.locator('#rental-add-property').isDisabled(), true, 'a third rental');
    // The duplex's rent up by 1,000 a month: its 8 % management fee takes 80 of it.
    const income = page.locator('section').filter({ has: page.getByRole('heading', { name: 'Income & Expenses' }) });
    await page.locator('[data-training-id=training-rental-income-door]').click();
    const rent = income.getByRole('spinbutton', { name: 'Monthly Rent' });
    const before = Number((await rent.inputValue()).replace(/,/g, ''));
    await rent.fill(String(before + 1000));
    await rent.press('Enter');
    await page.waitForFunction(() => document.body.textContent.includes('$3,801'));
    writeFileSync(new URL('vel-rental-edited.png', artefacts), await page.screenshot({ fullPage: true }));
    // A sale past the plan's last year is refused where it is typed.
    await page.getByRole('button', { name: 'View controls' }).click();
    await page.getByRole('combobox', { name: 'Rental work area' }).selectOption('Sale plan');
    await page.getByRole('button', { name: 'Close view controls' }).click();
    const sale = page.locator('section').filter({ has: page.getByRole('heading', { name: 'Sale Plan' }) });
    await page.locator('[data-training-id=training-rental-sale-plan-door]').click();
    const year = sale.getByRole('spinbutton', { name: 'Sale Year (blank = no sale)' });
    await year.fill('2099');
    await year.press('Enter');
    expectEqual((await page.getByRole('alert').textContent()).startsWith('The plan ends in 2053'), true, 'refusal');
    await year.fill('2030');
    await year.press('Enter');
    await page.getByText('Net cash after federal tax').waitFor();
    expectEqual(
      await strip.locator('.take2-metric-strip__cell').nth(2).locator('.take2-metric-strip__value').textContent(),
      '2030',
      'first sale',
    );
    writeFileSync(new URL('vel-rental-sale.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check('the Medical, Vehicles and Taxes charts open from their screens and draw the plan', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/medical');
  await page.getByRole('heading', { level: 1, name: /^Medical & insurance/ }).waitFor();
  const open = async (dialog, heading, shot) => {
    await page.getByRole('button', { name: 'Chart', exact: true }).click();
    const box = page.getByRole('dialog', { name: dialog });
    await box.getByText(heading, { exact: true }).waitFor();
    await box.locator('.recharts-bar-rectangle, .recharts-area-area').first().waitFor();
    writeFileSync(new URL(shot, artefacts), await page.screenshot());
    await box.getByRole('button', { name: 'Close' }).click();
  };
  await open('Medical Costs', 'Medical Costs Over Time', 'vel-medical-chart.png');
  for (const [path, dialog, heading, shot] of [
    ['/vehicle', 'Vehicles', 'Vehicle Values, Payments & Expenses', 'vel-vehicle-chart.png'],
    ['/taxes', 'Tax by type — projected', 'Tax Breakdown by Year', 'vel-taxes-chart.png'],
  ]) {
    await page.goto(`${origin}${path}`);
    await page.locator('.take2-main-shell').waitFor();
    await open(dialog, heading, shot);
  }
  // The budget view of the charts: the year's mix comes from the core's budget for that year.
  await page.goto(`${origin}/chart?view=budget`);
  await page.getByText('Budget vs Income', { exact: true }).waitFor();
  await page.getByText('Essentials vs Discretionary', { exact: true }).waitFor();
  writeFileSync(new URL('vel-budget-charts.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  'the Taxes tabs: a county rate moves the tax by hand, the tabs follow the address, the tax data viewer',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'comprehensive-couple', '/taxes?tab=config');
    await page.getByRole('heading', { level: 1, name: /^Taxes/ }).waitFor();
    const strip = page.getByRole('group', { name: 'Plan / Taxes summary' });
    const metric = (n) => strip.locator('.take2-metric-strip__cell').nth(n).locator('.take2-metric-strip__value');
    // The example's Marion County tax at 2.02 %: a point more adds 1 % of the year's
    // federal taxable income, on which local taxes are levied, to the year's tax.
    const dollars = (t) => Number(t.replace(/[^0-9.]/g, ''));
    const before = dollars(await metric(0).textContent());
    const taxable = dollars(/on \$([\d,]+) taxable/.exec(await strip.textContent())[1]);
    await page.getByText('County Tax', { exact: true }).click();
    const rate = page.getByRole('spinbutton', { name: 'Flat rate' });
    await rate.fill('3.02');
    await rate.press('Enter');
    await page.waitForFunction((b) => {
      const v = document.querySelector('.take2-metric-strip__value')?.textContent ?? '';
      return Number(v.replace(/[^0-9.]/g, '')) !== b;
    }, before);
    const after = dollars(await metric(0).textContent());
    expectEqual(dollars(/on \$([\d,]+) taxable/.exec(await strip.textContent())[1]), taxable, 'taxable income');
    if (Math.abs(after - before - taxable * 0.01) > 1)
      throw new Error(`county point: tax ${before} → ${after}, taxable ${taxable}`);
    writeFileSync(new URL('vel-taxes-local.png', artefacts), await page.screenshot());
    await page.getByRole('button', { name: 'Tax adjustments' }).click();
    expectEqual(new URL(page.url()).search, '?tab=adjustments', 'tab in the address');
    await page.getByText('Tax strategies', { exact: true }).waitFor();
    await page.getByRole('button', { name: 'Tax data' }).click();
    await page.getByText('● Bundled (ships with the app)').waitFor();
    await page.getByText('None — this plan uses the global baseline as-is').waitFor();
    await page.getByRole('button', { name: '🔍 View tax data' }).click();
    const viewer = page.getByRole('dialog', { name: 'Tax data the engine is using' });
    await viewer.getByRole('button', { name: 'Married Filing Separately' }).click();
    await viewer.getByText('None — needs a joint return').waitFor();
    writeFileSync(new URL('vel-taxes-data.png', artefacts), await page.screenshot());
    await viewer.getByRole('button', { name: 'Close' }).click();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  "a plan's state override gives one marginal rate in the Taxes header and its bracket read-out",
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const plan = JSON.parse(
      readFileSync(new URL('../../core/plan/examples/comprehensive-couple.json', import.meta.url)),
    );
    plan.meta = { ...plan.meta, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
    plan.settings.referenceDataUpdates = {
      ...plan.settings.referenceDataUpdates,
      overrides: { federal: null, irmaa: null, states: { IN: { bracketsMFJ: [{ min: 0, max: null, rate: 0.05 }] } } },
    };
    const consoleErrors = await openWithPlan(page, plan, '/taxes?tab=tables');
    const remove = page.getByRole('button', { name: 'Remove them from the plan' });
    if (await remove.count()) await remove.click();
    await page.getByRole('heading', { level: 1, name: /^Taxes/ }).waitFor();
    const strip = page.getByRole('group', { name: 'Plan / Taxes summary' });
    const state = strip.locator('.take2-metric-strip__cell').nth(3).locator('.take2-metric-strip__value');
    expectEqual(await state.textContent(), '5.00%', 'state marginal in the header');
    await page.getByText('● States (IN)').waitFor();
    await page.getByRole('button', { name: 'Brackets' }).nth(1).click();
    const dialog = page.getByRole('dialog', { name: 'State tax bracket position' });
    await dialog.getByText('Marginal rate').waitFor();
    expectEqual((await dialog.textContent()).includes('Marginal rate5.000%'), true, 'the read-out’s rate');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  "a single retiree's QCD stops at one per-person limit, and a cleared year keeps its value",
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    await openExample(page, 'single-retiree', '/taxes?tab=adjustments#pa-qcd');
    await page.getByRole('heading', { level: 1, name: /^Taxes/ }).waitFor();
    await page.getByRole('switch', { name: 'QCD enabled' }).click();
    const qcd = page.getByRole('spinbutton', { name: 'Annual QCD amount' });
    await qcd.fill('500000');
    await qcd.press('Enter');
    expectEqual(await qcd.inputValue(), '111,000.00', 'QCD held to one limit');
    await page.getByText('On: charitable distributions.').waitFor();
    await page.getByRole('switch', { name: 'SS benefit reduction enabled' }).click();
    const year = page.getByRole('spinbutton', { name: 'SS benefit reduction start year' });
    await year.fill('');
    await year.press('Enter');
    expectEqual(await year.inputValue(), '2034', 'a cleared year keeps its value');
  },
);

await check("a medical line's frequency is edited on its row, and the year's costs follow it", async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  await openExample(page, 'comprehensive-couple', '/medical');
  await page.getByRole('heading', { level: 1, name: /^Medical & insurance/ }).waitFor();
  const strip = page.getByRole('group', { name: 'Plan / Medical summary' });
  const costs = strip.locator('.take2-metric-strip__cell').nth(0).locator('.take2-metric-strip__value');
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Every detail' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  await page.getByRole('button', { name: /Health coverage — Bram/ }).click();
  const bram = page.locator('#medical-add-premium').first();
  await bram.getByRole('textbox', { name: 'What is it?' }).fill('Dental');
  await bram.getByRole('spinbutton', { name: 'Per month' }).fill('40');
  await bram.getByRole('spinbutton', { name: 'Per month' }).press('Tab');
  await bram.getByRole('button', { name: 'Add' }).click();
  // 2,500 a year out of pocket and 40 a month of dental: 2,980 a year.
  await page.waitForFunction(() => document.body.textContent.includes('$248.33/mo'));
  await page.getByRole('button', { name: '/mo · $480.00/yr' }).click();
  await page.getByRole('combobox', { name: 'Frequency' }).selectOption('quarterly');
  // The same 40 four times a year: 160, so 2,660 a year.
  await page.getByText('$160.00/yr').first().waitFor();
  expectEqual(await costs.textContent(), '$221.67/mo', 'costs this year');
  writeFileSync(new URL('vel-medical-frequency.png', artefacts), await page.screenshot({ fullPage: true }));
});

// The Engine Viewer, the Medicare cost view and the Data Explorer on example plans,
// each figure read from the page held to the core's own answer for the plan the page
// holds (the stored document), with this calendar year as today.
function coreValue(name, args) {
  const m = householdCore;
  const put = (t) => {
    const n = m.lengthBytesUTF8(t) + 1;
    const p = m._malloc(n);
    m.stringToUTF8(t, p, n);
    return p;
  };
  const reply = JSON.parse(m.UTF8ToString(m._vel_call(put(name), put(JSON.stringify(args)))));
  if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
  return reply.value;
}
async function heldPlan(page) {
  return JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1'))).plan;
}
const TODAY_YEAR = new Date().getFullYear();

for (const example of ['survivor-scenario-couple', 'rental-landlord-couple', 'mfs-couple']) {
  await check(
    `the engine viewer expands all sixteen steps of a year of ${example}, as the core traces it`,
    async (page) => {
      const consoleErrors = [];
      page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
      await page.setViewportSize({ width: 1280, height: 900 });
      await openExample(page, example, '/engine');
      await page.getByRole('heading', { name: 'Engine Viewer' }).waitFor();
      const picker = page.getByLabel('Year:');
      const count = await picker.locator('option').count();
      const index = Math.min(11, count - 1);
      await picker.selectOption({ index });
      const year = Number((await picker.locator('option').nth(index).textContent()).slice(0, 4));
      await page.getByRole('button', { name: 'Expand all' }).click();
      expectEqual(await page.locator('[data-step-body]').count(), 16, 'expanded steps');
      const plan = await heldPlan(page);
      const options = { currentYear: TODAY_YEAR };
      const view = coreValue('engineYearView', { plan, year, options });
      const traced = coreValue('tracedYear', { plan, year, options });
      for (const step of view.steps) {
        const item = page.locator(`[data-step="${step.num}"]`);
        expectEqual(
          (await item.locator('[data-step-summary] > span').first().textContent()).trim(),
          step.summary.value,
          `step ${step.num} summary`,
        );
        const shown = await item.locator('[data-step-row] td:last-child').allTextContents();
        const want = step.rows.filter((r) => r.kind === 'figure').map((r) => r.value);
        expectEqual(JSON.stringify(shown), JSON.stringify(want), `step ${step.num} rows`);
      }
      // The summaries are the traced year's own figures.
      const money = (v) => coreValue('formatTraceDollars', { amount: v });
      const summary = async (n) =>
        (await page.locator(`[data-step="${n}"] [data-step-summary] > span`).first().textContent()).trim();
      expectEqual(await summary(13), money(traced.tax.total), 'tax');
      expectEqual(await summary(16), money(traced.endingNetWorth), 'net worth');
      expectEqual(await summary(11), money(traced.actualWithdrawal), 'withdrawal');
      // Another year keeps the steps open and shows its own figures.
      await picker.selectOption({ index: 0 });
      expectEqual(await page.locator('[data-step-body]').count(), 16, 'still expanded');
      const first = coreValue('tracedYear', {
        plan,
        year: Number((await picker.locator('option').nth(0).textContent()).slice(0, 4)),
        options,
      });
      expectEqual(await summary(16), money(first.endingNetWorth), 'first year net worth');
      writeFileSync(new URL(`vel-engine-${example}.png`, artefacts), await page.screenshot({ fullPage: true }));
      if (example === 'survivor-scenario-couple') {
        // Glossary terms in a step's title and text: the one in the toggle opens the glossary, not the step.
        await page.getByRole('button', { name: 'Collapse all' }).click();
        const step6 = page.locator('[data-step="6"]');
        await step6.getByRole('button', { name: /^IRMAA — / }).click();
        await page.waitForURL((u) => u.pathname === '/welcome' && u.hash === '#glossary-irmaa');
        await page.goBack();
        await page.locator('[data-step="6"]').waitFor();
        expectEqual(await page.locator('[data-step-body]').count(), 0, 'the term left the step closed');
        await page.locator('[data-step="6"] button[aria-expanded]').click();
        await page.locator('[data-step="6"] [data-step-body] [data-jargon-term=MAGI]').first().waitFor();
      }
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    },
  );
}

await check('the old engine report address opens the engine viewer and Back does not return to it', async (page) => {
  await openExample(page, 'mfs-couple', '/projection');
  await goTo(page, '/engine-report');
  await page.waitForURL(`${origin}/engine`);
  await page.getByRole('heading', { name: 'Engine Viewer' }).waitFor();
  await page.goBack();
  await page.waitForURL(`${origin}/projection`);
});

await check('the Medicare cost view pairs each premium year as the core summarises it', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'survivor-scenario-couple', '/medicare-cost');
  await page.getByText('Medicare in this plan').waitFor();
  writeFileSync(new URL('vel-medicare-decision.png', artefacts), await page.screenshot({ fullPage: true }));
  const summary = coreValue('summarizeMedicareCost', { plan: await heldPlan(page), currentYear: TODAY_YEAR });
  // The view is chosen in the view controls, closed again before the page is read.
  const chooseView = async (name) => {
    await page.getByRole('button', { name: 'View controls', exact: true }).click();
    await page.getByRole('group', { name: 'Medicare cost view' }).getByRole('button', { name }).click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
  };
  await chooseView('Income and premium timing');
  await page.getByRole('button', { name: /Your income then, your premium later/ }).click();
  const rows = page.locator('[data-premium-year]');
  expectEqual(await rows.count(), summary.years.length, 'rows');
  for (let i = 0; i < summary.years.length; i++) {
    const y = summary.years[i];
    const cells = await rows.nth(i).locator('td').allTextContents();
    expectEqual(cells[2], String(y.year), 'premium year');
    expectEqual(cells[0], y.causedByYear === null ? '—' : String(y.causedByYear), `${y.year} income year`);
    expectEqual(cells[5], y.settled ? 'settled' : 'open', `${y.year} settled`);
  }
  writeFileSync(new URL('vel-medicare-timing.png', artefacts), await page.screenshot({ fullPage: true }));
  await chooseView('Tier room');
  await page.getByText('Where the room is').waitFor();
  writeFileSync(new URL('vel-medicare-room.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('a Data Explorer field opens the entry screen at its record', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'rental-landlord-couple', '/data-explorer?category=income');
  await page.getByRole('heading', { name: 'Data Explorer' }).waitFor();
  writeFileSync(new URL('vel-data-explorer.png', artefacts), await page.screenshot({ fullPage: true }));
  const sections = coreValue('explorerSections', { category: 'income', plan: await heldPlan(page) });
  const field = sections[0].fields[0];
  const link = page.getByRole('link', { name: field.label }).first();
  await link.focus();
  await page.keyboard.press('Enter');
  await page.waitForURL((u) => u.pathname === '/income');
  const anchor = decodeURIComponent(new URL(page.url()).hash.slice(1));
  expectEqual(anchor, `de-income-${sections[0].id}`, 'anchor');
  await page.waitForFunction((id) => !!document.getElementById(id), anchor);
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The scenario builder on an example plan: a question of two changes built from the
// catalogue and a drag, saved, reopened, presented and written into the plan, every
// figure held to the core's own answer for the plan the page holds.
await check('a what-if built on the timeline is saved, reopened, presented and written into the plan', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  const workers = [];
  page.on('worker', (w) => workers.push(w.url()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/but-what-if');
  await page.getByRole('heading', { name: 'Scenario builder' }).waitFor();
  const before = await heldPlan(page);
  const save = page.getByRole('button', { name: 'Save scenario' });
  expectEqual(await save.isDisabled(), true, 'save before any change');

  await page.getByRole('button', { name: 'Add change: Make a big purchase' }).click();
  await page.getByRole('button', { name: 'Add change: Bad market years' }).click();
  await page.getByRole('dialog', { name: 'Change details' }).getByRole('button', { name: 'Done' }).click();
  await page
    .getByRole('dialog', { name: 'Change catalog' })
    .getByRole('button', { name: 'Close Change catalog' })
    .click();
  writeFileSync(new URL('vel-whatif-builder-two.png', artefacts), await page.screenshot({ fullPage: true }));

  // Both changes sit in one year: the cluster expands, and its purchase is dragged later.
  const cluster = page.getByRole('button', { name: /: 2 changes\. Click to expand\./ });
  await cluster.click();
  const purchase = page.getByRole('button', { name: /^Make a big purchase, \d{4}\. Click to adjust\.$/ });
  const fromYear = Number((await purchase.getAttribute('aria-label')).match(/\d{4}/)[0]);
  const box = await purchase.boundingBox();
  await page.mouse.move(box.x + 40, box.y + box.height / 2);
  await page.mouse.down();
  for (let dx = 10; dx <= 160; dx += 10) await page.mouse.move(box.x + 40 + dx, box.y + box.height / 2);
  await page.mouse.up();
  const moved = page.getByRole('button', { name: /^Make a big purchase, \d{4}\. Click to adjust\.$/ });
  const toYear = Number((await moved.getAttribute('aria-label')).match(/\d{4}/)[0]);
  if (!(toYear > fromYear)) throw new Error(`the drag left the purchase at ${toYear} (from ${fromYear})`);

  await page.getByLabel('Name this what-if, as a question').fill('what if we buy later in a bad market?');
  await page.getByTestId('whatif-verdict').waitFor();
  await save.click();
  await page.getByRole('button', { name: 'Update scenario' }).waitFor();
  await page.waitForFunction(() => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.whatIfs.length === 1);
  const savedPlan = await heldPlan(page);
  const saved = savedPlan.whatIfs[0];
  expectEqual(saved.name, 'What if we buy later in a bad market?', 'saved name');
  expectEqual(saved.changes.length, 2, 'saved changes');
  expectEqual(saved.changes[0].year, toYear, 'the dragged year, saved');

  // The figures shown are the core's answer for the plan and the saved changes.
  const options = {
    originYear: coreValue('firstSimulatedYear', { plan: savedPlan, currentYear: TODAY_YEAR }),
    currentYear: TODAY_YEAR,
  };
  const answer = coreValue('answerWhatIf', { plan: savedPlan, changes: saved.changes, options }).answer;
  const verdict = coreValue('verdictLabel', { verdict: answer.verdict, depletionAge: answer.scenario.depletionAge });
  expectEqual(await page.getByTestId('whatif-verdict').textContent(), verdict, 'verdict');
  const investments = coreValue('formatCompactDollars', { amount: answer.scenario.terminalBalance });
  const tile = await page.getByTestId('whatif-tile-investments').innerText();
  if (!tile.includes(investments)) throw new Error(`investments tile ${tile} lacks ${investments}`);
  const tax = coreValue('formatCompactDollars', { amount: answer.scenario.totalTaxesPaid });
  if (!(await page.getByTestId('whatif-tile-tax').innerText()).includes(tax)) throw new Error('lifetime tax differs');
  expectEqual(saved.stamp.terminalBalance, answer.scenario.terminalBalance, 'stamped balance');

  // Reopened from the saved list into an emptied builder.
  await page.getByRole('button', { name: 'New', exact: true }).click();
  await page.getByRole('button', { name: 'Saved (1)' }).click();
  const list = page.getByRole('dialog', { name: 'Saved what-ifs' });
  await list.getByText('your plan has not changed since, so the answer has not either.', { exact: false }).waitFor();
  writeFileSync(new URL('vel-whatif-saved-list.png', artefacts), await page.screenshot({ fullPage: true }));
  await list.getByRole('button', { name: 'Open' }).click();
  expectEqual(
    await page.getByLabel('Name this what-if, as a question').inputValue(),
    'we buy later in a bad market?',
    'reopened question',
  );
  await page.getByTestId('whatif-verdict').waitFor();
  expectEqual(await page.getByTestId('whatif-verdict').textContent(), verdict, 'reopened verdict');

  // Presented to the client.
  await page.getByRole('button', { name: 'Present' }).click();
  const shown = page.getByRole('dialog', { name: 'Showing: What if we buy later in a bad market?' });
  expectEqual(await shown.getByTestId('present-verdict').textContent(), verdict, 'presented verdict');
  expectEqual(await shown.getByTestId('timing-span').count(), 2, 'timing spans');
  writeFileSync(new URL('vel-whatif-present.png', artefacts), await page.screenshot({ fullPage: true }));
  await shown.getByRole('button', { name: 'Close' }).click();

  // Written into the plan: the plan carries the changes, the backup the plan before.
  await page.getByRole('button', { name: 'Apply to plan' }).click();
  await page.getByRole('button', { name: 'Write them into my plan' }).click();
  await page.getByText('The changes are now part of your plan.', { exact: false }).waitFor();
  await page.waitForFunction(
    (n) => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.oneTimeEvents.length > n,
    before.oneTimeEvents.length,
  );
  const after = await heldPlan(page);
  expectEqual(after.whatIfs.length, 1, 'saved what-ifs kept');
  const backup = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:backup:v1')));
  expectEqual(backup.reason, 'Made a what-if real', 'backup reason');
  expectEqual(JSON.stringify(backup.plan.oneTimeEvents), JSON.stringify(savedPlan.oneTimeEvents), 'backup events');
  expectEqual(backup.plan.whatIfs.length, 1, 'backup is the plan as it stood');
  expectEqual(await page.getByLabel('Name this what-if, as a question').inputValue(), '', 'builder cleared');
  if (!workers.some((u) => u.includes('whatif.worker')))
    throw new Error(`no what-if worker among ${workers.join(', ')}`);
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// A guided client question: the answer shown, before and after a follow-up choice, is
// the core's own for the plan the page holds and the calendar year.
await check('a guided client question shows the core answer for the plan and each follow-up choice', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1300, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/scenario-check?scenario=alimony-child-support');
  await page.getByRole('heading', { name: 'A few questions to sharpen this' }).waitFor();
  const plan = await heldPlan(page);
  const shown = async () => {
    await page.getByTestId('answer-headline').waitFor();
    return {
      headline: await page.getByTestId('answer-headline').innerText(),
      steps: await page.getByTestId('answer-step').allInnerTexts(),
    };
  };
  const expected = (answers) => {
    const r = coreValue('recommendAnswer', { plan, id: 'alimony-child-support', answers, currentYear: TODAY_YEAR });
    if (!r.ok) throw new Error(`the core could not answer: ${r.error}`);
    return { headline: r.answer.headline, steps: r.answer.steps.map((s) => `${s.label}\n${s.detail}`) };
  };
  const before = await shown();
  expectEqual(JSON.stringify(before), JSON.stringify(expected({})), 'the answer before any choice');
  await page.getByLabel('How many more years does it run?').selectOption('3');
  await page.waitForFunction(() =>
    [...document.querySelectorAll('[data-testid="answer-step"]')].some((e) => e.textContent.includes('3 years')),
  );
  expectEqual(JSON.stringify(await shown()), JSON.stringify(expected({ supportYears: '3' })), 'the answer for 3 years');
  writeFileSync(new URL('vel-client-question-guided.png', artefacts), await page.screenshot({ fullPage: true }));

  // The selector lists the catalogue by group and moves the address with the question.
  await page.getByRole('button', { name: /What if alimony or child support/ }).click();
  await page.getByPlaceholder('Search scenarios…').fill('qcd');
  await page.getByText('No scenarios match "qcd".').waitFor();
  await page.getByPlaceholder('Search scenarios…').fill('charitable distributions');
  writeFileSync(new URL('vel-client-question-selector.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('option', { name: /qualified charitable distributions/ }).click();
  await page.waitForURL((u) => u.searchParams.get('scenario') === 'qcd');
  await page.getByRole('heading', { name: 'What this plan already tells us' }).waitFor();

  // A question the plan cannot answer yet lists what it needs, as the core's readiness says.
  const ready = coreValue('catalogueReadiness', { plan });
  const blocked = Object.keys(ready).find((id) => !ready[id]);
  const readiness = coreValue('questionReadiness', { plan, id: blocked });
  const unmet = readiness.requires.filter((r) => !r.met).length;
  await page.goto(new URL(`/scenario-check?scenario=${blocked}`, page.url()).href);
  await page.getByRole('heading', { name: 'Needed before this can be answered' }).waitFor();
  const line = await page.getByTestId('readiness-line').locator('summary').innerText();
  expectEqual(line, `○ ${unmet} required input${unmet === 1 ? '' : 's'} needed before this can be answered`, 'line');
  writeFileSync(new URL('vel-client-question-missing.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// Without a question the screen sends the user to the meeting's question list.
// The meeting's question list is part of the client workspace, which this build does not
// draw yet: until it does, the screen opens on the catalogue's first question, not on a
// pending page.
await check(
  'the client question screen without a question opens the Meeting room on its question list',
  async (page) => {
    await openExample(page, 'comprehensive-couple', '/scenario-check');
    const questions = page.getByRole('region', { name: 'Client questions' });
    await questions.getByRole('heading', { name: 'Client questions' }).waitFor();
    expectEqual(new URL(page.url()).pathname, '/agency/meeting', 'lands in the Meeting room');
    expectEqual(await page.getByTestId('pending-screen').count(), 0, 'pending page');
  },
);

await check('the scenario ladder asks for a client record before it arranges anything', async (page) => {
  await openExample(page, 'comprehensive-couple', '/scenario-ladder');
  const notice = page.getByRole('region', { name: 'Open a client first' });
  await notice.getByRole('heading', { name: 'Open a client to arrange their ladder' }).waitFor();
  expectEqual(await notice.getByRole('link', { name: 'Open clients' }).getAttribute('href'), '/agency-catalog', 'link');
  expectEqual(await page.getByRole('button', { name: /^Pin/ }).count(), 0, 'pin buttons');
});

await check('Compare runs the open plan from this calendar year beside an example plan', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/compare');
  await page.getByRole('heading', { name: 'Compare plans' }).waitFor();
  await page.getByRole('button', { name: 'Example plans' }).click();
  const metas = coreValue('examplePlanMetas', {}).metas;
  const other = metas.find((m) => m.id !== 'comprehensive-couple');
  await page.getByLabel(`Include ${other.title} in comparison`).check();
  await page.getByText('2 selected').waitFor();
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Comparison results' }).click();
  const table = page.getByTestId('compare-metrics');
  await table.waitFor();
  const plan = await heldPlan(page);
  const run = coreValue('simulate', { plan, options: { currentYear: TODAY_YEAR, validateInput: false } });
  const years = await table
    .getByRole('row', { name: /^Years simulated/ })
    .getByRole('cell')
    .first()
    .textContent();
  expectEqual(years, String(run.yearResults.length), 'years simulated by the open plan');
  const lasts = await table
    .getByRole('row', { name: /^Money lasts/ })
    .getByRole('cell')
    .first()
    .textContent();
  const expected = run.summary.moneyLastedFullHorizon
    ? '✓ Full horizon'
    : `Through ${run.summary.terminalYear} (${run.summary.yearsLasted} yrs)`;
  expectEqual(lasts, expected, 'money lasts');
  writeFileSync(new URL('vel-compare.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('the example assumptions check counts the areas that still hold the example’s values', async (page) => {
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openWithExample(page, 'comprehensive-couple', '/example-plan-diff', (plan) => ({
    ...plan,
    meta: { ...plan.meta, loadedFromExampleId: 'comprehensive-couple' },
  }));
  await page.getByTestId('example-diff-answer').waitFor();
  const answer = await page.getByTestId('example-diff-answer').textContent();
  if (!/^(\d+ areas? still needs? confirmation|No comparable fields still match the example)$/.test(answer))
    throw new Error(`answer line: ${answer}`);
  await page.getByRole('heading', { name: 'Review queue' }).waitFor();
  writeFileSync(new URL('vel-example-diff.png', artefacts), await page.screenshot({ fullPage: true }));
});

await check(
  'retirement timing scans three years as the core does, applies one, and a rescan shows it current with the same figures',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'claim-and-convert-couple', '/retirement-timing');
    await page.getByRole('heading', { name: 'Retirement Timing' }).waitFor();
    const from = TODAY_YEAR + 1;
    const to = TODAY_YEAR + 3;
    const setYear = async (label, year) => {
      const field = page.getByRole('spinbutton', { name: label, exact: true });
      await field.fill(String(year));
      await field.press('Enter');
    };
    await setYear('To year', to);
    await setYear('From year', from);
    await page.getByTestId('timing-scan-count').filter({ hasText: '3 scenarios' }).waitFor();
    const before = await heldPlan(page);
    await page.getByRole('button', { name: 'Run Scan' }).click();
    await page.getByTestId('timing-table').waitFor({ timeout: 60000 });
    const scan = coreValue('scanRetirementYears', {
      plan: before,
      currentYear: TODAY_YEAR,
      fromYear: from,
      toYear: to,
    });
    const shown = async (year) => {
      const row = page.locator(`tr[data-retire-year="${year}"]`);
      return {
        current: (await row.getAttribute('data-current')) === 'true',
        cost: Number(await row.locator('td[data-col="Total cost"]').getAttribute('data-value')),
        balance: Number(await row.locator('td[data-col="Ending balance"]').getAttribute('data-value')),
      };
    };
    // All three dates, with the core's figures.
    await page.getByRole('button', { name: 'View controls' }).click();
    await page.getByRole('button', { name: 'All 3 dates' }).click();
    for (const s of scan.scenarios) {
      const row = await shown(s.retireYear);
      expectEqual(row.cost, s.combinedCost, `total cost ${s.retireYear}`);
      expectEqual(row.balance, s.terminalBalance, `ending balance ${s.retireYear}`);
    }
    writeFileSync(new URL('vel-retirement-timing-scan.png', artefacts), await page.screenshot({ fullPage: true }));
    // Save scenario keeps the date as a what-if whose stamp is the scanned row's outcome.
    const whatIfs = (await heldPlan(page)).whatIfs ?? [];
    await page.locator(`tr[data-retire-year="${to}"]`).getByRole('button', { name: 'Save scenario' }).click();
    await page.locator(`tr[data-retire-year="${to}"]`).getByRole('button', { name: 'Saved' }).waitFor();
    const savedWhatIfs = (await heldPlan(page)).whatIfs ?? [];
    expectEqual(savedWhatIfs.length, whatIfs.length + 1, 'what-ifs after Save scenario');
    const entry = savedWhatIfs.find((w) => w.id === `strategy-retirement-${to}`);
    expectEqual(entry?.name, `What if retirement begins in ${to}?`, 'saved name');
    expectEqual(
      (await page.getByTestId('timing-saved').textContent()).trim(),
      `Retirement in ${to} is saved as a possibility. The working plan is unchanged.`,
      'saved message',
    );
    const scannedTo = scan.scenarios.find((s) => s.retireYear === to);
    expectEqual(entry.stamp.terminalBalance, scannedTo.terminalBalance, 'saved outcome is the scanned row');
    expectEqual((await heldPlan(page)).retirement.startYear, before.retirement.startYear, 'plan unchanged by Save');
    const target = from + 1;
    const scanned = await shown(target);
    await page.locator(`tr[data-retire-year="${target}"]`).getByRole('button', { name: 'Apply' }).click();
    await page
      .getByTestId('timing-applied')
      .filter({ hasText: `Retirement year changed to ${target}.` })
      .waitFor();
    await page.waitForFunction(
      (y) => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.retirement.startYear === y,
      target,
    );
    const applied = await heldPlan(page);
    const variant = coreValue('retirementYearVariant', { plan: before, primaryYear: target, spouseYear: target }).plan;
    expectEqual(applied.retirement.horizonYears, variant.retirement.horizonYears, 'horizon as scanned (end year kept)');
    await page.getByRole('button', { name: 'Run Scan' }).click();
    await page.locator(`tr[data-retire-year="${target}"][data-current="true"]`).waitFor({ timeout: 60000 });
    const again = await shown(target);
    expectEqual(again.cost, scanned.cost, 'total cost of the applied year');
    expectEqual(again.balance, scanned.balance, 'ending balance of the applied year');
    writeFileSync(new URL('vel-retirement-timing-applied.png', artefacts), await page.screenshot({ fullPage: true }));
    // The staggered grid runs on its worker and draws every pair.
    await page.getByRole('button', { name: "Staggered — each spouse's own year" }).click();
    await setYear('Lucan: from year', from);
    await setYear('Lucan: to year', from + 1);
    await setYear('Maren: from year', from);
    await setYear('Maren: to year', from + 1);
    await page.getByRole('button', { name: 'Run Scan' }).click();
    await page.getByTestId('staggered-grid').waitFor({ timeout: 60000 });
    expectEqual(await page.locator('[data-cell]').count(), 4, 'grid cells');
    writeFileSync(new URL('vel-retirement-timing-grid.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check("on track's verdict and required return are the core's, for either target", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'claim-and-convert-couple', '/on-track');
  for (const [target, label] of [
    ['floorHolds', 'Essentials stay covered for life'],
    ['moneyLasts', 'Portfolio never depletes'],
  ]) {
    await page.getByRole('radio', { name: label }).check();
    const verdict = page.getByTestId('on-track-verdict');
    await verdict.waitFor({ timeout: 60000 });
    const levers = coreValue('solveOnTrack', { plan: await heldPlan(page), target, currentYear: TODAY_YEAR });
    const works = levers.spending.alreadyMet && levers.workingYears.alreadyMet;
    const headline = await verdict.locator('div').first().textContent();
    expectEqual(headline.startsWith('Your plan works'), works, `${target}: works`);
    if (levers.requiredReturn.solved !== null) {
      await page
        .getByRole('button', { name: /The return this plan would need/ })
        .first()
        .click();
      const text = await page.getByTestId('on-track-return').textContent();
      const rate = `${(levers.requiredReturn.solved * 100).toFixed(1)}%`;
      if (levers.requiredReturn.solved > 0 && !text.includes(rate)) throw new Error(`${target}: return ${text}`);
      if (levers.returnVerdict && !text.includes(levers.returnVerdict.sentence))
        throw new Error(`${target}: verdict ${text}`);
      await page
        .getByRole('button', { name: /The return this plan would need/ })
        .first()
        .click();
    }
    writeFileSync(new URL(`vel-on-track-${target}.png`, artefacts), await page.screenshot({ fullPage: true }));
  }
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check("the long-term-care room's funding comparison shows the core's figures", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'claim-and-convert-couple', '/ltc-funding');
  const run = page.getByTestId('ltc-run');
  await run.waitFor();
  const plan = await heldPlan(page);
  const set = coreValue('ltcFundingOptions', { plan, currentYear: TODAY_YEAR, hybridMultiple: 1.5, rateCards: [] });
  expectEqual(await run.textContent(), `Compare these ${set.options.length} options`, 'run button');
  await run.click();
  const table = page.getByTestId('ltc-comparison-table');
  await table.waitFor({ timeout: 120000 });
  const events = coreValue('careScenarios', { household: plan.ltcRegionalCosts, firm: [], state: plan.taxes.state });
  const scenario = events.find((e) => e.key === 'extended');
  const args = {
    currentYear: TODAY_YEAR,
    sharedLivingFactor: 1.6,
    scenario,
    forIndividual: 'primary',
    careInflationPct: 0.05,
  };
  const perMonth = (annual) => `$${Math.round(annual / 12).toLocaleString('en-US')}/mo`;
  const rowCells = async (label) =>
    table
      .locator('tr', { has: page.getByRole('rowheader', { name: label, exact: true }) })
      .locator('td')
      .allTextContents();
  const withCare = await rowCells('Your standard, extended event');
  const without = await rowCells('Your standard, no care event');
  set.options.forEach((option, i) => {
    const r = coreValue('compareFundingOption', { plan, option, args });
    expectEqual(
      withCare[i],
      r.standardWithCare > 0 ? perMonth(r.standardWithCare) : 'nothing left over',
      `${option.key} with care`,
    );
    expectEqual(without[i], r.standardNoCareEvent > 0 ? perMonth(r.standardNoCareEvent) : '—', `${option.key} no care`);
  });
  await page.getByTestId('ltc-earmark').waitFor();
  writeFileSync(new URL('vel-ltc-comparison.png', artefacts), await page.screenshot({ fullPage: true }));
  // Changing the event hides the figures until the comparison is run again.
  await page.getByRole('button', { name: 'Typical' }).click();
  await page.getByTestId('ltc-stale').waitFor();
  // The intake's read of a fresh form: nothing asked, so eligibility cannot be said.
  await page.locator('#ltc-client-context').getByRole('button', { name: 'Edit' }).click();
  await page.getByTestId('ltc-process').click();
  const read = page.getByTestId('ltc-planning-read');
  await read
    .getByText('Not everything has been asked — 5 health questions are still blank.', { exact: false })
    .waitFor();
  await read.getByText('Do not quote yet if cognitive, mobility, ADL, or medication details are incomplete.').waitFor();
  writeFileSync(new URL('vel-ltc-intake.png', artefacts), await page.screenshot({ fullPage: true }));
  // A typed quote with a monthly benefit adds one column to the comparison.
  const quote = page.getByTestId('ltc-quote-panel');
  await quote.getByRole('button', { name: /A real quote, if you have one/ }).click();
  await quote.getByRole('button', { name: 'Enter a quote' }).click();
  const benefit = quote.getByRole('spinbutton', { name: 'Monthly benefit ($)' });
  await benefit.fill('4000');
  await benefit.press('Enter');
  await page
    .getByTestId('ltc-run')
    .getByText(`Compare these ${set.options.length + 1} options`)
    .waitFor();
  expectEqual((await heldPlan(page)).ltcQuote.monthlyBenefit, 4000, 'quote benefit');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

for (const [example, count] of [
  ['single-retiree', 3],
  ['claim-and-convert-couple', 4],
]) {
  await check(`the insurance check-up asks ${count} questions of ${example}`, async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, example, '/insurance-checkup', (p) => ({ ...p, ltcScenarios: [] }));
    await page.getByTestId('checkup-question').first().waitFor();
    expectEqual(await page.getByTestId('checkup-question').count(), count, 'questions');
    const care = page.getByTestId('checkup-question').first();
    await care.getByText('Not answered yet').waitFor();
    await care.getByText('Your plan has no care event in it, so the projection charges nothing for care.').waitFor();
    // The guaranteed-income question hosts the contract panel, closed until asked.
    await page.getByText('Compare an annuity: what buying guaranteed income would cost').click();
    await page.getByRole('button', { name: /Price a guaranteed income contract/ }).click();
    await page.getByTestId('contract-summary-line').waitFor();
    writeFileSync(
      new URL(`vel-insurance-checkup-${example}.png`, artefacts),
      await page.screenshot({ fullPage: true }),
    );
  });
}

await check("the Roth conversion workroom's rows are the core's, and Apply writes the setting", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'claim-and-convert-couple', '/roth-conversion');
  await page
    .getByRole('button', { name: /^Strategy/ })
    .first()
    .click();
  await page.getByRole('radio', { name: /Fill up to IRMAA threshold/ }).check();
  await page.getByText('Exploring — not applied').waitFor();
  await page.getByTestId('roth-run-analysis').click();
  await page.getByTestId('roth-analysis-results').waitFor({ timeout: 120000 });
  const before = await heldPlan(page);
  const explored = { ...before.retirement.rothConversion, strategy: 'fillIrmaaThreshold' };
  const analysis = coreValue('analyzeRothConversion', { plan: before, explored, currentYear: TODAY_YEAR });
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('combobox', { name: 'Analysis view' }).selectOption('strategies');
  const rows = page.getByTestId('roth-strategy-table').locator('tbody tr');
  expectEqual(await rows.count(), analysis.scenarios.length, 'Roth rows');
  const dollars = (v) => `$${Math.round(Math.abs(v)).toLocaleString('en-US')}`;
  for (let i = 0; i < analysis.scenarios.length; i++) {
    const row = analysis.scenarios[i];
    const cells = rows.nth(i).locator('td');
    const label = await cells.nth(0).textContent();
    if (!label.startsWith(row.label)) throw new Error(`row ${i}: ${label} is not ${row.label}`);
    const cost = await cells.nth(1).textContent();
    const expected = `${row.costVsNone >= 0 ? '+' : '\u2212'}${dollars(row.costVsNone)}`;
    if (!cost.startsWith(expected)) throw new Error(`row ${i}: cost ${cost}, expected ${expected}`);
    expectEqual(await cells.nth(2).textContent(), dollars(row.terminalRoth), `row ${i}: terminal Roth`);
  }
  writeFileSync(new URL('vel-roth-conversion.png', artefacts), await page.screenshot({ fullPage: true }));
  // The interaction view runs the grid on the explored plan: its verdict names the core's best cell.
  await page.getByRole('combobox', { name: 'Analysis view' }).selectOption('interaction');
  const verdict = page.getByTestId('roth-joint-verdict');
  await verdict.waitFor({ timeout: 120000 });
  const explorePlan = { ...before, retirement: { ...before.retirement, rothConversion: explored } };
  const grid = coreValue('jointConversionWithdrawalGrid', { plan: explorePlan, currentYear: TODAY_YEAR });
  const verdictText = await verdict.textContent();
  if (!verdictText.includes(`${grid.best.rothLabel} with ${grid.best.withdrawalLabel}`))
    throw new Error(`grid verdict: ${verdictText}`);
  await page.getByText('Show all conversion and withdrawal combinations').click();
  writeFileSync(new URL('vel-roth-conversion-interaction.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('combobox', { name: 'Analysis view' }).selectOption('strategies');
  // The plan fills a bracket: switching it to IRMAA filling asks first.
  await page.getByRole('button', { name: 'Apply analyzed strategy to plan' }).click();
  await page.getByText("Change the plan's Roth strategy?").waitFor();
  await page.getByRole('button', { name: 'Apply to plan' }).click();
  await page.getByText('Already used by the plan').waitFor();
  await page.waitForFunction(
    () =>
      JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.retirement.rothConversion.strategy ===
      'fillIrmaaThreshold',
  );
  // Explore clears the results until the analysis runs again.
  await page.getByRole('button', { name: 'Explore' }).first().click();
  expectEqual(await page.getByTestId('roth-analysis-results').count(), 0, 'results after Explore');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  "the contribution findings and the Roth or pre-tax rungs are the core's, and hiding is kept",
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'hsa-hdhp-saver', '/contributions');
    await page.getByRole('heading', { name: 'Contribution decisions' }).waitFor();
    const plan = await heldPlan(page);
    const room = coreValue('contributionRoomFindings', { plan });
    const dollars = (v) => `$${Math.round(Math.abs(v)).toLocaleString('en-US')}`;
    const cards = page.locator('[data-finding]');
    await cards.first().waitFor();
    expectEqual(room.findings.length > 2, true, 'the example has findings');
    expectEqual(
      (await cards.evaluateAll((els) => els.map((e) => e.getAttribute('data-finding')))).join(' '),
      room.findings.map((f) => f.id).join(' '),
      'finding cards in the core order',
    );
    for (let i = 0; i < room.findings.length; i++) {
      const text = await cards.nth(i).innerText();
      const f = room.findings[i];
      if (!text.includes(f.detail)) throw new Error(`card ${f.id}: ${text}`);
      if (f.amount > 0 && !text.includes(dollars(f.amount))) throw new Error(`card ${f.id} amount: ${text}`);
    }
    writeFileSync(new URL('vel-contributions.png', artefacts), await page.screenshot({ fullPage: true }));
    // Hiding is kept on this computer; showing brings every card back.
    await cards.first().getByRole('button', { name: 'Hide' }).click();
    expectEqual(await cards.count(), room.findings.length - 1, 'cards after hiding one');
    expectEqual(
      await page.evaluate(() => localStorage.getItem('velmoor:contribution-findings-hidden:v1')),
      JSON.stringify([room.findings[0].id]),
      'stored hidden list',
    );
    await page.getByRole('button', { name: 'Show hidden findings', exact: true }).click();
    expectEqual(await cards.count(), room.findings.length, 'cards after showing');
    // The Roth or pre-tax ladder of the first deferral, at the same take-home cost.
    await page.getByRole('combobox', { name: 'Compare on' }).selectOption('equalAfterTaxCost');
    await page.getByTestId('contributions-run-ladder').click();
    const ladderBox = page.getByTestId('roth-ladder');
    await ladderBox.waitFor({ timeout: 120000 });
    const ladder = coreValue('rothLadder', {
      plan,
      accountId: 'k1',
      framing: 'equalAfterTaxCost',
      currentYear: TODAY_YEAR,
    });
    const rows = ladderBox.locator('tbody tr');
    expectEqual(await rows.count(), ladder.rungs.length, 'ladder rows');
    for (let i = 0; i < ladder.rungs.length; i++) {
      const r = ladder.rungs[i];
      const cells = rows.nth(i).locator('td');
      expectEqual(await cells.nth(0).textContent(), r.label, `rung ${i} label`);
      const cost = await cells.nth(1).textContent();
      const expected = i === 0 ? '\u2014' : `${r.costVsAllPreTax < 0 ? '-' : '+'}${dollars(r.costVsAllPreTax)}`;
      if (Math.round(r.costVsAllPreTax) !== 0 && cost !== expected)
        throw new Error(`rung ${i}: ${cost}, expected ${expected}`);
      expectEqual(await cells.nth(2).textContent(), dollars(r.peakRmd), `rung ${i} peak RMD`);
      expectEqual(await cells.nth(3).textContent(), dollars(r.terminalRoth), `rung ${i} Roth left`);
    }
    writeFileSync(new URL('vel-contributions-ladder.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  "the claim-and-conversion best row and the strategy search's rows are the core's; Apply changes the plan",
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const dollars = (v) => `${v < 0 ? '-' : ''}$${Math.round(Math.abs(v)).toLocaleString('en-US')}`;
    const whatIfCount = async () => ((await heldPlan(page)).whatIfs ?? []).length;
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'claim-and-convert-couple', '/claim-and-conversion');
    await page.getByTestId('cc-run').click();
    await page.getByTestId('cc-verdict').waitFor({ timeout: 120000 });
    const before = await heldPlan(page);
    const joint = coreValue('searchClaimAndConversion', { plan: before, currentYear: TODAY_YEAR });
    const strip = (label) => page.getByTestId(`cc-strip-${label}`).textContent();
    expectEqual(await strip('Recommended timing'), joint.best.claimLabel, 'recommended timing');
    expectEqual(await strip('Roth approach'), joint.best.conversionLabel, 'Roth approach');
    expectEqual(await strip('Ending balance'), dollars(joint.best.terminalBalance), 'ending balance');
    writeFileSync(new URL('vel-claim-conversion.png', artefacts), await page.screenshot({ fullPage: true }));

    await page.getByRole('button', { name: 'View controls' }).click();
    await page
      .getByRole('group', { name: 'Joint timing search view' })
      .getByRole('button', { name: 'Alternatives' })
      .click();
    const rows = page.getByTestId('cc-table').locator('tbody tr');
    expectEqual(await rows.count(), Math.min(10, joint.cells.length), 'rows shown');
    for (let i = 0; i < (await rows.count()); i++) {
      const cells = rows.nth(i).locator('td');
      const want = joint.cells[i];
      const claim = await cells.nth(0).textContent();
      if (!claim.startsWith(want.claimLabel)) throw new Error(`row ${i}: ${claim} is not ${want.claimLabel}`);
      expectEqual(await cells.nth(1).textContent(), want.conversionLabel, `row ${i}: conversion`);
      expectEqual(await cells.nth(4).textContent(), dollars(want.terminalBalance), `row ${i}: ending balance`);
      expectEqual(await cells.nth(6).textContent(), dollars(want.combinedCost), `row ${i}: cost`);
    }
    writeFileSync(
      new URL('vel-claim-conversion-alternatives.png', artefacts),
      await page.screenshot({ fullPage: true }),
    );

    // The stress check runs the recommendation against the plan on the same 200 histories.
    await page
      .getByRole('group', { name: 'Joint timing search view' })
      .getByRole('button', { name: 'Stress evidence' })
      .click();
    await page.getByText('No market-stress result has been run for this recommendation.').waitFor();
    await page.getByRole('button', { name: 'Run stress check' }).click();
    await page.getByTestId('cc-stress-result').waitFor({ timeout: 180000 });
    const stressText = await page.getByTestId('cc-stress-result').textContent();
    if (!stressText.includes('Across 200 market histories')) throw new Error(`stress result: ${stressText}`);
    writeFileSync(new URL('vel-claim-conversion-stress.png', artefacts), await page.screenshot({ fullPage: true }));

    // Saving keeps the plan's figures and adds one what-if; applying writes the row's plan.
    await page
      .getByRole('group', { name: 'Joint timing search view' })
      .getByRole('button', { name: 'Recommendation' })
      .click();
    const saved = await whatIfCount();
    await page.getByTestId('cc-save-best').click();
    await page.getByTestId('cc-saved').waitFor();
    const afterSave = await heldPlan(page);
    expectEqual(await whatIfCount(), saved + 1, 'what-ifs after save');
    expectEqual(JSON.stringify(afterSave.income), JSON.stringify(before.income), 'income after save');
    await page.getByTestId('cc-apply-best').click();
    await page.waitForFunction(
      (want) =>
        JSON.stringify(JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.retirement.rothConversion) === want,
      JSON.stringify(joint.best.plan.retirement.rothConversion),
    );
    const applied = await heldPlan(page);
    expectEqual(JSON.stringify(applied.income), JSON.stringify(joint.best.plan.income), 'claim ages applied');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);

    // The strategy search on the plan as applied: the leading row and the shortlist are the core's.
    await page.goto(`${origin}/strategy-search`);
    await page.getByTestId('ss-run').click();
    await page.getByTestId('ss-leading').waitFor({ timeout: 180000 });
    const held = await heldPlan(page);
    const search = coreValue('searchStrategies', { plan: held, currentYear: TODAY_YEAR });
    const ranked = search.rows
      .map((row, i) => ({ row, i }))
      .sort((a, b) => b.row.terminalBalance - a.row.terminalBalance || a.i - b.i)
      .map((x) => x.row);
    const top = ranked[0];
    const leading = await page.getByTestId('ss-leading').textContent();
    if (!leading.startsWith(`Leading strategy: ${top.cell.claimLabel} with ${top.cell.conversionLabel},`))
      throw new Error(`leading line: ${leading}`);
    expectEqual(await page.getByTestId('ss-strip-cost').textContent(), dollars(top.combinedCost), 'leading cost');
    await page.getByRole('button', { name: 'View controls' }).click();
    await page.getByRole('group', { name: 'Strategy search view' }).getByRole('button', { name: 'Shortlist' }).click();
    const shortRows = page.getByTestId('ss-table').locator('tbody tr');
    expectEqual(await shortRows.count(), Math.min(12, ranked.length), 'shortlist rows');
    for (let i = 0; i < (await shortRows.count()); i++) {
      const cells = shortRows.nth(i).locator('td');
      expectEqual(await cells.nth(1).textContent(), ranked[i].cell.claimLabel, `shortlist ${i}: claim`);
      expectEqual(await cells.nth(5).textContent(), dollars(ranked[i].terminalBalance), `shortlist ${i}: left`);
      expectEqual(await cells.nth(6).textContent(), dollars(ranked[i].combinedCost), `shortlist ${i}: cost`);
    }
    writeFileSync(new URL('vel-strategy-search.png', artefacts), await page.screenshot({ fullPage: true }));
    const count = await whatIfCount();
    await shortRows.nth(0).getByRole('button', { name: 'Save' }).click();
    await page.getByTestId('ss-saved').waitFor();
    expectEqual(await whatIfCount(), count + 1, 'what-ifs after the strategy save');
    await page
      .getByRole('group', { name: 'Strategy search view' })
      .getByRole('button', { name: 'Search scope' })
      .click();
    const scope = await page.getByTestId('ss-scope').textContent();
    if (!scope.startsWith(`${search.simulationCount} full projections ran across As planned.`))
      throw new Error(`scope: ${scope}`);
    writeFileSync(new URL('vel-strategy-search-scope.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check("the asset-location arrangements' costs are the core's", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  // The spouse's 401(k) holds bonds, so there is something to place.
  await openExample(page, 'hsa-hdhp-saver', '/asset-location', (p) => ({
    ...p,
    investments: p.investments.map((i) =>
      i.id === 'k2' ? { ...i, allocation: { stocks: 0.4, bonds: 0.5, cash: 0.1 } } : i,
    ),
  }));
  await page.getByRole('heading', { name: 'Asset location' }).waitFor();
  await page.getByRole('button', { name: 'Compare arrangements' }).click();
  const table = page.getByTestId('assetloc-table');
  await table.waitFor({ timeout: 120000 });
  const plan = await heldPlan(page);
  const analysis = coreValue('compareAssetLocations', { plan, currentYear: TODAY_YEAR });
  expectEqual(analysis.unavailableReason, null, 'reason');
  const rows = table.locator('tbody tr');
  expectEqual(await rows.count(), 5, 'arrangements');
  const dollars = (v) => `$${Math.round(Math.abs(v)).toLocaleString('en-US')}`;
  for (let i = 0; i < analysis.results.length; i++) {
    const r = analysis.results[i];
    const cells = rows.nth(i).locator('td');
    if (!(await cells.nth(0).textContent()).startsWith(r.candidate.label)) throw new Error(`row ${i} label`);
    const sign = r.costVsCurrent < 0 ? '\u2212' : '+';
    const expected =
      i === 0 ? '\u2014' : dollars(r.costVsCurrent) === '$0' ? '$0' : `${sign}${dollars(r.costVsCurrent)}`;
    expectEqual(await cells.nth(1).textContent(), expected, `row ${i} cost`);
    expectEqual(await cells.nth(2).textContent(), dollars(r.summary.terminalBalance), `row ${i} balance`);
  }
  writeFileSync(new URL('vel-asset-location.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Current holdings' }).click();
  await page.getByText('(mix inferred)').first().waitFor();
  writeFileSync(new URL('vel-asset-location-holdings.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  "the withdrawal order tab opens from the link, its compared orders are the core's, and the order editor writes whole classes",
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/withdrawal-strategy?tab=order');
    await page.getByRole('heading', { name: 'Withdrawal Strategy' }).waitFor();
    expectEqual(await page.getByRole('heading', { name: 'Spending Policy' }).isVisible(), false, 'spending tab hidden');
    await page.getByRole('button', { name: 'Compare orders' }).click();
    const table = page.getByTestId('withdrawal-comparison');
    await table.waitFor({ timeout: 120000 });
    const plan = await heldPlan(page);
    const result = coreValue('runWithdrawalOrderOptimizer', { plan, currentYear: TODAY_YEAR });
    await page.getByRole('button', { name: `All ${result.scenarios.length} orders` }).click();
    const rows = table.locator('tbody tr');
    expectEqual(await rows.count(), result.scenarios.length, 'compared orders');
    for (let i = 0; i < result.scenarios.length; i++) {
      const row = result.scenarios[i];
      expectEqual(await rows.nth(i).getAttribute('data-candidate'), row.candidate.key, `row ${i}: candidate`);
      const name = await rows.nth(i).locator('td').nth(0).textContent();
      if (!name.startsWith(row.candidate.name)) throw new Error(`row ${i}: ${name} is not ${row.candidate.name}`);
      const years = await rows.nth(i).locator('td').nth(3).textContent();
      expectEqual(years, `${row.yearsLasted} years`, `row ${i}: duration`);
    }
    const best = rows.nth(result.bestByCombinedCostIndex).locator('td').nth(1);
    if (!(await best.textContent()).includes('lowest cost'))
      throw new Error("the lowest-cost tag is not on the core's best row");
    writeFileSync(new URL('vel-withdrawal-strategy-order.png', artefacts), await page.screenshot({ fullPage: true }));

    // Moving a class up writes every bucket of each class, class by class, through the core.
    const editor = page.getByRole('group', { name: 'Withdrawal order' });
    const before = (await heldPlan(page)).retirement.withdrawalStrategy;
    const classes = coreValue('taxClassesInOrder', {
      buckets:
        before.kind === 'yearlyOverride'
          ? before.default
          : before.kind === 'fixedOrder'
            ? before.order
            : before.thenOrder,
    });
    if (classes.length >= 2) {
      await editor.getByRole('button', { name: 'Move up' }).nth(1).click();
      const moved = [classes[1], classes[0], ...classes.slice(2)];
      const expected = coreValue('bucketsOfTaxClasses', { classes: moved });
      await page.waitForFunction((want) => {
        const s = JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.retirement.withdrawalStrategy;
        const order = s.kind === 'yearlyOverride' ? s.default : s.kind === 'fixedOrder' ? s.order : s.thenOrder;
        return JSON.stringify(order) === JSON.stringify(want);
      }, expected);
    }
    // The last class cannot be removed: an empty order would leave the plan without a projection.
    const removes = editor.getByRole('button', { name: /^Remove .* from order$/ });
    while ((await removes.count()) > 1) {
      await removes.first().click();
      await page.getByRole('button', { name: 'Remove', exact: true }).click();
    }
    expectEqual(await removes.first().isDisabled(), true, 'the last class stays');
    // The spending tab: a risk trigger out of order is held at the field with the plan's sentence.
    await page.getByRole('button', { name: 'Spending policy' }).click();
    expectEqual(new URL(page.url()).search, '', 'spending tab query');
    await page.getByRole('radio', { name: /Risk-Based Guardrails/ }).click();
    await page.getByText('Guardrail settings').click();
    const raise = page.getByRole('spinbutton', { name: 'Raise trigger' });
    await raise.fill('25');
    await raise.press('Enter');
    await page.getByText('The raise trigger must be BELOW the cut trigger').waitFor();
    const policy = (await heldPlan(page)).retirement.spendingPolicy;
    expectEqual(policy.raiseTriggerRisk, 0.01, 'the refused trigger is not written');
    writeFileSync(
      new URL('vel-withdrawal-strategy-spending.png', artefacts),
      await page.screenshot({ fullPage: true }),
    );
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check('the claim-age check runs on its pool, stops, restarts and shows the core’s best pair', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'claim-and-convert-couple', '/ss-claim-search');
  const status = page.getByTestId('claim-check-status');
  await page.getByRole('button', { name: 'Check all 9,409 pairs' }).click();
  await page.waitForFunction(
    () =>
      Number(document.querySelector('[data-testid=claim-check-status]').textContent.split(' ')[0].replace(/,/g, '')) >=
      97,
  );
  await page.getByRole('button', { name: 'Stop' }).click();
  const kept = await status.textContent();
  await page.waitForTimeout(500);
  expectEqual(await status.textContent(), kept, 'a stopped run keeps its cells and takes no more');
  await page.getByRole('button', { name: 'Run it again' }).click();
  const shown = page.getByTestId('claim-check-recommendation');
  await shown.waitFor({ timeout: 180000 });
  writeFileSync(new URL('vel-claim-check-decision.png', artefacts), await page.screenshot({ fullPage: true }));
  const plan = await heldPlan(page);
  const member = (owner) => {
    const person = plan.individuals.find((p) => p.id === owner);
    const stream = plan.income.find(
      (s) => s.kind === 'recurring' && s.taxTreatment === 'social-security' && s.attributedTo === owner && s.ssaPia > 0,
    );
    const birthYear = Number(person.dateOfBirth.slice(0, 4));
    const fra = coreValue('fraFromBirthYear', { birthYear, birthDate: person.dateOfBirth }).value;
    return { streamId: stream.id, pia: stream.ssaPia, fra, birthYear };
  };
  const a = member('primary');
  const b = member('spouse');
  const cells = coreValue('claimGridRows', { plan, currentYear: TODAY_YEAR, a, b, fromRow: 0, toRow: 97 }).cells.flat();
  const best = coreValue('bestCell', { cells, plan, a, b });
  expectEqual(Number(await shown.getAttribute('data-age-a')), best.ageA, 'first claim age');
  expectEqual(Number(await shown.getAttribute('data-age-b')), best.ageB, 'second claim age');
  expectEqual(Number(await shown.getAttribute('data-balance')), best.terminalBalance, 'balance');
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Sensitivity map' }).click();
  await page.getByTestId('claim-map').waitFor();
  writeFileSync(new URL('vel-claim-check-map.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: 'Audit evidence' }).click();
  await page.getByTestId('claim-check-evidence').waitFor();
  writeFileSync(new URL('vel-claim-check-evidence.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The one-page overview on three example plans: every tab draws without a console
// error, the summary tiles and box totals are the core's year view, tabs replace the
// address, and a quick edit of an income stream changes the figure shown.
const dollarsText = (v) => {
  const text = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 }).format(Math.abs(Math.round(v)));
  return `${v < 0 && text !== '0' ? '-' : ''}$${text}`;
};
for (const example of ['comprehensive-couple', 'rental-landlord-couple', 'pension-couple']) {
  await check(`zazeraz overview of ${example} draws every tab with the core's figures`, async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1400, height: 1000 });
    await openExample(page, example, '/zazeraz', (p) => ({
      ...p,
      settings: { ...p.settings, displayMode: 'nominal' },
    }));
    await page.getByTestId('zazeraz-screen').waitFor();
    const year = Number(await page.getByTestId('zazeraz-year').textContent());
    const plan = await heldPlan(page);
    const core = coreValue('yearOverview', { plan, year, options: { currentYear: TODAY_YEAR, validateInput: false } });
    const v = core.view;
    const before = await page.evaluate(() => history.length);
    for (const [tab, view] of [
      ['Summary', 'summary'],
      ['Flow', 'flow'],
      ['Balance sheet', 'balance'],
      ['Portfolio moves', 'portfolio'],
      ['Strategy', 'strategy'],
      ['Map', null],
    ]) {
      await page.getByRole('button', { name: tab, exact: true }).click();
      expectEqual(new URL(page.url()).searchParams.get('view'), view, `${tab} address`);
      if (view === 'summary') {
        const tile = async (key) =>
          (await page.getByTestId(`zazeraz-tile-${key}`).getByTestId('zazeraz-tile-value').textContent()).trim();
        expectEqual(await tile('income'), dollarsText(v.income.total), 'income tile');
        expectEqual(await tile('spending'), dollarsText(v.spending.total), 'spending tile');
        expectEqual(await tile('taxes'), dollarsText(v.taxes.total), 'taxes tile');
        expectEqual(await tile('netWorth'), dollarsText(v.assets.total - v.liabilities.total), 'net worth tile');
        for (const key of ['income', 'spending', 'taxes', 'assets', 'liabilities', 'legacy']) {
          const total = (
            await page.getByTestId(`zazeraz-box-${key}`).getByTestId('zazeraz-box-total').textContent()
          ).trim();
          expectEqual(total, dollarsText(v[key].total), `${key} box total`);
        }
      }
      if (view === 'flow' || view === 'balance' || view === 'portfolio') {
        const diagram = { flow: core.cashFlow, balance: core.balance, portfolio: core.portfolio }[view];
        if (diagram) await page.getByTestId('zazeraz-flow-diagram').waitFor();
        else await page.getByTestId('zazeraz-empty').waitFor();
      }
      writeFileSync(
        new URL(`vel-zazeraz-${example}-${view ?? 'map'}.png`, artefacts),
        await page.screenshot({ fullPage: true }),
      );
    }
    expectEqual(await page.evaluate(() => history.length), before, 'tabs replace the address');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  });
}

await check('zazeraz quick edit of an income stream changes the figure, and Escape asks first', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'pension-couple', '/zazeraz', (p) => ({
    ...p,
    settings: { ...p.settings, displayMode: 'nominal' },
  }));
  await page.getByTestId('zazeraz-screen').waitFor();
  const incomeTotal = async () =>
    (await page.getByTestId('zazeraz-node-income').locator('header strong').textContent()).trim();
  const was = await incomeTotal();
  const edit = page
    .getByTestId('zazeraz-node-income')
    .getByRole('button', { name: /^Quick edit / })
    .first();
  await edit.click();
  const panel = page.getByTestId('zazeraz-quick-edit');
  await panel.waitFor();
  const amount = panel.getByLabel(/amount \(today's dollars\)/i);
  await amount.fill('');
  expectEqual(await panel.getByRole('button', { name: 'Save' }).isDisabled(), true, 'save with a blank amount');
  expectEqual(
    (await panel.getByTestId('zazeraz-quick-edit-reason').textContent()).trim(),
    'Enter an amount to save.',
    'reason',
  );
  await amount.press('Escape');
  await panel.getByText(/^Close without saving your changes to/).waitFor();
  await panel.getByRole('button', { name: 'Keep editing' }).click();
  await amount.fill('9000');
  writeFileSync(new URL('vel-zazeraz-quick-edit.png', artefacts), await page.screenshot({ fullPage: true }));
  await panel.getByRole('button', { name: 'Save' }).click();
  await panel.waitFor({ state: 'detached' });
  await page.waitForFunction(
    (old) => document.querySelector('[data-testid=zazeraz-node-income] header strong')?.textContent?.trim() !== old,
    was,
  );
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check('the claim workroom’s household grid and full-plan ranking show the core’s own pairs', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'claim-and-convert-couple', '/ss-optimizer');
  await page.getByTestId('claim-details').waitFor();
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Full analysis' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  const grid = page.getByTestId('household-grid');
  await grid.waitFor();
  const plan = await heldPlan(page);
  const view = coreValue('householdClaimView', { plan, currentYear: TODAY_YEAR });
  const age = (x) => coreValue('formatClaimAge', { age: x }).text;
  const best = grid.locator('button[data-best]');
  expectEqual(await best.count(), 1, 'one best cell');
  const label = await best.getAttribute('aria-label');
  const wanted = `${view.a.name} claims at ${age(view.grid.bestA)}; ${view.b.name} claims at ${age(view.grid.bestB)};`;
  if (!label.startsWith(wanted)) throw new Error(`the best cell reads "${label}", the core's is "${wanted}"`);

  await page.getByRole('button', { name: 'Rank the best pairs through the whole plan' }).click();
  const table = page.getByTestId('ranking-table');
  await table.waitFor({ timeout: 180000 });
  await page.getByTestId('household-ranking').scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-claim-room-grid.png', artefacts), await page.screenshot());
  const ranking = coreValue('rankHouseholdClaimPairs', { plan, currentYear: TODAY_YEAR });
  const rows = table.locator('tbody tr');
  expectEqual(await rows.count(), ranking.rows.length, 'ranked pairs');
  const top = rows.first();
  expectEqual(Number(await top.getAttribute('data-age-a')), ranking.rows[0].ageA, 'top pair, first claim age');
  expectEqual(Number(await top.getAttribute('data-age-b')), ranking.rows[0].ageB, 'top pair, second claim age');
  expectEqual(Number(await top.getAttribute('data-terminal')), ranking.rows[0].terminalBalance, 'top terminal balance');

  // Apply writes the pair into the plan through the core's applyClaimPair.
  await top.getByRole('button', { name: 'Apply' }).click();
  const claimMonths = (doc, owner) =>
    doc.income.find((s) => s.kind === 'recurring' && s.taxTreatment === 'social-security' && s.attributedTo === owner)
      .ssaClaimAgeMonths;
  await page.waitForFunction(
    (m) =>
      JSON.parse(localStorage.getItem('velmoor:document:v1') || '{}').plan?.income?.some(
        (s) => s.taxTreatment === 'social-security' && s.attributedTo === 'primary' && s.ssaClaimAgeMonths === m,
      ),
    Math.round(ranking.rows[0].ageA * 12),
  );
  const applied = await heldPlan(page);
  expectEqual(claimMonths(applied, 'primary'), Math.round(ranking.rows[0].ageA * 12), 'first claim written');
  expectEqual(claimMonths(applied, 'spouse'), Math.round(ranking.rows[0].ageB * 12), 'second claim written');

  // The research tools: the full-plan comparison's rows are the core's simulateClaimAges.
  await page.getByRole('button', { name: 'Open', exact: true }).click();
  await page.getByRole('button', { name: 'Run comparison' }).click();
  const compared = page.getByTestId('claim-comparison-table');
  await compared.waitFor({ timeout: 120000 });
  await page.getByTestId('cumulative-chart').locator('.recharts-line').first().waitFor();
  await page.getByTestId('claim-plan-comparison').scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-claim-room-comparison.png', artefacts), await page.screenshot());
  await page.getByTestId('cumulative-chart').scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-claim-room-research.png', artefacts), await page.screenshot());
  const stream = applied.income.find((s) => s.taxTreatment === 'social-security' && s.attributedTo === 'primary');
  const ages = coreValue('comparisonClaimAges', { fra: view.a.fra, currentAge: stream.ssaClaimAgeMonths / 12 });
  const sims = coreValue('simulateClaimAges', { plan: applied, streamId: stream.id, ages, currentYear: TODAY_YEAR });
  const shownRows = compared.locator('tbody tr');
  expectEqual(await shownRows.count(), sims.length, 'compared claim ages');
  expectEqual(Number(await shownRows.last().getAttribute('data-terminal')), sims.at(-1).terminalBalance, 'claim at 70');

  // The PIA estimator's figure is the core's estimate for the same career.
  await page.getByText("Don't have your PIA? Estimate it from your earnings").click();
  const earnings = page.getByRole('spinbutton', { name: 'Avg. annual earnings' });
  await earnings.fill('90000');
  await earnings.press('Enter');
  const estimate = page.getByTestId('pia-estimate');
  await estimate.waitFor();
  const pia = coreValue('estimatePiaFromAverage', { avgAnnualEarnings: 90000, yearsWorked: 45 }).pia;
  const estimated = (await estimate.textContent()).match(/Estimated PIA: \$([\d,]+)/)[1].replace(/,/g, '');
  expectEqual(Number(estimated), Math.round(pia), 'estimated PIA');
  await estimate.scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-claim-room-estimator.png', artefacts), await page.screenshot());
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  'practice folder: the gate makes Vel_Clients, the catalog lists the example clients, searches and opens one',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 800 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.goto(`${origin}/`);
      const gate = page.getByRole('dialog', { name: 'Choose where client plans live' });
      await gate.getByText(`${home}/Vel_Clients`).waitFor({ timeout: 30000 });
      writeFileSync(new URL('vel-practice-gate.png', artefacts), await page.screenshot());
      await gate.getByRole('button', { name: 'Create this folder' }).click();
      await gate.waitFor({ state: 'detached', timeout: 30000 });
      const root = `${home}/Vel_Clients`;
      expectEqual(
        await page.evaluate(() => localStorage.getItem('velmoor:agency-workspace:v1')),
        root,
        'stored folder',
      );
      expectEqual(existsSync(join(root, '_Vel', 'training')), true, 'demo practice written');
      // `/` lands on the catalog while the practice book is not drawn.
      await page.waitForURL((u) => LANDINGS.includes(u.pathname));
      await page.goto(`${origin}/agency-catalog`);
      await page.getByTestId('catalog-folder').filter({ hasText: root }).waitFor({ timeout: 30000 });
      await page.getByText('No clients yet.').waitFor();
      await page.getByRole('button', { name: 'Example clients' }).click();
      await page.getByTestId('example-indicator').waitFor();
      const households = page
        .getByRole('group', { name: 'Catalog summary' })
        .locator('div')
        .filter({ hasText: /^Households/ });
      await households.getByText('23', { exact: true }).waitFor({ timeout: 30000 });
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      expectEqual(await rows.count(), 23, 'rows');
      writeFileSync(new URL('vel-practice-catalog.png', artefacts), await page.screenshot());
      await page.getByRole('searchbox', { name: 'Find a client' }).fill('brennan');
      await page.getByText('Showing 1 of 23 — filtered by “brennan”.').waitFor();
      expectEqual(await rows.count(), 1, 'rows found');
      writeFileSync(new URL('vel-practice-catalog-search.png', artefacts), await page.screenshot());
      // A filed plan is opened after the question and the meeting room prepared.
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      // The unsaved-work question comes only when the open plan has changes to keep.
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();
      await page.waitForFunction(
        () => document.querySelector('[data-testid=plan-name]')?.textContent !== 'Untitled',
        null,
        {
          timeout: 30000,
        },
      );
      await page.waitForURL((u) => u.pathname === '/agency/meeting');
      writeFileSync(new URL('vel-practice-opened.png', artefacts), await page.screenshot());
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'practice folder: Firm & Practice saves the tools offered and the house view into firm.json',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    mkdirSync(join(root, 'Lee'), { recursive: true });
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-setup');
      const tiles = page.getByRole('group', { name: 'Practice readiness' });
      await tiles.getByText(root).waitFor({ timeout: 30000 });
      await tiles.getByText('1 thing still to do').waitFor();
      await page.getByText('Your first clients').click();
      await page.getByText('One client filed.').waitFor();
      const firm = () => JSON.parse(readFileSync(join(root, '_Vel', 'firm', 'firm.json'), 'utf8'));
      await page.getByText('Tools offered on a client page').click();
      const first = page.getByRole('group', { name: 'Tools offered on a client page' }).getByRole('checkbox').first();
      await first.uncheck();
      await page.getByText('Saved to your practice’s settings.').waitFor();
      expectEqual(firm().clientTools.hidden.length, 1, 'one tool hidden');
      await page.getByText('Your house view').click();
      const inflation = page.getByLabel('Inflation', { exact: true });
      await inflation.fill('3.25');
      await inflation.blur();
      for (let i = 0; i < 50 && firm().firmDefaults?.inflation !== 0.0325; i++)
        await new Promise((ok) => setTimeout(ok, 100));
      expectEqual(firm().firmDefaults.inflation, 0.0325, 'inflation stored as a fraction');
      expectEqual(firm().clientTools.hidden.length, 1, 'the other field kept');
      // The letterhead is the step still to do: a "Prepared by" text brands the documents.
      const materials = page.getByRole('region', { name: 'Report letterhead' });
      await materials.getByLabel('Prepared by').fill('Dana Ruiz, CFP®');
      await tiles.getByText('All required setup is complete').waitFor();
      for (let i = 0; i < 50 && firm().branding?.preparedBy !== 'Dana Ruiz, CFP®'; i++)
        await new Promise((ok) => setTimeout(ok, 100));
      expectEqual(firm().branding.preparedBy, 'Dana Ruiz, CFP®', 'letterhead stored in firm.json');
      await page.getByRole('region', { name: 'Your details' }).getByLabel('How you sign a message').fill('Dana');
      const profile = await page.evaluate(() => localStorage.getItem('velmoor:agent-profile:v1'));
      expectEqual(JSON.parse(profile).displayName, 'Dana', 'profile kept on this computer');
      writeFileSync(new URL('vel-practice-setup.png', artefacts), await page.screenshot({ fullPage: true }));
    } catch (e) {
      writeFileSync(new URL('vel-practice-setup-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'the course picker opens from ?startTraining=1, searches every step and confirms sample data',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await bootToFrame(page, '/income?startTraining=1');
    const picker = page.getByTestId('training-picker');
    await picker.waitFor({ timeout: 15000 });
    // The command is removed from the address as it runs.
    expectEqual(new URL(page.url()).search, '', 'address');
    await picker.getByRole('heading', { name: 'Start Training' }).waitFor();
    // Opened from the Income screen: the courses that use it, under the teal band (the
    // survivor lesson opens a pension's survivor share there).
    await picker.getByText('the screen you came from.').waitFor();
    const cards = picker.locator('[data-lesson-id]');
    expectEqual(
      await cards.evaluateAll((els) => els.map((e) => e.dataset.lessonId).join(',')),
      'add-income,survivor-scenario-setup',
      'from /income',
    );
    writeFileSync(new URL('vel-training-picker.png', artefacts), await page.screenshot());
    await picker.getByRole('button', { name: 'Show all courses' }).click();
    const all = await cards.count();
    await picker.getByPlaceholder('Search lessons…').fill('00.015.03');
    expectEqual(
      await cards.evaluateAll((els) => els.map((e) => e.dataset.lessonId).join(',')),
      'add-income',
      'step reference',
    );
    await picker.getByPlaceholder('Search lessons…').fill('');
    expectEqual(await cards.count(), all, 'cleared');
    await picker.getByLabel('Group by').selectOption('level');
    await picker.getByRole('heading', { name: /^Start anywhere · \d+$/ }).waitFor();
    await cards.first().click();
    const confirm = page.getByTestId('training-confirm');
    await confirm.getByText('This runs on sample data').waitFor();
    writeFileSync(new URL('vel-training-confirm.png', artefacts), await page.screenshot());
    await confirm.getByRole('button', { name: 'Cancel' }).click();
    expectEqual(await page.getByTestId('training-confirm').count(), 0, 'closed');
  },
);

await check('the course picker: an unknown ?startLesson= starts and records nothing and says so', async (page) => {
  await bootToFrame(page, '/income?startLesson=no-such-course');
  const alert = page.getByRole('alert').filter({ hasText: 'no-such-course' });
  await alert.waitFor({ timeout: 15000 });
  expectEqual(
    await alert.locator('span').first().textContent(),
    'There is no course “no-such-course” in this version, so nothing was started.',
    'notice',
  );
  expectEqual(new URL(page.url()).pathname, '/income', 'stays on the screen');
  expectEqual(
    await page.evaluate(() => localStorage.getItem('velmoor:training-progress:v1')),
    null,
    'no progress recorded',
  );
  await alert.getByRole('button', { name: 'Dismiss' }).click();
  expectEqual(await alert.count(), 0, 'dismissed');
});

// The What If Explorer: every stress tab drawn on an example couple, each sentence held
// to the core's own answer for the plan the page holds, without console errors.
await check('what if explorer: every stress tab renders the core answer', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/what-if');
  await page.getByRole('heading', { name: 'What If Explorer' }).first().waitFor();
  const plan = await heldPlan(page);
  const call = (name, extra) => coreValue(name, { plan, currentYear: TODAY_YEAR, ...extra });
  const selector = page.getByLabel('Scenario type');
  const open = async (tab) => {
    await selector.selectOption(tab);
    await page.waitForURL((u) => new URL(u).searchParams.get('tab') === tab);
  };
  const shows = async (text, what) => {
    await page.getByText(text, { exact: true }).first().waitFor({ timeout: 20000 });
    writeFileSync(new URL(`vel-whatif-${what}.png`, artefacts), await page.screenshot({ fullPage: true }));
  };

  // Levers: three effect cards and the chart, before anything moves.
  await page.getByText('Plan funding', { exact: true }).waitFor();
  expectEqual(await page.getByRole('button', { name: 'Apply to plan' }).isDisabled(), true, 'apply without a change');
  writeFileSync(new URL('vel-whatif-levers.png', artefacts), await page.screenshot({ fullPage: true }));

  await open('trustFund');
  const ladder = call('benefitCutLadder', {});
  await shows(ladder.ladder ? ladder.ladder.findingText : ladder.message, 'trust-fund');

  await open('relocate');
  await page.getByRole('heading', { name: 'Relocate' }).first().waitFor();
  const target = plan.taxes.state === 'CA' ? 'TX' : 'CA';
  await page.getByRole('button', { name: new RegExp(`^${target === 'CA' ? 'California' : 'Texas'}: RPP`) }).click();
  await page.mouse.move(0, 0);
  const moved = call('relocationComparison', { targetState: target });
  const total = moved.costOfLiving.dollarDelta + moved.tax.dollarDelta;
  const amount = `$${Math.round(Math.abs(total)).toLocaleString('en-US')}`;
  await shows(`${amount} ${total < 0 ? 'less' : 'more'} each year`, 'relocate');

  await open('affordability');
  const afford = coreValue('affordabilityComparison', { plan, currentYear: TODAY_YEAR });
  const modest = `$${Math.round(afford.modest.totalAnnual).toLocaleString('en-US')}`;
  await page.getByText(`a modest but adequate budget runs about ${modest}/yr`, { exact: false }).waitFor();
  writeFileSync(new URL('vel-whatif-affordability.png', artefacts), await page.screenshot({ fullPage: true }));

  await open('survivor');
  const deltas = coreValue('survivorTaxDeltas', { plan, currentYear: TODAY_YEAR, individualId: 'primary' });
  await shows(`If ${deltas.individualName} dies first`, 'survivor');

  await open('longevity');
  await shows(call('longevityExtension', { targetAge: 100 }).text, 'longevity');
  await page.getByRole('button', { name: '110', exact: true }).click();
  await shows(call('longevityExtension', { targetAge: 110 }).text, 'longevity-110');

  await open('earlyRetirement');
  await shows(call('forcedRetirement', { yearsEarlier: 3 }).text, 'forced-retirement');

  await open('incomeShock');
  const spec = {
    gapYears: 1,
    recoveryFraction: 0.75,
    replacementIncomeAnnual: 30000,
    replacementIsTaxable: true,
    who: 'primary',
    startYear: TODAY_YEAR + 5,
  };
  await shows(call('incomeShock', { spec }).text, 'income-shock');

  await open('inflationDecade');
  await shows(call('inflationDecade', { startOffset: 3, durationYears: 10 }).text, 'inflation-decade');

  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The stress story runs nothing until a start is chosen, then walks the worst start the
// core finds for the plan the page holds.
await check('what if explorer: the stress story walks the worst start', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/stress-story');
  await page.getByRole('heading', { name: 'Choose a historical start' }).waitFor();
  expectEqual(await page.getByText('A household that retired into').count(), 0, 'nothing runs at first');
  const plan = await heldPlan(page);
  await page.getByRole('button', { name: 'The worst in the record' }).click();
  const answer = coreValue('stressStory', { plan, currentYear: TODAY_YEAR, mode: 'worst', worstIndex: 0 });
  await page.getByText(answer.story.outcome, { exact: true }).waitFor({ timeout: 60000 });
  const naming = await page.getByText('A household that retired into').innerText();
  expectEqual(naming, `A household that retired into ${answer.story.startYear}${answer.story.namingTail}`, 'naming');
  writeFileSync(new URL('vel-stress-story.png', artefacts), await page.screenshot({ fullPage: true }));
  if (answer.worstStartYears.length > 1) {
    await page.getByRole('button', { name: answer.worstLabels[1] }).click();
    const second = coreValue('stressStory', { plan, currentYear: TODAY_YEAR, mode: 'worst', worstIndex: 1 });
    await page.getByText(second.story.namingTail).waitFor({ timeout: 60000 });
  }
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});
await check(
  'reference data: a staged fixture bundle is reviewed and activated, and the figures change',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const appData = join(home, '.appdata');
    const root = join(home, 'Practice');
    mkdirSync(root, { recursive: true });
    mkdirSync(appData, { recursive: true });
    try {
      // The built-in bundle with a lower standard deduction, staged as a fetched update would be.
      const m = householdCore;
      const put = (t) => {
        const n = m.lengthBytesUTF8(t) + 1;
        const ptr = m._malloc(n);
        m.stringToUTF8(t, ptr, n);
        return ptr;
      };
      const bundle = JSON.parse(m.UTF8ToString(m._vel_call(put('buildBundledRefData'), put('{}')))).value;
      bundle.manifest.bundleVersion = '2026.9-fixture';
      for (const status of ['single', 'marriedFilingJointly']) bundle.federal[status].standardDeduction = 2000;
      writeFileSync(join(appData, 'refdata-staged.json'), JSON.stringify(bundle, null, 2));
      await installFolderHost(page, { home, appData });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await openWithExample(page, 'comprehensive-couple', '/reference-data');
      const staged = page.getByTestId('refdata-staged');
      await staged.waitFor({ timeout: 30000 });
      expectEqual(await staged.textContent(), 'vel-refdata 2026.9-fixture · tax year 2026', 'staged');
      await page.getByText('Where this bundle came from is not recorded.', { exact: false }).waitFor();
      await page.getByRole('button', { name: 'Review impact' }).click();
      const impact = page.getByTestId('refdata-impact');
      await impact.waitFor({ timeout: 30000 });
      await impact.getByText('Lifetime taxes').waitFor();
      await impact.getByText('federal.single.standardDeduction: 16,100 → 2,000', { exact: false }).waitFor();
      writeFileSync(new URL('vel-refdata-review.png', artefacts), await page.screenshot({ fullPage: false }));
      await page.getByRole('button', { name: 'Activate', exact: true }).click();
      await page.getByRole('button', { name: 'Activate', exact: true }).last().click();
      await page.getByText('Now using vel-refdata 2026.9-fixture.').waitFor({ timeout: 30000 });
      await page
        .getByTestId('refdata-in-use')
        .filter({ hasText: 'vel-refdata 2026.9-fixture · tax year 2026' })
        .waitFor();
      await page
        .getByTestId('tax-data-status')
        .filter({ hasText: 'Using vel-refdata 2026.9-fixture (tax year 2026), activated on this machine.' })
        .waitFor();
      expectEqual(existsSync(join(appData, 'refdata-staged.json')), false, 'staged slot emptied');
      const active = JSON.parse(readFileSync(join(appData, 'refdata-active.json'), 'utf8'));
      expectEqual(active.federal.single.standardDeduction, 2000, 'active slot');
      const log = JSON.parse(readFileSync(join(appData, 'refdata-activations.json'), 'utf8'));
      expectEqual(/^\d outcome\(s\) reported as moving at activation\.$/.test(log[0].note), true, 'note');
      writeFileSync(new URL('vel-refdata-activated.png', artefacts), await page.screenshot());
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'updates: the course catalogue is read after confirmation, filtered, and says plainly when unreachable',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const course = (id, title, level) => ({
      id,
      title,
      description: `${title}, step by step`,
      category: 'Tax',
      level,
      kind: 'how-to',
      courseVersion: '1.0.0',
      minAppVersion: '1.0',
      file: `courses/${id}.md`,
      sha256: '0'.repeat(64),
    });
    let reachable = true;
    await page.route('https://velmoor.app/**', (route) =>
      reachable
        ? route.fulfill({
            contentType: 'application/json',
            body: JSON.stringify({
              schemaVersion: 1,
              courses: [
                course('roth-basics', 'Roth Basics', 'basic'),
                course('irmaa-tiers', 'IRMAA Tiers', 'advanced'),
                { ...course('consumer-only', 'Budget Basics', 'basic'), audiences: ['consumer'] },
              ],
            }),
          })
        : route.abort(),
    );
    await bootToFrame(page, '/updates');
    const check = async () => {
      await page.getByRole('button', { name: 'Check for app-course updates' }).click();
      await page.getByRole('button', { name: 'Continue' }).click();
    };
    await check();
    await page.getByText('2 of 2 Agency courses').waitFor({ timeout: 15000 });
    await page.getByRole('searchbox', { name: 'Filter app courses' }).fill('advanced');
    await page.getByText('1 of 2 Agency courses').waitFor();
    writeFileSync(new URL('vel-updates-courses.png', artefacts), await page.screenshot());
    // Outside the desktop app a course cannot be installed; the section says so.
    await page.getByRole('button', { name: 'Install' }).click();
    await page
      .getByTestId('course-error')
      .filter({ hasText: 'Supplemental courses require the desktop app.' })
      .waitFor();
    reachable = false;
    await check();
    await page
      .getByTestId('course-error')
      .filter({ hasText: 'Unable to check for app-course updates right now.' })
      .waitFor({ timeout: 15000 });
  },
);

// The one-off decisions on example plans: each compared figure on the page is the
// core's own answer for the plan the page holds, with this calendar year as today.
// A workroom's view is chosen in the header's view controls, closed again before the
// page is read.
async function chooseWorkroomView(page, group, name) {
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('group', { name: group }).getByRole('button', { name }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
}

async function comparisonCells(page, metric) {
  const row = page
    .getByTestId('comparison-table')
    .locator('tr', { has: page.getByRole('rowheader', { name: metric }) });
  return (await row.locator('td').allInnerTexts()).map((t) => t.trim());
}

await check(
  'pension or lump sum on pension-couple shows the core comparison, and none for a lump sum of 0',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'pension-couple', '/lump-sum-vs-pension');
    await page.getByTestId('lumpsum-result').waitFor({ timeout: 30000 });
    await page.getByTestId('comparison-verdict').waitFor();
    writeFileSync(new URL('vel-lump-sum-vs-pension.png', artefacts), await page.screenshot({ fullPage: true }));
    const plan = await heldPlan(page);
    const streamId = coreValue('pensionStreamIds', { plan })[0];
    const destinationId = coreValue('rolloverDestinationIds', { plan })[0];
    const c = coreValue('compareLumpSumToPension', {
      plan,
      streamId,
      lumpSum: 100000,
      destinationId,
      currentYear: TODAY_YEAR,
    });
    await chooseWorkroomView(page, 'Pension comparison view', 'Evidence');
    expectEqual(
      JSON.stringify(await comparisonCells(page, 'Terminal balance')),
      JSON.stringify([wholeDollars(c.keep.terminalBalance), wholeDollars(c.take.terminalBalance)]),
      'terminal balances',
    );
    expectEqual(
      JSON.stringify(await comparisonCells(page, 'Income taxes (lifetime)')),
      JSON.stringify([wholeDollars(c.keep.totalTax), wholeDollars(c.take.totalTax)]),
      'lifetime taxes',
    );
    await chooseWorkroomView(page, 'Pension comparison view', 'Set up');
    const sum = page.getByLabel("Hypothetical lump sum ($, today's dollars)");
    await sum.fill('0');
    await sum.press('Enter');
    await chooseWorkroomView(page, 'Pension comparison view', 'Decision');
    await page.getByTestId('lumpsum-waiting').waitFor();
    expectEqual(await page.getByTestId('lumpsum-result').count(), 0, 'result for a lump sum of 0');
  },
);

await check(
  'debt vs invest on college-bound-kids shows the core comparison and Apply raises the mortgage payment',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'college-bound-kids', '/debt-vs-invest');
    await page.getByTestId('debt-result').waitFor({ timeout: 30000 });
    await page.getByTestId('debt-payoff-line').waitFor();
    writeFileSync(new URL('vel-debt-vs-invest.png', artefacts), await page.screenshot({ fullPage: true }));
    const plan = await heldPlan(page);
    const loan = coreValue('debtLoans', { plan })[0];
    const destinationId = coreValue('investDestinationIds', { plan })[0];
    const c = coreValue('compareDebtToInvesting', {
      plan,
      loanKey: loan.key,
      extra: 200,
      destinationId,
      currentYear: TODAY_YEAR,
    });
    expectEqual(
      await page.getByTestId('debt-payoff-line').innerText(),
      `Loan paid off by ${c.newPayoffYear ?? '—'} paying down, ${loan.currentPayoffYear ?? 'unchanged'} investing.`,
      'payoff line',
    );
    await chooseWorkroomView(page, 'Debt comparison view', 'Evidence');
    expectEqual(
      JSON.stringify(await comparisonCells(page, 'Terminal balance')),
      JSON.stringify([wholeDollars(c.payDown.terminalBalance), wholeDollars(c.invest.terminalBalance)]),
      'terminal balances',
    );
    await chooseWorkroomView(page, 'Debt comparison view', 'Decision');
    await page.getByRole('button', { name: 'Apply to plan' }).click();
    await page
      .getByTestId('debt-payment-updated')
      .filter({ hasText: `Now pays off in ${c.newPayoffYear}.` })
      .waitFor();
    await page.waitForFunction(
      (want) => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes[0].mortgage.monthlyPayment === want,
      plan.homes[0].mortgage.monthlyPayment + 200,
      { timeout: 10000 },
    );
    const held = await heldPlan(page);
    expectEqual(held.homes[0].mortgage.payoffYear, c.newPayoffYear, 'payoff year written');
  },
);

await check(
  'liquidatable assets of comprehensive-couple: the inventory and the sale scenario are the core figures',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/sell-it-all');
    await page.getByTestId('liquidatable-table').waitFor({ timeout: 30000 });
    const plan = await heldPlan(page);
    const assets = coreValue('liquidatableAssets', { plan });
    expectEqual(await page.getByTestId('liquidatable-table').locator('tbody tr').count(), assets.length, 'rows');
    expectEqual(
      await page.getByTestId('liquidatable-total').innerText(),
      wholeDollars(assets.reduce((sum, a) => sum + a.value, 0)),
      'total',
    );
    writeFileSync(new URL('vel-sell-it-all-inventory.png', artefacts), await page.screenshot({ fullPage: true }));
    // Each policy row links to the keep-or-surrender comparison, a built screen.
    const surrenderLinks = page.getByRole('link', { name: /Compare surrender vs\. keep/ });
    expectEqual(await surrenderLinks.count(), assets.filter((a) => a.kind === 'policy').length, 'surrender links');
    if ((await surrenderLinks.count()) > 0)
      expectEqual(await surrenderLinks.first().getAttribute('href'), '/insurance-surrender', 'surrender link');
    await chooseWorkroomView(page, 'Liquidatable assets view', 'Sale scenario');
    await page.getByRole('button', { name: 'All next year' }).click();
    await page.getByRole('button', { name: 'Run comparison' }).click();
    await page.getByTestId('sale-bunching-table').waitFor({ timeout: 30000 });
    const saleable = assets.filter((a) => a.kind !== 'policy');
    const saleYears = Object.fromEntries(saleable.map((a) => [a.id, TODAY_YEAR + 1]));
    const labels = Object.fromEntries(saleable.map((a) => [a.id, a.label]));
    const c = coreValue('compareAssetSales', { plan, saleYears, labels, currentYear: TODAY_YEAR });
    const rows = page.getByTestId('sale-bunching-table').locator('tbody tr');
    expectEqual(await rows.count(), c.rows.length, 'bunching rows');
    const cells = (await rows.first().locator('td').allInnerTexts()).map((t) => t.trim());
    expectEqual(cells[2], wholeDollars(c.rows[0].capitalGainsTax), 'capital-gains tax');
    expectEqual(cells[3], wholeDollars(c.rows[0].incomeTax), 'total tax that year');
    expectEqual(
      await page
        .getByTestId('sale-bunching-note')
        .innerText()
        .then((t) => t.split('.')[0]),
      `${saleable.length} assets sell in ${TODAY_YEAR + 1}`,
      'bunching note',
    );
    // The IRMAA heading is a glossary term: a link to its entry with its definition in a
    // tooltip 8 px below it, hidden again by Escape when it was opened by the keyboard.
    const irmaa = page.getByTestId('sale-bunching-table').locator('[data-jargon-term="IRMAA"]');
    expectEqual(await irmaa.getAttribute('href'), '/welcome#glossary-irmaa', 'IRMAA glossary link');
    await irmaa.hover();
    const tip = page.getByRole('tooltip');
    await tip.waitFor();
    const [termBox, tipBox] = [await irmaa.boundingBox(), await tip.boundingBox()];
    expectEqual(Math.round(tipBox.y - (termBox.y + termBox.height)), 8, 'tooltip gap');
    // 20 rem: 320 px at the default text size, scaled with the plan's text size.
    const rem = await page.evaluate(() => parseFloat(getComputedStyle(document.documentElement).fontSize));
    expectEqual(Math.round(tipBox.width), Math.round(20 * rem), 'tooltip width');
    if (!(await tip.innerText()).startsWith('Income-Related Monthly Adjustment Amount'))
      throw new Error(`tooltip text: ${await tip.innerText()}`);
    writeFileSync(new URL('vel-sell-it-all-scenario.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.mouse.move(0, 0);
    await tip.waitFor({ state: 'detached' });
    await irmaa.focus();
    await tip.waitFor();
    await page.keyboard.press('Escape');
    await tip.waitFor({ state: 'detached' });
    await page.getByRole('button', { name: 'Apply these sale years' }).click();
    await page.waitForFunction(
      (year) => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes[0].salePlan?.saleYear === year,
      TODAY_YEAR + 1,
      { timeout: 10000 },
    );
    expectEqual(await page.getByTestId('sale-bunching-table').count(), 0, 'result dropped after applying');
  },
);

await check(
  'the guardrails reliability check of a risk-based comprehensive-couple shows the core audit',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const riskBased = (plan) => ({
      ...plan,
      retirement: { ...plan.retirement, spendingPolicy: { kind: 'riskBased' } },
    });
    await openExample(page, 'comprehensive-couple', '/risk-rail-check', riskBased);
    await page
      .getByRole('button', { name: /Reliability check/ })
      .first()
      .click();
    await page.getByRole('button', { name: 'Run reliability check' }).click();
    await page.getByTestId('rail-audit-strip').waitFor({ timeout: 90000 });
    const plan = await heldPlan(page);
    const stdDev =
      plan.settings.monteCarlo.stdDevSource === 'derived'
        ? coreValue('portfolioVolatility', { plan, fallback: plan.settings.monteCarlo.stdDev })
        : plan.settings.monteCarlo.stdDev;
    const policy = coreValue('policyWithDefaults', { kind: 'riskBased', now: '2026-01-01T00:00:00.000Z' });
    const audit = coreValue('auditRiskRails', {
      plan,
      seriesId: coreValue('historicalSeriesById', { id: '' }).id,
      options: {
        cutTriggerRisk: policy.cutTriggerRisk,
        raiseTriggerRisk: policy.raiseTriggerRisk,
        stdDev,
        allocation: plan.settings.monteCarlo.allocation ?? coreValue('defaultBacktestAllocation', {}),
        sampleStates: 6,
        innerPaths: 40,
        seed: 42,
      },
    });
    const figure = (label) => page.locator(`[data-figure="${label}"] .text-lg`).innerText();
    expectEqual(await figure('Largest risk difference'), `${(audit.worstGap * 100).toFixed(1)} points`, 'largest gap');
    await chooseWorkroomView(page, 'Reliability check view', 'Sampled years');
    const years = await page
      .getByTestId('rail-audit-samples')
      .locator('tbody tr')
      .evaluateAll((rows) => rows.map((r) => Number(r.getAttribute('data-year'))));
    expectEqual(JSON.stringify(years), JSON.stringify(audit.samples.map((x) => x.year)), 'sampled years');
    writeFileSync(new URL('vel-risk-rail-check.png', artefacts), await page.screenshot({ fullPage: true }));
  },
);

await check(
  'the training guide: a lesson opens the guide, Next moves the main window to the called-out target, Finish completes it',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    // The lesson's screen has been visited once, so its code is at hand when the step
    // looks for its target (a search lasts about a second).
    await bootToFrame(page, '/what-if');
    await page.locator('[data-training-id=training-whatif-heading]').waitFor();
    await bootToFrame(page, '/income?startTraining=1');
    // The guide's own preference: drive it by hand, so no step moves by itself.
    await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
    const picker = page.getByTestId('training-picker');
    await picker.waitFor({ timeout: 15000 });
    await picker.getByRole('button', { name: 'Show all courses' }).click();
    await picker.locator('[data-lesson-id=what-if-levers-basics]').click();
    const opened = page.waitForEvent('popup');
    await page
      .getByTestId('training-confirm')
      .getByRole('button', { name: /^Start the lesson/ })
      .click();
    const guide = await opened;
    await guide.setViewportSize({ width: 420, height: 640 });
    const title = guide.getByTestId('training-guide-step-title');
    await title.filter({ hasText: 'A copy you can push around' }).waitFor({ timeout: 15000 });
    expectEqual(await guide.getByTestId('training-guide-progress').textContent(), 'Step 1 of 6', 'progress');
    expectEqual(await guide.getByTestId('training-guide-reference').textContent(), '00.030.01', 'step reference');
    // The main window follows the guide and calls the step's target out.
    await page.waitForURL((u) => u.pathname === '/what-if');
    const lit = (id) => page.locator(`[data-training-id=${id}].training-highlight`);
    await lit('training-whatif-heading').waitFor();
    await page.getByText('Practice plan data — your real plan is safely set aside.').waitFor();
    const next = guide.getByTestId('training-guide-next');
    await next.click();
    await title.filter({ hasText: 'The four levers' }).waitFor();
    await lit('training-levers-sliders').waitFor();
    expectEqual(await lit('training-whatif-heading').count(), 0, 'the last highlight is removed');
    writeFileSync(new URL('vel-training-guide.png', artefacts), await guide.screenshot());
    writeFileSync(new URL('vel-training-guide-main.png', artefacts), await page.screenshot());
    // A watched step: it waits on the user, then moves on by itself once the chips appear.
    await next.click();
    await title.filter({ hasText: 'Move the spending lever' }).waitFor();
    // Moved as a user moves it: the keyboard steps the slider and the page hears the change.
    await page.getByRole('slider', { name: 'Spending' }).focus();
    await page.keyboard.press('ArrowRight');
    await title.filter({ hasText: 'What you are asking' }).waitFor({ timeout: 5000 });
    await lit('training-levers-changed-chips').waitFor();
    await next.click();
    await next.click();
    await title.filter({ hasText: 'Put it back, or keep it' }).waitFor();
    expectEqual(await next.textContent(), 'Finish', 'last step');
    const closed = guide.waitForEvent('close');
    // Finish closes the guide window, which may go before the click has reported back.
    await next.click({ noWaitAfter: true }).catch((e) => {
      if (!/closed/.test(String(e))) throw e;
    });
    await closed;
    // The run has ended: the course is complete and the user's own plan and screen are back.
    await page.getByText('Practice plan data — your real plan is safely set aside.').waitFor({ state: 'detached' });
    await page.waitForURL((u) => u.pathname === '/income');
    expectEqual(
      await page.evaluate(
        () => JSON.parse(localStorage.getItem('velmoor:training-progress:v1'))['what-if-levers-basics'],
      ),
      'completed',
      'progress',
    );
    expectEqual(await page.getByTestId('plan-name').textContent(), 'Untitled', 'plan');
    expectEqual(await page.locator('.training-highlight').count(), 0, 'highlights cleared');
  },
);

// Keep or surrender: the verdict and the proceeds read the core's comparison of the plan
// the page holds; a policy without a basis, and a plan with no taxable account, give
// the headings that replace a verdict.
await check("keep or surrender shows the core's comparison, and the cases without a verdict", async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/insurance-surrender', (p) => ({
    ...p,
    policies: p.policies.map((x) => ({ ...x, costBasisTodayDollars: 20000 })),
  }));
  const verdict = page.getByTestId('surrender-verdict');
  await verdict.waitFor();
  const plan = await heldPlan(page);
  const policy = plan.policies[0];
  const destination = coreValue('defaultSurrenderDestination', { plan });
  const compare = (chargePct) =>
    coreValue('compareSurrender', {
      plan,
      currentYear: TODAY_YEAR,
      opts: {
        policyId: policy.id,
        destinationAccountId: destination.id,
        assumedOrdinaryTaxRate: 0.24,
        assumedSurrenderChargePct: chargePct,
      },
    });
  const rankingOf = (r) =>
    coreValue('rankOutcomes', {
      options: [
        { key: 'keepPolicy', label: 'Keep policy', summary: r.keepPolicy, standard: null },
        { key: 'surrender', label: 'Surrender & invest', summary: r.surrender, standard: null },
      ],
    });
  const r = compare(0);
  const ranking = rankingOf(r);
  expectEqual(
    await verdict.textContent(),
    `${ranking.winner.label} leads on ending wealth by ${dollarsText(ranking.terminalDelta)}.`,
    'verdict',
  );
  expectEqual(
    await page.getByTestId('surrender-proceeds').textContent(),
    `Surrendering would place ${dollarsText(r.netProceeds)} in ${destination.description} after ${dollarsText(r.surrenderTax)} of tax at an assumed 24%.`,
    'proceeds',
  );
  // A 10 % charge adds its clause, with the core's figures.
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('group', { name: 'Show' }).getByRole('button', { name: 'Set up' }).click();
  const charge = page.getByRole('spinbutton', { name: 'Assumed surrender charge (% of cash value)' });
  await charge.fill('10');
  await charge.press('Enter');
  await page.getByRole('group', { name: 'Show' }).getByRole('button', { name: 'Decision' }).click();
  const charged = compare(0.1);
  await page
    .getByTestId('surrender-proceeds')
    .getByText(
      `Surrendering would place ${dollarsText(charged.netProceeds)} in ${destination.description} after ${dollarsText(charged.surrenderCharge)} of assumed surrender charge and ${dollarsText(charged.surrenderTax)} of tax at an assumed 24%.`,
    )
    .waitFor();
  await page.getByRole('group', { name: 'Show' }).getByRole('button', { name: 'Evidence' }).click();
  await page.getByTestId('surrender-evidence').waitFor();
  await page.getByTestId('option-ranking').waitFor();
  writeFileSync(new URL('vel-insurance-surrender.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

for (const [name, edit, testId] of [
  ['no cost basis', (p) => p, 'surrender-basis-needed'],
  [
    'no taxable account',
    (p) => ({ ...p, investments: p.investments.filter((a) => a.bucket !== 'taxable') }),
    'surrender-no-destination',
  ],
]) {
  await check(`keep or surrender with ${name} gives no verdict`, async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/insurance-surrender', edit);
    await page.getByTestId(testId).waitFor();
    expectEqual(await page.getByTestId('surrender-verdict').count(), 0, 'verdict');
    await page.getByRole('link', { name: /Record it on Assets|Add a taxable account on Assets/ }).waitFor();
  });
}

// The lifetime-income floor: the headline and the three figures are the core's reading
// of the plan the page holds; the review shows the survivor's floor for a couple.
await check(
  "the lifetime income floor shows the core's coverage, and the survivor floor for a couple",
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'pension-couple', '/lifetime-income');
    const headline = page.getByTestId('floor-headline');
    await headline.waitFor();
    const plan = await heldPlan(page);
    const reading = coreValue('lifetimeIncomeReading', { plan, currentYear: TODAY_YEAR });
    const pct = (v) => `${Math.round(v * 100)}%`;
    const c = reading.coverage;
    expectEqual(
      await headline.textContent(),
      `Your essentials are ${pct(c.headlineCoverage)} covered by guaranteed income.`,
      'headline',
    );
    await page.getByTestId('floor-weakest').getByText(`Weakest year (${c.minCoverageYear})`).waitFor();
    await page.getByTestId('floor-weakest').getByText(pct(c.minCoverage), { exact: true }).waitFor();
    writeFileSync(new URL('vel-lifetime-income-floor.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('button', { name: 'View controls', exact: true }).click();
    await page.getByLabel('Guaranteed income view').selectOption('coverage');
    await page.getByTestId('coverage-chart').locator('svg').first().waitFor();
    await page.getByLabel('Guaranteed income view').selectOption('review');
    await page.getByText('Survivor income floor').click();
    const s = reading.survivor.comparison;
    await page.getByTestId('survivor-floor').getByText(`Survivor alone (${s.year})`).waitFor();
    writeFileSync(new URL('vel-lifetime-income-review.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check("the custom full report builds a PDF whose pages and figures are the core's", async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  const rename = (p) => ({ ...p, meta: { ...p.meta, planName: 'Plan A/B 2026' } });
  await openExample(page, 'comprehensive-couple', '/print', rename);
  await page.getByText('45 of 45 sections').waitFor();
  // An id this build does not offer is dropped from the selection; the plan has no
  // notes and a spending policy other than Guyton-Klinger, so those two sections are
  // skipped with a notice.
  const chosen = [
    'cover',
    'headline',
    'projection',
    'chart-networth',
    'taxes',
    'homes',
    'notes',
    'roth-conversion',
    'spending-guardrails',
    'at-death',
    'settings',
  ];
  await goTo(page, `/print?mode=full&sections=credit-cards,${chosen.join(',')}`);
  await page.getByText('Sections (11/45 selected)').waitFor();
  writeFileSync(new URL('vel-print-full-sections.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: '🖨 Generate Report' }).click();
  await page.getByRole('heading', { name: 'Some sections were skipped' }).waitFor({ timeout: 60000 });
  for (const label of [/^Notes$/, /^Spending guardrails card$/])
    await page.getByRole('listitem').filter({ hasText: label }).waitFor();
  await page.getByRole('button', { name: 'View report' }).click();
  await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
  const count = page.getByTestId('page-count');
  await count.waitFor({ timeout: 30000 });
  const pages = Number((await count.textContent()).split(' ')[0]);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: '💾 Save Report' }).click(),
  ]);
  expectEqual(download.suggestedFilename(), 'Plan_A_B_2026-FullReport.pdf', 'file name');
  const saved = join(mkdtempSync(join(tmpdir(), 'vel-dl-')), 'report.pdf');
  await download.saveAs(saved);
  const bytes = readFileSync(saved);
  writeFileSync(new URL('vel-full-report.pdf', artefacts), bytes);
  const info = execFileSync('pdfinfo', [saved]).toString();
  expectEqual(Number(/Pages:\s+(\d+)/.exec(info)[1]), pages, 'viewer page count against the file');
  // The same figures from the core, for the plan the page had open.
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1')));
  const m = householdCore;
  const put = (t) => {
    const n = m.lengthBytesUTF8(t) + 1;
    const at = m._malloc(n);
    m.stringToUTF8(t, at, n);
    return at;
  };
  const reply = JSON.parse(
    m.UTF8ToString(
      m._vel_call(
        put('fullReportFigures'),
        put(
          JSON.stringify({
            plan: stored.plan,
            sections: chosen,
            options: { currentYear: new Date().getFullYear(), trace: false },
          }),
        ),
      ),
    ),
  );
  const figures = reply.value;
  const money = (v) => `${v < 0 && Math.round(v) !== 0 ? '-' : ''}$${Math.abs(Math.round(v)).toLocaleString('en-US')}`;
  const text = pdfWords(bytes);
  const first = figures.projection[0];
  const tax = figures.taxes.rows[0];
  const home = figures.homes[0];
  const roth = figures.rothConversion;
  for (const expected of [
    'INCLUDED SECTIONS (8)',
    `Medicare premium thresholds (${roth.tiersYear} — ${roth.filingStatusShort})`,
    `With vs. without conversions Metric No conversions ${roth.strategyLabel} Difference`,
    `If ${figures.atDeath.people[0].name} passes`,
    'Administrative & legal — done outside this app',
    'Remote tax data import',
    'Plan: Plan A/B 2026',
    `Page ${pages} of ${pages}`,
    `Horizon: ${figures.startYear}–${figures.horizonEndYear} (${figures.horizonYears} yrs)`,
    figures.headline.moneyLastedFullHorizon ? '✓ Money lasts the full' : '✗ Money runs out at year',
    `${first.year} ${first.primaryAge}${first.spouseAge === null ? '' : `/${first.spouseAge}`} ${money(first.budget)} ${money(first.income)}`,
    'Underlying values (every 3rd year)',
    `Filing status: ${figures.taxes.filingStatus} · State: ${figures.taxes.state}`,
    `${tax.year} ${money(tax.federal)} ${money(tax.state)} ${money(tax.county)}`,
    `Current value ${money(home.currentValue)} Cost basis ${money(home.costBasis)}`,
  ]) {
    if (!text.includes(expected)) throw new Error(`the report lacks "${expected}"`);
  }
  if (text.includes('No notes on file.')) throw new Error('the skipped notes section was printed');
  if (text.includes('Annual check — every January')) throw new Error('the skipped guardrails card was printed');
  // The homes page is drawn: its body, between the page head and the footer, has ink.
  const homesPage =
    Array.from({ length: pages }, (_, i) => i + 1).find((n) =>
      execFileSync('pdftotext', ['-f', String(n), '-l', String(n), saved, '-'])
        .toString()
        .includes('Projected market value'),
    ) ?? 0;
  if (!homesPage) throw new Error('no page holds the homes section');
  const gray = execFileSync('pdftoppm', ['-r', '36', '-gray', '-f', String(homesPage), '-l', String(homesPage), saved]);
  const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(gray.subarray(0, 40).toString('latin1'));
  const [w, h] = [Number(header[1]), Number(header[2])];
  const body = gray.subarray(header[0].length + Math.round(h * 0.15) * w, header[0].length + Math.round(h * 0.85) * w);
  const ink = body.filter((v) => v < 230).length;
  if (ink < 1000) throw new Error(`the homes page is blank (${ink} dark pixels)`);
  writeFileSync(new URL('vel-full-report-viewer.png', artefacts), await page.screenshot());
  // The Roth conversion page as a reader sees it.
  const rothPage =
    Array.from({ length: pages }, (_, i) => i + 1).find((n) =>
      execFileSync('pdftotext', ['-f', String(n), '-l', String(n), saved, '-'])
        .toString()
        .includes('With vs. without conversions'),
    ) ?? 0;
  if (!rothPage) throw new Error('no page holds the Roth conversion section');
  execFileSync('pdftoppm', [
    '-r',
    '60',
    '-png',
    '-singlefile',
    '-f',
    String(rothPage),
    '-l',
    String(rothPage),
    saved,
    new URL('vel-full-report-roth-page', artefacts).pathname,
  ]);
  // Nothing chosen: nothing is written and the notice says so.
  await goTo(page, '/print?mode=full&sections=');
  await page.getByText('Sections (0/45 selected)').waitFor();
  await page.getByRole('button', { name: '🖨 Generate Report' }).click();
  await page.getByRole('heading', { name: 'Nothing to generate' }).waitFor();
  await page.getByRole('button', { name: 'OK' }).click();
  expectEqual(new URL(page.url()).pathname, '/print', 'stays on the Reports screen');
  // The validation report needs no plan result and opens in the viewer.
  await goTo(page, '/print?mode=validation');
  await page.getByRole('button', { name: '🖨 Generate Report' }).click();
  await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
  await page.getByTestId('page-count').waitFor({ timeout: 30000 });
  const [validation] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: '💾 Save Report' }).click(),
  ]);
  expectEqual(validation.suggestedFilename(), 'Vel-ValidationReport.pdf', 'validation file name');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The annuity contract panel: the summary, the liquidity line, the sweep and the
// sensitivity rows are the core's answers for the plan the page holds; a later start
// in estimate mode asks for a quote instead of pricing an immediate rate.
await check(
  "the annuity contract panel shows the core's contract, plan effect, sweep and sensitivity",
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'pension-couple', '/lifetime-income');
    await page.getByTestId('floor-headline').waitFor();
    await page.getByRole('button', { name: 'View controls', exact: true }).click();
    await page.getByLabel('Guaranteed income view').selectOption('contract');
    const plan = await heldPlan(page);
    const reading = coreValue('lifetimeIncomeReading', { plan, currentYear: TODAY_YEAR });
    const priced = coreValue('priceContract', {
      plan,
      inputs: { startYear: TODAY_YEAR },
      currentYear: TODAY_YEAR,
      gapPath: reading.coverage.years,
    });
    const c = priced.contract;
    const money = (v) => `$${Math.round(v).toLocaleString('en-US')}`;
    const line = page.getByTestId('contract-summary-line');
    expectEqual(
      await line.textContent(),
      `${money(c.premium)} buys ${money(c.monthlyIncome)}/month for life.`,
      'summary',
    );
    expectEqual(await page.getByTestId('contract-badge').textContent(), 'Estimate-based', 'badge');
    const cmp = coreValue('comparePurchase', { plan, contract: c, currentYear: TODAY_YEAR });
    await page.getByRole('button', { name: /What it does to the plan/ }).click();
    const liquid = await page.getByTestId('contract-liquid').textContent();
    const drop = `drop from ${money(cmp.liquidAfterPurchase.baseline)} to ${money(cmp.liquidAfterPurchase.withAnnuity)}`;
    if (!liquid.includes(drop)) throw new Error(`liquidity line "${liquid}" lacks "${drop}"`);
    await page.getByRole('button', { name: /How much should you buy/ }).click();
    await page.getByRole('button', { name: 'Show the whole curve' }).click();
    const sweep = coreValue('sweepPurchaseSizes', {
      plan,
      contract: c,
      ratePerPremiumDollar: c.monthlyIncome / c.premium,
      currentYear: TODAY_YEAR,
    });
    await page.getByTestId('annuity-sweep-headline').waitFor();
    const rows = page.getByTestId('annuity-sweep-row');
    expectEqual(await rows.count(), sweep.points.length, 'sweep rows');
    const first = (await rows.first().innerText()).replace(/\s+/g, ' ');
    const p0 = sweep.points[0];
    if (!first.includes(`${money(p0.monthlyIncome)}/mo ${Math.round(p0.minCoverage * 100)}%`))
      throw new Error(`first sweep row "${first}" differs from the core's`);
    await page.getByRole('button', { name: /What would change this answer/ }).click();
    await page.getByRole('button', { name: 'Test the assumptions' }).click();
    await page.getByTestId('annuity-sensitivity-summary').waitFor();
    const sens = coreValue('annuitySensitivity', {
      plan,
      contract: c,
      objective: 'income-certainty',
      currentYear: TODAY_YEAR,
    });
    for (const r of sens.rows) await page.getByTestId(`sensitivity-${r.id}`).waitFor();
    expectEqual(await page.locator('[data-testid^="sensitivity-"]').count(), sens.rows.length, 'sensitivity rows');
    writeFileSync(new URL('vel-annuity-contract.png', artefacts), await page.screenshot({ fullPage: true }));
    // A start next year is not priced from the immediate rates.
    await page.getByLabel('Income starts (year)').fill(String(TODAY_YEAR + 1));
    await page.getByLabel('Income starts (year)').blur();
    await page.getByTestId('contract-deferral').waitFor();
    await page.getByTestId('contract-issues').getByText('Enter the monthly income the contract pays.').waitFor();
    expectEqual(await page.getByTestId('contract-result').count(), 0, 'no comparison without a price');
    await page.getByRole('button', { name: 'I have a quote' }).click();
    await page.getByLabel('Quoted monthly income ($)').fill('1500');
    await page.getByLabel('Quoted monthly income ($)').blur();
    await line.getByText(`$250,000 buys $1,500/month for life starting in ${TODAY_YEAR + 1}.`).waitFor();
    writeFileSync(new URL('vel-annuity-contract-quote.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);
// The living standard on a couple's plan with two same-named vehicle expenses: the figure
// is the core's solve, Adopt writes the policy, the rescale's PDF opens in the report
// viewer, Apply writes every previewed amount and Undo puts every line back.
// The stored plan once it satisfies `holds` (the page stores each change as it renders).
async function heldPlanWhere(page, holds, what) {
  for (let i = 0; i < 50; i++) {
    const plan = await heldPlan(page);
    if (holds(plan)) return plan;
    await page.waitForTimeout(100);
  }
  throw new Error(`the stored plan never showed ${what}`);
}
await check('living standard: adopt, rescale, apply, undo restores every line', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  const detailing = (amount, frequency) => ({ description: 'Detailing', amount, frequency, priority: 'Optional' });
  await openExample(page, 'pension-couple', '/living-standard', (p) => ({
    ...p,
    budget: p.budget.map((b) => (b.description === 'Dining out' ? { ...b, retirementAmount: 250 } : b)),
    vehicles: p.vehicles.map((v, i) =>
      i === 0 ? { ...v, expenses: [...v.expenses, detailing(40, 'monthly'), detailing(90, 'quarterly')] } : v,
    ),
  }));
  const figure = page.getByTestId('living-standard-figure');
  await figure.waitFor({ timeout: 30000 });
  const before = await heldPlan(page);
  const inputs = coreValue('adaptiveSolveInputs', { plan: before });
  const solve = coreValue('solveLivingStandard', {
    plan: before,
    currentYear: TODAY_YEAR,
    sharedLivingFactor: 1.6,
    terminalFloorTodayDollars: inputs.terminalFloorTodayDollars,
  });
  const perMonth = (annual) => `$${Math.round(annual / 12).toLocaleString('en-US')}/mo`;
  const household = perMonth(solve.householdYear1Today);
  if (!(await figure.textContent()).startsWith(`${household} for the two of you`))
    throw new Error(`figure "${await figure.textContent()}" is not ${household}`);
  expectEqual(
    await page.getByTestId('living-standard-current').textContent(),
    perMonth(solve.currentDiscretionaryToday),
    'discretionary budgeted',
  );
  await page.getByRole('button', { name: 'Adopt this standard' }).click();
  await page.getByTestId('living-standard-adopted').waitFor();
  const adopted = (
    await heldPlanWhere(page, (p) => p.retirement.spendingPolicy?.kind === 'consumptionSmoothing', 'the adoption')
  ).retirement.spendingPolicy;
  expectEqual(adopted.kind, 'consumptionSmoothing', 'adopted policy');
  expectEqual(adopted.standardPerAdultYearToday, solve.standardPerAdultYearToday, 'adopted standard');
  expectEqual(adopted.sharedLivingFactor, 1.6, 'adopted factor');

  await page.getByRole('button', { name: 'Budget alignment' }).click();
  const rescale = page.getByRole('button', { name: `Rescale Discretionary lines to ${household}…` });
  await rescale.click();
  const preview = coreValue('buildRescalePreview', {
    plan: await heldPlan(page),
    targetAnnualToday: solve.householdYear1Today,
  });
  const rows = page.getByTestId('rescale-table').locator('tbody tr');
  expectEqual(await rows.count(), preview.rows.length, 'previewed lines');
  await page.locator('[data-ref="vehicle:car1:Detailing #2"]').waitFor();
  writeFileSync(new URL('vel-living-standard-rescale.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: 'Preview as PDF' }).click();
  await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
  await page.getByTestId('page-count').waitFor({ timeout: 30000 });
  writeFileSync(new URL('vel-living-standard-rescale-pdf.png', artefacts), await page.screenshot());

  await goTo(page, '/living-standard');
  await page.getByRole('button', { name: 'Budget alignment' }).click();
  await page.getByRole('button', { name: `Rescale Discretionary lines to ${household}…` }).click();
  await page.getByRole('button', { name: 'Apply rescale' }).click();
  const applied = await heldPlanWhere(page, (p) => p.settings?.budgetRescaleUndo, 'the rescale');
  const lines = (p) => ({
    budget: p.budget.map((b) => [b.id, b.amount, b.retirementAmount]),
    medical: ['combined', 'individual1', 'individual2'].map((g) => (p.medical[g] ?? []).map((m) => m.amount)),
    vehicles: p.vehicles.map((v) => v.expenses.map((e) => [e.description, e.amount])),
  });
  const expenses = applied.vehicles[0].expenses;
  const scaled = (ref) => preview.rows.find((r) => r.ref === ref).newAmount;
  expectEqual(expenses.at(-2).amount, scaled('vehicle:car1:Detailing'), 'first Detailing');
  expectEqual(expenses.at(-1).amount, scaled('vehicle:car1:Detailing #2'), 'second Detailing');
  for (const r of preview.rows.filter((row) => row.ref.startsWith('budget:'))) {
    const line = applied.budget.find((b) => `budget:${b.id}` === r.ref);
    expectEqual(line.amount, r.newAmount, r.label);
    expectEqual(line.retirementAmount ?? null, r.newRetirementAmount, `${r.label} in retirement`);
  }
  expectEqual(
    applied.retirement.spendingPolicy.solvedFingerprint,
    coreValue('livingStandardKey', { plan: applied }),
    'fresh',
  );
  const undo = page.getByRole('button', {
    name: `Undo rescale from ${applied.settings.budgetRescaleUndo.appliedAt.slice(0, 10)} (${preview.rows.length} lines)`,
  });
  await undo.click();
  await page.getByRole('heading', { name: 'Undo the budget rescale?' }).waitFor();
  writeFileSync(new URL('vel-living-standard-undo.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: 'Restore previous amounts' }).click();
  await undo.waitFor({ state: 'detached' });
  const restored = await heldPlanWhere(page, (p) => !p.settings?.budgetRescaleUndo, 'the undo');
  expectEqual(JSON.stringify(lines(restored)), JSON.stringify(lines(before)), 'every line restored');
  await page.getByRole('button', { name: 'Revert to line-item budget' }).click();
  await page.getByRole('button', { name: 'Adopt this standard' }).waitFor();
  await heldPlanWhere(page, (p) => p.retirement.spendingPolicy?.kind === 'fixed', 'the revert');
  writeFileSync(new URL('vel-living-standard.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});
await check(
  'the spending guardrails reading of a risk-based comprehensive-couple is the core reading, and the pad sends a change',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const riskBased = (plan) => ({
      ...plan,
      retirement: { ...plan.retirement, spendingPolicy: { kind: 'riskBased' } },
    });
    await openExample(page, 'comprehensive-couple', '/spending-guardrails', riskBased);
    await page.getByRole('heading', { name: 'Spending Guardrails' }).waitFor();
    await page.getByText('This year’s reading').waitFor({ timeout: 20000 });
    const plan = await heldPlan(page);
    const { reading } = coreValue('guardrailWorkspace', { plan, options: { currentYear: TODAY_YEAR, trace: false } });
    if (!reading) throw new Error('the core has no reading for this plan');
    const usd = (n) => `$${Math.round(n).toLocaleString('en-US')}`;
    const figure = (name) => page.locator(`[data-figure="${name}"]`).innerText();
    expectEqual(await figure('planned'), `${usd(reading.plannedMonthly)} / mo`, 'plan spending today');
    expectEqual(
      await figure('target'),
      reading.targetMonthly === null ? '—' : `${usd(reading.targetMonthly)} / mo`,
      'target after a rail fires',
    );
    expectEqual(await figure('cut'), `${usd(reading.cutMonthly)}/mo`, 'lower-rail spending');
    expectEqual(await figure('raise'), `${usd(reading.raiseMonthly)}/mo`, 'upper-rail spending');
    const today = await page
      .locator('[data-training-id="training-guardrails-portfolio-track"] [data-marker^="Today"]')
      .getAttribute('data-marker');
    const k = Math.abs(reading.portfolioToday);
    const compact =
      k >= 1e6
        ? `$${(reading.portfolioToday / 1e6).toFixed(2)}m`
        : k >= 1e3
          ? `$${Math.round(reading.portfolioToday / 1e3)}k`
          : `$${Math.round(reading.portfolioToday)}`;
    expectEqual(today, `Today · ${compact}`, 'today marker');
    writeFileSync(new URL('vel-spending-guardrails.png', artefacts), await page.screenshot({ fullPage: true }));

    // The adjustment approach is stamped with the household's own calendar day.
    const approach = page.locator('[data-training-id="training-guardrails-adjustment-plan"]');
    await approach.getByRole('button', { name: 'Edit', exact: true }).click();
    await page.locator('#ap-review-schedule').fill('Each spring');
    await approach.getByRole('button', { name: 'Save', exact: true }).click();
    const localDay = await page.evaluate(() => {
      const d = new Date();
      return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    });
    await page.getByText(`Recorded ${localDay}.`).waitFor();
    const saved = (await heldPlan(page)).retirement.adjustmentPlan;
    expectEqual(saved.reviewCadence, 'Each spring', 'review schedule saved');
    expectEqual(saved.recordedOn, localDay, 'recorded on');

    // The pad sends nothing until a change travels; a moved spending level does.
    await chooseWorkroomView(page, 'Spending guardrails view', 'Explore spending choices');
    const take = page.getByRole('button', { name: 'Take this to But What If →' });
    expectEqual(await take.isDisabled(), true, 'take disabled before a change');
    await page.getByRole('slider', { name: 'Upper-rail adjustment' }).press('ArrowRight');
    expectEqual(await take.isDisabled(), true, 'a moved upper rail alone does not travel');
    await page.getByRole('slider', { name: 'Monthly spending' }).press('ArrowRight');
    expectEqual(await take.isDisabled(), false, 'take enabled once the spending moved');
    writeFileSync(new URL('vel-spending-guardrails-choices.png', artefacts), await page.screenshot({ fullPage: true }));
    await take.click();
    await page.waitForURL((u) => u.pathname === '/but-what-if');
  },
);

await check(
  'practice worklist: the demo households as a real book list their work, a drift row marked done stays done on a re-sweep, and the scheduled run is read',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const now = new Date();
    const today = now.toISOString().slice(0, 10);
    try {
      // Six of the demo households filed as the practice's own clients.
      const clients = coreValue('exampleClients', { nowMs: now.getTime() })
        .clients.filter((c) => c.planIds.length > 0)
        .slice(0, 6);
      let drifted = null;
      for (const client of clients) {
        const dir = join(root, client.folder);
        mkdirSync(dir, { recursive: true });
        writeFileSync(join(dir, 'client.json'), JSON.stringify(client.record, null, 2));
        for (const id of client.planIds) {
          const { plan } = coreValue('buildExamplePlan', { id, now: now.toISOString() });
          const text = coreValue('planFileText', {
            plan,
            exportedAt: now.toISOString(),
            refDataFingerprint: null,
            stamp: true,
          }).text;
          writeFileSync(join(dir, `${id}.velplan.json`), text);
          if (drifted) continue;
          // The plan as last shown: readiness 20 points away from today's.
          const { headlines } = coreValue('sweepPlan', {
            plan,
            asOfYear: now.getUTCFullYear(),
            sweptAt: now.toISOString(),
          });
          const shown = {
            ...headlines,
            readinessTotal:
              headlines.readinessTotal > 50 ? headlines.readinessTotal - 20 : headlines.readinessTotal + 20,
          };
          const snap = join(dir, 'snapshots', '2026-01-05_1000');
          mkdirSync(snap, { recursive: true });
          writeFileSync(
            join(snap, 'manifest.json'),
            JSON.stringify({ version: 1, takenAt: '2026-01-05T10:00:00.000Z', documents: [], headlines: shown }),
          );
          drifted = client.record.displayName ?? client.folder;
        }
      }
      const overdue = clients.filter((c) => typeof c.record.nextReview === 'string' && c.record.nextReview <= today);
      // The scheduled runner over the same folder leaves the results the status panel reads.
      execFileSync(new URL('../../build/native/core/velsweep', import.meta.url).pathname, ['--workspace', root]);
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-practice');
      const toolbar = page.getByTestId('worklist-toolbar');
      await toolbar.waitFor({ timeout: 30000 });
      expectEqual(
        (await toolbar.textContent()).startsWith(`${clients.length} clients checked on ${today}.`),
        true,
        `toolbar "${await toolbar.textContent()}"`,
      );
      const reviews = page.getByRole('region', { name: 'Reviews that have come due' });
      expectEqual(await reviews.locator(':scope > ul > li').count(), overdue.length, 'reviews due');
      await page
        .getByTestId('scheduled-run')
        .filter({ hasText: /^Last checked by the scheduled run at \d{4}-\d\d-\d\d \d\d:\d\d\.$/ })
        .waitFor();
      const drift = page.getByRole('region', { name: 'What moved since these clients were last shown' });
      await drift
        .getByText(/^Thresholds in force — money lasts: 1 year — the app's default;/)
        .waitFor({ timeout: 60000 });
      const card = drift.getByTestId('drift-card').filter({ hasText: drifted });
      const row = card.getByTestId('drift-row').filter({ hasText: /^.*Plan readiness is/ });
      await row.waitFor();
      writeFileSync(new URL('vel-practice-worklist.png', artefacts), await page.screenshot({ fullPage: true }));
      await row.getByRole('button', { name: 'Mark done' }).click();
      // Done is not "Needs attention": the row leaves the default view at once.
      await row.waitFor({ state: 'detached' });
      const queueFile = join(root, '_Vel', 'queue.json');
      for (let i = 0; i < 100 && !existsSync(queueFile); i++) await page.waitForTimeout(100);
      const queue = JSON.parse(readFileSync(queueFile, 'utf8'));
      const entries = Object.values(queue.entries);
      expectEqual(entries.length, 1, 'queue entries');
      expectEqual(entries[0].action, 'done', 'recorded action');
      expectEqual(entries[0].at, today, 'recorded on');
      // A re-sweep on the next opening: the finding stays done, so "Needs attention" leaves it out.
      await page.reload();
      await drift.getByText(/^Thresholds in force/).waitFor({ timeout: 60000 });
      expectEqual(
        await card.getByTestId('drift-row').filter({ hasText: 'Plan readiness is' }).count(),
        0,
        'readiness rows under Needs attention',
      );
      await drift.getByRole('combobox', { name: 'Status' }).selectOption('done');
      await card
        .getByTestId('drift-row')
        .filter({ hasText: 'Plan readiness is' })
        .getByTestId('queue-chip')
        .filter({ hasText: 'Done' })
        .waitFor();
      writeFileSync(new URL('vel-practice-worklist-done.png', artefacts), await drift.screenshot());
      await page.getByRole('button', { name: 'Show the scheduler commands' }).click();
      await page.getByText('The command itself (macOS, Linux)').waitFor();
      writeFileSync(
        new URL('vel-practice-worklist-status.png', artefacts),
        await page.getByRole('region', { name: 'Whether anything is watching this book' }).screenshot(),
      );
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'help panel: the top bar opens the screen help, follows the route, and is not offered on a pending screen',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await bootToFrame(page, '/projection');
    const panel = page.getByTestId('help-panel');
    await page.getByTestId('screen-help-button').click();
    await panel.getByRole('heading', { name: 'Projection', level: 2 }).waitFor();
    expectEqual(await panel.getAttribute('data-help-key'), 'projection', 'help key');
    expectEqual(await panel.locator('[data-help-field]').count(), 9, 'projection fields');
    await panel.getByText('Common mistakes').waitFor();
    writeFileSync(new URL('vel-help-panel-projection.png', artefacts), await page.screenshot());
    // The width control widens the panel from 20rem to 34rem, and the width stays across screens.
    const rem = await page.evaluate(() => parseFloat(getComputedStyle(document.documentElement).fontSize));
    expectEqual(Math.round((await panel.boundingBox()).width), 20 * rem, 'narrow help panel');
    await panel.getByTestId('help-panel-width').selectOption('wide');
    await page.waitForFunction((w) => document.querySelector('[data-testid="help-panel"]').offsetWidth === w, 34 * rem);
    // A related link goes to its screen and the open panel follows with that screen's document.
    await panel.getByRole('link', { name: /^Taxes — / }).click();
    await page.waitForURL((u) => u.pathname === '/taxes');
    await panel.getByRole('heading', { name: 'Taxes', level: 2 }).waitFor();
    await page.getByRole('link', { name: 'Back to Projection' }).waitFor();
    expectEqual(await panel.getByTestId('help-panel-width').inputValue(), 'wide', 'help panel width after a link');
    // A query picks the tab's own document.
    await page.goto(`${origin}/what-if?tab=survivor`);
    await page.locator('.take2-main-shell').waitFor({ timeout: 30000 });
    await page.getByTestId('screen-help-button').click();
    await panel.getByRole('heading', { name: 'Survivor IRMAA Stress Test', level: 2 }).waitFor();
    writeFileSync(new URL('vel-help-panel-survivor.png', artefacts), await page.screenshot());
    await page.keyboard.press('Escape');
    await panel.waitFor({ state: 'detached' });
    // The guardrails document carries the seven spending policies side by side.
    await page.goto(`${origin}/spending-guardrails`);
    await page.locator('.take2-main-shell').waitFor({ timeout: 30000 });
    await page.getByTestId('screen-help-button').click();
    const policies = panel.getByTestId('policy-tradeoffs');
    await policies.scrollIntoViewIfNeeded();
    expectEqual(await policies.locator('tbody tr').count(), 7, 'spending policies');
    writeFileSync(new URL('vel-help-panel-guardrails.png', artefacts), await page.screenshot());
    // The pending page offers no document.
    const pending = pendingRoute();
    if (pending) {
      await page.goto(`${origin}${pending}`);
      await page.getByTestId('pending-screen').waitFor({ timeout: 30000 });
      expectEqual(await page.getByTestId('screen-help-button').count(), 0, 'help button on a pending screen');
    }
  },
);

await check('practice rooms: every room of an open household, the client band and the room chips', async (page) => {
  await page.setViewportSize({ width: 1280, height: 860 });
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
  try {
    await installFolderHost(page, { home, appData: join(home, '.appdata') });
    await page.goto(`${origin}/`);
    const gate = page.getByRole('dialog', { name: 'Choose where client plans live' });
    await gate.getByRole('button', { name: 'Create this folder' }).click({ timeout: 30000 });
    await gate.waitFor({ state: 'detached', timeout: 30000 });
    // No household open: today's sidebar, and the book offers no "Choose household".
    await page.waitForURL((u) => u.pathname === '/agency/book');
    await page.getByTestId('room-book').waitFor();
    expectEqual(await page.locator('nav[aria-label="Agency workspaces"]').count(), 1, 'ordinary sidebar');
    expectEqual(await page.getByRole('link', { name: 'Choose household' }).count(), 0, 'book: no chooser');
    await page.getByRole('link', { name: /^Households/ }).click();
    await page.getByRole('button', { name: 'Example clients' }).click();
    const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
    await page.getByRole('searchbox', { name: 'Find a client' }).fill('brennan');
    await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click({ timeout: 30000 });
    // The unsaved-work question comes only when the open plan has changes to keep.
    const ask = page.getByRole('button', { name: 'Open this client' });
    await page.locator('[data-testid=room-meeting]').or(ask).first().waitFor({ timeout: 30000 });
    if (await ask.count()) await ask.click();
    await page.getByTestId('room-meeting').waitFor({ timeout: 30000 });
    const client = (await page.getByTestId('plan-name').textContent()).trim();
    const sidebar = page.getByTestId('practice-sidebar');
    expectEqual(await page.locator('nav[aria-label="Agency workspaces"]').count(), 0, 'practice sidebar instead');
    const rooms = [
      ['Book', 'book', 'Practice work'],
      ['Capture', 'capture', 'Client information'],
      ['Plan', 'plan', 'The good-enough plan'],
      ['This year', 'year', 'Decisions in reach'],
      ['Meeting', 'meeting', 'Client conversation'],
      ['Monitor', 'monitor', 'Plan follow-through'],
    ];
    for (const [label, id, eyebrow] of rooms) {
      await sidebar.getByRole('link', { name: label, exact: true }).click();
      const room = page.getByTestId(`room-${id}`);
      await room.waitFor();
      expectEqual(await room.getByTestId('room-eyebrow').textContent(), `${eyebrow} · ${client}`, `${id} eyebrow`);
      expectEqual(await sidebar.locator('[aria-current=page]').textContent(), label, `${id} marked in the sidebar`);
      expectEqual(await page.getByTestId('client-band').count(), 0, `${id}: no band on the room itself`);
      expectEqual(await page.getByRole('link', { name: 'Choose household' }).count(), 0, `${id}: household open`);
      expectEqual(await room.getByText('Reading the household record…').count(), 0, `${id} record read`);
      writeFileSync(new URL(`vel-room-${id}.png`, artefacts), await page.screenshot({ fullPage: true }));
    }
    // The meeting room holds the client questions its tile points at; a question pinned
    // there lands in the household's record and in the room's pinned list.
    await sidebar.getByRole('link', { name: 'Meeting', exact: true }).click();
    const questions = page.locator('#client-questions');
    const first = questions.locator('li[data-question]').first();
    const label = await first.locator('span.font-medium').textContent();
    await first.getByRole('button', { name: 'Add to meeting' }).click();
    await first.getByRole('button', { name: 'In meeting' }).waitFor();
    await page.getByRole('region', { name: 'Agenda and meeting material' }).getByText(label, { exact: true }).waitFor();
    const record = JSON.parse(
      readFileSync(join(home, 'Vel_Clients', '_Vel', 'training', client, 'client.json'), 'utf8'),
    );
    expectEqual(
      JSON.stringify(record.pins.map((p) => [p.featureId, p.title, p.audience])),
      JSON.stringify([['scenario-check', label, 'advisor-only']]),
      'pin written',
    );
    writeFileSync(new URL('vel-room-meeting-pinned.png', artefacts), await page.screenshot({ fullPage: true }));
    await sidebar.getByRole('link', { name: 'This year', exact: true }).click();
    await page.getByRole('link', { name: new RegExp(`^${new Date().getFullYear()} projection`) }).waitFor();
    // Capture: the journey counts the minimum plan and switches to the full picture.
    await sidebar.getByRole('link', { name: 'Capture', exact: true }).click();
    const plan = await heldPlan(page);
    const minimum = [
      plan.individuals.length > 0,
      plan.retirement.startYear > 0 && plan.retirement.horizonYears > 0,
      plan.income.length > 0,
      plan.budget.length > 0,
      plan.investments.length + plan.cashAccounts.length > 0,
    ].filter(Boolean).length;
    expectEqual(
      (await page.getByTestId('journey-score').textContent()).startsWith(`${minimum} of 5`),
      true,
      'minimum plan score',
    );
    await page.getByRole('button', { name: 'Full picture' }).click();
    await page.getByText(`${plan.ltcScenarios.length} recorded`).first().waitFor();
    // A tile leads to its screen: the band reads "Plan › Budget" and the chips mark Spending.
    await page.getByRole('link', { name: 'Spending Essential and optional' }).click();
    await page.waitForURL((u) => u.pathname === '/budget');
    const band = page.getByTestId('client-band');
    await band.waitFor();
    const trail = [
      ...(await band.getByRole('link').allTextContents()),
      await band.locator('[aria-current]').textContent(),
    ];
    expectEqual(trail.join(' › '), 'Plan › Budget', 'band');
    // The screen's own view controls sit in the band's slot.
    await band.locator('#agency-breadcrumb-controls').getByText('View controls').waitFor();
    expectEqual(await band.getByRole('link', { name: 'Plan' }).getAttribute('href'), '/agency/plan', 'band link');
    const chips = page.getByTestId('room-chips');
    expectEqual(
      (await chips.getByRole('link').allTextContents()).join(' › '),
      'Plan health › Household › Income › Accounts › Spending › Estate & legacy',
      'chips',
    );
    expectEqual(await chips.locator('[aria-current=page]').textContent(), 'Spending', 'current chip');
    expectEqual(await sidebar.locator('[aria-current=page]').textContent(), 'Plan', '/budget belongs to Plan');
    writeFileSync(new URL('vel-room-band-budget.png', artefacts), await page.screenshot());
    // The firm's own settings: no room marked, no band, the practice row current.
    await sidebar.getByRole('link', { name: /Firm & Practice/ }).click();
    await page.waitForURL((u) => u.pathname === '/agency-setup');
    await page.getByTestId('client-band').waitFor({ state: 'detached' });
    expectEqual(
      (await sidebar.locator('[aria-current=page]').textContent()).includes('Firm & Practice'),
      true,
      'practice row current',
    );
    // The demo practice's notice sits over the sidebar's foot: the keyboard reaches the button.
    await sidebar.getByRole('button', { name: 'Collapse navigation' }).focus();
    await page.keyboard.press('Enter');
    await sidebar.getByRole('button', { name: 'Expand navigation' }).waitFor();
    expectEqual(await sidebar.getByText('Vel Agency').count(), 0, 'rail hides the brand text');
    writeFileSync(new URL('vel-room-rail.png', artefacts), await page.screenshot());
    // The strategy hub opens on the six decision cards, its tools folded below.
    await goTo(page, '/strategy-hub');
    await page.getByText('Make the decisions that shape the plan').waitFor();
    expectEqual(await page.getByTestId('strategy-cards').locator('article').count(), 6, 'strategy cards');
    writeFileSync(new URL('vel-strategy-index.png', artefacts), await page.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  } catch (e) {
    writeFileSync(new URL('vel-room-failed.png', artefacts), await page.screenshot({ fullPage: true }));
    throw e;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

await check(
  'Help & Guide: every tab renders without console errors, and the Search window opens a result in the main page',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await bootToFrame(page, '/welcome');
    await page.getByTestId('guide-tab-about').waitFor();
    await page.getByTestId('guide-examples').locator('[data-example-plan-id]').first().waitFor();
    expectEqual(
      await page.getByRole('link', { name: '← Skip to the app' }).count(),
      1,
      'first tab goes back to the app',
    );
    writeFileSync(new URL('vel-help-guide-about.png', artefacts), await page.getByTestId('help-guide').screenshot());
    // The prose tabs link their glossary terms.
    expectEqual(
      (await page.locator('[data-jargon-term=IRMAA][href="/welcome#glossary-irmaa"]').count()) > 0,
      true,
      'About links IRMAA to its glossary entry',
    );
    const tabs = ['features', 'concepts', 'order', 'whatIf', 'preRetirement', 'rules', 'glossary'];
    for (const id of tabs) {
      await page.locator(`[data-guide-tab=${id}]`).click();
      await page.getByTestId(`guide-tab-${id}`).waitFor();
      expectEqual(new URL(page.url()).hash, `#${id}`, `hash of ${id}`);
      if (id === 'features' || id === 'rules' || id === 'preRetirement' || id === 'concepts')
        writeFileSync(
          new URL(`vel-help-guide-${id}.png`, artefacts),
          await page.getByTestId('help-guide').screenshot(),
        );
    }
    expectEqual(await page.getByRole('link', { name: 'Open the app →' }).count(), 1, 'last tab opens the app');
    // The lists as this edition shows them, and the Quick Start links without their numbers.
    await page.locator('[data-guide-tab=features]').click();
    const features = page.getByTestId('guide-tab-features');
    expectEqual(await features.getByText('Easy Cash Flow', { exact: false }).count(), 0, 'no bookkeeping items');
    await features.getByTestId('guide-network-uses').getByText('api.frankfurter.app', { exact: false }).waitFor();
    await page.locator('[data-guide-tab=order]').click();
    await page.getByRole('link', { name: 'Individuals →' }).waitFor();
    expectEqual(await page.getByText('Payment Types', { exact: true }).count(), 0, 'no Payment Types card');
    await page.locator('[data-guide-tab=rules]').click();
    await page.getByTestId('guide-tab-rules').getByText('Setting interactions').waitFor();
    // A hash from an address picks the tab; one that names none shows About.
    await goTo(page, '/welcome#concepts');
    await page.getByTestId('guide-tab-concepts').waitFor();
    await goTo(page, '/welcome#nothing');
    await page.getByTestId('guide-tab-about').waitFor();
    // The page's search: results replace the tabs, and a tab choice empties the box.
    await page.getByLabel('Search help').fill('roth');
    await page.getByTestId('guide-search-results').waitFor();
    expectEqual(await page.locator('[data-guide-tab]').count(), 0, 'tabs hidden while searching');
    writeFileSync(new URL('vel-help-guide-search.png', artefacts), await page.screenshot());
    await page.getByLabel('Search help').fill('zzqx');
    await page.getByTestId('guide-search-empty').waitFor();
    await page.getByRole('button', { name: 'Clear search' }).click();
    await page.getByTestId('guide-tab-about').waitFor();

    // The main window's openSearch command opens the Search window; a result opens in the main page.
    const [search] = await Promise.all([page.waitForEvent('popup'), goTo(page, '/welcome?openSearch=1')]);
    search.on('console', (m) => m.type() === 'error' && consoleErrors.push(`search window: ${m.text()}`));
    await search.getByTestId('search-window').waitFor();
    await search.getByText('Search across screens, fields, hub cards', { exact: false }).waitFor();
    await search.getByLabel('Search Vel').fill('roth conversion');
    const result = search.locator('a[data-bc$=":/roth-conversion"]').first();
    await result.waitFor();
    await search.getByTestId('search-count').waitFor();
    writeFileSync(new URL('vel-search-window.png', artefacts), await search.screenshot({ fullPage: true }));
    await result.click();
    await page.waitForURL((u) => u.pathname === '/roth-conversion');
    expectEqual(new URL(search.url()).searchParams.get('window'), 'search', 'the Search window stays where it was');
    await search.close();

    // The Help & Guide pop-out: its tabs change only its own hash, and a screen link opens in the main window.
    const [guide] = await Promise.all([
      page.waitForEvent('popup'),
      page.evaluate(() => window.open('/index.html?window=help-guide#concepts', 'help-guide')),
    ]);
    guide.on('console', (m) => m.type() === 'error' && consoleErrors.push(`guide window: ${m.text()}`));
    await guide.getByTestId('guide-tab-concepts').waitFor({ timeout: 30000 });
    await guide.locator('[data-guide-tab=order]').click();
    await guide.getByTestId('guide-tab-order').waitFor();
    expectEqual(new URL(guide.url()).hash, '#order', 'pop-out tab hash');
    writeFileSync(new URL('vel-help-guide-window.png', artefacts), await guide.screenshot());
    await guide.getByRole('link', { name: 'Individuals →' }).click();
    await page.waitForURL((u) => u.pathname === '/individuals');
    expectEqual(new URL(guide.url()).searchParams.get('window'), 'help-guide', 'the pop-out stays where it was');
    await guide.close();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'course editor: a course built in the guided view shows its Markdown, validates and saves',
  async (page) => {
    await page.setViewportSize({ width: 900, height: 720 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const appData = join(home, '.appdata');
    try {
      await installFolderHost(page, { home, appData });
      await page.goto(`${origin}/index.html?window=training-editor`);
      await page.getByRole('dialog', { name: 'About the Course Editor' }).waitFor({ timeout: 30000 });
      writeFileSync(new URL('vel-course-editor-intro.png', artefacts), await page.screenshot());
      await page.getByRole('button', { name: 'Got it' }).click();
      await page.getByText('No custom courses yet.').waitFor();
      await page.getByRole('button', { name: '+ New course' }).click();
      await page.getByTestId('new-course-title').fill('Reading Your Income');
      await page.getByRole('button', { name: 'Create' }).click();
      await page.getByText('Unsaved changes').waitFor();
      await page.getByLabel('Step 1 instruction').fill('Everything that arrives on its own schedule is listed here.');
      await page.getByTestId('step-0-route').click();
      await page.getByRole('textbox', { name: 'Search' }).fill('/income');
      await page
        .getByRole('option', { name: /^Income/ })
        .first()
        .click();
      await page.getByTestId('step-0-target').click();
      await page.getByRole('option', { name: /Income — the "Income" heading/ }).click();
      expectEqual(
        await page.getByTestId('step-0-target').textContent(),
        'Income — the "Income" heading at the top of the screen▾',
        'target shown',
      );
      // Test asks before it switches the main window, then shows what it sent there.
      await page.getByTestId('step-card-0').getByRole('button', { name: 'Test' }).first().click();
      const ask = page.getByRole('dialog', { name: 'Switch the main window to this screen?' });
      await ask.getByText('and highlights the selected target').waitFor();
      writeFileSync(new URL('vel-course-editor-test.png', artefacts), await page.screenshot());
      await ask.getByRole('button', { name: 'Test' }).click();
      await page.getByTestId('step-0-test-readout').getByText('Target: training-income-heading').waitFor();
      await page.getByPlaceholder('No callout for this step until you write one here').fill('Recurring income');
      await page.getByRole('button', { name: '5-5', exact: true }).first().click();
      await page.getByTestId('outline-step-0').getByText('1. First step').waitFor();
      writeFileSync(new URL('vel-course-editor-guided.png', artefacts), await page.screenshot());
      await page.getByRole('tab', { name: 'Markdown' }).click();
      const text = await page.getByTestId('course-markdown').inputValue();
      for (const line of [
        '# Reading Your Income',
        '<!-- lesson-id: reading-your-income -->',
        '- route: /income',
        '- target: training-income-heading',
        '- callout: 5-5',
        '- callout-text: Recurring income',
      ])
        if (!text.includes(line)) throw new Error(`Markdown lacks ${line}: ${text}`);
      await page.getByRole('button', { name: 'Validate' }).click();
      await page.getByTestId('validation-results').getByText('✓ No issues found.').waitFor();
      writeFileSync(new URL('vel-course-editor-markdown.png', artefacts), await page.screenshot());
      await page.getByRole('button', { name: '? Markdown syntax' }).click();
      const syntax = page.getByRole('dialog', { name: 'Course markdown syntax' });
      await syntax.getByText('Step directives').waitFor();
      writeFileSync(new URL('vel-course-editor-syntax.png', artefacts), await page.screenshot());
      await syntax.getByRole('button', { name: 'Close' }).click();
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await page.getByText('✓ Saved').waitFor();
      const saved = readFileSync(join(appData, 'training-courses', 'reading-your-income.md'), 'utf8');
      expectEqual(saved, text, 'saved file');
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The strategy profile keeps what a person answered across a reload and shows the
// core's verdicts; the five guided steps then walk in order, their figures the core's.
await check(
  'strategy profile answers are kept across a reload, then the guided plan walks its five steps',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/strategy-profile');
    await page.locator('[data-training-id=training-strategy-profile-heading]').waitFor({ timeout: 30000 });
    expectEqual(await page.getByText('Plan alignment', { exact: true }).count(), 0, 'alignment before any save');
    // The second person's questions start folded away.
    expectEqual(await page.locator('#strategy-profile-questions-spouse [role=radiogroup]').count(), 0, 'spouse folded');
    const bram = page.locator('#strategy-profile-questions-primary');
    const answer = (title, step) =>
      bram
        .getByRole('radiogroup', { name: title })
        .getByRole('radio', { name: String(step), exact: true })
        .check();
    await answer('Legacy', 5);
    await answer('Complexity', 1);
    await answer('Spending shape', 3);
    const status = page.getByTestId('strategy-profile-status-primary');
    expectEqual(await status.textContent(), '3 of 6 answered · not yet saved', 'status before saving');
    await bram.getByRole('button', { name: 'Save Bram’s answers' }).click();
    const d = new Date();
    const today = `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, '0')}-${String(d.getDate()).padStart(2, '0')}`;
    expectEqual(await status.textContent(), `3 of 6 answered · saved ${today}`, 'status after saving');
    const held = await heldPlanWhere(page, (p) => p.individuals[0].strategyProfile, 'the saved profile');
    expectEqual(
      JSON.stringify(held.individuals[0].strategyProfile),
      JSON.stringify({ takenAt: today, answers: { legacy: 5, complexity: 1, frontLoading: 3 } }),
      'stored profile',
    );
    expectEqual(held.individuals[1].strategyProfile, undefined, "the spouse's profile");

    const verdicts = async () =>
      page
        .getByTestId('strategy-alignment-primary')
        .locator('tbody tr')
        .evaluateAll((rows) => rows.map((r) => r.cells[2].textContent));
    const words = { aligned: 'aligned', gap: 'a gap', 'cannot-say': 'can’t say' };
    const core = coreValue('compareStrategyProfile', { plan: held, personId: 'primary', currentYear: TODAY_YEAR });
    expectEqual(JSON.stringify(await verdicts()), JSON.stringify(core.map((r) => words[r.verdict])), 'verdicts');
    writeFileSync(new URL('vel-strategy-profile.png', artefacts), await page.screenshot({ fullPage: true }));

    await page.reload();
    await page.getByTestId('strategy-alignment-primary').waitFor({ timeout: 30000 });
    expectEqual(
      JSON.stringify(await verdicts()),
      JSON.stringify(core.map((r) => words[r.verdict])),
      'verdicts reloaded',
    );
    // Bram has a profile now, so his questions open folded; unfolded, they hold his answers.
    await bram.getByRole('button', { name: /Bram — what you want/ }).click();
    expectEqual(await status.textContent(), `3 of 6 answered · saved ${today}`, 'status reloaded');
    expectEqual(
      await bram.getByRole('radiogroup', { name: 'Legacy' }).getByRole('radio', { name: '5', exact: true }).isChecked(),
      true,
      'legacy answer kept',
    );

    // The guided plan, one step after another through its own navigation.
    await goWithin(page, '/guided/resources');
    const question = page.getByTestId('guided-question');
    const figures = coreValue('guidedPlan', { plan: held, currentYear: TODAY_YEAR });
    const compactText = (v) =>
      v >= 1e6 ? `$${(v / 1e6).toFixed(2)}m` : v >= 1000 ? `$${Math.round(v / 1000)}k` : `$${Math.round(v)}`;
    await question.getByText('What resources can fund retirement?').waitFor();
    expectEqual(
      await page.getByTestId('guided-investable').textContent(),
      compactText(figures.resources.total),
      'investable',
    );
    writeFileSync(new URL('vel-guided-resources.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('link', { name: 'Continue to core plan →' }).click();
    await question.getByText('What needs to happen in this plan?').waitFor();
    expectEqual(
      await page.getByTestId('guided-baseline').textContent(),
      wholeDollars(figures.numbers.baselineMonthly),
      'baseline lifestyle',
    );
    writeFileSync(new URL('vel-guided-core-plan.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('link', { name: 'See spending capacity →' }).click();
    await question.getByText('How much can we spend?').waitFor();
    // The capacity waits for the living-standard solve on the worker; the core's own solve gives the same.
    const inputs = coreValue('adaptiveSolveInputs', { plan: held });
    const solve = coreValue('solveLivingStandard', {
      plan: held,
      currentYear: TODAY_YEAR,
      sharedLivingFactor: inputs.sharedLivingFactor,
      terminalFloorTodayDollars: inputs.terminalFloorTodayDollars,
    });
    const solved = coreValue('guidedPlan', { plan: held, currentYear: TODAY_YEAR, solve }).numbers;
    const capacity = solved.capacityMonthly === null ? 'Not yet' : wholeDollars(solved.capacityMonthly);
    await page.getByTestId('guided-capacity').getByText(capacity, { exact: true }).waitFor({ timeout: 30000 });
    expectEqual(await page.getByTestId('guided-over-time').locator('li').count(), 4, 'spending over time bars');
    writeFileSync(new URL('vel-guided-capacity.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('link', { name: 'Explore guardrails →' }).click();
    await question.getByText('What would make our spending change?').waitFor();
    writeFileSync(new URL('vel-guided-guardrails.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('link', { name: 'Make income tax-smart →' }).click();
    await question.getByText(/^How can we (spend|fund)/).waitFor();
    await page.getByText('Conversions stop $1,500 short of the tier.').first().waitFor();
    expectEqual(await page.getByRole('button', { name: 'Apply strategy to plan' }).isDisabled(), true, 'apply');
    expectEqual(
      await page.locator('nav[aria-label="Step navigation"]').count(),
      0,
      'no step navigation on the last step',
    );
    writeFileSync(new URL('vel-guided-tax-smart.png', artefacts), await page.screenshot({ fullPage: true }));
    expectEqual(await page.getByTestId('pending-screen').count(), 0, 'no pending page');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'client record: the demo practice opens a household from the catalog, switches tabs, saves a note that a reload shows, and refuses a folder outside',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.goto(`${origin}/`);
      const gate = page.getByRole('dialog', { name: 'Choose where client plans live' });
      await gate.getByRole('button', { name: 'Create this folder' }).click({ timeout: 30000 });
      await gate.waitFor({ state: 'detached', timeout: 30000 });
      await page.goto(`${origin}/agency-catalog`);
      await page.getByRole('button', { name: 'Example clients' }).click({ timeout: 30000 });
      await page.getByTestId('example-indicator').waitFor();
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.nth(22).waitFor({ timeout: 30000 });
      // The household's name in the catalog now leads to its record.
      await page.getByRole('link', { name: 'Brennan, Ruth', exact: true }).click();
      await page.waitForURL(
        (u) => u.pathname === '/agency-client' && u.searchParams.get('dir')?.endsWith('Brennan, Ruth'),
      );
      // Its one plan opens on entry (after the unsaved-work question when there is one).
      const ask = page.getByRole('button', { name: 'Open this client' });
      const readiness = page.getByTestId('client-readiness');
      const opened = () =>
        page.waitForFunction(
          () => document.querySelector('[data-testid=plan-name]')?.textContent !== 'Untitled',
          null,
          {
            timeout: 30000,
          },
        );
      await Promise.race([opened(), ask.waitFor({ timeout: 30000 })]);
      if (await ask.count()) await ask.click();
      await opened();
      await readiness.locator('li').filter({ hasText: 'Plan on file' }).getByText('One plan').waitFor();
      // With this client's plan open the balances are judged, not left unknown.
      await page.waitForFunction(() =>
        [...document.querySelectorAll('[data-testid=client-readiness] li')].some(
          (li) => li.textContent.includes('Balances up to date') && li.getAttribute('data-state') !== 'unknown',
        ),
      );
      await page.getByText(/things? outstanding\.|Nothing outstanding\./).waitFor();
      writeFileSync(new URL('vel-client-record-overview.png', artefacts), await page.screenshot());

      await page.getByRole('button', { name: 'Plans & files' }).click();
      await page.waitForURL((u) => u.searchParams.get('tab') === 'plans');
      const planRows = page.getByTestId('client-plans').locator('tbody tr');
      await planRows.first().getByText('Open now').waitFor({ timeout: 30000 });
      expectEqual(await planRows.count(), 1, 'plan rows');
      writeFileSync(new URL('vel-client-record-plans.png', artefacts), await page.screenshot());

      await page.getByRole('button', { name: 'Connections', exact: true }).click();
      await page.waitForURL((u) => u.searchParams.get('tab') === 'connections');
      await page.getByRole('region', { name: 'Connected accounts' }).waitFor();
      writeFileSync(new URL('vel-client-record-connections.png', artefacts), await page.screenshot());

      // The open plan's cash flows, drawn compact.
      await page.getByRole('button', { name: 'Cash flows & charts' }).click();
      await page.waitForURL((u) => u.searchParams.get('tab') === 'charts');
      await page.getByTestId('client-chart').locator('.recharts-surface').first().waitFor({ timeout: 30000 });
      writeFileSync(new URL('vel-client-record-charts.png', artefacts), await page.screenshot());

      await page.getByRole('button', { name: 'Notes & archive' }).click();
      await page.waitForURL((u) => u.searchParams.get('tab') === 'notes');
      const note = '<b>Prefers</b> morning calls';
      await page.getByRole('textbox', { name: 'Note', exact: true }).fill(note);
      await page.getByPlaceholder('e.g. 10447').fill('  ');
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await page.getByRole('status').filter({ hasText: 'Saved.' }).waitFor();
      const stored = JSON.parse(
        readFileSync(join(home, 'Vel_Clients', '_Vel', 'training', 'Brennan, Ruth', 'client.json'), 'utf8'),
      );
      expectEqual(stored.note, note, 'stored note');
      expectEqual(stored.externalId, null, 'empty client number');
      expectEqual(typeof stored.id, 'string', 'id kept');
      await page.reload();
      await page.getByRole('textbox', { name: 'Note', exact: true }).waitFor({ timeout: 30000 });
      expectEqual(
        await page.getByRole('textbox', { name: 'Note', exact: true }).inputValue(),
        note,
        'note after reload',
      );
      // The note is text, never markup.
      expectEqual(await page.locator('[data-route="/agency-client"] b').count(), 0, 'no markup');
      writeFileSync(new URL('vel-client-record-notes.png', artefacts), await page.screenshot());

      // A folder outside the practice folder is refused and nothing is shown of it.
      await page.goto(`${origin}/agency-client?tab=notes&dir=${encodeURIComponent(home)}`);
      await page
        .getByRole('alert')
        .filter({ hasText: 'That folder is not a client folder in this Agency Root.' })
        .waitFor({
          timeout: 30000,
        });
      expectEqual(await page.getByRole('textbox', { name: 'Note', exact: true }).count(), 0, 'no note form');
      expectEqual(existsSync(join(home, 'client.json')), false, 'nothing written');
      writeFileSync(new URL('vel-client-record-refused.png', artefacts), await page.screenshot());
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);
// Survivor protection: the need curves the screen shows are the core's for the plan the
// page holds; recording the peak writes a recommended term entry not in force, and
// undoing it takes the entry away again.
await check('survivor protection: solve the need curves, record the peak as term cover, undo it', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/survivor-protection');
  await page.getByText('Size the survivor coverage need').waitFor();
  const plan = await heldPlan(page);
  const opts = {
    currentYear: TODAY_YEAR,
    targetBasis: 'smoothedStandard',
    granularity: 'coarse',
    sharedLivingFactor: 1.6,
  };
  const curves = coreValue('solveContingencyNeeds', { plan, opts });
  const dollars = (v) => `$${Math.round(v).toLocaleString('en-US')}`;
  await page.getByTestId('survivor-size-need').click();
  await page.getByTestId('survivor-figures').waitFor({ timeout: 120000 });
  for (const id of ['primary', 'spouse']) {
    const peak = curves[id].peakFaceToday;
    await page
      .getByTestId(`survivor-figure-${id}`)
      .getByText(peak > 0 ? dollars(peak) : 'None needed', { exact: true })
      .waitFor();
  }
  writeFileSync(new URL('vel-survivor-decision.png', artefacts), await page.screenshot({ fullPage: true }));
  const who = ['primary', 'spouse'].find((id) => curves[id].peakFaceToday > 0);
  if (!who) throw new Error('the example needs cover for one of the two');
  await page.getByRole('button', { name: 'Review coverage analysis' }).click();
  await page.getByTestId(`need-chart-${who}`).locator('svg').first().waitFor();
  expectEqual(
    await page.getByTestId(`need-chart-${who}`).locator('.recharts-line-dots').first().locator('circle').count(),
    curves[who].points.filter((p) => p.shortfallBeforeDeathYear === null).length,
    'one dot per death year with a need point',
  );
  writeFileSync(new URL('vel-survivor-analysis.png', artefacts), await page.screenshot({ fullPage: true }));

  await page.getByTestId(`adopt-${who}`).click();
  const dialog = page.getByRole('dialog', { name: /^Add coverage on .* to your plan$/ });
  await dialog.getByText('This records a recommendation, not coverage you hold').waitFor();
  expectEqual(
    Number(
      await dialog
        .getByLabel('Face amount $')
        .inputValue()
        .then((v) => v.replace(/,/g, '')),
    ),
    Math.round(curves[who].peakFaceToday),
    'the face starts at the peak',
  );
  writeFileSync(new URL('vel-survivor-adopt.png', artefacts), await page.screenshot());
  await dialog.getByRole('button', { name: 'Confirm' }).click();
  const adopted = await heldPlanWhere(
    page,
    (p) => p.termLife.some((t) => t.id === `adopted-${who}`),
    'the recommended entry',
  );
  const entry = adopted.termLife.find((t) => t.id === `adopted-${who}`);
  expectEqual(entry.inForce, false, 'recorded as not in force');
  expectEqual(entry.faceAmount, Math.round(curves[who].peakFaceToday), 'face recorded');
  // A recommendation not in force leaves the solved curves current.
  expectEqual(await page.getByTestId('survivor-plan-stale').count(), 0, 'no stale line after adopting');
  await page.getByTestId(`undo-${who}`).click();
  await page.getByRole('button', { name: 'Remove recommendation' }).click();
  const undone = await heldPlanWhere(
    page,
    (p) => !p.termLife.some((t) => t.id === `adopted-${who}`) && p.settings.termLifeAdoptUndo.length === 0,
    'the entry removed',
  );
  expectEqual(undone.termLife.length, plan.termLife.length, 'term list as before');
  await page.getByTestId(`adopt-${who}`).getByText('Add this coverage to my plan…').waitFor();
  writeFileSync(new URL('vel-survivor-undone.png', artefacts), await page.screenshot({ fullPage: true }));
  // A changed granularity makes the curves stale: the analysis view is offered again only after a recompute.
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  await page.getByRole('button', { name: 'Need setup' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  await page.getByLabel('Granularity').selectOption('fine');
  await page.getByText('Settings changed since the last solve — recompute.').waitFor();
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  expectEqual(await page.getByRole('button', { name: 'Coverage analysis' }).count(), 0, 'no analysis view');
  await page.getByRole('button', { name: 'Close view controls' }).click();
  writeFileSync(new URL('vel-survivor-setup.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The spending policy comparison on a couple's plan: each projected row reads as the
// core's own outcome for that policy, the level standard is solved after the screen
// paints and its row is the core's solve projected, and the timeline and notes views draw.
await check(
  'spending policy comparison: each row is the core’s outcome, the level standard solved after paint',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/policy-comparison');
    const table = page.getByTestId('policy-outlook');
    await table.waitFor({ timeout: 30000 });
    const plan = await heldPlan(page);
    const kinds = [
      'fixed',
      'fourPercentRule',
      'vpw',
      'riskBased',
      'guytonKlinger',
      'adaptiveStandard',
      'consumptionSmoothing',
    ];
    const core = coreValue('policyOutcomes', { plan, kinds, currentYear: TODAY_YEAR });
    const money = (n) => `$${Math.round(n).toLocaleString('en-US')}`;
    const support = (f) =>
      f.everCuts
        ? `Funds up to ${Math.round(f.worstCutPct * 100)}% less than your budget asks, in ${f.shortYears === 1 ? '1 year' : `${f.shortYears} years`}`
        : f.lasts
          ? 'Funds your budget in full, every year'
          : 'Funds your budget in full until the money runs out';
    const rowText = async (kind, cell) =>
      (await table.locator(`tr[data-kind="${kind}"] [data-cell="${cell}"]`).innerText()).trim();
    for (const o of core.outcomes.filter((x) => x.figures)) {
      const f = o.figures;
      expectEqual(
        await rowText(o.policyKind, 'spending'),
        `${money(f.firstYearSpend)} in ${f.firstYear}`,
        `${o.policyKind} spending`,
      );
      expectEqual(
        await rowText(o.policyKind, 'outcome'),
        f.lasts ? `Money lasts, leaving ${money(f.terminalBalance)}` : `Money runs out in ${f.ranOutIn}`,
        `${o.policyKind} outcome`,
      );
      expectEqual(await rowText(o.policyKind, 'support'), support(f), `${o.policyKind} support`);
    }
    expectEqual(core.outcomes.filter((x) => x.figures).length, 5, 'directly projected policies');
    const current = core.outcomes.find((x) => x.isCurrent).policyKind;
    await table.locator(`tr[data-kind="${current}"]`).getByText('In use now').waitFor();
    // The level standard: solved in the background, then its row is the solve projected.
    const inputs = coreValue('adaptiveSolveInputs', { plan });
    const solve = coreValue('solveLivingStandard', {
      plan,
      currentYear: TODAY_YEAR,
      sharedLivingFactor: inputs.sharedLivingFactor,
      terminalFloorTodayDollars: inputs.terminalFloorTodayDollars,
    });
    if (!solve.floorInfeasible) {
      const smoothed = coreValue('solvedSmoothing', {
        plan,
        standardPerAdultYearToday: solve.standardPerAdultYearToday,
        sharedLivingFactor: inputs.sharedLivingFactor,
        currentYear: TODAY_YEAR,
      }).outcomes[0].figures;
      await table.locator('tr[data-kind="consumptionSmoothing"] [data-cell="spending"]').waitFor({ timeout: 60000 });
      expectEqual(
        await rowText('consumptionSmoothing', 'spending'),
        `${money(smoothed.firstYearSpend)} in ${smoothed.firstYear}`,
        'level standard spending',
      );
      expectEqual(await rowText('consumptionSmoothing', 'support'), support(smoothed), 'level standard support');
    }
    // The adaptive standard is solved in its own worker over 200 paths, then projected.
    await table.locator('tr[data-kind="adaptiveStandard"] [data-cell="spending"]').waitFor({ timeout: 60000 });
    writeFileSync(new URL('vel-policy-comparison.png', artefacts), await page.screenshot({ fullPage: true }));

    await page.getByRole('button', { name: 'View controls' }).click();
    await page
      .getByRole('group', { name: 'Policy comparison view' })
      .getByRole('button', { name: 'Year timeline' })
      .click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
    expectEqual(await page.getByTestId('policy-panel').count(), 7, 'timeline panels');
    const slider = page.getByRole('slider', { name: 'Year to compare' });
    await slider.fill('5');
    const fixed = core.outcomes.find((x) => x.policyKind === 'fixed').series[5];
    const fixedPanel = page.locator(
      '[data-testid="policy-panel"][data-kind="fixed"] [data-testid="policy-panel-figures"]',
    );
    expectEqual(
      (await fixedPanel.innerText()).split('\n')[1],
      `Portfolio ${money(fixed.portfolio)}`,
      'fixed portfolio in the chosen year',
    );
    writeFileSync(new URL('vel-policy-comparison-timeline.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('button', { name: 'View controls' }).click();
    await page
      .getByRole('group', { name: 'Policy comparison view' })
      .getByRole('button', { name: 'Policy notes' })
      .click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
    writeFileSync(new URL('vel-policy-comparison-notes.png', artefacts), await page.screenshot());
    await page.getByRole('link', { name: 'review it on Living Standard' }).click();
    await page.getByRole('link', { name: 'Compare policies' }).waitFor();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'course series: a series of two courses is saved, reopened, offered in the picker and plays its first course',
  async (page) => {
    await page.setViewportSize({ width: 900, height: 720 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const appData = join(home, '.appdata');
    const sent = [];
    mkdirSync(join(appData, 'training-courses'), { recursive: true });
    writeFileSync(
      join(appData, 'training-courses', 'budget-basics.md'),
      '# Budget Basics\n<!-- lesson-id: budget-basics -->\n<!-- category: Set up -->\n\n## Where spending lives\n- route: /budget\n\nEvery yearly expense of the plan is listed here.\n',
    );
    try {
      await installFolderHost(page, { home, appData, sent });
      await page.goto(`${origin}/index.html?window=training-editor`);
      await page.getByRole('button', { name: 'Got it' }).click({ timeout: 30000 });
      const seriesButton = page.getByRole('button', { name: 'Course Series — sequence courses to play back-to-back' });
      await seriesButton.click({ timeout: 30000 });
      const series = page.getByTestId('series-editor');
      await series.getByText('No series yet.').waitFor();
      await series.getByText('Pick a series on the left, or start a new one.').waitFor();
      writeFileSync(new URL('vel-course-series-empty.png', artefacts), await page.screenshot());
      await series.getByRole('button', { name: '+ New series' }).click();
      await series.getByLabel('Series title').fill('First Steps With a Client');
      await series.getByRole('button', { name: 'Create' }).click();
      await series.getByText('No courses yet — click + next to one on the left, or drag it here.').waitFor();
      expectEqual(await series.getByRole('button', { name: '🎓 Preview' }).isDisabled(), true, 'no preview when empty');
      await series.getByRole('button', { name: 'Add Budget Basics to sequence' }).click();
      await series.getByLabel('Search courses & lessons').fill('income sources');
      await series.getByRole('button', { name: 'Add Add Your Income Sources to sequence' }).click();
      await series.getByLabel('Search courses & lessons').fill('no course has this title');
      await series.getByText('No matching courses.').waitFor();
      await series.getByLabel('Search courses & lessons').fill('');
      // Add Your Income Sources first: ↑ on the second row.
      await series.getByTestId('series-sequence').getByRole('button', { name: 'Move up' }).nth(1).click();
      await series.getByRole('button', { name: '📢 Publish' }).click();
      await series.getByText('Unsaved changes').waitFor();
      writeFileSync(new URL('vel-course-series-new.png', artefacts), await page.screenshot());
      await series.getByRole('button', { name: 'Save', exact: true }).click();
      await series.getByText('✓ Saved').waitFor();
      const file = JSON.parse(readFileSync(join(appData, 'training-series', 'first-steps-with-a-client.json'), 'utf8'));
      expectEqual(
        JSON.stringify(file),
        JSON.stringify({
          id: 'first-steps-with-a-client',
          title: 'First Steps With a Client',
          description: '',
          courses: [
            { source: 'builtin', ref: 'add-income' },
            { source: 'custom', ref: 'budget-basics.md' },
          ],
          published: true,
        }),
        'series file',
      );

      // Reopened in a fresh editor: the list, the sequence and its tree.
      await page.reload();
      await seriesButton.click({ timeout: 30000 });
      await series.getByTestId('series-list').getByText('2 courses').waitFor();
      await series.getByRole('button', { name: /First Steps With a Client/ }).click();
      const rows = series.getByTestId('series-sequence').locator('li');
      await rows.nth(1).waitFor();
      expectEqual(await rows.count(), 2, 'two rows');
      await rows.nth(0).getByText('Add Your Income Sources').waitFor();
      await rows.nth(1).getByText('1 step · My Course').waitFor();
      await series.getByText('Published', { exact: true }).waitFor();
      await series.getByRole('tab', { name: 'Tree' }).click();
      await series.getByText('2. Budget Basics').waitFor();
      writeFileSync(new URL('vel-course-series-reopened.png', artefacts), await page.screenshot());
      await series.getByRole('button', { name: '🎓 Preview' }).click();
      const preview = sent.find((m) => m.args?.event === 'training-command');
      expectEqual(preview?.args.target, 'main', 'preview goes to the main window');
      expectEqual(preview.args.payload.kind, 'preview-series', 'preview kind');
      expectEqual(preview.args.payload.series.courses.length, 2, 'previewed courses');

      // The main window's picker offers the course and the published series; the series plays.
      const main = await browser.newPage();
      const mainSent = [];
      await main.setViewportSize({ width: 1100, height: 800 });
      await installFolderHost(main, { home, appData, sent: mainSent });
      // A practice folder is chosen already, so the main window opens on its screens.
      const practice = join(home, 'Practice');
      mkdirSync(join(practice, 'Lee'), { recursive: true });
      await main.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), practice);
      await bootToFrame(main, '/budget?startTraining=1');
      const picker = main.getByTestId('training-picker');
      await picker.locator('[data-lesson-id="budget-basics"]').getByText('Custom').waitFor({ timeout: 15000 });
      await picker.getByRole('button', { name: /Course Series · \d+/ }).click();
      await picker.getByRole('button', { name: /📚 First Steps With a Client/ }).click();
      const confirm = main.getByTestId('training-confirm');
      await confirm.getByText('play all 2 courses in this series back-to-back').waitFor();
      writeFileSync(new URL('vel-course-series-confirm.png', artefacts), await main.screenshot());
      await confirm.getByRole('button', { name: 'Start the series ▸' }).click();
      await main.getByText('Practice plan data — your real plan is safely set aside.').waitFor();
      const opened = mainSent.find((m) => m.cmd === 'plugin:webview|create_webview_window');
      const guideUrl = opened?.args.options.url ?? '';
      const q = new URL(guideUrl, origin).searchParams;
      expectEqual(q.get('lesson'), 'add-income', 'the guide opens on the first course');
      expectEqual(q.get('seriesId'), 'first-steps-with-a-client', 'series id');
      const guide = await browser.newPage({ viewport: { width: 420, height: 640 } });
      try {
        await guide.goto(`${origin}/${guideUrl}`);
        await guide.getByTestId('training-guide-step-title').waitFor({ timeout: 30000 });
        expectEqual(
          await guide.getByTestId('training-guide-lesson').textContent(),
          'Add Your Income Sources',
          'first course in the guide',
        );
        writeFileSync(new URL('vel-course-series-guide.png', artefacts), await guide.screenshot());
      } finally {
        await guide.close();
        await main.close();
      }
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'first interview: saved part-way, continued from its folder, then filed with a plan, a snapshot and the plan opened',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    mkdirSync(root, { recursive: true });
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/intake');
      await page.getByTestId('filing-destination').getByText('a new household folder').waitFor({ timeout: 30000 });
      await page.getByLabel('First name', { exact: true }).fill('Ann');
      await page.getByLabel('Last name', { exact: true }).fill('Lee');
      await page.getByLabel('Spouse or partner (optional)').fill('<b>Bo</b>');
      // Names are drawn as text, never as markup.
      expectEqual(await page.getByTestId('filed-as').textContent(), 'Filed as Lee, Ann and <b>Bo</b>', 'filed as');
      await page.getByLabel('Are taxes going to be a problem?').check();
      writeFileSync(new URL('vel-intake-frame.png', artefacts), await page.screenshot({ fullPage: true }));
      await page.getByRole('button', { name: 'Save what we have' }).click();
      await page.waitForURL((u) => u.pathname === '/agency-catalog', { timeout: 30000 });
      const filed = readdirSync(root).find((n) => n.startsWith('Lee, Ann and'));
      const dir = join(root, filed);
      const record = () => JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8'));
      expectEqual(record().prospect, true, 'filed as a prospect');
      expectEqual(
        record()
          .agenda.map((a) => a.text)
          .join('|'),
        'Show the lifetime tax shape before proposing anything about it',
        'agenda seeded',
      );

      await goTo(page, `/intake?dir=${encodeURIComponent(dir)}&name=${encodeURIComponent(filed)}`);
      await page.getByText(/^Continuing what was recorded on \d{4}-\d{2}-\d{2}\./).waitFor({ timeout: 30000 });
      await page.getByTestId('filing-destination').getByText('the existing household folder').waitFor();
      expectEqual(await page.getByLabel('First name', { exact: true }).inputValue(), 'Ann', 'name filled back');
      await page.getByRole('button', { name: 'Next' }).click();
      await page.getByRole('heading', { name: 'Who is in the household' }).waitFor();
      expectEqual(await page.getByLabel('Their first name').inputValue(), 'Ann Lee', 'quick plan name');
      await page.getByLabel('Their date of birth').fill('1963-04-10');
      await page.getByLabel("Spouse's date of birth").fill('1964-09-02');
      await page.getByRole('button', { name: 'Next' }).click();
      await page.getByLabel('Savings balance').fill('900000');
      await page.getByLabel('Estimated monthly retirement spending').fill('6000');
      await page.getByRole('button', { name: 'Next' }).click();
      await page.getByRole('heading', { name: 'The questions Plan Health would ask' }).waitFor();
      await page.getByRole('button', { name: 'Next' }).click();
      const review = page.getByTestId('intake-review');
      await review.getByText('built now from these answers').waitFor();
      await review.getByText('Taxes', { exact: true }).waitFor();
      await page.getByLabel('Monthly pension').check();
      await page.getByText('Still to find out: monthly pension.').waitFor();
      writeFileSync(new URL('vel-intake-review.png', artefacts), await page.screenshot({ fullPage: true }));
      await page.getByRole('button', { name: 'Take them on and build the plan' }).click();
      await page.waitForFunction(
        () => document.querySelector('[data-testid=plan-name]')?.textContent !== 'Untitled',
        null,
        { timeout: 30000 },
      );
      const plans = readdirSync(dir).filter((n) => n.endsWith('.velplan.json'));
      expectEqual(plans.length, 1, 'one plan filed');
      expectEqual(readdirSync(join(dir, 'snapshots')).length, 1, 'first snapshot');
      expectEqual(record().prospect, false, 'no longer a prospect');
      expectEqual(record().openQuestions.unanswered.join(), 'monthlyPension', 'open question');
      writeFileSync(new URL('vel-intake-filed.png', artefacts), await page.screenshot());
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-intake-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'meeting record: a snapshot by hand, what changed since, and the running order presented without adviser-only pins',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Lee');
    mkdirSync(dir, { recursive: true });
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const at = new Date().toISOString();
    const pin = (id, audience, title) => ({
      id,
      featureId: 'roth',
      route: '/roth',
      title,
      summary: 'Shown at the desk',
      audience,
      createdAt: at,
      createdBy: null,
    });
    writeFileSync(join(dir, 'Lee.velplan.json'), JSON.stringify(JSON.parse(exampleDocument('single-retiree')).plan));
    writeFileSync(
      join(dir, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_lee',
        agenda: [{ id: 'a1', text: 'Settle the <i>claiming</i> ages', done: false, createdAt: at, createdBy: null }],
        pins: [pin('p1', 'client-facing', 'Roth conversions this year'), pin('p2', 'advisor-only', 'Fee schedule')],
      }),
    );
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-catalog');
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.first().waitFor({ timeout: 30000 });
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();
      const panel = page.getByTestId('meeting-record');
      await panel
        .getByText('Nothing yet for this client. The first document you generate files one.')
        .waitFor({ timeout: 30000 });
      await panel.getByRole('button', { name: 'Snapshot this meeting' }).click();
      await panel.getByText('Snapshot taken.').waitFor({ timeout: 30000 });
      await panel
        .getByTestId('snapshot-list')
        .getByText(/— no documents .*Unchanged since it was taken\./)
        .waitFor({ timeout: 30000 });
      await panel.getByText('Nothing. This plan is exactly what was presented then.').waitFor();
      const outcomes = panel.getByTestId('meeting-outcomes');
      await outcomes.getByText('Money lasts').waitFor();
      if ((await outcomes.textContent()).includes('→')) throw new Error('an unchanged plan shows a change');
      const [id] = readdirSync(join(dir, 'snapshots'));
      if (!/^\d{4}-\d{2}-\d{2}-\d{4}$/.test(id)) throw new Error(`snapshot folder ${id}`);
      // The same plan again files nothing new.
      await panel.getByRole('button', { name: 'Snapshot this meeting' }).click();
      await panel
        .getByText(
          'This plan is unchanged since the last snapshot, so that record still stands — nothing new was filed.',
        )
        .waitFor();
      await panel.scrollIntoViewIfNeeded();
      writeFileSync(new URL('vel-meeting-record.png', artefacts), await page.screenshot({ fullPage: true }));

      await page.getByRole('button', { name: 'Present running order' }).click();
      const deck = page.getByTestId('meeting-deck');
      await deck.getByText('Step 1 of 2').waitFor();
      await deck.getByRole('heading', { name: 'Settle the <i>claiming</i> ages' }).waitFor();
      await deck.getByRole('button', { name: 'Mark covered' }).click();
      await deck.getByRole('button', { name: 'Covered ✓' }).waitFor({ timeout: 30000 });
      const covered = JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8')).covered;
      expectEqual(JSON.stringify(covered), '["a1"]', 'covered stored');
      await deck.getByRole('button', { name: 'Next →' }).click();
      await deck.getByRole('heading', { name: 'Roth conversions this year' }).waitFor();
      expectEqual(
        await deck.getByRole('button', { name: 'Next →' }).isDisabled(),
        true,
        'the adviser-only pin is no step',
      );
      writeFileSync(new URL('vel-meeting-deck.png', artefacts), await page.screenshot());
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check('handrail window shows the stop, its cards, a what-if and the timeline, light and dark', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 900, height: 940 });
  await page.goto(`${origin}/index.html?window=handrail`);
  const panel = page.getByTestId('handrail-panel').locator('svg');
  await panel.waitFor({ timeout: 30000 });
  // No profile arrives in a plain browser: the default household's stops.
  expectEqual(
    await page.getByTestId('handrail-summary').textContent(),
    '8 of 45 stops apply to you · age 63 · couple · moderate',
    'summary',
  );
  expectEqual(await panel.getAttribute('aria-label'), 'When to claim Social Security', 'first stop');
  expectEqual(await page.getByTestId('handrail-marker').count(), 8, 'markers');
  await page.getByText('Vel can work this out').waitFor();
  await page.getByTestId('training-handrail-tools').getByRole('button').first().waitFor();
  await page.getByText('Questions to take to a professional').waitFor();
  await page.getByTestId('handrail-speech').locator('text').first().click();
  await page.getByTestId('handrail-open-card').waitFor();
  writeFileSync(new URL('vel-handrail-light.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: 'Close' }).click();
  // Another stop from the timeline, then a what-if that the plan ignores.
  await page.getByTestId('handrail-marker').nth(3).click();
  if ((await panel.getAttribute('aria-label')) === 'When to claim Social Security')
    throw new Error('the marker did not change the stop');
  // The scrubber at its far end settles on the last stop.
  await page.getByTestId('handrail-scrubber').focus();
  await page.keyboard.press('End');
  expectEqual(
    await page.getByTestId('handrail-marker').last().getAttribute('aria-current'),
    'true',
    'scrubbed to the last stop',
  );
  await page.getByRole('button', { name: '61–80' }).click();
  expectEqual(
    await page.getByTestId('handrail-what-if').locator('span').nth(1).textContent(),
    'Showing age 71 rather than your 63. Your plan hasn’t changed.',
    'what-if',
  );
  await page.getByRole('button', { name: 'Back to my plan' }).click();
  await page.getByTestId('handrail-what-if').waitFor({ state: 'detached' });
  // The board lists every post by decade; a tile opens the post at the bottom.
  await page.getByRole('button', { name: 'Board' }).click();
  const board = page.getByTestId('handrail-board');
  await board.getByRole('heading', { name: 'Late teens' }).waitFor();
  expectEqual(await board.getByRole('listitem').count(), 45, 'board tiles');
  expectEqual(await board.getByText('yours', { exact: true }).count(), 8, 'tiles marked yours');
  await board.getByRole('button', { name: /When to claim Social Security/ }).click();
  await page.getByTestId('handrail-board-post').getByText('around 63 · a decision · applies to you').waitFor();
  writeFileSync(new URL('vel-handrail-board.png', artefacts), await page.screenshot());
  await page.getByRole('button', { name: 'Rail' }).click();
  await panel.waitFor();
  await page.evaluate(() =>
    localStorage.setItem('velmoor:window-appearance:v1', JSON.stringify({ uiTheme: 'dark', fontSize: 'md' })),
  );
  await page.reload();
  await panel.waitFor({ timeout: 30000 });
  const root = page.getByTestId('handrail-root');
  expectEqual(await root.getAttribute('data-theme'), 'dark', 'theme');
  expectEqual(await root.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(0, 8, 20)', 'dark background');
  writeFileSync(new URL('vel-handrail-dark.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  'monitoring: the evidence screen counts rate alerts from the published history and says when it is unreachable; the settings screen saves the cadence and thresholds into the practice folder',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const consoleErrors = [];
    // The refused feed request is reported by the browser itself; anything else is a fault.
    page.on(
      'console',
      (m) => m.type() === 'error' && !m.text().includes('ERR_CONNECTION_REFUSED') && consoleErrors.push(m.text()),
    );
    // Ten-year yields 4.00, 4.10, 4.26, 4.30, 4.00: alerts at 4.26 and back at 4.00.
    const days = [
      ['2025-04-15', 4.0, 1.8],
      ['2025-06-16', 4.1, 1.85],
      ['2025-08-15', 4.26, 1.9],
      ['2025-10-15', 4.3, 1.95],
      ['2026-03-02', 4.0, 1.75],
    ];
    const observations = days.flatMap(([asOf, nominal, real]) => [
      { fact: 'rates.tenYearTreasury', asOf, value: nominal },
      { fact: 'rates.tenYearTreasuryReal', asOf, value: real },
    ]);
    for (let i = 0; i < 24; i++) {
      const y = 2024 + Math.floor((i + 2) / 12);
      const asOf = `${y}-${String(((i + 2) % 12) + 1).padStart(2, '0')}`;
      observations.push({ fact: 'inflation.cpiU', asOf, value: 310 * 1.0025 ** i });
      observations.push({ fact: 'inflation.cpiW', asOf, value: 305 * 1.0022 ** i });
    }
    let reachable = true;
    await page.route('https://velmoor.app/feed/v1/history.json', (route) =>
      reachable
        ? route.fulfill({
            contentType: 'application/json',
            body: JSON.stringify({ generatedAt: '2026-03-31', windowDays: 366, observations }),
          })
        : route.abort('connectionrefused'),
    );
    await bootToFrame(page, '/agency-monitoring-value');
    const verdict = page.getByTestId('monitoring-verdict');
    await verdict.filter({ hasText: '2 interest-rate alerts in this window' }).waitFor({ timeout: 30000 });
    const alerts = page.getByRole('table', { name: 'Interest-rate alerts' }).locator('tbody tr');
    expectEqual(await alerts.count(), 2, 'alert rows');
    expectEqual(
      (await alerts.nth(0).innerText()).replace(/\s+/g, ' ').trim(),
      '2025-08-15 4.00% (2025-04-15) 4.26% ▲ +0.26 pts up',
      'first alert',
    );
    expectEqual((await alerts.nth(1).locator('td').nth(3).innerText()).includes('−0.26 pts'), true, 'second alert');
    const strip = page.getByRole('group', { name: 'Monitor / Evidence summary' });
    await strip.getByText('2025-04-15 to 2026-03-02').waitFor();
    await page.getByRole('button', { name: 'Show history' }).click();
    const cpiRows = page.getByRole('table', { name: 'Consumer price index' }).locator('tbody tr');
    expectEqual((await cpiRows.count()) > 0, true, 'CPI rows');
    await page
      .getByTestId('cola-signal')
      .filter({ hasText: /^The Social Security COLA index was 2\.\d\d% higher in February 2026\.$/ })
      .waitFor();
    writeFileSync(new URL('vel-monitoring-evidence.png', artefacts), await page.screenshot({ fullPage: true }));
    // Six months from 2026-03-31 starts 2025-09-29: only the fall from 4.30 to 4.00 is left.
    await page.getByLabel('Window').selectOption({ label: '6 months' });
    await verdict.filter({ hasText: '1 interest-rate alert in this window' }).waitFor();
    await strip.getByText('one move past the threshold').waitFor();
    // An unreachable feed says so and shows no figures.
    reachable = false;
    await page.reload();
    await page
      .getByRole('alert')
      .filter({ hasText: 'This computer could not reach the monitoring service.' })
      .waitFor({ timeout: 30000 });
    await strip.getByText('Unavailable').first().waitFor();
    expectEqual(await verdict.count(), 0, 'no report without the history');

    // The settings, on the demo practice: saved into the practice folder's firm.json.
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.goto(`${origin}/`);
      const gate = page.getByRole('dialog', { name: 'Choose where client plans live' });
      await gate.getByRole('button', { name: 'Create this folder' }).click({ timeout: 30000 });
      await gate.waitFor({ state: 'detached', timeout: 30000 });
      await page.goto(`${origin}/agency-catalog`);
      await page.getByRole('button', { name: 'Example clients' }).click({ timeout: 30000 });
      await page.getByTestId('example-indicator').waitFor();
      await goTo(page, '/agency-monitoring-settings');
      const cadence = page.getByLabel('Expected cadence');
      await cadence.waitFor({ timeout: 30000 });
      expectEqual(await cadence.inputValue(), 'none', 'cadence before');
      await cadence.selectOption('daily');
      await page.getByRole('status').filter({ hasText: 'Saved' }).first().waitFor();
      const firmFile = join(home, 'Vel_Clients', '_Vel', 'firm', 'firm.json');
      const firm = () => JSON.parse(readFileSync(firmFile, 'utf8'));
      expectEqual(firm().sweepCadence.cadence, 'daily', 'stored cadence');
      const readiness = page.getByLabel('Plan readiness moves by');
      expectEqual(await readiness.getAttribute('placeholder'), '3', 'default shown greyed');
      const storedAfter = async (want) => {
        for (let i = 0; i < 50 && JSON.stringify(firm().sweepTolerances) !== want; i++) await page.waitForTimeout(100);
        expectEqual(JSON.stringify(firm().sweepTolerances), want, 'stored thresholds');
      };
      await readiness.fill('5');
      await page
        .getByTestId('describe-readinessPoints')
        .filter({ hasText: '5 points — set by your practice' })
        .waitFor();
      await storedAfter('{"readinessPoints":5}');
      // Out of range: said beside the box, and nothing saved.
      await readiness.fill('60');
      await page.getByText('Enter a number from 0 to 50.').waitFor();
      await storedAfter('{"readinessPoints":5}');
      await readiness.fill('5');
      writeFileSync(new URL('vel-monitoring-settings.png', artefacts), await page.screenshot({ fullPage: true }));
      await page.getByRole('button', { name: 'Use the default' }).click();
      await page.getByTestId('describe-readinessPoints').filter({ hasText: "3 points — the app's default" }).waitFor();
      await storedAfter('{}');
      // Inside the desktop app the feed goes through the host, which this stand-in refuses.
      await goTo(page, '/agency-monitoring-value');
      await page.getByText('Published history is unavailable').waitFor({ timeout: 30000 });
      expectEqual(await page.getByTestId('pending-screen').count(), 0, 'no pending page');
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// The client illustration and the term-versus-permanent workroom on a demo household:
// the sheet's figures the core's, this year's actions in due order, printing through
// the page's own dialog and the printed sheet inked; then the comparison's payout rows
// as the core works them out.
await check(
  'client illustration and term vs permanent: a demo household prints its illustration and compares cover',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const consoleErrors = collectConsoleErrors(page);
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    try {
      const asked = await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.goto(`${origin}/`);
      const gate = page.getByRole('dialog', { name: 'Choose where client plans live' });
      await gate.getByRole('button', { name: 'Create this folder' }).click({ timeout: 30000 });
      await gate.waitFor({ state: 'detached', timeout: 30000 });
      await page.goto(`${origin}/agency-catalog`);
      await page.getByRole('button', { name: 'Example clients' }).click({ timeout: 30000 });
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await page.getByRole('searchbox', { name: 'Find a client' }).fill('brennan');
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click({ timeout: 30000 });
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.locator('[data-testid=room-meeting]').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();
      await page.getByTestId('room-meeting').waitFor({ timeout: 30000 });
      const client = (await page.getByTestId('plan-name').textContent()).trim();
      // This year's work, written into the household's record as the This year room keeps it.
      const recordFile = join(home, 'Vel_Clients', '_Vel', 'training', client, 'client.json');
      const record = existsSync(recordFile) ? JSON.parse(readFileSync(recordFile, 'utf8')) : {};
      const action = (id, label, dueDate, status) => ({
        id,
        year: TODAY_YEAR,
        label,
        dueDate,
        status,
        note: '',
        updatedAt: `${TODAY_YEAR}-01-02T00:00:00.000Z`,
      });
      record.annualActions = [
        action('a-late', 'Rebalance <b>the IRA</b>', `${TODAY_YEAR}-11-15`, 'open'),
        action('a-deferred', 'Put off', `${TODAY_YEAR}-02-01`, 'deferred'),
        action('a-soon', 'Confirm the RMD', `${TODAY_YEAR}-03-01`, 'ready'),
      ];
      writeFileSync(recordFile, JSON.stringify(record, null, 2));

      await page.getByRole('link', { name: /^Client illustration/ }).click();
      await page.waitForURL((u) => u.pathname === '/agency/illustration');
      const sheet = page.getByTestId('illustration-sheet');
      await sheet.waitFor({ timeout: 30000 });
      expectEqual(await page.getByTestId('illustration-title').textContent(), client, 'title');
      const plan = await heldPlan(page);
      const options = {
        originYear: coreValue('firstSimulatedYear', { plan, currentYear: TODAY_YEAR }),
        currentYear: TODAY_YEAR,
      };
      const answer = coreValue('answerWhatIf', { plan, changes: [], options });
      const lasts = coreValue('formatMoneyLasts', { moneyLasts: answer.answer.baseline.moneyLasts });
      expectEqual(
        await page.getByTestId('illustration-plan-today').textContent(),
        `Money lasts: ${lasts}`,
        'plan today',
      );
      await page.getByTestId('illustration-chart').locator('polyline').first().waitFor();
      const next = sheet.getByRole('region', { name: 'Next actions' });
      await next.getByText('Confirm the RMD').waitFor({ timeout: 30000 });
      expectEqual(
        (await next.locator('li > span.font-medium').allTextContents()).slice(0, 2).join(' | '),
        'Confirm the RMD | Rebalance <b>the IRA</b>',
        'this year by due date, deferred left out, markup as text',
      );
      expectEqual(await next.getByText('Put off').count(), 0, 'deferred action');
      writeFileSync(new URL('vel-illustration.png', artefacts), await page.screenshot({ fullPage: true }));

      // In the desktop app printing goes through the host's web view; the printed sheet carries ink.
      await page.getByRole('button', { name: 'Print or save PDF' }).click();
      for (let i = 0; i < 50 && !asked.includes('print_webview'); i++) await page.waitForTimeout(100);
      expectEqual(asked.filter((c) => c === 'print_webview').length, 1, 'printed through the host');
      expectEqual(await page.getByRole('alert').count(), 0, 'no print failure');
      await page.emulateMedia({ media: 'print' });
      const pdf = await page.pdf({ preferCSSPageSize: true });
      await page.emulateMedia({ media: 'screen' });
      const saved = join(home, 'illustration.pdf');
      writeFileSync(saved, pdf);
      writeFileSync(new URL('vel-illustration.pdf', artefacts), pdf);
      const words = pdfWords(pdf);
      for (const expected of ['RETIREMENT PLAN ILLUSTRATION', client, 'Plan at a glance', 'Next actions', 'Vel'])
        if (!words.includes(expected)) throw new Error(`the printed illustration lacks "${expected}"`);
      if (words.includes('Back to Meeting')) throw new Error('the toolbar was printed');
      const gray = execFileSync('pdftoppm', ['-r', '36', '-gray', '-f', '1', '-l', '1', saved]);
      const header = /^P5\s+(\d+)\s+(\d+)\s+255\s/.exec(gray.subarray(0, 40).toString('latin1'));
      const ink = gray.subarray(header[0].length).filter((v) => v < 200).length;
      if (ink < 1000) throw new Error(`the printed illustration's first page is blank (${ink} dark pixels)`);

      // Term against permanent, reached from the Capture room.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'Capture', exact: true }).click();
      await page.getByRole('link', { name: /^Compare term vs permanent/ }).click();
      await page.waitForURL((u) => u.pathname === '/agency-life-insurance');
      const room = page.getByTestId('agency-life-insurance');
      await room.getByRole('heading', { name: 'Term vs Permanent' }).waitFor({ timeout: 30000 });
      await room.getByRole('link', { name: 'Add coverage scenario' }).waitFor();
      const note = await page.getByTestId('term-premium-note').textContent();
      const term = room.getByRole('spinbutton', { name: 'Term annual premium' });
      if (!note.startsWith('Estimated ')) {
        await term.fill('2400');
        await term.press('Enter');
      }
      const termPremium = Number((await term.getAttribute('aria-valuenow')) ?? '0');
      const permanent = room.getByRole('spinbutton', { name: 'Permanent annual premium' });
      await permanent.fill('9000');
      await permanent.press('Enter');
      const face = Number(
        await room.getByRole('spinbutton', { name: 'Face amount (both policies)' }).getAttribute('aria-valuenow'),
      );
      await room.getByRole('button', { name: 'Compare the two policies' }).click();
      const table = page.getByTestId('term-payout-table');
      await table.waitFor();
      const held = await heldPlan(page);
      const tradeOff = coreValue('termPermanentTradeOff', {
        plan: held,
        insured: 'primary',
        faceAmount: face,
        termYears: 20,
        termAnnualPremium: termPremium,
        permanentAnnualPremium: 9000,
        currentYear: TODAY_YEAR,
      });
      const shown = await table.locator('tbody tr td:first-child').allTextContents();
      expectEqual(
        shown.join(' | '),
        tradeOff.payoutRows.map((r) => `${r.age} (${r.year})${r.lastYear ? ' — plan’s last year' : ''}`).join(' | '),
        'payout rows',
      );
      await page.getByText(note.startsWith('Estimated ') ? 'Estimate-based' : 'Quote-based', { exact: true }).waitFor();
      writeFileSync(new URL('vel-term-permanent.png', artefacts), await page.screenshot({ fullPage: true }));
      expectEqual(await page.getByTestId('pending-screen').count(), 0, 'no pending page');
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-illustration-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'client outreach on the demo practice: templates save after a pause, a drafted message and its appointment',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const demo = join(root, '_Vel', 'training');
    const saved = join(home, 'appointment.ics');
    const now = new Date();
    try {
      // Four demo households; the first was last shown a plan whose readiness was 20 points away.
      const clients = coreValue('exampleClients', { nowMs: now.getTime() })
        .clients.filter((c) => c.planIds.length > 0)
        .slice(0, 4);
      for (const [i, client] of clients.entries()) {
        const dir = join(demo, client.folder);
        mkdirSync(dir, { recursive: true });
        writeFileSync(join(dir, 'client.json'), JSON.stringify({ ...client.record, primaryAgent: null }, null, 2));
        const { plan } = coreValue('buildExamplePlan', { id: client.planIds[0], now: now.toISOString() });
        const text = coreValue('planFileText', {
          plan,
          exportedAt: now.toISOString(),
          refDataFingerprint: null,
          stamp: true,
        });
        writeFileSync(join(dir, `${client.planIds[0]}.velplan.json`), text.text);
        if (i > 0) continue;
        const { headlines } = coreValue('sweepPlan', {
          plan,
          asOfYear: now.getUTCFullYear(),
          sweptAt: now.toISOString(),
        });
        const shown = {
          ...headlines,
          readinessTotal: headlines.readinessTotal > 50 ? headlines.readinessTotal - 20 : headlines.readinessTotal + 20,
        };
        const snap = join(dir, 'snapshots', '2026-01-05-1000');
        mkdirSync(snap, { recursive: true });
        writeFileSync(
          join(snap, 'manifest.json'),
          JSON.stringify({ version: 1, takenAt: '2026-01-05T10:00:00.000Z', documents: [], headlines: shown }),
        );
      }
      const first = clients[0];
      const firstName = first.record.displayName ?? first.folder;
      mkdirSync(join(root, '_Vel', 'firm'), { recursive: true });
      const firmFile = join(root, '_Vel', 'firm', 'firm.json');
      writeFileSync(firmFile, JSON.stringify({ branding: { agencyName: 'North Star Planning' } }));
      await installFolderHost(page, { home, appData: join(home, '.appdata'), save: () => saved });
      await page.addInitScript((folder) => {
        localStorage.setItem('velmoor:agency-workspace:v1', folder);
        localStorage.setItem('velmoor:agent-profile:v1', JSON.stringify({ displayName: 'Robin Adviser' }));
      }, demo);

      // Message Templates: an edit lands in the real practice's firm.json once typing pauses.
      await bootToFrame(page, '/agency-templates');
      const rows = page.getByTestId('template-row');
      await rows.first().waitFor({ timeout: 30000 });
      expectEqual(await rows.count(), 5, 'built-in templates');
      const email = rows.filter({ hasText: 'Worth a conversation (email)' });
      await email.locator('summary').click();
      await email.getByLabel('Subject').fill('A quick word about your plan');
      await page.getByText('Saved', { exact: true }).waitFor({ timeout: 10000 });
      const stored = JSON.parse(readFileSync(firmFile, 'utf8'));
      expectEqual(stored.branding.agencyName, 'North Star Planning', 'other firm settings kept');
      expectEqual(stored.outreachTemplates.templates[0].subject, 'A quick word about your plan', 'stored subject');
      const sms = rows.filter({ hasText: 'Worth a conversation (text)' });
      await sms.locator('summary').click();
      const body = sms.getByLabel('Message');
      await body.fill(`${await body.inputValue()} {{client_name}}`);
      await sms.getByText('unrecognized placeholder').waitFor();
      await sms.getByText('This app does not recognize {{client_name}}.').waitFor();
      const smsStored = () =>
        JSON.parse(readFileSync(firmFile, 'utf8')).outreachTemplates.templates[1].body.endsWith('{{client_name}}');
      for (let i = 0; i < 100 && !smsStored(); i++) await page.waitForTimeout(100);
      expectEqual(smsStored(), true, 'text message saved after the pause');
      writeFileSync(new URL('vel-outreach-templates.png', artefacts), await page.screenshot({ fullPage: true }));

      // Client Outreach from the first household's page: its findings, and the household waiting on a message.
      await page.goto(`${origin}/agency-outreach?dir=${encodeURIComponent(join(demo, first.folder))}`);
      const waiting = page.getByRole('region', { name: 'Who is waiting' });
      const candidate = waiting.getByRole('button').filter({ hasText: firstName });
      await candidate.waitFor({ timeout: 60000 });
      expectEqual(/still outstanding$/.test((await candidate.textContent()).trim()), true, 'candidate line');
      const fromFinding = page.getByRole('region', { name: 'Starting from a finding' });
      await fromFinding.getByText('— Plan Health’s findings, in its own words:').waitFor();
      await page.getByRole('region', { name: `Draft for ${firstName}` }).waitFor();
      await candidate.click();
      const draft = page.getByTestId('outreach-draft');
      await draft.filter({ hasText: 'Plan readiness is' }).waitFor();
      const text = await draft.textContent();
      for (const part of [
        'A quick word about your plan',
        `Dear ${firstName},`,
        'We last reviewed this on 2026-01-05.',
        'Robin Adviser\nNorth Star Planning',
      ])
        expectEqual(text.includes(part), true, `draft holds "${part}"`);
      await page
        .getByText('No agent of contact is recorded for this household, so this is signed by you, Robin Adviser.')
        .waitFor();
      expectEqual(await page.getByRole('button', { name: 'Copy', exact: true }).isEnabled(), true, 'copy offered');
      expectEqual(await page.getByRole('button', { name: 'Open in my mail program' }).isEnabled(), true, 'mail link');
      writeFileSync(new URL('vel-outreach-list.png', artefacts), await page.screenshot());
      await draft.scrollIntoViewIfNeeded();
      writeFileSync(new URL('vel-outreach-draft.png', artefacts), await page.screenshot());

      // The appointment goes through the save dialog as an iCalendar file.
      await page.getByRole('button', { name: 'Export appointment' }).click();
      for (let i = 0; i < 100 && !existsSync(saved); i++) await page.waitForTimeout(100);
      const ics = readFileSync(saved, 'utf8');
      expectEqual(ics.startsWith('BEGIN:VCALENDAR\r\n'), true, 'calendar file');
      expectEqual(ics.includes(`SUMMARY:Review: ${firstName.replace(/[,;]/g, '\\$&')}`), true, `summary in ${ics}`);
      expectEqual(ics.includes('ORGANIZER;CN="Robin Adviser":MAILTO:'), true, 'organiser');

      // The text message with an unknown placeholder refuses to compose.
      await page.getByLabel('Template').selectOption({ label: 'Worth a conversation (text)' });
      await page.getByText('This draft is not ready to send.').waitFor();
      await page.getByText('The template uses {{client_name}}, which this app does not recognize.').waitFor();
      expectEqual(await page.getByRole('button', { name: 'Copy', exact: true }).isEnabled(), false, 'copy refused');
      await page.getByText('This draft is not ready to send.').scrollIntoViewIfNeeded();
      writeFileSync(new URL('vel-outreach-blocked.png', artefacts), await page.screenshot());
    } catch (e) {
      writeFileSync(new URL('vel-outreach-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'CRM screens in the browser say the connection needs the desktop app and link to each other',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await bootToFrame(page, '/agency-practice-crm');
    const crm = page.locator('[data-route="/agency-practice-crm"]');
    await crm.getByRole('heading', { name: 'Practice-hosted CRM' }).waitFor();
    await crm
      .getByText('Connecting to a CRM needs the installed app — a browser preview has nowhere to keep the token.')
      .waitFor();
    expectEqual(await page.getByTestId('pending-screen').count(), 0, 'a built screen');
    expectEqual(await page.getByTestId('crm-token').count(), 0, 'no token field without the app');
    expectEqual(await crm.getByRole('button', { name: 'Dry run' }).isDisabled(), true, 'dry run disabled');
    writeFileSync(new URL('vel-practice-crm-browser.png', artefacts), await page.screenshot());
    await crm.getByRole('link', { name: 'Wealthbox connection' }).click();
    await page.waitForURL((u) => u.pathname === '/agency-crm-settings');
    const wb = page.locator('[data-route="/agency-crm-settings"]');
    await wb.getByRole('heading', { name: 'Wealthbox connection' }).waitFor();
    await wb.getByText('A CRM token can only be stored in the desktop app.').waitFor();
    await wb.getByRole('link', { name: 'Practice-hosted CRM' }).waitFor();
    expectEqual(await wb.getByRole('button', { name: 'Test and connect' }).count(), 0, 'no connect without the app');
    writeFileSync(new URL('vel-crm-settings-browser.png', artefacts), await page.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// The lifetime income screen's three annuity panels: the tax-wrapper comparison, the
// portfolio-risk reading and its historical replays, and the suitability record's
// initial read; every figure shown is the core's for the plan the page holds.
await check(
  'the lifetime income screen reaches the wrapper, portfolio risk and suitability record panels',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'pension-couple', '/annuity-purchase');
    await page.getByText('Tax wrapper comparison').waitFor();
    if (!page.url().includes('/lifetime-income?tab=wrapper')) throw new Error(`redirected to ${page.url()}`);
    const plan = await heldPlan(page);
    const money = (v) => `$${Math.round(v).toLocaleString('en-US')}`;
    const pct = (v) => `${Math.round(v * 100)}%`;
    // The example's brokerage account holds 80,000, less than the 100,000 the form starts at.
    await page.getByText("The amount can't exceed the source account's balance ($80,000).").waitFor();
    expectEqual(await page.getByTestId('tax-wrapper-table').count(), 0, 'no result over the balance');
    await page.getByLabel("Amount to move ($, today's dollars)").fill('50000');
    const table = page.getByTestId('tax-wrapper-table');
    await table.waitFor();
    const wrap = coreValue('compareTaxWrapper', {
      plan,
      sourceAccountId: 'brk1',
      amount: 50000,
      currentYear: TODAY_YEAR,
    });
    const taxRow = table.getByRole('row').nth(1);
    expectEqual(await taxRow.getByRole('cell').nth(1).textContent(), money(wrap.keepInvested.totalTax), 'tax kept');
    expectEqual(await taxRow.getByRole('cell').nth(2).textContent(), money(wrap.moveToWrapper.totalTax), 'tax wrapped');
    await page.getByText('Keeping $50,000 invested in').waitFor();
    writeFileSync(new URL('vel-annuity-wrapper.png', artefacts), await page.screenshot({ fullPage: true }));

    // Portfolio risk: the inspected year is the core's first coverage year from retirement.
    await page.getByRole('button', { name: 'View controls', exact: true }).click();
    await page.getByLabel('Lifetime Income analysis').selectOption('risk-shift');
    if (!page.url().includes('tab=risk-shift')) throw new Error(`tab not set: ${page.url()}`);
    const years = coreValue('riskShiftYears', { plan, currentYear: TODAY_YEAR });
    const first = years[0];
    await page
      .getByTestId('risk-shift-year')
      .getByText(
        `In ${first.year}, ${pct(first.coverageNet)} of your essentials is covered, after tax, by income no market can touch.`,
      )
      .waitFor();
    await page.getByText('Risk appetite — Risk 5 · 57% stocks / 43% bonds').waitFor();
    writeFileSync(new URL('vel-annuity-risk-reading.png', artefacts), await page.screenshot({ fullPage: true }));
    await page
      .getByLabel('Portfolio risk view')
      .waitFor({ timeout: 3000 })
      .catch(() => page.getByRole('button', { name: 'View controls', exact: true }).click());
    await page.getByLabel('Portfolio risk view').selectOption('history');
    const cards = page.getByTestId('risk-shift-card');
    await cards.nth(1).waitFor({ timeout: 60000 });
    const shift = coreValue('computeRiskShift', { plan, risk: 5, currentYear: TODAY_YEAR });
    expectEqual(await cards.count(), 2, 'two cards without a premium');
    await cards.nth(0).getByText(pct(shift.selected.floorHoldRate), { exact: true }).waitFor();
    await cards.nth(1).getByText('App default · 60% stocks / 40% bonds').waitFor();
    await page.getByTestId('risk-shift-default-mix').waitFor();
    await page.getByTestId('risk-shift-chart').locator('svg').first().waitFor();
    await page.getByLabel('Premium').fill('100000');
    await cards.nth(2).waitFor({ timeout: 60000 });
    const bought = coreValue('computeRiskShift', { plan, risk: 5, currentYear: TODAY_YEAR, annuityPremium: 100000 });
    await page.getByText(`buys about ${money(bought.annuity.monthlyIncome)}/mo for life`).waitFor();
    await cards.nth(2).getByText(pct(bought.annuity.side.floorHoldRate), { exact: true }).waitFor();
    writeFileSync(new URL('vel-annuity-risk-history.png', artefacts), await page.screenshot({ fullPage: true }));

    // The suitability record in the client review: nothing filed without a client folder.
    await page
      .getByLabel('Lifetime Income analysis')
      .waitFor({ timeout: 3000 })
      .catch(() => page.getByRole('button', { name: 'View controls', exact: true }).click());
    await page.getByLabel('Lifetime Income analysis').selectOption('guaranteed');
    if (page.url().includes('tab=')) throw new Error(`tab kept: ${page.url()}`);
    await page
      .getByLabel('Guaranteed income view')
      .waitFor({ timeout: 3000 })
      .catch(() => page.getByRole('button', { name: 'View controls', exact: true }).click());
    await page.getByLabel('Guaranteed income view').selectOption('review');
    await page.getByText('Client suitability record').click();
    await page.getByText('Nothing recorded for this client yet.').waitFor();
    await page.locator('[data-training-id="training-annuity-intake-open"]').click();
    const read = page.getByTestId('annuity-initial-read');
    await read.getByText('Not read yet').waitFor();
    expectEqual(
      await page.getByRole('button', { name: 'File with the client' }).isDisabled(),
      true,
      'no client folder, no filing',
    );
    await page.getByTestId('annuity-process').click();
    await read.getByText('The file is not complete yet').waitFor();
    await read.getByText('Incomplete', { exact: true }).waitFor();
    await page.getByLabel('Replacement involved').selectOption('unsure');
    await page.getByText('An answer changed. Process again.').waitFor();
    await page.getByTestId('annuity-process').click();
    await read.getByText('A replacement comes first').waitFor();
    await read.getByText(/An existing contract may be being replaced/).waitFor();
    writeFileSync(new URL('vel-annuity-suitability.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the brochure builds a PDF numbered as its contents says, with figures from the core and drawn pages',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/print');
    await page.getByText('17 of 17 sections').waitFor();
    // An id that names no page is kept in the address but chooses nothing.
    const chosen = ['projection-appendix', 'net-worth', 'budget', 'properties', 'estate', 'glossary'];
    await goTo(page, `/print?mode=brochure&bsections=nope,${chosen.join(',')}`);
    await page.getByText('Sections (6/17 selected)').waitFor();
    await page.getByText('Properties *').waitFor();
    writeFileSync(new URL('vel-print-brochure-sections.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.getByRole('button', { name: '🖨 Generate Report' }).click();
    await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
    const count = page.getByTestId('page-count');
    await count.waitFor({ timeout: 30000 });
    const pages = Number((await count.textContent()).split(' ')[0]);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: '💾 Save Report' }).click(),
    ]);
    expectEqual(download.suggestedFilename(), 'Comprehensive_Couple-Brochure.pdf', 'file name');
    const saved = join(mkdtempSync(join(tmpdir(), 'vel-dl-')), 'brochure.pdf');
    await download.saveAs(saved);
    writeFileSync(new URL('vel-brochure.pdf', artefacts), readFileSync(saved));
    const pageText = (n) =>
      execFileSync('pdftotext', ['-layout', '-f', String(n), '-l', String(n), saved, '-'])
        .toString()
        .replace(/\s+/g, ' ');
    // The core's figures for the plan the page had open.
    const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:document:v1')));
    const m = householdCore;
    const put = (t) => {
      const n = m.lengthBytesUTF8(t) + 1;
      const at = m._malloc(n);
      m.stringToUTF8(t, at, n);
      return at;
    };
    const args = {
      plan: stored.plan,
      sections: chosen,
      options: { currentYear: new Date().getFullYear(), trace: false },
    };
    const figures = JSON.parse(m.UTF8ToString(m._vel_call(put('brochureFigures'), put(JSON.stringify(args))))).value;
    expectEqual(figures.sections.join(','), chosen.join(','), 'pages drawn');
    const compact = (v) => {
      const a = Math.abs(v);
      const one = (x) => (Math.round(x * 10) / 10).toString();
      const sign = v < 0 ? '-' : '';
      if (a >= 999_950) return `${sign}$${one(a / 1_000_000)}M`;
      return a >= 1_000 ? `${sign}$${one(a / 1_000)}K` : `${sign}$${Math.round(a)}`;
    };
    const cover = pageText(1);
    for (const expected of [
      'EXECUTIVE SUMMARY',
      `${figures.headline.yearsLasted} / ${figures.horizonYears} yrs`,
      compact(figures.headline.terminalBalance),
    ])
      if (!cover.includes(expected)) throw new Error(`the cover lacks "${expected}"`);
    if (!pageText(2).includes('Table of Contents')) throw new Error('page 2 is not the contents page');
    // Every section page's footer counts from the first section page; each section starts
    // on the page its contents number names.
    // (pdftotext may close up the spaces around the slash.)
    for (let n = 3; n <= pages; n += 1)
      if (!new RegExp(`\\b${n - 2} ?/ ?${pages - 2}\\b`).test(pageText(n)))
        throw new Error(`page ${n} lacks its footer number`);
    const titles = {
      'projection-appendix': 'Year-by-year projection',
      'net-worth': 'Net worth trajectory',
      budget: `Budget composition — ${figures.budgetYear}`,
      properties: 'Properties',
      estate: 'Heirs, trusts & bequests',
      glossary: 'Glossary of abbreviations',
    };
    const contents = pageText(2);
    for (const id of chosen) {
      const at = contents.indexOf(titles[id]);
      const number = Number(/^\s*(\d+)/.exec(contents.slice(at + titles[id].length))?.[1]);
      if (!pageText(number + 2).includes(titles[id])) throw new Error(`${id} is not on the page its contents names`);
    }
    const estatePage = pageText(Number(/Heirs, trusts & bequests\s*(\d+)/.exec(contents)?.[1]) + 2);
    for (const expected of ['Federal estate tax exemption', `(${figures.estate.projectedYear}, `, 'Trusts'])
      if (!estatePage.includes(expected)) throw new Error(`the estate page lacks "${expected}"`);
    const y = figures.years[0];
    const row = [y.year, `${y.primaryAge}/${y.spouseAge}`, compact(y.budget), compact(y.income), compact(y.withdrawal)];
    if (!pageText(3).includes(row.join(' '))) throw new Error(`the projection lacks its first row ${row.join(' ')}`);
    // pdf.js draws the net-worth page: its chart and table have ink.
    const netWorthPage = Number(/Net worth trajectory\s*(\d+)/.exec(contents)?.[1]) + 2;
    const canvas = page.locator(`canvas[data-page="${netWorthPage}"]`).first();
    await canvas.scrollIntoViewIfNeeded();
    await page.waitForFunction(
      (n) => {
        const c = document.querySelector(`canvas[data-page="${n}"]`);
        return c && c.width > 0;
      },
      netWorthPage,
      { timeout: 30000 },
    );
    const ink = await canvas.evaluate((c) => {
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let dark = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] + d[i + 1] + d[i + 2] < 600) dark += 1;
      return dark;
    });
    if (ink < 2000) throw new Error(`the net-worth page is blank (${ink} dark pixels)`);
    writeFileSync(new URL('vel-brochure-net-worth.png', artefacts), await canvas.screenshot());
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'meeting and monitor boards: agenda arranged and presented, milestones, baseline, task and a comparison recorded',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Lee');
    mkdirSync(dir, { recursive: true });
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const at = '2026-03-02T10:00:00.000Z';
    const plan = JSON.parse(exampleDocument('single-retiree')).plan;
    const projected = JSON.parse(JSON.stringify(plan));
    projected.investments[0].balance += 50000;
    const investable = (p) => [...p.investments, ...(p.cashAccounts ?? [])].reduce((s, a) => s + a.balance, 0);
    const pin = (id, audience, title) => ({
      id,
      featureId: 'roth',
      route: '/roth',
      title,
      summary: 'Shown at the desk',
      audience,
      createdAt: at,
      createdBy: null,
    });
    writeFileSync(join(dir, 'Lee.velplan.json'), JSON.stringify(plan));
    writeFileSync(
      join(dir, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_lee',
        agenda: [{ id: 'a1', text: 'Settle the claiming ages', done: false, createdAt: at, createdBy: null }],
        pins: [pin('p1', 'client-facing', 'Roth conversions this year'), pin('p2', 'advisor-only', 'Fee schedule')],
        agreedPlanVersions: [
          {
            id: 'v1',
            sourceWhatIfId: 'w1',
            sourceScenarioName: 'Delay claiming',
            sourcePlanHash: 'h',
            projectedPlanHash: 'h',
            agreedAt: at,
            projectedPlan: projected,
          },
        ],
        implementationTasks: [
          {
            id: 'scenario-w1-0',
            title: 'File the claim at 70',
            sourceWhatIfId: 'w1',
            sourceScenarioName: 'Delay claiming',
            status: 'not-started',
            createdAt: at,
            completedAt: null,
          },
        ],
      }),
    );
    const stored = () => JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-catalog');
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.first().waitFor({ timeout: 30000 });
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();

      // Meeting: the milestones read the record; the agenda lists every item, adviser-only pins too.
      const milestones = page.getByRole('region', { name: 'Meeting milestones' });
      await milestones.getByText('Client agreed · 2026-03-02').waitFor({ timeout: 30000 });
      await milestones.getByText('Plan presented · not yet').waitFor();
      const board = page.getByRole('region', { name: 'Agenda and meeting material' });
      const agendaRows = board.getByTestId('agenda-row');
      await agendaRows.nth(2).waitFor();
      expectEqual(await agendaRows.count(), 3, 'agenda rows');
      await board.getByLabel('Add an agenda item').fill('Review <b>beneficiaries</b>');
      await board.getByRole('button', { name: 'Add', exact: true }).click();
      // With no stored order, a new agenda item follows the agenda, ahead of the pins.
      await agendaRows.nth(1).getByText('Review <b>beneficiaries</b>', { exact: true }).waitFor({ timeout: 30000 });
      await agendaRows.nth(1).getByRole('button', { name: 'Move down' }).click();
      await agendaRows.nth(2).getByText('Review <b>beneficiaries</b>', { exact: true }).waitFor({ timeout: 30000 });
      const added = stored().agenda.find((a) => a.text === 'Review <b>beneficiaries</b>');
      expectEqual(JSON.stringify(stored().runningOrder), JSON.stringify(['a1', 'p1', added.id, 'p2']), 'order stored');
      expectEqual(
        (await board.getByTestId('agenda-strip').innerText()).replace(/\s+/g, ' '),
        'Open agenda 2 Captured material 2 Discussed 0 Preparation In progress',
        'strip',
      );
      writeFileSync(new URL('vel-meeting-agenda.png', artefacts), await page.screenshot({ fullPage: true }));
      // Presented: the adviser-only pin is no step.
      await board.getByRole('button', { name: 'Present running order' }).click();
      const deck = page.getByTestId('meeting-deck');
      await deck.getByText('Step 1 of 3').waitFor();
      await page.getByRole('button', { name: 'Return to preparation' }).click();
      await board.waitFor();

      // Monitor: the expected side is the working plan until the agreement is marked implemented.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'Monitor', exact: true }).click();
      await page.getByTestId('room-monitor').waitFor();
      const follow = page.getByRole('region', { name: 'Follow-through' });
      await follow.getByText('Implemented · not yet').waitFor({ timeout: 30000 });
      await page.getByRole('heading', { name: 'Observed versus current working plan' }).waitFor();
      const expected = page.getByRole('spinbutton', { name: 'Current working plan', exact: true });
      expectEqual(await expected.inputValue(), String(Math.round(investable(plan))), 'working plan expected');
      await page.getByRole('button', { name: 'Mark latest agreed plan implemented' }).click();
      await page.getByRole('heading', { name: 'Observed versus implemented plan' }).waitFor({ timeout: 30000 });
      await page
        .getByTestId('monitoring-baseline')
        .getByText(/^Delay claiming · implemented \d{4}-\d{2}-\d{2}$/)
        .waitFor();
      expectEqual(
        await page.getByRole('spinbutton', { name: 'Implemented plan', exact: true }).inputValue(),
        String(Math.round(investable(projected))),
        'implemented plan expected',
      );
      await follow.getByText(/^Implemented · \d{4}-\d{2}-\d{2}$/).waitFor();
      // A task finished in place.
      await page.getByLabel('Status of File the claim at 70').selectOption('complete');
      await page.getByText('1 of 1 done').waitFor({ timeout: 30000 });
      expectEqual(stored().implementationTasks[0].status, 'complete', 'task stored');
      // A comparison: recorded only with evidence, then listed with its signed difference.
      await page.getByRole('spinbutton', { name: 'Implemented plan', exact: true }).fill('100000');
      await page.getByRole('spinbutton', { name: 'Observed', exact: true }).fill('95000');
      const record = page.getByRole('button', { name: 'Record comparison' });
      expectEqual(await record.isDisabled(), true, 'no evidence, no record');
      await page.getByLabel('Evidence source').fill('Custodian statement dated 30 April');
      await record.click();
      const line = page.getByTestId('comparison');
      await line.first().waitFor({ timeout: 30000 });
      expectEqual(await line.getByTestId('difference').innerText(), 'Difference -$5K · -5.0%', 'difference');
      expectEqual(
        await page.getByRole('spinbutton', { name: 'Observed', exact: true }).inputValue(),
        '',
        'observed cleared',
      );
      await page.getByTestId('comparison-count').getByText('1 comparison').waitFor();
      await follow.getByText(/^Monitoring review · \d{4}-\d{2}-\d{2}$/).waitFor();
      writeFileSync(new URL('vel-monitor-boards.png', artefacts), await page.screenshot({ fullPage: true }));

      // Capture: a protection conversation recorded in the household's record.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'Capture', exact: true }).click();
      const care = page.getByTestId('protection-long-term-care');
      await care.getByLabel('Conversation outcome').selectOption('exploring');
      await care.getByLabel('Client words or next question').fill('Prefers care at home');
      await care.getByRole('button', { name: 'Record' }).click();
      await care.getByRole('button', { name: 'Update' }).waitFor({ timeout: 30000 });
      const review = stored().protectionReviews[0];
      expectEqual(
        JSON.stringify([review.area, review.disposition, review.note]),
        JSON.stringify(['long-term-care', 'exploring', 'Prefers care at home']),
        'review stored',
      );
      await page.getByText('Protection discovery').scrollIntoViewIfNeeded();
      writeFileSync(new URL('vel-capture-protection.png', artefacts), await page.screenshot({ fullPage: true }));

      // This year: an adviser's own item is added to the year's work and kept in the record.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'This year', exact: true }).click();
      const year = new Date().getFullYear();
      const work = page.getByRole('region', { name: `${year} work` });
      await work.getByLabel('Add another decision or deadline').fill('Beneficiary form for the IRA');
      await work.getByRole('button', { name: 'Add', exact: true }).click();
      await work.getByText('Beneficiary form for the IRA', { exact: true }).waitFor({ timeout: 30000 });
      const action = stored().annualActions.find((a) => a.label === 'Beneficiary form for the IRA');
      expectEqual(action.id.startsWith(`${year}:custom-`) && action.status === 'open', true, 'action stored');
      writeFileSync(new URL('vel-year-work.png', artefacts), await page.screenshot({ fullPage: true }));
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-boards-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

await check(
  'practice folder: long-term-care rate cards show the starters, refuse a half-read paste and save a card to firm.json',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    mkdirSync(join(root, 'Lee'), { recursive: true });
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-setup');
      await page.getByRole('group', { name: 'Practice readiness' }).getByText(root).waitFor({ timeout: 30000 });
      const firmCards = () => {
        try {
          return JSON.parse(readFileSync(join(root, '_Vel', 'firm', 'firm.json'), 'utf8')).ltcRateCards ?? [];
        } catch {
          return [];
        }
      };
      const card = page.locator('[data-section="practice-ltc-rate-cards"]');
      await card.getByText('Long-term care rate cards', { exact: true }).click();
      await card.getByText('Replace these before quoting anyone').waitFor();
      const starter = card.locator('[data-rate-card="starter-traditional"]');
      await starter.getByText('27 rows at $4,500/month', { exact: false }).waitFor();
      await starter.getByRole('button', { name: 'View the rates' }).click();
      await starter.getByText('whose age falls within ages 55 to 65', { exact: false }).waitFor();

      await card.getByRole('button', { name: 'Add a rate card' }).click();
      const form = card.getByRole('region', { name: 'New rate card' });
      await form.getByLabel('Carrier', { exact: true }).fill('Acme Mutual');
      await form.getByLabel('Product', { exact: true }).fill('CarePlan');
      await form.getByLabel('Monthly benefit the grid is priced at', { exact: true }).fill('6000');
      await form.getByLabel('Effective date', { exact: true }).fill('2026-01-01');
      await form.getByLabel('Approved states (two-letter codes)', { exact: true }).fill('co, tx az');
      await form.getByLabel('Where the grid came from', { exact: false }).fill('SERFF filing ACME-1234');
      const paste = form.getByLabel('Or paste a grid', { exact: false });
      const header = 'issueAge,applicant,healthClass,inflation,annualPremium';
      await paste.fill(`${header}\n60,male,standard,compound3,2500\n65,man,standard,compound3,3100`);
      await form.getByRole('button', { name: 'Save rate card' }).click();
      await card
        .getByText('Nothing was saved. 1 of 2 pasted lines were readable', { exact: false })
        .waitFor({ timeout: 10000 });
      expectEqual(firmCards().length, 0, 'nothing saved from a half-read paste');
      await paste.fill(`${header}\n60,male,standard,compound3,2500\n65,male,standard,compound3,3100`);
      await form.getByRole('button', { name: 'Save rate card' }).click();
      await card.getByText('Acme Mutual CarePlan added — 2 rows.').waitFor({ timeout: 10000 });
      const stored = firmCards();
      expectEqual(stored.length, 1, 'one card stored');
      expectEqual(stored[0].approvedStates.join(' '), 'CO TX AZ', 'state codes upper-cased');
      expectEqual(stored[0].grid.length, 2, 'both rows stored');
      expectEqual(await card.getByText('Replace these before quoting anyone').count(), 0, 'warning gone');
      expectEqual(await starter.count(), 1, 'starters still listed below');
      writeFileSync(new URL('vel-practice-rate-cards.png', artefacts), await card.screenshot());

      const acme = card.locator(`[data-rate-card="${stored[0].id}"]`);
      await acme.getByRole('button', { name: 'Delete this rate card' }).click();
      await page.getByRole('button', { name: 'Remove', exact: true }).click();
      for (let i = 0; i < 50 && firmCards().length; i++) await new Promise((ok) => setTimeout(ok, 100));
      expectEqual(firmCards().length, 0, 'card deleted from firm.json');
    } catch (e) {
      writeFileSync(
        new URL('vel-practice-rate-cards-failed.png', artefacts),
        await page.screenshot({ fullPage: true }),
      );
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The overview beyond the plan itself: milestones light the boxes their events touch,
// the Strategy tab reads the core's lens, a saved lever set shows its banner and its
// changes to the year with no quick edits, and saved what-ifs (alone or stacked) turn
// the screen into the Scenario Workroom.
await check('zazeraz milestones, strategy, a lever set and the scenario workroom', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1400, height: 1000 });
  const stamp = { savedAt: '2026-02-01', planHash: 'older', depletionAge: null, terminalBalance: 0, peakNetWorth: 0 };
  const example = JSON.parse(
    readFileSync(new URL('../../core/plan/examples/comprehensive-couple.json', import.meta.url), 'utf8'),
  );
  example.meta = { ...example.meta, createdAt: '2026-01-01T00:00:00.000Z', updatedAt: '2026-01-01T00:00:00.000Z' };
  const levers = { ...coreValue('leversFromPlan', { plan: example }).levers, spendingMultiplier: 1.2 };
  await page.addInitScript((levers) => {
    localStorage.setItem(
      'velmoor:scenario-set:v1',
      JSON.stringify({
        schemaVersion: 1,
        setName: 'Scenarios',
        baseId: null,
        members: [],
        overlays: [{ id: 'ov1', name: 'Spend more', baseMemberId: null, levers }],
        activeSetPath: null,
      }),
    );
  }, levers);
  await openExample(page, 'comprehensive-couple', '/zazeraz?whatIfStack=w1,%20w2', (p) => ({
    ...p,
    settings: { ...p.settings, displayMode: 'nominal' },
    whatIfs: [
      {
        id: 'w1',
        name: 'What if we buy a boat',
        description: '',
        createdAt: '2026-02-01',
        changes: [{ kind: 'oneTimeExpense', year: 2035, amount: 80000, label: 'Boat' }],
        stamp,
      },
      {
        id: 'w2',
        name: 'What if prices climb faster',
        description: '',
        createdAt: '2026-02-01',
        changes: [{ kind: 'inflation', ratePerYear: 0.035 }],
        stamp,
      },
    ],
  }));
  const screen = page.getByTestId('zazeraz-screen');
  await screen.waitFor();
  const heading = () => page.getByRole('heading', { level: 1 }).first().textContent();

  // A stack: the workroom, its order, and the outcome lens as the default view.
  const banner = page.getByTestId('zazeraz-whatif-banner');
  await banner.waitFor();
  await banner.getByText('Applied in this order').waitFor();
  expectEqual((await heading()).trim(), 'Scenario Workroom', 'workroom heading');
  await page.getByTestId('zazeraz-outcome').waitFor();
  expectEqual(
    await page.getByLabel('Which plan or saved what-if to show').inputValue(),
    'stack',
    'picker shows the stack',
  );
  writeFileSync(new URL('vel-zazeraz-stack.png', artefacts), await page.screenshot({ fullPage: true }));
  await banner.getByRole('button', { name: 'Back to the current plan' }).click();
  await banner.waitFor({ state: 'detached' });
  expectEqual(new URL(page.url()).searchParams.get('whatIfStack'), null, 'stack removed from the address');
  expectEqual((await heading()).trim(), 'ZazEraz', 'plan heading');

  // Milestones: one button per projection year with events; pointing at one lights its boxes.
  const plan = await heldPlan(page);
  const result = coreValue('simulate', { plan, options: { currentYear: TODAY_YEAR, trace: false } });
  const projected = new Set(result.yearResults.map((y) => y.year));
  const byYear = coreValue('majorEventsByYear', { plan }).filter((y) => projected.has(y.year));
  const rail = page.getByTestId('zazeraz-milestones');
  expectEqual(await rail.getByRole('button').count(), byYear.length, 'milestone buttons');
  const medicare = byYear.find((y) => y.events.some((e) => e.category === 'medicare'));
  if (medicare) {
    await rail.getByRole('button', { name: new RegExp(`^${medicare.year} `) }).hover();
    await page.locator('[data-testid=zazeraz-node-protection][data-lit=true]').waitFor();
    await page.mouse.move(0, 0);
    await page.locator('[data-testid=zazeraz-node-protection][data-lit=true]').waitFor({ state: 'detached' });
  }

  // Strategy: one table row per phase of the core's lens.
  await page.getByRole('button', { name: 'Strategy', exact: true }).click();
  expectEqual(new URL(page.url()).searchParams.get('view'), 'strategy', 'strategy address');
  const lens = coreValue('strategyLens', { plan, currentYear: TODAY_YEAR });
  await page.getByTestId('zazeraz-strategy-phases').waitFor();
  expectEqual(
    await page.getByTestId('zazeraz-strategy-phases').locator('tbody tr').count(),
    lens.phases.length,
    'phase rows',
  );
  writeFileSync(new URL('vel-zazeraz-strategy.png', artefacts), await page.screenshot({ fullPage: true }));

  // A lever set: its banner, the year's changes on the summary, and no quick edits on the map.
  const picker = page.getByLabel('Which plan or saved what-if to show');
  await picker.selectOption('leverSet:ov1');
  await page.getByTestId('zazeraz-lever-banner').getByText('Every figure below is “Spend more”.').waitFor();
  await page.getByRole('button', { name: 'Summary', exact: true }).click();
  await page.getByTestId('zazeraz-lever-changes').getByText('What “Spend more” changes about').waitFor();
  writeFileSync(new URL('vel-zazeraz-lever-set.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: 'Map', exact: true }).click();
  await page.getByTestId('zazeraz-node-income').waitFor();
  expectEqual(await page.getByRole('button', { name: /^Quick edit / }).count(), 0, 'no quick edit on a lever set');
  await page.getByRole('button', { name: 'Back to your plan' }).click();
  await page.getByTestId('zazeraz-lever-banner').waitFor({ state: 'detached' });

  // One saved what-if: the workroom with its workbench; the address names it.
  await picker.selectOption('whatIf:w1');
  await page.getByTestId('zazeraz-whatif-banner').getByRole('button', { name: 'Save and rerun' }).waitFor();
  expectEqual(new URL(page.url()).searchParams.get('whatIf'), 'w1', 'what-if in the address');
  await page.getByRole('button', { name: 'Outcome', exact: true }).click();
  await page.getByTestId('zazeraz-outcome').waitFor();
  expectEqual(await page.getByTestId('zazeraz-outcome-change').count(), 1, 'the boat pinned to its year');
  writeFileSync(new URL('vel-zazeraz-workroom.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// Survivor protection in a client folder: the solved gap goes to the next meeting as
// the core's figures, and the life-insurance intake ("Client notes") starts from the
// plan, reads as the core reads it and is filed in the client record, never the plan.
await check(
  'survivor protection in a client folder: add the gap to the meeting, read and file the life intake',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Okafor');
    mkdirSync(dir, { recursive: true });
    const consoleErrors = collectConsoleErrors(page);
    // The comprehensive couple with a child of six: a minor child is who depends on them.
    const plan = JSON.parse(
      exampleDocument('comprehensive-couple', (p) => ({
        ...p,
        children: [{ id: 'child-1', name: 'Ada', dateOfBirth: `${TODAY_YEAR - 6}-03-01` }],
      })),
    ).plan;
    writeFileSync(join(dir, 'Okafor.velplan.json'), JSON.stringify(plan));
    writeFileSync(join(dir, 'client.json'), JSON.stringify({ version: 1, id: 'velc_okafor' }));
    const stored = () => JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-catalog');
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.first().waitFor({ timeout: 30000 });
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();
      await page.getByTestId('room-meeting').waitFor({ timeout: 30000 });
      await goTo(page, '/survivor-protection');
      await page.getByText('Size the survivor coverage need').waitFor({ timeout: 30000 });
      const held = await heldPlan(page);

      // "Add to meeting" pins the gap with the core's peaks.
      const curves = coreValue('solveContingencyNeeds', {
        plan: held,
        opts: {
          currentYear: TODAY_YEAR,
          targetBasis: 'smoothedStandard',
          granularity: 'coarse',
          sharedLivingFactor: 1.6,
        },
      });
      await page.getByTestId('survivor-size-need').click();
      await page.getByTestId('survivor-figures').waitFor({ timeout: 120000 });
      const needs = ['primary', 'spouse'].filter((id) => curves[id].peakFaceToday > 0);
      if (needs.length === 0) throw new Error('the plan needs cover for one of the two');
      await page.getByRole('button', { name: 'Add to meeting' }).click();
      await page.getByRole('button', { name: 'Added to meeting' }).waitFor({ timeout: 30000 });
      const pin = stored().pins.find((p) => p.featureId === 'survivor-protection');
      expectEqual(
        JSON.stringify([pin.route, pin.title, pin.audience]),
        JSON.stringify(['/survivor-protection', 'Survivor protection gap', 'advisor-only']),
        'pin written',
      );
      for (const id of needs) {
        const peak = `$${Math.round(curves[id].peakFaceToday).toLocaleString('en-US')}`;
        if (!pin.summary.includes(`up to ${peak} of cover needed`)) throw new Error(`pin summary: ${pin.summary}`);
      }
      await page.getByRole('button', { name: 'Add to meeting' }).waitFor({ timeout: 5000 });

      // Client notes: the life intake, prefilled from the plan.
      await page.getByRole('button', { name: 'View controls', exact: true }).click();
      await page.getByRole('button', { name: 'Client notes' }).click();
      await page.getByRole('button', { name: 'Close view controls' }).click();
      await page.getByText('Nothing recorded for this client yet.').waitFor();
      await page.locator('[data-training-id="training-life-intake-open"]').click();
      const start = coreValue('lifeIntakeStart', { plan: held, currentYear: TODAY_YEAR });
      expectEqual(start.dependents, 'minor-children', 'dependents by the child’s age');
      expectEqual(await page.getByLabel('Dependents').inputValue(), 'minor-children', 'dependents prefilled');
      await page.getByText(`Read from ${held.individuals[0].name}’s plan: who they are`).waitFor();
      const read = page.getByTestId('life-initial-read');
      await read.getByText('Not read yet').waitFor();
      await page.getByLabel('Primary reason').selectOption('income-replacement');
      await page.getByLabel('Coverage length').selectOption('lifetime');
      await page.getByLabel('Tobacco or nicotine').selectOption('yes');
      await page.getByLabel('Height / weight').fill('5′ 9″, 175 lb');
      await page.getByLabel('Conversation note').fill('Wants cover until the youngest finishes school');
      await page.getByTestId('life-process').click();
      const answers = {
        ...start.answers,
        dependents: 'minor-children',
        primaryReason: 'income-replacement',
        coverageLength: 'lifetime',
        tobacco: 'yes',
        buildNote: '5′ 9″, 175 lb',
      };
      const expected = coreValue('processLifeIntake', { answers });
      expectEqual(expected.need.label, 'Check the term', 'the core reads a lifetime cover for income as a check');
      await read.getByText('Need looks supportable').waitFor();
      for (const band of [expected.need, expected.financial, expected.health])
        await read.getByText(band.rule).waitFor();
      for (const action of expected.actions) await read.getByText(action).waitFor();
      // The red line stands only while the health screen is incomplete.
      expectEqual(
        await read.getByText('Do not submit until diagnosis, medication and tobacco answers are complete.').count(),
        ['cant-say', 'partial'].includes(expected.health.band) ? 1 : 0,
        'red line only while the health screen is incomplete',
      );
      writeFileSync(new URL('vel-life-intake.png', artefacts), await page.screenshot({ fullPage: true }));

      // Filing writes the answers to the client record and nothing to the plan.
      const planBefore = JSON.stringify(await heldPlan(page));
      await page.getByRole('button', { name: 'File with the client' }).click();
      await page.getByText(/^Filed at /).waitFor({ timeout: 30000 });
      const record = stored();
      const { dependents: _d, ...filedAnswers } = answers;
      const sorted = (o) => JSON.stringify(Object.entries(o).sort(([a], [b]) => a.localeCompare(b)));
      expectEqual(sorted(record.lifeAnswers), sorted(filedAnswers), 'answers filed');
      expectEqual(record.lifeDependents, 'minor-children', 'dependents filed');
      expectEqual(JSON.stringify(record).includes('youngest'), false, 'the conversation note stays on screen');
      expectEqual(record.pins.length, 1, 'the pin kept');
      expectEqual(JSON.stringify(await heldPlan(page)), planBefore, 'the plan untouched');
      await page.getByLabel('Tobacco or nicotine').selectOption('no');
      await page.getByText('An answer changed. Process again.').waitFor();
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-life-intake-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// One person: survivor protection offers the decision and the client notes only.
await check('survivor protection for one person offers the decision and the client notes', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'single-retiree', '/survivor-protection');
  await page.getByRole('button', { name: 'View controls', exact: true }).click();
  const group = page.getByRole('group', { name: 'Survivor protection view' });
  await group.waitFor();
  expectEqual(
    JSON.stringify(await group.getByRole('button').allTextContents()),
    JSON.stringify(['Decision', 'Client notes']),
    'views for one person',
  );
  await group.getByRole('button', { name: 'Client notes' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  await page.locator('[data-training-id="training-life-intake-open"]').click();
  expectEqual(await page.getByLabel('Dependents').inputValue(), 'none', 'nobody depends on a single retiree');
  await page
    .getByText(
      'The household below is read from the open plan. Nothing is filed until this plan sits in a client folder in your Agency Root.',
    )
    .waitFor();
  expectEqual(await page.getByRole('button', { name: 'File with the client' }).isDisabled(), true, 'no filing');
  await page.getByTestId('life-process').click();
  await page.getByTestId('life-initial-read').getByText('Not framed yet').first().waitFor();
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The long-term-care room's reference: the national table from the built-in tables, and
// a household's own figure taking over the setting it names, then handing it back.
await check('long-term care reference: national costs, a household figure in use and cleared again', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/ltc-funding');
  const reference = page.locator('#ltc-reference');
  await reference.getByText('Cost and coverage reference').waitFor({ timeout: 30000 });
  const tables = coreValue('builtInCareTables', {}).careCosts;
  await reference.getByText('What care actually costs').click();
  const costs = reference.getByTestId('ltc-costs');
  for (const s of tables.CARE_COST_SETTINGS) await costs.getByText(s.label, { exact: true }).waitFor();
  await costs.getByText('the survey publishes no annual figure').waitFor();
  await costs.getByText(/^Where you live matters more than anything else here\./).waitFor();
  const regional = reference.getByTestId('ltc-regional-cost');
  await regional.getByText('What care costs where they live').click();
  const table = regional.getByTestId('regional-cost-table');
  await table.waitFor();
  const plan = await heldPlan(page);
  expectEqual(
    await table.locator('th').nth(4).textContent(),
    `This practice (${plan.taxes.state})`,
    'practice column names the state',
  );
  const row = (setting) => table.locator(`tr[data-setting="${setting}"]`);
  const inUse = (household) =>
    coreValue('resolveAllCareCosts', { household, firm: [], state: plan.taxes.state }).find(
      (r) => r.setting === 'nursingPrivate',
    );
  expectEqual(
    await row('nursingPrivate').getByTestId('in-use').textContent(),
    `$${inUse([]).annual.toLocaleString('en-US')}`,
    'national figure in use',
  );
  expectEqual(await row('adultDay').getByTestId('in-use').textContent(), '—', 'adult day care has no figure');
  const field = row('nursingPrivate').getByLabel('Nursing home, private room, this household');
  await field.fill('150000');
  await field.press('Enter');
  const withFigure = await heldPlanWhere(
    page,
    (p) => p.ltcRegionalCosts.some((r) => r.setting === 'nursingPrivate' && r.annual === 150000),
    'the household figure',
  );
  expectEqual(
    withFigure.ltcRegionalCosts.find((r) => r.setting === 'nursingPrivate').vintage,
    '2025 survey',
    'vintage',
  );
  await row('nursingPrivate').getByText('This household', { exact: true }).waitFor();
  expectEqual(await row('nursingPrivate').getByTestId('in-use').textContent(), '$150,000', 'household figure in use');
  // With no practice folder, a practice figure has nowhere to go.
  const practice = row('assistedLiving').getByLabel('Assisted living, this practice');
  await practice.fill('90000');
  await practice.press('Enter');
  await regional.getByText('No agency workspace is open, so there is nowhere to record a practice figure.').waitFor();
  writeFileSync(new URL('vel-ltc-reference.png', artefacts), await page.screenshot({ fullPage: true }));
  await field.fill('0');
  await field.press('Enter');
  await heldPlanWhere(
    page,
    (p) => !p.ltcRegionalCosts.some((r) => r.setting === 'nursingPrivate'),
    'the figure removed',
  );
  await row('nursingPrivate')
    .getByText(inUse([]).tier === 'derived' ? 'Derived' : 'National median', { exact: true })
    .waitFor();
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The check-up's quick estimates for a couple with a cash-value policy: the cover each
// spouse's death would need is the core's coarse peak, and keeping the policy against
// surrendering it is ranked as the core ranks the two projections.
await check('the insurance check-up estimates cover and a policy surrender as the core does', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/insurance-checkup', (p) => ({
    ...p,
    policies: p.policies.map((x) => ({ ...x, costBasisTodayDollars: 20000 })),
  }));
  await page.getByTestId('checkup-cover-run').waitFor({ timeout: 30000 });
  const plan = await heldPlan(page);
  const curves = coreValue('solveContingencyNeeds', {
    plan,
    opts: { currentYear: TODAY_YEAR, targetBasis: 'smoothedStandard', granularity: 'coarse', sharedLivingFactor: 1.6 },
  });
  await page.getByTestId('checkup-cover-run').click();
  const cover = page.getByTestId('checkup-cover-answer');
  await cover.waitFor({ timeout: 120000 });
  const peaks = ['primary', 'spouse'].map((id) => curves[id].peakFaceToday);
  if (peaks.some((p) => p > 0)) {
    for (const [i, id] of ['primary', 'spouse'].entries()) {
      const peak = peaks[i];
      const ceiling = curves[id].points.some((p) => p.recommendedFaceToday === peak && p.shortfallInfeasible);
      const amount =
        peak <= 0
          ? 'nothing more than you already hold'
          : `${ceiling ? 'more than ' : ''}$${Math.round(peak).toLocaleString('en-US')}`;
      await cover.getByText(`if ${plan.individuals[i].name} dies first — ${amount}`).waitFor();
    }
  } else {
    await cover.getByText('No additional cover is needed.', { exact: false }).waitFor();
  }

  const policy = plan.policies[0];
  const destination = coreValue('defaultSurrenderDestination', { plan });
  const compared = coreValue('compareSurrender', {
    plan,
    opts: {
      policyId: policy.id,
      destinationAccountId: destination.id,
      assumedOrdinaryTaxRate: 0.24,
      assumedSurrenderChargePct: 0,
    },
    currentYear: TODAY_YEAR,
  });
  const ranking = coreValue('rankOutcomes', {
    options: [
      { key: 'keepPolicy', label: 'Keeping it', summary: compared.keepPolicy, standard: null },
      { key: 'surrender', label: 'Surrendering it', summary: compared.surrender, standard: null },
    ],
  });
  await page.getByTestId('checkup-surrender-run').click();
  const verdict = page.getByTestId('checkup-surrender-answer');
  await verdict.waitFor({ timeout: 60000 });
  const tail = ranking.decidedBySurvival
    ? 'with money that lasts your whole plan, where the other does not.'
    : `$${Math.round(ranking.terminalDelta).toLocaleString('en-US')} better off at the end (investments plus cash value).`;
  await verdict.getByText(`On the numbers alone, ${ranking.winner.label.toLowerCase()} leaves you ${tail}`).waitFor();
  await verdict
    .getByText(`Assumes the money goes into ${destination.description || 'your largest account'},`, {
      exact: false,
    })
    .waitFor();
  writeFileSync(new URL('vel-insurance-checkup-estimates.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The care comparison's market run for one person: the planned market repeats the
// comparison's own figures, and the bad market is the core's comparison with every
// account earning one standard error less.
await check(
  'care funding comparison: the market run repeats the planned figures and prices the bad market',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'single-retiree', '/ltc-funding');
    const run = page.getByTestId('ltc-run');
    await run.waitFor({ timeout: 30000 });
    await run.click();
    const table = page.getByTestId('ltc-comparison-table');
    await table.waitFor({ timeout: 120000 });
    const withCare = await table
      .locator('tr', { has: page.getByRole('rowheader', { name: 'Your standard, extended event', exact: true }) })
      .locator('td')
      .allTextContents();
    await page.getByTestId('ltc-market-run').click();
    const market = page.getByTestId('ltc-market-table');
    await market.waitFor({ timeout: 300000 });
    expectEqual(
      JSON.stringify(await market.locator('thead th').allTextContents()),
      JSON.stringify(['Funding choice', 'Bad market', 'As planned', 'Good market', 'Crash as care starts']),
      'market columns',
    );
    const rows = market.locator('tbody tr');
    expectEqual(await rows.count(), withCare.length, 'one row per option');
    const plan = await heldPlan(page);
    const set = coreValue('ltcFundingOptions', { plan, currentYear: TODAY_YEAR, hybridMultiple: 1.5, rateCards: [] });
    const events = coreValue('careScenarios', { household: plan.ltcRegionalCosts, firm: [], state: plan.taxes.state });
    const scenario = events.find((e) => e.key === 'extended');
    const stdDev =
      plan.settings.monteCarlo.stdDevSource === 'derived'
        ? coreValue('portfolioVolatility', { plan, fallback: plan.settings.monteCarlo.stdDev })
        : plan.settings.monteCarlo.stdDev;
    const bands = coreValue('returnScenarios', { plan, stdDev });
    const perMonth = (annual) => `$${Math.round(annual / 12).toLocaleString('en-US')}/mo`;
    for (let i = 0; i < withCare.length; i++) {
      const cells = rows.nth(i).locator('td');
      const planned = await cells.nth(1).locator('div').first().textContent();
      if (!(withCare[i] === planned || (withCare[i] === 'nothing left over' && planned === '$0/mo')))
        throw new Error(`option ${i}: planned ${planned}, comparison ${withCare[i]}`);
      const bad = coreValue('compareFundingOption', {
        plan,
        option: set.options[i],
        args: {
          currentYear: TODAY_YEAR,
          sharedLivingFactor: 1,
          scenario,
          forIndividual: 'primary',
          careInflationPct: 0.05,
          returnDeltaPct: -bands.stepPct,
        },
      });
      expectEqual(
        await cells.nth(0).locator('div').first().textContent(),
        bad.infeasible ? 'Cannot fund it' : perMonth(bad.standardWithCare),
        `option ${i}: bad market`,
      );
    }
    await page
      .getByText("The smaller figure under each is what would be left at the end of the plan, in today's dollars.")
      .waitFor();
    writeFileSync(new URL('vel-ltc-market.png', artefacts), await page.screenshot({ fullPage: true }));
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check('the benefit table reads the earnings test in the year each early claim begins', async (page) => {
  const consoleErrors = [];
  page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
  await page.setViewportSize({ width: 1280, height: 900 });
  // Lucan (born March 1962) consults at $120,000 a year through 2030, so a claim before
  // full retirement age would have benefits withheld in the years it pays.
  const consulting = {
    kind: 'recurring',
    id: 'e2e-consulting',
    description: 'Consulting',
    attributedTo: 'primary',
    monthlyAmountTodayDollars: 10000,
    startYear: 2026,
    stopYear: 2030,
    escalation: { kind: 'none' },
    taxTreatment: 'ordinary',
    category: 'employment',
  };
  await openExample(page, 'claim-and-convert-couple', '/ss-optimizer', (p) => ({
    ...p,
    income: [...p.income, consulting],
  }));
  await page.getByTestId('claim-details').waitFor();
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('button', { name: 'Full analysis' }).click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  // A claim at 66 years 10 months typed into the two fields is stored in whole months,
  // starting in the month the age is attained.
  await page.getByRole('spinbutton', { name: 'Claim age — years' }).fill('66');
  await page.getByRole('spinbutton', { name: 'Claim age — years' }).press('Tab');
  await page.getByRole('spinbutton', { name: '…and months' }).fill('10');
  await page.getByRole('spinbutton', { name: '…and months' }).press('Tab');
  const stored = await heldPlanWhere(
    page,
    (p) => p.income.some((s) => s.id === 'ss1' && s.ssaClaimAgeMonths === 802),
    'a claim at 66 y 10 m',
  );
  const ss1 = stored.income.find((s) => s.id === 'ss1');
  expectEqual(ss1.ssaClaimAge, 66, 'whole years stored');
  const start = coreValue('calendarYearAtAge', { birthDate: '1962-03-10', birthYear: 1962, age: 802 / 12 });
  expectEqual(ss1.startYear, start.value, 'start year');
  const monthly = coreValue('monthlyBenefitAtAge', { pia: 3000, claimAge: 802 / 12, fra: 67, birthYear: 1962 });
  expectEqual(ss1.monthlyAmountTodayDollars, monthly.value, 'monthly benefit at 66 y 10 m');
  await page.getByRole('button', { name: 'Open', exact: true }).click();
  const table = page.getByTestId('benefit-table');
  await table.waitFor();
  const plan = await heldPlan(page);
  const tests = coreValue('claimTableEarningsTests', { plan, streamId: 'ss1', currentYear: TODAY_YEAR }).filter(
    (t) => t.withheld > 0,
  );
  if (tests.length === 0) throw new Error('the consulting income withholds nothing in any claim year');
  expectEqual(await table.getByTestId('earnings-test-line').count(), tests.length, 'rows with an earnings-test line');
  const note = await table.getByTestId('benefit-table-note').textContent();
  if (!note.includes(` Start year will be set to ${start.value}.`)) throw new Error(`the note reads "${note}"`);
  const compact = (v) => (v >= 1000 ? `$${Math.round(v / 1000)}K` : `$${Math.round(v)}`);
  for (const t of tests) {
    const line = await table.locator(`tr[data-age="${t.age}"]`).getByTestId('earnings-test-line').textContent();
    const wanted = `Earnings test: about ${compact(t.withheld)} withheld in ${t.year}, credited back at FRA.`;
    expectEqual(line.replace(/\s+/g, ' ').trim(), wanted, `claim at ${t.age}`);
  }
  await table.scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-claim-room-earnings-test.png', artefacts), await page.screenshot());
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  'tax workroom intake: answers filed into client.json beside its other keys, readings as the core gives them, a linked folder refused',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Lee');
    const outside = join(home, 'Elsewhere');
    mkdirSync(dir, { recursive: true });
    mkdirSync(outside, { recursive: true });
    symlinkSync(outside, join(root, 'Linked'));
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const plan = JSON.parse(exampleDocument('hsa-hdhp-saver')).plan;
    const planPath = join(dir, 'Lee.velplan.json');
    writeFileSync(planPath, JSON.stringify(plan));
    writeFileSync(join(outside, 'Lee.velplan.json'), JSON.stringify(plan));
    writeFileSync(
      join(dir, 'client.json'),
      JSON.stringify({
        version: 1,
        id: 'velc_lee',
        displayName: 'Lee household',
        assetLocationAnswers: { willingToReposition: 'no' },
      }),
    );
    const stored = () => JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript(
        ([folder, doc]) => {
          if (sessionStorage.getItem('vel-seeded')) return;
          localStorage.setItem('velmoor:agency-workspace:v1', folder);
          localStorage.setItem('velmoor:document:v1', doc);
          sessionStorage.setItem('vel-seeded', '1');
        },
        [root, JSON.stringify({ openDoc: { path: planPath }, plan })],
      );
      await bootToFrame(page, '/roth-conversion');
      // The seeded plan reads as unsaved changes of the household left open.
      await page.getByRole('button', { name: /^Continue with / }).click({ timeout: 30000 });
      const roth = page.getByTestId('client-intake-roth');
      const readings = roth.getByTestId('intake-readings');
      await roth.getByText('Nothing recorded for this client yet.').waitFor({ timeout: 30000 });
      await readings.getByText("Can't say yet").first().waitFor();
      await roth.getByRole('button', { name: 'Edit' }).click();
      await roth
        .getByText('The first band is read from the plan; the questions are what only the household can say.', {
          exact: false,
        })
        .waitFor({ timeout: 30000 });
      await roth.getByLabel('What are they trying to do with conversions?').selectOption('lower-lifetime-tax');
      await roth.getByLabel('A bigger tax bill in a conversion year —').selectOption('fine');
      await roth.getByLabel('Where would the tax on a conversion be paid from?').selectOption('from-the-conversion');
      // Paying out of the conversion is a tension; comfort "no" outranks every other answer.
      await readings.getByText('Paying the tax out of the converted amount shrinks what reaches the Roth').waitFor();
      await roth.getByLabel('A bigger tax bill in a conversion year —').selectOption('no');
      await readings.getByText('They would not accept a larger tax bill in a conversion year').waitFor();
      await roth.getByLabel('Where would the tax on a conversion be paid from?').selectOption('');
      await roth.getByRole('button', { name: 'File with the client' }).click();
      await roth.getByTestId('intake-filed-at').waitFor({ timeout: 30000 });
      const record = stored();
      expectEqual(
        JSON.stringify(record.rothAnswers),
        JSON.stringify({ aim: 'lower-lifetime-tax', bracketComfort: 'no', payTaxFrom: null }),
        'Roth answers filed, the one set back as null',
      );
      expectEqual(JSON.stringify(record.assetLocationAnswers), '{"willingToReposition":"no"}', 'other answers kept');
      expectEqual(`${record.displayName} ${record.id}`, 'Lee household velc_lee', 'record kept');
      writeFileSync(new URL('vel-tax-intake-roth.png', artefacts), await page.screenshot({ fullPage: true }));
      await roth.getByRole('button', { name: 'Done' }).click();
      await roth.getByText('Answers are on file for this client — open to read them back or change them.').waitFor();

      // Asset location reads the plan's accounts as the core does, and the stored answer.
      await goWithin(page, '/asset-location');
      await chooseWorkroomView(page, 'Asset location view', 'Client notes');
      const location = page.getByTestId('client-intake-asset-location');
      const expectedLocation = coreValue('locationReading', { plan });
      await location.getByTestId('intake-on-file').getByText('Answers are on file').waitFor({ timeout: 30000 });
      const locationFit = coreValue('locationFitReading', {
        answers: { willingToReposition: 'no' },
        location: expectedLocation,
      });
      await location.getByText(expectedLocation.rule).waitFor();
      await location.getByText(locationFit.rule).waitFor();

      // Contributions, compact: the money-on-the-table reading is the core's for this plan.
      await goWithin(page, '/contributions');
      const contributions = page.getByTestId('client-intake-contributions');
      await contributions.getByRole('heading', { name: 'Client input' }).waitFor({ timeout: 30000 });
      const onTable = coreValue('contributionReading', { plan });
      await contributions.getByText(onTable.rule).waitFor();
      await contributions.getByRole('button', { name: 'Edit' }).click();
      await contributions.getByLabel('Could they raise what goes in each month?').selectOption('no');
      const cashFit = coreValue('contributionFitReading', { answers: { cashFlowRoom: 'no' }, contribution: onTable });
      await contributions.getByText(cashFit.rule).waitFor();
      await contributions.getByRole('button', { name: 'File with the client' }).click();
      await contributions.getByTestId('intake-filed-at').waitFor({ timeout: 30000 });
      expectEqual(JSON.stringify(stored().contributionAnswers), '{"cashFlowRoom":"no"}', 'contribution answers filed');
      expectEqual(stored().rothAnswers.bracketComfort, 'no', 'Roth answers kept');
      writeFileSync(new URL('vel-tax-intake-contributions.png', artefacts), await page.screenshot({ fullPage: true }));

      // Strategy search: the saved leading row goes to the meeting naming its what-if and
      // quoting the summary of the row with the saved what-if's own ending balance.
      await goWithin(page, '/strategy-search');
      await page.getByTestId('ss-run').click();
      await page.getByTestId('ss-leading').waitFor({ timeout: 180000 });
      await page.getByTestId('ss-save-leading').click();
      await page.getByTestId('ss-saved').waitFor();
      await page.getByTestId('ss-pin').click();
      await page.getByTestId('ss-pinned').waitFor({ timeout: 30000 });
      const saved = (await heldPlan(page)).whatIfs.at(-1);
      const [pinned] = stored().pins;
      expectEqual(
        JSON.stringify([pinned.featureId, pinned.route, pinned.whatIfId, pinned.audience]),
        JSON.stringify(['strategy-search', '/strategy-search', saved.id, 'advisor-only']),
        'meeting pin',
      );
      if (
        !pinned.summary.includes(
          `it left $${Math.round(saved.stamp.terminalBalance / 1000).toLocaleString('en-US')},000`,
        )
      )
        throw new Error(`pin summary: ${pinned.summary}`);
      expectEqual(stored().rothAnswers.bracketComfort, 'no', 'answers kept by the pin');
      writeFileSync(new URL('vel-strategy-search-pinned.png', artefacts), await page.screenshot({ fullPage: true }));
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);

      // The same plan opened through a client folder that is a link out of the practice
      // folder: the readings show, nothing is read from or filed into the linked record.
      const outsideRecord = JSON.stringify({ version: 1, id: 'velc_out', rothAnswers: { aim: 'not-sure' } });
      writeFileSync(join(outside, 'client.json'), outsideRecord);
      const linked = await browser.newPage();
      await linked.setViewportSize({ width: 1280, height: 900 });
      await installFolderHost(linked, { home, appData: join(home, '.appdata') });
      await linked.addInitScript(
        ([folder, doc]) => {
          localStorage.setItem('velmoor:agency-workspace:v1', folder);
          localStorage.setItem('velmoor:document:v1', doc);
        },
        [root, JSON.stringify({ openDoc: { path: join(root, 'Linked', 'Lee.velplan.json') }, plan })],
      );
      await bootToFrame(linked, '/roth-conversion');
      await linked.getByRole('button', { name: /^Continue with / }).click({ timeout: 30000 });
      const refused = linked.getByTestId('client-intake-roth');
      await refused.getByText('Nothing recorded for this client yet.').waitFor({ timeout: 30000 });
      await refused.getByRole('button', { name: 'Edit' }).click();
      await refused
        .getByText('The reading is from the open plan. Nothing is filed until this plan sits in a client folder', {
          exact: false,
        })
        .waitFor();
      expectEqual(
        await refused.getByRole('button', { name: 'File with the client' }).isDisabled(),
        true,
        'filing refused for a linked folder',
      );
      expectEqual(readFileSync(join(outside, 'client.json'), 'utf8'), outsideRecord, 'the linked record untouched');
      await linked.close();
    } catch (e) {
      writeFileSync(new URL('vel-tax-intake-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The What If Explorer's market tabs and the levers' side panels: the Monte Carlo settings
// are written into the plan and answered after the pause; the backtest's pills, worst case
// and footer are the core's for the mix on screen; the rate model and a saved scenario.
await check('what if explorer: monte carlo, historical backtest, rate model and saved scenarios', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1400, height: 1000 });
  await openExample(page, 'comprehensive-couple', '/what-if?tab=monteCarlo');
  await page.getByRole('region', { name: 'Monte Carlo', exact: true }).waitFor();
  expectEqual(await page.getByLabel('Scenario type').inputValue(), 'monteCarlo', 'the address opens Monte Carlo');
  await page.getByText(/^Probability of success: \d+%$/).waitFor({ timeout: 90000 });
  await page.getByRole('region', { name: 'Monte Carlo — Net Worth Percentile Bands' }).waitFor();
  // Three changes inside the pause, written into the plan's settings.
  await page.getByRole('button', { name: 'Aggressive 80/20' }).click();
  await page.getByLabel('Number of Paths', { exact: true }).selectOption('250');
  await page.getByRole('button', { name: 'Normal (bell curve)' }).click();
  await page.getByText('This is the weaker model.', { exact: false }).waitFor();
  const mc = (await heldPlanWhere(page, (p) => p.settings.monteCarlo.returnModel === 'normal', 'the normal model'))
    .settings.monteCarlo;
  expectEqual(mc.nPaths, 250, 'paths written');
  expectEqual(mc.allocation.stocks, 0.8, 'allocation written');
  await page.getByText(/^Probability of success: \d+%$/).waitFor({ timeout: 90000 });
  await page.getByRole('button', { name: 'Show year-by-year of the P10 (worst-case) sample path' }).click();
  await page.getByRole('table', { name: 'P10 sample path' }).waitFor();
  writeFileSync(new URL('vel-whatif-monte-carlo.png', artefacts), await page.screenshot({ fullPage: true }));

  await page.getByLabel('Scenario type').selectOption('historical');
  await page.waitForURL((u) => new URL(u).searchParams.get('tab') === 'historical');
  const plan = await heldPlan(page);
  const backtest = (stocks, bonds) =>
    coreValue('backtestTab', {
      plan,
      currentYear: TODAY_YEAR,
      allocation: { stocks, bonds, cash: Math.max(0, 1 - stocks - bonds) },
      seriesId: '',
    });
  const region = page.getByRole('region', { name: 'Historical backtest' });
  const first = backtest(0.6, 0.4);
  expectEqual(first.status, 'ok', 'the example has cohorts');
  await region.getByText(first.footer, { exact: true }).waitFor({ timeout: 60000 });
  await region
    .getByText(
      `${first.survivedCount} of ${first.cohortCount} · ${Math.round(first.survivalRate * 100)}% · cohorts kept savings alive the full horizon`,
      {
        exact: true,
      },
    )
    .waitFor();
  if (first.worstCase) await region.getByText(first.worstCase.text, { exact: true }).waitFor();
  const rows = region.getByRole('table', { name: 'The five worst cohorts' }).locator('tbody tr');
  expectEqual(await rows.count(), first.worstRows.length, 'worst rows');
  expectEqual(
    (await rows.first().locator('td').first().textContent()).trim(),
    String(first.worstRows[0].startYear),
    'worst first',
  );
  writeFileSync(new URL('vel-whatif-historical.png', artefacts), await page.screenshot({ fullPage: true }));
  // Stocks to 80 % with bonds at 40 %: bonds give way to 20 %, cash stays 0.
  const stocks = region.getByLabel('Stocks', { exact: true });
  await stocks.fill('80');
  await stocks.press('Enter');
  await region.getByText('Cash 0%', { exact: true }).waitFor();
  expectEqual(await region.getByLabel('Bonds', { exact: true }).inputValue(), '20', 'bonds give way');
  const aggressive = backtest(0.8, 0.2);
  await region
    .getByText(
      `${aggressive.floorHeldCount} of ${aggressive.cohortCount} · ${Math.round(aggressive.floorHoldRate * 100)}% · cohorts covered essential spending every year`,
      {
        exact: true,
      },
    )
    .waitFor({ timeout: 60000 });
  expectEqual(
    await region.getByRole('button', { name: 'Aggressive 80/20' }).getAttribute('aria-pressed'),
    'true',
    'preset selected',
  );

  await page.getByLabel('Scenario type').selectOption('levers');
  const model = coreValue('rateModel', { plan: await heldPlan(page) });
  await page.getByRole('button', { name: /^Rate Model/ }).click();
  const card = page.getByRole('region', { name: 'Rate Model' });
  await card.getByText('Rate Model — currently active').waitFor();
  await card
    .getByText(`${(model.inflation.rate * 100).toFixed(2)}%`, { exact: true })
    .first()
    .waitFor();
  expectEqual(await card.locator('li').count(), model.overrides.length, 'per-account overrides');
  const saved = page.getByRole('region', { name: 'Saved scenarios and policy assumptions' });
  await saved.getByRole('button', { name: /Saved scenarios and policy assumptions/ }).click();
  await saved.getByLabel('Social Security COLA', { exact: true }).fill('0.04');
  await page.getByText('Asking:', { exact: true }).waitFor();
  await saved.getByLabel('Scenario name').fill('High COLA <b>test</b>');
  await saved.getByLabel('Scenario name').press('Enter');
  await saved.getByText('High COLA <b>test</b>', { exact: true }).waitFor();
  const stored = JSON.parse(await page.evaluate(() => localStorage.getItem('velmoor:scenario-set:v1')));
  expectEqual(stored.overlays.at(-1).levers.ssCola, 0.04, 'overlay stored with its levers');
  writeFileSync(new URL('vel-whatif-levers-panels.png', artefacts), await page.screenshot({ fullPage: true }));
  await page.getByRole('button', { name: 'Reset to plan' }).click();
  await saved.getByRole('button', { name: 'Load' }).last().click();
  expectEqual(await saved.getByLabel('Social Security COLA', { exact: true }).inputValue(), '0.04', 'loaded');
  await saved.getByRole('button', { name: 'Delete scenario High COLA <b>test</b>' }).click();
  expectEqual(await saved.getByText('High COLA <b>test</b>', { exact: true }).count(), 0, 'deleted at once');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// The ladder in a client folder: the stored order (less a deleted what-if) with each
// rung's answer as the core gives it, moves and pins written to the client record.
await check(
  'the scenario ladder keeps a household’s order and pins in the client record, and drops a deleted what-if',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1300, height: 1000 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const practice = join(home, 'Practice');
    const now = new Date();
    const client = coreValue('exampleClients', { nowMs: now.getTime() }).clients[0];
    const dir = join(practice, client.folder);
    mkdirSync(dir, { recursive: true });
    const recordPath = join(dir, 'client.json');
    writeFileSync(recordPath, JSON.stringify({ ...client.record, ladder: ['w2', 'gone', 'w1', 'w3'] }, null, 2));
    const { plan: couple } = coreValue('buildExamplePlan', { id: 'comprehensive-couple', now: now.toISOString() });
    const stamp = {
      savedAt: '2026-01-05',
      planHash: 'earlier',
      depletionAge: null,
      terminalBalance: 1,
      peakNetWorth: 1,
    };
    const whatIf = (id, name, changes) => ({
      id,
      name,
      description: '',
      createdAt: '2026-01-05T10:00:00.000Z',
      changes,
      stamp,
    });
    const plan = {
      ...couple,
      accounts: { ...couple.accounts, cards: [], bankAccounts: [] },
      whatIfs: [
        whatIf('w1', 'What if we fix the roof?', [
          { kind: 'oneTimeExpense', year: 2031, amount: 60000, label: 'Roof' },
        ]),
        whatIf('w2', 'What if we travel more?', [{ kind: 'spendingChange', pct: 10 }]),
        whatIf('w3', 'What if we sell the lake house?', [
          { kind: 'sellProperty', propertyId: 'no-such-home', saleYear: 2040 },
        ]),
      ],
    };
    const planPath = join(dir, 'comprehensive-couple.velplan.json');
    writeFileSync(
      planPath,
      coreValue('planFileText', { plan, exportedAt: now.toISOString(), refDataFingerprint: null, stamp: true }).text,
    );
    const stored = () => JSON.parse(readFileSync(recordPath, 'utf8'));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript(
        ({ doc, folder }) => {
          if (sessionStorage.getItem('vel-test-seeded')) return;
          localStorage.setItem('velmoor:document:v1', JSON.stringify(doc));
          localStorage.setItem('velmoor:agency-workspace:v1', folder);
          sessionStorage.setItem('vel-test-seeded', '1');
        },
        { doc: { openDoc: { path: planPath }, plan }, folder: practice },
      );
      await bootToFrame(page, '/scenario-ladder');
      // The seeded plan reads as unsaved changes of the household left open.
      await page.getByRole('button', { name: /^Continue with / }).click({ timeout: 30000 });
      const rungs = page.getByTestId('ladder-rung');
      await rungs.nth(2).waitFor({ timeout: 30000 });
      expectEqual(await rungs.count(), 3, 'rungs without the deleted what-if');
      const held = await heldPlan(page);
      const options = {
        originYear: coreValue('firstSimulatedYear', { plan: held, currentYear: TODAY_YEAR }),
        currentYear: TODAY_YEAR,
      };
      const lineOf = (w) => {
        const r = coreValue('answerWhatIf', { plan: held, changes: w.changes, options });
        if (!r.ok) return r.refusals[0].reason;
        return `Money lasts: ${coreValue('formatMoneyLasts', { moneyLasts: r.answer.scenario.moneyLasts })} — ${r.answer.verdictLine}`;
      };
      const [w1, w2, w3] = held.whatIfs;
      await page.waitForFunction(
        () =>
          ![...document.querySelectorAll('[data-testid=ladder-line]')].some((e) => e.textContent.includes('Working')),
      );
      expectEqual(
        JSON.stringify(await page.getByTestId('ladder-line').allInnerTexts()),
        JSON.stringify([lineOf(w2), lineOf(w1), lineOf(w3)]),
        'answer lines in stored order',
      );
      // The refused rung: its reason, no badge, no pin.
      expectEqual(await rungs.nth(2).getByTestId('ladder-verdict').count(), 0, 'refused badge');
      expectEqual(
        await rungs
          .nth(2)
          .getByRole('button', { name: /^Pin to meeting/ })
          .count(),
        0,
        'refused pin',
      );
      expectEqual(await page.getByRole('button', { name: `Move up: ${w2.name}` }).isDisabled(), true, 'first up');
      expectEqual(await page.getByRole('button', { name: `Move down: ${w3.name}` }).isDisabled(), true, 'last down');
      expectEqual(await page.getByLabel('Add a saved question to the ladder').count(), 0, 'add form with all on');
      writeFileSync(new URL('vel-scenario-ladder.png', artefacts), await page.screenshot({ fullPage: true }));

      // A move writes the shown list: the deleted what-if leaves storage too.
      await page.getByRole('button', { name: `Move down: ${w2.name}` }).click();
      for (let i = 0; i < 100 && JSON.stringify(stored().ladder) !== '["w1","w2","w3"]'; i++)
        await page.waitForTimeout(100);
      expectEqual(JSON.stringify(stored().ladder), '["w1","w2","w3"]', 'stored order');
      await rungs.first().getByText(`1. ${w1.name}`).waitFor();

      // A pin carries the what-if's id into the record.
      await page.getByRole('button', { name: `Pin to meeting: ${w1.name}` }).click();
      for (let i = 0; i < 100 && !(stored().pins ?? []).some((p) => p.whatIfId === 'w1'); i++)
        await page.waitForTimeout(100);
      const pin = (stored().pins ?? []).find((p) => p.whatIfId === 'w1');
      expectEqual(pin?.featureId, 'but-what-if', 'pinned feature');
      expectEqual(pin?.summary, lineOf(w1), 'pin summary');

      // Removed, the what-if is offered again below, and added back at the end.
      await page.getByRole('button', { name: `Remove from ladder: ${w1.name}` }).click();
      await page.getByLabel('Add a saved question to the ladder').selectOption('w1');
      await page.getByRole('button', { name: 'Add to ladder' }).click();
      await rungs.nth(2).getByText(`3. ${w1.name}`).waitFor();
      for (let i = 0; i < 100 && JSON.stringify(stored().ladder) !== '["w2","w3","w1"]'; i++)
        await page.waitForTimeout(100);
      expectEqual(JSON.stringify(stored().ladder), '["w2","w3","w1"]', 'stored after add');
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-scenario-ladder-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// Presentation mode, switched on from the client record, hides the overview's adviser
// controls (the view-controls drawer, quick edit) and is ended from the top bar.
await check('zazeraz overview while presenting hides its controls; the top bar ends it', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
  const root = join(home, 'Practice');
  const dir = join(root, 'Okafor');
  mkdirSync(dir, { recursive: true });
  const consoleErrors = collectConsoleErrors(page);
  writeFileSync(join(dir, 'Okafor.velplan.json'), JSON.stringify(JSON.parse(exampleDocument('pension-couple')).plan));
  writeFileSync(join(dir, 'client.json'), JSON.stringify({ version: 1, id: 'velc_okafor' }));
  const firm = () => {
    const file = join(root, '_Vel', 'firm', 'firm.json');
    return existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : {};
  };
  try {
    await installFolderHost(page, { home, appData: join(home, '.appdata') });
    await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
    await bootToFrame(page, '/agency-catalog');
    const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
    await rows.first().waitFor({ timeout: 30000 });
    await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
    const ask = page.getByRole('button', { name: 'Open this client' });
    await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
    if (await ask.count()) await ask.click();
    await page.getByTestId('room-meeting').waitFor({ timeout: 30000 });

    await goTo(page, '/zazeraz');
    await page.getByTestId('zazeraz-screen').waitFor({ timeout: 30000 });
    await page.getByRole('button', { name: /View controls/ }).waitFor();

    await goTo(page, '/agency-client');
    await page.getByRole('button', { name: 'Start presentation' }).click({ timeout: 30000 });
    await page.locator('html[data-presenting="1"]').waitFor({ timeout: 10000 });
    for (let i = 0; i < 50 && firm().presentationMode !== true; i++) await page.waitForTimeout(100);
    expectEqual(firm().presentationMode, true, 'presentation stored in the firm settings');

    await goTo(page, '/zazeraz');
    await page.getByTestId('zazeraz-screen').waitFor({ timeout: 30000 });
    await page.getByTestId('zazeraz-year').waitFor();
    expectEqual(await page.getByRole('button', { name: /View controls/ }).count(), 0, 'view controls while presenting');
    writeFileSync(new URL('vel-zazeraz-presenting.png', artefacts), await page.screenshot({ fullPage: true }));

    await page.getByRole('button', { name: 'Exit presentation' }).click();
    await page.locator('html[data-presenting="1"]').waitFor({ state: 'detached', timeout: 10000 });
    await page.getByRole('button', { name: /View controls/ }).waitFor();
    expectEqual(firm().presentationMode, false, 'presentation ended in the firm settings');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  } catch (e) {
    writeFileSync(new URL('vel-zazeraz-presenting-failed.png', artefacts), await page.screenshot({ fullPage: true }));
    throw e;
  } finally {
    rmSync(home, { recursive: true, force: true });
  }
});

await check(
  'meeting boards: the scenario stack and its revision, a decision recorded, the combination search, the year alternative and the meeting packet',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Lee');
    mkdirSync(dir, { recursive: true });
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const at = '2026-03-02T10:00:00.000Z';
    const whatIf = (id, name, changes) => ({
      id,
      name,
      description: '',
      createdAt: at,
      changes,
      stamp: { savedAt: at, planHash: 'earlier', depletionAge: null, terminalBalance: 1, peakNetWorth: 1 },
    });
    const plan = JSON.parse(exampleDocument('single-retiree')).plan;
    plan.whatIfs = [
      whatIf('w1', 'Spend 10% less', [{ kind: 'spendingChange', pct: -10 }]),
      whatIf('w2', 'Roof in 2031', [{ kind: 'oneTimeExpense', year: 2031, amount: 40000, label: 'Roof' }]),
      // Sets the same thing as w1: every set holding both is skipped.
      whatIf('w3', 'Spend 5% less', [{ kind: 'spendingChange', pct: -5 }]),
    ];
    writeFileSync(join(dir, 'Lee.velplan.json'), JSON.stringify(plan));
    const recordPath = join(dir, 'client.json');
    writeFileSync(recordPath, JSON.stringify({ version: 1, id: 'velc_lee', ltcStage: 'needs-analysis' }));
    const stored = () => JSON.parse(readFileSync(recordPath, 'utf8'));
    const until = async (test, what) => {
      for (let i = 0; i < 150 && !test(stored()); i++) await page.waitForTimeout(100);
      if (!test(stored())) throw new Error(`not stored: ${what}`);
    };
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-catalog');
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.first().waitFor({ timeout: 30000 });
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();

      // The stack: one scenario on the table, read together, saved with revision 1.
      const stack = page.getByRole('region', { name: 'Scenarios on the table' });
      const result = stack.getByTestId('stack-result');
      await result.getByText('Current plan only').waitFor({ timeout: 30000 });
      await stack.getByLabel('Enable Spend 10% less').check();
      await result.getByText('1 scenario enabled').waitFor();
      await result.getByText('Money lasts').waitFor({ timeout: 30000 });
      await until((r) => r.scenarioStackRevision === 1, 'first arrangement');
      expectEqual(
        JSON.stringify(stored().scenarioStack),
        JSON.stringify([
          { whatIfId: 'w1', enabled: true },
          { whatIfId: 'w2', enabled: false },
          { whatIfId: 'w3', enabled: false },
        ]),
        'stack stored',
      );
      // It is an item of the running order.
      const agenda = page.getByRole('region', { name: 'Agenda and meeting material' });
      await agenda.getByTestId('agenda-row').getByText('Scenario · 1 change').waitFor({ timeout: 30000 });
      // Two scenarios setting the same thing are not combined.
      await stack.getByLabel('Enable Spend 5% less').check();
      await result.getByText('Resolve overlapping instructions').waitFor({ timeout: 30000 });
      await until((r) => r.scenarioStackRevision === 2, 'second arrangement');
      await stack.getByLabel('Enable Spend 5% less').uncheck();
      await until((r) => r.scenarioStackRevision === 3, 'third arrangement');
      // Another window arranges the stack meanwhile: this view's arrangement is refused, not written over it.
      writeFileSync(recordPath, JSON.stringify({ ...stored(), scenarioStackRevision: 9 }));
      await stack.getByLabel('Enable Roof in 2031').check();
      await stack
        .getByRole('alert')
        .getByText(
          'Save failed. Nothing was changed. This scenario stack changed in another window. Reload it before saving your arrangement.',
        )
        .waitFor({ timeout: 30000 });
      expectEqual(stored().scenarioStack[1].enabled, false, 'the other window’s stack kept');
      await stack.getByRole('button', { name: 'Dismiss save error' }).click();
      // The refusal read the household again: the next arrangement is made from revision 9.
      await stack.getByLabel('Enable Roof in 2031').uncheck();
      await until((r) => r.scenarioStackRevision === 10, 'arrangement after reading again');
      writeFileSync(new URL('vel-meeting-stack.png', artefacts), await stack.screenshot());

      // The decision board: approval recorded with a note, its tasks and agreed version kept.
      const decision = page.getByRole('region', { name: 'Scenario conversation' });
      await decision.getByLabel('Question on the plan').selectOption('w1');
      await decision.getByLabel('Approve for implementation').check();
      await decision.getByLabel('Reason, concern, or follow-up').fill('Agreed <b>at the table</b>');
      await decision.getByRole('button', { name: 'Approve and create implementation work' }).click();
      await decision
        .getByText('Last response: Approve for implementation · Agreed <b>at the table</b>', { exact: true })
        .waitFor({ timeout: 30000 });
      await decision.getByRole('button', { name: 'Decision recorded' }).waitFor();
      const record = stored();
      expectEqual(
        JSON.stringify(record.implementationTasks.map((t) => [t.id, t.sourceScenarioName])),
        JSON.stringify([['scenario-w1-0', 'Spend 10% less']]),
        'task stored',
      );
      expectEqual(record.agreedPlanVersions.length, 1, 'agreed version');
      expectEqual(record.scenarioResponses[0].agreedPlanVersionId, record.agreedPlanVersions[0].id, 'linked');
      await page
        .getByRole('region', { name: 'Meeting milestones' })
        .getByText(/^Client agreed · \d{4}-\d{2}-\d{2}$/)
        .waitFor({ timeout: 30000 });
      await decision.scrollIntoViewIfNeeded();
      writeFileSync(new URL('vel-meeting-decision.png', artefacts), await page.screenshot({ fullPage: true }));

      // Plan: the combination search runs in the background, then a row becomes the stack.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'Plan', exact: true }).click();
      const search = page.getByRole('region', { name: 'Search the saved possibilities' });
      // "Testing…" may last a moment only: a watcher notes whether the button ever read it.
      await page.evaluate(() => {
        window.velSawTesting = false;
        new MutationObserver(() => {
          if ([...document.querySelectorAll('button')].some((b) => b.textContent === 'Testing…'))
            window.velSawTesting = true;
        }).observe(document.body, { subtree: true, childList: true, characterData: true });
      });
      await search.getByRole('button', { name: 'Run combination search' }).click();
      await search
        .getByTestId('combination-summary')
        .getByText('5 scenario sets calculated · 2 conflicting sets skipped · all sets covered')
        .waitFor({ timeout: 30000 });
      expectEqual(await page.evaluate(() => window.velSawTesting), true, 'the search showed "Testing…"');
      const found = search.getByTestId('combination-row');
      expectEqual(await found.count(), 5, 'best five');
      const names = await found.first().locator('span.font-medium').innerText();
      await found.first().getByRole('button', { name: 'Use stack' }).click();
      await found.first().getByRole('button', { name: 'Use stack', pressed: true }).waitFor({ timeout: 30000 });
      const byName = Object.fromEntries(plan.whatIfs.map((w) => [w.name, w.id]));
      expectEqual(
        JSON.stringify(stored().scenarioStack),
        JSON.stringify(names.split(' + ').map((n) => ({ whatIfId: byName[n], enabled: true }))),
        'searched stack stored',
      );
      writeFileSync(new URL('vel-plan-combinations.png', artefacts), await page.screenshot({ fullPage: true }));

      // Capture: the care card shows the sales-cycle stage the workroom stored.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'Capture', exact: true }).click();
      await page
        .getByTestId('protection-long-term-care')
        .getByTestId('sales-stage')
        .getByText('Needs analysis')
        .waitFor();

      // This year: an alternative is confirmed only with its evidence.
      await page.getByTestId('practice-sidebar').getByRole('link', { name: 'This year', exact: true }).click();
      const year = new Date().getFullYear();
      const alt = page.getByRole('region', { name: `Compare one ${year} alternative` });
      await alt.getByLabel('Alternative name').fill('Smaller Roth conversion');
      await alt.getByLabel('Alternative and expected effect').fill('Convert $20,000 instead of $40,000.');
      await alt.getByLabel('Decision').selectOption('confirmed');
      await alt.getByText('Add the verification source before confirming this alternative.').waitFor();
      expectEqual(await alt.getByRole('button', { name: 'Save alternative' }).isDisabled(), true, 'no evidence');
      await alt.getByLabel('Verification evidence').fill('Tax preparer note of 2 March');
      await alt.getByRole('button', { name: 'Save alternative' }).click();
      await alt.getByRole('button', { name: 'Generate client page' }).waitFor({ timeout: 30000 });
      expectEqual(stored().annualAlternatives[0].id, `annual-alternative-${year}`, 'alternative stored');
      writeFileSync(new URL('vel-year-alternative.png', artefacts), await alt.screenshot());

      // The client record's meeting packet opens in the viewer and is filed in the client's snapshot.
      await goTo(page, '/agency-client');
      await page.getByRole('button', { name: 'Prepare meeting packet' }).click({ timeout: 30000 });
      await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
      let filed = [];
      for (let i = 0; i < 150 && filed.length === 0; i++) {
        await page.waitForTimeout(100);
        const snaps = join(dir, 'snapshots');
        filed = existsSync(snaps)
          ? readdirSync(snaps).flatMap((s) => {
              const m = join(snaps, s, 'manifest.json');
              return existsSync(m) ? JSON.parse(readFileSync(m, 'utf8')).documents : [];
            })
          : [];
      }
      expectEqual(JSON.stringify(filed.map((d) => d.title)), '["Meeting Packet"]', 'packet filed');
      await page.waitForTimeout(1500);
      writeFileSync(new URL('vel-meeting-packet.png', artefacts), await page.screenshot());
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-meeting-boards-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// Compare's plan files, answered by the folder host: a scenario-set member beside the
// open plan, a recent plan, one that cannot be read, and one chosen in the file dialog.
// Each loaded plan joins the comparison and is projected from this calendar year. The
// files sit in a client folder of the practice folder: a plan outside it is not
// reopened at start-up, and without a practice folder the app first asks for one.
await check(
  'Compare loads plans from the scenario set, the recent list and the file dialog, and names a file it cannot open',
  async (page) => {
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    await page.setViewportSize({ width: 1400, height: 1000 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const practice = join(home, 'Practice');
    const plans = join(practice, 'Lee household');
    mkdirSync(plans, { recursive: true });
    const now = new Date().toISOString();
    const { plan: couple } = coreValue('buildExamplePlan', { id: 'comprehensive-couple', now });
    const base = { ...couple, accounts: { ...couple.accounts, cards: [], bankAccounts: [] } };
    const variant = (planName, horizonYears) => ({
      ...base,
      meta: { ...base.meta, planName },
      retirement: { ...base.retirement, horizonYears },
    });
    const files = {
      base: [join(plans, 'Base.velplan.json'), base],
      member: [join(plans, 'Downsized.velplan.json'), variant('Downsized home', 28)],
      recent: [join(plans, 'Part-time.velplan.json'), variant('Part-time years', 25)],
      picked: [join(plans, 'Picked.velplan.json'), variant('Picked from the dialog', 20)],
    };
    for (const [path, plan] of Object.values(files))
      writeFileSync(
        path,
        coreValue('planFileText', { plan, exportedAt: now, refDataFingerprint: null, stamp: true }).text,
      );
    const broken = join(plans, 'Broken.velplan.json');
    writeFileSync(broken, '{ not a plan');
    const setPath = coreValue('scenarioSetPathFor', { path: files.base[0] }).path;
    const set = {
      schemaVersion: 1,
      setName: 'Scenarios',
      baseId: 'base',
      members: [
        { id: 'base', path: files.base[0], displayName: 'Base' },
        { id: 'downsized', path: files.member[0], displayName: 'Downsized' },
      ],
    };
    writeFileSync(setPath, coreValue('scenarioSetFileText', { set }).text);
    const recentList = [
      { path: files.recent[0], name: 'Part-time', accessedAt: now, lastSaved: null },
      { path: broken, name: 'Broken', accessedAt: now, lastSaved: null },
    ];
    let pick = () => null;
    try {
      const asked = await installFolderHost(page, { home, appData: join(home, '.appdata'), pick: () => pick() });
      await page.addInitScript(
        ({ doc, recent, folder }) => {
          if (sessionStorage.getItem('vel-test-seeded')) return;
          localStorage.setItem('velmoor:document:v1', JSON.stringify(doc));
          localStorage.setItem('velmoor:recent-plans:v1', JSON.stringify(recent));
          localStorage.setItem('velmoor:agency-workspace:v1', folder);
          sessionStorage.setItem('vel-test-seeded', '1');
        },
        { doc: { openDoc: { path: files.base[0] }, plan: base }, recent: recentList, folder: practice },
      );
      await bootToFrame(page, '/compare');
      // The seeded plan reads as unsaved changes of the household left open.
      await page.getByRole('button', { name: /^Continue with / }).click({ timeout: 30000 });
      await page.getByRole('heading', { name: 'Compare plans' }).waitFor();
      const headers = () =>
        page
          .getByTestId('compare-metrics')
          .locator('thead th')
          .allInnerTexts()
          .then((t) => t.map((x) => x.trim()));
      const yearsSimulated = () =>
        page
          .getByRole('row', { name: /^Years simulated/ })
          .getByRole('cell')
          .allInnerTexts();
      const years = (plan) =>
        String(
          coreValue('simulate', { plan, options: { currentYear: TODAY_YEAR, validateInput: false } }).yearResults
            .length,
        );

      // The set's other member is offered (not the open plan's own file) and loads into the results.
      await page.getByText('Saved scenario set', { exact: true }).waitFor({ timeout: 30000 });
      await page.getByRole('button', { name: /^Downsized\s*Saved scenario file$/ }).click();
      await page.getByTestId('compare-metrics').waitFor({ timeout: 30000 });
      expectEqual(
        JSON.stringify(await headers()),
        JSON.stringify(['Metric', base.meta.planName, 'Downsized home']),
        'set',
      );
      expectEqual(
        JSON.stringify(await yearsSimulated()),
        JSON.stringify([years(base), years(files.member[1])]),
        'years simulated from this calendar year',
      );

      // Back to the choice: the member is now a loaded plan, and the recent plan loads too.
      await chooseWorkroomView(page, 'Compare plans view', 'Choose plans');
      await page.getByLabel('Include Downsized home in comparison').waitFor();
      expectEqual(await page.getByText('Saved scenario set', { exact: true }).count(), 0, 'set member listed again');
      await page.getByRole('button', { name: /^Part-time\s*Open for this comparison$/ }).click();
      await page.getByTestId('compare-metrics').waitFor();
      expectEqual((await headers()).at(-1), 'Part-time years', 'recent plan column');

      // A recent file that is not a plan: named in the error line, the selection kept.
      await chooseWorkroomView(page, 'Compare plans view', 'Choose plans');
      await page.getByText('3 selected').waitFor();
      await page.getByRole('button', { name: /^Broken\s*Open for this comparison$/ }).click();
      const alert = page.getByRole('alert').filter({ hasText: 'Could not open "Broken": ' });
      await alert.waitFor();
      await page.getByText('3 selected').waitFor();
      writeFileSync(new URL('vel-compare-files-error.png', artefacts), await page.screenshot({ fullPage: true }));

      // A cancelled dialog changes nothing; a chosen file joins the comparison.
      await page.getByRole('button', { name: 'Browse for a plan file…' }).click();
      await page.getByRole('button', { name: 'Browse for a plan file…' }).waitFor();
      expectEqual(asked.filter((c) => c === 'plugin:dialog|open').length, 1, 'dialog opened');
      await page.getByText('3 selected').waitFor();
      pick = () => files.picked[0];
      await page.getByRole('button', { name: 'Browse for a plan file…' }).click();
      await page.getByTestId('compare-metrics').waitFor();
      expectEqual(
        JSON.stringify(await headers()),
        JSON.stringify(['Metric', base.meta.planName, 'Downsized home', 'Part-time years', 'Picked from the dialog']),
        'four plans',
      );
      expectEqual((await yearsSimulated()).at(-1), years(files.picked[1]), 'picked plan years');
      writeFileSync(new URL('vel-compare-files.png', artefacts), await page.screenshot({ fullPage: true }));
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } catch (e) {
      writeFileSync(new URL('vel-compare-files-failed.png', artefacts), await page.screenshot({ fullPage: true }));
      throw e;
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The Client Question screen's walkthrough button for the two how-to questions: each
// lesson starts on the user's own plan, waits on what the user must do, and runs to its
// last step; the changes the user makes on the way are in the plan afterwards.
await check(
  'the how-to questions start their walkthroughs, which run to the last step on the open plan',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1200, height: 900 });
    await openExample(page, 'age-gap-couple', '/assets');
    await page.locator('[data-training-id=training-assets-heading]').waitFor();
    // Drive the guide by hand, so no step moves by itself.
    await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
    const lit = (id) => page.locator(`[data-training-id=${id}].training-highlight`);

    const startFrom = async (question, firstTitle, toolLink = null) => {
      await page.goto(new URL(`/scenario-check?scenario=${question}`, page.url()).href);
      await page.getByRole('heading', { name: 'This is a “how to,” not a number' }).waitFor({ timeout: 30000 });
      if (toolLink) await page.getByRole('link', { name: toolLink }).waitFor();
      const opened = page.waitForEvent('popup');
      await page.getByRole('button', { name: '🎓 Start walkthrough' }).click();
      const guide = await opened;
      await guide.setViewportSize({ width: 420, height: 640 });
      const title = guide.getByTestId('training-guide-step-title');
      await title.filter({ hasText: firstTitle }).waitFor({ timeout: 15000 });
      return { guide, title, next: guide.getByTestId('training-guide-next') };
    };
    const finish = async ({ guide, next }, lessonId, steps) => {
      expectEqual(await next.textContent(), 'Finish', `${lessonId}: last step`);
      expectEqual(
        await guide.getByTestId('training-guide-progress').textContent(),
        `Step ${steps} of ${steps}`,
        `${lessonId}: progress`,
      );
      const closed = guide.waitForEvent('close');
      await next.click({ noWaitAfter: true }).catch((e) => {
        if (!/closed/.test(String(e))) throw e;
      });
      await closed;
      expectEqual(
        await page.evaluate((id) => JSON.parse(localStorage.getItem('velmoor:training-progress:v1'))[id], lessonId),
        'completed',
        `${lessonId}: progress`,
      );
      expectEqual(await page.locator('.training-highlight').count(), 0, `${lessonId}: highlights cleared`);
    };

    // The glidepath: open the first account, tick the glidepath, read where its rates come from.
    const glide = await startFrom('glidepath-allocation', 'A glidepath belongs to an account');
    await page.waitForURL((u) => u.pathname === '/assets');
    await lit('training-assets-heading').waitFor();
    await glide.next.click();
    await glide.title.filter({ hasText: 'Open the first account' }).waitFor();
    await lit('training-assets-investment-section').waitFor();
    const show = page.locator('[data-training-id=training-assets-investment-show]');
    if (await show.count()) await show.click();
    await page.locator('[data-training-id=training-first-account-expand]').click();
    await glide.title.filter({ hasText: 'The Advanced settings' }).waitFor({ timeout: 5000 });
    await lit('training-first-account-advanced').waitFor();
    await glide.next.click();
    await glide.title.filter({ hasText: 'Turn the glidepath on' }).waitFor();
    await page.locator('[data-training-id=training-first-account-advanced] > summary').click();
    await page.locator('[data-training-id=training-first-account-glidepath-toggle]').check();
    await glide.title.filter({ hasText: 'The four numbers' }).waitFor({ timeout: 5000 });
    await lit('training-first-account-glidepath-startage').waitFor();
    const withPath = await heldPlanWhere(page, (p) => !!p.investments[0].glidepath, 'the glidepath');
    expectEqual(
      JSON.stringify(withPath.investments[0].glidepath),
      JSON.stringify({ startAge: 45, startEquityPct: 0.9, endAge: 65, endEquityPct: 0.6 }),
      'the glidepath written into the first account',
    );
    writeFileSync(new URL('vel-walkthrough-glidepath.png', artefacts), await page.screenshot());
    await glide.next.click();
    await glide.title.filter({ hasText: 'Where the rates come from' }).waitFor();
    await page.waitForURL((u) => u.pathname === '/settings');
    await lit('training-settings-asset-class-rates').waitFor();
    await glide.next.click();
    await glide.title.filter({ hasText: 'What the shift does to the odds' }).waitFor();
    await lit('training-montecarlo-panel').waitFor({ timeout: 15000 });
    await finish(glide, 'glidepath-allocation-walkthrough', 7);

    // The guardrails: choose Guyton-Klinger, read its settings, the rails and the story.
    // The question names its dedicated screen as well as the walkthrough.
    const rails = await startFrom(
      'reduce-spending-bad-markets',
      'Where the spending rule lives',
      'Open Withdrawal Strategy guardrails →',
    );
    await page.waitForURL((u) => u.pathname === '/withdrawal-strategy');
    await lit('training-withdrawal-strategy-heading').waitFor();
    await rails.next.click();
    await rails.title.filter({ hasText: 'Choose Guyton-Klinger Guardrails' }).waitFor();
    await lit('training-spending-policy-select').waitFor();
    await page.getByRole('radiogroup', { name: 'Spending policy' }).getByText('Guyton-Klinger Guardrails').click();
    await rails.title.filter({ hasText: 'What fires a cut or a raise' }).waitFor({ timeout: 5000 });
    await lit('training-guardrails-fields').waitFor();
    await heldPlanWhere(page, (p) => p.retirement.spendingPolicy.kind === 'guytonKlinger', 'the guardrail policy');
    writeFileSync(new URL('vel-walkthrough-guardrails.png', artefacts), await page.screenshot());
    await rails.next.click();
    await rails.title.filter({ hasText: 'The cut reaches the whole budget' }).waitFor();
    await rails.next.click();
    await rails.title.filter({ hasText: 'Read the rails in dollars' }).waitFor();
    await page.waitForURL((u) => u.pathname === '/spending-guardrails');
    await lit('training-guardrails-portfolio-track').waitFor({ timeout: 15000 });
    await rails.next.click();
    await rails.title.filter({ hasText: 'Walk it through a bad start' }).waitFor();
    await lit('training-stress-story').waitFor({ timeout: 30000 });
    await rails.next.click();
    await rails.title.filter({ hasText: 'Keep it, or go back' }).waitFor();
    await lit('training-spending-policy-select').waitFor();
    await finish(rails, 'guardrails-walkthrough', 7);
    // A real-plan lesson leaves the user's choice in place.
    expectEqual((await heldPlan(page)).retirement.spendingPolicy.kind, 'guytonKlinger', 'the choice kept');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// The lessons the Handrail's posts name, each started by address on its own example
// plan: every step shows in the guide with its target called out in the main window,
// the steps that wait move on once the user does what they ask, and the last step
// finishes the course.
const lessonDir = new URL('../../src/training/lessons/', import.meta.url);
const openViewControls = async (page) => {
  const popover = page.getByRole('dialog', { name: 'View controls' });
  if (!(await popover.count())) await page.getByRole('button', { name: 'View controls' }).click();
  return popover;
};
const LESSON_WALKS = [
  ['insurance-checkup', 'comprehensive-couple', {}],
  [
    'survivor-scenario-setup',
    'survivor-scenario-couple',
    {
      2: async (page) => {
        await page.locator('[data-training-id=training-survivor-scenario-apply-button]').click();
        await heldPlanWhere(page, (p) => p.retirement.survivorScenario?.deceasedId === 'primary', 'the first death');
        return false;
      },
      3: async (page) => {
        await page.locator('[data-training-id=training-survivor-benefit-stream-expand]').click();
        return true;
      },
    },
  ],
  [
    'medicare-cost-and-the-two-year-lag',
    'age-gap-couple',
    {
      2: async (page) => {
        await (await openViewControls(page)).getByText('Income and premium timing', { exact: true }).click();
        return true;
      },
      5: async (page) => {
        await (await openViewControls(page)).getByText('Tier room', { exact: true }).click();
        await page
          .getByRole('heading', { name: 'Where the room is' })
          .or(page.getByText('Where the room is'))
          .first()
          .waitFor();
        return (await page.locator('[data-training-id=training-medicare-cost-room]').count()) > 0;
      },
    },
  ],
  [
    'beneficiary-designations',
    'high-net-worth-trusts',
    {
      1: async (page) => {
        await (await openViewControls(page)).getByRole('button', { name: 'Beneficiary records' }).click();
        return true;
      },
    },
  ],
  ['survivor-irmaa-stress-test', 'survivor-scenario-couple', {}],
  [
    'contributions-free-money-and-treatment',
    'hsa-hdhp-saver',
    {
      3: async (page) => {
        await page.locator('[data-training-id=training-contributions-run-roth-ladder]').click();
        return true;
      },
    },
  ],
  [
    'ss-household-claim-objectives',
    'age-gap-couple',
    {
      1: async (page) => {
        await (await openViewControls(page)).getByText('Full analysis', { exact: true }).click();
        return true;
      },
      3: async (page) => {
        await page.getByRole('button', { name: 'Adjust comparison' }).click();
        return true;
      },
    },
  ],
  [
    'ss-optimizer-pia-and-earnings-test',
    'age-gap-couple',
    {
      2: async (page) => {
        await (await openViewControls(page)).getByText('Full analysis', { exact: true }).click();
        await page
          .getByText('Individual claim-age research', { exact: true })
          .locator('xpath=../..')
          .getByRole('button', { name: 'Open', exact: true })
          .click();
        return true;
      },
    },
  ],
  [
    'hsa-optimization',
    'hsa-hdhp-saver',
    {
      1: async (page) => {
        const show = page.locator('[data-training-id=training-assets-investment-show]');
        if (await show.count()) await show.click();
        await page.locator('[data-training-id=training-hsa-expand]').click();
        return true;
      },
    },
  ],
];
for (const [lessonId, example, acts] of LESSON_WALKS) {
  await check(`the ${lessonId} lesson runs to its last step on ${example}, calling out every target`, async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1200, height: 900 });
    const file = `${lessonId}.md`;
    const { lesson } = coreValue('parseLessonMarkdownList', {
      texts: { [file]: readFileSync(new URL(file, lessonDir), 'utf8') },
    })[file];
    const steps = lesson.steps;
    await openExample(page, example, steps[0].route);
    await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
    const opened = page.waitForEvent('popup');
    const start = new URL(steps[0].route, page.url());
    start.searchParams.set('startLesson', lessonId);
    await page.goto(start.href);
    const guide = await opened;
    await guide.setViewportSize({ width: 420, height: 640 });
    const title = guide.getByTestId('training-guide-step-title');
    const next = guide.getByTestId('training-guide-next');
    try {
      for (let i = 0; i < steps.length; i++) {
        const step = steps[i];
        await title.filter({ hasText: step.title }).waitFor({ timeout: 15000 });
        expectEqual(
          await guide.getByTestId('training-guide-progress').textContent(),
          `Step ${i + 1} of ${steps.length}`,
          'progress',
        );
        await page.waitForURL((u) => u.pathname === step.route.split(/[?#]/)[0]);
        if (step.targetId)
          await page
            .locator(`[data-training-id=${step.targetId}].training-highlight`)
            .first()
            .waitFor({ timeout: 30000 });
        if (i === steps.length - 1) break;
        // A step that waits moves on by itself once its action is done; any other is moved on by Next.
        const movedOn = acts[i] ? await acts[i](page) : false;
        if (!movedOn) await next.click();
      }
    } catch (e) {
      writeFileSync(new URL(`vel-lesson-${lessonId}-failed.png`, artefacts), await page.screenshot());
      throw e;
    }
    writeFileSync(new URL(`vel-lesson-${lessonId}.png`, artefacts), await page.screenshot());
    expectEqual(await next.textContent(), 'Finish', 'last step');
    const closed = guide.waitForEvent('close');
    await next.click({ noWaitAfter: true }).catch((e) => {
      if (!/closed/.test(String(e))) throw e;
    });
    await closed;
    expectEqual(
      await page.evaluate((id) => JSON.parse(localStorage.getItem('velmoor:training-progress:v1'))[id], lessonId),
      'completed',
      'progress',
    );
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  });
}

await check('the full report with every section chosen prints each heading and no blank page', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/print');
  await goTo(page, '/print?mode=full');
  await page.getByText('Sections (45/45 selected)').waitFor();
  await page.getByRole('button', { name: '🖨 Generate Report' }).click();
  // The couple has no rentals, notes or guardrails: those are listed as skipped.
  await page.getByRole('heading', { name: 'Some sections were skipped' }).waitFor({ timeout: 180000 });
  writeFileSync(new URL('vel-full-report-all-skipped.png', artefacts), await page.screenshot());
  const skipped = async (label) =>
    (await page
      .getByRole('listitem')
      .filter({ hasText: new RegExp(`^${label.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`) })
      .count()) > 0;
  const sections = [
    ['Chart: Budget mix', 'Budget mix'],
    ['Chart: Monte Carlo bands', 'Monte Carlo bands'],
    ['Chart: Home values', 'Home values over time'],
    ['Chart: Vehicle values', 'Vehicle values over time'],
    ['Chart: Medical costs', 'Medical costs over time'],
    ['Vehicles', 'Vehicles'],
    ['Budget', 'Budget'],
    ['Help & Guide reference', 'Help & Guide'],
    ['Bottom-line summary', 'Bottom line'],
    ['Year-by-year projection', 'Year-by-year projection'],
    ['Estate, heirs & legacy', 'Estate Planning'],
  ];
  const expected = [];
  for (const [label, heading] of sections) if (!(await skipped(label))) expected.push(heading);
  expectEqual(expected.length, sections.length, 'the new sections all have something to show');
  await page.getByRole('button', { name: 'View report' }).click();
  await page.waitForURL((u) => u.pathname === '/report-viewer', { timeout: 60000 });
  const count = page.getByTestId('page-count');
  await count.waitFor({ timeout: 60000 });
  writeFileSync(new URL('vel-full-report-all-viewer.png', artefacts), await page.screenshot());
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: '💾 Save Report' }).click(),
  ]);
  const saved = join(mkdtempSync(join(tmpdir(), 'vel-dl-')), 'report.pdf');
  await download.saveAs(saved);
  writeFileSync(new URL('vel-full-report-all.pdf', artefacts), readFileSync(saved));
  const pages = execFileSync('pdftotext', ['-layout', saved, '-']).toString().split('\f').slice(0, -1);
  expectEqual(pages.length, Number((await count.textContent()).split(' ')[0]), 'pages read back');
  const text = pages.join(' ').replace(/\s+/g, ' ');
  for (const heading of expected) if (!text.includes(heading)) throw new Error(`no "${heading}" in the report`);
  // Every page holds more than a page head (brand, title) and a footer.
  pages.forEach((p, i) => {
    if (p.split('\n').filter((l) => l.trim()).length <= 3) throw new Error(`page ${i + 1} is blank`);
  });
  // The Help & Guide reference closes the document with its own page numbers.
  if (!text.includes(`${pages.length - 2} / ${pages.length - 2}`)) throw new Error('no Help & Guide page number');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

await check(
  'practice worklist: a drift row carries its kind and is added to the client’s next meeting',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const now = new Date();
    try {
      // One household whose plan reads 20 readiness points away from what it was last shown.
      const client = coreValue('exampleClients', { nowMs: now.getTime() }).clients.find((c) => c.planIds.length > 0);
      const dir = join(root, client.folder);
      mkdirSync(dir, { recursive: true });
      writeFileSync(join(dir, 'client.json'), JSON.stringify(client.record, null, 2));
      const { plan } = coreValue('buildExamplePlan', { id: client.planIds[0], now: now.toISOString() });
      writeFileSync(
        join(dir, `${client.planIds[0]}.velplan.json`),
        coreValue('planFileText', { plan, exportedAt: now.toISOString(), refDataFingerprint: null, stamp: true }).text,
      );
      const { headlines } = coreValue('sweepPlan', {
        plan,
        asOfYear: now.getUTCFullYear(),
        sweptAt: now.toISOString(),
      });
      const readinessTotal =
        headlines.readinessTotal > 50 ? headlines.readinessTotal - 20 : headlines.readinessTotal + 20;
      const snap = join(dir, 'snapshots', '2026-01-05_1000');
      mkdirSync(snap, { recursive: true });
      writeFileSync(
        join(snap, 'manifest.json'),
        JSON.stringify({
          version: 1,
          takenAt: '2026-01-05T10:00:00.000Z',
          documents: [],
          headlines: { ...headlines, readinessTotal },
        }),
      );
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-practice');
      const drift = page.getByRole('region', { name: 'What moved since these clients were last shown' });
      const row = drift.getByTestId('drift-row').filter({ hasText: 'Plan readiness is' });
      await row.waitFor({ timeout: 60000 });
      expectEqual(await row.getByTestId('drift-chip').textContent(), 'Projection', 'chip');
      await row.getByRole('button', { name: 'Add to meeting' }).click();
      await row.getByText('Added ✓').waitFor();
      writeFileSync(new URL('vel-practice-worklist-pinned.png', artefacts), await drift.screenshot());
      const pins = JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8')).pins;
      expectEqual(pins.length, 1, 'pins written');
      expectEqual(pins[0].audience, 'advisor-only', 'pin audience');
      expectEqual(pins[0].route, '/agency-practice', 'pin route');
      expectEqual(pins[0].title.startsWith('Plan readiness is'), true, `pin title "${pins[0].title}"`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The Course Editor's call-out designer preview, a picture upload and the unused-media cleaner.
await check(
  'course editor: the call-out preview follows the designer, and an unsaved picture shows as unused media',
  async (page) => {
    await page.setViewportSize({ width: 1000, height: 800 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const appData = join(home, '.appdata');
    try {
      await installFolderHost(page, { home, appData });
      await page.addInitScript(() => localStorage.setItem('velmoor:course-editor-intro-seen:v1', '1'));
      await page.goto(`${origin}/index.html?window=training-editor`);
      await page.getByText('No custom courses yet.').waitFor({ timeout: 30000 });
      await page.getByRole('button', { name: '+ New course' }).click();
      await page.getByTestId('new-course-title').fill('Designer Check');
      await page.getByRole('button', { name: 'Create' }).click();
      const card = page.getByTestId('step-card-0');
      const preview = page.getByTestId('step-0-callout-preview');
      await preview.getByText('No callout — write Callout text above to show one here.').waitFor();
      await page.getByTestId('step-0-callout-text').fill(`  ${'Your income, year by year. '.repeat(8)}  `);
      await card.getByRole('button', { name: 'Pastel Blue' }).click();
      await card.getByRole('button', { name: 'Serif', exact: true }).click();
      await card.getByRole('button', { name: '48', exact: true }).click();
      await card.getByTitle('Align horizontally: Center').click();
      // Two cells: the box fills the rectangle they span.
      const grid = card.locator('section#ce-step-0-callout');
      await grid.getByRole('button', { name: '5-7', exact: true }).click();
      await grid.getByRole('button', { name: '4-2', exact: true }).click();
      const box = page.getByTestId('step-0-callout-box');
      const look = await box.evaluate((el) => {
        const s = getComputedStyle(el);
        const p = getComputedStyle(el.querySelector('p'));
        return {
          area: el.dataset.gridArea,
          bg: s.backgroundColor,
          color: s.color,
          font: s.fontFamily,
          size: p.fontSize,
          align: p.textAlign,
          text: el.querySelector('p').textContent,
        };
      });
      expectEqual(look.area, '4 / 2 / 6 / 8', 'box area');
      expectEqual(look.bg, 'rgb(219, 234, 254)', 'Pastel Blue background');
      expectEqual(look.color, 'rgb(30, 58, 138)', 'Pastel Blue text');
      expectEqual(look.font.startsWith('Georgia'), true, `font ${look.font}`);
      expectEqual(look.size, '12px', 'a quarter of 48 px');
      expectEqual(look.align, 'center', 'alignment');
      expectEqual(look.text.length, 140, 'text cut to 140 characters');
      expectEqual(look.text.startsWith('Your income'), true, 'text trimmed');
      writeFileSync(new URL('vel-course-editor-callout-preview.png', artefacts), await card.screenshot());
      // The same preset again is kept; the font preset again goes back to the default.
      await card.getByRole('button', { name: 'Serif', exact: true }).click();
      expectEqual(
        (await box.evaluate((el) => getComputedStyle(el).fontFamily)).startsWith('Georgia'),
        false,
        'font cleared',
      );

      // Outside a development build nothing in the main window answers a pick, so the
      // editor offers none.
      expectEqual(await card.getByRole('button', { name: '🎯 Pick from main window…' }).count(), 0, 'no pick button');

      // A picture uploaded to the unsaved course is on disk, and unused until the course is saved.
      const png = Buffer.from(
        'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==',
        'base64',
      );
      await page
        .getByTestId('step-0-image-file')
        .setInputFiles({ name: 'dot.png', mimeType: 'image/png', buffer: png });
      await card.getByText(/Picture: .*-dot\.png/).waitFor();
      writeFileSync(
        new URL('vel-course-editor-image-section.png', artefacts),
        await card.locator('section#ce-step-0-image').screenshot(),
      );
      const [stored] = readdirSync(join(appData, 'training-courses', 'images'));
      expectEqual(/^[a-z0-9]{8}-dot\.png$/.test(stored), true, `stored name ${stored}`);
      await page.getByRole('button', { name: 'Unused media' }).click();
      const cleaner = page.getByRole('dialog', { name: '🧹 Unused media' });
      await cleaner.getByTestId('unused-images').getByText('1 file, 70 B total').waitFor();
      await cleaner.getByTestId('unused-audio').getByText('No unused audio files found').waitFor();
      writeFileSync(new URL('vel-course-editor-unused-media.png', artefacts), await page.screenshot());
      await cleaner.getByRole('button', { name: 'Close' }).last().click();
      await page.getByRole('button', { name: 'Save', exact: true }).click();
      await page.getByText('✓ Saved').waitFor();
      await page.getByRole('button', { name: 'Unused media' }).click();
      await cleaner.getByText('No unused images found — every image on disk is referenced.').waitFor();
      // A text file dressed as a picture is refused, and nothing is written.
      await cleaner.getByRole('button', { name: 'Close' }).last().click();
      await page
        .getByTestId('step-0-image-file')
        .setInputFiles({ name: 'x.png', mimeType: 'image/png', buffer: Buffer.from('<svg/>') });
      await page.getByTestId('editor-error').getByText(`Couldn't upload image: "x.png" is not a PNG`).waitFor();
      expectEqual(readdirSync(join(appData, 'training-courses', 'images')).length, 1, 'nothing more written');
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// Step pictures and call-outs over the main window, the Course Diagrams
// window following a lesson, and the setup wizard from a fresh start.
const sendTrainingCommand = (page, command) =>
  page.evaluate((payload) => {
    const channel = new BroadcastChannel('vel-training');
    channel.postMessage({ event: 'training-command', payload });
    channel.close();
  }, command);

await check(
  'call-outs sit on the 9 by 9 grid and a built-in diagram lights one part, from the editor test',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await bootToFrame(page, '/income');
    const box = page.getByTestId('training-callout-box');
    const near = (a, b, what) => {
      if (Math.abs(a - b) > 1.5) throw new Error(`${what}: expected ${b.toFixed(1)}, got ${a.toFixed(1)}`);
    };
    // The grid is the window inset by 1 rem (the page's own text size sets the rem).
    const rem = await page.evaluate(() => parseFloat(getComputedStyle(document.documentElement).fontSize));
    const cellW = (1100 - 2 * rem) / 9;
    const cellH = (800 - 2 * rem) / 9;
    const test = (fields) =>
      sendTrainingCommand(page, { kind: 'test-callout', route: '/income', title: 'Test', instruction: '', ...fields });

    await test({ calloutPosition: '1-1', calloutText: 'Top left.\n\nA second paragraph.' });
    await box.waitFor();
    let r = await box.boundingBox();
    near(r.x, rem, 'one cell 1-1: left');
    near(r.y, rem, 'one cell 1-1: top');
    near(r.width, 20 * rem, 'one cell: 20 rem wide');
    expectEqual(r.height >= 8 * rem - 0.5, true, 'one cell: at least 8 rem high');
    expectEqual(await box.locator('p').count(), 2, 'paragraphs cut at the empty line');

    await test({ calloutPosition: '4-2', calloutPositionB: '5-7', calloutText: 'Spans rows 4-5, columns 2-7.' });
    await box.filter({ hasText: 'Spans rows' }).waitFor();
    r = await box.boundingBox();
    near(r.x, rem + cellW, 'two cells: left of column 2');
    near(r.y, rem + 3 * cellH, 'two cells: top of row 4');
    near(r.width, 6 * cellW, 'two cells: six columns');
    near(r.height, 2 * cellH, 'two cells: two rows');

    // A course's colours are single style properties; a value that is not a colour is dropped.
    await test({
      calloutPosition: '9-9',
      calloutText: 'Bottom right.',
      calloutBg: 'red; background-image: url(https://example.com/x.png)',
      calloutTextColor: 'rgb(255, 240, 0)',
      calloutBorder: true,
    });
    await box.filter({ hasText: 'Bottom right.' }).waitFor();
    r = await box.boundingBox();
    near(r.x + r.width, 1100 - rem, 'cell 9-9: right edge');
    near(r.y + r.height, 800 - rem, 'cell 9-9: bottom edge');
    const look = await box.evaluate((el) => {
      const cs = getComputedStyle(el);
      return [cs.backgroundColor, cs.backgroundImage, cs.color, cs.borderTopWidth, cs.borderTopColor];
    });
    expectEqual(
      JSON.stringify(look),
      JSON.stringify(['rgba(15, 23, 42, 0.95)', 'none', 'rgb(255, 240, 0)', '2px', 'rgb(255, 240, 0)']),
      'call-out style',
    );

    // A built-in diagram over the whole inset window with one part lit.
    await test({ imageSrc: '/training-images/guardrails-band.svg', imageHighlight: 'cut', calloutText: 'The cut.' });
    const picture = page.getByTestId('training-callout-picture');
    await picture.locator('svg [data-diagram-part=cut]').waitFor();
    r = await picture.boundingBox();
    near(r.x, rem, 'picture: left');
    near(r.width, 1100 - 2 * rem, 'picture: the whole inset width');
    near(r.height, 800 - 2 * rem, 'picture: the whole inset height');
    await page.waitForFunction(() => {
      const parts = [...document.querySelectorAll('[data-testid=training-callout-picture] [data-diagram-part]')];
      return (
        parts.length > 3 &&
        parts.every((p) => getComputedStyle(p).opacity === (p.dataset.diagramPart === 'cut' ? '1' : '0.18'))
      );
    });
    // The page under the panel cannot be clicked; the grid around a smaller picture lets clicks through.
    // The start-up splash lies over everything until it has faded out.
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 15000 });
    expectEqual(
      await page.evaluate(() => {
        const top = document.elementFromPoint(300, 400);
        return top?.closest('[data-testid=training-callout-picture]')
          ? true
          : `${top?.tagName} ${top?.getAttribute('data-testid') ?? ''} ${top?.className ?? ''}`;
      }),
      true,
      'the panel takes the click',
    );
    await page.waitForTimeout(300);
    writeFileSync(new URL('vel-training-callout.png', artefacts), await page.screenshot());

    await test({
      imageSrc: '/training-images/glidepath.svg',
      imageGridA: '2-5',
      imageGridB: '8-9',
      calloutPosition: '9-1',
      calloutText: 'The picture on the right.',
    });
    await box.filter({ hasText: 'The picture on the right.' }).waitFor();
    r = await picture.boundingBox();
    near(r.x, rem + 4 * cellW, 'gridded picture: left of column 5');
    near(r.y, rem + cellH, 'gridded picture: top of row 2');
    expectEqual(
      await page.evaluate(() => !!document.elementFromPoint(200, 300)?.closest('[data-testid=training-callout-grid]')),
      false,
      'clicks pass through the grid beside the picture',
    );
    writeFileSync(new URL('vel-training-callout-grid.png', artefacts), await page.screenshot());

    // Hiding it: the switch is stored off and a pill offers it back; a new test shows it again.
    await box.getByRole('button', { name: 'Hide the floating training callout' }).click();
    await page.getByRole('button', { name: '🎥 Show callout' }).waitFor();
    expectEqual(await box.count(), 0, 'hidden');
    expectEqual(
      await page.evaluate(() => localStorage.getItem('velmoor:training-callout-enabled:v1')),
      '0',
      'stored switch',
    );
    await test({ calloutPosition: '5-5', calloutText: 'Shown again.' });
    await box.filter({ hasText: 'Shown again.' }).waitFor();
  },
);

await check('the Course Diagrams window follows a lesson, keeps its diagram, and closes with the run', async (page) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await bootToFrame(page, '/withdrawal-strategy');
  await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
  const popups = [];
  page.on('popup', (p) => popups.push(p));
  await page.goto(new URL('/withdrawal-strategy?startLesson=guardrails-walkthrough', page.url()).href);
  const windowOf = async (label) => {
    for (let i = 0; i < 100; i++) {
      const found = popups.find((p) => p.url().includes(`window=${label}`));
      if (found) return found;
      await page.waitForTimeout(100);
    }
    throw new Error(`no ${label} window`);
  };
  const guide = await windowOf('training-guide');
  const diagrams = await windowOf('training-diagrams');
  await diagrams.setViewportSize({ width: 1040, height: 700 });
  const course = diagrams.getByTestId('diagram-window-course');
  await course.filter({ hasText: 'Spend Less in Bad Markets With Guardrails' }).waitFor({ timeout: 15000 });
  const shown = () => diagrams.getByTestId('diagram-image').getAttribute('data-diagram-src');
  const chips = diagrams.getByRole('group', { name: 'Diagrams of this course' }).getByRole('button');
  await diagrams.locator('[data-diagram-src="/training-images/withdrawal-order.svg"]').waitFor();
  expectEqual(
    JSON.stringify(await chips.allTextContents()),
    JSON.stringify(['Where the spending rule lives · now', 'What fires a cut or a raise']),
    'chips at step 1',
  );
  // The window shows whole pictures: no part is dimmed.
  await diagrams.locator('svg [data-diagram-part=taxable]').waitFor();
  expectEqual(
    await diagrams.evaluate(() =>
      [...document.querySelectorAll('[data-diagram-part]')].every((p) => getComputedStyle(p).opacity === '1'),
    ),
    true,
    'whole picture',
  );
  const title = guide.getByTestId('training-guide-step-title');
  await title.filter({ hasText: 'Where the spending rule lives' }).waitFor({ timeout: 15000 });
  await guide.getByTestId('training-guide-next').click();
  await title.filter({ hasText: 'Choose Guyton-Klinger Guardrails' }).waitFor();
  // A step without a pop-out picture leaves the last diagram up.
  await chips.filter({ hasText: /^Where the spending rule lives$/ }).waitFor();
  expectEqual(await shown(), '/training-images/withdrawal-order.svg', 'kept at step 2');
  await chips.filter({ hasText: 'What fires a cut or a raise' }).click();
  await diagrams.locator('[data-diagram-src="/training-images/guardrails-band.svg"]').waitFor();
  const back = diagrams.getByRole('button', { name: 'Back to the diagram for this step' });
  await back.click();
  await diagrams.locator('[data-diagram-src="/training-images/withdrawal-order.svg"]').waitFor();
  expectEqual(await back.count(), 0, 'footer gone once back');
  writeFileSync(new URL('vel-training-diagrams.png', artefacts), await diagrams.screenshot());
  const closed = diagrams.waitForEvent('close');
  // Ending the run closes the guide too; on a busy machine it can close before the click
  // has finished, which is the click's own effect, not a failure.
  await guide
    .getByRole('button', { name: 'Exit training' })
    .click({ noWaitAfter: true })
    .catch((e) => {
      if (!guide.isClosed()) throw e;
    });
  await closed;
});

await check('the setup wizard from a fresh start: blank plan, ticks kept, resumed at the next start', async (page) => {
  await page.setViewportSize({ width: 1100, height: 800 });
  await bootToFrame(page, '/welcome');
  const strip = page.getByTestId('setup-wizard-prompt');
  await strip.getByText('First time here?').waitFor();
  await strip.getByRole('button', { name: 'Start setup wizard →' }).click();
  await page.getByRole('heading', { name: 'Start your own plan — clear current data?' }).waitFor();
  await page.getByRole('button', { name: 'Clear data and open wizard' }).click();
  const wizard = page.getByTestId('setup-wizard');
  await wizard.waitFor();
  expectEqual(await wizard.getByTestId('setup-wizard-count').textContent(), '0/10 complete', 'count');
  await page.getByTestId('plan-name').filter({ hasText: 'My Plan' }).waitFor();
  const plan = await heldPlanWhere(page, (p) => p.meta.planName === 'My Plan', 'the blank plan');
  expectEqual(plan.taxes.state, 'TX', 'state');
  expectEqual(plan.retirement.startYear, TODAY_YEAR + 5, 'retirement year');
  const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('velmoor:setup-wizard:v1')));
  expectEqual(
    JSON.stringify(await stored()),
    JSON.stringify({ completed: [], dismissedCta: false, stage: 'started' }),
    'stage',
  );
  expectEqual(
    await wizard.locator('[data-wizard-step=individuals]').getByText('Next', { exact: true }).count(),
    1,
    'next',
  );

  await wizard.getByRole('checkbox', { name: 'Mark step 1 complete' }).check();
  await wizard.getByTestId('setup-wizard-count').filter({ hasText: '1/10 complete' }).waitFor();
  await wizard.getByRole('progressbar', { name: '10% complete' }).waitFor();
  expectEqual(
    await wizard.locator('[data-wizard-step=assets]').getByText('Next', { exact: true }).count(),
    1,
    'next moves',
  );
  expectEqual(
    await wizard.getByRole('checkbox', { name: 'Mark step 1 incomplete' }).isChecked(),
    true,
    'label follows the tick',
  );
  writeFileSync(new URL('vel-setup-wizard.png', artefacts), await page.screenshot());
  await wizard.getByRole('button', { name: 'Open Income screen →' }).click();
  await page.waitForURL((u) => u.pathname === '/income');
  expectEqual(await wizard.count(), 0, 'closed by its link');

  // The next start reopens the unfinished wizard where it was left.
  await bootToFrame(page, '/income');
  await wizard.waitFor({ timeout: 15000 });
  expectEqual(await wizard.getByTestId('setup-wizard-count').textContent(), '1/10 complete', 'kept');
  await wizard.getByRole('button', { name: 'Mark all complete' }).click();
  await wizard.getByTestId('setup-wizard-count').filter({ hasText: '10/10 complete' }).waitFor();
  await wizard.getByRole('button', { name: 'Close setup wizard' }).click();
  expectEqual((await stored()).completed.length, 10, 'all ticked');
  // A finished wizard no longer offers itself on the Help & Guide page.
  await page.goto(new URL('/welcome', page.url()).href);
  await page.getByTestId('help-guide').waitFor();
  await page.waitForTimeout(300);
  expectEqual(await strip.count(), 0, 'strip hidden once complete');
});

// The Course Editor's narration staleness warning in a shipped build.
await check(
  'course editor narration: a clip stamped for another voice or text is flagged, and no narration controls show',
  async (page) => {
    await page.setViewportSize({ width: 900, height: 720 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const appData = join(home, '.appdata');
    // The page's stamp: FNV-1a over UTF-16 units of text, NUL, voice, NUL, instructions.
    const stamp = (text, voice) => {
      const s = `${text}\0${voice}\0Speak in a calm, trustworthy, professional instructional voice. Use a moderate pace. Pause naturally between paragraphs. Clearly pronounce financial abbreviations and numbers. Do not sound promotional.`;
      let h = 0x811c9dc5;
      for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 0x01000193) >>> 0;
      return `${h.toString(16)}:${s.length.toString(16)}`;
    };
    const text = 'Every yearly expense of the plan is listed here.';
    const step = (title, hash) =>
      `## ${title}\n- route: /budget\n- audio: ${title.toLowerCase().replace(/ /g, '-')}.mp3\n${hash ? `- audio-hash: ${hash}\n` : ''}\n${text}\n`;
    mkdirSync(join(appData, 'training-courses'), { recursive: true });
    writeFileSync(
      join(appData, 'training-courses', 'narrated.md'),
      `# Narrated Tour\n<!-- lesson-id: narrated-tour -->\n\n${step('Other voice', stamp(text, 'cedar'))}\n${step('In sync', stamp(text, 'marin'))}\n${step('No stamp', null)}`,
    );
    const warning =
      '⚠ The step text, voice, or narration settings changed since this audio was generated — it may no longer match.';
    const flagged = async () => {
      const out = [];
      for (let i = 0; i < 3; i++) out.push(await page.getByTestId(`step-card-${i}`).getByText(warning).count());
      return out.join(',');
    };
    try {
      await installFolderHost(page, { home, appData });
      await page.goto(`${origin}/index.html?window=training-editor`);
      await page.getByRole('button', { name: 'Got it' }).click({ timeout: 30000 });
      await page.getByRole('button', { name: /Narrated Tour/ }).click({ timeout: 30000 });
      await page.getByTestId('step-card-2').waitFor({ timeout: 30000 });
      expectEqual(await flagged(), '1,0,0', 'stored voice marin (the default)');
      expectEqual(await page.getByText('Regenerate to bring it back in sync.').count(), 0, 'no regenerate hint');
      expectEqual(await page.getByRole('button', { name: '🔊 Generate with AI' }).count(), 0, 'no generate button');
      expectEqual(await page.getByRole('button', { name: 'TTS settings' }).count(), 0, 'no settings button');
      expectEqual(await page.getByRole('button', { name: '🔤 Check Jargon' }).count(), 0, 'no jargon check');
      writeFileSync(
        new URL('vel-course-editor-narration-stale.png', artefacts),
        await page.getByTestId('step-card-0').screenshot(),
      );

      // The stored voice decides: with cedar stored, only the clip stamped for marin is stale.
      await page.evaluate(() => localStorage.setItem('velmoor:course-editor-tts-voice:v1', 'cedar'));
      await page.reload();
      await page.getByRole('button', { name: /Narrated Tour/ }).click({ timeout: 30000 });
      await page.getByTestId('step-card-2').waitFor({ timeout: 30000 });
      expectEqual(await flagged(), '0,1,0', 'stored voice cedar');

      // Editing the text of the step in sync with cedar makes its clip stale.
      await page
        .getByTestId('step-card-0')
        .getByPlaceholder('Instruction text shown in the guide window…')
        .fill(`${text} Now more.`);
      expectEqual(await flagged(), '1,1,0', 'after an edit');
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// Connected accounts in the client record and the worklist.
await check(
  'connected accounts: the Connections tab shows the snapshot as test data, Confirm writes the match file, and the worklist shows its drift',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const consoleErrors = [];
    page.on('console', (m) => m.type() === 'error' && consoleErrors.push(m.text()));
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const now = new Date();
    try {
      const client = coreValue('exampleClients', { nowMs: now.getTime() }).clients.find((c) => c.planIds.length === 1);
      const dir = join(root, client.folder);
      mkdirSync(dir, { recursive: true });
      writeFileSync(join(dir, 'client.json'), JSON.stringify(client.record, null, 2));
      const { plan } = coreValue('buildExamplePlan', { id: client.planIds[0], now: now.toISOString() });
      writeFileSync(
        join(dir, `${client.planIds[0]}.velplan.json`),
        coreValue('planFileText', { plan, exportedAt: now.toISOString(), refDataFingerprint: null, stamp: true }).text,
      );
      // One account of a kind the plan holds once, well above the plan's figure, and a checking account.
      const lines = coreValue('planAccountsForMatching', { plan });
      const line = lines.find((p) => p.kind !== 'other' && lines.filter((q) => q.kind === p.kind).length === 1);
      const gap = Math.max(50000, Math.round(line.balance * 0.2));
      const account = (accountId, institution, kind, balance, mask) => ({
        accountId,
        institution,
        name: null,
        mask,
        kind,
        ownerName: null,
        balance,
        observedAt: null,
      });
      writeFileSync(
        join(dir, 'connect-snapshot.json'),
        JSON.stringify({
          version: 2,
          clientId: client.record.id,
          source: 'balance feed',
          capturedAt: now.toISOString(),
          accounts: [
            account('acc-1', 'Harbor Trust', line.kind, line.balance + gap, '4421'),
            account('acc-2', 'Harbor Trust', 'cash', 2500, '0090'),
          ],
        }),
      );
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, `/agency-client?tab=connections&dir=${encodeURIComponent(dir)}`);
      // The folder's only plan opens on entry; then the panel reads the two files.
      const panel = page.getByRole('region', { name: 'Connected accounts' });
      await panel.getByTestId('connect-accounts').waitFor({ timeout: 60000 });
      await panel
        .getByText(
          "Test data — this file does not say which environment it came from. None of these balances are this household's money.",
        )
        .waitFor();
      const rows = panel.getByTestId('connect-row');
      expectEqual(await rows.count(), 2, 'account rows');
      const held = rows.filter({ hasText: 'ending 4421' });
      await held.getByText('Not matched.').waitFor();
      await rows
        .filter({ hasText: 'ending 0090' })
        .getByText('Not a plan account — the plan has no line for this kind.')
        .waitFor();
      expectEqual(await rows.filter({ hasText: 'ending 0090' }).getByRole('button').count(), 0, 'no action on cash');
      const chosen = held.getByRole('combobox');
      expectEqual(await chosen.inputValue(), line.id, 'first suggestion chosen');
      await held.getByRole('button', { name: 'Confirm' }).click();
      await held.getByText(`${line.label} — confirmed`).waitFor({ timeout: 30000 });
      const stored = readFileSync(join(dir, 'connect-match.json'), 'utf8');
      expectEqual(stored.endsWith('}\n') && stored.includes('\n  "matches": ['), true, 'match file layout');
      const match = JSON.parse(stored);
      expectEqual(match.matches.length, 1, 'one match');
      expectEqual(match.matches[0].planAccountId, line.id, 'matched plan account');
      expectEqual(match.matches[0].evidence.mask, '4421', 'evidence');
      writeFileSync(new URL('vel-connected-accounts.png', artefacts), await panel.screenshot());

      // The worklist's sweep: the balance now disagrees with the plan.
      await goTo(page, '/agency-practice');
      const drift = page.getByRole('region', { name: 'What moved since these clients were last shown' });
      const row = drift
        .getByTestId('drift-row')
        .filter({ hasText: `${line.label} holds $${gap.toLocaleString('en-US')} more than the plan assumes.` });
      await row.waitFor({ timeout: 60000 });
      expectEqual(await row.getByTestId('drift-chip').textContent(), 'Connected', 'chip');
      await drift
        .getByTestId('drift-row')
        .filter({ hasText: 'Harbor Trust — one connected account of kinds this plan does not model: Cash.' })
        .waitFor();
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The worklist when no plan can be swept still shows the connected accounts.
await check(
  'practice worklist: when no plan can be swept, the connected-account rows stand beside the error',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const now = new Date();
    try {
      const client = coreValue('exampleClients', { nowMs: now.getTime() }).clients.find((c) => c.planIds.length === 1);
      const dir = join(root, client.folder);
      mkdirSync(dir, { recursive: true });
      writeFileSync(join(dir, 'client.json'), JSON.stringify(client.record, null, 2));
      const { plan } = coreValue('buildExamplePlan', { id: client.planIds[0], now: now.toISOString() });
      writeFileSync(
        join(dir, `${client.planIds[0]}.velplan.json`),
        coreValue('planFileText', { plan, exportedAt: now.toISOString(), refDataFingerprint: null, stamp: true }).text,
      );
      writeFileSync(
        join(dir, 'connect-snapshot.json'),
        JSON.stringify({
          version: 2,
          clientId: client.record.id,
          source: 'balance feed',
          capturedAt: now.toISOString(),
          accounts: [
            {
              accountId: 'acc-9',
              institution: 'Harbor Trust',
              name: null,
              mask: '0090',
              kind: 'cash',
              ownerName: null,
              balance: 2500,
              observedAt: null,
            },
          ],
        }),
      );
      // The sweep's background workers cannot load, so every plan fails to sweep.
      await page.route('**/progressCall.worker*', (route) => route.abort());
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-practice');
      const drift = page.getByRole('region', { name: 'What moved since these clients were last shown' });
      await drift.getByText('The sweep could not finish, so nothing here should be read as “no drift”:').waitFor({
        timeout: 60000,
      });
      const row = drift
        .getByTestId('drift-row')
        .filter({ hasText: 'Harbor Trust — one connected account of kinds this plan does not model: Cash.' });
      await row.waitFor();
      expectEqual(await row.getByTestId('drift-chip').textContent(), 'Connected', 'chip');
      expectEqual(
        await drift.getByText('Nothing has moved beyond the thresholds in force.').count(),
        0,
        'no all-clear',
      );
      writeFileSync(new URL('vel-practice-worklist-sweep-failed.png', artefacts), await drift.screenshot());
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  },
);

// The paycheck reading's policy name, the policy screen's glossary terms
// and settings strip, and the policy comparison of a plan whose essentials cannot be funded.
await check(
  'a fixed plan is named by the core’s policy name on the guardrails screen and the strategy lens, and the policy screen links its strategy terms to the glossary',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    const fixed = (plan) => ({ ...plan, retirement: { ...plan.retirement, spendingPolicy: { kind: 'fixed' } } });
    await openExample(page, 'comprehensive-couple', '/spending-guardrails', fixed);
    await page.getByText('This policy does not create spending rails').waitFor({ timeout: 20000 });
    const plan = await heldPlan(page);
    const status = coreValue('paycheckStatus', { plan, options: { currentYear: TODAY_YEAR } });
    expectEqual(status.kind, 'otherPolicy', 'paycheck kind');
    // The trade-off table's name, as the comparison screen shows it.
    expectEqual(status.policyName, 'Fixed', 'paycheck policy name');
    await page
      .getByText(
        `${status.policyName} follows its own spending rule, so there are no raise and cut boundaries to monitor here.`,
        { exact: true },
      )
      .waitFor();
    await goTo(page, '/zazeraz?view=strategy');
    await page
      .getByText(`What produced these figures — ${status.policyName}`, { exact: true })
      .waitFor({ timeout: 20000 });

    await goTo(page, '/withdrawal-strategy');
    const strip = page.getByRole('group', { name: 'Current spending and withdrawal settings' });
    await strip.getByText('Fixed — your line-item budget').waitFor();
    await page.getByText('Strategy terms').click();
    const terms = page.locator('details:has(> summary:text-is("Strategy terms")) [data-jargon-term]');
    expectEqual(
      JSON.stringify(await terms.evaluateAll((els) => els.map((e) => e.getAttribute('data-jargon-term')))),
      JSON.stringify(['4% Rule', 'VPW', 'Guyton-Klinger', 'Bengen']),
      'strategy terms',
    );
    await page.locator('[data-jargon-term="Protect essential spending"]').waitFor();
    await page.getByRole('button', { name: 'Withdrawal order' }).click();
    await page.locator('[data-training-id="training-withdrawal-strategy-panel"] [data-jargon-term="RMD"]').waitFor();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the spending policy comparison of a plan whose essentials cannot be funded says so for both standards and still shows the other rows',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    // Essentials of $20,000 a month against a few hundred thousand dollars and one pension.
    const unfunded = (plan) => ({
      ...plan,
      budget: plan.budget.map((line, i) => (i === 0 ? { ...line, amount: 20000, priority: 'Required' } : line)),
      retirement: { ...plan.retirement, spendingPolicy: { kind: 'fixed' } },
    });
    await openExample(page, 'single-retiree', '/policy-comparison', unfunded);
    const table = page.getByTestId('policy-outlook');
    await table.waitFor({ timeout: 30000 });
    const plan = await heldPlan(page);
    const solve = coreValue('solveLivingStandard', { plan, currentYear: TODAY_YEAR, sharedLivingFactor: 1 });
    expectEqual(solve.floorInfeasible, true, 'the core finds the essentials unfundable');
    const kinds = [
      'fixed',
      'fourPercentRule',
      'vpw',
      'riskBased',
      'guytonKlinger',
      'adaptiveStandard',
      'consumptionSmoothing',
    ];
    const core = coreValue('policyOutcomes', { plan, kinds, currentYear: TODAY_YEAR });
    const unmeasured = (kind) => table.locator(`tr[data-kind="${kind}"] [data-cell="unmeasured"]`);
    await unmeasured('consumptionSmoothing')
      .getByText('There is no steady amount this plan can promise for life.', { exact: true })
      .waitFor({ timeout: 60000 });
    await unmeasured('adaptiveStandard')
      .getByText('No standard holds even at a 20% trim limit.', { exact: true })
      .waitFor({ timeout: 60000 });
    // Neither offers a retry: the plan's own answer is not a failure.
    expectEqual(await unmeasured('consumptionSmoothing').getByRole('button').count(), 0, 'no retry button');
    for (const o of core.outcomes.filter((x) => x.figures)) {
      const outcome = await table.locator(`tr[data-kind="${o.policyKind}"] [data-cell="outcome"]`).innerText();
      expectEqual(
        outcome.trim(),
        o.figures.lasts
          ? `Money lasts, leaving $${Math.round(o.figures.terminalBalance).toLocaleString('en-US')}`
          : `Money runs out in ${o.figures.ranOutIn}`,
        `${o.policyKind} outcome`,
      );
    }
    expectEqual(core.outcomes.filter((x) => x.figures).length, 5, 'rows still projected');
    // The written budget never cut, but not funded once the money is gone.
    expectEqual(
      (await table.locator('tr[data-kind="fixed"] [data-cell="support"]').innerText()).trim(),
      'Funds your budget in full until the money runs out',
      'fixed budget support',
    );
    writeFileSync(new URL('vel-policy-comparison-unfunded.png', artefacts), await page.screenshot({ fullPage: true }));

    await page.getByRole('button', { name: 'View controls' }).click();
    await page
      .getByRole('group', { name: 'Policy comparison view' })
      .getByRole('button', { name: 'Year timeline' })
      .click();
    await page.getByRole('button', { name: 'Close view controls' }).click();
    const panel = (kind) => page.locator(`[data-testid="policy-panel"][data-kind="${kind}"]`);
    await panel('adaptiveStandard').getByText('No standard holds at 20%', { exact: true }).waitFor();
    await panel('consumptionSmoothing').getByText('Not projected — see below', { exact: true }).waitFor();
    expectEqual(await panel('fixed').getByTestId('policy-panel-figures').count(), 1, 'the fixed panel draws');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

await check(
  'the spending tab resets a rule chosen again, locks the living-standard rules it cannot adopt, and the set-aside field stores 0 when emptied',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    const smoothing = (plan) => ({
      ...plan,
      retirement: {
        ...plan.retirement,
        setAsideTodayDollars: 25000,
        spendingPolicy: {
          kind: 'consumptionSmoothing',
          standardPerAdultYearToday: 30000,
          sharedLivingFactor: 1.6,
          solvedAt: '2026-03-01T09:30:00.000Z',
        },
      },
    });
    await openExample(page, 'comprehensive-couple', '/withdrawal-strategy?tab=spending', smoothing);
    await page.getByRole('heading', { name: 'Spending Policy' }).waitFor();
    const held = (read) =>
      page.waitForFunction(
        (src) => new Function('p', `return ${src}`)(JSON.parse(localStorage.getItem('velmoor:document:v1')).plan),
        read,
      );
    const smoothingRadio = page.getByRole('radio', { name: /Consumption Smoothing/ });
    expectEqual(await smoothingRadio.isChecked(), true, 'the plan’s rule is chosen');
    expectEqual(await smoothingRadio.isDisabled(), false, 'the plan’s own living-standard rule stays enabled');
    expectEqual(await page.getByRole('radio', { name: /Adaptive Standard/ }).isDisabled(), true, 'adaptive locked');
    await page
      .getByText(
        "$30,000/yr per adult (today's $), on top of your essentials floor, ×1.60 while both of you are alive — solved 2026-03-01.",
        { exact: true },
      )
      .waitFor();

    // Choosing a rule writes its starting values; choosing it again resets an edit.
    await page.getByRole('radio', { name: /Guyton-Klinger Guardrails/ }).click();
    await held('p.retirement.spendingPolicy.kind === "guytonKlinger"');
    const prosperity = page.getByRole('spinbutton', { name: 'Prosperity threshold' });
    await prosperity.fill('35');
    await prosperity.press('Enter');
    await held('p.retirement.spendingPolicy.prosperityThreshold === 0.35');
    await page.getByRole('radio', { name: /Guyton-Klinger Guardrails/ }).click();
    await held('p.retirement.spendingPolicy.prosperityThreshold === 0.2');
    expectEqual(await page.getByRole('radio', { name: /Consumption Smoothing/ }).isDisabled(), true, 'now locked');

    // The set-aside: emptied, it stores 0 and the hint says the plan keeps nothing back.
    await page.getByRole('button', { name: 'Withdrawal order' }).click();
    await page.getByText("$25,000 in today's money is held back from the projection.").waitFor();
    const amount = page.getByRole('spinbutton', { name: "Amount to set aside, in today's money" });
    await amount.fill('');
    await amount.press('Enter');
    await held('p.retirement.setAsideTodayDollars === 0');
    await page.getByText('Optional; the plan never spends it.').waitFor();
    expectEqual(await amount.inputValue(), '', 'an empty field for 0');
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// A lesson's autofill writes the sample plan and a value-present step
// completes when the plan holds its value; the user's own plan comes back unchanged;
// the return-to-wizard pill.
await check(
  'a lesson autofills a field, a value step completes on the plan, and the user plan comes back',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await openExample(page, 'pension-couple', '/individuals', (p) => ({
      ...p,
      meta: { ...p.meta, planName: 'Our own plan' },
    }));
    await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
    const dob = page.locator('[data-training-id=training-primary-dob]');
    await dob.waitFor();
    expectEqual(await dob.inputValue(), '1959-02-28', 'the user plan on screen');
    const before = await heldPlanWhere(page, (p) => p.meta.planName === 'Our own plan', 'the user plan');
    const lesson = {
      id: 'autofill-check',
      title: 'Autofill check',
      category: 'Custom',
      description: '',
      writes: true,
      steps: [
        {
          id: 'name',
          title: 'The name is typed in for you',
          instruction: 'The lesson types a name into the field.',
          route: '/individuals',
          targetId: 'training-primary-name',
          completion: 'manual',
          autoFill: { value: 'Pat Example', source: 'literal' },
        },
        {
          id: 'dob',
          title: 'The date of birth is filled in for you',
          instruction: 'The lesson writes a date of birth.',
          route: '/individuals',
          targetId: 'training-primary-dob',
          completion: 'value-present',
          autoFill: { value: '1958-03-02', source: 'literal' },
        },
        {
          id: 'policy',
          title: 'Choose guardrails',
          instruction: 'Press Guyton-Klinger Guardrails.',
          route: '/withdrawal-strategy',
          targetId: 'training-spending-policy-select',
          completion: 'value-present',
        },
      ],
    };
    const opened = page.waitForEvent('popup');
    await sendTrainingCommand(page, { kind: 'preview-lesson', lesson });
    const guide = await opened;
    await page.getByText('Practice plan data — your real plan is safely set aside.').waitFor();
    const title = guide.getByTestId('training-guide-step-title');
    const next = guide.getByTestId('training-guide-next');
    // A field the runner has no plan write for gets the value typed in, as the user would.
    await title.filter({ hasText: 'The name is typed in for you' }).waitFor({ timeout: 15000 });
    await heldPlanWhere(page, (p) => p.individuals[0].name === 'Pat Example', 'the typed-in name');
    await next.click();
    await title.filter({ hasText: 'The date of birth is filled in for you' }).waitFor();
    // The sample plan gets the value, the field shows it, and the step is complete at once.
    await heldPlanWhere(
      page,
      (p) => p.meta.planName !== 'Our own plan' && p.individuals[0].dateOfBirth === '1958-03-02',
      'the autofilled date of birth',
    );
    const dobShows = (value) =>
      page.waitForFunction(
        (v) => document.querySelector('[data-training-id=training-primary-dob]')?.value === v,
        value,
      );
    await dobShows('1958-03-02');
    await guide.waitForFunction(() => !document.querySelector('[data-testid=training-guide-next]').disabled);
    await next.click();

    // The value step waits for the plan, not for a click.
    await title.filter({ hasText: 'Choose guardrails' }).waitFor();
    await guide.getByText('Waiting for that field to be filled in…').waitFor();
    expectEqual(await next.isDisabled(), true, 'next waits for the value');
    await page.waitForURL((u) => u.pathname === '/withdrawal-strategy');
    await page.getByRole('radiogroup', { name: 'Spending policy' }).getByText('Guyton-Klinger Guardrails').click();
    await guide.getByText('Waiting for that field to be filled in…').waitFor({ state: 'detached', timeout: 5000 });
    expectEqual(await next.isDisabled(), false, 'next once the value is there');
    expectEqual(await next.textContent(), 'Finish', 'last step');
    const closed = guide.waitForEvent('close');
    await next.click({ noWaitAfter: true }).catch((e) => {
      if (!/closed/.test(String(e))) throw e;
    });
    await closed;

    // The user's plan is back exactly, on the screen the run started from.
    await page.getByText('Practice plan data — your real plan is safely set aside.').waitFor({ state: 'detached' });
    const after = await heldPlanWhere(page, (p) => p.meta.planName === 'Our own plan', 'the user plan back');
    expectEqual(JSON.stringify(after), JSON.stringify(before), 'the user plan');
    await page.waitForURL((u) => u.pathname === '/individuals');
    await dobShows('1959-02-28');
  },
);

await check(
  'the return-to-wizard pill reopens an unfinished wizard and its × hides it, keeping the ticks',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await page.addInitScript(() => {
      if (sessionStorage.getItem('vel-test-seeded')) return;
      localStorage.setItem(
        'velmoor:setup-wizard:v1',
        JSON.stringify({ completed: ['individuals', 'assets'], dismissedCta: true, stage: 'started' }),
      );
      sessionStorage.setItem('vel-test-seeded', '1');
    });
    await bootToFrame(page, '/income');
    // The unfinished wizard opens once at start; closed, the pill stays to bring it back.
    const wizard = page.getByTestId('setup-wizard');
    await wizard.waitFor({ timeout: 15000 });
    await wizard.getByRole('button', { name: 'Close setup wizard' }).click();
    const pill = page.getByTestId('setup-wizard-pill');
    await pill.getByText('2/10').waitFor();
    writeFileSync(new URL('vel-setup-wizard-pill.png', artefacts), await page.screenshot());
    await pill.getByRole('button', { name: /Return to setup wizard/ }).click();
    await wizard.getByTestId('setup-wizard-count').filter({ hasText: '2/10 complete' }).waitFor();
    expectEqual(await pill.count(), 0, 'no pill over the open wizard');
    await wizard.getByRole('button', { name: 'Open Budget screen →' }).click();
    await page.waitForURL((u) => u.pathname === '/budget');
    await pill.waitFor();
    await pill.getByRole('button', { name: 'Hide the return-to-wizard pill' }).click();
    await pill.waitFor({ state: 'detached' });
    expectEqual(
      await page.evaluate(() => localStorage.getItem('velmoor:setup-wizard:v1')),
      JSON.stringify({ completed: ['individuals', 'assets'], dismissedCta: true, stage: null }),
      'ticks kept, wizard no longer started',
    );
    // Hidden for good: the next start neither reopens the wizard nor shows the pill.
    await bootToFrame(page, '/budget');
    await page.waitForTimeout(500);
    expectEqual((await wizard.count()) + (await pill.count()), 0, 'nothing offered after the ×');
  },
);

// The window agent: a lesson step that opens the Handrail highlights its target there, and a
// step whose target the Handrail lacks comes back to the guide as a failure of that step.
await check(
  'a lesson step opens the Handrail, highlights its card blocks there and reports a missing target; a balloon marks its card',
  async (page) => {
    await page.setViewportSize({ width: 1100, height: 800 });
    await bootToFrame(page, '/withdrawal-strategy');
    await page.evaluate(() => localStorage.setItem('training-guide-autoplay', 'off'));
    const popups = [];
    page.on('popup', (p) => popups.push(p));
    const windowOf = async (label) => {
      for (let i = 0; i < 150; i++) {
        const found = popups.find((p) => p.url().includes(`window=${label}`));
        if (found) return found;
        await page.waitForTimeout(100);
      }
      throw new Error(`no ${label} window`);
    };
    // The Course Editor's side of the training channel, played by channels of the main page's own
    // (a channel hears every other channel of its name in the same origin, its own page's included).
    const editor = page;
    await editor.evaluate(() => {
      window.__statuses = [];
      const listen = new BroadcastChannel('vel-training');
      listen.onmessage = (e) => e.data?.event === 'training-status' && window.__statuses.push(e.data.payload);
      window.__listen = listen;
    });
    const lesson = {
      id: 'handrail-agent-check',
      title: 'The Handrail from a lesson',
      steps: [
        {
          id: 'open',
          title: 'Open the Handrail',
          instruction: 'The numbered blocks are the sections of this stop.',
          route: '/withdrawal-strategy',
          window: 'handrail',
          action: 'open-window',
          targetId: 'training-handrail-blocks',
        },
        {
          id: 'missing',
          title: 'Press a button the Handrail does not have',
          instruction: 'This step names no element of the Handrail.',
          route: '/withdrawal-strategy',
          window: 'handrail',
          action: 'click',
          targetId: 'training-handrail-no-such-button',
        },
      ],
    };
    const send = (payload) =>
      editor.evaluate((p) => {
        const c = new BroadcastChannel('vel-training');
        c.postMessage({ event: 'training-command', payload: p });
        c.close();
      }, payload);
    await send({ kind: 'preview-lesson', lesson });
    const guide = await windowOf('training-guide');
    await guide
      .getByTestId('training-guide-step-title')
      .filter({ hasText: 'Open the Handrail' })
      .waitFor({ timeout: 30000 });
    await send({ kind: 'show-step', lessonId: lesson.id, stepIndex: 0 });
    const handrail = await windowOf('handrail');
    const blocks = handrail.locator('[data-training-id="training-handrail-blocks"]');
    await blocks.and(handrail.locator('.training-highlight')).waitFor({ timeout: 30000 });
    writeFileSync(new URL('vel-handrail-lesson-highlight.png', artefacts), await handrail.screenshot());
    // The next step's target is not in the window: the agent's failure reaches the guide for step 1.
    await send({ kind: 'show-step', lessonId: lesson.id, stepIndex: 1 });
    await editor.waitForFunction(() => window.__statuses.some((s) => s.kind === 'step-failed'), null, {
      timeout: 30000,
    });
    const failedStatus = await editor.evaluate(() => window.__statuses.find((s) => s.kind === 'step-failed'));
    expectEqual(
      JSON.stringify(failedStatus),
      JSON.stringify({
        kind: 'step-failed',
        stepIndex: 1,
        message: 'Could not find "training-handrail-no-such-button" to click.',
      }),
      'failure of step 2',
    );
    // The highlight of step 1 went with it.
    expectEqual(await handrail.locator('.training-highlight').count(), 0, 'highlight cleared');
    // The thought balloon opens the first card that does not answer the speech, marked for a moment.
    await handrail.getByTestId('handrail-thought').locator('text').first().click();
    const marked = handrail.locator('[data-testid=handrail-open-card][data-highlighted]');
    await marked.waitFor();
    expectEqual(await marked.locator('h2').textContent(), 'A trust fund shortfall is not a zero', 'the card named');
    await marked.waitFor({ state: 'detached', timeout: 5000 });
    await handrail.getByTestId('handrail-open-card').waitFor();
    await send({ kind: 'exit', completed: false });
  },
);

// Household entry controls: the survivor line and payment timing on income rows, the
// fee-drag banner, the crypto preset and live catch-up amount, and the investments
// chart's two periods, each figure compared with the core's own.
await check(
  'household entry controls show the core figures for survivor, fee drag, catch-up and the chart',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    const thisYear = new Date().getFullYear();
    await openWithExample(page, 'comprehensive-couple', '/income', (plan) => ({
      ...plan,
      // Railroad Tier I is taxed as Social Security and listed as a stream row.
      income: plan.income.map((s) => (s.id === 'ss1' ? { ...s, category: 'railroad-tier1' } : s)),
      investments: plan.investments.map((a) => (a.id === 'k1' ? { ...a, expenseRatio: 0.01 } : a)),
      retirement: { ...plan.retirement, startYear: thisYear + 4, simulateFromCurrentYear: false },
      settings: {
        ...plan.settings,
        incomeEntry: { ...(plan.settings?.incomeEntry ?? {}), depth: 'streams' },
        assetEntry: { ...(plan.settings?.assetEntry ?? {}), depth: 'accounts' },
      },
    }));
    const stored = () => page.evaluate(() => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan);
    const held = (read) =>
      page.waitForFunction(
        (src) => new Function('p', `return ${src}`)(JSON.parse(localStorage.getItem('velmoor:document:v1')).plan),
        read,
      );
    const corePage = await browser.newPage();
    await corePage.goto(`${harnessOrigin}/index.html`);
    await corePage.waitForFunction(() => document.body.dataset.ready === 'true');
    const coreCall = (name, args) =>
      corePage.evaluate(async ([n, a]) => (await window.velHarness.loadCore()).call(n, a), [name, args]);
    const dollars = (n) => `$${Math.round(n).toLocaleString('en-US')}`;

    // Income: the survivor line of the core's estimate, and the payment timing written.
    const row = page.locator('#de-income-ss1');
    await row.waitFor();
    const plan = await stored();
    const estimate = await coreCall('survivorBenefitEstimate', {
      plan,
      entry: plan.income.find((s) => s.id === 'ss1'),
    });
    if (!estimate) throw new Error('the core gives no survivor estimate for the example');
    expectEqual(
      await row.getByTestId('income-survivor-line').innerText(),
      `If Bram dies first, ${estimate.name} keeps ${dollars(estimate.monthly)}/mo of it`,
      'survivor line',
    );
    await row.getByRole('button', { name: /^Open / }).click();
    const timing = row.getByRole('group', { name: 'Payment timing' });
    await timing.getByText('Metadata only — does not affect the engine').waitFor();
    const day = timing.getByLabel('Day of month');
    await day.fill('15');
    await day.press('Enter');
    await held('p.income.find((s) => s.id === "ss1").timing?.day === 15');
    writeFileSync(new URL('vel-household-income-survivor-timing.png', artefacts), await page.screenshot());

    // Assets: the fee-drag banner shows the core's figure for the stored plan.
    await goTo(page, '/assets');
    const banner = page.getByTestId('assets-fee-drag');
    await banner.waitFor();
    const drag = await coreCall('feeDrag', { plan: await stored() });
    if (!(drag > 0)) throw new Error(`fee drag ${drag}`);
    expectEqual((await banner.innerText()).split(' — ')[0], `Lifetime fee drag: ${dollars(drag)}`, 'fee-drag banner');
    // The 401(k) card: the catch-up of the bundle in force, and the crypto preset.
    const showAccounts = page.locator('[data-training-id=training-assets-investment-show]');
    if (await showAccounts.count()) await showAccounts.click();
    const card = page.locator('#de-investment-k1');
    await card
      .getByRole('button', { name: /^Open / })
      .first()
      .click();
    const refData = await coreCall('getRefData', {});
    expectEqual(
      await card.getByTestId('account-catch-up-amount').innerText(),
      `+${dollars(refData.federal.electiveDeferralLimits.catchUp50)}/yr (today's $)`,
      'catch-up amount',
    );
    await card.getByRole('button', { name: 'Crypto preset' }).click();
    await held(
      '(({ ratePerYear, assumedVolatility }) => ratePerYear === 0.1 && assumedVolatility === 0.6)(p.investments.find((a) => a.id === "k1"))',
    );
    writeFileSync(new URL('vel-household-assets-fee-drag.png', artefacts), await page.screenshot());

    // The chart: grown working years, the subtitle and the Retire marker; then the projection only.
    await page.getByRole('button', { name: 'Chart' }).click();
    const dialog = page.getByRole('dialog', { name: 'Investments & Assets' });
    await dialog.locator('.recharts-line').first().waitFor();
    expectEqual(
      await dialog.getByTestId('investments-chart-subtitle').innerText(),
      `${thisYear}–${thisYear + 3}: projected growth · ${thisYear + 4}+: simulation`,
      'subtitle',
    );
    await dialog.getByText('Retire', { exact: true }).waitFor();
    const ticks = async () =>
      (await dialog.locator('.recharts-cartesian-axis-tick-value').allTextContents()).filter((t) => /^\d{4}$/.test(t));
    expectEqual((await ticks())[0], String(thisYear), 'full timeline starts this year');
    writeFileSync(new URL('vel-household-investments-full-timeline.png', artefacts), await page.screenshot());
    await dialog.getByRole('button', { name: 'Post-retirement' }).click();
    await dialog.getByTestId('investments-chart-subtitle').waitFor({ state: 'detached' });
    expectEqual(await dialog.getByText('Retire', { exact: true }).count(), 0, 'no marker after retirement');
    expectEqual((await ticks())[0], String(thisYear + 4), 'post-retirement starts at the start year');
    await dialog.getByRole('button', { name: 'Close' }).click();

    await corePage.close();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// Every stored housing field entered on the Housing screen survives a save
// and reload, and the improvements entered lower the sale gain the core books.
await check(
  'housing: every home field round-trips through a reload and improvements lower the sale gain',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/housing');
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    const now = TODAY_YEAR;
    const spin = (name) => page.getByRole('spinbutton', { name, exact: true });
    const enter = async (name, value) => {
      await spin(name).fill(String(value));
      await spin(name).press('Enter');
    };
    const text = async (name, value) => {
      await page.getByRole('textbox', { name, exact: true }).fill(value);
      await page.getByRole('textbox', { name, exact: true }).press('Enter');
    };
    const home0 = (await heldPlan(page)).homes[0];
    // Primary residence: the home's basic facts (its panel starts folded and stays open once opened).
    await openHomeBasicsEditor(page);
    await enter('Year built', 1988);
    await enter('Year purchased', 2004);
    await page.getByRole('combobox', { name: 'Owner' }).selectOption('primary');
    // Selling: a sale with a smaller home bought on the proceeds.
    await goTo(page, '/housing?tab=selling');
    await sellingDoor(page, true);
    await enter('Sale year (blank = no sale)', now + 4);
    await page.getByRole('radio', { name: 'Buy smaller home' }).check();
    await enter("Replacement purchase price (today's $)", 350000);
    await enter("Replacement down payment (today's $)", 100000);
    // Cost basis: the as-purchased area and one improvement.
    await goTo(page, '/housing?tab=costBasis');
    await page.getByRole('button', { name: '+ Add area' }).click();
    await text('Area', '1st Floor');
    await enter('Sq Ft', 1400);
    await page.getByRole('button', { name: '+ Add improvement', exact: true }).click();
    await text('Improvement description', 'Kitchen remodel');
    await enter('Improvement year', 2015);
    await enter('Improvement amount', 60000);
    await enter('Additional sq ft', 150);
    await text('Dimensions', '15 x 12');
    await page.getByText('1,550', { exact: true }).waitFor();
    // A rented home beside the owned one carries the lease details. The Add catalogue does not
    // pair owning with renting; the essentials editor's other kind adds it beside the home.
    const depth = async (name) => {
      await page.getByRole('button', { name: 'View controls', exact: true }).click();
      await page.getByRole('group', { name: 'Housing detail level' }).getByRole('button', { name }).click();
      await page.getByRole('button', { name: 'Close view controls' }).click();
    };
    await depth('The essentials');
    await page.getByRole('button', { name: 'Rent', exact: true }).click();
    await page.getByText('This plan holds more than one home').waitFor();
    await depth('Every detail');
    await page.getByRole('group', { name: 'Homes' }).getByRole('button').first().click();
    await page.getByLabel('Current lease ends').fill(`${now + 1}-06-30`);
    await page.getByLabel('Current lease ends').blur();
    await enter("Security deposit (today's $)", 2500);
    const verify = (plan) => {
      const h = plan.homes[0];
      expectEqual(`${h.yearBuilt}|${h.purchaseYear}|${h.ownedBy}`, '1988|2004|primary', 'basics');
      expectEqual(
        JSON.stringify(h.originalSquareFootage),
        '[{"label":"1st Floor","squareFeet":1400,"comments":""}]',
        'area',
      );
      const [adj] = h.costBasisAdjustments;
      expectEqual(
        `${adj.description}|${adj.year}|${adj.amount}|${adj.dimensions}|${adj.additionalSquareFeet}`,
        'Kitchen remodel|2015|60000|15 x 12|150',
        'improvement',
      );
      const r = h.salePlan.replacement;
      expectEqual(
        `${r.kind}|${r.purchaseYear}|${r.purchasePrice}|${r.downPayment}`,
        `buy|${now + 4}|350000|100000`,
        'buy',
      );
      expectEqual(
        `${plan.rentedHome.leaseEndDate}|${plan.rentedHome.securityDeposit}`,
        `${now + 1}-06-30|2500`,
        'lease',
      );
    };
    await page.waitForFunction(
      () => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.rentedHome?.securityDeposit === 2500,
    );
    verify(await heldPlan(page));
    await page.reload();
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 15000 });
    verify(await heldPlan(page));
    // The screen opens on the rented home; its chip row leads back to the owned one.
    expectEqual(await page.getByLabel('Current lease ends').inputValue(), `${now + 1}-06-30`, 'lease shown');
    await page.getByRole('group', { name: 'Homes' }).getByRole('button').nth(1).click();
    expectEqual(await page.getByTestId('housing-adjustments-total').textContent(), '$60,000', 'total adjustments');
    await goTo(page, '/housing');
    await openHomeBasicsEditor(page);
    expectEqual(await spin('Year built').inputValue(), '1988', 'year built shown');
    expectEqual(await spin('Year purchased').inputValue(), '2004', 'year purchased shown');
    expectEqual(await page.getByRole('combobox', { name: 'Owner' }).inputValue(), 'primary', 'owner shown');
    // The gain shown is the core's, and the projection sells the home at the raised basis.
    await goTo(page, '/housing?tab=selling');
    const plan = await heldPlan(page);
    const preview = coreValue('homeSalePreview', {
      home: plan.homes[0],
      currentYear: now,
      filingStatus: plan.taxes.filingStatus,
    });
    expectEqual(preview.adjustedBasis, home0.costBasis + 60000, 'previewed basis');
    const shown = await page.getByTestId('housing-capital-gain').textContent();
    expectEqual(shown, `$${Math.round(preview.gain).toLocaleString('en-US')}`, 'gain shown');
    const run = coreValue('simulate', { plan, options: { currentYear: now } });
    const sale = run.yearResults.find((y) => y.year === now + 4).homeSale;
    expectEqual(Math.round(sale.costBasis), Math.round(home0.costBasis + 60000), 'basis at sale');
    writeFileSync(new URL('vel-housing-every-field.png', artefacts), await page.screenshot({ fullPage: true }));
  },
);

// The Major Events, Investments, Income and Estate chart views draw
// without a console error, and the RMD detail shows one card per person with the
// figures of the core's traced year.
{
  const { plan, result } = await projectedExample('high-net-worth-trusts');
  await check('results views: four chart views draw and the RMD cards show the traced year', async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const errors = await openWithPlan(page, plan, '/chart?view=majorEvents');
    const events = page.getByTestId('major-events-chart');
    await events.waitFor();
    const today = new Date().getFullYear();
    const last = plan.retirement.startYear + plan.retirement.horizonYears - 1;
    const listed = coreValue('listMajorEvents', { plan });
    const past = listed.filter((e) => e.year < today).map((e) => e.year);
    const start = past.length ? Math.min(...past) : today;
    expectEqual(
      await events.getByTestId('major-event-dot').count(),
      listed.filter((e) => e.year >= start && e.year <= last).length,
      'event dots',
    );
    writeFileSync(new URL('vel-results-major-events.png', artefacts), await page.screenshot({ fullPage: true }));
    for (const view of ['investments', 'income', 'estate']) {
      await goWithin(page, `/chart?view=${view}`);
      await page.locator('[data-testid=chart-card] .recharts-surface').first().waitFor();
      writeFileSync(new URL(`vel-results-${view}.png`, artefacts), await page.screenshot({ fullPage: true }));
    }
    expectEqual(await page.locator('[data-testid=chart-card] .recharts-surface').count(), 1, 'estate draws its flow');

    // The RMD detail of the first retirement year with a required distribution.
    const y = result.yearResults.find((r) => r.rmdFloor > 0 && r.year >= plan.retirement.startYear);
    if (!y) throw new Error('the example plan has no RMD year');
    const traced = coreValue('tracedYear', { plan, year: y.year, options: { currentYear: today } });
    const rows = traced.trace.rmdDetail;
    await goWithin(page, '/projection?tab=retirement');
    const table = page.getByTestId('projection-table');
    await table.waitFor();
    await table.locator(`tr[data-year="${y.year}"] td[data-col="RMD"] button`).click();
    const dialog = page.getByRole('dialog', { name: `RMD detail — ${y.year}` });
    await dialog.waitFor();
    const cards = dialog.getByTestId('breakdown-card');
    expectEqual(await cards.count(), rows.length, 'one card per person');
    for (let i = 0; i < rows.length; i++) {
      const text = await cards.nth(i).innerText();
      const want = [`Age ${rows[i].age} in ${y.year}`];
      if (rows[i].divisor != null)
        want.push(wholeDollars(rows[i].priorYearEndBalance), rows[i].divisor.toFixed(1), wholeDollars(rows[i].amount));
      for (const w of want) if (!text.includes(w)) throw new Error(`card ${i} lacks ${w}: ${text}`);
    }
    writeFileSync(new URL('vel-results-rmd-cards.png', artefacts), await page.screenshot({ fullPage: true }));
    await page.keyboard.press('Escape');

    // A guardrail year opened from the cash-flow strip shows its portfolio between the rails.
    await goWithin(page, '/chart?view=cashflow');
    await page.getByRole('checkbox', { name: 'Show guardrails' }).check();
    await page.getByTestId('funded-glance').getByRole('button').first().click();
    const strip = page.getByTestId('rail-strip');
    await strip.waitFor();
    const label = await strip.getAttribute('aria-label');
    if (!/^Portfolio \$[\d.,]+[KM]?, cut rail \$[\d.,]+[KM]?, raise rail \$[\d.,]+[KM]?$/.test(label))
      throw new Error(`rail strip name: ${label}`);
    await strip.scrollIntoViewIfNeeded();
    writeFileSync(new URL('vel-results-rail-strip.png', artefacts), await page.screenshot());
    if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  });

  // Alabama's relief as the bundled data states it, and the notes behind it.
  await check('results views: the Taxes screen lists the state exemptions and their notes', async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const inAlabama = { ...plan, taxes: { ...plan.taxes, state: 'AL' } };
    const errors = await openWithPlan(page, inAlabama, '/taxes');
    const line = page.getByTestId('taxes-state-exemptions');
    await line.waitFor();
    expectEqual(
      await line.innerText(),
      'AL state-tax exemptions applied: Social Security · Pension income · up to $6,000 each from age 65 of retirement income.',
      'exemptions line',
    );
    await page.getByRole('button', { name: /Where these figures come from/ }).click();
    const notes = page.getByTestId('taxes-state-notes');
    await notes.waitFor();
    if (!(await notes.innerText()).includes('defined-benefit pensions are exempt'))
      throw new Error(`notes: ${await notes.innerText()}`);
    await line.scrollIntoViewIfNeeded();
    writeFileSync(new URL('vel-results-taxes-exemptions.png', artefacts), await page.screenshot());
    if (errors.length) throw new Error(`console errors: ${errors.join('; ')}`);
  });

  // In a client folder, a finding goes to the next meeting as a pin that reopens it, and
  // "Prepare client note" opens the outreach screen on that finding.
  await check('results views: Plan Health pins a finding to the meeting in a client folder', async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const home = mkdtempSync(join(tmpdir(), 'vel-home-'));
    const root = join(home, 'Practice');
    const dir = join(root, 'Okafor');
    mkdirSync(dir, { recursive: true });
    const consoleErrors = collectConsoleErrors(page);
    writeFileSync(
      join(dir, 'Okafor.velplan.json'),
      JSON.stringify(JSON.parse(exampleDocument('comprehensive-couple')).plan),
    );
    writeFileSync(join(dir, 'client.json'), JSON.stringify({ version: 1, id: 'velc_okafor' }));
    try {
      await installFolderHost(page, { home, appData: join(home, '.appdata') });
      await page.addInitScript((folder) => localStorage.setItem('velmoor:agency-workspace:v1', folder), root);
      await bootToFrame(page, '/agency-catalog');
      const rows = page.getByRole('region', { name: 'Clients' }).locator('tbody tr');
      await rows.first().waitFor({ timeout: 30000 });
      await rows.first().getByRole('button', { name: 'Prepare meeting', exact: true }).click();
      const ask = page.getByRole('button', { name: 'Open this client' });
      await page.getByTestId('room-meeting').or(ask).first().waitFor({ timeout: 30000 });
      if (await ask.count()) await ask.click();
      await page.getByTestId('room-meeting').waitFor({ timeout: 30000 });
      await goTo(page, '/plan-health');
      await page.getByRole('button', { name: 'View controls', exact: true }).click();
      await page.getByRole('button', { name: /^All \(/ }).click();
      await page.getByRole('button', { name: 'Close view controls' }).click();
      const detail = page.getByTestId('health-detail');
      await detail.waitFor({ timeout: 30000 });
      const title = await detail.getByRole('heading', { level: 2 }).innerText();
      const note = await detail.getByRole('link', { name: 'Prepare client note' }).getAttribute('href');
      const noteUrl = new URL(note, origin);
      expectEqual(noteUrl.pathname, '/agency-outreach', 'client note screen');
      expectEqual(noteUrl.searchParams.get('dir'), dir, 'client note folder');
      await detail.getByRole('button', { name: 'Add to meeting' }).click();
      await detail.getByRole('button', { name: 'Added to meeting' }).waitFor({ timeout: 30000 });
      const pin = JSON.parse(readFileSync(join(dir, 'client.json'), 'utf8')).pins.find(
        (p) => p.featureId === 'plan-health',
      );
      expectEqual(
        JSON.stringify([pin.route, pin.title, pin.audience]),
        JSON.stringify([
          `/plan-health?finding=${encodeURIComponent(noteUrl.searchParams.get('finding'))}`,
          title,
          'advisor-only',
        ]),
        'pin written',
      );
      writeFileSync(new URL('vel-results-plan-health-pin.png', artefacts), await page.screenshot());
      if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
}

// The Housing screen's detail levels, its optional sections, the Add catalogue
// with its limits, "Clear all data" and the value chart; and the kit's class names in place.
await check(
  'housing2: detail levels, the section chooser, the Add catalogue, Clear all data and the chart',
  async (page) => {
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/housing?from=budget');
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    await page.getByRole('link', { name: '← Return to Budget' }).waitFor();
    const viewControls = async (act) => {
      await page.getByRole('button', { name: 'View controls', exact: true }).click();
      await act(page.getByRole('dialog', { name: 'View controls' }));
      await page.getByRole('button', { name: 'Close view controls' }).click();
    };
    const depth = (name) =>
      viewControls((d) => d.getByRole('group', { name: 'Housing detail level' }).getByRole('button', { name }).click());

    // The essentials: one panel with the Budget screen's figures and the equity worked out.
    await depth('The essentials');
    await page.getByRole('heading', { name: 'Where you live' }).waitFor();
    expectEqual(await page.locator('[id^="de-home-"]').count(), 0, 'no cards in the essentials');
    const before = (await heldPlan(page)).homes[0];
    const owed = before.mortgage?.currentBalance ?? 0;
    expectEqual(
      await page.getByTestId('housing-simple-equity').textContent(),
      `$${Math.round(before.currentValue - owed).toLocaleString('en-US')}`,
      'equity',
    );
    await page.getByText('You have more here than these boxes can hold').waitFor();
    const payment = page.getByRole('spinbutton', { name: 'Payment, per month' });
    await payment.fill('2500');
    await payment.press('Enter');
    await page.waitForFunction(
      () => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes[0].mortgage?.monthlyPayment === 2500,
    );
    expectEqual((await heldPlan(page)).settings.housingEntry.depth, 'simple', 'depth stored');
    writeFileSync(new URL('vel-housing2-essentials.png', artefacts), await page.screenshot({ fullPage: true }));

    // Every detail: hiding the HELOC section hides its panel and keeps the mortgage.
    await depth('Every detail');
    await page.getByRole('button', { name: '+ Add HELOC', exact: true }).waitFor();
    await viewControls(async (d) => {
      await d.locator('.screen-sections-button').click();
      const chooser = page.getByRole('dialog', { name: 'Housing — choose sections' });
      await chooser.getByRole('checkbox', { name: /HELOC \(home equity line of credit\)/ }).uncheck();
      await chooser.getByRole('button', { name: 'Done' }).click();
    });
    expectEqual(await page.getByRole('button', { name: '+ Add HELOC', exact: true }).count(), 0, 'HELOC hidden');
    await page.getByRole('heading', { name: 'Mortgage', exact: true }).waitFor();

    // The Add catalogue: a second home is offered, a first home and renting are refused with reasons.
    await page.locator('#housing-add-home').click();
    const catalogue = page.getByRole('dialog', { name: 'Add', exact: true });
    await catalogue.getByText('You already have a home or rental set up — add a second home instead.').waitFor();
    await catalogue
      .getByText("You already own a home — owning and renting your primary aren't modeled together.")
      .waitFor();
    expectEqual(await catalogue.locator('.catalog-tile-icon').count(), 4, 'tile icons');
    await catalogue.getByRole('searchbox').fill('vacation');
    expectEqual(
      await catalogue.locator('[data-tile-id]').evaluateAll((ts) => ts.map((t) => t.dataset.tileId).join(',')),
      'second-home',
      'search',
    );
    await catalogue.getByRole('searchbox').fill('');
    writeFileSync(new URL('vel-housing2-catalogue.png', artefacts), await page.screenshot());
    await catalogue.locator('[data-tile-id="second-home"]').click();
    const details = page.getByRole('dialog', { name: 'Add — details' });
    const value = details.getByRole('spinbutton', { name: 'Current value' });
    expectEqual((await value.inputValue()).replace(/\D/g, ''), '40000000', 'default value 400,000.00');
    await value.fill('350000');
    await details.getByRole('button', { name: 'Add to plan' }).click();
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes.length === 2);
    const two = await heldPlan(page);
    expectEqual(two.homes.length, 2, 'second home added');
    const added = two.homes[1];
    expectEqual(`${added.description}|${added.currentValue}|${added.mortgage}`, 'Second Home|350000|null', 'record');
    expectEqual(added.ongoingCosts.length, 7, 'default cost lines');
    await page.locator(`#de-home-${added.id}`).waitFor();

    // "Clear all data" asks first; cancelling keeps the home, confirming removes only it.
    await page.getByRole('button', { name: 'Clear all data', exact: true }).click();
    await page.getByRole('heading', { name: 'Clear all housing data?' }).waitFor();
    await page.getByRole('button', { name: 'Cancel' }).click();
    expectEqual((await heldPlan(page)).homes.length, 2, 'cancel keeps the home');
    await page.getByRole('button', { name: 'Clear all data', exact: true }).click();
    await page.getByRole('button', { name: 'Clear all data', exact: true }).last().click();
    await page.waitForFunction(() => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes.length === 1);
    const after = await heldPlan(page);
    expectEqual(after.homes[0].id, two.homes[0].id, 'the first home stays');
    expectEqual(JSON.stringify(after.rentals), JSON.stringify(two.rentals), 'rentals untouched');
    await page.locator(`#de-home-${two.homes[0].id}`).waitFor();

    // The chart dialog draws the value and the expenses.
    await page.getByRole('button', { name: 'Chart' }).click();
    const chart = page.getByRole('dialog', { name: 'Housing Value & Expenses' });
    await chart.getByText('Home Value & Annual Expenses').waitFor();
    await chart.locator('.recharts-area').first().waitFor();
    writeFileSync(new URL('vel-housing2-chart.png', artefacts), await page.screenshot());
    await chart.getByRole('button', { name: 'Close' }).click();

    // The kit's own class names sit on the built screens.
    for (const cls of ['screen-header-actions', 'section-panel-shell', 'take2-common-screen-header'])
      expectEqual((await page.locator(`.${cls}`).count()) > 0, true, cls);
    await goTo(page, '/income');
    await page.locator('.income-screen .income-source-ledger').waitFor();
    expectEqual((await page.locator('.income-source-ledger__row').count()) > 0, true, 'ledger rows');
  },
);

// A note tracked under the checklist's earlier action name is carried to the
// core's action when the stored plan loads.
await check('an at-death note made under an earlier action name shows on its action after loading', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openWithExample(page, 'comprehensive-couple', '/at-death', (plan) => ({
    ...plan,
    notes: [
      {
        id: 'note-1700000000000-abcd',
        title: 'Notify Social Security: Social Security (primary)',
        body: 'Called the local office; appointment booked.',
        status: 'Pending',
        alertAtStartup: false,
        alertStart: null,
        alertStop: null,
        atDeathOf: 'primary',
        createdAt: '2025-11-02T08:00:00.000Z',
      },
      ...plan.notes,
    ],
  }));
  await page.getByRole('heading', { name: 'At-death checklist' }).waitFor();
  const row = page
    .locator('[data-testid=at-death-action]')
    .filter({ hasText: 'Notify SSA and claim the survivor benefit — "Social Security (primary)"' });
  await row.getByText('✓ Tracked').waitFor();
  // Attached to its action, it is not left over among the tracked notes.
  expectEqual(
    await page.locator('[data-testid=at-death-note]').filter({ hasText: 'Called the local office' }).count(),
    0,
    'the note listed apart',
  );
  const kept = (await heldPlan(page)).notes.find((n) => n.id === 'note-1700000000000-abcd');
  expectEqual(kept?.title, 'Notify SSA and claim the survivor benefit — "Social Security (primary)"', 'note title');
  expectEqual(kept?.status, 'Pending', 'note status');
  await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 10000 });
  writeFileSync(new URL('vel-at-death-carried-note.png', artefacts), await page.screenshot());
});

// The year timeline's "Not projected — see below" panels have their reasons below them.
await check('the policy timeline explains under its panels why the level standard is not projected', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  const unfunded = (plan) => ({
    ...plan,
    budget: plan.budget.map((line, i) => (i === 0 ? { ...line, amount: 20000, priority: 'Required' } : line)),
    retirement: { ...plan.retirement, spendingPolicy: { kind: 'fixed' } },
  });
  await openExample(page, 'single-retiree', '/policy-comparison', unfunded);
  await page.getByTestId('policy-outlook').waitFor({ timeout: 30000 });
  await page.getByRole('button', { name: 'View controls' }).click();
  await page
    .getByRole('group', { name: 'Policy comparison view' })
    .getByRole('button', { name: 'Year timeline' })
    .click();
  await page.getByRole('button', { name: 'Close view controls' }).click();
  const panel = (kind) => page.locator(`[data-testid="policy-panel"][data-kind="${kind}"]`);
  const reason = (kind) => page.locator(`[data-testid="policy-timeline-not-projected"] li[data-kind="${kind}"]`);
  // The level standard: its panel points below, and below is the plan's answer, not a retry.
  await reason('consumptionSmoothing')
    .getByText('There is no steady amount this plan can promise for life.', { exact: true })
    .waitFor({ timeout: 60000 });
  await panel('consumptionSmoothing').getByText('Not projected — see below', { exact: true }).waitFor();
  expectEqual(await reason('consumptionSmoothing').getByRole('button').count(), 0, 'no retry button');
  // The adaptive standard says why in its own panel, so it is not repeated below.
  await panel('adaptiveStandard').getByText('No standard holds at 20%', { exact: true }).waitFor();
  expectEqual(await reason('adaptiveStandard').count(), 0, 'adaptive not repeated');
  // Only the panels that point below are explained there.
  expectEqual(await page.locator('[data-testid="policy-timeline-not-projected"] li').count(), 1, 'one reason listed');
  expectEqual(
    (await reason('consumptionSmoothing').innerText()).trim(),
    'Consumption smoothing (Living Standard): There is no steady amount this plan can promise for life.',
    'the reason is named',
  );
  writeFileSync(new URL('vel-policy-timeline-not-projected.png', artefacts), await page.screenshot({ fullPage: true }));
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// coremove: the assets and income screens' head figures and the rental's maintenance
// schedule are the core's own readings of the plan the page holds.
await check('the household screens show the core’s totals and maintenance schedule', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openWithExample(page, 'rental-landlord-couple', '/assets');
  const value = (id) => page.locator(`[data-training-id=${id}] .take2-metric-strip__value`);
  await value('training-assets-total').waitFor();
  const plan = await heldPlan(page);
  const totals = coreValue('assetTotals', { plan });
  // The head shows "$2.20M" or "$310K": within the rounding of that form.
  const shown = (await value('training-assets-total').textContent()).match(/^\$([\d.,]+)([MK]?)$/);
  const amount = Number(shown[1].replace(/,/g, '')) * (shown[2] === 'M' ? 1e6 : shown[2] === 'K' ? 1e3 : 1);
  const step = shown[2] === 'M' ? 5e3 : shown[2] === 'K' ? 500 : 0.5;
  if (Math.abs(amount - totals.householdAssets) > step)
    throw new Error(`household assets shown ${amount}, core ${totals.householdAssets}`);

  await goTo(page, '/income');
  await value('training-income-certainty').waitFor();
  const income = coreValue('recurringIncomeTotals', { plan });
  expectEqual(
    await value('training-income-certainty').textContent(),
    `$${Math.round(income.guaranteedMonthly).toLocaleString('en-US')}/mo`,
    'guaranteed income',
  );

  const rental = plan.rentals[0];
  const rows = coreValue('maintenanceSchedule', { items: rental.majorItems, year: TODAY_YEAR });
  await goTo(page, '/rental');
  await page.getByRole('heading', { level: 1, name: /^Rental property/ }).waitFor();
  await page.getByRole('button', { name: 'View controls' }).click();
  await page.getByRole('combobox', { name: 'Rental work area' }).selectOption('Maintenance');
  await page.getByRole('button', { name: 'Close view controls' }).click();
  await page.getByText('Maintenance Schedule (next 30 yrs)').waitFor();
  // The schedule's first row: the core's first replacement, its year first.
  const schedule = page.locator('section', { hasText: 'Maintenance Schedule (next 30 yrs)' }).last();
  const first = schedule.locator('tbody tr').first();
  await first.waitFor();
  const cells = await first.locator('td').allTextContents();
  expectEqual(`${cells[0]} ${cells[1]}`, `${rows[0].year} ${rows[0].name}`, 'first replacement');
});

// screens55: the Housing panels start folded and remember being opened in the plan,
// the panels that hold something open by themselves, the Reference Data screen lists
// the registry the core hands over, and the Data Explorer's section chips carry their class.
await check('screens55: Housing panels start folded and remember being opened; sources and chips', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/housing');
  await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
  const state = async (title) => housingPanelHeader(page, title).getAttribute('aria-expanded');
  const home = (await heldPlan(page)).homes[0];
  expectEqual(home.heloc === null, true, 'the example has no HELOC');
  for (const title of ['Home Basics', 'Mortgage', 'Housing Expenses', 'HELOC', 'Property Information'])
    expectEqual(await state(title), 'false', `${title} starts folded`);
  expectEqual(await page.getByRole('spinbutton', { name: 'Year built', exact: true }).count(), 0, 'fields folded');
  // Opening one is kept in the plan and survives a reload; the others stay folded.
  await openHousingPanel(page, 'Mortgage');
  await page.waitForFunction(() =>
    JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.settings.collapsedSections.includes(
      '!housing-mortgage',
    ),
  );
  await page.reload();
  await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
  await page.getByText('No mortgage on plan. Home is owned free-and-clear.').waitFor();
  expectEqual(await state('Mortgage'), 'true', 'Mortgage remembered open');
  expectEqual(await state('Home Basics'), 'false', 'Home Basics still folded');
  // Adding a HELOC gives its panel something to hold: it opens by itself.
  await page.getByRole('button', { name: '+ Add HELOC', exact: true }).click();
  await page.waitForFunction(
    () => JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.homes[0].heloc !== null,
  );
  expectEqual(await state('HELOC'), 'true', 'HELOC opens once it exists');
  // Folding the mortgage again is remembered as folded.
  await housingPanelHeader(page, 'Mortgage').click();
  await page.waitForFunction(() => {
    const list = JSON.parse(localStorage.getItem('velmoor:document:v1')).plan.settings.collapsedSections;
    return list.includes('housing-mortgage') && !list.includes('!housing-mortgage');
  });
  expectEqual(await state('Mortgage'), 'false', 'Mortgage folded again');
  writeFileSync(new URL('vel-screens55-housing-folded.png', artefacts), await page.screenshot({ fullPage: true }));

  // The Reference Data screen lists every record of the core's registry.
  const registry = coreValue('sourceRegistry', {});
  expectEqual(registry.problems.length, 0, 'registry sound');
  await goTo(page, '/reference-data');
  await page.getByText(`All (${registry.records.length})`, { exact: true }).waitFor({ timeout: 30000 });
  await page
    .getByText(registry.records.at(-1).version ?? registry.records.at(-1).title, { exact: false })
    .first()
    .waitFor();

  // The Data Explorer's section chips, one per section, the chosen one pressed.
  await openExample(page, 'rental-landlord-couple', '/data-explorer?category=income');
  await page.getByRole('heading', { name: 'Data Explorer' }).waitFor();
  const sections = coreValue('explorerSections', { category: 'income', plan: await heldPlan(page) });
  const chips = page.locator('.data-explorer-section-chip');
  expectEqual(await chips.count(), sections.length > 1 ? sections.length : 0, 'one chip per section');
  if (sections.length > 1) expectEqual(await chips.first().getAttribute('aria-pressed'), 'true', 'first chosen');
});

await check('screens55: a walkthrough to a field in a folded Housing panel opens the panel', async (page) => {
  await page.setViewportSize({ width: 1280, height: 800 });
  const { plan } = await projectedExample('comprehensive-couple');
  const home = plan.homes[0];
  const edited = {
    ...plan,
    homes: [{ ...home, mortgage: { ...home.mortgage, monthlyPayment: 1800, payoffYear: null } }],
  };
  await openWithPlan(page, edited, '/projection');
  await goWithin(page, '/plan-health');
  const hint = page.getByText(/findings? (is|are) outside this filter/);
  await hint.waitFor();
  const total = Number((await hint.innerText()).match(/^(\d+)/)[1]);
  await page.getByRole('button', { name: `Show all ${total} findings` }).click();
  await page
    .getByTestId('health-list')
    .getByRole('button', { name: /Mortgage has no payoff date/ })
    .click();
  const opened = page.waitForEvent('popup');
  await page.getByTestId('fixit-walk').click();
  const guide = await opened;
  await guide
    .getByTestId('training-guide-step-title')
    .filter({ hasText: "Set the mortgage's payoff date" })
    .waitFor({ timeout: 15000 });
  await page.waitForURL((u) => u.pathname === '/housing');
  await page.locator('[data-training-id=training-mortgage-payoff-year].training-highlight').waitFor();
  expectEqual(await housingPanelHeader(page, 'Mortgage').getAttribute('aria-expanded'), 'true', 'Mortgage opened');
});

// statesb: the pension row asks who pays the pension, and the plan keeps the answer.
await check('the pension row records whether a government pays the pension and keeps it', async (page) => {
  await page.setViewportSize({ width: 1280, height: 900 });
  await openWithExample(page, 'pension-couple', '/income');
  const open = async () => {
    const row = page.locator('article', { hasText: 'County pension' }).first();
    await row.getByRole('button', { name: 'Open County pension' }).click();
    const payer = row.getByLabel('Pension paid by');
    await payer.waitFor();
    return payer;
  };
  let payer = await open();
  // A plan written before the question: the stream does not say, and reads as private.
  expectEqual(await payer.inputValue(), 'private', 'a pension that does not say');
  const before = (await heldPlan(page)).income.find((e) => e.id === 'pen1');
  expectEqual('pensionSource' in before, false, 'the older plan unchanged');
  await payer.selectOption('public');
  await heldPlanWhere(
    page,
    (p) => p.income.find((e) => e.id === 'pen1')?.pensionSource === 'public',
    'a public pension',
  );
  await page.reload();
  await page.locator('.take2-main-shell').waitFor({ timeout: 30000 });
  payer = await open();
  expectEqual(await payer.inputValue(), 'public', 'the choice after a reload');
  await payer.scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-pension-paid-by.png', artefacts), await page.screenshot());
});

// screens55 (Home Basics): the panel reads as a summary until its Edit door is
// pressed; the fields written there come back in the summary and after a reload, and
// a walkthrough to the cost basis opens the panel and the door by itself.
await check('screens55: Home Basics reads as a summary behind an Edit door and keeps every field', async (page) => {
  const consoleErrors = collectConsoleErrors(page);
  await page.setViewportSize({ width: 1280, height: 900 });
  await openExample(page, 'comprehensive-couple', '/housing');
  await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
  const plan0 = await heldPlan(page);
  const primary = plan0.individuals.find((p) => p.id === 'primary');
  await openHousingPanel(page, 'Home Basics');
  const door = page.locator('[data-training-id=training-housing-basics-door]');
  const summary = page.getByTestId('housing-basics-summary');
  await summary.waitFor();
  expectEqual(await door.innerText(), 'Edit', 'the door reads Edit');
  expectEqual(
    await page.getByRole('spinbutton', { name: 'Year built', exact: true }).count(),
    0,
    'fields behind the door',
  );
  await door.click();
  expectEqual(await door.innerText(), 'Done', 'the door reads Done while editing');
  expectEqual(await summary.count(), 0, 'the summary gives way to the fields');
  const spin = (name) => page.getByRole('spinbutton', { name, exact: true });
  const enter = async (name, value) => {
    await spin(name).fill(String(value));
    await spin(name).press('Enter');
  };
  await page.getByRole('textbox', { name: 'Description', exact: true }).fill('Elm Street house');
  await page.getByRole('textbox', { name: 'Description', exact: true }).press('Enter');
  await enter('Year built', 1988);
  await enter('Year purchased', 2004);
  await page.getByRole('combobox', { name: 'Owner' }).selectOption('primary');
  await enter('Current value', 520000);
  await enter('Appreciation rate (%/yr)', 3.5);
  // The rate is held to 0–15 %/yr: a larger entry becomes the limit.
  await enter('Appreciation rate (%/yr)', 40);
  expectEqual(Number(await spin('Appreciation rate (%/yr)').inputValue()), 15, 'rate limited to 15');
  await enter('Appreciation rate (%/yr)', 3.5);
  await enter('Original purchase price (cost basis)', 310000);
  await door.click();
  const lines = [
    `Built 1988 · bought 2004 for $310,000 · titled to ${primary.name || 'one owner'}.`,
    '$210,000 gain over original price, before improvements.',
  ];
  const shown = async () => (await summary.locator('p').allInnerTexts()).map((t) => t.trim());
  expectEqual(JSON.stringify(await shown()), JSON.stringify(lines), 'summary after Done');
  const stored = (p) => {
    const h = p.homes[0];
    return `${h.description}|${h.yearBuilt}|${h.purchaseYear}|${h.ownedBy}|${h.currentValue}|${h.appreciationRatePerYear}|${h.costBasis}`;
  };
  const want = 'Elm Street house|1988|2004|primary|520000|0.035|310000';
  await heldPlanWhere(page, (p) => stored(p) === want, 'the Home Basics fields');
  await summary.scrollIntoViewIfNeeded();
  writeFileSync(new URL('vel-screens55-home-basics.png', artefacts), await page.screenshot());
  await page.reload();
  await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
  await summary.waitFor();
  expectEqual(stored(await heldPlan(page)), want, 'fields after a reload');
  expectEqual(JSON.stringify(await shown()), JSON.stringify(lines), 'summary after a reload');
  // Joint title with no purchase year reads "originally cost"; no gain line when the value is not above the basis.
  await door.click();
  await spin('Year purchased').fill('');
  await spin('Year purchased').press('Enter');
  await page.getByRole('combobox', { name: 'Owner' }).selectOption('joint');
  await enter('Current value', 300000);
  await door.click();
  await summary.getByText('Built 1988 · originally cost $310,000 · joint title.', { exact: true }).waitFor();
  expectEqual((await shown()).length, 1, 'no gain line below the basis');
  if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
});

// A walkthrough to the cost basis of a home still at the placeholder basis opens the
// folded panel and then its door.
await check('screens55: a walkthrough to the cost basis opens Home Basics and its Edit door', async (walkPage) => {
  await walkPage.setViewportSize({ width: 1280, height: 800 });
  const { plan } = await projectedExample('comprehensive-couple');
  const placeholder = { ...plan, homes: [{ ...plan.homes[0], costBasis: 250000, currentValue: 520000 }] };
  await openWithPlan(walkPage, placeholder, '/projection');
  await goWithin(walkPage, '/plan-health');
  // The finding is a warning; the list may open on a narrower filter.
  const finding = walkPage
    .getByTestId('health-list')
    .getByRole('button', { name: /home still at the placeholder cost basis/ });
  const hint = walkPage.getByText(/findings? (is|are) outside this filter/);
  await finding.or(hint).first().waitFor();
  if (!(await finding.count())) {
    const total = Number((await hint.innerText()).match(/^(\d+)/)[1]);
    await walkPage.getByRole('button', { name: `Show all ${total} findings` }).click();
  }
  await finding.click();
  const opened = walkPage.waitForEvent('popup');
  await walkPage.getByTestId('fixit-walk').click();
  const guide = await opened;
  await guide
    .getByTestId('training-guide-step-title')
    .filter({ hasText: "Enter the home's real cost basis" })
    .waitFor({ timeout: 15000 });
  await walkPage.waitForURL((u) => u.pathname === '/housing');
  await walkPage.locator('[data-training-id=training-housing-cost-basis].training-highlight').waitFor();
  expectEqual(
    await walkPage.locator('[data-training-id=training-housing-basics-door]').innerText(),
    'Done',
    'the door opened for the lesson',
  );
});

// screens55 (Housing editor): the loan panels, a cost line and the property details
// of the owned home survive a save and a reload, field by field.
await check(
  'screens55: the mortgage, refinance, HELOC, reverse mortgage, a cost line and the address round-trip',
  async (page) => {
    const consoleErrors = collectConsoleErrors(page);
    await page.setViewportSize({ width: 1280, height: 900 });
    await openExample(page, 'comprehensive-couple', '/housing');
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    const now = TODAY_YEAR;
    const spin = (name) => page.getByRole('spinbutton', { name, exact: true });
    const enter = async (name, value) => {
      await spin(name).fill(String(value));
      await spin(name).press('Enter');
    };
    const text = async (name, value, nth = 0) => {
      const box = page.getByRole('textbox', { name, exact: true }).nth(nth);
      await box.fill(value);
      await box.press('Enter');
    };
    const choose = (name, value) => page.getByRole('combobox', { name, exact: true }).selectOption(value);
    for (const title of ['Mortgage', 'Housing Expenses', 'HELOC', 'Property Information'])
      await openHousingPanel(page, title);
    // The mortgage with its refinance; the example owns its home outright.
    await page.getByText('No mortgage on plan. Home is owned free-and-clear.').waitFor();
    await page.getByRole('button', { name: '+ Add mortgage', exact: true }).click();
    await enter('Monthly mortgage payment', 2150.5);
    // The balance is kept in whole dollars: cents typed are rounded away.
    await enter('Mortgage balance', '240000.40');
    await enter('Mortgage rate', 6.25);
    await choose('Mortgage payoff month', '9');
    await enter('Mortgage payoff year', now + 12);
    await page.getByRole('button', { name: '+ Add refinance', exact: true }).click();
    await enter('Refinance year', now + 2);
    await enter('New interest rate', 5.5);
    await enter('New monthly payment', 1900);
    await enter('Closing costs rolled into balance', 4000);
    // A cost line added at the end of the list: its editor opens at once.
    await page.getByRole('button', { name: '+ Add line', exact: true }).click();
    await heldPlanWhere(page, (p) => p.homes[0].ongoingCosts.at(-1)?.description === '', 'a new cost line');
    const editor = page.locator('.expense-popover-panel');
    await editor.getByRole('heading', { name: 'Housing expense', exact: true }).waitFor();
    const box = editor.getByRole('textbox', { name: 'Description', exact: true });
    await box.fill('HOA fee');
    await box.press('Enter');
    await editor.getByRole('heading', { name: 'HOA fee', exact: true }).waitFor();
    const amount = editor.getByRole('spinbutton', { name: 'Amount', exact: true });
    await amount.fill('1200');
    await amount.press('Enter');
    await editor.getByRole('combobox', { name: 'Frequency', exact: true }).selectOption('quarterly');
    const day = editor.getByRole('spinbutton', { name: 'Day of month', exact: true });
    await day.fill('15');
    await day.press('Enter');
    await editor.getByRole('combobox', { name: 'Month', exact: true }).selectOption('2');
    await editor.getByRole('group', { name: 'Inflation' }).getByRole('button', { name: 'Flat' }).click();
    await editor.getByRole('group', { name: 'Priority' }).getByRole('button', { name: 'Discretionary' }).click();
    await editor.getByRole('button', { name: 'Close', exact: true }).click();
    // The row reads the line back, and the panel's total counts it at four payments a year.
    const costs = page
      .locator('section', { has: page.getByRole('heading', { name: 'Housing Expenses', exact: true }) })
      .last();
    const row = costs.getByRole('button', { name: /HOA fee/ });
    await row.getByText('Discretionary', { exact: true }).waitFor();
    await row.getByText('$4,800/yr', { exact: false }).waitFor();
    const annualTotal = (await heldPlan(page)).homes[0].ongoingCosts.reduce(
      (sum, c) => sum + c.amount * coreValue('timesPerYear', { frequency: c.frequency }).timesPerYear,
      0,
    );
    expectEqual(
      await costs.getByTestId('housing-costs-total').innerText(),
      `$${Math.round(annualTotal / 12).toLocaleString('en-US')}/mo · $${Math.round(annualTotal).toLocaleString('en-US')}/yr`,
      'the cost total',
    );
    writeFileSync(new URL('vel-screens55-housing-costs.png', artefacts), await costs.screenshot());
    // A home-equity line.
    await page.getByRole('button', { name: '+ Add HELOC', exact: true }).click();
    await enter('HELOC monthly payment', 350);
    await choose('HELOC payoff month', '3');
    await enter('HELOC payoff year', now + 8);
    await enter('HELOC outstanding balance', 30000);
    await enter('HELOC interest rate', 8.5);
    // A reverse mortgage, its section shown when it is not.
    if (!(await page.getByRole('button', { name: '+ Add reverse mortgage', exact: true }).count())) {
      await page.getByRole('button', { name: 'View controls', exact: true }).click();
      await page.locator('.screen-sections-button').click();
      const chooser = page.getByRole('dialog', { name: 'Housing — choose sections' });
      await chooser.getByRole('checkbox', { name: /reverse mortgage/ }).check();
      await chooser.getByRole('button', { name: 'Done' }).click();
      await page.getByRole('button', { name: 'Close view controls' }).click();
    }
    await page.getByRole('button', { name: '+ Add reverse mortgage', exact: true }).click();
    await enter('Origination year', now + 3);
    await enter('Accrual rate', 6.5);
    await enter('Starting balance (optional)', 10000);
    await enter("Annual draw (today's $)", 12000);
    // The address.
    await text('Address', '12 Elm St');
    await text('City, State', 'Springfield, IL');
    await text('Tax Authority ID', 'PIN 14-22-301');
    const stored = (p) => {
      const h = p.homes[0];
      const m = h.mortgage;
      const r = m.refinance;
      const c = h.ongoingCosts.at(-1);
      const l = h.heloc;
      const v = h.reverseMortgage;
      return [
        `${m.monthlyPayment}|${m.currentBalance}|${m.interestRate}|${m.payoffMonth}|${m.payoffYear}`,
        `${r?.year}|${r?.newInterestRate}|${r?.newMonthlyPayment}|${r?.closingCostsRolledIn}`,
        `${c.description}|${c.amount}|${c.frequency}|${c.inflationApplies}|${c.priority}|${c.timing?.kind}:${c.timing?.day}:${c.timing?.month}`,
        `${l?.monthlyPayment}|${l?.payoffMonth}|${l?.payoffYear}|${l?.currentBalance}|${l?.interestRate}`,
        `${v?.originationYear}|${v?.interestRate}|${v?.startingBalance}|${v?.annualDrawTodayDollars}`,
        `${h.addressLine}|${h.cityState}|${h.countyPropertyId}`,
      ].join(' / ');
    };
    const want = [
      `2150.5|240000|0.0625|9|${now + 12}`,
      `${now + 2}|0.055|1900|4000`,
      'HOA fee|1200|quarterly|false|Optional|dayOfMonth:15:2',
      `350|3|${now + 8}|30000|0.085`,
      `${now + 3}|0.065|10000|12000`,
      '12 Elm St|Springfield, IL|PIN 14-22-301',
    ].join(' / ');
    await heldPlanWhere(page, (p) => stored(p) === want, 'every loan, cost and address field');
    await page.reload();
    await page.getByRole('heading', { level: 1, name: /^Housing/ }).waitFor();
    await page.getByTestId('splash').waitFor({ state: 'detached', timeout: 15000 });
    expectEqual(stored(await heldPlan(page)), want, 'the fields after a reload');
    // The screen shows them again: the panels opened are remembered, the fields read back.
    await spin('Closing costs rolled into balance').waitFor();
    expectEqual(await spin('Mortgage balance').inputValue(), '240,000', 'balance shown in whole dollars');
    expectEqual(
      await page.getByRole('combobox', { name: 'HELOC payoff month' }).inputValue(),
      '3',
      'HELOC month shown',
    );
    expectEqual(
      await spin("Annual draw (today's $)")
        .inputValue()
        .then((t) => t.replace(/\D/g, '')),
      '12000',
      'draw',
    );
    await page
      .getByText(`Payments stop Sep ${now + 12}`, { exact: false })
      .first()
      .waitFor();
    expectEqual(
      await page.getByRole('textbox', { name: 'Tax Authority ID', exact: true }).inputValue(),
      'PIN 14-22-301',
      'property ID shown',
    );
    writeFileSync(new URL('vel-screens55-housing-loans.png', artefacts), await page.screenshot({ fullPage: true }));
    // Remove takes the mortgage, with its refinance, away at once.
    await page
      .locator('section', { has: page.getByRole('heading', { name: 'Mortgage', exact: true }) })
      .last()
      .getByRole('button', { name: 'Remove', exact: true })
      .click();
    await heldPlanWhere(page, (p) => p.homes[0].mortgage === null, 'the mortgage removed');
    await page.getByText('No mortgage on plan. Home is owned free-and-clear.').waitFor();
    if (consoleErrors.length) throw new Error(`console errors: ${consoleErrors.join('; ')}`);
  },
);

// Handrail scrubbing (issue 52): the drag moves the active stop at once and the stop's
// scene follows, then its action and questions beneath the timeline; released, the thumb
// settles on the active stop's age. The scrubber stays where it is while the stops change.
await check(
  'handrail scrubber dragged across the stops: each stop becomes active in turn and its scene follows',
  async (page) => {
    await page.setViewportSize({ width: 900, height: 940 });
    await page.goto(`${origin}/index.html?window=handrail`);
    const panel = page.getByTestId('handrail-panel').locator('svg');
    await panel.waitFor({ timeout: 30000 });
    const markers = page.getByTestId('handrail-marker');
    const scrubber = page.getByTestId('handrail-scrubber');
    const activeIndex = () =>
      markers.evaluateAll((els) => els.findIndex((m) => m.getAttribute('aria-current') === 'true'));
    // The scene shown is the active marker's post (the marker's name is "<age> · <label>..."),
    // and the text beneath the timeline is the same stop's.
    const sceneFollows = () =>
      page.waitForFunction(() => {
        const active = document.querySelector('[data-testid="handrail-marker"][aria-current="true"]');
        const scene = document.querySelector('[data-testid="handrail-panel"] svg');
        const stop = document.querySelector('[data-testid="handrail-stop"]')?.getAttribute('data-post');
        const text = document.querySelector('[data-testid="handrail-stop-text"]')?.getAttribute('data-post');
        return (
          active &&
          scene &&
          active.getAttribute('aria-label').includes(` · ${scene.getAttribute('aria-label')}`) &&
          stop &&
          stop === text
        );
      });
    const drag = async (from, to) => {
      await scrubber.scrollIntoViewIfNeeded();
      const box = await scrubber.boundingBox();
      const y = box.y + box.height / 2;
      const at = (f) => box.x + 2 + (box.width - 4) * f;
      const seen = [];
      const tops = new Set();
      await page.mouse.move(at(from), y);
      await page.mouse.down();
      for (let i = 1; i <= 40; i++) {
        await page.mouse.move(at(from + ((to - from) * i) / 40), y);
        const now = await activeIndex();
        if (seen.at(-1) !== now) seen.push(now);
        tops.add(await scrubber.evaluate((el) => el.getBoundingClientRect().top));
      }
      await page.mouse.up();
      if (tops.size !== 1) throw new Error(`the scrubber moved while dragged: ${[...tops].join(', ')}`);
      return seen;
    };
    const count = await markers.count();
    expectEqual(
      JSON.stringify(await drag(0, 1)),
      JSON.stringify([...Array(count).keys()]),
      'stops made active, in order, by a drag from the first to the last',
    );
    await sceneFollows();
    const settled = async () => {
      const age = Number((await scrubber.getAttribute('aria-valuetext')).split(' — ')[0]);
      await page.waitForFunction(
        ([el, want]) => Math.abs(Number(el.value) - want) < 1e-9,
        [await scrubber.elementHandle(), age],
      );
    };
    await settled();
    // Back to the middle: the stop in the middle is active, its scene shown, the thumb on its age.
    const back = await drag(1, 0.5);
    if (back.at(-1) >= count - 1 || back.at(-1) <= 0) throw new Error(`dragged back to stop ${back.at(-1)}`);
    await sceneFollows();
    await settled();
    // A quick drag to the far end, its moves sent one straight after another: the stop it
    // ends on is the one drawn, scene and text.
    const box = await scrubber.boundingBox();
    await page.mouse.move(box.x + 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(box.x + box.width - 2, box.y + box.height / 2, { steps: 25 });
    await page.mouse.up();
    expectEqual(await activeIndex(), count - 1, 'the last stop after a quick drag');
    await sceneFollows();
    // A marker's click still changes the stop at once.
    await markers.first().click();
    expectEqual(await activeIndex(), 0, 'marker click');
    await sceneFollows();
  },
);

// Handrail stop patched in place (issue 52): a card opened on one stop does not carry
// over to the next, nor come back when the first stop is shown again. (The plan's age line
// lies over a marker, so the markers are clicked by event.)
await check('handrail card opened on one stop is closed on the next stop and on coming back', async (page) => {
  await page.goto(`${origin}/index.html?window=handrail`);
  const panel = page.getByTestId('handrail-panel').locator('svg');
  await panel.waitFor({ timeout: 30000 });
  const first = await panel.getAttribute('aria-label');
  const markers = page.getByTestId('handrail-marker');
  const start = await markers.evaluateAll((els) => els.findIndex((m) => m.getAttribute('aria-current') === 'true'));
  const other = start === 0 ? 1 : 0;
  await page.getByTestId('handrail-speech').locator('text').first().click();
  await page.getByTestId('handrail-open-card').waitFor();
  await markers.nth(other).dispatchEvent('click');
  await page.waitForFunction(
    (was) => document.querySelector('[data-testid="handrail-panel"] svg')?.getAttribute('aria-label') !== was,
    first,
  );
  expectEqual(await page.getByTestId('handrail-open-card').count(), 0, 'open card on the next stop');
  expectEqual(
    await page.locator('[data-testid="training-handrail-blocks"] [aria-expanded="true"]').count(),
    0,
    'expanded blocks on the next stop',
  );
  await markers.nth(start).dispatchEvent('click');
  await page.waitForFunction(
    (was) => document.querySelector('[data-testid="handrail-panel"] svg')?.getAttribute('aria-label') === was,
    first,
  );
  expectEqual(await page.getByTestId('handrail-open-card').count(), 0, 'open card back on the first stop');
});

harness.close();
await browser.close();
server.close();
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
