// A background worker that holds its own copy of the core. Requests carry a
// requestId; replies echo it with a result or an error sentence.
import { loadCore } from './index';

interface CoreRequest {
  requestId: number;
  name: string;
  args: unknown;
}

self.onmessage = async (event: MessageEvent<CoreRequest>) => {
  const { requestId, name, args } = event.data;
  try {
    const core = await loadCore();
    self.postMessage({ requestId, result: core.call(name, args) });
  } catch (e) {
    self.postMessage({ requestId, error: e instanceof Error ? e.message : String(e) });
  }
};
