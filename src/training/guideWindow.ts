// Opening and closing the Training Guide: a window of the desktop host labelled
// "training-guide", or in a plain browser a pop-up page of the same origin.
import { withStartupTimestamp } from '../app/popouts';
import { isInHost, windows } from '../host/host';
import { guideSearch } from './guide';
import { sendTrainingGuideCommand } from './guideTransport';
import type { GuideOpening } from './runner';

export const GUIDE_LABEL = 'training-guide';
export const GUIDE_WIDTH = 420;
export const GUIDE_HEIGHT = 640;
/** The guide stands this far in from the right and top edges of the screen's free area. */
const EDGE = 24;

export interface ScreenArea {
  availLeft?: number;
  availTop?: number;
  availWidth: number;
  availHeight: number;
}

/** Where the guide opens: beside the main window's right edge when the screen is known and big enough. */
export function guidePlacement(area: ScreenArea | null): { x?: number; y?: number; height: number } {
  if (!area || area.availWidth < 600 || area.availHeight < 400) return { height: GUIDE_HEIGHT };
  return {
    x: (area.availLeft ?? 0) + area.availWidth - GUIDE_WIDTH - EDGE,
    y: (area.availTop ?? 0) + EDGE,
    height: Math.min(GUIDE_HEIGHT, area.availHeight - 2 * EDGE),
  };
}

function screenArea(): ScreenArea | null {
  if (typeof screen === 'undefined') return null;
  const s = screen as Screen & { availLeft?: number; availTop?: number };
  return { availLeft: s.availLeft, availTop: s.availTop, availWidth: s.availWidth, availHeight: s.availHeight };
}

let browserGuide: Window | null = null;
/** Set while a guide window of the desktop host is asked to close and has not yet gone. */
let closing: Promise<void> | null = null;
/** How long a closing guide may take to go before a new one is opened regardless. */
const CLOSE_WAIT_MS = 3000;
const CLOSE_POLL_MS = 50;

/** Resolves once the host no longer lists the guide's window, or after CLOSE_WAIT_MS. */
async function guideGone(): Promise<void> {
  const deadline = Date.now() + CLOSE_WAIT_MS;
  while ((await windows.all()).includes(GUIDE_LABEL) && Date.now() < deadline)
    await new Promise((resolve) => setTimeout(resolve, CLOSE_POLL_MS));
}

/** Opens the guide on a lesson, or reloads the open guide with it. Raises when no window could be opened. */
export async function launchTrainingGuide(opening: GuideOpening): Promise<void> {
  const search = guideSearch(opening);
  const url = withStartupTimestamp(`index.html${search}`);
  const place = guidePlacement(screenArea());
  if (!isInHost()) {
    const features = [`width=${GUIDE_WIDTH}`, `height=${place.height}`, 'resizable=yes'];
    if (place.x !== undefined) features.push(`left=${place.x}`, `top=${place.y}`);
    // The same name reuses an open guide, which then loads the new lesson.
    browserGuide = window.open(url, GUIDE_LABEL, features.join(','));
    if (!browserGuide) throw new Error('The browser did not allow the Training Guide pop-up window to open.');
    return;
  }
  // A guide still closing would take the new lesson and then vanish with it.
  if (closing) await closing;
  if ((await windows.all()).includes(GUIDE_LABEL)) {
    await sendTrainingGuideCommand({ kind: 'load-session', search });
    await windows.setFocus(GUIDE_LABEL);
    return;
  }
  await windows.createPopOut(GUIDE_LABEL, {
    url,
    title: 'Training Guide',
    width: GUIDE_WIDTH,
    height: place.height,
    x: place.x,
    y: place.y,
    resizable: true,
  });
}

/** Asks the guide to close, as if the user had closed it, and in the desktop app waits until it has gone. */
export async function closeTrainingGuide(): Promise<void> {
  if (isInHost()) {
    if (closing) return closing;
    // Set at once, so a second close or a new lesson in the meantime waits on this one.
    closing = (async () => {
      if (!(await windows.all()).includes(GUIDE_LABEL)) return;
      // The host only asks the window to close: it goes a moment later. A window that
      // went between the two calls has done what was asked.
      await windows.close(GUIDE_LABEL).catch(() => undefined);
      await guideGone();
    })().finally(() => {
      closing = null;
    });
    return closing;
  }
  if (browserGuide && !browserGuide.closed) browserGuide.close();
  else await sendTrainingGuideCommand({ kind: 'close' });
  browserGuide = null;
}
