// A kept worker for one core search at a time that reports its progress: answers
// {requestId, name, args} with progress replies while the core counts its projections,
// then the result or the core's sentence.
import { loadCore } from '../core';
import { errorText } from './protocol';
import { withNamedRefData } from './refData';

interface ProgressCallRequest {
  requestId: number;
  name: string;
  args: unknown;
}

const core = loadCore();

self.onmessage = async (event: MessageEvent<ProgressCallRequest>) => {
  const { requestId, name, args } = event.data;
  try {
    const c = await core;
    const named = args && typeof args === 'object' ? withNamedRefData(c, args as { refData?: unknown }) : args;
    const result = c.callWithProgress(name, named, (done, total) => {
      self.postMessage({ requestId, progress: { done, total } });
    });
    self.postMessage({ requestId, result });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
