import { readFileSync } from 'node:fs';
import { beforeAll, describe, expect, it } from 'vitest';
import { loadCore, type VelCore } from '../../core';
import { mergeClientRecord } from '../../core/practice';
import { intakeFromRecord, intakeRecordFields, type Intake } from './ltcIntakeRecord';

const wasmBinary = readFileSync(new URL('../../core/wasm/velcore.wasm', import.meta.url));
let core: VelCore;
beforeAll(async () => {
  core = await loadCore({ wasmBinary });
}, 60_000);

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
    // The stored record holds other keys the intake must leave alone.
    const stored = mergeClientRecord(core, null, { meetingNotes: 'kept' }, 'write', 'client-ada');
    const record = mergeClientRecord(core, stored, intakeRecordFields(filled), 'write', 'client-ada');
    expect(intakeFromRecord(prefill, record as unknown as Record<string, unknown>)).toEqual(filled);
    expect((record as unknown as Record<string, unknown>).meetingNotes).toBe('kept');
  });

  it('keeps the prefill where an older record has no answer', () => {
    expect(intakeFromRecord(prefill, { ltcStage: 'education' })).toEqual({ ...prefill, stage: 'education' });
  });
});
