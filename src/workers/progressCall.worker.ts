// A kept worker for one core search at a time that reports its progress: answers
// {requestId, name, args} with progress replies while the core counts its projections,
// then the result or the core's sentence.
import { loadCore } from '../core';
import { errorText } from './protocol';

interface ProgressCallRequest {
  requestId: number;
  name: string;
  args: unknown;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<ProgressCallRequest>) => {
  const { requestId, name, args } = event.data;
  try {
    const result = (await core).callWithProgress(name, args, (done, total) => {
      self.postMessage({ requestId, progress: { done, total } });
    });
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
