// Where the main window's start goes, from one cold load in Debian's Chromium under
// its tracer: every request with when it was sent, answered and finished; the page's
// `vel:` marks; the main thread's long tasks; and the core's functions the engine
// compiled on first call (on the page's thread and in workers).
//   node bench/browser/startup-trace.mjs [dist folder] [trace file to keep]
// The tracer slows the page down (half as long again is usual), so read the order
// and the shares here, and the times from bench/browser/startup.mjs.
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { readTrace, serveAndLaunch, watchFrame } from './kit.mjs';

const dist = process.argv[2] ?? 'dist';
const traceFile = process.argv[3] ?? join(tmpdir(), 'vel-startup-trace.json');
// Main-thread tasks at least this long are listed one by one.
const LONG_TASK_MS = 8;

const served = await serveAndLaunch(dist);
const { browser, origin } = served;
try {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  await context.addInitScript(watchFrame);
  const page = await context.newPage();
  await browser.startTracing(page, {
    path: traceFile,
    categories: [
      'devtools.timeline',
      'disabled-by-default-devtools.timeline',
      'blink.user_timing',
      'loading',
      'v8',
      'v8.wasm',
    ],
  });
  await page.goto(`${origin}/`);
  await page.waitForFunction(() => window.__benchFrame?.painted, null, { timeout: 60000 });
  await browser.stopTracing();
} finally {
  await served.close();
}

const { events, threadNames } = readTrace(traceFile);
const threadOf = (e) => threadNames.get(`${e.pid}:${e.tid}`) ?? '?';
const navigation = events.find((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame);
if (!navigation) throw new Error('the trace holds no navigation of the main frame');
const at = (ts) => (ts - navigation.ts) / 1000;
const ms = (x) => `${Math.round(x)}`.padStart(6);
const mainThread = (e) => e.pid === navigation.pid && threadOf(e) === 'CrRendererMain';

console.log(`chromium start-up under the tracer, one cold load (ms since navigation start):`);

// Requests: sent, first byte, finished.
const requests = new Map();
for (const e of events) {
  const data = e.args?.data;
  if (!data?.requestId) continue;
  if (e.name === 'ResourceSendRequest') requests.set(data.requestId, { url: data.url, sent: at(e.ts) });
  const r = requests.get(data.requestId);
  if (!r) continue;
  if (e.name === 'ResourceReceiveResponse') r.answered = at(e.ts);
  if (e.name === 'ResourceFinish') r.finished = at(e.ts);
}
console.log('\nrequests (sent → answered → finished):');
for (const r of [...requests.values()].sort((a, b) => a.sent - b.sent)) {
  const name = new URL(r.url).pathname.split('/').pop() || '/';
  const answered = r.answered === undefined ? '     —' : ms(r.answered);
  const finished = r.finished === undefined ? '     —' : ms(r.finished);
  console.log(`  ${ms(r.sent)} → ${answered} → ${finished}  ${name}`);
}

console.log('\nmarks:');
const marks = events.filter((e) => e.name?.startsWith('vel:') && e.pid === navigation.pid && mainThread(e));
for (const m of marks.sort((a, b) => a.ts - b.ts)) console.log(`  ${ms(at(m.ts))}  ${m.name.slice(4)}`);

// The main thread's long tasks, each named by what ran in it.
const INNER = ['v8.evaluateModule', 'EvaluateScript', 'TimerFire', 'FireAnimationFrame', 'EventDispatch'];
const INNER_MORE = ['ParseAuthorStyleSheet', 'Layout', 'Paint', 'v8.wasm.compileConsume', 'MinorGC', 'MajorGC'];
const onMain = events.filter((e) => e.ph === 'X' && mainThread(e)).sort((a, b) => a.ts - b.ts);
const tasks = onMain.filter((e) => e.name === 'RunTask' && e.dur >= LONG_TASK_MS * 1000);
console.log(`\nmain-thread tasks of ${LONG_TASK_MS} ms or more (start, length, what ran):`);
for (const task of tasks) {
  const inside = onMain.filter((e) => e.ts >= task.ts && e.ts + e.dur <= task.ts + task.dur && e !== task);
  const named = inside.find((e) => INNER.includes(e.name)) ?? inside.find((e) => INNER_MORE.includes(e.name));
  const script = inside
    .find((e) => e.name === 'FunctionCall')
    ?.args?.data?.url?.split('/')
    .pop();
  const lazy = inside.filter((e) => e.name === 'wasm.CompileLazy');
  const lazyMs = lazy.reduce((s, e) => s + e.dur / 1000, 0);
  const what = [
    named?.name ?? 'other',
    script,
    lazy.length ? `${lazy.length} core functions compiled, ${Math.round(lazyMs)} ms` : '',
  ]
    .filter(Boolean)
    .join(', ');
  console.log(`  ${ms(at(task.ts))} ${ms(task.dur / 1000)}  ${what}`);
}

console.log('\ncore functions compiled on their first call, by thread (count, ms):');
const lazyByThread = new Map();
for (const e of events) {
  if (e.name !== 'wasm.CompileLazy' || e.ph !== 'X') continue;
  const key = mainThread(e) ? 'page (main thread)' : threadOf(e);
  const sum = lazyByThread.get(key) ?? { count: 0, ms: 0 };
  sum.count += 1;
  sum.ms += e.dur / 1000;
  lazyByThread.set(key, sum);
}
for (const [thread, sum] of lazyByThread) console.log(`  ${thread}: ${sum.count}, ${Math.round(sum.ms)} ms`);
console.log(`\n(trace kept in ${traceFile})`);
