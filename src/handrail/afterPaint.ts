// Work handed on to the frame after the one being drawn: a scrub draws the stop it
// reached first, then the stop's scene, then the text beneath the timeline, each in a
// frame of its own, so no frame of the drag carries the whole stop.
import { startTransition, useEffect, useState } from 'react';
import { afterPaint } from '../app/afterPaint';

/**
 * Runs `run` as a transition once the frame being drawn has been painted; the answer
 * cancels it. Between the frame callback and the transition lies a task boundary, so
 * the paint is not held up by the work.
 */
export function transitionAfterPaint(run: () => void): () => void {
  return afterPaint(() => startTransition(run));
}

/**
 * `value`, taken up one painted frame after it changes. Only the latest value is taken
 * up: a value that changes again before then is never drawn. The first value is drawn
 * at once.
 */
export function useAfterPaint<T>(value: T): T {
  const [shown, setShown] = useState(value);
  useEffect(() => {
    if (Object.is(shown, value)) return;
    return transitionAfterPaint(() => setShown(() => value));
  }, [value, shown]);
  return shown;
}
