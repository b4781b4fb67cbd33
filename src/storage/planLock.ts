// The advisory lock beside an open plan file: who holds it, whether that holder is
// still at work, and the question before a save over somebody else's session.
import type { VelCore } from '../core';
import * as format from '../core/storage';
import type { PlanLock } from '../core/storage';
import { hostCommands, type LockIdentity } from '../host/host';
import { fileHost } from './fileHost';
import { STORAGE_KEYS, sessionStore } from './keys';
import { logRecovered } from './log';
import { normPath } from './planFile';

export type { PlanLock };

function newLockSessionId(): string {
  if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  return `lid-${Date.now()}-${Math.floor(Math.random() * 1_000_000_000)}`;
}

let sessionId: string | null = null;

/** This window's lock session id: kept in session storage so a reload keeps it. */
export function lockSessionId(): string {
  if (sessionId) return sessionId;
  const store = sessionStore();
  try {
    const stored = store?.getItem(STORAGE_KEYS.planLockSessionId);
    if (stored) return (sessionId = stored);
    sessionId = newLockSessionId();
    store?.setItem(STORAGE_KEYS.planLockSessionId, sessionId);
  } catch {
    sessionId = sessionId ?? newLockSessionId();
  }
  return sessionId;
}

const UNKNOWN_IDENTITY: LockIdentity = { user: 'unknown', host: 'unknown', os: 'unknown' };
let identityPromise: Promise<LockIdentity> | null = null;

/** The host's answer to `lock_identity`, asked once per page. */
export function identity(): Promise<LockIdentity> {
  identityPromise ??= hostCommands.lockIdentity().catch((e: unknown) => {
    logRecovered('planLock.identity', e);
    return UNKNOWN_IDENTITY;
  });
  return identityPromise;
}

export function lockPathFor(core: VelCore, planPath: string): string {
  return format.lockPathFor(core, planPath);
}

/**
 * A lock file's record; null when it holds no object. A lock written by hand or by
 * another program may lack its holder: a missing or blank user or computer reads as
 * "unknown user" / "unknown computer" rather than as the word "undefined".
 */
export function parseLockText(text: string): PlanLock | null {
  const value = JSON.parse(text) as unknown;
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const lock = value as PlanLock;
  const named = (v: unknown, unknown: string) => (typeof v === 'string' && v.trim() !== '' ? v : unknown);
  return { ...lock, user: named(lock.user, 'unknown user'), host: named(lock.host, 'unknown computer') };
}

export async function readLock(core: VelCore, planPath: string): Promise<PlanLock | null> {
  const host = fileHost();
  if (!host.available()) return null;
  const path = lockPathFor(core, planPath);
  try {
    if (!(await host.exists(path))) return null;
    return parseLockText(await host.readTextFile(path));
  } catch (e) {
    logRecovered('plan-lock', e, 'readLock');
    return null;
  }
}

export async function acquireLock(core: VelCore, planPath: string, now = new Date().toISOString()): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  try {
    const lock = format.lockRecord(core, lockSessionId(), await identity(), now);
    await host.writeTextFile(lockPathFor(core, normPath(planPath)), JSON.stringify(lock, null, 2));
  } catch (e) {
    logRecovered('plan-lock', e, 'acquireLock');
  }
}

export async function releaseLock(core: VelCore, planPath: string): Promise<void> {
  const host = fileHost();
  if (!host.available()) return;
  const lock = await readLock(core, planPath);
  if (!lock || lock.lockId !== lockSessionId()) return;
  await host.remove(lockPathFor(core, planPath)).catch((e) => logRecovered('plan-lock', e, 'releaseLock'));
}

/** Whether a lock found on disk no longer belongs to anyone at work. */
export async function isStale(core: VelCore, lock: PlanLock): Promise<boolean> {
  const verdict = format.lockStaleness(core, lock, await identity());
  if (verdict.kind !== 'askHolder') return verdict.kind === 'stale';
  try {
    return !(await hostCommands.lockHolderAlive(verdict.pid, verdict.startedAt));
  } catch (e) {
    // A question the host could not answer counts as a live holder.
    logRecovered('planLock.holderAlive', e);
    return false;
  }
}

export async function getForeignLock(core: VelCore, planPath: string): Promise<PlanLock | null> {
  const lock = await readLock(core, planPath);
  if (!lock || lock.lockId === lockSessionId() || (await isStale(core, lock))) return null;
  return lock;
}

export function describeLock(lock: PlanLock): string {
  let since = String(lock.acquiredAt);
  const at = new Date(lock.acquiredAt);
  if (!Number.isNaN(at.getTime())) {
    try {
      since = at.toLocaleString();
    } catch (e) {
      logRecovered('planLock.describeLock.formatDate', e);
    }
  }
  return `${lock.user} on ${lock.host} (since ${since})`;
}

export async function confirmSaveAllowed(core: VelCore, planPath: string): Promise<boolean> {
  const host = fileHost();
  if (!host.available()) return true;
  const lock = await getForeignLock(core, planPath);
  if (!lock) return true;
  const opener = `This plan appears to be open by ${describeLock(lock)}.`;
  try {
    return await host.ask(`${opener}\n\nSaving now could overwrite their unsaved changes.`, {
      title: 'Plan May Be In Use',
      okLabel: 'Save Anyway',
      cancelLabel: 'Cancel',
    });
  } catch {
    return (
      typeof window !== 'undefined' &&
      window.confirm(`${opener}\n\nSaving now could overwrite their unsaved changes. Save anyway?`)
    );
  }
}

export const planLock = {
  acquireLock,
  confirmSaveAllowed,
  describeLock,
  getForeignLock,
  identity,
  lockPathFor,
  parseLockText,
  readLock,
  releaseLock,
};
