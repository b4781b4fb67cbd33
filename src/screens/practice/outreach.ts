// The outreach screen's arithmetic on the page side: who is waiting on a message (the
// sweep's rows past their thresholds that nobody has marked done or snoozed), the text
// that goes to the clipboard, and the dates and stamps of an appointment.
import type { VelCore } from '../../core';
import * as monitoring from '../../core/monitoring';
import type { PlanSweepResult, WorkQueue } from '../../core/practice';

export interface Candidate {
  plan: PlanSweepResult;
  findings: string[];
}

/**
 * The plans with rows over their thresholds whose queue state needs attention (open,
 * reopened or acknowledged). Connected-account rows are left to the client record. A
 * client without an id has no queue key, so its rows count as open.
 */
export function waitingCandidates(
  core: VelCore,
  plans: PlanSweepResult[],
  queue: WorkQueue,
  today: string,
): Candidate[] {
  const out: Candidate[] = [];
  for (const plan of plans) {
    const findings: string[] = [];
    const id = (plan.clientId ?? '').trim();
    for (const row of plan.rows) {
      if (!row.overTolerance || row.signal.startsWith('CONNECT_')) continue;
      if (id) {
        const key = monitoring.queueKey(core, id, plan.planPath, row.signal);
        const evidence = monitoring.evidenceOf(core, row);
        const { kind } = monitoring.queueState(core, queue.entries[key] ?? null, evidence, today).state;
        if (kind !== 'open' && kind !== 'reopened' && kind !== 'acknowledged') continue;
      }
      findings.push(row.headline);
    }
    if (findings.length > 0) out.push({ plan, findings });
  }
  return out;
}

/** What Copy puts on the clipboard: the subject, a blank line and the body; the body alone without a subject. */
export function clipboardText(subject: string, body: string): string {
  return subject === '' ? body : `${subject}\n\n${body}`;
}

/** The UTC date `days` after `now`, as YYYY-MM-DD. */
export function utcDatePlus(now: Date, days: number): string {
  return new Date(now.getTime() + days * 86_400_000).toISOString().slice(0, 10);
}

/** The iCalendar stamp of `now`: YYYYMMDDTHHMMSSZ in UTC. */
export function calendarStamp(now: Date): string {
  return `${now.toISOString().replace(/[-:]/g, '').slice(0, 15)}Z`;
}

/** The appointment's description: each finding after a bullet, one per line. */
export function appointmentDescription(findings: string[]): string {
  return findings.map((f) => `• ${f}`).join('\n');
}

/** Whether `path` is a file directly inside the folder `dir` (separators of either kind). */
export function isFileInFolder(path: string | null, dir: string): boolean {
  if (!path) return false;
  const norm = (p: string) => p.replace(/\\/g, '/').replace(/\/+$/, '');
  const p = norm(path);
  const cut = p.lastIndexOf('/');
  return cut > 0 && p.slice(0, cut) === norm(dir);
}
