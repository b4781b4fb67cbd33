// Where a step's picture and call-out sit over the main window, and when the overlay
// shows. The main window is divided into a 9 by 9 grid (inset 1 rem); a step names
// cells as "row-column", each 1 to 9. Pure: the overlay component and the Course
// Editor's preview both place things through these functions.
import { STORAGE_KEYS } from '../storage/keys';
import type { ActiveStepView } from './runner';

export const GRID_SIZE = 9;
export const DEFAULT_CALLOUT_CELL = '9-9';

export interface Cell {
  row: number;
  col: number;
}

/** A cell "r-c" with both between 1 and 9, or null for anything else. */
export function parseCell(text: string | undefined | null): Cell | null {
  const m = /^([1-9])-([1-9])$/.exec((text ?? '').trim());
  return m ? { row: Number(m[1]), col: Number(m[2]) } : null;
}

export type SelfAlign = 'start' | 'center' | 'end';

/** A rectangle of the grid in CSS grid lines (end lines exclusive), and how the box sits in it. */
export interface GridArea {
  gridRow: string;
  gridColumn: string;
  /** A one-cell call-out keeps its own size and sits by these; a spanned area is filled. */
  fill: boolean;
  justifySelf: SelfAlign;
  alignSelf: SelfAlign;
}

function spanned(a: Cell, b: Cell): GridArea {
  const r0 = Math.min(a.row, b.row);
  const r1 = Math.max(a.row, b.row);
  const c0 = Math.min(a.col, b.col);
  const c1 = Math.max(a.col, b.col);
  return {
    gridRow: `${r0} / ${r1 + 1}`,
    gridColumn: `${c0} / ${c1 + 1}`,
    fill: true,
    justifySelf: 'start',
    alignSelf: 'start',
  };
}

/** The edge cells pull the box to their side; the middle ones centre it. */
function edgeAlign(index: number): SelfAlign {
  if (index === 1) return 'start';
  if (index === GRID_SIZE) return 'end';
  return 'center';
}

/** The picture's cells when the step names none: the whole grid. */
export function defaultImageGrid(): { a: string; b: string } {
  return { a: '1-1', b: `${GRID_SIZE}-${GRID_SIZE}` };
}

/** The picture fills the rectangle its two cells span; without both, the whole grid. */
export function imageGridArea(a?: string, b?: string): GridArea {
  const ca = parseCell(a);
  const cb = parseCell(b);
  if (ca && cb) return spanned(ca, cb);
  const whole = defaultImageGrid();
  return spanned(parseCell(whole.a)!, parseCell(whole.b)!);
}

/**
 * A call-out with two cells fills the rectangle they span; with one (default "9-9")
 * it keeps its own size inside that cell, pulled towards the window's edge in the
 * first and last rows and columns.
 */
export function calloutGridArea(position?: string, positionB?: string): GridArea {
  const a = parseCell(position) ?? parseCell(DEFAULT_CALLOUT_CELL)!;
  const b = parseCell(positionB);
  if (parseCell(position) && b) return spanned(a, b);
  return {
    gridRow: `${a.row} / ${a.row + 1}`,
    gridColumn: `${a.col} / ${a.col + 1}`,
    fill: false,
    justifySelf: edgeAlign(a.col),
    alignSelf: edgeAlign(a.row),
  };
}

/** A picture drawn over the main window (not one for the Course Diagrams window). */
export function stepHasMainPicture(step: Pick<ActiveStepView, 'imageSrc' | 'imageWindow'>): boolean {
  return Boolean(step.imageSrc) && step.imageWindow !== 'popout';
}

/** Whether the step has anything to draw over the main window. */
export function stepHasOverlay(step: Pick<ActiveStepView, 'imageSrc' | 'imageWindow' | 'calloutText'>): boolean {
  return stepHasMainPicture(step) || Boolean(step.calloutText?.trim());
}

/** The call-out's paragraphs: its text cut at empty lines. */
export function calloutParagraphs(text: string): string[] {
  return text
    .split(/\n[ \t]*\n/)
    .map((p) => p.trim())
    .filter((p) => p !== '');
}

/**
 * Built-in diagrams only: an address under /training-images/ ending ".svg" that
 * decodes, with no ".." before or after decoding (so "%2e%2e" cannot climb out).
 */
export function isInlineDiagram(address: string): boolean {
  if (!address.startsWith('/training-images/') || !address.endsWith('.svg')) return false;
  let decoded: string;
  try {
    decoded = decodeURIComponent(address);
  } catch {
    return false;
  }
  return !address.includes('..') && !decoded.includes('..');
}

/** The overlay's stored switch: "1" on; "0" or nothing off. */
export function readCalloutEnabled(store: Storage | null): boolean {
  try {
    return store?.getItem(STORAGE_KEYS.trainingCalloutEnabled) === '1';
  } catch {
    return false;
  }
}

export function writeCalloutEnabled(store: Storage | null, on: boolean): void {
  try {
    store?.setItem(STORAGE_KEYS.trainingCalloutEnabled, on ? '1' : '0');
  } catch {
    // The switch still holds for this window; only its memory across starts is lost.
  }
}

/** The overlay's switch while a run lasts: on or off, and whether the user hid it in this run. */
export interface OverlaySwitch {
  on: boolean;
  hiddenByUser: boolean;
}

export type OverlayEvent =
  /** A run started, or a call-out test arrived from the Course Editor. */
  | { kind: 'run-started' }
  /** The step on show changed; `showable` when it has something to draw or is a test. */
  | { kind: 'step-shown'; showable: boolean }
  /** The user's own switch (the pill or the ✕). */
  | { kind: 'user-set'; on: boolean };

/**
 * A step with something to show turns the overlay on for now, unless the user hid it
 * during this run; the next run (or test) forgets that. Only the user's own switch is
 * stored (the caller writes it).
 */
export function nextOverlaySwitch(s: OverlaySwitch, e: OverlayEvent): OverlaySwitch {
  if (e.kind === 'run-started') return { ...s, hiddenByUser: false };
  if (e.kind === 'step-shown') return e.showable && !s.hiddenByUser ? { ...s, on: true } : s;
  return { on: e.on, hiddenByUser: e.on ? s.hiddenByUser : true };
}
