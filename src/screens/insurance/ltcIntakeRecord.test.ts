import { describe, expect, it } from 'vitest';
import { intakeFromRecord, intakeRecordFields, type Intake } from './ltcIntakeRecord';

const prefill: Intake = {
  client: 'Ada',
  dateOfBirth: '1960-04-02',
  state: 'OR',
  planningScope: 'couple',
  prescreen: {},
  positioning: { investableBand: '$1M–$2M' },
  existingCoverage: null,
  stage: null,
  conversationNote: '',
};

describe('the care intake filed with the client', () => {
  it('keeps the conversation note and every answer through filing and reading back', () => {
    const filled: Intake = {
      ...prefill,
      prescreen: { tobacco: 'former', diagnosisNote: 'Mother had Alzheimer’s' },
      positioning: { ...prefill.positioning, motivation: 'stay-at-home' },
      stage: 'rough-estimate',
      existingCoverage: 'None known',
      conversationNote: 'Wants to stay in the house; daughter lives nearby.',
    };
    // The stored record holds other keys besides the intake's.
    const record = { meetingNotes: 'kept', ...intakeRecordFields(filled) };
    expect(intakeFromRecord(prefill, record)).toEqual(filled);
  });

  it('keeps the prefill where an older record has no answer', () => {
    expect(intakeFromRecord(prefill, { ltcStage: 'education' })).toEqual({ ...prefill, stage: 'education' });
  });
});
