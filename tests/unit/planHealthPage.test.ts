import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../src/core';
import {
  countActionableFindings,
  nextPrompt,
  planHealthBadgeText,
  recordPromptAnswer,
  type Finding,
} from '../../src/core/health';
import { buildExamplePlan, type Plan } from '../../src/core/plan';
import {
  answerHiddenRulesReview,
  clearHiddenFindings,
  hiddenFindingCodes,
  hideFinding,
  isHiddenRulesReviewDue,
  readHiddenRulesReviewYear,
  unhideFinding,
  withoutHiddenCodes,
  writeHiddenRulesReviewYear,
} from '../../src/state/hiddenRules';
import { badgeTone, hiddenRuleTitles, promptRoute, reviewIntro } from '../../src/screens/health/healthView';
import { STORAGE_KEYS } from '../../src/storage/keys';
import { MemoryStorage } from './nodeFileHost';

const RULES = STORAGE_KEYS.hiddenChecklistRules;
const YEAR = STORAGE_KEYS.hiddenRulesReviewYear;
const asStorage = (m: MemoryStorage) => m as unknown as Storage;

function storeWith(entries: Record<string, string> = {}): Storage {
  const m = new MemoryStorage();
  for (const [k, v] of Object.entries(entries)) m.setItem(k, v);
  return asStorage(m);
}

describe('hidden-rule store', () => {
  it.each([
    ['nothing stored', undefined, []],
    ['text that is not JSON', 'G05_SS_CLAIMED_EARLY', []],
    ['a JSON object', '{"G05_SS_CLAIMED_EARLY":true}', []],
    ['an array with a number among the codes', '["G05_SS_CLAIMED_EARLY",7]', ['G05_SS_CLAIMED_EARLY']],
  ])('reads %s', (_, stored, want) => {
    const store = storeWith(stored === undefined ? {} : { [RULES]: stored });
    expect(hiddenFindingCodes(store)).toEqual(want);
  });

  it('hides, shows again and clears by rewriting the whole set', () => {
    const store = storeWith({ [RULES]: '["G05_SS_CLAIMED_EARLY",7]' });
    hideFinding('R02_INFLATION_HIGH', store);
    hideFinding('R02_INFLATION_HIGH', store); // twice is once
    expect(JSON.parse(store.getItem(RULES)!)).toEqual(['G05_SS_CLAIMED_EARLY', 'R02_INFLATION_HIGH']);
    unhideFinding('G05_SS_CLAIMED_EARLY', store);
    expect(hiddenFindingCodes(store)).toEqual(['R02_INFLATION_HIGH']);
    clearHiddenFindings(store);
    expect(store.getItem(RULES)).toBe('[]');
  });

  it('survives storage that refuses to write', () => {
    const full = Object.assign(new MemoryStorage(), {
      setItem: () => {
        throw new Error('QuotaExceededError');
      },
    });
    expect(() => hideFinding('R02_INFLATION_HIGH', asStorage(full))).not.toThrow();
    expect(hiddenFindingCodes(asStorage(full))).toEqual([]);
  });

  it('leaves findings of codes not hidden, and the very list when nothing is hidden', () => {
    const findings = [{ code: 'A' }, { code: 'B' }, { code: 'C' }];
    expect(withoutHiddenCodes(findings, new Set(['B']))).toEqual([{ code: 'A' }, { code: 'C' }]);
    expect(withoutHiddenCodes(findings, ['A', 'C'])).toEqual([{ code: 'B' }]);
    expect(withoutHiddenCodes(findings, [])).toBe(findings);
  });
});

describe('yearly review of hidden rules', () => {
  it.each([
    ['2025', 2025],
    [' 2026 ', 2026],
    ['soon', null],
    ['', null],
    ['Infinity', null],
  ])('reads the stored year %j as %j', (stored, want) => {
    expect(readHiddenRulesReviewYear(storeWith({ [YEAR]: stored }))).toBe(want);
  });

  it('is due with something hidden and this year not yet reviewed', () => {
    expect(readHiddenRulesReviewYear(storeWith())).toBeNull();
    const cases: Array<[number, number | null, boolean]> = [
      [0, null, false], // nothing hidden: never shown
      [1, null, true],
      [2, 2025, true], // first opening in a new calendar year
      [2, 2026, false],
    ];
    for (const [hidden, reviewed, due] of cases)
      expect(isHiddenRulesReviewDue(hidden, reviewed, 2026), `${hidden} ${reviewed}`).toBe(due);
  });

  it('"Reset all to visible" brings every rule back; either answer waits for next year', () => {
    for (const answer of ['reset', 'keep'] as const) {
      const store = storeWith({ [RULES]: '["G05_SS_CLAIMED_EARLY","R02_INFLATION_HIGH"]', [YEAR]: '2025' });
      answerHiddenRulesReview(answer, 2026, store);
      const left = hiddenFindingCodes(store);
      expect(left, answer).toEqual(answer === 'reset' ? [] : ['G05_SS_CLAIMED_EARLY', 'R02_INFLATION_HIGH']);
      expect(store.getItem(YEAR), answer).toBe('2026');
      const reviewed = readHiddenRulesReviewYear(store);
      expect(isHiddenRulesReviewDue(left.length, reviewed, 2026), answer).toBe(false);
      expect(isHiddenRulesReviewDue(left.length, reviewed, 2027), answer).toBe(answer === 'keep');
    }
    const store = storeWith();
    writeHiddenRulesReviewYear(2027, store);
    expect(store.getItem(YEAR)).toBe('2027');
  });

  it('says how many rules are hidden and names each by its catalogue title', () => {
    expect(reviewIntro(1)).toBe(
      'You\'ve hidden 1 rule from Plan Health this year. A quick check-in, since a plan can change enough that an old "no thanks" is worth reconsidering:',
    );
    expect(reviewIntro(3)).toMatch(/^You've hidden 3 rules from Plan Health this year\. /);
    const catalogue = [{ code: 'R02_INFLATION_HIGH', title: 'Inflation assumption is high' }];
    // The clean bill has no catalogue entry: it stands as its code.
    expect(hiddenRuleTitles(['R06_CLEAN_BILL', 'R02_INFLATION_HIGH'], catalogue)).toEqual([
      'R06_CLEAN_BILL',
      'Inflation assumption is high',
    ]);
  });
});

describe('prompt links', () => {
  it.each([
    ['income', '/income'],
    ['estate', '/estate'],
    ['retirement', '/withdrawal-strategy'],
    ['income.streams', null], // only the exact area names open a screen
    ['settings', null],
    ['toString', null],
    [undefined, null],
  ])('%s opens %s', (location, route) => expect(promptRoute(location)).toBe(route));
});

describe('plan-health counts and prompts through the core', () => {
  let core: VelCore;
  let plan: Plan;
  const f = (code: string, severity: Finding['severity'], question?: string): Finding => ({
    code,
    severity,
    title: code,
    message: 'm',
    ...(question ? { question } : {}),
  });

  beforeAll(async () => {
    core = await loadCore({ wasmBinary: readFileSync(new URL('../../src/core/wasm/velcore.wasm', import.meta.url)) });
    plan = buildExamplePlan(core, 'single-retiree', '2026-05-01T09:30:00.000Z');
  });

  it('counts problems not hidden, with the projection\u2019s own, for the badge', () => {
    const findings = [f('A', 'critical'), f('B', 'warning'), f('C', 'info'), f('D', 'opportunity')];
    const one = countActionableFindings(core, findings, null);
    expect(one).toEqual({ critical: 1, warnings: 1, total: 2 });
    expect(badgeTone(one)).toBe('critical'); // a badge of 2 in red

    const hiddenA = countActionableFindings(core, findings, null, new Set(['A']));
    expect(hiddenA).toEqual({ critical: 0, warnings: 1, total: 1 });
    expect(badgeTone(hiddenA)).toBe('warning');
    expect(planHealthBadgeText(core, hiddenA)).toBe(
      'Plan Health: 1 finding needs attention. Counts problems only — info and opportunity findings are listed on the screen but not counted here.',
    );

    // Diagnostics of severity info alone show nothing.
    const infoOnly = countActionableFindings(core, [], { diagnostics: [{ severity: 'info' }] });
    expect(badgeTone(infoOnly)).toBeNull();
    const engine = countActionableFindings(core, [], { diagnostics: [{ severity: 'critical' }] });
    expect(engine.critical).toBe(1);
  });

  it('keeps a "Not now" in the plan, asks the next question, and asks again after 30 days', () => {
    const findings = [
      f('I11_PRE_MEDICARE_GAP_UNCOVERED', 'critical', 'q1?'),
      f('R02_INFLATION_HIGH', 'warning', 'q2?'),
    ];
    const ask = (p: Plan, today: string) => nextPrompt(core, { plan: p, findings, year: 2026, today })?.code;
    const answered = (kind: 'snoozed' | 'never', today: string, p: Plan): Plan => ({
      ...p,
      settings: {
        ...p.settings,
        dismissedPrompts: recordPromptAnswer(core, {
          dismissedPrompts: p.settings.dismissedPrompts,
          code: 'I11_PRE_MEDICARE_GAP_UNCOVERED',
          kind,
          today,
        }),
      },
    });
    const start = { ...plan, settings: { ...plan.settings, dismissedPrompts: [] } };
    expect(ask(start, '2026-03-01')).toBe('I11_PRE_MEDICARE_GAP_UNCOVERED');
    const snoozed = answered('snoozed', '2026-03-01', start);
    expect(snoozed.settings.dismissedPrompts).toEqual([
      { code: 'I11_PRE_MEDICARE_GAP_UNCOVERED', kind: 'snoozed', at: '2026-03-01', snoozeCount: 1 },
    ]);
    expect(ask(snoozed, '2026-03-30')).toBe('R02_INFLATION_HIGH');
    expect(ask(snoozed, '2026-03-31')).toBe('I11_PRE_MEDICARE_GAP_UNCOVERED');
    expect(ask(answered('never', '2026-03-01', start), '2030-01-01')).toBe('R02_INFLATION_HIGH');
    // A finding without a question is never asked, whatever its severity.
    expect(
      nextPrompt(core, {
        plan: start,
        findings: [f('R21_ZERO_INCOME_YEAR_1', 'critical')],
        year: 2026,
        today: '2026-03-01',
      }),
    ).toBeNull();
  });
});
