import { describe, expect, it } from 'vitest';
import type { ScenarioQuestion } from '../../core/questions';
import {
  answerKey,
  countedNoun,
  difficultyLabel,
  matchingGroups,
  readinessLine,
  screenNameForPath,
  searchForQuestion,
} from './scenarioCheck';

describe('the client question screen', () => {
  it('words the success rate at its bounds', () => {
    const rows: [number, string][] = [
      [1, 'Comfortable'],
      [0.9, 'Comfortable'],
      [0.8999, 'Manageable'],
      [0.75, 'Manageable'],
      [0.5, 'Challenging'],
      [0.25, 'Difficult'],
      [0.2499, 'Not likely without changes'],
      [0, 'Not likely without changes'],
    ];
    for (const [rate, label] of rows) expect(difficultyLabel(rate), String(rate)).toBe(label);
  });

  it('names the screen a link opens', () => {
    expect(screenNameForPath('/taxes?tab=adjustments#pa-qcd')).toBe('Taxes screen');
    expect(screenNameForPath('/income#income-add-income')).toBe('Income screen');
    // Not a routed feature: the path's own words.
    expect(screenNameForPath('/nowhere-near/here-now?x=1')).toBe('Nowhere Near Here Now screen');
  });

  it('counts inputs and reads the readiness line', () => {
    expect(countedNoun(1, 'optional input')).toBe('1 optional input');
    expect(countedNoun(2, 'required input')).toBe('2 required inputs');
    expect(readinessLine(2, 1)).toEqual({
      text: '○ 2 required inputs needed before this can be answered',
      tone: 'amber',
      collapsible: true,
    });
    expect(readinessLine(0, 2)).toEqual({
      text: '✓ Answerable from your plan · 2 optional inputs could sharpen it',
      tone: 'green',
      collapsible: true,
    });
    expect(readinessLine(0, 0)).toEqual({ text: '✓ Answerable from your plan', tone: 'green', collapsible: false });
  });

  it('keeps the question in the address, dropping it for the first one', () => {
    expect(searchForQuestion('?scenario=qcd&x=1', 'afford-retire-now', 'afford-retire-now')).toBe('?x=1');
    expect(searchForQuestion('?scenario=qcd', 'afford-retire-now', 'afford-retire-now')).toBe('');
    expect(searchForQuestion('', 'niit', 'afford-retire-now')).toBe('?scenario=niit');
  });

  it('searches labels and group labels, dropping empty groups', () => {
    const q = (id: string, label: string, groupLabel: string) => ({ id, label, groupLabel }) as ScenarioQuestion;
    const questions = [q('a', 'Can I retire now?', 'Retirement timing'), q('b', 'Should I use a QCD?', 'Taxes')];
    const groups = ['Retirement timing', 'Saving', 'Taxes'];
    expect(matchingGroups(groups, questions, '').map((g) => g.label)).toEqual(['Retirement timing', 'Taxes']);
    expect(matchingGroups(groups, questions, '  QCD ').map((g) => g.questions.map((x) => x.id))).toEqual([['b']]);
    expect(matchingGroups(groups, questions, 'timing').map((g) => g.label)).toEqual(['Retirement timing']);
    expect(matchingGroups(groups, questions, 'zzz')).toEqual([]);
  });

  it('keys an answer by everything it depends on, not by the order answers were given', () => {
    const base = { planHash: 'h', refData: 'built-in', year: 2026, id: 'alimony-child-support' };
    const one = answerKey({ ...base, answers: { supportYears: '3', supportAmount: '500' } });
    expect(answerKey({ ...base, answers: { supportAmount: '500', supportYears: '3' } })).toBe(one);
    expect(answerKey({ ...base, answers: { supportAmount: '500' } })).not.toBe(one);
    expect(answerKey({ ...base, year: 2027, answers: { supportYears: '3', supportAmount: '500' } })).not.toBe(one);
    expect(answerKey({ ...base, planHash: 'g', answers: { supportYears: '3', supportAmount: '500' } })).not.toBe(one);
  });
});
