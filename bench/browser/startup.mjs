// The main window's start in Debian's Chromium: page load to the frame drawn (top
// bar, sidebar and main area under the splash), over several cold loads (a fresh
// browser context each, so nothing is cached), with where the time went.
//   node bench/browser/startup.mjs [dist folder] [runs]
// The phases come from the page's own `vel:` performance marks and from resource
// timing; the frame time is seen from outside, by a mutation observer that the test
// installs before the page's code runs.
import { serveAndLaunch, watchFrame } from './kit.mjs';
import { execFileSync } from 'node:child_process';

const dist = process.argv[2] ?? 'dist';
const runs = Number(process.argv[3] ?? 7);

function readTimings() {
  const marks = Object.fromEntries(
    performance
      .getEntriesByType('mark')
      .filter((m) => m.name.startsWith('vel:'))
      .map((m) => [m.name.slice(4), m.startTime]),
  );
  const resources = performance.getEntriesByType('resource');
  const wasm = resources.find((r) => r.name.endsWith('.wasm'));
  const scripts = resources.filter((r) => r.initiatorType === 'script' || r.name.endsWith('.js'));
  const nav = performance.getEntriesByType('navigation')[0];
  const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
  return {
    marks,
    html: nav?.responseEnd,
    domInteractive: nav?.domInteractive,
    fcp: paint?.startTime,
    wasmStart: wasm?.startTime,
    wasmEnd: wasm?.responseEnd,
    scriptsEnd: Math.max(0, ...scripts.map((s) => s.responseEnd)),
    scriptCount: scripts.length,
    frame: window.__benchFrame.committed,
    painted: window.__benchFrame.painted,
  };
}

const median = (xs) => {
  const s = xs.filter((x) => typeof x === 'number').sort((a, b) => a - b);
  return s.length ? s[s.length >> 1] : undefined;
};

const served = await serveAndLaunch(dist);
const { browser, origin } = served;
const all = [];
try {
  for (let i = 0; i < runs; i++) {
    const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
    await context.addInitScript(watchFrame);
    const page = await context.newPage();
    await page.goto(`${origin}/`);
    await page.waitForFunction(() => window.__benchFrame?.painted, null, { timeout: 60000 });
    all.push(await page.evaluate(readTimings));
    await context.close();
  }
} finally {
  await served.close();
}

const load = execFileSync('cat', ['/proc/loadavg']).toString().split(' ').slice(0, 3).join(' ');
const keys = new Set(all.flatMap((t) => Object.keys(t.marks)));
const markMedians = [...keys].map((k) => [k, median(all.map((t) => t.marks[k]))]).sort((a, b) => a[1] - b[1]);
const f = (ms) => (ms === undefined ? '—' : `${Math.round(ms)} ms`);
console.log(`chromium start-up, ${runs} cold loads, medians since navigation start (load ${load}):`);
console.log(`  html received            ${f(median(all.map((t) => t.html)))}`);
console.log(`  first contentful paint   ${f(median(all.map((t) => t.fcp)))}`);
console.log(`  scripts received (${all[0].scriptCount})     ${f(median(all.map((t) => t.scriptsEnd)))}`);
// The page head's compile worker fetches the core, so the page's own list of requests
// has it only when the page compiled the core itself.
if (all.some((t) => t.wasmStart !== undefined))
  console.log(
    `  wasm fetch start → end   ${f(median(all.map((t) => t.wasmStart)))} → ${f(median(all.map((t) => t.wasmEnd)))}`,
  );
else console.log('  wasm fetch               in the compile worker, done by "core compiled"');
for (const [k, v] of markMedians) console.log(`  ${`mark ${k}`.padEnd(24)} ${f(v)}`);
console.log(`  frame committed          ${f(median(all.map((t) => t.frame)))}`);
console.log(`  frame painted            ${f(median(all.map((t) => t.painted)))}`);
console.log(`  (all painted: ${all.map((t) => Math.round(t.painted)).join(', ')} ms)`);
