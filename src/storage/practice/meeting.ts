// Meeting pins and the open client session over a client record: pinning a screen to
// the household's next meeting and the scenario ladder the what-if screens keep. Every
// pin write re-reads the record inside its lock (clients.ts), so two views pinning at
// once both land.
import type { VelCore } from '../../core';
import * as rules from '../../core/practice';
import type { MeetingPin } from '../../core/practice';
import { logRecovered } from '../log';
import { mutateClientRecord, readClientRecord, writeClientRecord } from './clients';
import { assertClientFolder, type PracticeFileAccess } from './fileAccess';

export type PinAudience = MeetingPin['audience'];

/** What a screen pins: the pin without its id, time and author. */
export interface PinInput {
  featureId: string;
  route: string;
  title: string;
  summary: string;
  audience: PinAudience;
  snapshotId?: string;
  note?: string;
  /** The saved what-if the pin quotes. */
  whatIfId?: string;
}

/** The pins with one more: the input stamped with a new id, the time and the adviser's name. */
export function addPin(
  pins: readonly MeetingPin[],
  input: PinInput,
  by: string | null,
  now: Date = new Date(),
  uuid: () => string = () => crypto.randomUUID(),
): MeetingPin[] {
  return [...pins, { ...input, id: uuid(), createdAt: now.toISOString(), createdBy: by }];
}

export const pinsOf = (core: VelCore, record: unknown) => rules.clientWorkListOf<MeetingPin>(core, record, 'pins');

/** The stored ladder as it stands: its string entries, whether or not their what-ifs still exist. */
export function ladderRawOf(record: unknown): string[] {
  const ladder = record && typeof record === 'object' ? (record as { ladder?: unknown }).ladder : undefined;
  return Array.isArray(ladder) ? ladder.filter((id): id is string => typeof id === 'string') : [];
}

export interface ClientSession {
  ladderRaw: string[];
  pins: MeetingPin[];
}

/** The ladder and pins of a client folder; a record that cannot be read yields neither (logged). */
export async function readClientSession(
  core: VelCore,
  clientDir: string,
  fs: PracticeFileAccess,
): Promise<ClientSession> {
  try {
    const read = await readClientRecord(core, clientDir, fs);
    if (read.error) throw new Error(read.error);
    return { ladderRaw: ladderRawOf(read.record), pins: pinsOf(core, read.record) };
  } catch (e) {
    logRecovered('openClientSession.read', e);
    return { ladderRaw: [], pins: [] };
  }
}

/** Writes a session patch (ladder, pins) by the store's merge; raises when it fails. */
export function persistClientSession(
  core: VelCore,
  clientDir: string,
  patch: Record<string, unknown>,
  fs: PracticeFileAccess,
): Promise<rules.ClientRecord> {
  return writeClientRecord(core, clientDir, patch, fs);
}

/** Appends a pin to the record as it stands inside the lock; the pins after the write. Raises on failure. */
export async function appendPin(
  core: VelCore,
  clientDir: string,
  input: PinInput,
  fs: PracticeFileAccess,
  by: string | null,
  now: Date = new Date(),
): Promise<MeetingPin[]> {
  const record = await mutateClientRecord(
    core,
    clientDir,
    (current) => ({ pins: addPin(pinsOf(core, current), input, by, now) }),
    fs,
    now,
  );
  return pinsOf(core, record);
}

/**
 * Pins to a named client folder without an open plan (the practice worklist). The
 * folder must be a real folder directly inside the practice folder and not one of its
 * reserved folders; otherwise nothing is written. True when the pin was written.
 */
export async function writePinForClient(
  core: VelCore,
  workspace: string | null,
  clientDir: string,
  input: PinInput,
  fs: PracticeFileAccess,
  by: string | null,
  now: Date = new Date(),
): Promise<boolean> {
  try {
    if (!workspace) throw new Error('No practice folder is set.');
    await assertClientFolder(core, fs, workspace, clientDir);
    await appendPin(core, clientDir, input, fs, by, now);
    return true;
  } catch (e) {
    logRecovered('pinToMeeting.writeForClient', e);
    return false;
  }
}
