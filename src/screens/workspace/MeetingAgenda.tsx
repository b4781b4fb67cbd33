// The meeting's agenda and material: the household's agenda items, pinned screens and
// the scenarios on the table in one running order the adviser arranges before the
// meeting, then presents. Every change is computed from the record as it stands inside
// its write lock, so another view's pin or note is never lost. Texts are drawn as text.
import { useEffect, useRef, useState, type FormEvent } from 'react';
import { Link } from 'react-router';
import type { VelCore } from '../../core';
import type { AgendaItem, ClientRecord, MeetingPin, ScenarioStackEntry } from '../../core/practice';
import * as rules from '../../core/practice';
import { reconcileWhatIfSelection } from '../../core/whatif';
import {
  carryOverUnreachedPins,
  coveredMeetingItems,
  meetingRunningOrder,
  sortStackByRunningOrder,
} from '../../core/workspace';
import { useCore } from '../../state/core';
import { agentDisplayName } from '../../storage/agentProfile';
import { logRecovered } from '../../storage/log';
import { mutateClientRecord } from '../../storage/practice';
import { AGENCY_WORKFLOW_UPDATED, announce, CLIENT_SESSION_UPDATED } from './events';
import { MeetingPresent } from './MeetingPresent';
import { isBuiltAddress } from '../practice/built';
import type { OpenHousehold } from './useOpenHousehold';
import { stackRevisionOf } from './useAgencyWorkflow';

const SCENARIO = 'scenario:';
const AUDIENCES: [MeetingPin['audience'], string][] = [
  ['advisor-only', 'Advisor only'],
  ['client-facing', 'Client-facing'],
  ['packet-eligible', 'Packet-eligible'],
];

interface WhatIfRef {
  id: string;
  name: string;
  changes: readonly unknown[];
}

/** The meeting's items as the record holds them: the running order, what was discussed and the lists behind them. */
export function agendaState(core: VelCore, record: ClientRecord | null, whatIfs: readonly WhatIfRef[]) {
  const list = <T,>(name: string) => rules.clientWorkListOf<T>(core, record, name);
  const agenda = list<AgendaItem>('agenda');
  const pins = list<MeetingPin>('pins');
  const stack = list<ScenarioStackEntry>('scenarioStack');
  const onTable = reconcileWhatIfSelection(
    core,
    stack,
    whatIfs.map((w) => w.id),
  ).filter((s) => s.enabled);
  const items = { agenda, pins, extraIds: onTable.map((s) => `${SCENARIO}${s.whatIfId}`) };
  const order = meetingRunningOrder(core, record, items);
  const covered = coveredMeetingItems(core, record, items);
  const coveredSet = new Set(covered);
  const carried = new Set(agenda.map((a) => a.fromPinId).filter(Boolean));
  return {
    agenda,
    pins,
    stack,
    items,
    order,
    covered,
    openAgenda: agenda.filter((a) => !a.done).length,
    prepared: (record as { preparedForReview?: unknown } | null)?.preparedForReview === true,
    uncarried: pins.filter((p) => !coveredSet.has(p.id) && !carried.has(p.id)).length,
  };
}

type Change = (current: ClientRecord | null, at: string) => Record<string, unknown>;

export function MeetingAgenda({
  household,
  record,
  loading,
  whatIfs,
}: {
  household: OpenHousehold;
  record: ClientRecord | null;
  loading: boolean;
  whatIfs: readonly WhatIfRef[];
}) {
  const core = useCore();
  const [presenting, setPresenting] = useState(false);
  const [saving, setSaving] = useState(false);
  const [saved, setSaved] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [draft, setDraft] = useState('');
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  useEffect(
    () => () => {
      if (timer.current) clearTimeout(timer.current);
    },
    [],
  );
  const { clientDir, fs } = household;

  if (!clientDir)
    return (
      <section
        id="meeting-agenda"
        aria-label="Meeting setup"
        className="rounded-lg border border-slate-200 bg-white p-4"
      >
        <h2 className="m-0 text-base font-semibold text-slate-800">Meeting setup</h2>
        <p className="m-0 text-sm text-slate-500">Open a household to prepare the meeting</p>
      </section>
    );

  const state = agendaState(core, record, whatIfs);
  const agendaById = new Map(state.agenda.map((a) => [a.id, a]));
  const pinById = new Map(state.pins.map((p) => [p.id, p]));
  const whatIfById = new Map(whatIfs.map((w) => [w.id, w]));
  const coveredSet = new Set(state.covered);

  const persist = async (change: Change) => {
    if (!fs) return false;
    setSaving(true);
    setError(null);
    try {
      await mutateClientRecord(core, clientDir, (current) => change(current, new Date().toISOString()), fs);
    } catch (e) {
      logRecovered('agencyWorkflow.ui.meetingAgenda', e);
      setError(e instanceof Error && e.message ? e.message : 'The household record could not be written.');
      setSaving(false);
      return false;
    }
    setSaving(false);
    setSaved(true);
    if (timer.current) clearTimeout(timer.current);
    timer.current = setTimeout(() => setSaved(false), 2000);
    announce(CLIENT_SESSION_UPDATED);
    announce(AGENCY_WORKFLOW_UPDATED);
    return true;
  };
  const now = (current: ClientRecord | null) => agendaState(core, current, whatIfs);

  const toggleCovered = (id: string) =>
    void persist((current) => {
      const c = now(current).covered;
      return { covered: c.includes(id) ? c.filter((x) => x !== id) : [...c, id] };
    });
  const toggleDone = (id: string) =>
    void persist((current) => ({
      agenda: now(current).agenda.map((a) => (a.id === id ? { ...a, done: !a.done } : a)),
    }));
  const setAudience = (id: string, audience: MeetingPin['audience']) =>
    void persist((current) => ({ pins: now(current).pins.map((p) => (p.id === id ? { ...p, audience } : p)) }));
  const move = (id: string, by: -1 | 1) =>
    void persist((current) => {
      const s = now(current);
      const order = [...s.order];
      const i = order.indexOf(id);
      const j = i + by;
      if (i < 0 || j < 0 || j >= order.length) return {};
      [order[i], order[j]] = [order[j], order[i]];
      return {
        runningOrder: order,
        scenarioStack: sortStackByRunningOrder(core, s.stack, order),
        scenarioStackRevision: stackRevisionOf(current) + 1,
      };
    });
  const remove = (id: string) =>
    void persist((current) => {
      const s = now(current);
      if (id.startsWith(SCENARIO)) {
        const whatIfId = id.slice(SCENARIO.length);
        return {
          scenarioStack: s.stack.map((e) => (e.whatIfId === whatIfId ? { ...e, enabled: false } : e)),
          scenarioStackRevision: stackRevisionOf(current) + 1,
        };
      }
      if (s.agenda.some((a) => a.id === id)) return { agenda: s.agenda.filter((a) => a.id !== id) };
      return { pins: s.pins.filter((p) => p.id !== id) };
    });
  const add = async (e: FormEvent) => {
    e.preventDefault();
    const text = draft.trim();
    if (!text) return;
    const ok = await persist((current, at) => ({
      agenda: [
        ...now(current).agenda,
        { id: crypto.randomUUID(), text, done: false, createdAt: at, createdBy: agentDisplayName() },
      ],
    }));
    if (ok) setDraft('');
  };
  const setPrepared = (value: boolean) => void persist(() => ({ preparedForReview: value }));
  const carry = () =>
    void persist((current, at) => {
      const s = now(current);
      return { agenda: carryOverUnreachedPins(core, s.agenda, s.pins, s.covered, at, agentDisplayName()) };
    });

  const status = (
    <>
      {error && (
        <div
          role="alert"
          className="flex items-start justify-between gap-2 rounded-md border border-red-200 bg-red-50 p-2 text-sm text-red-800"
        >
          <span>{error}</span>
          <button
            type="button"
            aria-label="Dismiss save error"
            className="text-xs underline"
            onClick={() => setError(null)}
          >
            Dismiss
          </button>
        </div>
      )}
      {saved && (
        <p role="status" className="m-0 text-xs font-semibold text-emerald-700">
          Saved
        </p>
      )}
    </>
  );

  if (presenting)
    return (
      <div id="meeting-agenda" className="space-y-2">
        <MeetingPresent household={household} record={record} whatIfs={whatIfs} onReturn={() => setPresenting(false)} />
        {status}
      </div>
    );

  return (
    <section
      id="meeting-agenda"
      aria-label="Agenda and meeting material"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
    >
      <div className="flex flex-wrap items-start justify-between gap-2">
        <div>
          <h2 className="m-0 text-base font-semibold text-slate-800">Agenda and meeting material</h2>
          <p className="m-0 text-xs text-slate-500">
            Arrange the questions, plan views, and evidence you intend to discuss.
          </p>
        </div>
        {state.order.length > 0 && (
          <button type="button" className="take2-secondary-command" onClick={() => setPresenting(true)}>
            Present running order
          </button>
        )}
      </div>
      {loading ? (
        <p className="m-0 text-sm text-slate-500">Loading the household meeting record…</p>
      ) : state.order.length === 0 ? (
        <p className="m-0 text-sm text-slate-500">
          Add the first topic here, or use “Add to meeting” from a question, chart, scenario, or plan finding.
        </p>
      ) : (
        <>
          <dl className="m-0 grid grid-cols-2 gap-2 text-sm sm:grid-cols-4" data-testid="agenda-strip">
            {(
              [
                ['Open agenda', String(state.openAgenda)],
                ['Captured material', String(state.pins.length)],
                ['Discussed', String(state.covered.length)],
                ['Preparation', state.prepared ? 'Ready' : 'In progress'],
              ] as const
            ).map(([k, v]) => (
              <div key={k} className="rounded-md bg-slate-50 p-2">
                <dt className="text-xs text-slate-500">{k}</dt>
                <dd className="m-0 font-semibold text-slate-800">{v}</dd>
              </div>
            ))}
          </dl>
          <ol className="m-0 list-none space-y-1 p-0">
            {state.order.map((id, i) => {
              const item = agendaById.get(id);
              const pin = pinById.get(id);
              const whatIf = id.startsWith(SCENARIO) ? whatIfById.get(id.slice(SCENARIO.length)) : undefined;
              const n = whatIf?.changes.length ?? 0;
              return (
                <li
                  key={id}
                  data-testid="agenda-row"
                  className="flex flex-wrap items-center gap-x-3 gap-y-1 border-t border-slate-100 py-2 text-sm"
                >
                  <span className="w-5 text-right text-xs text-slate-400">{i + 1}</span>
                  <span className="min-w-0 flex-1">
                    {whatIf && isBuiltAddress('/zazeraz') ? (
                      <Link
                        to={`/zazeraz?view=summary&whatIf=${encodeURIComponent(whatIf.id)}`}
                        className="font-medium text-blue-700 hover:underline"
                      >
                        {whatIf.name}
                      </Link>
                    ) : pin && isBuiltAddress(pin.route) ? (
                      <Link to={pin.route} className="font-medium text-blue-700 hover:underline">
                        {pin.title}
                      </Link>
                    ) : (
                      <span className="font-medium text-slate-800">{whatIf?.name ?? pin?.title ?? item?.text}</span>
                    )}
                    <span className="block text-xs text-slate-500">
                      {whatIf
                        ? `Scenario · ${n} ${n === 1 ? 'change' : 'changes'}`
                        : pin
                          ? pin.summary
                          : item?.done
                            ? 'Resolved'
                            : 'Agenda item'}
                    </span>
                  </span>
                  <label className="flex items-center gap-1 text-xs text-slate-600">
                    <input
                      type="checkbox"
                      checked={coveredSet.has(id)}
                      disabled={saving}
                      onChange={() => toggleCovered(id)}
                    />
                    Discussed
                  </label>
                  {whatIf && <span className="rounded bg-violet-50 px-1.5 text-xs text-violet-700">Client-facing</span>}
                  {item && (
                    <label className="flex items-center gap-1 text-xs text-slate-600">
                      <input type="checkbox" checked={item.done} disabled={saving} onChange={() => toggleDone(id)} />
                      Resolved
                    </label>
                  )}
                  {pin && (
                    <select
                      aria-label={`Audience of ${pin.title}`}
                      className="rounded-md border border-slate-300 px-1 py-0.5 text-xs"
                      value={pin.audience}
                      disabled={saving}
                      onChange={(e) => setAudience(id, e.target.value as MeetingPin['audience'])}
                    >
                      {AUDIENCES.map(([v, label]) => (
                        <option key={v} value={v}>
                          {label}
                        </option>
                      ))}
                    </select>
                  )}
                  <button
                    type="button"
                    className="text-xs text-slate-600 underline disabled:opacity-40"
                    disabled={saving || i === 0}
                    onClick={() => move(id, -1)}
                  >
                    Move up
                  </button>
                  <button
                    type="button"
                    className="text-xs text-slate-600 underline disabled:opacity-40"
                    disabled={saving || i === state.order.length - 1}
                    onClick={() => move(id, 1)}
                  >
                    Move down
                  </button>
                  <button
                    type="button"
                    className="text-xs text-red-700 underline disabled:opacity-40"
                    disabled={saving}
                    onClick={() => remove(id)}
                  >
                    {whatIf ? 'Take off the table' : 'Remove'}
                  </button>
                </li>
              );
            })}
          </ol>
        </>
      )}
      <form className="flex flex-wrap items-end gap-2" onSubmit={(e) => void add(e)}>
        <label className="flex-1 text-xs text-slate-600">
          Add an agenda item
          <input
            className="w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
            value={draft}
            onChange={(e) => setDraft(e.target.value)}
          />
        </label>
        <button type="submit" className="take2-secondary-command" disabled={saving || draft.trim() === '' || !fs}>
          Add
        </button>
      </form>
      <div className="flex flex-wrap items-center gap-3 border-t border-slate-100 pt-2 text-sm">
        <label className="flex items-center gap-1.5">
          <input
            type="checkbox"
            checked={state.prepared}
            disabled={saving || !fs}
            onChange={(e) => setPrepared(e.target.checked)}
          />
          Prepared for the next meeting
        </label>
        {state.uncarried > 0 && (
          <button type="button" className="take2-secondary-command" disabled={saving} onClick={carry}>
            Carry {state.uncarried} not discussed to next agenda
          </button>
        )}
      </div>
      {status}
    </section>
  );
}
