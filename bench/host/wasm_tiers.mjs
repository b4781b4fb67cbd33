// The core in the desktop's own script engine (JavaScriptCore, the engine of WebKitGTK),
// with the host's option that puts off the engine's optimising tier and without it:
// a fresh engine's first projection of the 40-year couple and the medians of the next
// ones in stretches, as a window's first edits meet them, then three whole Monte Carlo
// runs of 5,000 paths (the first, and two with the optimised code in place), with a
// hash of the answer so the tiers can be seen to agree. Run by wasm_tiers.sh.
//   jsc -m bench/host/wasm_tiers.mjs
// The module is built for pages and workers; the shell has neither's globals.
globalThis.window = globalThis;
globalThis.console = { log: print, warn: print, error: print };
const { default: createVelCore } = await import('../../src/core/wasm/velcore.mjs');

const root = import.meta.url.replace(/^file:\/\//, '').replace(/\/bench\/host\/[^/]*$/, '');
const core = await createVelCore({
  wasmBinary: readFile(`${root}/src/core/wasm/velcore.wasm`, 'binary'),
  locateFile: (f) => f,
});
const plan = JSON.parse(readFile(`${root}/bench/plans/couple-40-years.json`));

function toHeap(text) {
  const size = core.lengthBytesUTF8(text) + 1;
  const ptr = core._malloc(size);
  core.stringToUTF8(text, ptr, size);
  return ptr;
}
function callText(name, args) {
  const n = toHeap(name);
  const a = toHeap(args);
  const out = core._vel_call(n, a);
  const text = core.UTF8ToString(out);
  core._vel_free(out);
  core._free(n);
  core._free(a);
  return text;
}
const ms = (since) => (preciseTime() - since) * 1000;
const median = (xs) => xs.slice().sort((a, b) => a - b)[xs.length >> 1];

const simulate = JSON.stringify({ plan, options: { currentYear: 2026, trace: false } });
const times = [];
for (let i = 0; i < 1000; i++) {
  const start = preciseTime();
  callText('simulate', simulate);
  times.push(ms(start));
}
const stretch = (from, to) => `${from + 1}-${to}: ${median(times.slice(from, to)).toFixed(1)}`;
print(
  `  projections, ms: first ${times[0].toFixed(0)}; medians ${stretch(1, 20)}, ${stretch(20, 100)}, ` +
    `${stretch(100, 300)}, ${stretch(300, 1000)}`,
);

const monteCarlo = JSON.stringify({ plan, opts: { nPaths: 5000, stdDev: 0.12, seed: 42, currentYear: 2026 } });
const runs = [];
let hash = 0;
for (let i = 0; i < 3; i++) {
  const start = preciseTime();
  const answer = callText('runMonteCarloPaths', monteCarlo);
  runs.push(ms(start).toFixed(0));
  if (i === 0) for (let c = 0; c < answer.length; c++) hash = (hash * 31 + answer.charCodeAt(c)) | 0;
}
print(`  Monte Carlo, 5,000 paths, ms: ${runs.join(', ')} (answer hash ${hash >>> 0})`);
