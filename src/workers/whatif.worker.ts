// The what-if answers' worker: loads its own copy of the core once and answers
// {requestId, name, args} for the answer functions (a stack of saved what-ifs too) and
// the Explorer's stress tests alone, so that dragging a change along the timeline
// never holds up the page.
import { loadCore } from '../core';
import { errorText } from './protocol';
import { STRESS_RUNS, type WhatIfRequest } from './whatIfAnswers';

const core = loadCore();
const ANSWERS = new Set<string>(['answerWhatIf', 'answerWhatIfs', 'recommendAnswer', 'runWhatIfStack', ...STRESS_RUNS]);

self.onmessage = async (event: MessageEvent<WhatIfRequest & { requestId: number }>) => {
  const { requestId, name, args } = event.data;
  try {
    if (!ANSWERS.has(name)) throw new Error(`The what-if worker does not answer ${name}.`);
    self.postMessage({ requestId, result: (await core).call(name, args) });
  } catch (e) {
    self.postMessage({ requestId, error: errorText(e) });
  }
};
