import { describe, expect, it, vi } from 'vitest';
import {
  NO_TRAINING_ID,
  pickResultFor,
  TargetPicker,
  type PickElement,
  type PickEvent,
  type PickSurface,
} from '../../src/training/targetPick';
import type { TargetPickResult } from '../../src/training/guideTransport';

// A small element tree: closest() walks up the parents as the DOM does for the one selector the pick uses.
function el(tagName: string, text: string, trainingId: string | null = null, parent: PickElement | null = null) {
  const e: PickElement = {
    tagName,
    textContent: text,
    getAttribute: (n) => (n === 'data-training-id' ? trainingId : null),
    closest: (selector) => {
      expect(selector).toBe('[data-training-id]');
      for (let at: PickElement | null = e; at; at = parents.get(at) ?? null)
        if (at.getAttribute('data-training-id') !== null) return at;
      return null;
    },
  };
  parents.set(e, parent);
  return e;
}
const parents = new Map<PickElement, PickElement | null>();

const card = el('SECTION', '  Income\n   Add a source  ', 'training-income-card');
const button = el('BUTTON', 'Add a source', null, card);
const loose = el('P', 'x'.repeat(120));
const blankId = el('DIV', 'Blank', '  ');

describe("the main window's answer to a pick", () => {
  it.each([
    ['the clicked element carries the id', card, { existingTrainingId: 'training-income-card', tagName: 'section' }],
    ['the id is on an element around it', button, { existingTrainingId: 'training-income-card', tagName: 'section' }],
  ])('answers the training id when %s', (_name, target, expected) => {
    expect(pickResultFor(target, 4)).toEqual({
      canceled: false,
      elementText: 'Income Add a source',
      suggestedId: '',
      file: '',
      line: 0,
      column: 0,
      pickId: 4,
      ...expected,
    });
  });

  it('answers why an element with no id (or a blank one) cannot be used, with its text cut short', () => {
    const r = pickResultFor(loose);
    expect(r).toMatchObject({ canceled: true, reason: NO_TRAINING_ID, tagName: 'p' });
    expect(r.elementText).toHaveLength(80);
    expect(r.elementText.endsWith('…')).toBe(true);
    expect(r).not.toHaveProperty('pickId');
    expect(pickResultFor(blankId)).toMatchObject({ canceled: true, reason: NO_TRAINING_ID });
  });
});

function surface() {
  const listeners = new Map<string, Set<(e: PickEvent) => void>>();
  const s: PickSurface & { fire(type: string, target: unknown, key?: string): PickEvent; count(): number } = {
    addEventListener: (type, fn, capture) => {
      expect(capture).toBe(true);
      if (!listeners.has(type)) listeners.set(type, new Set());
      listeners.get(type)!.add(fn);
    },
    removeEventListener: (type, fn) => void listeners.get(type)?.delete(fn),
    fire: (type, target, key) => {
      const e = { target, key, preventDefault: vi.fn(), stopPropagation: vi.fn() };
      for (const fn of [...(listeners.get(type) ?? [])]) fn(e);
      return e;
    },
    count: () => [...listeners.values()].reduce((n, set) => n + set.size, 0),
  };
  return s;
}

function picker() {
  const s = surface();
  const sent: TargetPickResult[] = [];
  const marked: Array<PickElement | null> = [];
  const banner: boolean[] = [];
  const p = new TargetPicker({
    surface: s,
    isElement: (t): t is PickElement => typeof t === 'object' && t !== null && 'tagName' in t,
    send: (r) => sent.push(r),
    mark: (e) => marked.push(e),
    banner: (v) => banner.push(v),
  });
  return { p, s, sent, marked, banner };
}

describe('a pick in the main window', () => {
  it('takes the next click instead of letting it act, answers once and lets go of the page', () => {
    const { p, s, sent, marked, banner } = picker();
    p.start(9);
    expect(banner).toEqual([true]);
    // The press before the click does not reach the button either.
    const down = s.fire('mousedown', button);
    expect(down.preventDefault).toHaveBeenCalled();
    expect(down.stopPropagation).toHaveBeenCalled();
    s.fire('mouseover', button);
    expect(marked.at(-1)).toBe(card);
    s.fire('mouseover', loose);
    expect(marked.at(-1)).toBeNull();
    const click = s.fire('click', button);
    expect(click.preventDefault).toHaveBeenCalled();
    expect(sent).toEqual([
      expect.objectContaining({ canceled: false, existingTrainingId: 'training-income-card', pickId: 9 }),
    ]);
    expect(p.active).toBe(false);
    expect(s.count()).toBe(0);
    expect(banner.at(-1)).toBe(false);
    // Later clicks act as usual and answer nothing.
    expect(s.fire('click', button).preventDefault).not.toHaveBeenCalled();
    expect(sent).toHaveLength(1);
  });

  it('ends without a reason on Esc, silently on the editor’s cancel, and a new start replaces the old pick', () => {
    const { p, s, sent } = picker();
    p.start(1);
    s.fire('keydown', null, 'a');
    expect(sent).toEqual([]);
    s.fire('keydown', null, 'Escape');
    expect(sent).toEqual([expect.objectContaining({ canceled: true, pickId: 1 })]);
    expect(sent[0]).not.toHaveProperty('reason');
    p.start(2);
    p.start(3);
    // Only one set of listeners: one click, one answer, for the newest pick.
    s.fire('click', card);
    expect(sent.slice(1)).toEqual([expect.objectContaining({ pickId: 3 })]);
    p.start(4);
    p.cancel();
    s.fire('click', card);
    expect(sent).toHaveLength(2);
    expect(s.count()).toBe(0);
  });
});
