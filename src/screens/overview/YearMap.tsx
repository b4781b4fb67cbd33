// The overview's summary and map of one year: the core's nine boxes, their items and
// an inspector that says what stands behind a figure and where it is changed.
import { useEffect, useState } from 'react';
import { Link } from 'react-router';
import type { MapLeaf, YearView, YearViewNode } from '../../core/reports';
import { usePinToMeeting } from '../workspace/usePinToMeeting';
import { YearTiles } from './PlanSummary';
import { QuickEditPanel } from './QuickEditPanel';
import { filterLeavesByOwner, type MilestoneLight, type OwnerFilter } from './zazeraz';

const NO_IDS: ReadonlySet<string> = new Set();

export interface MoneyText {
  /** A balance or whole-year figure. */
  whole: (v: number) => string;
  /** A flow: per month when that control is on. */
  flow: (v: number) => string;
}

type BoxKey =
  'income' | 'savings' | 'withdrawals' | 'spending' | 'taxes' | 'assets' | 'liabilities' | 'protection' | 'legacy';

const LEFT: BoxKey[] = ['income', 'savings', 'withdrawals', 'spending', 'taxes'];
const RIGHT: BoxKey[] = ['assets', 'liabilities', 'protection', 'legacy'];

const TINTS: Record<BoxKey, string> = {
  savings: 'border-sky-300 bg-sky-50',
  income: 'border-blue-300 bg-blue-50',
  withdrawals: 'border-indigo-300 bg-indigo-50',
  spending: 'border-orange-300 bg-orange-50',
  taxes: 'border-amber-300 bg-amber-50',
  assets: 'border-green-300 bg-green-50',
  liabilities: 'border-rose-300 bg-rose-50',
  protection: 'border-yellow-300 bg-yellow-50',
  legacy: 'border-teal-300 bg-teal-50',
};

const OWNER_ORDER = { primary: 0, spouse: 1, joint: 2 } as const;

function orderedLeaves(leaves: MapLeaf[]): MapLeaf[] {
  return [...leaves].sort(
    (a, b) => (a.who ? OWNER_ORDER[a.who] : 3) - (b.who ? OWNER_ORDER[b.who] : 3) || b.amount - a.amount,
  );
}

const isFlowBox = (key: BoxKey) => LEFT.includes(key);

export function YearSummary({ view, money, reinvested }: { view: YearView; money: MoneyText; reinvested: number }) {
  return (
    <div className="space-y-4">
      <YearTiles view={view} money={money} reinvested={reinvested} />
      <div className="grid gap-3 md:grid-cols-3">
        {[...LEFT, ...RIGHT].map((key) => {
          const box = view[key];
          if (key === 'savings' && box.rows.length === 0) return null;
          const text = isFlowBox(key) ? money.flow : money.whole;
          return (
            <table
              key={key}
              className="w-full rounded border border-slate-200 bg-white text-sm"
              data-testid={`zazeraz-box-${key}`}
            >
              <caption className="px-2 py-1 text-left font-semibold text-slate-800">
                {box.title}
                {key !== 'protection' && (
                  <span className="float-right" data-testid="zazeraz-box-total">
                    {text(box.total)}
                  </span>
                )}
              </caption>
              <tbody>
                {box.rows
                  .filter((r) => Math.abs(r.amount) >= 0.005)
                  .map((r) => (
                    <tr key={r.label} className="border-t border-slate-100">
                      <td className="px-2 py-0.5 text-slate-600">{r.label}</td>
                      <td className="px-2 py-0.5 text-right tabular-nums">{text(r.amount)}</td>
                    </tr>
                  ))}
              </tbody>
            </table>
          );
        })}
      </div>
    </div>
  );
}

export function YearMap(p: {
  view: YearView;
  money: MoneyText;
  depth: 'summary' | 'detail' | 'full';
  activeLabels: Set<string>;
  readOnly: boolean;
  footnote: string;
  /** The boxes and records the milestone pointed at lights. */
  lit?: MilestoneLight;
  /** An amount of a year in the dollars the screen shows. */
  shown?: (amount: number, year: number) => number;
}) {
  const { view, money } = p;
  const litIds = p.lit?.ids ?? NO_IDS;
  const isLit = (l: MapLeaf) => Boolean(l.source.id) && litIds.has(l.source.id ?? '');
  const [owner, setOwner] = useState<OwnerFilter>(null);
  const [inspected, setInspectedState] = useState<{ leaf: MapLeaf; box: YearViewNode; text: string } | null>(null);
  const [editing, setEditingState] = useState<{ leaf: MapLeaf; key: number } | null>(null);
  const setInspected = (t: { leaf: MapLeaf; box: YearViewNode; text: string } | null) => {
    setEditingState(null);
    setInspectedState(t);
  };
  const setEditing = (leaf: MapLeaf | null) => {
    setInspectedState(null);
    setEditingState(leaf ? { leaf, key: Date.now() } : null);
  };
  const people = view.people;
  const showSavings = view.savings.rows.some((r) => p.activeLabels.has(r.label));

  const card = (key: BoxKey) => {
    const box = view[key];
    const text = isFlowBox(key) ? money.flow : money.whole;
    const shown =
      p.depth === 'summary'
        ? []
        : orderedLeaves(
            filterLeavesByOwner(
              p.depth === 'full' ? box.leaves : box.leaves.filter((l) => Math.abs(l.amount) >= 0.005 || isLit(l)),
              owner,
            ).leaves,
          );
    return (
      <section
        key={key}
        aria-label={box.title}
        className={`rounded-lg border p-3 ${TINTS[key]} ${p.lit?.nodes.has(key) ? 'ring-2 ring-amber-500' : ''}`}
        data-testid={`zazeraz-node-${key}`}
        data-lit={p.lit?.nodes.has(key) ? 'true' : undefined}
      >
        <header className="flex items-baseline justify-between gap-2">
          <h3 className="m-0 text-sm font-semibold text-slate-800">
            {box.title}{' '}
            {box.findings.critical > 0 && (
              <span className="rounded-full bg-red-600 px-1.5 text-xs text-white">{box.findings.critical}</span>
            )}{' '}
            {box.findings.warning > 0 && (
              <span className="rounded-full bg-amber-500 px-1.5 text-xs text-white">{box.findings.warning}</span>
            )}
          </h3>
          <span className="flex items-baseline gap-2">
            {key !== 'protection' && <strong className="tabular-nums">{text(box.total)}</strong>}
            <Link
              to={box.route}
              aria-label={`Open ${box.routeLabel}`}
              title={`Open ${box.routeLabel} — where you change this`}
              className="text-teal-700"
            >
              ↗
            </Link>
          </span>
        </header>
        {key === 'taxes' && <TaxNote box={box} money={money} />}
        {shown.length === 0 ? (
          <p className="m-0 mt-1 text-xs text-slate-500">
            {p.depth === 'summary' ? 'Summary' : 'Shown this year'}{' '}
            {key === 'protection'
              ? `${box.rows.filter((r) => Math.abs(r.amount) >= 0.005).length || box.rows.length} items`
              : text(box.total)}
          </p>
        ) : (
          <ul className="m-0 mt-1 list-none space-y-0.5 p-0">
            {shown.map((l, i) => (
              <li key={`${l.label}-${i}`} className="flex items-center gap-1">
                <button
                  type="button"
                  className={`flex w-full items-center justify-between gap-2 rounded px-1 text-left text-xs hover:bg-white ${
                    isLit(l) ? 'ring-2 ring-amber-500' : ''
                  }`}
                  aria-label={`${l.label} — inspect map item`}
                  title={
                    l.source.quickEdit === 'routeOnly' && l.source.reason
                      ? `${l.label} — inspect. ${l.source.reason}`
                      : `${l.label} — inspect`
                  }
                  onClick={() => setInspected({ leaf: l, box, text: text(l.amount) })}
                >
                  <span className="flex items-center gap-1">
                    {l.who && l.whoName && (
                      <span
                        className={`inline-flex h-4 w-4 items-center justify-center rounded-full text-[10px] text-white ${
                          l.who === 'primary' ? 'bg-blue-600' : l.who === 'spouse' ? 'bg-purple-600' : 'bg-slate-500'
                        }`}
                        aria-hidden
                      >
                        {l.whoName.charAt(0)}
                      </span>
                    )}
                    {l.label}
                  </span>
                  <span className="tabular-nums">{text(l.amount)}</span>
                </button>
                {l.source.quickEdit === 'available' && !p.readOnly && (
                  <button
                    type="button"
                    className="rounded px-1 text-xs text-teal-700 hover:bg-white"
                    aria-label={`Quick edit ${l.label}`}
                    title={`Quick edit ${l.label}`}
                    data-training-id="training-oneview-quick-edit"
                    onClick={() => setEditing(l)}
                  >
                    ✎
                  </button>
                )}
              </li>
            ))}
          </ul>
        )}
      </section>
    );
  };

  return (
    <div className="space-y-3">
      {people.length === 2 && (
        <div className="flex flex-wrap items-center gap-2 text-sm" data-training-id="training-oneview-owner-filter">
          <span>Show:</span>
          {(
            [
              [null, 'Everyone'],
              ['primary', people[0].name],
              ['spouse', people[1].name],
              ['joint', 'Joint only'],
            ] as const
          ).map(([who, label]) => (
            <button
              key={label}
              type="button"
              aria-pressed={owner === who}
              className={`rounded border px-2 py-0.5 ${owner === who ? 'border-teal-600 bg-teal-50' : 'border-slate-300 bg-white'}`}
              onClick={() => setOwner(who)}
            >
              {label}
            </button>
          ))}
          {owner && (
            <span className="text-xs text-slate-600">
              {owner === 'joint' ? 'Jointly held items only.' : 'Their own and jointly held items.'} Spending, taxes and
              debts belong to the household and are not shown here.
            </span>
          )}
        </div>
      )}
      <div className="grid gap-3 lg:grid-cols-[1fr_auto_1fr]">
        <div className="space-y-3">{LEFT.filter((k) => k !== 'savings' || showSavings).map(card)}</div>
        <div
          className="self-center rounded-lg border border-slate-300 bg-white p-3 text-center text-sm"
          data-testid="zazeraz-household"
        >
          <div className="font-semibold">{view.year}</div>
          {people.map((person) => (
            <div key={person.name}>
              {person.name} · {person.age}
            </div>
          ))}
          {(view.household.critical > 0 || view.household.warning > 0) && (
            <div className="mt-1 text-xs text-amber-800">
              {[
                view.household.critical ? `${view.household.critical} critical` : '',
                view.household.warning ? `${view.household.warning} to review` : '',
              ]
                .filter(Boolean)
                .join(' · ')}{' '}
              about the plan itself
            </div>
          )}
        </div>
        <div className="space-y-3">{RIGHT.map(card)}</div>
      </div>
      {inspected && (
        <Inspector
          target={inspected}
          year={view.year}
          readOnly={p.readOnly}
          close={() => setInspected(null)}
          quickEdit={() => setEditing(inspected.leaf)}
        />
      )}
      {editing && !p.readOnly && (
        <QuickEditPanel
          key={editing.key}
          leaf={editing.leaf}
          view={view}
          shown={p.shown}
          close={() => setEditing(null)}
        />
      )}
      <p
        className="m-0 text-xs text-slate-500"
        title="Assets and liabilities are end-of-year; income, spending and taxes are the year's flows. Rows are the ones this plan uses at some point — a $0 line means that year, not never."
      >
        {p.footnote}
      </p>
    </div>
  );
}

function TaxNote({ box, money }: { box: YearViewNode; money: MoneyText }) {
  const pct = (r: number) => `${Math.round(r * 100)}%`;
  if (box.conversion) {
    const c = box.conversion;
    return (
      <p className="m-0 text-xs text-slate-600">
        {c.room === null
          ? `Converted ${money.whole(c.converted)} — the target bracket is the top one and has no ceiling to fill.`
          : `Converted ${money.whole(c.converted)} of the ${money.whole(c.room)} of room below the ${c.ceiling}.`}
      </p>
    );
  }
  if (box.bracket) {
    const b = box.bracket;
    return b.room === null ? (
      <p
        className="m-0 text-xs text-slate-600"
        title="The next ordinary dollar is taxed at the top bracket's rate, with no ceiling above it."
      >
        Next dollar: {pct(b.marginalRate)} (top bracket)
      </p>
    ) : (
      <p
        className="m-0 text-xs text-slate-600"
        title="Ordinary income that still fits under this bracket's ceiling this year."
      >
        {money.whole(b.room)} fits under the {pct(b.marginalRate)} bracket
      </p>
    );
  }
  return null;
}

function Inspector({
  target,
  year,
  readOnly,
  close,
  quickEdit,
}: {
  target: { leaf: MapLeaf; box: YearViewNode; text: string };
  year: number;
  readOnly: boolean;
  close: () => void;
  quickEdit: () => void;
}) {
  const { leaf, box, text } = target;
  const s = leaf.source;
  const editable = s.quickEdit === 'available';
  const note = editable
    ? readOnly
      ? 'Quick edit is hidden while presenting or while a saved what-if is showing. Open the workroom for the full record, or switch back to advisor work on the plan.'
      : s.editorRest
        ? `This leaf names one clear plan record. Quick edit handles the safe fields here; ${s.editorLabel ?? box.routeLabel} keeps ${s.editorRest}.`
        : 'This leaf names one clear plan record, so it can be changed here or opened in its owning workroom.'
    : (s.reason ?? 'This is a result or category, so open its workroom to see what drives it.');
  const to = leaf.to ?? (leaf.anchorId ? `${box.route}#${leaf.anchorId}` : box.route);
  const toLabel = leaf.toLabel ?? s.editorLabel ?? box.routeLabel;
  const meeting = usePinToMeeting();
  const [pinned, setPinned] = useState<string | null>(null);
  const pinKey = `${s.id ?? leaf.label}|${text}`;
  useEffect(() => {
    if (pinned === null) return;
    const t = window.setTimeout(() => setPinned(null), 1800);
    return () => window.clearTimeout(t);
  }, [pinned]);
  const pin = async () => {
    const input = meeting.currentViewInput(`${leaf.label}: ${text} in ${year}`);
    if (input && (await meeting.pin(input))) setPinned(pinKey);
  };
  return (
    <section
      role="dialog"
      aria-label={`${leaf.label} inspector`}
      className="rounded-lg border border-slate-300 bg-white p-4 text-sm shadow-lg"
      data-testid="zazeraz-inspector"
    >
      <div className="flex items-center justify-between">
        <div>
          <div className="text-xs text-slate-500">Map item inspector</div>
          <strong>{leaf.label}</strong>
        </div>
        <button type="button" aria-label="Close inspector" onClick={close}>
          Close
        </button>
      </div>
      <dl className="my-2 grid grid-cols-2 gap-2 md:grid-cols-4">
        <div>
          <dt className="text-xs text-slate-500">Shown in {year}</dt>
          <dd className="m-0">{text}</dd>
        </div>
        <div>
          <dt className="text-xs text-slate-500">Owner</dt>
          <dd className="m-0">{leaf.whoName ?? 'Household'}</dd>
        </div>
        <div>
          <dt className="text-xs text-slate-500">Source</dt>
          <dd className="m-0">{s.kind}</dd>
        </div>
        <div>
          <dt className="text-xs text-slate-500">Quick edit</dt>
          <dd className="m-0">{editable && !readOnly ? 'Available' : 'Not available here'}</dd>
        </div>
      </dl>
      <p className="m-0 text-slate-600">{note}</p>
      <div className="mt-2 flex items-center gap-3">
        {editable && !readOnly && (
          <button
            type="button"
            className="rounded border border-teal-600 px-2 py-0.5 text-teal-800"
            onClick={quickEdit}
          >
            Quick edit
          </button>
        )}
        <Link to={to} className="text-teal-700 hover:underline">
          Open {toLabel}
        </Link>
        {meeting.available && (
          <button type="button" className="rounded border border-slate-300 px-2 py-0.5" onClick={() => void pin()}>
            {pinned === pinKey ? 'Added ✓' : 'Pin to Meeting'}
          </button>
        )}
      </div>
    </section>
  );
}
