// The Connections tab's connected accounts: what an institution reports for the
// household (connect-snapshot.json, delivered by a balance feed outside this program)
// and which line of the open plan each account is (connect-match.json). The adviser
// confirms, confirms again, clears or adds; each change writes the match file and both
// files are read again. While the match file cannot be read nothing can be changed.
import { forwardRef, useCallback, useEffect, useMemo, useState } from 'react';
import { logRecovered } from '../../app/diagnostics';
import type { VelCore } from '../../core';
import {
  CONNECT_KIND_LABELS,
  clearConnectMatch,
  confirmConnectMatch,
  connectKindFit,
  connectMatchState,
  investmentFromConnectedAccount,
  planAccountsForMatching,
  randomIdSuffix,
  suggestPlanAccounts,
  type ConnectAccount,
  type ConnectMatch,
  type PlanAccountForMatching,
} from '../../core/connect';
import type { Plan } from '../../core/generated/plan';
import {
  messageOf,
  readConnectPanel,
  saveConnectMatch,
  type ConnectPanelRead,
  type PracticeFileAccess,
} from '../../storage/practice';
import { formatCurrency } from '../results/format';

const BTN =
  'rounded-md border border-slate-300 bg-white px-2.5 py-1 text-xs text-slate-700 hover:bg-slate-50 disabled:opacity-50';

export interface ConnectedAccountsPanelProps {
  core: VelCore;
  workspace: string;
  clientDir: string;
  fs: PracticeFileAccess;
  /** The open plan (this client's). */
  plan: Plan | null;
  /** Appends an account to the open plan. */
  updatePlan: (updater: (plan: Plan) => Plan) => void;
  /** Today as "YYYY-MM-DD"; defaults to the local date. */
  today?: () => string;
}

function localToday(): string {
  const d = new Date();
  const two = (n: number) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

function localDateTime(iso: string): string {
  const d = new Date(iso);
  return Number.isNaN(d.getTime()) ? iso : d.toLocaleString();
}

function accountName(a: ConnectAccount): string {
  return `${a.institution} — ${CONNECT_KIND_LABELS[a.kind]}${a.mask ? ` ending ${a.mask}` : ''}`;
}

const optionText = (p: PlanAccountForMatching, suggested: boolean) =>
  `${p.label} — ${CONNECT_KIND_LABELS[p.kind]}, ${formatCurrency(p.balance)}${suggested ? ' (suggested)' : ''}`;

export const ConnectedAccountsPanel = forwardRef<HTMLElement, ConnectedAccountsPanelProps>(
  function ConnectedAccountsPanel({ core, workspace, clientDir, fs, plan, updatePlan, today = localToday }, ref) {
    const [read, setRead] = useState<ConnectPanelRead | null>(null);
    const [loadFailure, setLoadFailure] = useState<string | null>(null);
    const [generation, setGeneration] = useState(0);
    const [saveError, setSaveError] = useState<string | null>(null);
    const [busy, setBusy] = useState(false);
    const [chosen, setChosen] = useState<Record<string, string>>({});

    useEffect(() => {
      let live = true;
      readConnectPanel(core, workspace, clientDir, fs).then(
        (r) => {
          if (!live) return;
          setRead(r);
          setLoadFailure(null);
        },
        (e: unknown) => {
          if (!live) return;
          logRecovered('connectAccounts.load', e);
          setRead(null);
          setLoadFailure(messageOf(e));
        },
      );
      return () => {
        live = false;
      };
    }, [core, workspace, clientDir, fs, generation]);

    const planAccounts = useMemo(() => (plan ? planAccountsForMatching(core, plan) : null), [core, plan]);

    const rows = useMemo(() => {
      if (read?.kind !== 'read') return [];
      const matchedIds = read.match.matches.map((m) => m.planAccountId);
      return read.snapshot.accounts.map((account) => {
        const state = connectMatchState(core, account, read.match);
        const suggestions = planAccounts ? suggestPlanAccounts(core, account, planAccounts, matchedIds) : [];
        const fit = connectKindFit(core, account, planAccounts);
        const planLabel = (id: string | undefined) =>
          planAccounts?.find((p) => p.id === id)?.label ?? 'a plan account no longer in the plan';
        return { account, state, suggestions, fit, planLabel };
      });
    }, [core, read, planAccounts]);

    const apply = useCallback(
      async (change: (match: ConnectMatch) => ConnectMatch) => {
        if (read?.kind !== 'read') return;
        setBusy(true);
        setSaveError(null);
        try {
          await saveConnectMatch(core, workspace, clientDir, fs, change(read.match), read.matchError);
        } catch (e) {
          logRecovered('connectAccounts.save', e);
          setSaveError(messageOf(e));
        } finally {
          setBusy(false);
          setGeneration((g) => g + 1);
        }
      },
      [core, workspace, clientDir, fs, read],
    );

    const body = (() => {
      if (loadFailure)
        return (
          <p role="alert" className="m-0 text-sm text-red-800">
            {loadFailure}
          </p>
        );
      if (!read) return <p className="m-0 text-sm text-slate-600">Reading this client&apos;s folder…</p>;
      if (read.kind === 'none')
        return (
          <p className="m-0 text-sm text-slate-600">
            Nothing is connected for this household. This fills in when a connect-snapshot.json is delivered into their
            folder.
          </p>
        );
      if (read.kind === 'unreadable')
        return (
          <p role="alert" className="m-0 text-sm text-red-800">
            The connected-accounts file in this folder could not be read, so nothing is shown rather than a guess.{' '}
            {read.detail}
          </p>
        );
      const environment = read.snapshot.provenance?.environment ?? null;
      const locked = read.matchError !== null || busy;
      return (
        <>
          {environment !== 'production' && (
            <p
              className="m-0 rounded-md border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900"
              data-testid="connect-test-data"
            >
              Test data —{' '}
              {environment
                ? `from the ${environment} environment`
                : 'this file does not say which environment it came from'}
              . None of these balances are this household&apos;s money.
            </p>
          )}
          {read.matchError && (
            <p role="alert" className="m-0 text-sm text-red-800">
              The match file in this folder could not be read, so no confirmation can be saved until it is fixed or
              moved. {read.matchError}
            </p>
          )}
          <p className="m-0 text-sm text-slate-600">
            Captured {localDateTime(read.snapshot.capturedAt)}. Balances are as the institution reported them, not as of
            today. A match is proposed from kind and balance; nothing is applied until you confirm it.
          </p>
          <table className="w-full text-left text-sm" data-testid="connect-accounts">
            <thead>
              <tr className="border-b border-slate-200 text-xs text-slate-500">
                <th className="py-1 pr-2 font-medium">Connected account</th>
                <th className="py-1 pr-2 font-medium">Holds</th>
                <th className="py-1 pr-2 font-medium">In the plan</th>
                <th className="py-1 font-medium">
                  <span className="sr-only">Actions</span>
                </th>
              </tr>
            </thead>
            <tbody>
              {rows.map(({ account, state, suggestions, fit, planLabel }) => {
                const unmatched = state.state === 'unmatched';
                const holdable = !unmatched || fit.canHold;
                const inPlan =
                  state.state === 'matched'
                    ? `${planLabel(state.planAccountId)} — confirmed ${state.confirmedOn ?? ''}`
                    : state.state === 'reproposed'
                      ? `Looks like ${planLabel(state.planAccountId)}, which you matched on ${state.confirmedOn ?? ''}; its connection was renewed, so confirm it again.`
                      : !holdable
                        ? 'Not a plan account — the plan has no line for this kind.'
                        : state.because === 'evidence-changed'
                          ? 'Was matched, but the institution, kind or number changed — not matched now.'
                          : 'Not matched.';
                const options =
                  state.state === 'reproposed'
                    ? (planAccounts ?? []).filter((p) => p.id === state.planAccountId)
                    : suggestions;
                const picked = chosen[account.accountId] ?? options[0]?.id ?? '';
                const canAdd =
                  unmatched && state.because === 'never-matched' && suggestions.length === 0 && fit.bucket !== null;
                return (
                  <tr key={account.accountId} className="border-b border-slate-100 align-top" data-testid="connect-row">
                    <td className="py-1.5 pr-2">
                      <div>{accountName(account)}</div>
                      {account.name && <div className="text-xs text-slate-500">{account.name}</div>}
                    </td>
                    <td className="py-1.5 pr-2 tabular-nums">{formatCurrency(account.balance)}</td>
                    <td className="py-1.5 pr-2">{inPlan}</td>
                    <td className="py-1.5">
                      {state.state === 'matched' && (
                        <button
                          type="button"
                          className={BTN}
                          disabled={locked}
                          onClick={() => void apply((m) => clearConnectMatch(core, m, state.planAccountId ?? ''))}
                        >
                          Clear match
                        </button>
                      )}
                      {state.state !== 'matched' && holdable && (
                        <div className="flex flex-wrap items-center gap-1.5">
                          <select
                            aria-label={`Plan account for ${accountName(account)}`}
                            className="rounded-md border border-slate-300 px-1.5 py-0.5 text-xs"
                            value={picked}
                            disabled={locked || options.length === 0 || state.state === 'reproposed'}
                            onChange={(e) => setChosen((c) => ({ ...c, [account.accountId]: e.target.value }))}
                          >
                            {options.length === 0 && (
                              <option value="">
                                {plan ? 'Choose a plan account' : 'No plan open to match against'}
                              </option>
                            )}
                            {options.map((p, i) => (
                              <option key={p.id} value={p.id}>
                                {optionText(p, i === 0 && state.state !== 'reproposed')}
                              </option>
                            ))}
                          </select>
                          <button
                            type="button"
                            className={BTN}
                            disabled={locked || !picked}
                            onClick={() => void apply((m) => confirmConnectMatch(core, m, account, picked, today()))}
                          >
                            {state.state === 'reproposed' ? 'Confirm again' : 'Confirm'}
                          </button>
                          {canAdd && plan && (
                            <button
                              type="button"
                              className={BTN}
                              disabled={locked}
                              onClick={() => {
                                const inv = investmentFromConnectedAccount(
                                  core,
                                  account,
                                  randomIdSuffix(),
                                  new Date().toISOString(),
                                );
                                if (!inv) return;
                                updatePlan((p) => ({ ...p, investments: [...p.investments, inv] }));
                                void apply((m) => confirmConnectMatch(core, m, account, inv.id, today()));
                              }}
                            >
                              Add to plan
                            </button>
                          )}
                        </div>
                      )}
                    </td>
                  </tr>
                );
              })}
            </tbody>
          </table>
          {saveError && (
            <p role="alert" className="m-0 text-sm text-red-800">
              {saveError}
            </p>
          )}
        </>
      );
    })();

    return (
      <section
        ref={ref}
        id="connected-accounts"
        className="space-y-3 rounded-xl border border-slate-200 bg-white p-4"
        aria-label="Connected accounts"
      >
        <h2 className="m-0 text-base font-semibold text-slate-800">Connected accounts</h2>
        <p className="m-0 text-sm text-slate-600">
          What an institution reports for this household, and which line of the plan each one is.
        </p>
        {body}
      </section>
    );
  },
);
