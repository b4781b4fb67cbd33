// The main window's core is fetched and compiled from the page's head, while the
// application's code loads. In a browser a worker that the head starts does it, so the
// page's own thread stays free: Chromium decodes a streamed module on the thread that
// asked for it, which held the application's code back by a third of a second. The
// worker posts the compiled module back; the core's loader (src/core/index.ts) takes it
// up. In the desktop host the page compiles the module itself: WebKit starts such a
// worker so late that the module was ready 150 ms later than the page alone made it.
//
// Both functions are written into the page's head as text by the build
// (vite.config.ts), so each uses nothing but the browser's own globals and the
// arguments it is given.

/** A worker's scope as far as the compile worker uses it. */
export interface CompileWorkerScope {
  onmessage: ((event: { data: unknown }) => void) | null;
  postMessage(message: unknown): void;
}

/**
 * The compile worker's whole program: sent the module's absolute address, it compiles
 * the module while the bytes arrive (or whole, when the server does not name the wasm
 * type) and posts the compiled module, or null when either fails.
 */
export function compileWorkerMain(scope: CompileWorkerScope): void {
  scope.onmessage = (event) => {
    const url = String(event.data);
    const options: RequestInit = { credentials: 'same-origin' };
    const whole = () =>
      fetch(url, options).then((response) => {
        if (!response.ok) throw new Error(String(response.status));
        return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
      });
    WebAssembly.compileStreaming(fetch(url, options))
      .catch(whole)
      .then(
        (module) => scope.postMessage(module),
        () => scope.postMessage(null),
      );
  };
}

/**
 * Starts the compile in a worker made from `workerSource`; resolves with the compiled
 * module. In the desktop host (WebKit's message handlers present), and where no worker
 * can be made, the page compiles the module itself. Rejects when the worker fails, and
 * the core's loader then fetches and compiles the module on the page's thread.
 */
export function startCoreCompile(wasmPath: string, workerSource: string): Promise<WebAssembly.Module> {
  const url = new URL(wasmPath, location.href).href;
  const onPage = () => WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' }));
  if ((globalThis as { webkit?: unknown }).webkit !== undefined) return onPage();
  let worker: Worker;
  try {
    const source = URL.createObjectURL(new Blob([workerSource], { type: 'text/javascript' }));
    worker = new Worker(source);
    URL.revokeObjectURL(source);
  } catch {
    return onPage();
  }
  return new Promise((resolve, reject) => {
    worker.onmessage = (event: MessageEvent) => {
      worker.terminate();
      if (event.data instanceof WebAssembly.Module) resolve(event.data);
      else reject(new Error('The core could not be compiled.'));
    };
    worker.onerror = () => {
      worker.terminate();
      reject(new Error('The core could not be compiled.'));
    };
    worker.postMessage(url);
  });
}

/** The head script's text: the compile started for the main window only (no `window` label). */
export function headCompileScript(wasmPath: string): string {
  const worker = `(${compileWorkerMain.toString()})(self)`;
  return (
    `if(!/[?&]window=/.test(location.search)&&WebAssembly.compileStreaming){` +
    `window.__velCoreCompile=(${startCoreCompile.toString()})(${JSON.stringify(wasmPath)},${JSON.stringify(worker)});` +
    `window.__velCoreCompile.catch(function(){})}`
  );
}
