// The setup wizard's steps and stored progress, and the blank plan it starts from.
import { readFileSync } from 'node:fs';
import { describe, expect, it, vi } from 'vitest';
import { ROUTE_TABLE } from '../../src/app/routeTable';
import { loadCore } from '../../src/core';
import { createBlankPlan } from '../../src/core/plan';
import { STORAGE_KEYS } from '../../src/storage/keys';
import {
  clearSetupWizardProgress,
  dismissWizardBanner,
  isWizardBannerDismissed,
  readWizardProgress,
  resetWizardStage,
  SETUP_WIZARD_STEPS,
  setupWizardProgress,
  setWizardStepDone,
  shouldResumeWizard,
  startWizard,
  type WizardStore,
} from '../../src/training/setupWizard';

function memory(initial?: string, failWrites = false) {
  const data = new Map<string, string>();
  if (initial !== undefined) data.set(STORAGE_KEYS.setupWizard, initial);
  const storage = {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (k: string) => data.get(k) ?? null,
    key: (i: number) => [...data.keys()][i] ?? null,
    removeItem: (k: string) => void data.delete(k),
    setItem: (k: string, v: string) => {
      if (failWrites) throw new Error('quota exceeded');
      data.set(k, v);
    },
  } as Storage;
  const store = { storage, logRecovered: vi.fn(), notify: vi.fn() };
  return store satisfies WizardStore;
}

describe('the setup wizard', () => {
  it('lists ten steps in order, each linking to a screen of the route table', () => {
    expect(SETUP_WIZARD_STEPS.map((s) => s.id)).toEqual([
      'individuals',
      'assets',
      'income',
      'budget',
      'housing',
      'vehicles',
      'medical',
      'taxes',
      'settings',
      'review',
    ]);
    const paths = new Set(ROUTE_TABLE.map((r) => r.path));
    for (const s of SETUP_WIZARD_STEPS) {
      expect(paths.has(s.route), s.route).toBe(true);
      // Two to four sentences of what to enter and why.
      const sentences = s.explanation.split(/[.!?](?:\s|$)/).filter((x) => x.trim()).length;
      expect(sentences, s.id).toBeGreaterThanOrEqual(2);
      expect(sentences, s.id).toBeLessThanOrEqual(4);
    }
  });

  it('reads each stored field on its own, and starts afresh from a mistyped list', () => {
    const cases: [string | undefined, object][] = [
      [undefined, { completed: [], dismissedCta: false, stage: null }],
      ['not json', { completed: [], dismissedCta: false, stage: null }],
      ['{"completed":"individuals","dismissedCta":true}', { completed: [], dismissedCta: true, stage: null }],
      ['{"completed":["assets",3],"stage":7}', { completed: [], dismissedCta: false, stage: null }],
      ['{"completed":["assets"],"stage":"started"}', { completed: ['assets'], dismissedCta: false, stage: 'started' }],
    ];
    for (const [stored, expected] of cases)
      expect(readWizardProgress(memory(stored)), String(stored)).toEqual(expected);
    const bad = memory('not json');
    readWizardProgress(bad);
    expect(bad.logRecovered).toHaveBeenCalledWith('SetupWizard.readProgress', expect.any(SyntaxError));
    // Opening the wizard over a mistyped list stores the stage "started".
    const s = memory('{"completed":"individuals"}');
    startWizard(s);
    expect(JSON.parse(s.storage!.getItem(STORAGE_KEYS.setupWizard)!)).toEqual({
      completed: [],
      dismissedCta: false,
      stage: 'started',
    });
  });

  it('keeps ticks in step order and tells the window about every write', () => {
    const s = memory();
    setWizardStepDone(s, 'taxes', true);
    setWizardStepDone(s, 'individuals', true);
    setWizardStepDone(s, 'assets', true);
    setWizardStepDone(s, 'assets', false);
    expect(readWizardProgress(s).completed).toEqual(['individuals', 'taxes']);
    expect(setupWizardProgress(s)).toEqual({ stage: null, completedCount: 2, totalCount: 10 });
    dismissWizardBanner(s);
    expect(isWizardBannerDismissed(s)).toBe(true);
    resetWizardStage(s);
    expect(readWizardProgress(s)).toEqual({ completed: ['individuals', 'taxes'], dismissedCta: true, stage: null });
    clearSetupWizardProgress(s);
    expect(s.storage!.getItem(STORAGE_KEYS.setupWizard)).toBeNull();
    expect(s.notify).toHaveBeenCalledTimes(7);
  });

  it('records a failed write and still notifies', () => {
    const s = memory(undefined, true);
    setWizardStepDone(s, 'budget', true);
    expect(s.logRecovered).toHaveBeenCalledWith('SetupWizard.writeProgress', expect.any(Error));
    expect(s.notify).toHaveBeenCalledTimes(1);
  });

  it('offers to resume once per page load, only while started and unfinished', () => {
    const three = JSON.stringify({ completed: ['individuals', 'assets', 'income'], stage: 'started' });
    const page = { asked: false };
    expect(shouldResumeWizard(memory(three), page)).toBe(true);
    expect(shouldResumeWizard(memory(three), page)).toBe(false);
    // The next start of the program.
    expect(shouldResumeWizard(memory(three), { asked: false })).toBe(true);
    expect(shouldResumeWizard(memory(JSON.stringify({ completed: [], stage: null })), { asked: false })).toBe(false);
    const all = JSON.stringify({ completed: SETUP_WIZARD_STEPS.map((x) => x.id), stage: 'started' });
    expect(shouldResumeWizard(memory(all), { asked: false })).toBe(false);
  });
});

describe('the blank plan', () => {
  it('is one person born fifty years before, retiring in five, in Texas', async () => {
    const wasmBinary = readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url));
    const core = await loadCore({ wasmBinary });
    const plan = createBlankPlan(core, 'My Plan', '2026-03-01T12:00:00.000Z');
    expect(plan.meta.planName).toBe('My Plan');
    expect(plan.meta.createdAt).toBe('2026-03-01T12:00:00.000Z');
    expect(plan.individuals.map((p) => [p.id, p.name, p.dateOfBirth, p.rmdStartAge])).toEqual([
      ['primary', 'Primary', '1976-01-01', 75],
    ]);
    expect(plan.retirement.startYear).toBe(2031);
    expect(plan.taxes.state).toBe('TX');
    expect(plan.retirement.withdrawalStrategy).toMatchObject({
      kind: 'fixedOrder',
      order: ['taxable', 'traditional-ira', '401k', 'roth-ira'],
    });
  });
});
