// Typed facade over the core's wasm module. Every figure the interface shows is
// computed by the core; this module only moves JSON across the boundary.
//
// The module is built by the wasm configuration and copied into src/core/wasm/ by
// the build (see the Makefile); it is not kept in the repository.
import type { CoreFunctions } from './generated/functions';
import createVelCore from './wasm/velcore.mjs';
import wasmUrl from './wasm/velcore.wasm?url';

export interface VelCoreModule {
  _vel_call(name: number, args: number): number;
  _vel_call_with_text(name: number, args: number, text: number, length: number): number;
  _vel_free(ptr: number): void;
  _malloc(size: number): number;
  _free(ptr: number): void;
  UTF8ToString(ptr: number): string;
  /** The module's memory as bytes; a new view after the memory grows. */
  HEAPU8: Uint8Array;
  stringToUTF8(text: string, ptr: number, max: number): void;
  lengthBytesUTF8(text: string): number;
  /** The listener of the search now running, set only for the length of one call. */
  velProgress?: (done: number, total: number) => boolean | void;
}

/** Hears (done, total) while a long search runs; answering false asks it to stop. */
export type ProgressListener = (done: number, total: number) => boolean | void;

/**
 * A core function by name with its arguments and the type of its answer: made by a
 * facade's typed builder, then run on the page (`VelCore.run`) or in a background
 * worker (ProgressCallClient.runCall).
 */
export interface CoreCall<T> {
  name: string;
  args: unknown;
  /** A file's text the function takes besides its arguments, handed over as it lies (`VelCore.callWithText`). */
  text?: string;
  /** Only carries the answer's type. */
  readonly answer?: T;
}

// A reply (some 200 KB for a 40-year projection, twice that traced) is decoded straight
// from the module's memory: its end found by the typed array's own search for the
// closing zero byte and its text by the platform's UTF-8 decoder, rather than the
// module's script helper walking it byte by byte first. The same text either way.
const replyDecoder = new TextDecoder();

function replyText(m: VelCoreModule, ptr: number): string {
  const heap = m.HEAPU8; // read after the call: the call may have grown the memory
  const end = heap.indexOf(0, ptr);
  return end < 0 ? m.UTF8ToString(ptr) : replyDecoder.decode(heap.subarray(ptr, end));
}

export interface CoreLoadOptions {
  /** The module's bytes, for hosts without fetch of relative URLs (Node tests). */
  wasmBinary?: Uint8Array;
}

/** A core failure: the message is one sentence for the user. */
export class CoreError extends Error {
  constructor(message: string) {
    super(message);
    this.name = 'CoreError';
  }
}

const utf8 = new TextEncoder();

function answerOf<T>(text: string): T {
  const reply = JSON.parse(text) as { ok: boolean; value?: T; error?: string };
  if (!reply.ok) throw new CoreError(reply.error ?? 'The core failed.');
  return reply.value as T;
}

export class VelCore {
  constructor(private readonly module: VelCoreModule) {}

  /** Calls a core function by name; JSON in, JSON out. */
  call<T = unknown>(name: string, args: unknown = {}): T {
    return answerOf<T>(this.callText(name, JSON.stringify(args)));
  }

  /**
   * Calls a core function that takes a file's text besides its JSON arguments (the
   * catalog's plan reader), with the text handed over in its own buffer as it lies: not
   * escaped into the argument object, so the core parses it once, as the file.
   */
  callWithText<T = unknown>(name: string, args: unknown, text: string): T {
    const m = this.module;
    const namePtr = this.toHeap(name);
    const argsPtr = this.toHeap(JSON.stringify(args));
    // Room for the text's UTF-8 at its longest (three bytes a UTF-16 unit), encoded in
    // place; the call is told the length written, so any character, zero included, passes.
    const textPtr = m._malloc(text.length * 3 + 1);
    try {
      if (textPtr === 0) throw new CoreError('The core ran out of memory.');
      const { written } = utf8.encodeInto(text, m.HEAPU8.subarray(textPtr, textPtr + text.length * 3));
      return answerOf<T>(this.replyOf(m._vel_call_with_text(namePtr, argsPtr, textPtr, written)));
    } finally {
      m._free(namePtr);
      m._free(argsPtr);
      if (textPtr !== 0) m._free(textPtr);
    }
  }

  /** A call built by a facade: with its text handed over as it lies when it has one. */
  run<T>(c: CoreCall<T>): T {
    return c.text === undefined ? this.call<T>(c.name, c.args) : this.callWithText<T>(c.name, c.args, c.text);
  }

  /**
   * The same, hearing the search's progress while the call runs: the core reports
   * after each projection step it counts, and a listener answering false stops the
   * search, which then fails with its own sentence.
   */
  callWithProgress<T = unknown>(name: string, args: unknown, onProgress: ProgressListener): T {
    const previous = this.module.velProgress;
    this.module.velProgress = onProgress;
    try {
      return this.call<T>(name, args);
    } finally {
      this.module.velProgress = previous;
    }
  }

  /** Calls a core function whose arguments and result the core's schemas declare. */
  fn<K extends keyof CoreFunctions>(name: K, args: CoreFunctions[K]['args']): CoreFunctions[K]['result'] {
    return this.call<CoreFunctions[K]['result']>(name, args);
  }

  /** The raw envelope text, as the core wrote it. */
  callText(name: string, argsText: string): string {
    const m = this.module;
    const namePtr = this.toHeap(name);
    const argsPtr = this.toHeap(argsText);
    try {
      return this.replyOf(m._vel_call(namePtr, argsPtr));
    } finally {
      m._free(namePtr);
      m._free(argsPtr);
    }
  }

  // The reply's text, freeing the core's copy.
  private replyOf(out: number): string {
    if (out === 0) throw new CoreError('The core ran out of memory.');
    try {
      return replyText(this.module, out);
    } finally {
      this.module._vel_free(out);
    }
  }

  // The text as NUL-terminated UTF-8 in the module's memory. The browser's encoder does
  // in microseconds what the module's own character loop takes a millisecond for on a
  // plan file's arguments (a catalog scan passes a thousand of them).
  private toHeap(text: string): number {
    const m = this.module;
    const bytes = utf8.encode(text);
    const ptr = m._malloc(bytes.length + 1);
    // Read the view after the allocation: a grown memory has a new one.
    const heap = m.HEAPU8;
    heap.set(bytes, ptr);
    heap[ptr + bytes.length] = 0;
    return ptr;
  }
}

let compiled: Promise<WebAssembly.Module> | null = null;
/** The page's compiled module, once its compile has finished. */
let compiledModule: WebAssembly.Module | null = null;
let shared: Promise<VelCore> | null = null;

function mark(name: string): void {
  try {
    performance.mark(`vel:${name}`);
  } catch {
    // Marks are diagnostics only.
  }
}

/**
 * Fetches and compiles the core's wasm once per page, compiling while the bytes
 * arrive. A server that does not send the module as application/wasm makes the
 * streaming compile fail; the bytes are then fetched again and compiled whole.
 */
function compileCore(): Promise<WebAssembly.Module> {
  compiled ??= (async () => {
    let module: WebAssembly.Module;
    // The page's head may have started the compile already (vite.config.ts).
    const early = (globalThis as { __velCoreCompile?: Promise<WebAssembly.Module> }).__velCoreCompile;
    try {
      module = await (early ?? WebAssembly.compileStreaming(fetch(wasmUrl, { credentials: 'same-origin' })));
    } catch {
      const response = await fetch(wasmUrl, { credentials: 'same-origin' });
      if (!response.ok) throw new CoreError('The core could not be loaded.');
      module = await WebAssembly.compile(await response.arrayBuffer());
    }
    mark('core compiled');
    compiledModule = module;
    return module;
  })();
  return compiled;
}

/**
 * The first message a worker running the core is sent: the page's compiled module,
 * or null when the page has none yet and the worker compiles its own.
 */
interface CoreHandoff {
  velCoreModule: WebAssembly.Module | null;
}

function isHandoff(data: unknown): data is CoreHandoff {
  return typeof data === 'object' && data !== null && 'velCoreModule' in data;
}

/**
 * Hands a new worker the page's compiled core, so that it starts an instance of it
 * instead of fetching and compiling the core again. Returns the worker.
 */
export function withPageCore(worker: Worker): Worker {
  worker.postMessage({ velCoreModule: compiledModule } satisfies CoreHandoff);
  return worker;
}

/**
 * A worker's side of the handoff: resolves with the module the page handed over, or
 * with null when the first message to arrive is anything else (a worker that nobody
 * handed the core to). Registered before the worker's own message handler, it keeps
 * every handoff from reaching that handler.
 */
export function receiveCoreHandoff(scope: EventTarget): Promise<WebAssembly.Module | null> {
  return new Promise((resolve) => {
    scope.addEventListener('message', (event) => {
      const data: unknown = (event as MessageEvent).data;
      if (!isHandoff(data)) {
        resolve(null);
        return;
      }
      event.stopImmediatePropagation();
      resolve(data.velCoreModule);
    });
  });
}

// In a worker this module is imported before the worker's own code sets its handler.
const workerScope = (globalThis as { WorkerGlobalScope?: abstract new () => unknown }).WorkerGlobalScope;
const handedCore = workerScope && globalThis instanceof workerScope ? receiveCoreHandoff(globalThis) : null;

/** Starts the module from compiled code: emscripten hands over its imports and waits. */
function instantiateFrom(module: Promise<WebAssembly.Module>, failed: (e: unknown) => void) {
  return (imports: WebAssembly.Imports, receive: (instance: WebAssembly.Instance, m: WebAssembly.Module) => void) => {
    module.then(async (m) => receive(await WebAssembly.instantiate(m, imports), m)).catch(failed);
    return {};
  };
}

/** Loads the core once per page or worker: from the given bytes (Node tests) or its own compile. */
export function loadCore(options: CoreLoadOptions = {}): Promise<VelCore> {
  if (!shared) {
    let moduleOptions: Record<string, unknown>;
    let failure: Promise<never> | null = null;
    if (options.wasmBinary) {
      moduleOptions = { wasmBinary: options.wasmBinary };
    } else {
      const module = handedCore ? handedCore.then((m) => m ?? compileCore()) : compileCore();
      failure = new Promise<never>((_, reject) => {
        moduleOptions = { instantiateWasm: instantiateFrom(module, reject) };
      });
    }
    const started = createVelCore(moduleOptions!).then((m: VelCoreModule) => {
      mark('core ready');
      return new VelCore(m);
    });
    shared = failure ? Promise.race([started, failure]) : started;
  }
  return shared;
}
