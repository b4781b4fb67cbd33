// Where a Handrail scrub's main-thread time goes, from one drag across the default
// household's stops in Debian's Chromium under its tracer: for the moves that change the
// stop and for the others, the main thread's work from that move to the next, split into
// script, style, layout, paint and the rest; and the longest tasks one by one. Times are
// the main thread's own (CPU) time, so a busy machine's waits for a core are left out.
//   node bench/browser/handrail_scrub_trace.mjs [dist folder] [trace file to keep]
// The tracer slows the page down, so read the shares here and the times from
// bench/browser/handrail_scrub.mjs.
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readTrace, serveAndLaunch } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const traceFile = process.argv[3] ?? join(tmpdir(), 'vel-handrail-scrub-trace.json');
const STEPS = 60;
// Main-thread tasks at least this long are listed one by one.
const LONG_TASK_MS = 4;

const served = await serveAndLaunch(dist);
const { browser, origin } = served;
try {
  const page = await browser.newPage({ viewport: { width: 900, height: 940 } });
  await page.goto(`${origin}/index.html?window=handrail`);
  await page.getByTestId('handrail-panel').locator('svg').waitFor({ timeout: 30000 });
  await page.evaluate(() => {
    const active = () =>
      [...document.querySelectorAll('[data-testid="handrail-marker"]')].findIndex(
        (m) => m.getAttribute('aria-current') === 'true',
      );
    let last = active();
    document.addEventListener(
      'pointermove',
      (e) => {
        if (e.buttons === 0 || e.target?.dataset?.testid !== 'handrail-scrubber') return;
        performance.mark('scrub:move');
        // After the move's handlers: a move that changed the active marker is marked as such.
        queueMicrotask(() =>
          setTimeout(() => {
            const now = active();
            if (now !== last) performance.mark('scrub:stop');
            last = now;
          }),
        );
      },
      { capture: true },
    );
  });
  const drag = async () => {
    const scrubber = page.getByTestId('handrail-scrubber');
    await scrubber.scrollIntoViewIfNeeded();
    const box = await scrubber.boundingBox();
    const y = box.y + box.height / 2;
    await page.mouse.move(box.x + 2, y);
    await page.mouse.down();
    for (let i = 1; i <= STEPS; i++) {
      await page.mouse.move(box.x + 2 + ((box.width - 4) * i) / STEPS, y);
      await page.evaluate(() => document.querySelector('[aria-current="true"]'));
    }
    await page.mouse.up();
    await page.waitForTimeout(300);
  };
  // The first drag draws each stop's scene for the first time; the bench's later drags
  // find them drawn, and so does the traced one.
  await drag();
  await page.evaluate(() => performance.clearMarks());
  await browser.startTracing(page, {
    path: traceFile,
    categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing'],
  });
  await drag();
  await browser.stopTracing();
} finally {
  await served.close();
}

const { events, threadNames } = readTrace(traceFile);
const marks = events.filter((e) => e.name === 'scrub:move' || e.name === 'scrub:stop').sort((a, b) => a.ts - b.ts);
if (!marks.length) throw new Error('the trace holds no scrub moves');
const { pid, tid } = marks[0];
if (threadNames.get(`${pid}:${tid}`) !== 'CrRendererMain') throw new Error('the marks are not on the main thread');
const onMain = events
  .filter((e) => e.ph === 'X' && e.pid === pid && e.tid === tid && e.dur !== undefined)
  .sort((a, b) => a.ts - b.ts || b.dur - a.dur);

// Each event's own time (its length less its children's), by kind.
const KIND = new Map([
  ...[
    'UpdateLayoutTree',
    'RecalculateStyles',
    'ParseAuthorStyleSheet',
    'InvalidateLayout',
    'ScheduleStyleRecalculation',
  ].map((n) => [n, 'style']),
  ...['Layout', 'UpdateLayerTree', 'IntersectionObserverController::computeIntersections'].map((n) => [n, 'layout']),
  ...['Paint', 'PrePaint', 'PaintImage', 'Layerize', 'UpdateLayer', 'PaintSetup', 'RasterTask'].map((n) => [
    n,
    'paint',
  ]),
  ...['Commit', 'ProxyMain::BeginMainFrame::commit', 'CompositeLayers'].map((n) => [n, 'commit']),
  ...['MinorGC', 'MajorGC', 'V8.GC_SCAVENGER', 'BlinkGC.AtomicPhase'].map((n) => [n, 'gc']),
]);
const SCRIPT = new Set([
  'FunctionCall',
  'EventDispatch',
  'TimerFire',
  'FireAnimationFrame',
  'v8.callFunction',
  'RunMicrotasks',
  'v8.run',
]);
const kindOf = (e, parent) => KIND.get(e.name) ?? (SCRIPT.has(e.name) ? 'script' : (parent ?? 'other'));
const slices = []; // { ts, end, kind } of own time, in order
const stack = [];
for (const e of onMain) {
  while (stack.length && stack.at(-1).ts + stack.at(-1).dur <= e.ts) stack.pop();
  const parent = stack.at(-1);
  const kind = e.name === 'RunTask' ? 'other' : kindOf(e, parent?.kind === 'other' ? undefined : parent?.kind);
  const cpu = e.tdur ?? e.dur;
  const node = { ts: e.ts, dur: e.dur, kind, own: cpu, name: e.name };
  if (parent) parent.own -= cpu;
  stack.push(node);
  slices.push(node);
}
const KINDS = ['script', 'style', 'layout', 'paint', 'commit', 'gc', 'other'];
const workIn = (from, to) => {
  const sum = Object.fromEntries(KINDS.map((k) => [k, 0]));
  for (const s of slices) if (s.ts >= from && s.ts < to && s.own > 0) sum[s.kind] += s.own / 1000;
  return sum;
};
const moves = marks.filter((m) => m.name === 'scrub:move');
const stopAt = marks.filter((m) => m.name === 'scrub:stop').map((m) => m.ts);
// A stop's scene and text follow the move that reached it over the next frames: the
// longest task is looked for until the third move after it.
const windows = moves.map((m, i) => {
  const end = moves[i + 1]?.ts ?? m.ts + 300_000;
  const tasks = onMain.filter((e) => e.name === 'RunTask' && e.ts >= m.ts && e.ts < (moves[i + 3]?.ts ?? end));
  const cpu = (e) => e?.tdur ?? e?.dur ?? 0;
  const longest = tasks.reduce((a, e) => (cpu(e) > cpu(a) ? e : a), undefined);
  return {
    changed: stopAt.some((t) => t >= m.ts && t < end),
    work: workIn(m.ts, end),
    longest: longest ? workIn(longest.ts, longest.ts + longest.dur) : workIn(0, 0),
  };
});
const fmt = (w) => KINDS.map((k) => `${k} ${w[k].toFixed(1)}`).join(', ');
const mean = (ws) => Object.fromEntries(KINDS.map((k) => [k, ws.reduce((s, w) => s + w[k], 0) / (ws.length || 1)]));
const total = (w) => KINDS.reduce((s, k) => s + w[k], 0);
const changed = windows.filter((w) => w.changed);
const others = windows.filter((w) => !w.changed);
// The stop drawn in the background lands in the moves after the change too.
const after = windows.flatMap((w, i) => (w.changed ? windows.slice(i + 1, i + 4).map((x) => x.work) : []));
console.log(
  `chromium Handrail scrub under the tracer, ${moves.length} moves, ${changed.length} stop changes (ms of main thread per move):`,
);
const line = (name, w) => console.log(`  ${name}: ${total(w).toFixed(1)} (${fmt(w)})`);
line('move that changes the stop', mean(changed.map((w) => w.work)));
line('each of the 3 moves after it', mean(after));
line('other moves', mean(others.map((w) => w.work)));
line('longest task from a move that changes the stop to the third move after it', mean(changed.map((w) => w.longest)));
line('longest task from another move to the third after it', mean(others.map((w) => w.longest)));
console.log(`\nmain-thread tasks of ${LONG_TASK_MS} ms or more (ms after the drag's first move, length, split):`);
const t0 = moves[0].ts;
for (const task of onMain.filter((e) => e.name === 'RunTask' && (e.tdur ?? e.dur) >= LONG_TASK_MS * 1000))
  console.log(
    `  ${((task.ts - t0) / 1000).toFixed(0).padStart(6)} ${((task.tdur ?? task.dur) / 1000).toFixed(1).padStart(5)}  ${fmt(workIn(task.ts, task.ts + task.dur))}`,
  );
console.log(`\n(trace kept in ${traceFile})`);
