// The plan context's decisions at start-up and before a client switch.
import { describe, expect, it } from 'vitest';
import { openingChoice, strippedPlanText, switchNeedsPrompt } from '../../src/state/PlanProvider';
import type { Plan } from '../../src/core/generated/plan';
import { clientNameOf } from '../../src/state/ClientPrompts';

describe('what opens at start-up', () => {
  it("sets aside saved or out-of-folder client plans, asks about unsaved practice plans, reopens the user's own", () => {
    const cases: Array<[string, { path: string | null; savedPlanHash?: string }, boolean | null, string]> = [
      ['untitled plan with edits', { path: null }, null, 'open'],
      ['practice client, no unsaved changes', { path: '/c/a.velplan.json', savedPlanHash: 'h1' }, true, 'defer'],
      [
        'practice client, unsaved changes',
        { path: '/c/a.velplan.json', savedPlanHash: 'h0' },
        true,
        'open-and-confirm',
      ],
      ['practice client, never saved hash', { path: '/c/a.velplan.json' }, true, 'open-and-confirm'],
      ['file outside the practice folder, unsaved', { path: '/x/a.velplan.json', savedPlanHash: 'h0' }, false, 'defer'],
      ['file, no practice folder set, unsaved', { path: '/x/a.velplan.json', savedPlanHash: 'h0' }, null, 'open'],
      // The individual user's saved plan is the one the app reopens.
      ['file, no practice folder set, saved', { path: '/x/a.velplan.json', savedPlanHash: 'h1' }, null, 'open'],
    ];
    for (const [what, doc, inFolder, want] of cases)
      expect([what, openingChoice(doc, 'h1', inFolder)]).toEqual([what, want]);
  });

  it('asks before a switch only when the open file has unsaved changes', () => {
    const cases: Array<[string, { path: string | null; savedPlanHash?: string }, string, boolean]> = [
      ['untitled plan', { path: null }, '/b.velplan.json', false],
      ['the same file', { path: '/a.velplan.json', savedPlanHash: 'old' }, '/a.velplan.json', false],
      ['saved file', { path: '/a.velplan.json', savedPlanHash: 'now' }, '/b.velplan.json', false],
      ['changed file', { path: '/a.velplan.json', savedPlanHash: 'old' }, '/b.velplan.json', true],
      ['file never hashed', { path: '/a.velplan.json' }, '/b.velplan.json', true],
    ];
    for (const [what, doc, next, want] of cases)
      expect([what, switchNeedsPrompt(doc, 'now', next)]).toEqual([what, want]);
  });

  it('treats folding sections and the overview depth as cosmetic only', () => {
    const plan = {
      meta: { planName: 'A' },
      settings: { collapsedSections: [], zazErazDepth: 'simple', fontSize: 'md' },
    };
    const folded = { ...plan, settings: { ...plan.settings, collapsedSections: ['x'], zazErazDepth: 'full' } };
    const resized = { ...plan, settings: { ...plan.settings, fontSize: 'lg' } };
    expect(strippedPlanText(folded as unknown as Plan)).toBe(strippedPlanText(plan as unknown as Plan));
    expect(strippedPlanText(resized as unknown as Plan)).not.toBe(strippedPlanText(plan as unknown as Plan));
  });

  it("names a plan by its client folder only when it lies directly inside one of the practice's", () => {
    const cases: Array<[string | null, string, string]> = [
      ['/practice', '/practice/Okafor/okafor.velplan.json', 'Okafor'],
      ['/practice/', '/practice/Okafor/okafor.velplan.json', 'Okafor'],
      ['C:\\Practice', 'C:\\Practice\\Lee Family\\lee.velplan.json', 'Lee Family'],
      // At the practice folder's root, deeper down, elsewhere, or with no practice folder: the fallback.
      ['/practice', '/practice/okafor.velplan.json', 'fallback'],
      ['/practice', '/practice/Okafor/2025/okafor.velplan.json', 'fallback'],
      ['/practice', '/practiced/Okafor/okafor.velplan.json', 'fallback'],
      [null, '/practice/Okafor/okafor.velplan.json', 'fallback'],
    ];
    for (const [folder, path, want] of cases)
      expect([folder, path, clientNameOf(folder, path, 'fallback')]).toEqual([folder, path, want]);
  });
});
