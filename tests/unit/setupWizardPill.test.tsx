// The floating "Return to setup wizard" pill: shown while a started wizard has steps
// left, hidden by its × without losing the ticks.
import { renderToStaticMarkup } from 'react-dom/server';
import { MemoryRouter } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SetupWizardPill } from '../../src/screens/training/SetupWizardPill';
import { STORAGE_KEYS } from '../../src/storage/keys';
import {
  pageWizardStore,
  readWizardProgress,
  resetWizardStage,
  SETUP_WIZARD_STEPS,
} from '../../src/training/setupWizard';

const data = new Map<string, string>();
const storage = {
  get length() {
    return data.size;
  },
  clear: () => data.clear(),
  getItem: (k: string) => data.get(k) ?? null,
  key: (i: number) => [...data.keys()][i] ?? null,
  removeItem: (k: string) => void data.delete(k),
  setItem: (k: string, v: string) => void data.set(k, v),
} as Storage;

beforeEach(() => {
  data.clear();
  vi.stubGlobal('localStorage', storage);
  // Every write tells the window; this page has none.
  vi.stubGlobal('window', { dispatchEvent: () => true });
});
afterEach(() => vi.unstubAllGlobals());

const ids = SETUP_WIZARD_STEPS.map((s) => s.id);
const stored = (value: unknown) => data.set(STORAGE_KEYS.setupWizard, JSON.stringify(value));
const pill = () =>
  renderToStaticMarkup(
    <MemoryRouter>
      <SetupWizardPill />
    </MemoryRouter>,
  );

describe('the return-to-wizard pill', () => {
  it('shows the ticked count while a started wizard has steps left', () => {
    stored({ completed: ids.slice(0, 3), dismissedCta: true, stage: 'started' });
    const html = pill();
    expect(html).toContain('↩ Return to setup wizard');
    expect(html).toContain('3/10');
    // Hiding the Welcome page's banner does not hide the pill.
    expect(html).toContain('aria-label="Hide the return-to-wizard pill"');
  });

  it.each([
    ['no wizard was ever started', undefined],
    ['the wizard was not started', { completed: ids.slice(0, 3), dismissedCta: false, stage: null }],
    ['every step is ticked', { completed: ids, dismissedCta: false, stage: 'started' }],
    ['the stored value is unreadable', 'not json'],
  ])('is absent when %s', (_why, value) => {
    if (typeof value === 'string') data.set(STORAGE_KEYS.setupWizard, value);
    else if (value !== undefined) stored(value);
    expect(pill()).toBe('');
  });

  it('is hidden by its × (the wizard counts as not started) and the ticks stay', () => {
    stored({ completed: ids.slice(0, 4), dismissedCta: false, stage: 'started' });
    resetWizardStage(pageWizardStore());
    expect(pill()).toBe('');
    expect(readWizardProgress(pageWizardStore())).toEqual({
      completed: ids.slice(0, 4),
      dismissedCta: false,
      stage: null,
    });
  });
});
