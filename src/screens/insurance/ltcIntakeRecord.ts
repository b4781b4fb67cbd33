// The long-term-care intake as it is filed in the client's record and read back from
// it: the pre-screen answers, the positioning, the stage, the existing cover, who is
// planned for and the adviser's conversation note. Filing merges these fields into
// the stored record, so a field left out here is lost at the next visit.
import type { LtcPositioningInput, LtcPrescreenAnswersInput } from '../../core/insurance';

export type Scope = 'couple' | 'client-only' | 'spouse-only';
export type Stage = 'education' | 'rough-estimate' | 'quote-request' | 'underwriting-prescreen';

export interface Intake {
  client: string;
  dateOfBirth: string;
  state: string;
  planningScope: Scope | null;
  prescreen: LtcPrescreenAnswersInput;
  positioning: LtcPositioningInput;
  existingCoverage: string | null;
  stage: Stage | null;
  conversationNote: string;
}

/** The fields "File with the client" writes into the client record. */
export function intakeRecordFields(intake: Intake): Record<string, unknown> {
  return {
    ltcPrescreen: intake.prescreen,
    ltcPositioning: intake.positioning,
    ltcStage: intake.stage,
    ltcExistingCoverage: intake.existingCoverage,
    ltcPlanningScope: intake.planningScope,
    ltcConversationNote: intake.conversationNote,
  };
}

/** The intake once the stored record is read: its fields over `prev` (the prefill). */
export function intakeFromRecord(prev: Intake, record: Record<string, unknown>): Intake {
  const stored = (record.ltcPrescreen as LtcPrescreenAnswersInput | undefined) ?? null;
  const note = record.ltcConversationNote;
  return {
    ...prev,
    prescreen: stored ?? prev.prescreen,
    positioning: { ...prev.positioning, ...((record.ltcPositioning as LtcPositioningInput | undefined) ?? {}) },
    stage: (record.ltcStage as Stage | undefined) ?? null,
    existingCoverage: (record.ltcExistingCoverage as string | undefined) ?? prev.existingCoverage,
    planningScope: (record.ltcPlanningScope as Scope | undefined) ?? prev.planningScope,
    conversationNote: typeof note === 'string' ? note : prev.conversationNote,
  };
}
