// Practice-hosted CRM: connects the practice's own CRM server with a sync token,
// rehearses a load of the whole client book (a dry run), loads it for real, and says
// whether sweep findings become tasks there. The token stays in this computer's
// application data, is never shown again, and can be forgotten here.
import { useCallback, useEffect, useState } from 'react';
import { logError, logRecovered } from '../../app/diagnostics';
import { CommonScreenHeader, LearnMore } from '../../components';
import {
  clearCrmCredential,
  readCrmCredential,
  writeCrmCredential,
  type CrmCredential,
} from '../../crm/crmCredentials';
import {
  fetchPracticeConnection,
  hasPracticeSync,
  listCrmClients,
  loadClientsToCrm,
  type LoadRun,
  type PracticeConnection,
} from '../../crm/velCrmPayload';
import { isInHost } from '../../host/host';
import { useCore } from '../../state/core';
import { readWorkspaceFolder } from '../../storage/firmDefaults';
import { messageOf } from '../../storage/log';
import { identity } from '../../storage/planLock';
import { hostPracticeFs } from '../../storage/practice';
import { attentionRows, gatherPayloads, notSentLine, stopLine, summaryLine } from './crm';
import { ScreenLink } from './ScreenLink';

const BTN =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:opacity-50';
const PRIMARY =
  'rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800 disabled:opacity-50';
const PANEL = 'flex flex-col gap-2 rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700';
const ENTER_FIRST = 'Enter the CRM’s address and a sync token first.';

/** The stored sync token's credential; a failed read is recorded and reads as none. */
async function storedCredential(): Promise<CrmCredential | null> {
  try {
    return await readCrmCredential('velcrm');
  } catch (e) {
    logRecovered('practiceCrm.readCredential', e);
    return null;
  }
}

export default function AgencyPracticeCrmScreen() {
  const core = useCore();
  const desktop = isInHost();
  const [credential, setCredential] = useState<CrmCredential | null>(null);
  const [address, setAddress] = useState('');
  const [token, setToken] = useState('');
  const [connection, setConnection] = useState<PracticeConnection | null>(null);
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [dryRun, setDryRun] = useState<LoadRun | null>(null);
  const [realRun, setRealRun] = useState<LoadRun | null>(null);

  const apply = useCallback((stored: CrmCredential | null) => {
    setCredential(stored);
    if (stored?.baseUrl) setAddress(stored.baseUrl);
    return stored;
  }, []);
  const reload = useCallback(async () => apply(await storedCredential()), [apply]);

  useEffect(() => {
    if (!desktop) return;
    let live = true;
    void storedCredential().then((stored) => live && apply(stored));
    return () => {
      live = false;
    };
  }, [desktop, apply]);

  const begin = () => {
    setBusy(true);
    setFailure(null);
    setMessage(null);
  };

  const connect = async () => {
    begin();
    try {
      const base = address.trim();
      const secret = token.trim();
      if (!base || !secret) return setFailure(ENTER_FIRST);
      const r = await fetchPracticeConnection(base, secret);
      if (!r.ok) return setFailure(r.message);
      if (!hasPracticeSync(r.connection))
        return setFailure(
          `${r.connection.practiceName} answered, but this CRM build cannot take a client load. Ask whoever runs it to update — Vel needs the practice-sync capability.`,
        );
      const now = new Date().toISOString();
      await writeCrmCredential({
        provider: 'velcrm',
        kind: 'sync-token',
        token: secret,
        baseUrl: base,
        savedAt: now,
        verifiedAs: r.connection.practiceName,
        verifiedAt: now,
      });
      setConnection(r.connection);
      setToken('');
      await reload();
      setMessage(`Connected to ${r.connection.practiceName}.`);
    } catch (e) {
      logError('practiceCrm.save', e);
      setFailure(messageOf(e));
    } finally {
      setBusy(false);
    }
  };

  const forget = async () => {
    begin();
    try {
      const cleared = await clearCrmCredential('velcrm');
      const left = await reload();
      setConnection(null);
      if (!cleared || left)
        setFailure('The sync token could not be removed from this machine; it is still stored. Try again.');
      else
        setMessage(
          'The sync token has been removed from this machine. The CRM still accepts it until whoever runs the CRM revokes it.',
        );
    } finally {
      setBusy(false);
    }
  };

  const setSendFindings = async (on: boolean) => {
    if (!credential) return;
    setFailure(null);
    setMessage(null);
    try {
      await writeCrmCredential({ ...credential, sendFindingsAsTasks: on });
      await reload();
      setMessage(
        on
          ? 'Vel will create tasks here from what its reviews find.'
          : 'Vel will send balances only. No tasks will be created here.',
      );
    } catch (e) {
      logError('practiceCrm.setSendFindings', e);
      setFailure(messageOf(e));
    }
  };

  const run = async (dry: boolean) => {
    const base = (credential?.baseUrl ?? address).trim();
    const secret = (credential?.token ?? token).trim();
    if (!base || !secret) return setFailure(ENTER_FIRST);
    begin();
    try {
      const listed = await listCrmClients(base, secret);
      if (!listed.ok) return setFailure(listed.message);
      const folder = readWorkspaceFolder();
      const who = (await identity()).user;
      const book = folder
        ? await gatherPayloads(core, folder, hostPracticeFs(core), who)
        : { payloads: [], skipped: [] };
      const notSent = notSentLine(book.skipped);
      if (notSent) setMessage(notSent);
      if (book.payloads.length === 0) return setFailure('There are no clients to send.');
      const result = await loadClientsToCrm(base, secret, book.payloads, { dryRun: dry });
      if (dry) {
        setDryRun(result);
        setRealRun(null);
      } else setRealRun(result);
    } catch (e) {
      logError('practiceCrm.run', e);
      setFailure(messageOf(e));
    } finally {
      setBusy(false);
    }
  };

  const shown = realRun ?? dryRun;
  const stop = shown ? stopLine(shown) : null;
  const attention = shown ? attentionRows(shown.results) : [];
  const connected = credential !== null;
  const name = connection?.practiceName ?? credential?.verifiedAs ?? credential?.baseUrl ?? '';
  const offerRealLoad = dryRun !== null && dryRun.ok && realRun === null;

  return (
    <div
      className="take2-workspace-screen flex flex-col gap-4 p-4"
      data-route="/agency-practice-crm"
      data-training-id="training-practice-crm-screen"
    >
      <CommonScreenHeader
        eyebrow="Practice operations"
        heading="Practice-hosted CRM"
        actions={
          <span className="flex gap-3 text-sm">
            <ScreenLink to="/agency-crm-settings" className="text-emerald-800 hover:underline">
              Wealthbox connection
            </ScreenLink>
            <ScreenLink to="/agency-setup" className="text-emerald-800 hover:underline">
              Firm & Practice
            </ScreenLink>
          </span>
        }
      />
      <p className="m-0 text-sm text-slate-600">
        Fill your practice’s own CRM server from the client book in your practice folder: every client household becomes
        a household there, with its people, accounts, heirs and meeting notes.
      </p>

      <section className={PANEL} aria-label="Connection">
        <div className="flex items-center gap-1">
          <h2 className="m-0 text-base font-semibold text-slate-900">Connection</h2>
          <LearnMore title="Connection">
            <p>
              The sync token stays on this computer, in the installed program’s own storage — never in a plan file or
              the practice folder, so a copy of the folder carries no token and each adviser connects their own.
            </p>
            <p>A browser preview cannot connect: only the installed app can reach the CRM and keep the token.</p>
            <p>
              Forgetting the token here removes it from this computer only. It does not revoke it — only the CRM can do
              that.
            </p>
          </LearnMore>
        </div>
        {!desktop ? (
          <p className="m-0">
            Connecting to a CRM needs the installed app — a browser preview has nowhere to keep the token.
          </p>
        ) : !connected ? (
          <form
            className="flex max-w-[32rem] flex-col gap-2"
            onSubmit={(e) => {
              e.preventDefault();
              void connect();
            }}
          >
            <label className="flex flex-col gap-1">
              <span>CRM address</span>
              <input
                data-testid="crm-base-url"
                type="text"
                className="rounded-md border border-slate-300 px-2 py-1"
                placeholder="https://crm.yourpractice.com:3000"
                autoComplete="off"
                spellCheck={false}
                value={address}
                onChange={(e) => setAddress(e.target.value)}
              />
            </label>
            <label className="flex flex-col gap-1">
              <span>Practice sync token</span>
              <input
                data-testid="crm-token"
                type="password"
                className="rounded-md border border-slate-300 px-2 py-1"
                autoComplete="off"
                spellCheck={false}
                value={token}
                onChange={(e) => setToken(e.target.value)}
              />
            </label>
            <button type="submit" className={`${PRIMARY} self-start`} disabled={busy}>
              {busy ? 'Checking…' : 'Test and connect'}
            </button>
          </form>
        ) : (
          <>
            <p className="m-0">
              Connected to {name} at {credential.baseUrl}. The sync token is stored and is not shown again.
              {credential.verifiedAs &&
                ' That is the name the CRM gave when this was last checked, which is a record of then rather than a claim about now.'}
            </p>
            <label className="flex items-start gap-2">
              <input
                data-testid="crm-send-findings"
                type="checkbox"
                className="mt-1"
                checked={credential.sendFindingsAsTasks}
                onChange={(e) => void setSendFindings(e.target.checked)}
              />
              <span>
                Let Vel create tasks here from what its reviews find
                <span className="block text-xs text-slate-500">
                  Off, Vel sends balances only, as dated evidence. On, each finding a review raises becomes a task here,
                  and stops being one when the finding clears.
                </span>
              </span>
            </label>
            <button type="button" className={`${BTN} self-start`} disabled={busy} onClick={() => void forget()}>
              Forget this token
            </button>
          </>
        )}
      </section>

      <section className={PANEL} aria-label="Fill the CRM from your book">
        <div className="flex items-center gap-1">
          <h2 className="m-0 text-base font-semibold text-slate-900">Fill the CRM from your book</h2>
          <LearnMore title="Fill the CRM from your book">
            <p>
              The load reads your client folders and each client’s newest plan. It never invents a client and never
              changes a plan.
            </p>
            <p>A dry run rehearses the whole load in the CRM and then undoes it, so nothing stays written.</p>
            <p>
              A household already in the CRM is reported as already up to date, so the load is safe to repeat — but it
              is not a two-way sync: nothing comes back from the CRM into Vel.
            </p>
          </LearnMore>
        </div>
        <p className="m-0">
          A dry run writes nothing: it reports what a real load would do, and costs the CRM the same work. The
          households come from your{' '}
          <ScreenLink to="/agency-catalog" plain className="text-emerald-800 hover:underline">
            Client Catalog
          </ScreenLink>
          .
        </p>
        <div className="flex gap-2">
          <button type="button" className={BTN} disabled={busy || !desktop} onClick={() => void run(true)}>
            {busy ? 'Working…' : 'Dry run'}
          </button>
          {offerRealLoad && (
            <button type="button" className={PRIMARY} disabled={busy} onClick={() => void run(false)}>
              Load for real
            </button>
          )}
        </div>
        {failure && (
          <p role="alert" data-testid="crm-failure" className="m-0 text-red-700">
            {failure}
          </p>
        )}
        {message && (
          <p role="status" data-testid="crm-message" className="m-0 text-slate-800">
            {message}
          </p>
        )}
        {stop && (
          <p role="alert" data-testid="crm-run-failure" className="m-0 text-amber-900">
            {stop}
          </p>
        )}
        {shown && (
          <p data-testid="crm-summary" className="m-0 font-medium text-slate-900">
            {summaryLine(shown.results, realRun !== null)}
          </p>
        )}
        {attention.length > 0 && (
          <table data-testid="crm-attention" className="w-full text-left text-xs">
            <thead>
              <tr className="text-slate-500">
                <th className="py-1 pr-2 font-medium">Client</th>
                <th className="py-1 pr-2 font-medium">What the CRM says</th>
                <th className="py-1 font-medium">Details</th>
              </tr>
            </thead>
            <tbody>
              {attention.map((row, i) => (
                <tr key={`${row.clientId}-${i}`} className="border-t border-slate-100 align-top">
                  <td className="py-1 pr-2">{row.clientId}</td>
                  <td className="py-1 pr-2">{row.label}</td>
                  <td className="py-1">{row.details}</td>
                </tr>
              ))}
            </tbody>
          </table>
        )}
        {!desktop && (
          <p className="m-0 text-xs text-slate-500">
            Open Vel’s desktop app to run a load: a browser preview cannot read the practice folder or reach the CRM.
          </p>
        )}
      </section>
    </div>
  );
}
