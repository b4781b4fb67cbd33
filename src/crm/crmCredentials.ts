// The secrets that link the book to a CRM, kept on the adviser's own computer: one
// small file per provider in the application-data folder's `crm-credentials`, never
// in the practice folder or a plan file, so a copy of the practice carries no token
// and each adviser connects their own. The file is replaced whole and is readable by
// its owner alone. A token is never logged, shown or put in a bug report: failures
// are recorded by what went wrong, never with the file's text.
import { fileHost } from '../storage/fileHost';
import { logRecovered } from '../storage/log';

export type CrmProviderId = 'wealthbox' | 'redtail' | 'velcrm';

export const CRM_PROVIDER_LABELS: Record<CrmProviderId, string> = {
  wealthbox: 'Wealthbox',
  redtail: 'Redtail',
  velcrm: 'Vel Practice CRM',
};

export interface CrmCredential {
  provider: CrmProviderId;
  kind: 'pat' | 'sync-token';
  token: string;
  savedAt: string;
  baseUrl: string | null;
  verifiedAs: string | null;
  verifiedAt: string | null;
  sendFindingsAsTasks: boolean;
}

/** What a screen hands to the store: the switch may be left out (off). */
export type CrmCredentialInput = Omit<CrmCredential, 'sendFindingsAsTasks' | 'baseUrl'> & {
  baseUrl?: string | null;
  sendFindingsAsTasks?: boolean;
};

export const CREDENTIALS_FOLDER = 'crm-credentials';
export const CREDENTIAL_NEEDS_DESKTOP = 'A CRM credential can only be stored in the desktop app.';

const isProvider = (id: unknown): id is CrmProviderId => typeof id === 'string' && id in CRM_PROVIDER_LABELS;
const notBlank = (v: unknown): v is string => typeof v === 'string' && v.trim() !== '';
const textOrAbsent = (v: unknown) => v === undefined || v === null || typeof v === 'string';

export function crmCredentialsAvailable(): boolean {
  return fileHost().available();
}

async function credentialFolder(): Promise<string> {
  return `${await fileHost().appDataDir()}/${CREDENTIALS_FOLDER}`;
}

async function credentialPath(provider: CrmProviderId): Promise<string> {
  if (!isProvider(provider)) throw new Error(`There is no CRM called ${String(provider)}.`);
  return `${await credentialFolder()}/${provider}.json`;
}

/** A stored value as a credential of `provider`, or null when any test fails. */
export function readCredentialValue(value: unknown, provider: CrmProviderId): CrmCredential | null {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const v = value as Record<string, unknown>;
  if (v.provider !== provider) return null;
  if (v.kind !== 'pat' && v.kind !== 'sync-token') return null;
  if (!notBlank(v.token) || typeof v.savedAt !== 'string') return null;
  if (!textOrAbsent(v.verifiedAs) || !textOrAbsent(v.verifiedAt)) return null;
  if (v.kind === 'sync-token' ? !notBlank(v.baseUrl) : !textOrAbsent(v.baseUrl)) return null;
  if (v.sendFindingsAsTasks !== undefined && typeof v.sendFindingsAsTasks !== 'boolean') return null;
  const text = (x: unknown) => (typeof x === 'string' ? x : null);
  return {
    provider,
    kind: v.kind,
    token: v.token,
    savedAt: v.savedAt,
    baseUrl: text(v.baseUrl),
    verifiedAs: text(v.verifiedAs),
    verifiedAt: text(v.verifiedAt),
    sendFindingsAsTasks: v.sendFindingsAsTasks === true,
  };
}

/** The stored credential, or null (outside the desktop app, when none is stored, or when it cannot be read). */
export async function readCrmCredential(provider: CrmProviderId): Promise<CrmCredential | null> {
  const host = fileHost();
  if (!host.available()) return null;
  try {
    const path = await credentialPath(provider);
    if (!(await host.exists(path))) return null;
    const text = await host.readTextFile(path);
    let value: unknown;
    try {
      value = JSON.parse(text) as unknown;
    } catch {
      // The parser's own message may quote the file, and the file holds the token.
      throw new Error('The stored credential is not valid JSON.');
    }
    return readCredentialValue(value, provider);
  } catch (e) {
    logRecovered('crmCredentials.read', e, `provider ${provider}`);
    return null;
  }
}

/** Stores the credential for its provider (replacing any other), owner-only; raises when that fails. */
export async function writeCrmCredential(credential: CrmCredentialInput): Promise<void> {
  const host = fileHost();
  if (!host.available()) throw new Error(CREDENTIAL_NEEDS_DESKTOP);
  const path = await credentialPath(credential.provider);
  await host.mkdir(await credentialFolder(), true);
  await host.writeOwnerOnlyTextFile(path, `${JSON.stringify(credential, null, 2)}\n`);
}

/** Removes the stored credential; a failure is recorded, not raised. Gives whether none is left. */
export async function clearCrmCredential(provider: CrmProviderId): Promise<boolean> {
  const host = fileHost();
  if (!host.available()) return true;
  try {
    const path = await credentialPath(provider);
    if (await host.exists(path)) await host.remove(path);
    return true;
  } catch (e) {
    logRecovered('crmCredentials.clear', e, `provider ${provider}`);
    return false;
  }
}
