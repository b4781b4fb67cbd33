// Runs every wasm benchmark script in this folder (each a module exporting `run(core)`
// that prints its own figures), against the wasm core built by `make wasm`; with names
// given (`node bench/wasm/run.mjs insurance tax_rooms`), only those scripts.
// For steady-state figures run Node with `--no-liftoff`: V8 first runs the core from its
// baseline compiler and optimises hot functions in the background, which on one pinned,
// busy processor can take longer than a script's warm-up (a what-if answer then reads
// 16 ms instead of 1.5 ms); the page's kept workers run the optimised code.
import { readdirSync, readFileSync } from 'node:fs';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { dirname, join } from 'node:path';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..');
const { default: createVelCore } = await import(pathToFileURL(join(root, 'src/core/wasm/velcore.mjs')).href);
const module = await createVelCore({ wasmBinary: readFileSync(join(root, 'src/core/wasm/velcore.wasm')) });

// The same calling convention as src/core/index.ts, without the page's bundler.
const replyDecoder = new TextDecoder();
const utf8 = new TextEncoder();
const toHeap = (text) => {
  const size = module.lengthBytesUTF8(text) + 1;
  const ptr = module._malloc(size);
  module.stringToUTF8(text, ptr, size);
  return ptr;
};
export const core = {
  callText(name, argsText) {
    const n = toHeap(name);
    const a = toHeap(argsText);
    const out = module._vel_call(n, a);
    const heap = module.HEAPU8;
    const text = replyDecoder.decode(heap.subarray(out, heap.indexOf(0, out)));
    module._vel_free(out);
    module._free(n);
    module._free(a);
    return text;
  },
  // A function that takes a file's text beside its arguments, the text handed over as it lies.
  callWithText(name, argsText, text) {
    const n = toHeap(name);
    const a = toHeap(argsText);
    const room = text.length * 3;
    const t = module._malloc(room + 1);
    const { written } = utf8.encodeInto(text, module.HEAPU8.subarray(t, t + room));
    const out = module._vel_call_with_text(n, a, t, written);
    const heap = module.HEAPU8;
    const reply = replyDecoder.decode(heap.subarray(out, heap.indexOf(0, out)));
    module._vel_free(out);
    for (const p of [n, a, t]) module._free(p);
    return reply;
  },
  call(name, args = {}) {
    const reply = JSON.parse(this.callText(name, JSON.stringify(args)));
    if (!reply.ok) throw new Error(reply.error);
    return reply.value;
  },
};

const only = process.argv.slice(2).map((name) => name.replace(/\.mjs$/, ''));
const chosen = (f) => !only.length || only.includes(f.replace(/\.mjs$/, ''));
for (const file of readdirSync(here)
  .filter((f) => f.endsWith('.mjs') && f !== 'run.mjs' && chosen(f))
  .sort()) {
  const bench = await import(pathToFileURL(join(here, file)).href);
  if (typeof bench.run === 'function') await bench.run(core);
}
