// Quick balance entry: every investment balance brought up to date with one shared date,
// and a paste box that applies only the statement lines it can match with certainty.
// Each applied investment balance is also kept as a dated snapshot of its history.
import { useState } from 'react';
import { BreadcrumbLink, CommonScreenHeader, LearnMore, SectionPanel } from '../../components';
import { todayIsoDate } from '../../app/dates';
import { parseNumberInput } from '../../core/engine';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { BUCKET_LABELS } from './accountLabels';
import { DateField, NumberField } from './fields';
import { formatCompactMoney, wholeDollars } from './format';
import {
  applyMatches,
  daysSince,
  MATCH_MESSAGES,
  matchLine,
  oldestLatestSnapshot,
  readPastedText,
  saveTyped,
  targetsOf,
} from './quickEntry';

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

function Delta({ d }: { d: number }) {
  if (d === 0) return <span className="text-slate-400">—</span>;
  return (
    <span className={d > 0 ? 'text-emerald-700' : 'text-red-700'}>
      {d > 0 ? '+' : '−'}
      {formatCompactMoney(Math.abs(d))}
    </span>
  );
}

export default function QuickEntryScreen() {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const [openedAt] = useState(() => new Date());
  const [asOf, setAsOf] = useState(() => todayIsoDate());
  const [typed, setTyped] = useState<Record<string, number>>({});
  const [pasted, setPasted] = useState('');
  const [savedCount, setSavedCount] = useState<number | null>(null);

  const accounts = plan.investments;
  const typedOf = (id: string, balance: number) => typed[id] ?? balance;
  const changedRows = accounts.filter((a) => typedOf(a.id, a.balance) !== a.balance);
  const total = accounts.reduce((s, a) => s + a.balance, 0);
  const newTotal = accounts.reduce((s, a) => s + typedOf(a.id, a.balance), 0);
  const oldest = oldestLatestSnapshot(accounts);
  const withoutHistory = accounts.filter((a) => a.balanceHistory.length === 0).length;

  const parse = (text: string) => parseNumberInput(core, text);
  const lines = pasted.trim() ? readPastedText(pasted, parse) : [];
  const targets = targetsOf(plan.cashAccounts, plan.investments);
  const matches = lines.map((l) => matchLine(l, targets));
  const usable = matches.filter((m) => m.kind === 'matched').length;

  const save = () => {
    const full = Object.fromEntries(accounts.map((a) => [a.id, typedOf(a.id, a.balance)]));
    const { changed } = saveTyped(core, accounts, full, asOf);
    updatePlan((p) => ({ ...p, investments: saveTyped(core, p.investments, full, asOf).investments }));
    setTyped({});
    setSavedCount(changed);
  };
  const apply = () => {
    const today = todayIsoDate();
    const { changed } = applyMatches(core, plan.cashAccounts, plan.investments, matches, today);
    if (changed === 0) return;
    updatePlan((p) => {
      const r = applyMatches(core, p.cashAccounts, p.investments, matches, today);
      return { ...p, cashAccounts: r.cash, investments: r.investments };
    });
    setPasted('');
    setTyped({});
    setSavedCount(changed);
  };

  return (
    <div className="take2-workspace-screen" data-route="/quick-entry">
      <CommonScreenHeader
        eyebrow="Plan / Balances"
        heading={<span data-training-id="training-quick-entry-heading">Quick entry</span>}
        question="Which account balances need to be brought up to date?"
        summary="Update every investment balance with one shared date. Tax treatment, ownership, allocation, and contribution settings remain unchanged."
        actions={
          <BreadcrumbLink to="/assets" className="text-xs font-semibold text-emerald-800">
            Open Assets & accounts
          </BreadcrumbLink>
        }
        metrics={[
          {
            label: 'Oldest balance on file',
            value: oldest ? `${daysSince(oldest, openedAt)} days` : 'Not recorded',
            detail: oldest ?? 'The first save will start account history',
          },
          {
            label: 'Accounts to review',
            value: accounts.length,
            detail:
              accounts.length === 0
                ? 'add an account first'
                : withoutHistory === 0
                  ? 'every account has dated history'
                  : `${withoutHistory} without a dated balance`,
          },
          {
            label: 'Balance currently modeled',
            value: formatCompactMoney(total),
            detail: 'before any changes entered below',
          },
        ]}
      />
      <div className="mt-3 flex flex-col gap-3">
        {savedCount !== null && (
          <p role="status" className="m-0 text-sm text-emerald-800">
            Saved {plural(savedCount, 'balance', 'balances')}.{' '}
            <BreadcrumbLink to="/assets" className="font-semibold underline">
              See them on Assets
            </BreadcrumbLink>
            , or keep going below.
          </p>
        )}
        {accounts.length === 0 ? (
          <p className="m-0 text-sm text-slate-500">
            No investment accounts yet — add one first, then use quick entry to update balances.
          </p>
        ) : (
          <SectionPanel title="Balances" data-training-id="training-quick-entry-table">
            <div className="mb-3 flex items-end gap-3">
              <p className="m-0 flex-1 text-sm text-slate-600">
                Type each account's balance from its latest statement; every changed balance is recorded as of the date
                on the right.
              </p>
              <label className="text-xs font-semibold text-slate-600">
                As of
                <DateField
                  aria-label="As-of date for all new balances"
                  data-training-id="training-quick-entry-asof"
                  value={asOf}
                  onCommit={(d) => setAsOf(d ?? todayIsoDate())}
                />
              </label>
            </div>
            <table className="w-full text-sm tabular-nums">
              <thead>
                <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                  <th className="py-1 font-semibold">Account</th>
                  <th className="py-1 text-right font-semibold">Current balance</th>
                  <th className="py-1 text-right font-semibold">Last recorded</th>
                  <th className="py-1 text-right font-semibold">New balance</th>
                  <th className="py-1 text-right font-semibold">Δ</th>
                </tr>
              </thead>
              <tbody>
                {accounts.map((a) => {
                  const v = typedOf(a.id, a.balance);
                  return (
                    <tr key={a.id} className={`border-b border-slate-100 ${v !== a.balance ? 'bg-emerald-50' : ''}`}>
                      <td className="py-1">
                        <div>{a.description || 'Unnamed account'}</div>
                        <div className="text-xs text-slate-500">{BUCKET_LABELS[a.bucket] ?? a.bucket}</div>
                      </td>
                      <td className="py-1 text-right">{wholeDollars(a.balance)}</td>
                      <td className="py-1 text-right">{a.balanceHistory.at(-1)?.date ?? '—'}</td>
                      <td className="py-1 text-right">
                        <span className="inline-flex items-center gap-1">
                          $
                          <NumberField
                            className="w-32 rounded-md border border-slate-300 px-2 py-0.5 text-right text-sm"
                            aria-label={`New balance for ${a.description || 'account'}`}
                            min={0}
                            step={0.01}
                            decimals={2}
                            blank={0}
                            value={v}
                            onCommit={(n) => setTyped((t) => ({ ...t, [a.id]: n ?? 0 }))}
                          />
                        </span>
                      </td>
                      <td className="py-1 text-right">
                        <Delta d={v - a.balance} />
                      </td>
                    </tr>
                  );
                })}
                <tr className="font-semibold">
                  <td className="py-1">Total</td>
                  <td className="py-1 text-right">{wholeDollars(total)}</td>
                  <td />
                  <td className="py-1 text-right">{wholeDollars(newTotal)}</td>
                  <td className="py-1 text-right">
                    <Delta d={newTotal - total} />
                  </td>
                </tr>
              </tbody>
            </table>
            <div className="mt-3 flex items-center gap-3">
              <span className="text-sm text-slate-600">
                {changedRows.length === 0
                  ? 'No changes yet'
                  : `${plural(changedRows.length, 'account', 'accounts')} will be updated`}
              </span>
              <button
                type="button"
                data-training-id="training-quick-entry-save"
                disabled={changedRows.length === 0}
                className="rounded-md bg-emerald-700 px-3 py-1 text-sm font-semibold text-white disabled:opacity-50"
                onClick={save}
              >
                Save {plural(changedRows.length, 'balance', 'balances')}
              </button>
            </div>
          </SectionPanel>
        )}
        <SectionPanel
          title="Paste from a statement"
          hint="Paste account names and balances; nothing changes until you press Apply."
          data-training-id="training-statement-import"
          help={
            <LearnMore title="What this will and will not do">
              <p>
                Each line needs an account's name and one amount. A line is applied only when its name fits exactly one
                account of this plan and its amount can be read only one way.
              </p>
              <p>
                Lines that fit more than one account, name none, or hold several numbers are listed with the reason and
                left alone — nothing is guessed.
              </p>
              <p>
                Investment balances applied here are also recorded as today's snapshot in the account's history; cash
                accounts only take the new balance.
              </p>
            </LearnMore>
          }
        >
          <textarea
            rows={5}
            spellCheck={false}
            aria-label="Paste account names and balances"
            data-training-id="training-statement-import-input"
            className="w-full rounded-md border border-slate-300 px-2 py-1 font-mono text-sm"
            placeholder={'Joint Brokerage\t125,000\nRoth IRA\t48,250.10'}
            value={pasted}
            onChange={(e) => setPasted(e.target.value)}
          />
          {lines.length > 0 && (
            <>
              <table className="mt-2 w-full text-sm" data-testid="paste-preview">
                <thead>
                  <tr className="border-b border-slate-200 text-left text-xs text-slate-500">
                    <th className="py-1 font-semibold">Pasted</th>
                    <th className="py-1 font-semibold">Account</th>
                    <th className="py-1 text-right font-semibold">Now</th>
                    <th className="py-1 text-right font-semibold">Becomes</th>
                  </tr>
                </thead>
                <tbody>
                  {lines.map((l, i) => {
                    const m = matches[i];
                    return (
                      <tr key={i} className="border-b border-slate-100">
                        <td className="py-1 font-mono text-xs">{l.raw}</td>
                        {m.kind === 'matched' ? (
                          <>
                            <td className="py-1">{m.target.description}</td>
                            <td className="py-1 text-right">{wholeDollars(m.target.balance)}</td>
                            <td className="py-1 text-right">{wholeDollars(m.amount)}</td>
                          </>
                        ) : (
                          <td colSpan={3} className="py-1 text-xs text-amber-800">
                            {m.kind === 'ambiguous'
                              ? `Fits more than one account (${m.candidates.map((c) => c.description).join(', ')}) — nothing changed.`
                              : MATCH_MESSAGES[m.kind === 'unmatched' ? 'unmatched' : m.problem]}
                          </td>
                        )}
                      </tr>
                    );
                  })}
                </tbody>
              </table>
              <div className="mt-2 flex items-center gap-3">
                <button
                  type="button"
                  data-training-id="training-statement-import-apply"
                  disabled={usable === 0}
                  className="rounded-md bg-emerald-700 px-3 py-1 text-sm font-semibold text-white disabled:opacity-50"
                  onClick={apply}
                >
                  {usable === 0 ? 'Nothing to apply' : `Apply ${plural(usable, 'balance', 'balances')}`}
                </button>
                {usable < lines.length && (
                  <span className="text-xs text-slate-500">
                    {lines.length - usable} of {lines.length} lines will not be used.
                  </span>
                )}
              </div>
            </>
          )}
        </SectionPanel>
      </div>
    </div>
  );
}
