// A keystroke in the Search window to its painted results, in Debian's Chromium: the
// index (help documents and their fields and pitfalls, glossary, sources, lessons,
// questions, catalogue features and reports) is scanned on every keystroke on the page
// thread, so this is the time a user waits between letters. The page also reports its
// own time to gather the index and to rank it for each keystroke (aims: 30 ms, 2 ms).
//   node bench/browser/search.mjs [dist folder] [rounds]
import { readFileSync } from 'node:fs';
import { keystrokesToPaint, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const rounds = Number(process.argv[3] ?? 3);
const QUERIES = ['roth conversion', 'medicare surcharge', 'required minimum'];

const served = await serveAndLaunch(dist);
const { browser } = served;
const times = [];
let first = null;
let measures = null;
try {
  const page = await browser.newPage({ viewport: { width: 720, height: 820 } });
  await page.goto(`${served.origin}/?window=search`);
  const box = page.getByLabel('Search Vel');
  await box.waitFor({ timeout: 30000 });
  // Each keystroke: from the key's event to the next paint after the input's commit.
  for (const spans of await keystrokesToPaint(page, box, 'input[type=search]', QUERIES, rounds)) {
    // The window's first keystroke also gathers the index.
    if (first === null) first = spans.shift();
    times.push(...spans);
  }
  // The page's own measures: gathering the index (each time it is gathered anew) and
  // ranking the whole index for one query.
  measures = await page.evaluate(() =>
    Object.fromEntries(
      ['vel:search:index', 'vel:search:rank'].map((n) => [n, performance.getEntriesByName(n).map((e) => e.duration)]),
    ),
  );
} finally {
  await served.close();
}
const sorted = [...times].sort((a, b) => a - b);
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium Search window, keystroke to painted results: median ${sorted[sorted.length >> 1].toFixed(1)} ms, ` +
    `slowest ${sorted.at(-1).toFixed(1)} ms over ${times.length} keystrokes; the first, which gathers the index, ` +
    `${first.toFixed(0)} ms (load ${load})`,
);
const ranks = [...measures['vel:search:rank']].sort((a, b) => a - b);
// Once gathered, the index is kept: later readings of it take next to nothing.
const gathered = Math.max(...measures['vel:search:index']);
console.log(
  `chromium Search window, the page's own figures: gathering the index ${gathered.toFixed(1)} ms; ranking the ` +
    `whole index for one keystroke median ${ranks[ranks.length >> 1].toFixed(2)} ms, slowest ${ranks.at(-1).toFixed(2)} ms ` +
    `over ${ranks.length} keystrokes`,
);
