// Dragging the Handrail's scrubber from its first stop to its last, in Debian's Chromium:
// the default household's eight stops, the pointer moved across the whole axis in small
// steps as a hand drags it. The aim is a drag drawn at 16 ms frames, stop changes
// included: each move's frame, from the move's dispatch to the paint after it, within
// 16 ms. The first line also gives each move's whole time from the pointer's event to
// that paint, which adds the wait from the event to its dispatch: mostly the browser
// holding a pointer move for the next frame (a move that arrives just after a frame waits
// most of one, whatever the page does) and otherwise a page task still running. The
// second line splits the two, for the moves that change the stop and for the others.
//   node bench/browser/handrail_scrub.mjs [dist folder] [drags]
import { readFileSync } from 'node:fs';
import { serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const drags = Number(process.argv[3] ?? 3);
const STEPS = 60;

const served = await serveAndLaunch(dist);
const { browser } = served;
const times = [];
const moves = [];
let stopsVisited = 0;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 940 } });
  await page.goto(`${served.origin}/index.html?window=handrail`);
  await page.getByTestId('handrail-panel').locator('svg').waitFor({ timeout: 30000 });
  const stops = await page.getByTestId('handrail-marker').count();
  await page.evaluate(() => {
    window.__moves = [];
    const active = () =>
      [...document.querySelectorAll('[data-testid="handrail-marker"]')].findIndex(
        (m) => m.getAttribute('aria-current') === 'true',
      );
    let last = active();
    // On the document: the timeline may draw the scrubber anew between drags.
    document.addEventListener(
      'pointermove',
      (e) => {
        if (e.buttons === 0 || e.target?.dataset?.testid !== 'handrail-scrubber') return;
        const move = { at: e.timeStamp, dispatched: performance.now() };
        window.__moves.push(move);
        requestAnimationFrame(() =>
          setTimeout(() => {
            move.painted = performance.now();
            // Once painted, and outside the timed span: did the move change the stop?
            const now = active();
            move.changed = now !== last;
            last = now;
          }, 0),
        );
      },
      { capture: true },
    );
  });
  for (let d = 0; d < drags; d++) {
    await page.evaluate(() => (window.__moves = []));
    const seen = new Set();
    // The stop's panel above the timeline changes height with the stop, which moves the scrubber.
    await page.getByTestId('handrail-scrubber').scrollIntoViewIfNeeded();
    const box = await page.getByTestId('handrail-scrubber').boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 2, y);
    await page.mouse.down();
    for (let i = 1; i <= STEPS; i++) {
      await page.mouse.move(box.x + 2 + ((box.width - 4) * i) / STEPS, y);
      const current = await page.evaluate(() =>
        [...document.querySelectorAll('[data-testid="handrail-marker"]')].findIndex(
          (m) => m.getAttribute('aria-current') === 'true',
        ),
      );
      seen.add(current);
    }
    await page.mouse.up();
    await page.waitForFunction(() => window.__moves.every((m) => m.painted));
    const drawn = await page.evaluate(() => window.__moves);
    moves.push(...drawn);
    times.push(...drawn.map((m) => m.painted - m.at));
    stopsVisited = Math.max(stopsVisited, seen.size);
    if (stopsVisited < stops) throw new Error(`the drag visited ${seen.size} of ${stops} stops`);
  }
} finally {
  await served.close();
}
const sorted = [...times].sort((a, b) => a - b);
const ranked = (xs) => [...xs].sort((a, b) => a - b);
const median = (xs) => ranked(xs)[xs.length >> 1];
const ms = (x) => (x === undefined ? '—' : x.toFixed(1));
const waits = moves.map((m) => m.dispatched - m.at);
const work = (pick) => moves.filter(pick).map((m) => m.painted - m.dispatched);
const changing = work((m) => m.changed);
const others = work((m) => !m.changed);
const over = times.filter((t) => t > 16).length;
const frames = [...changing, ...others];
const framesOver = frames.filter((t) => t > 16).length;
const load = readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
console.log(
  `chromium Handrail scrubber dragged across ${stopsVisited} stops: a move's frame (dispatch to paint) median ${ms(median(frames))} ms, ` +
    `slowest ${ms(ranked(frames).at(-1))} ms, ${framesOver} of ${frames.length} over 16 ms (aim 16 ms frames); ` +
    `pointer event to paint median ${ms(sorted[sorted.length >> 1])} ms, slowest ${ms(sorted.at(-1))} ms, ${over} over 16 ms (load ${load})`,
);
console.log(
  `  event to dispatch (the wait for a frame) median ${ms(median(waits))} ms, 90th percentile ${ms(ranked(waits)[Math.floor(waits.length * 0.9)])} ms; ` +
    `dispatch to paint: ${changing.length} moves that change the stop median ${ms(median(changing))} ms, slowest ${ms(ranked(changing).at(-1))} ms; ` +
    `the others median ${ms(median(others))} ms, slowest ${ms(ranked(others).at(-1))} ms`,
);
