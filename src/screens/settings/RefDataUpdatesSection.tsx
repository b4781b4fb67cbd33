// Taking a newer reference-data bundle in three steps, each started by the user:
// fetch it into the staged slot, review what it would do to this plan, activate it;
// and putting the previous data back. Nothing here runs by itself.
import { useEffect, useState } from 'react';
import { formatDisplayDate } from '../../app/dates';
import { ConfirmModal, LearnMore, SectionPanel } from '../../components';
import type { RefDataImpact } from '../../core/generated/projection';
import { currentRefDataFingerprint, getRefData, loadRefData, shortFingerprint } from '../../core/refdata';
import {
  activateStaged,
  clearSlot,
  fetchBundleToStaged,
  initRefDataSlots,
  readActivationLog,
  readSlotText,
  readStagedOrigin,
  reviewStagedImpact,
  rollback,
  type RefDataActivation,
  type StagedOrigin,
} from '../../refdata/slots';
import { usePlanStore } from '../../state/PlanProvider';
import { useCore } from '../../state/core';
import { logRecovered } from '../../storage/log';
import { activationNote, historyLines } from './referenceData';
import { runStanding, useRunBasis, type RunBasis } from '../strategy/runBasis';

interface Staged {
  text: string;
  bundleId: string;
  bundleVersion: string;
  taxYear: number;
  fingerprint: string;
}

type Confirming = 'activate' | 'discard' | 'rollback' | null;

const CONFIRMATIONS: Record<NonNullable<Confirming>, { title: string; body: string; confirmLabel: string }> = {
  activate: {
    title: 'Start using this reference data?',
    body: 'Your plan will be recalculated with the new figures. The data you are using now is kept, so you can put it back at any time.',
    confirmLabel: 'Activate',
  },
  discard: {
    title: 'Discard the staged data?',
    body: 'Nothing about your plan changes. The staged update is removed.',
    confirmLabel: 'Discard',
  },
  rollback: {
    title: 'Put the previous reference data back?',
    body: 'Your plan will be recalculated with the figures you were using before. If there is no earlier bundle, the app goes back to the data built into it.',
    confirmLabel: 'Restore',
  },
};

const BUTTON =
  'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-800 hover:bg-slate-50 disabled:opacity-60';

/** Reads the data in force again and re-projects the plan with it. */
export function useReloadRefData() {
  const core = useCore();
  const { setRefData } = usePlanStore();
  return async () => {
    const fingerprint = await initRefDataSlots(core);
    setRefData(getRefData(core, fingerprint));
    return fingerprint;
  };
}

export function RefDataUpdatesSection({ onChanged }: { onChanged?: () => void }) {
  const core = useCore();
  const { plan, refData } = usePlanStore();
  const reloadRefData = useReloadRefData();
  const [refresh, setRefresh] = useState(0);
  const [staged, setStaged] = useState<Staged | null>(null);
  const [origin, setOrigin] = useState<StagedOrigin | null>(null);
  const [log, setLog] = useState<RefDataActivation[]>([]);
  const [reviewed, setReviewed] = useState<{ impact: RefDataImpact; basis: RunBasis; staged: string } | null>(null);
  const [showOthers, setShowOthers] = useState(false);
  const [busy, setBusy] = useState(false);
  const [notice, setNotice] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<Confirming>(null);

  useEffect(() => {
    let open = true;
    void Promise.all([readSlotText(core, 'staged'), readActivationLog(), readStagedOrigin()]).then(
      ([text, entries, from]) => {
        if (!open) return;
        let next: Staged | null = null;
        if (text) {
          try {
            const loaded = loadRefData(core, text);
            next = { text, ...loaded };
          } catch (e) {
            logRecovered('RefDataUpdatesSection.load', e);
          }
        }
        setStaged(next);
        // The origin belongs to the staged bundle only when the fingerprints agree.
        setOrigin(next && from?.fingerprint === next.fingerprint ? from : null);
        setLog(entries);
      },
    );
    return () => {
      open = false;
    };
  }, [core, refresh]);

  const basis = useRunBasis(plan, refData);
  // A review made for another plan, other data in force or another staged bundle says
  // nothing about this one: it is not shown, nor quoted in the activation note.
  const impact =
    reviewed && staged?.fingerprint === reviewed.staged && runStanding(reviewed.basis, basis) === 'current'
      ? reviewed.impact
      : null;
  const reviewStale = reviewed !== null && staged !== null && impact === null;
  const reload = () => setRefresh((n) => n + 1);
  const inForce = refData.manifest;

  const fetchUpdate = async () => {
    setBusy(true);
    setNotice(null);
    setError(null);
    try {
      const r = await fetchBundleToStaged(core, plan.settings.taxDataImport.url);
      if (!r.ok) setError(r.error);
      else
        setNotice(
          `Staged a bundle for tax year ${r.taxYear}. Nothing in your plan has changed yet — review its impact, then activate it if you want it.`,
        );
      reload();
    } catch (e) {
      logRecovered('RefDataUpdatesSection.fetch', e);
      setError('Could not fetch the bundle. Nothing was staged.');
    } finally {
      setBusy(false);
    }
  };

  const review = () => {
    if (!staged) return;
    const active = currentRefDataFingerprint() ?? core.call<string>('refDataFingerprint');
    try {
      setReviewed({
        impact: reviewStagedImpact(core, plan, active, staged.text),
        basis,
        staged: staged.fingerprint,
      });
      setShowOthers(false);
    } catch (e) {
      logRecovered('RefDataUpdatesSection.review', e);
      setError(`The review could not be run: ${e instanceof Error ? e.message : String(e)}`);
    }
  };

  const activate = async () => {
    setConfirming(null);
    setBusy(true);
    try {
      const r = await activateStaged(core, activationNote(impact ? impact.movedOutcomes : null));
      if (r.ok) {
        await reloadRefData();
        setNotice(`Now using ${r.activated.bundleId ?? ''} ${r.activated.bundleVersion ?? ''}.`);
        setReviewed(null);
        onChanged?.();
      } else setNotice(r.error);
    } finally {
      reload();
      setBusy(false);
    }
  };

  const discard = async () => {
    setConfirming(null);
    setBusy(true);
    try {
      await clearSlot('staged');
      setReviewed(null);
      setNotice('Discarded the staged data. Nothing about your plan changed.');
    } finally {
      reload();
      setBusy(false);
    }
  };

  const putBack = async () => {
    setConfirming(null);
    setBusy(true);
    try {
      const r = await rollback(core);
      if (r.ok) {
        await reloadRefData();
        setNotice(
          r.restored === 'previous'
            ? 'Restored the reference data you were using before.'
            : 'There was no earlier bundle to restore, so the app went back to the data built into it.',
        );
        onChanged?.();
      } else setNotice(r.error);
    } finally {
      reload();
      setBusy(false);
    }
  };

  const affecting = impact?.changes.filter((c) => c.impactClass === 'affects-outcome') ?? [];
  const others = impact?.changes.filter((c) => c.impactClass !== 'affects-outcome') ?? [];

  return (
    <SectionPanel
      title="Reference data updates"
      data-training-id="training-refdata-updates-section"
      help={
        <LearnMore title="What this section is for">
          <p>
            Tax brackets, Medicare premiums and Social Security figures are data, not code, so they can be brought up to
            date without a new version of the app.
          </p>
          <p>
            An update is staged first, where you can review what it would do to this plan before you activate it, and an
            activation can be put back later.
          </p>
        </LearnMore>
      }
    >
      <div className="space-y-3 text-sm text-slate-700">
        <p className="m-0">
          Nothing here happens on its own. The app never fetches, updates or activates reference data by itself.
        </p>
        {notice && <p className="m-0 rounded bg-emerald-50 px-2 py-1 text-emerald-800">{notice}</p>}
        {error && <p className="m-0 rounded bg-amber-50 px-2 py-1 text-amber-900">{error}</p>}
        <div>
          <h3 className="m-0 text-sm font-semibold text-slate-800">Data in use now</h3>
          <p className="m-0" data-testid="refdata-in-use">
            {inForce.bundleId} {inForce.bundleVersion} · tax year {inForce.taxYear} · built{' '}
            {formatDisplayDate(inForce.builtOn.slice(0, 10))}
          </p>
        </div>
        <div>
          <h3 className="m-0 text-sm font-semibold text-slate-800">Waiting to be activated</h3>
          {staged ? (
            <div className="space-y-1">
              <p className="m-0" data-testid="refdata-staged">
                {staged.bundleId} {staged.bundleVersion} · tax year {staged.taxYear}
              </p>
              <p className="m-0 text-xs text-slate-600">
                {origin ? (
                  <>
                    From <strong>{origin.host}</strong> (<span className="font-mono break-all">{origin.url}</span>)
                  </>
                ) : (
                  'Where this bundle came from is not recorded.'
                )}{' '}
                · fingerprint <span className="font-mono">{shortFingerprint(core, staged.fingerprint)}</span>.{' '}
                {origin
                  ? 'Activate it only if you trust that host'
                  : 'Activate it only if you trust where it came from'}
                : the app will use whatever figures it holds.
              </p>
              <div className="flex gap-2">
                <button type="button" className={BUTTON} disabled={busy} onClick={review}>
                  Review impact
                </button>
                <button type="button" className={BUTTON} disabled={busy} onClick={() => setConfirming('activate')}>
                  Activate
                </button>
                <button type="button" className={BUTTON} disabled={busy} onClick={() => setConfirming('discard')}>
                  Discard
                </button>
              </div>
            </div>
          ) : (
            <div className="space-y-1">
              <p className="m-0">
                Nothing is staged. When an update is loaded it appears here first, and stays out of your plan until you
                activate it.
              </p>
              <button type="button" className={BUTTON} disabled={busy} onClick={() => void fetchUpdate()}>
                Check for a published update
              </button>
              <p className="m-0 text-xs text-slate-500">
                Fetches from the URL set on the Taxes screen and stages it here. Nothing about your plan is sent, and
                nothing changes until you activate it.
              </p>
            </div>
          )}
        </div>
        {reviewStale && (
          <p className="m-0 text-amber-800" data-testid="refdata-impact-stale">
            The plan or the reference data in force changed since the review, so what it found is no longer shown.
            Review the impact again before activating.
          </p>
        )}
        {impact && (
          <div className="space-y-2 rounded-md border border-slate-200 bg-slate-50 p-3" data-testid="refdata-impact">
            <h3 className="m-0 text-sm font-semibold text-slate-800">What this means for your plan</h3>
            {impact.movedOutcomes.length === 0 ? (
              <p className="m-0">Nothing you look at moves by enough to report. {impact.floor.rationale}</p>
            ) : (
              <ul className="m-0 list-disc pl-5">
                {impact.movedOutcomes.map((o) => (
                  <li key={o}>{o}</li>
                ))}
              </ul>
            )}
            <h4 className="m-0 text-sm font-semibold text-slate-800">Changes that affect you</h4>
            {affecting.length === 0 ? (
              <p className="m-0">None.</p>
            ) : (
              <ul className="m-0 list-disc pl-5 font-mono text-xs">
                {affecting.slice(0, 50).map((c) => (
                  <li key={c.path}>{c.comment}</li>
                ))}
              </ul>
            )}
            <button
              type="button"
              className="border-0 bg-transparent p-0 text-sm text-sky-700"
              aria-expanded={showOthers}
              onClick={() => setShowOthers(!showOthers)}
            >
              {showOthers ? '▼' : '▶'} Changes that do not affect this plan ({others.length})
            </button>
            {showOthers && (
              <ul className="m-0 list-disc pl-5 font-mono text-xs">
                {others.slice(0, 100).map((c) => (
                  <li key={c.path}>
                    {c.comment} — {c.impactClass}
                  </li>
                ))}
              </ul>
            )}
          </div>
        )}
        <div className="space-y-1">
          <h3 className="m-0 text-sm font-semibold text-slate-800">History</h3>
          <button type="button" className={BUTTON} disabled={busy} onClick={() => setConfirming('rollback')}>
            Put the previous data back
          </button>
          {log.length === 0 ? (
            <p className="m-0">No reference-data changes have been activated on this machine.</p>
          ) : (
            <ul className="m-0 list-disc pl-5 text-xs">
              {historyLines(log).map((line, i) => (
                <li key={i}>{line}</li>
              ))}
            </ul>
          )}
        </div>
      </div>
      {confirming && (
        <ConfirmModal
          {...CONFIRMATIONS[confirming]}
          onConfirm={() => void { activate, discard, rollback: putBack }[confirming]()}
          onCancel={() => setConfirming(null)}
        />
      )}
    </SectionPanel>
  );
}
