// What the Connections tab's CRM panel does, apart from drawing it: read the household's
// links and whether a Wealthbox token is stored, search contacts, link and unlink (written
// into client.json inside its lock), build the meeting preview and send the ticked items.
// Each action gives what the panel shows next; a failure is a message, never a throw.
import { logRecovered } from '../../app/diagnostics';
import type { VelCore } from '../../core';
import {
  crmLinksOf,
  crmMeetingOperations,
  recordCrmSent,
  withCrmLink,
  withoutCrmLink,
  type CrmLink,
  type CrmMeetingOperation,
} from '../../core/crmLink';
import { readCrmCredential } from '../../crm/crmCredentials';
import type { ContactMatch, WealthboxProvider } from '../../crm/crmProvider';
import { messageOf, mutateClientRecord, readClientRecord, type PracticeFileAccess } from '../../storage/practice';

export const NO_CRM_CONNECTED = 'No CRM is connected on this machine.';

export interface CrmPanelHousehold {
  core: VelCore;
  fs: PracticeFileAccess;
  clientDir: string;
}

export interface CrmPanelState {
  links: CrmLink[];
  /** A Wealthbox token is stored on this machine. */
  credential: boolean;
  failure: string | null;
}

export interface CrmPreview {
  operations: CrmMeetingOperation[];
  ticked: Set<string>;
  sent: Set<string>;
}

/** The outcome of one action: what to show, and the links as now written when they changed. */
export interface CrmActionOutcome {
  message: string | null;
  failure: string | null;
  links?: CrmLink[];
}

export const wealthboxLinkOf = (links: readonly CrmLink[]) => links.find((l) => l.provider === 'wealthbox') ?? null;

export async function readCrmPanel({ core, fs, clientDir }: CrmPanelHousehold): Promise<CrmPanelState> {
  const credential = readCrmCredential('wealthbox').catch((e: unknown) => {
    logRecovered('crmPanel.load', e);
    return null;
  });
  try {
    const [read, stored] = await Promise.all([readClientRecord(core, clientDir, fs), credential]);
    return { links: crmLinksOf(core, read.record?.crmLinks ?? null), credential: stored !== null, failure: null };
  } catch (e) {
    logRecovered('crmPanel.load', e);
    return { links: [], credential: false, failure: messageOf(e) };
  }
}

async function writeLinks(
  { core, fs, clientDir }: CrmPanelHousehold,
  change: (links: CrmLink[]) => CrmLink[],
): Promise<CrmLink[]> {
  const record = await mutateClientRecord(
    core,
    clientDir,
    (current) => ({ crmLinks: change(crmLinksOf(core, current?.crmLinks ?? null)) }),
    fs,
  );
  return crmLinksOf(core, record.crmLinks ?? null);
}

export async function searchCrmContacts(
  provider: () => Promise<WealthboxProvider | null>,
  name: string,
): Promise<{
  results: { name: string; contacts: ContactMatch[] } | null;
  message: string | null;
  failure: string | null;
}> {
  const wanted = name.trim();
  if (!wanted) return { results: null, message: null, failure: null };
  try {
    const client = await provider();
    if (!client) return { results: null, message: NO_CRM_CONNECTED, failure: null };
    return { results: { name: wanted, contacts: await client.searchContacts(wanted) }, message: null, failure: null };
  } catch (e) {
    logRecovered('crmPanel.search', e);
    return { results: null, message: null, failure: messageOf(e) };
  }
}

export async function linkCrmContact(
  household: CrmPanelHousehold,
  contact: ContactMatch,
  now: string,
): Promise<CrmActionOutcome> {
  try {
    const links = await writeLinks(household, (links) =>
      withCrmLink(household.core, links, {
        provider: 'wealthbox',
        remoteContactId: contact.remoteContactId,
        remoteHouseholdId: contact.remoteHouseholdId ?? null,
        remoteDisplayName: contact.displayName,
        linkedAt: now,
        lastCheckedAt: now,
      }),
    );
    return { links, message: `Linked to ${contact.displayName} in Wealthbox.`, failure: null };
  } catch (e) {
    logRecovered('crmPanel.link', e);
    return { message: null, failure: messageOf(e) };
  }
}

export async function unlinkCrm(household: CrmPanelHousehold): Promise<CrmActionOutcome> {
  try {
    const links = await writeLinks(household, (links) => withoutCrmLink(household.core, links, 'wealthbox'));
    return { links, message: 'The CRM link has been removed. Nothing was changed in Wealthbox.', failure: null };
  } catch (e) {
    logRecovered('crmPanel.unlink', e);
    return { message: null, failure: messageOf(e) };
  }
}

export interface MeetingSource {
  clientName: string;
  planName: string | null;
  planPath: string | null;
  snapshotId: string | null;
  createdBy: string;
  createdAt: string;
}

/** What "Send meeting to CRM" would send, with the items already sent left unticked. */
export async function crmMeetingPreview(
  { core, fs, clientDir }: CrmPanelHousehold,
  link: CrmLink | null,
  source: MeetingSource,
): Promise<{ preview: CrmPreview } | { failure: string }> {
  try {
    const read = await readClientRecord(core, clientDir, fs);
    if (read.error) throw new Error(read.error);
    const record: Record<string, unknown> = read.record ?? {};
    const nextReview = typeof record.nextReview === 'string' && record.nextReview ? record.nextReview : null;
    const operations = crmMeetingOperations(core, {
      clientId: clientDir,
      ...source,
      pins: Array.isArray(record.pins) ? record.pins : [],
      agenda: Array.isArray(record.agenda) ? record.agenda : [],
      nextReview,
    } as Parameters<typeof crmMeetingOperations>[1]);
    const sent = new Set(link?.sentKeys ?? []);
    return {
      preview: { operations, sent, ticked: new Set(operations.filter((op) => !sent.has(op.key)).map((op) => op.key)) },
    };
  } catch (e) {
    logRecovered('crmPanel.load', e);
    return { failure: messageOf(e) };
  }
}

/**
 * Sends the ticked items one by one. Those that went across are recorded as sent even when
 * a later one fails, so a second send does not repeat them; each failure is one line.
 */
export async function sendCrmMeeting(
  household: CrmPanelHousehold,
  provider: () => Promise<WealthboxProvider | null>,
  link: CrmLink,
  preview: CrmPreview,
  now: () => string,
): Promise<CrmActionOutcome & { anySent: boolean }> {
  const target = { remoteContactId: link.remoteContactId ?? '', remoteDisplayName: link.remoteDisplayName };
  const done: string[] = [];
  const failures: string[] = [];
  let links: CrmLink[] | undefined;
  let message: string | null = null;
  try {
    const client = await provider();
    if (!client) throw new Error(NO_CRM_CONNECTED);
    for (const op of preview.operations) {
      if (!preview.ticked.has(op.key)) continue;
      try {
        if (op.kind === 'note') await client.createNote({ subject: op.title, body: op.body, link: target });
        else if (op.kind === 'task') await client.createTask({ title: op.title, dueDate: op.dueDate, link: target });
        else await client.createEvent({ title: op.title, startsOn: op.startsOn ?? '', body: op.body, link: target });
        done.push(op.key);
      } catch (e) {
        logRecovered('crmPanel.send', e);
        failures.push(`${op.title} — ${messageOf(e)}`);
      }
    }
    if (done.length > 0) {
      links = await writeLinks(household, (current) =>
        recordCrmSent(household.core, current, 'wealthbox', done, now()),
      );
      message = `Sent ${done.length === 1 ? 'one item' : `${done.length} items`} to Wealthbox.`;
    }
  } catch (e) {
    logRecovered('crmPanel.send', e);
    failures.push(messageOf(e));
  }
  return {
    links,
    message,
    failure: failures.length > 0 ? failures.join('\n') : null,
    anySent: done.length > 0,
  };
}
