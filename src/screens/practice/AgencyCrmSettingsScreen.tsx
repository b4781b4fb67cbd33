// Wealthbox connection: stores, tests and forgets the adviser's own Wealthbox access
// token. The token is tested before it is stored, stays on this computer (never in the
// practice folder) and is never shown again.
import { useCallback, useEffect, useState } from 'react';
import { logError } from '../../app/diagnostics';
import { CommonScreenHeader } from '../../components';
import {
  clearCrmCredential,
  CRM_PROVIDER_LABELS,
  readCrmCredential,
  writeCrmCredential,
  type CrmCredential,
} from '../../crm/crmCredentials';
import { providerFromStoredCredential, providerWithToken } from '../../crm/crmProvider';
import { isInHost } from '../../host/host';
import { messageOf } from '../../storage/log';
import { ScreenLink } from './ScreenLink';

const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';
const PRIMARY =
  'rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800 disabled:opacity-50';
const PROVIDER = CRM_PROVIDER_LABELS.wealthbox;

/** The stored Wealthbox credential; a failed read is recorded and reads as none. */
async function storedCredential(): Promise<CrmCredential | null> {
  try {
    return await readCrmCredential('wealthbox');
  } catch (e) {
    logError('agencyCrmSettings.load', e);
    return null;
  }
}

export default function AgencyCrmSettingsScreen() {
  const desktop = isInHost();
  const [credential, setCredential] = useState<CrmCredential | null>(null);
  const [token, setToken] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [success, setSuccess] = useState<string | null>(null);

  const reload = useCallback(async () => {
    const stored = await storedCredential();
    setCredential(stored);
    return stored;
  }, []);

  useEffect(() => {
    if (!desktop) return;
    let live = true;
    void storedCredential().then((stored) => live && setCredential(stored));
    return () => {
      live = false;
    };
  }, [desktop]);

  const act = async (tag: string, work: () => Promise<void>) => {
    setBusy(true);
    setError(null);
    setSuccess(null);
    try {
      await work();
    } catch (e) {
      logError(tag, e);
      setError(messageOf(e));
    } finally {
      setBusy(false);
    }
  };

  const connect = () =>
    act('agencyCrmSettings.connect', async () => {
      const secret = token.trim();
      const provider = providerWithToken('wealthbox', secret);
      if (!provider) return setError(`${PROVIDER} cannot be connected from this build.`);
      const r = await provider.testConnection();
      if (!r.ok) return setError(r.error || `${PROVIDER} refused the connection.`);
      const now = new Date().toISOString();
      await writeCrmCredential({
        provider: 'wealthbox',
        kind: 'pat',
        token: secret,
        savedAt: now,
        verifiedAs: r.displayName,
        verifiedAt: now,
      });
      setToken('');
      await reload();
      setSuccess(r.displayName ? `Connected to ${PROVIDER} as ${r.displayName}.` : `Connected to ${PROVIDER}.`);
    });

  const test = () =>
    act('agencyCrmSettings.test', async () => {
      const provider = await providerFromStoredCredential('wealthbox');
      if (!provider) return setError(`No ${PROVIDER} token is stored on this machine.`);
      const r = await provider.testConnection();
      if (!r.ok) return setError(r.error || `${PROVIDER} refused the connection.`);
      setSuccess(r.displayName ? `${PROVIDER} answered as ${r.displayName}.` : `${PROVIDER} answered.`);
    });

  const disconnect = () =>
    act('agencyCrmSettings.disconnect', async () => {
      const cleared = await clearCrmCredential('wealthbox');
      const left = await reload();
      if (!cleared || left)
        return setError(`The ${PROVIDER} token could not be removed from this machine; it is still stored. Try again.`);
      setSuccess(`The ${PROVIDER} token has been removed from this machine.`);
    });

  return (
    <div className="take2-workspace-screen flex flex-col gap-4 p-4" data-route="/agency-crm-settings">
      <div data-training-id="training-agency-crm-settings-heading">
        <CommonScreenHeader
          eyebrow="Practice operations"
          heading={`${PROVIDER} connection`}
          actions={
            <span className="flex gap-3 text-sm">
              <ScreenLink to="/agency-practice-crm" className="text-emerald-800 hover:underline">
                Practice-hosted CRM
              </ScreenLink>
              <ScreenLink to="/agency-setup" className="text-emerald-800 hover:underline">
                Firm & Practice
              </ScreenLink>
            </span>
          }
        />
      </div>
      <p className="m-0 text-sm text-slate-600">
        Connect Wealthbox so meeting notes and follow-ups can be sent across instead of retyped.
      </p>

      <section
        className="flex max-w-[40rem] flex-col gap-2 rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700"
        aria-label={PROVIDER}
        data-training-id="training-agency-crm-settings-connection"
      >
        <h2 className="m-0 text-base font-semibold text-slate-900">{PROVIDER}</h2>
        {!desktop ? (
          <p className="m-0">A CRM token can only be stored in the desktop app.</p>
        ) : !credential ? (
          <form
            className="flex flex-col gap-2"
            onSubmit={(e) => {
              e.preventDefault();
              if (token.trim()) void connect();
            }}
          >
            <p className="m-0">
              Create an access token in Wealthbox under your own settings and paste it here. Vel tests it before storing
              it, and keeps it on this computer rather than in the practice folder — so it is not copied with a backup,
              and each adviser connects their own.
            </p>
            <label className="flex flex-col gap-1" data-training-id="training-agency-crm-settings-token">
              <span>Access token</span>
              <input
                type="password"
                className="rounded-md border border-slate-300 px-2 py-1"
                autoComplete="off"
                spellCheck={false}
                placeholder={`Your ${PROVIDER} access token`}
                value={token}
                onChange={(e) => setToken(e.target.value)}
              />
            </label>
            <button type="submit" className={`${PRIMARY} self-start`} disabled={busy || token.trim() === ''}>
              {busy ? 'Checking…' : 'Test and connect'}
            </button>
          </form>
        ) : (
          <>
            <p className="m-0">
              {credential.verifiedAs
                ? `Connected to ${PROVIDER} as ${credential.verifiedAs}.`
                : `Connected to ${PROVIDER}.`}
            </p>
            <p className="m-0 text-xs text-slate-500">
              Stored on this computer only. Anything sent to Wealthbox is recorded there as coming from this token’s
              owner.
            </p>
            <div className="flex gap-2">
              <button type="button" className={BTN} disabled={busy} onClick={() => void test()}>
                {busy ? 'Checking…' : 'Test connection'}
              </button>
              <button type="button" className={BTN} disabled={busy} onClick={() => void disconnect()}>
                {busy ? 'Checking…' : 'Disconnect'}
              </button>
            </div>
          </>
        )}
        {error && (
          <p role="alert" className="m-0 text-red-700">
            {error}
          </p>
        )}
        {success && (
          <p role="status" className="m-0 text-emerald-800">
            {success}
          </p>
        )}
      </section>
    </div>
  );
}
