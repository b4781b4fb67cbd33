// Finding, highlighting and operating a lesson's target in this window. Lessons name
// elements by their data-training-id, never by position; a target is the first such
// element in document order.

const HIGHLIGHT = 'training-highlight';
const LIFT = 'training-highlight-lift';
const RAISE = 'training-highlight-raise';
/** Frames a search keeps looking after the first (about a second at 60 frames a second). */
const SEARCH_FRAMES = 60;

export function findTrainingTarget(id: string, doc: Document = document): HTMLElement | null {
  return doc.querySelector<HTMLElement>(`[data-training-id="${CSS.escape(id)}"]`);
}

/** Calls `found` with the target once it exists, or with null after the frames run out; the result cancels. */
function searchFrames(id: string, found: (el: HTMLElement | null) => void): () => void {
  let frames = 0;
  let handle = 0;
  let cancelled = false;
  const look = () => {
    if (cancelled) return;
    const el = findTrainingTarget(id);
    // A target inside a folded panel appears once the panel that holds it is opened.
    if (!el)
      document.querySelector<HTMLElement>(`[data-training-holds~="${CSS.escape(id)}"][aria-expanded="false"]`)?.click();
    if (el || frames++ >= SEARCH_FRAMES) found(el);
    else handle = requestAnimationFrame(look);
  };
  handle = requestAnimationFrame(look);
  return () => {
    cancelled = true;
    cancelAnimationFrame(handle);
  };
}

/** Highlights the target when it appears; `done` gets the element, or null when it never did. */
export function highlightTrainingTarget(id: string, done: (el: HTMLElement | null) => void): () => void {
  return searchFrames(id, (el) => {
    if (!el) {
      console.warn(`[training] highlight target not found: [data-training-id="${id}"]`);
      return done(null);
    }
    el.scrollIntoView?.({ block: 'center', behavior: 'smooth' });
    el.classList.add(HIGHLIGHT, getComputedStyle(el).position === 'static' ? LIFT : RAISE);
    done(el);
  });
}

export function clearTrainingHighlights(doc: Document = document): void {
  for (const el of doc.querySelectorAll(`.${HIGHLIGHT}, .${LIFT}, .${RAISE}`))
    el.classList.remove(HIGHLIGHT, LIFT, RAISE);
}

export function waitForTrainingTarget(id: string): Promise<HTMLElement | null> {
  return new Promise((resolve) => searchFrames(id, resolve));
}

/** Performs a step's action; a sentence when it could not, else null. */
export async function performStepAction(
  action: string | undefined,
  targetId: string | undefined,
  waitFor: string | undefined,
): Promise<string | null> {
  if (action === 'click' || action === 'open-modal') {
    if (!targetId) return `A "${action}" step has no target to act on.`;
    const el = await waitForTrainingTarget(targetId);
    if (!el) return `Could not find "${targetId}" to click.`;
    el.click();
  }
  if (waitFor && !(await waitForTrainingTarget(waitFor))) return `Waited for "${waitFor}" but it never appeared.`;
  return null;
}

/** A ticked box, or a field whose trimmed value is not empty. */
export function isTrainingFieldFilled(id: string): boolean {
  const el = findTrainingTarget(id);
  if (el instanceof HTMLInputElement) {
    if (el.type === 'checkbox' || el.type === 'radio') return el.checked;
    return el.value.trim() !== '';
  }
  if (el instanceof HTMLTextAreaElement || el instanceof HTMLSelectElement) return el.value.trim() !== '';
  return false;
}

/**
 * Types a value into the target field as a person would: the value goes in through the
 * element's own setter, then input, change and leaving the field, so the screen's
 * handlers see it. A target that is not a text field, or is disabled, is left alone.
 */
export function typeIntoTrainingTarget(id: string, value: string): boolean {
  const el = findTrainingTarget(id);
  const proto =
    el instanceof HTMLInputElement
      ? HTMLInputElement.prototype
      : el instanceof HTMLTextAreaElement
        ? HTMLTextAreaElement.prototype
        : null;
  if (!el || !proto || (el as HTMLInputElement | HTMLTextAreaElement).disabled) return false;
  if (el instanceof HTMLInputElement && (el.type === 'checkbox' || el.type === 'radio')) return false;
  Object.getOwnPropertyDescriptor(proto, 'value')?.set?.call(el, value);
  el.dispatchEvent(new Event('input', { bubbles: true }));
  el.dispatchEvent(new Event('change', { bubbles: true }));
  // Fields that keep what was typed only on leaving them (text and number fields) commit here.
  el.dispatchEvent(new FocusEvent('focusout', { bubbles: true }));
  return true;
}

export function scrollMainToTop(): void {
  requestAnimationFrame(() => document.querySelector<HTMLElement>('.app-main-scroll')?.scrollTo({ top: 0 }));
}
