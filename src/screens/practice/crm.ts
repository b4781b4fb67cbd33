// The practice CRM screen's work apart from drawing: the households gathered from the
// practice folder (each client's newest plan), and what a load's results say.
import type { VelCore } from '../../core';
import * as monitoring from '../../core/monitoring';
import type { LoadResult, LoadRun } from '../../crm/velCrmPayload';
import { logRecovered, messageOf } from '../../storage/log';
import { parsePlanFile } from '../../storage/planFile';
import { readClientRecord, scanClients, type PracticeFileAccess } from '../../storage/practice';

export const LOAD_OUTCOME_LABELS: Record<string, string> = {
  created: 'Will be created',
  updated: 'Will be updated',
  unchanged: 'Already up to date',
  conflict: 'Needs a decision in the CRM',
  possible_relink: 'The CRM thinks this already exists — confirm before loading',
  refused: 'Refused',
};

export interface SkippedHousehold {
  name: string;
  reason: string;
}

export interface GatheredBook {
  payloads: Record<string, unknown>[];
  skipped: SkippedHousehold[];
}

/**
 * One payload per filed client, in catalog order, from its newest plan (a client
 * without plans is sent without one); the rest are skipped with the reason.
 */
export async function gatherPayloads(
  core: VelCore,
  folder: string,
  fs: PracticeFileAccess,
  createdBy: string,
): Promise<GatheredBook> {
  const { clients } = await scanClients(core, folder, fs, (text) => parsePlanFile(core, text).plan);
  const payloads: Record<string, unknown>[] = [];
  const skipped: SkippedHousehold[] = [];
  for (const client of clients) {
    const name = client.displayName;
    if (!client.dirPath || client.unfiled) {
      skipped.push({ name, reason: 'not filed under a client folder yet' });
      continue;
    }
    let record: unknown = null;
    try {
      record = (await readClientRecord(core, client.dirPath, fs)).record;
    } catch (e) {
      logRecovered('practiceCrm.readRecord', e);
    }
    let newest: (typeof client.plans)[number] | null = null;
    for (const p of client.plans)
      if (newest === null || (p.lastModifiedMs ?? -1) > (newest.lastModifiedMs ?? -1)) newest = p;
    let plan: unknown = null;
    if (newest) {
      try {
        plan = parsePlanFile(core, await fs.readText(newest.filePath)).plan;
      } catch (e) {
        logRecovered('practiceCrm.parsePlan', e);
        skipped.push({ name, reason: 'their plan could not be read' });
        continue;
      }
    }
    try {
      payloads.push(
        monitoring.buildClientSyncPayload(core, {
          client: { id: client.id, displayName: name, prospect: client.prospect, inactive: client.inactive },
          record,
          plan,
          planFileName: newest?.fileName ?? null,
          createdBy,
        }),
      );
    } catch (e) {
      skipped.push({ name, reason: messageOf(e) });
    }
  }
  return { payloads, skipped };
}

export function notSentLine(skipped: readonly SkippedHousehold[]): string | null {
  if (skipped.length === 0) return null;
  return `Not sent: ${skipped.map((s) => `${s.name} (${s.reason})`).join('; ')}`;
}

export function stopLine(run: LoadRun): string | null {
  if (run.ok) return null;
  return `Stopped after ${run.failure.afterClients} clients: ${run.failure.message} Nothing further was sent — run it again and it will carry on from where the CRM already is.`;
}

export function summaryLine(results: readonly LoadResult[], realLoad: boolean): string {
  const count = (...outcomes: string[]) => results.filter((r) => outcomes.includes(String(r.outcome))).length;
  return (
    `${realLoad ? 'Loaded' : 'This is what a real load would do'} — created ${count('created')}, ` +
    `updated ${count('updated')}, already up to date ${count('unchanged')}, ` +
    `needing a decision ${count('conflict', 'possible_relink')}, refused ${count('refused')}`
  );
}

export interface AttentionRow {
  clientId: string;
  label: string;
  details: string;
}

const text = (v: unknown) => (typeof v === 'string' ? v : v === undefined ? '' : JSON.stringify(v));

/** The results that need the adviser: decisions, refusals and anything the CRM skipped. */
export function attentionRows(results: readonly LoadResult[]): AttentionRow[] {
  return results
    .filter(
      (r) =>
        r.outcome === 'conflict' ||
        r.outcome === 'possible_relink' ||
        r.outcome === 'refused' ||
        (Array.isArray(r.skipped) && r.skipped.length > 0),
    )
    .map((r) => {
      const parts: string[] = [];
      const conflicts = Array.isArray(r.conflicts) ? r.conflicts : [];
      if (conflicts.length)
        parts.push(conflicts.map((c) => `${text(c.field)}: CRM has ${text(c.crm)}, Vel has ${text(c.vel)}`).join('; '));
      if (r.candidate)
        parts.push(
          `Matches ${text(r.candidate.linkedVelClientId)} on ${(Array.isArray(r.candidate.matchedOn) ? r.candidate.matchedOn : []).join(', ')}`,
        );
      if (Array.isArray(r.skipped) && r.skipped.length) parts.push(r.skipped.join('; '));
      const outcome = String(r.outcome ?? '');
      return {
        clientId: text(r.velClientId),
        label: LOAD_OUTCOME_LABELS[outcome] ?? outcome,
        details: parts.join('; '),
      };
    });
}
