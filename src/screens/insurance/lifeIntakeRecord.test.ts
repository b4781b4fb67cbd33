// The life-insurance intake filed with the client and read back: what is written, what
// is kept out, what a stored record puts back on screen (a cleared answer stays
// cleared), the two free-text answers, and the core's read of the form with its
// dependents joined in.
import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { processLifeIntake } from '../../core/insurance';
import {
  lifeAnswersFromStored,
  lifeIntakeFromRecord,
  lifeOnFile,
  lifeReadAnswers,
  lifeReadStamp,
  lifeRecordFields,
  withBuildNote,
  withLifeAnswer,
  type LifeIntake,
} from './lifeIntakeRecord';

const start: LifeIntake = {
  client: 'Ada',
  dateOfBirth: '1972-01-01',
  state: 'OR',
  dependents: 'minor-children',
  answers: { incomeBand: '$175k–$300k', netWorthBand: '$1M–$2M' },
  protectionType: null,
  existingCoverage: null,
  riderInterest: null,
  stage: null,
  conversationNote: '',
};

const filled: LifeIntake = {
  ...start,
  answers: {
    ...start.answers,
    primaryReason: 'income-replacement',
    targetBenefit: '$1M',
    coverageLength: '20-years',
    premiumBand: '$150–$300 / month',
    tobacco: 'former',
    buildNote: '5′ 6″, 140 lb',
    diagnosisNote: '',
    familyHistory: true,
  },
  protectionType: 'term',
  existingCoverage: 'group-term',
  riderInterest: 'living-benefits',
  stage: 'rough-estimate',
  conversationNote: 'Group cover ends if she leaves the hospital job.',
};

describe('the life intake filed with the client', () => {
  it('writes the six fields and keeps name, birth date, state and the note off the file', () => {
    const fields = lifeRecordFields(filled);
    expect(Object.keys(fields).sort()).toEqual(
      [
        'lifeAnswers',
        'lifeDependents',
        'lifeExistingCoverage',
        'lifeProtectionType',
        'lifeRiderInterest',
        'lifeStage',
      ].sort(),
    );
    const text = JSON.stringify(fields);
    for (const kept of ['hospital', '1972-01-01', 'Ada', '"OR"']) expect(text).not.toContain(kept);
    // Read back over the start value, everything filed returns; the note stays as it was on screen.
    expect(lifeIntakeFromRecord(start, JSON.parse(text) as Record<string, unknown>)).toEqual({
      ...filled,
      conversationNote: '',
    });
  });

  it('keeps a cleared answer cleared, and the start value where an older record has no field', () => {
    const cleared = lifeRecordFields({ ...filled, dependents: null, stage: null });
    const back = lifeIntakeFromRecord(start, cleared);
    expect(back.dependents).toBeNull();
    expect(back.stage).toBeNull();
    const older = lifeIntakeFromRecord(start, { lifeAnswers: { tobacco: 'no' } });
    expect(older.dependents).toBe('minor-children');
    expect(older.answers).toEqual({ ...start.answers, tobacco: 'no' });
    expect(lifeOnFile({ lifeAnswers: { tobacco: 'no' } })).toBe(true);
    expect(lifeOnFile({ lifeAnswers: {} })).toBe(false);
    expect(lifeOnFile({ annuityAnswers: { goal: 'tax-deferral' } })).toBe(false);
  });

  it.each([
    ['not an object', 'income-replacement', {}],
    ['an option the form does not have', { primaryReason: 'vanity', tobacco: 'yes' }, { tobacco: 'yes' }],
    ['a band from another intake', { incomeBand: 'Under $50k', netWorthBand: '$5M+' }, { netWorthBand: '$5M+' }],
    [
      'a tick box stored as false (never a no)',
      { hazardousActivity: false, currentMedications: true },
      {
        currentMedications: true,
      },
    ],
    ['dependents among the answers', { dependents: 'spouse' }, {}],
    ['an empty height/weight is no answer', { buildNote: '' }, {}],
    ['an empty diagnosis note is an answer', { diagnosisNote: '' }, { diagnosisNote: '' }],
    ['a note stored as a number', { diagnosisNote: 3 }, {}],
  ])('keeps only answers the form can show: %s', (_name, stored, expected) => {
    expect(lifeAnswersFromStored(stored)).toEqual(expected);
  });

  it('emptying the height/weight box removes it; the stamp moves with answers and dependents only', () => {
    const typed = withBuildNote({}, '6′, 200 lb');
    expect(typed).toEqual({ buildNote: '6′, 200 lb' });
    expect(withBuildNote(typed, '')).toEqual({});
    expect(withLifeAnswer({}, 'diagnosisNote', '')).toEqual({ diagnosisNote: '' });
    const stamp = lifeReadStamp(filled);
    expect(lifeReadStamp({ ...filled, conversationNote: 'x', stage: null, state: 'WA' })).toBe(stamp);
    expect(lifeReadStamp({ ...filled, dependents: 'spouse' })).not.toBe(stamp);
    expect(lifeReadStamp({ ...filled, answers: withLifeAnswer(filled.answers, 'tobacco', 'yes') })).not.toBe(stamp);
  });
});

describe('the core read of the form', () => {
  const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
  let core: VelCore;
  beforeAll(async () => {
    core = await loadCore({ wasmBinary });
  }, 60_000);

  it('reads the dependents held beside the answers, and a cleared one leaves the need unframed', () => {
    const read = processLifeIntake(core, lifeReadAnswers(filled));
    expect(read.need.rule).toBe(
      'Replacing income, for minor children, over 20 years. A target figure is on the form; the needs amount below ' +
        'is what tests it.',
    );
    expect(read.financial.band).toBe('comfortable');
    expect(read.health.band).toBe('likely-standard');
    expect(read.health.rule).toContain('Family history is noted');
    const unframed = processLifeIntake(core, lifeReadAnswers({ ...filled, dependents: null }));
    expect(unframed.need.label).toBe('Not framed yet');
    expect(unframed.need.rule).toMatch(/^Still to ask: who depends on them\. /);
  });
});
