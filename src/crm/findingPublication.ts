// A sweep's findings as tasks in the practice's own CRM. Right after a sweep, both the
// worklist and the outreach screen hand their plans here; only in the desktop app, and
// only when the adviser has connected Vel Practice CRM and switched on "send findings as
// tasks", is anything sent. What is sent, counted or kept back is decided by the core;
// this file lists the CRM's households, posts the events and words the outcome in one
// line. The publication never blocks a screen: its outcome is that line or nothing.
import type { VelCore } from '../core';
import type { FindingHeldBack, PlanSweepResult } from '../core/generated/practice';
import * as monitoring from '../core/monitoring';
import type { BookSweep } from '../storage/practice/bookSweep';
import { identity } from '../storage/planLock';
import { readCrmCredential, type CrmCredential } from './crmCredentials';
import { hostRelay, listCrmClients, postSyncEvents, type CrmFailure, type CrmRelay } from './velCrmPayload';

export interface PublishFindingsArgs {
  baseUrl: string;
  token: string;
  plans: PlanSweepResult[];
  /** Client id to the CRM's household id. */
  linked: Record<string, string>;
  sweptAt: string;
  createdBy: string;
  sendFindingsAsTasks: boolean;
}

export interface PublishFindingsOutcome {
  sent: number;
  belowTolerance: number;
  notLinked: string[];
  heldBack: FindingHeldBack[];
  failure?: { kind: CrmFailure['kind']; message: string };
}

const isObject = (v: unknown): v is Record<string, unknown> => typeof v === 'object' && v !== null && !Array.isArray(v);

/** The listed households that name the client they are linked to. */
export function linkedHouseholds(clients: readonly unknown[]): Record<string, string> {
  const linked: Record<string, string> = {};
  for (const c of clients) {
    if (!isObject(c)) continue;
    const { velClientId, crmHouseholdId } = c;
    if (typeof velClientId === 'string' && velClientId !== '' && typeof crmHouseholdId === 'string')
      linked[velClientId] = crmHouseholdId;
  }
  return linked;
}

export async function publishFindingsToCrm(
  core: VelCore,
  args: PublishFindingsArgs,
  relay: CrmRelay = hostRelay,
): Promise<PublishFindingsOutcome> {
  if (!args.sendFindingsAsTasks) return { sent: 0, belowTolerance: 0, notLinked: [], heldBack: [] };
  const plan = monitoring.planFindingSends(core, {
    plans: args.plans,
    linked: args.linked,
    sweptAt: args.sweptAt,
    createdBy: args.createdBy,
  });
  const counts = { belowTolerance: plan.belowTolerance, notLinked: plan.notLinked, heldBack: plan.heldBack };
  if (plan.events.length === 0) return { sent: 0, ...counts };
  const posted = await postSyncEvents(args.baseUrl, args.token, plan.events, relay);
  if (!posted.ok) return { sent: 0, ...counts, failure: { kind: posted.kind, message: posted.message } };
  return { sent: posted.accepted.length, ...counts };
}

export const crmNotSentLine = (message: string) => `Findings were not sent to your CRM: ${message}`;

/** The screens' line for an outcome, or null when there is nothing to say. */
export function findingsPublishedLine(outcome: PublishFindingsOutcome): string | null {
  if (outcome.failure) return crmNotSentLine(outcome.failure.message);
  if (outcome.sent === 0 && outcome.notLinked.length === 0) return null;
  let line = `Sent ${outcome.sent} finding(s) to your CRM.`;
  if (outcome.notLinked.length > 0)
    line += ` Not sent for ${outcome.notLinked.join(', ')} — load them into the CRM first.`;
  return line;
}

export interface AfterSweepDeps {
  relay?: CrmRelay;
  credential?: () => Promise<CrmCredential | null>;
  userName?: () => Promise<string>;
  now?: () => Date;
}

/**
 * The step both screens run when a sweep ends: nothing outside the desktop app or
 * without a practice CRM credential that has an address and findings switched on;
 * otherwise the CRM's households are listed first (a failure there sends nothing) and
 * the findings published. Gives the line to show, or null.
 */
export async function publishSweepFindings(
  core: VelCore,
  plans: PlanSweepResult[],
  deps: AfterSweepDeps = {},
): Promise<string | null> {
  const relay = deps.relay ?? hostRelay;
  if (!relay.desktop()) return null;
  const credential = await (deps.credential ?? (() => readCrmCredential('velcrm')))();
  if (!credential || !credential.baseUrl || !credential.sendFindingsAsTasks) return null;
  const listed = await listCrmClients(credential.baseUrl, credential.token, relay);
  if (!listed.ok) return crmNotSentLine(listed.message);
  const createdBy = await (deps.userName ?? (async () => (await identity()).user))();
  const outcome = await publishFindingsToCrm(
    core,
    {
      baseUrl: credential.baseUrl,
      token: credential.token,
      plans,
      linked: linkedHouseholds(listed.clients),
      sweptAt: (deps.now ?? (() => new Date()))().toISOString(),
      createdBy,
      sendFindingsAsTasks: credential.sendFindingsAsTasks,
    },
    relay,
  );
  return findingsPublishedLine(outcome);
}

/**
 * What both practice screens run right after a book sweep. It runs whether or not any plan
 * could be projected: the households' connected-account rows (an unreadable balance file,
 * a balance that disagrees with the plan) stand without the projections, so they are sent
 * all the same.
 */
export function publishBookSweepFindings(
  core: VelCore,
  swept: Pick<BookSweep, 'results'>,
  deps: AfterSweepDeps = {},
): Promise<string | null> {
  return publishSweepFindings(core, monitoring.partitionSweep(core, swept.results).plans, deps);
}
