// A lesson's step change in Debian's Chromium: the Training Guide (a pop-up here, its own
// window in the desktop app) asks the main window's runner to show a step and waits for
// its answer that the step is on show; the guide measures that span itself
// ("vel:training:step-ready"). The lesson's free steps are stepped through with Next.
// The desktop check reports the same measure for the desktop app's first step.
//   node bench/browser/lesson_step.mjs [dist folder] [rounds]
import { readFileSync } from 'node:fs';
import { examplePlan, serveAndLaunch, storedDocument } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const rounds = Number(process.argv[3] ?? 3);
const LESSON = 'this-year-at-a-glance';

const plan = examplePlan('comprehensive-couple');

const served = await serveAndLaunch(dist);
const { browser } = served;
const spans = [];
try {
  for (let r = 0; r < rounds; r++) {
    const context = await browser.newContext({ viewport: { width: 1400, height: 1000 } });
    const page = await context.newPage();
    await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), storedDocument(plan));
    const opened = context.waitForEvent('page', { timeout: 60000 });
    await page.goto(`${served.origin}/?startLesson=${LESSON}`);
    const guide = await opened;
    const next = guide.getByTestId('training-guide-next');
    await next.waitFor({ timeout: 60000 });
    const measured = () => guide.evaluate(() => performance.getEntriesByName('vel:training:step-ready').length);
    await guide.waitForFunction(() => performance.getEntriesByName('vel:training:step-ready').length > 0, null, {
      timeout: 60000,
    });
    // Next while the step allows it (a step that waits on the user ends the walk).
    for (let step = 0; step < 8; step++) {
      const before = await measured();
      if (!(await next.isEnabled()) || (await next.innerText()).includes('Finish')) break;
      await next.click();
      try {
        await guide.waitForFunction((n) => performance.getEntriesByName('vel:training:step-ready').length > n, before, {
          timeout: 10000,
        });
      } catch {
        break;
      }
    }
    spans.push(
      ...(await guide.evaluate(() => performance.getEntriesByName('vel:training:step-ready').map((e) => e.duration))),
    );
    await context.close();
  }
} finally {
  await served.close();
}
const sorted = [...spans].sort((a, b) => a - b);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium lesson step, show-step to step-ready (${LESSON}): median ${sorted[sorted.length >> 1].toFixed(0)} ms, ` +
    `slowest ${sorted.at(-1).toFixed(0)} ms over ${spans.length} steps (aim 300 ms; load ${load})`,
);
