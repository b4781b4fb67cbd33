// Work the main window's first frame does not need (a worker's start, the reference
// data slots, checks whose answer arrives later anyway) waits until that frame is on
// screen, so it does not hold up the frame's paint. The browser paints right after an
// animation frame's callbacks; the task runs in the task after that.

/** How long a window that draws no frame (hidden, or not shown yet) waits instead. */
const NO_FRAME_MS = 1000;

/** Runs `task` after the next paint; answers a function that cancels it if it has not run. */
export function afterPaint(task: () => void): () => void {
  let done = false;
  let frame: number | undefined;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    if (done) return;
    done = true;
    clearTimeout(fallback);
    task();
  };
  const fallback = setTimeout(run, typeof requestAnimationFrame === 'function' ? NO_FRAME_MS : 0);
  if (typeof requestAnimationFrame === 'function') frame = requestAnimationFrame(() => (timer = setTimeout(run, 0)));
  return () => {
    done = true;
    clearTimeout(fallback);
    clearTimeout(timer);
    if (frame !== undefined) cancelAnimationFrame(frame);
  };
}
