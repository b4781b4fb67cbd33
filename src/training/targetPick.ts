// The main window's half of "Pick from main window…" in a development build: after the
// Course Editor's "start-target-pick" the next click in the main window is taken, not
// acted on, and the element it landed in is sent back to the editor. An element that
// carries a training id (itself or the nearest one around it) answers that id; any
// other answers why it cannot be used. Esc, or the editor's "cancel-target-pick",
// ends the pick without an answer.
import type { TargetPickResult } from './guideTransport';

/** The part of a DOM element the pick reads. */
export interface PickElement {
  readonly tagName: string;
  readonly textContent: string | null;
  getAttribute(name: string): string | null;
  closest(selector: string): PickElement | null;
}

/** The part of a DOM event the pick reads and stops. */
export interface PickEvent {
  readonly target: unknown;
  readonly key?: string;
  preventDefault(): void;
  stopPropagation(): void;
}

type PickListener = (e: PickEvent) => void;

export interface PickSurface {
  addEventListener(type: string, fn: PickListener, capture: boolean): void;
  removeEventListener(type: string, fn: PickListener, capture: boolean): void;
}

export interface TargetPickDeps {
  /** The main window's document, listened to in the capture phase. */
  surface: PickSurface;
  /** Whether an event target is an element (and so may be picked). */
  isElement(target: unknown): target is PickElement;
  /** Sends the answer to the Course Editor. */
  send(result: TargetPickResult): void;
  /** Outlines the element the pointer is over (null: none), and shows or hides the pick's banner. */
  mark(element: PickElement | null): void;
  banner(visible: boolean): void;
}

export const TRAINING_ID_SELECTOR = '[data-training-id]';
export const NO_TRAINING_ID =
  'That element carries no training id, and neither does anything around it. Pick one of the outlined elements, or give the element a data-training-id in its source file first.';
const ELEMENT_TEXT_LIMIT = 80;

/** The element's visible words on one line, cut to a readable length. */
export function pickElementText(element: PickElement): string {
  const text = (element.textContent ?? '').replace(/\s+/g, ' ').trim();
  return text.length > ELEMENT_TEXT_LIMIT ? `${text.slice(0, ELEMENT_TEXT_LIMIT - 1)}…` : text;
}

/** The element carrying the training id nearest the clicked one (itself first), or null. */
export function taggedElement(element: PickElement): PickElement | null {
  const tagged = element.closest(TRAINING_ID_SELECTOR);
  return tagged && (tagged.getAttribute('data-training-id') ?? '').trim() ? tagged : null;
}

// The fields every answer carries: no source place is known for an element of the page.
function answerBase(pickId: number | undefined) {
  return { suggestedId: '', file: '', line: 0, column: 0, ...(pickId === undefined ? {} : { pickId }) };
}

/** The answer for a click on `element`. */
export function pickResultFor(element: PickElement, pickId?: number): TargetPickResult {
  const tagged = taggedElement(element);
  const base = answerBase(pickId);
  if (!tagged)
    return {
      ...base,
      canceled: true,
      reason: NO_TRAINING_ID,
      elementText: pickElementText(element),
      tagName: element.tagName.toLowerCase(),
    };
  return {
    ...base,
    canceled: false,
    elementText: pickElementText(tagged),
    existingTrainingId: (tagged.getAttribute('data-training-id') ?? '').trim(),
    tagName: tagged.tagName.toLowerCase(),
  };
}

// Pressing a control acts on the press as well as the click; while picking, none of them
// reaches the page.
const SWALLOWED = ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'dblclick', 'auxclick', 'contextmenu'];

/** One pick at a time; a new start replaces the pick in progress without answering it. */
export class TargetPicker {
  private stopCurrent: (() => void) | null = null;

  constructor(private readonly deps: TargetPickDeps) {}

  get active(): boolean {
    return this.stopCurrent !== null;
  }

  start(pickId?: number) {
    this.cancel();
    const { surface, isElement } = this.deps;
    const swallow: PickListener = (e) => {
      e.preventDefault();
      e.stopPropagation();
    };
    const click: PickListener = (e) => {
      swallow(e);
      if (!isElement(e.target)) return;
      const result = pickResultFor(e.target, pickId);
      this.cancel();
      this.deps.send(result);
    };
    const over: PickListener = (e) => this.deps.mark(isElement(e.target) ? taggedElement(e.target) : null);
    const key: PickListener = (e) => {
      if (e.key !== 'Escape') return;
      swallow(e);
      this.cancel();
      this.deps.send({ ...answerBase(pickId), canceled: true, elementText: '', tagName: '' });
    };
    const listeners: Array<[string, PickListener]> = [
      ['click', click],
      ['mouseover', over],
      ['keydown', key],
      ...SWALLOWED.map((t): [string, PickListener] => [t, swallow]),
    ];
    for (const [type, fn] of listeners) surface.addEventListener(type, fn, true);
    this.deps.banner(true);
    this.stopCurrent = () => {
      for (const [type, fn] of listeners) surface.removeEventListener(type, fn, true);
      this.deps.mark(null);
      this.deps.banner(false);
    };
  }

  /** Ends the pick in progress, if any, without an answer. */
  cancel() {
    const stop = this.stopCurrent;
    this.stopCurrent = null;
    stop?.();
  }
}

// ---- The main window's document

const MARK_ID = 'vel-target-pick-mark';
const BANNER_ID = 'vel-target-pick-banner';

function placeMark(element: PickElement | null) {
  let mark = document.getElementById(MARK_ID);
  if (!element || !(element instanceof HTMLElement)) {
    mark?.remove();
    return;
  }
  if (!mark) {
    mark = document.createElement('div');
    mark.id = MARK_ID;
    mark.setAttribute('aria-hidden', 'true');
    mark.className = 'pointer-events-none fixed z-[9999] rounded border-2 border-teal-500 bg-teal-400/10';
    document.body.append(mark);
  }
  const r = element.getBoundingClientRect();
  Object.assign(mark.style, { left: `${r.left}px`, top: `${r.top}px`, width: `${r.width}px`, height: `${r.height}px` });
}

function showBanner(visible: boolean) {
  const banner = document.getElementById(BANNER_ID);
  if (!visible) return banner?.remove();
  if (banner) return;
  const b = document.createElement('div');
  b.id = BANNER_ID;
  b.setAttribute('role', 'status');
  b.className =
    'pointer-events-none fixed left-1/2 top-2 z-[9999] -translate-x-1/2 rounded-lg bg-slate-900 px-4 py-2 text-sm text-white shadow-lg';
  b.textContent = '🎯 Click an outlined element to use it as the step’s target — Esc cancels.';
  document.body.append(b);
}

/** The picker over this window's document, answering the Course Editor through `send`. */
export function documentTargetPicker(send: (result: TargetPickResult) => void): TargetPicker {
  return new TargetPicker({
    surface: document,
    isElement: (t): t is PickElement => t instanceof Element,
    send,
    mark: placeMark,
    banner: showBanner,
  });
}
