// A background worker that holds its own copy of the core. Requests carry a
// requestId; replies echo it with a result or an error sentence (coreWorkerReply.ts).
import { coreWorkerReply, type CoreWorkerRequest } from './coreWorkerReply';
import { loadCore } from './index';

self.onmessage = async (event: MessageEvent<CoreWorkerRequest>) => {
  self.postMessage(await coreWorkerReply(loadCore(), event.data));
};
