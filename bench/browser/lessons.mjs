// The course picker in Debian's Chromium: the built-in lessons' chunk ready after the
// picker first asks for it (aim 100 ms), then a keystroke in "Search lessons…" to the
// painted list, every step's text searched (aim 16 ms).
//   node bench/browser/lessons.mjs [dist folder] [rounds]
import { readFileSync } from 'node:fs';
import { examplePlan, keystrokesToPaint, serveAndLaunch, storedDocument } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const rounds = Number(process.argv[3] ?? 3);
const QUERIES = ['required minimum', 'survivor', 'medicare'];

const plan = examplePlan('comprehensive-couple');

const served = await serveAndLaunch(dist);
const { browser } = served;
const times = [];
let ready = null;
let listed = null;
try {
  const page = await browser.newPage({ viewport: { width: 1400, height: 1000 } });
  await page.addInitScript((doc) => localStorage.setItem('velmoor:document:v1', doc), storedDocument(plan));
  await page.goto(`${served.origin}/?startTraining=1`);
  const box = page.getByPlaceholder('Search lessons…');
  await box.waitFor({ timeout: 30000 });
  await page.waitForFunction(() => performance.getEntriesByName('vel:lessons:ready').length > 0, null, {
    timeout: 30000,
  });
  ready = await page.evaluate(() => performance.getEntriesByName('vel:lessons:ready')[0].duration);
  listed = await page.evaluate(() => document.querySelectorAll('[role="dialog"] li, [role="dialog"] button').length);
  const typed = await keystrokesToPaint(page, box, 'input[placeholder="Search lessons…"]', QUERIES, rounds);
  times.push(...typed.flat());
} finally {
  await served.close();
}
const sorted = [...times].sort((a, b) => a - b);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium course picker: the lessons' chunk ready ${ready.toFixed(0)} ms after first asked (aim 100 ms); ` +
    `a keystroke to the painted list median ${sorted[sorted.length >> 1].toFixed(1)} ms, slowest ${sorted.at(-1).toFixed(1)} ms ` +
    `over ${times.length} keystrokes (aim 16 ms; ${listed} controls in the picker; load ${load})`,
);
