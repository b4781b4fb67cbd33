// The Connections tab's CRM panel: this household's link to a Wealthbox contact, kept in
// client.json, and "Send meeting to CRM", which shows exactly what will go across before
// anything does. Advisor-only pins are never in the list. Items already sent are
// recognised by their keys and left unticked.
import { useEffect, useState } from 'react';
import { Link } from 'react-router';
import type { VelCore } from '../../core';
import type { CrmLink } from '../../core/crmLink';
import { providerFromStoredCredential, type ContactMatch, type WealthboxProvider } from '../../crm/crmProvider';
import { identity } from '../../storage/planLock';
import type { PracticeFileAccess } from '../../storage/practice';
import { isBuiltAddress } from '../practice/built';
import {
  crmMeetingPreview,
  linkCrmContact,
  readCrmPanel,
  searchCrmContacts,
  sendCrmMeeting,
  unlinkCrm,
  wealthboxLinkOf,
  type CrmActionOutcome,
  type CrmPreview,
} from './crmPanelActions';

const BTN =
  'rounded-md border border-slate-300 bg-white px-2.5 py-1 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-50';

export interface CrmPanelProps {
  core: VelCore;
  fs: PracticeFileAccess;
  clientDir: string;
  /** The folder's name. */
  clientName: string;
  planName: string | null;
  planPath: string | null;
  /** The client's latest meeting snapshot, or null. */
  snapshotId: string | null;
  /** The Wealthbox client (tests hand in their own). */
  provider?: () => Promise<WealthboxProvider | null>;
}

export function CrmPanel({
  core,
  fs,
  clientDir,
  clientName,
  planName,
  planPath,
  snapshotId,
  provider = () => providerFromStoredCredential('wealthbox'),
}: CrmPanelProps) {
  const [loaded, setLoaded] = useState<{ links: CrmLink[]; credential: boolean } | null>(null);
  const [name, setName] = useState('');
  const [searching, setSearching] = useState(false);
  const [results, setResults] = useState<{ name: string; contacts: ContactMatch[] } | null>(null);
  const [message, setMessage] = useState<string | null>(null);
  const [failure, setFailure] = useState<string | null>(null);
  const [preview, setPreview] = useState<CrmPreview | null>(null);
  const [sending, setSending] = useState(false);
  const household = { core, fs, clientDir };

  useEffect(() => {
    let live = true;
    void readCrmPanel({ core, fs, clientDir }).then((state) => {
      if (!live) return;
      setLoaded({ links: state.links, credential: state.credential });
      if (state.failure) setFailure(state.failure);
    });
    return () => {
      live = false;
    };
  }, [core, clientDir, fs]);

  if (!loaded) return null;
  const link = wealthboxLinkOf(loaded.links);
  if (!loaded.credential && !link) return null;

  const show = (outcome: CrmActionOutcome) => {
    const { links } = outcome;
    if (links) setLoaded((l) => ({ credential: l?.credential ?? false, links }));
    setMessage(outcome.message);
    setFailure(outcome.failure);
  };

  const search = async () => {
    if (!name.trim()) return;
    setSearching(true);
    setFailure(null);
    setMessage(null);
    const found = await searchCrmContacts(provider, name);
    setSearching(false);
    if (found.failure) setFailure(found.failure);
    else {
      setResults(found.results);
      setMessage(found.message);
    }
  };

  const attach = async (contact: ContactMatch) => {
    setFailure(null);
    const outcome = await linkCrmContact(household, contact, new Date().toISOString());
    if (outcome.links) {
      setResults(null);
      show(outcome);
    } else setFailure(outcome.failure);
  };

  const unlink = async () => {
    setFailure(null);
    setPreview(null);
    const outcome = await unlinkCrm(household);
    if (outcome.links) show(outcome);
    else setFailure(outcome.failure);
  };

  const showPreview = async () => {
    setFailure(null);
    setMessage(null);
    const made = await crmMeetingPreview(household, link, {
      clientName,
      planName,
      planPath,
      snapshotId,
      createdBy: (await identity()).user,
      createdAt: new Date().toISOString(),
    });
    if ('preview' in made) setPreview(made.preview);
    else setFailure(made.failure);
  };

  const send = async () => {
    if (!preview || !link) return;
    setSending(true);
    setFailure(null);
    setMessage(null);
    const outcome = await sendCrmMeeting(household, provider, link, preview, () => new Date().toISOString());
    setSending(false);
    if (outcome.anySent) setPreview(null);
    show(outcome);
  };

  return (
    <section className="space-y-3 rounded-xl border border-slate-200 bg-white p-4" aria-label="CRM">
      <h2 className="m-0 text-base font-semibold text-slate-800">CRM</h2>
      {link ? (
        <>
          <p className="m-0 text-sm text-slate-700">
            Linked to {link.remoteDisplayName} in Wealthbox.
            {link.lastOutboundSyncAt ? ` Last sent ${new Date(link.lastOutboundSyncAt).toLocaleDateString()}.` : ''}
          </p>
          <div className="flex flex-wrap gap-2">
            <button type="button" className={BTN} onClick={() => void showPreview()}>
              Send meeting to CRM
            </button>
            <button type="button" className={BTN} onClick={() => void unlink()}>
              Unlink
            </button>
          </div>
          {preview && (
            <div className="space-y-2 rounded-md border border-slate-200 p-3" data-testid="crm-preview">
              {preview.operations.length === 0 ? (
                <p className="m-0 text-sm text-slate-600">
                  Nothing in this meeting record would go across. Client-facing pins, open agenda items and a next
                  review date are what get sent; advisor-only pins never do.
                </p>
              ) : (
                <>
                  <p className="m-0 text-sm text-slate-600">
                    This is exactly what will be sent. Advisor-only pins are not in this list and cannot be.
                  </p>
                  <ul className="m-0 list-none space-y-1 p-0">
                    {preview.operations.map((op) => {
                      const already = preview.sent.has(op.key);
                      return (
                        <li key={op.key} className="flex items-center gap-2 text-sm">
                          <input
                            type="checkbox"
                            aria-label={op.title}
                            checked={preview.ticked.has(op.key)}
                            onChange={(e) =>
                              setPreview((p) => {
                                if (!p) return p;
                                const ticked = new Set(p.ticked);
                                if (e.target.checked) ticked.add(op.key);
                                else ticked.delete(op.key);
                                return { ...p, ticked };
                              })
                            }
                          />
                          <span className="text-xs uppercase text-slate-500">{op.kind}</span>
                          <span className={already ? 'line-through' : ''}>{op.title}</span>
                          {already && <span className="text-xs text-slate-500">already sent</span>}
                        </li>
                      );
                    })}
                  </ul>
                </>
              )}
              <div className="flex gap-2">
                <button
                  type="button"
                  className={BTN}
                  disabled={sending || preview.ticked.size === 0}
                  onClick={() => void send()}
                >
                  {sending ? 'Sending…' : 'Send'}
                </button>
                <button type="button" className={BTN} onClick={() => setPreview(null)}>
                  Cancel
                </button>
              </div>
            </div>
          )}
        </>
      ) : (
        <>
          <p className="m-0 text-sm text-slate-700">
            This household is not attached to a Wealthbox record yet. Search by name to attach one.
          </p>
          <div className="flex flex-wrap items-center gap-2">
            <label className="text-sm text-slate-700">
              Name in Wealthbox{' '}
              <input
                className="rounded-md border border-slate-300 px-2 py-0.5 text-sm"
                value={name}
                onChange={(e) => setName(e.target.value)}
              />
            </label>
            <button type="button" className={BTN} disabled={searching || !name.trim()} onClick={() => void search()}>
              {searching ? 'Searching…' : 'Search'}
            </button>
          </div>
          {results &&
            (results.contacts.length === 0 ? (
              <p className="m-0 text-sm text-slate-600">
                Wealthbox returned nobody matching &quot;{results.name}&quot;.
              </p>
            ) : (
              <ul className="m-0 list-none space-y-1 p-0">
                {results.contacts.map((c) => (
                  <li key={c.remoteContactId} className="flex items-center gap-2 text-sm">
                    <span>
                      {c.displayName}
                      {c.detail ? ` — ${c.detail}` : ''}
                    </span>
                    <button type="button" className={BTN} onClick={() => void attach(c)}>
                      Link
                    </button>
                  </li>
                ))}
              </ul>
            ))}
        </>
      )}
      {message && (
        <p role="status" className="m-0 text-sm text-slate-700">
          {message}
        </p>
      )}
      {failure && (
        <p role="alert" className="m-0 whitespace-pre-line text-sm text-red-800">
          {failure}
        </p>
      )}
      <p className="m-0 text-xs text-slate-500">
        {isBuiltAddress('/agency-crm-settings') ? (
          <Link to="/agency-crm-settings" className="font-medium text-emerald-800 hover:underline">
            CRM Connection
          </Link>
        ) : (
          'CRM Connection'
        )}{' '}
        — the account this sends to.
      </p>
    </section>
  );
}
