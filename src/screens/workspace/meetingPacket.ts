// The meeting packet's inputs for one client whose plan is open: the question they came
// with, the open agenda, what the first interview left unanswered, the plan against the
// latest snapshot (its outcome rows and changed fields, from the core), the saved
// questions, the pins marked for the packet, what the spending rails would do (from the
// core: the dollars from the projection, how often they were reached from the page's
// Monte Carlo run of the same plan) and the snapshot it was compared with.
import type { VelCore } from '../../core';
import type { Plan } from '../../core/generated/plan';
import type { GuardrailFirings } from '../../core/generated/risk';
import * as rules from '../../core/practice';
import type { AgendaItem, AnchorEntry, MeetingPin, MeetingOutcomeRow } from '../../core/practice';
import type { MeetingPacketInput } from '../../reports/meetingPacketText';
import { logRecovered } from '../../storage/log';
import type { ClientRecord, PracticeFileAccess, SnapshotEntry } from '../../storage/practice';
import { unansweredIntakeFacts } from '../../storage/practice/intake';
import { readSnapshotPlan } from '../../storage/practice/snapshots';

/** The record's parts of the packet: anchor, agenda, follow-ups and the pins for the packet. */
export function packetRecordParts(
  core: VelCore,
  record: ClientRecord | null,
): Pick<MeetingPacketInput, 'anchor' | 'agenda' | 'followUps' | 'packetPins'> {
  const list = <T>(name: string) => rules.clientWorkListOf<T>(core, record, name);
  const anchors = rules.planningAnchors(core);
  const history = list<AnchorEntry>('anchorHistory');
  const latest = history.length ? anchors.find((a) => a.key === history[history.length - 1].anchor) : undefined;
  const priors = history
    .slice(0, -1)
    .reverse()
    .map((h) => anchors.find((a) => a.key === h.anchor)?.label)
    .filter((l): l is string => !!l);
  return {
    anchor: latest ? { question: latest.question, priors } : null,
    agenda: list<AgendaItem>('agenda')
      .filter((a) => !a.done)
      .map((a) => a.text),
    followUps: unansweredIntakeFacts(record?.openQuestions).map((f) => ({ text: f.label, detail: f.ifUnknown })),
    packetPins: list<MeetingPin>('pins')
      .filter((p) => p.audience === 'packet-eligible')
      .map((p) => ({ id: p.id, summary: p.summary || p.title })),
  };
}

const NO_RAILS: MeetingPacketInput['adjustmentPlan'] = {
  kind: 'none',
  bands: [],
  anyProvisional: false,
  anyCutPathShare: null,
};

export interface PacketSources {
  clientName: string;
  record: ClientRecord | null;
  snapshots: SnapshotEntry[];
  plan: Plan;
  fs: PracticeFileAccess;
  /** The tables in force, by name; the built-in bundle when absent. */
  refData?: string;
  currentYear: number;
  /** "YYYY-MM-DD". */
  today: string;
  /** The guardrail record of a Monte Carlo run of `plan`; without it the packet prints no shares. */
  guardrailFirings?: GuardrailFirings | null;
}

export async function buildMeetingPacketInput(core: VelCore, s: PacketSources): Promise<MeetingPacketInput> {
  const id = rules.chooseBaseline(core, s.snapshots, null);
  const baseline = s.snapshots.find((e) => e.id === id) ?? null;
  let outcomes: MeetingOutcomeRow[] | null = null;
  let changes: { path: string; before: string; after: string; group: string }[] = [];
  if (baseline) {
    try {
      const then = await readSnapshotPlan(core, baseline, s.fs);
      outcomes = rules.meetingOutcomes(core, then, s.plan, { currentYear: s.currentYear, today: s.today }, s.refData);
      changes = rules
        .planChangeRows(core, then, s.plan)
        .map((r) => ({ path: r.label, before: r.before, after: r.after, group: r.group }));
    } catch (e) {
      // The packet still goes out; it says what it was compared with.
      logRecovered('agencyClient.packetBaseline', e);
    }
  }
  let rails: MeetingPacketInput['adjustmentPlan'] = NO_RAILS;
  try {
    rails = rules.meetingPacketRails(core, s.plan, { currentYear: s.currentYear }, s.refData, s.guardrailFirings);
  } catch (e) {
    // A plan the projection refuses has no rails to print.
    logRecovered('agencyClient.packetRails', e);
  }
  const row = ({ path, before, after }: { path: string; before: string; after: string }) => ({ path, before, after });
  return {
    clientName: s.clientName,
    today: s.today,
    ...packetRecordParts(core, s.record),
    outcomes,
    factRows: changes.filter((c) => c.group === 'facts').map(row),
    assumptionRows: changes.filter((c) => c.group === 'assumptions').map(row),
    questions: s.plan.whatIfs.map((w) => ({
      name: w.name,
      description: w.description.trim() ? w.description : null,
      savedOn: w.createdAt.slice(0, 10),
    })),
    adjustmentPlan: rails,
    baseline: baseline
      ? {
          takenAt: baseline.manifest.takenAt,
          appVersion: baseline.manifest.appVersion,
          refDataTaxYear: baseline.manifest.refDataTaxYear,
        }
      : null,
  };
}
