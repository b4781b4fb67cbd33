// The Connections tab's CRM panel: this household's link to a Wealthbox contact, kept in
// client.json, and "Send meeting to CRM", which shows exactly what will go across before
// anything does. Advisor-only pins are never in the list. Items already sent are
// recognised by their keys and left unticked.
import { useEffect, useState } from 'react';
import { Link } from 'react-router';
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
import { providerFromStoredCredential, type ContactMatch, type WealthboxProvider } from '../../crm/crmProvider';
import { identity } from '../../storage/planLock';
import { messageOf, mutateClientRecord, readClientRecord, type PracticeFileAccess } from '../../storage/practice';
import { isBuiltAddress } from '../practice/built';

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

interface Preview {
  operations: CrmMeetingOperation[];
  ticked: Set<string>;
  sent: Set<string>;
}

const wealthboxOf = (links: CrmLink[]) => links.find((l) => l.provider === 'wealthbox') ?? null;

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
  const [preview, setPreview] = useState<Preview | null>(null);
  const [sending, setSending] = useState(false);

  useEffect(() => {
    let live = true;
    const credential = readCrmCredential('wealthbox').catch((e: unknown) => {
      logRecovered('crmPanel.load', e);
      return null;
    });
    Promise.all([readClientRecord(core, clientDir, fs), credential]).then(
      ([read, stored]) => {
        if (live) setLoaded({ links: crmLinksOf(core, read.record?.crmLinks ?? null), credential: stored !== null });
      },
      (e: unknown) => {
        logRecovered('crmPanel.load', e);
        if (!live) return;
        setLoaded({ links: [], credential: false });
        setFailure(messageOf(e));
      },
    );
    return () => {
      live = false;
    };
  }, [core, clientDir, fs]);

  const writeLinks = async (change: (links: CrmLink[]) => CrmLink[]) => {
    const record = await mutateClientRecord(
      core,
      clientDir,
      (current) => ({ crmLinks: change(crmLinksOf(core, current?.crmLinks ?? null)) }),
      fs,
    );
    const links = crmLinksOf(core, record.crmLinks ?? null);
    setLoaded((l) => ({ credential: l?.credential ?? false, links }));
    return links;
  };

  if (!loaded) return null;
  const link = wealthboxOf(loaded.links);
  if (!loaded.credential && !link) return null;

  const search = async () => {
    const wanted = name.trim();
    if (!wanted) return;
    setSearching(true);
    setFailure(null);
    setMessage(null);
    try {
      const client = await provider();
      if (!client) {
        setResults(null);
        setMessage('No CRM is connected on this machine.');
        return;
      }
      setResults({ name: wanted, contacts: await client.searchContacts(wanted) });
    } catch (e) {
      logRecovered('crmPanel.search', e);
      setFailure(messageOf(e));
    } finally {
      setSearching(false);
    }
  };

  const attach = async (contact: ContactMatch) => {
    setFailure(null);
    try {
      const now = new Date().toISOString();
      await writeLinks((links) =>
        withCrmLink(core, links, {
          provider: 'wealthbox',
          remoteContactId: contact.remoteContactId,
          remoteHouseholdId: contact.remoteHouseholdId ?? null,
          remoteDisplayName: contact.displayName,
          linkedAt: now,
          lastCheckedAt: now,
        }),
      );
      setResults(null);
      setMessage(`Linked to ${contact.displayName} in Wealthbox.`);
    } catch (e) {
      logRecovered('crmPanel.link', e);
      setFailure(messageOf(e));
    }
  };

  const unlink = async () => {
    setFailure(null);
    setPreview(null);
    try {
      await writeLinks((links) => withoutCrmLink(core, links, 'wealthbox'));
      setMessage('The CRM link has been removed. Nothing was changed in Wealthbox.');
    } catch (e) {
      logRecovered('crmPanel.unlink', e);
      setFailure(messageOf(e));
    }
  };

  const showPreview = async () => {
    setFailure(null);
    setMessage(null);
    try {
      const read = await readClientRecord(core, clientDir, fs);
      if (read.error) throw new Error(read.error);
      const record: Record<string, unknown> = read.record ?? {};
      const nextReview = typeof record.nextReview === 'string' && record.nextReview ? record.nextReview : null;
      const operations = crmMeetingOperations(core, {
        clientId: clientDir,
        clientName,
        planName,
        planPath,
        snapshotId,
        createdBy: (await identity()).user,
        createdAt: new Date().toISOString(),
        pins: Array.isArray(record.pins) ? record.pins : [],
        agenda: Array.isArray(record.agenda) ? record.agenda : [],
        nextReview,
      } as Parameters<typeof crmMeetingOperations>[1]);
      const sent = new Set(link?.sentKeys ?? []);
      setPreview({
        operations,
        sent,
        ticked: new Set(operations.filter((op) => !sent.has(op.key)).map((op) => op.key)),
      });
    } catch (e) {
      logRecovered('crmPanel.load', e);
      setFailure(messageOf(e));
    }
  };

  const send = async () => {
    if (!preview || !link) return;
    setSending(true);
    setFailure(null);
    setMessage(null);
    const target = { remoteContactId: link.remoteContactId ?? '', remoteDisplayName: link.remoteDisplayName };
    const done: string[] = [];
    const failures: string[] = [];
    try {
      const client = await provider();
      if (!client) throw new Error('No CRM is connected on this machine.');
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
        await writeLinks((links) => recordCrmSent(core, links, 'wealthbox', done, new Date().toISOString()));
        setMessage(`Sent ${done.length === 1 ? 'one item' : `${done.length} items`} to Wealthbox.`);
        setPreview(null);
      }
    } catch (e) {
      logRecovered('crmPanel.send', e);
      failures.push(messageOf(e));
    } finally {
      setSending(false);
    }
    if (failures.length > 0) setFailure(failures.join('\n'));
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
