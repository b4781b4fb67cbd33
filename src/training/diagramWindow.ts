// Opening and closing the Course Diagrams window: a window of the desktop host
// labelled "training-diagrams", or in a plain browser a pop-up page of the same origin.
import { withStartupTimestamp } from '../app/popouts';
import { isInHost, windows } from '../host/host';
import { GUIDE_WIDTH, type ScreenArea } from './guideWindow';

export const DIAGRAMS_LABEL = 'training-diagrams';
export const DIAGRAMS_WIDTH = 1040;
export const DIAGRAMS_HEIGHT = 700;
/** The window stands this far in from the left and top edges of the screen's free area. */
const EDGE = 24;
/** Below this width the window would be too narrow beside the guide: it opens where the host puts it. */
const MIN_BESIDE_WIDTH = 480;

/**
 * Where the window opens: at the left of the screen, narrowed so that the Training
 * Guide (420 wide, 24 in from the right) stays clear of it, when the screen is known
 * and leaves it at least 480 pixels; else the default size where the host puts it.
 */
export function diagramPlacement(area: ScreenArea | null): { x?: number; y?: number; width: number; height: number } {
  const fallback = { width: DIAGRAMS_WIDTH, height: DIAGRAMS_HEIGHT };
  if (!area || area.availWidth < 600 || area.availHeight < 400) return fallback;
  const width = Math.min(DIAGRAMS_WIDTH, area.availWidth - GUIDE_WIDTH - 2 * EDGE - EDGE);
  if (width < MIN_BESIDE_WIDTH) return fallback;
  return {
    x: (area.availLeft ?? 0) + EDGE,
    y: (area.availTop ?? 0) + EDGE,
    width,
    height: Math.min(DIAGRAMS_HEIGHT, area.availHeight - 2 * EDGE),
  };
}

function screenArea(): ScreenArea | null {
  if (typeof screen === 'undefined') return null;
  const s = screen as Screen & { availLeft?: number; availTop?: number };
  return { availLeft: s.availLeft, availTop: s.availTop, availWidth: s.availWidth, availHeight: s.availHeight };
}

let browserWindow: Window | null = null;

/** Focuses the open Course Diagrams window, or opens it. Raises when no window could be opened. */
export async function launchDiagramWindow(): Promise<void> {
  const url = withStartupTimestamp(`index.html?window=${DIAGRAMS_LABEL}`);
  const place = diagramPlacement(screenArea());
  if (!isInHost()) {
    if (browserWindow && !browserWindow.closed) return browserWindow.focus();
    const features = [`width=${place.width}`, `height=${place.height}`, 'resizable=yes'];
    if (place.x !== undefined) features.push(`left=${place.x}`, `top=${place.y}`);
    browserWindow = window.open(url, DIAGRAMS_LABEL, features.join(','));
    if (!browserWindow) throw new Error('The browser did not allow the Course Diagrams pop-up window to open.');
    return;
  }
  if ((await windows.all()).includes(DIAGRAMS_LABEL)) {
    await windows.setFocus(DIAGRAMS_LABEL);
    return;
  }
  await windows.createPopOut(DIAGRAMS_LABEL, {
    url,
    title: 'Course Diagrams',
    width: place.width,
    height: place.height,
    x: place.x,
    y: place.y,
    resizable: true,
  });
}

/** Removes the Course Diagrams window, when there is one. */
export async function closeDiagramWindow(): Promise<void> {
  if (!isInHost()) {
    if (browserWindow && !browserWindow.closed) browserWindow.close();
    browserWindow = null;
    return;
  }
  if ((await windows.all()).includes(DIAGRAMS_LABEL)) await windows.close(DIAGRAMS_LABEL);
}
