// The wasm core in Node, as the page's own build gives it (src/core/wasm), for the
// scripts that build fixtures or read the core's figures beside a browser: `call(name,
// args)` answers the call's value and raises the core's sentence for a refused call.
import { readFileSync } from 'node:fs';

export async function loadNodeCore() {
  const { default: createVelCore } = await import(new URL('../../src/core/wasm/velcore.mjs', import.meta.url).href);
  const module = await createVelCore({
    wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)),
  });
  const put = (text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const ptr = module._malloc(size);
    module.stringToUTF8(text, ptr, size);
    return ptr;
  };
  return {
    call(name, args = {}) {
      const n = put(name);
      const a = put(JSON.stringify(args));
      const out = module._vel_call(n, a);
      const reply = JSON.parse(module.UTF8ToString(out));
      module._vel_free(out);
      module._free(n);
      module._free(a);
      if (!reply.ok) throw new Error(`${name}: ${reply.error}`);
      return reply.value;
    },
  };
}
