// The in-place editor of one saved what-if: its changes on the timeline, re-answered
// against the current plan on every edit, and written back with "Save and rerun".
import { useMemo, useState } from 'react';
import { Link } from 'react-router';
import type { SavedWhatIf } from '../../core/generated/plan';
import {
  changeAnchorYear,
  changeWithYear,
  formatCompactDollars,
  verdictLabel,
  type WhatIfChange,
} from '../../core/whatif';
import { makeSavedWhatIf, upsertWhatIf } from '../../storage/scenarioSets';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ChangeEditor } from './ChangeEditor';
import { useKindTable } from './kindTable';
import { planHorizon, planTimelineEvents, youngestBirthYear } from './planReading';
import type { TimelineDensity, TimelineRange } from './timelineLayout';
import { useWhatIfAnswer } from './useWhatIfAnswer';
import { WhatIfTimeline, type PlacedChange } from './WhatIfTimeline';

let meetingCounter = 0;
const nextMeetingId = () => `meeting-wi-${++meetingCounter}`;

export interface SavedWhatIfWorkbenchProps {
  saved: SavedWhatIf;
  onDraftChange?: (changes: WhatIfChange[]) => void;
  onSaved?: (record: SavedWhatIf) => void;
  compact?: boolean;
  timelineDensity?: TimelineDensity;
  timelineRange?: TimelineRange;
  onTimelineDensityChange?: (density: TimelineDensity) => void;
  onTimelineRangeChange?: (range: TimelineRange) => void;
}

export function SavedWhatIfWorkbench(p: SavedWhatIfWorkbenchProps) {
  const core = useCore();
  const kinds = useKindTable();
  const { plan, updatePlan } = usePlanStore();
  const [placed, setPlacedList] = useState<PlacedChange[]>(() =>
    p.saved.changes.map((change) => ({ id: nextMeetingId(), change })),
  );
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [savedAt, setSavedAt] = useState<string | null>(null);
  const changes = useMemo(() => placed.map((c) => c.change), [placed]);
  const answer = useWhatIfAnswer(plan, changes);
  const horizon = planHorizon(plan);
  const events = useMemo(() => planTimelineEvents(plan, false), [plan]);
  const anchors = placed.map((c) => changeAnchorYear(core, plan, c.change)).filter((y): y is number => y !== null);
  const earliest = Math.min(horizon.start, ...anchors);
  const selected = placed.find((c) => c.id === selectedId) ?? null;
  const wholePlan = placed.filter((c) => kinds.of(c.change.kind).ambient);
  const ready = answer?.ok === true && placed.length > 0;

  const setPlaced = (next: PlacedChange[]) => {
    setPlacedList(next);
    p.onDraftChange?.(next.map((c) => c.change));
    setSavedAt(null);
  };
  const remove = (id: string) => {
    setPlaced(placed.filter((c) => c.id !== id));
    if (id === selectedId) setSelectedId(null);
  };
  const saveAndRerun = () => {
    if (!ready || !answer.answer) return;
    const record = makeSavedWhatIf(core, {
      id: p.saved.id,
      name: p.saved.name,
      description: p.saved.description,
      changes,
      plan,
      outcome: answer.answer.scenario,
      now: new Date(),
    }) as SavedWhatIf;
    updatePlan((current) => upsertWhatIf(current, record));
    setSavedAt(record.stamp.savedAt);
    p.onSaved?.(record);
  };

  const s = answer?.answer?.scenario;
  return (
    <div className="space-y-3">
      <div className="flex items-start gap-3">
        {!p.compact && (
          <div className="flex-1">
            <div className="font-semibold text-slate-800">{p.saved.name}</div>
            {p.saved.description && <div className="text-sm text-slate-600">{p.saved.description}</div>}
          </div>
        )}
        <div className="ml-auto flex items-center gap-2">
          <Link to="/but-what-if" className="text-sm text-teal-700 underline">
            Open full builder
          </Link>
          <button
            type="button"
            className="rounded-md bg-slate-800 px-3 py-1.5 text-sm text-white disabled:opacity-50"
            disabled={!ready}
            onClick={saveAndRerun}
          >
            Save and rerun
          </button>
        </div>
      </div>
      <WhatIfTimeline
        plan={plan}
        planEvents={events}
        placed={placed}
        horizonStart={horizon.start}
        horizonEnd={horizon.end}
        birthYear={youngestBirthYear(plan)}
        todayYear={currentYear}
        selectedId={selectedId}
        onMove={(id, year) =>
          setPlaced(placed.map((c) => (c.id === id ? { ...c, change: changeWithYear(core, plan, c.change, year) } : c)))
        }
        onSelect={setSelectedId}
        onRemove={remove}
        density={p.timelineDensity}
        range={p.timelineRange}
        onDensityChange={p.onTimelineDensityChange}
        onRangeChange={p.onTimelineRangeChange}
        hideControls={p.compact && p.timelineDensity !== undefined && p.timelineRange !== undefined}
      />
      {wholePlan.length > 0 && (
        <div className="flex flex-wrap items-center gap-2">
          <span className="text-xs font-semibold uppercase tracking-wide text-slate-500">Whole plan</span>
          {wholePlan.map((c) => {
            const k = kinds.of(c.change.kind);
            return (
              <button
                key={c.id}
                type="button"
                className="rounded-full border px-2 py-0.5 text-xs"
                style={{ background: k.style.pillFill, borderColor: k.style.pillBorder, color: k.style.pillText }}
                onClick={() => setSelectedId(c.id)}
              >
                {k.label}
              </button>
            );
          })}
        </div>
      )}
      {selected && (
        <div className="rounded-lg border border-slate-200 p-3">
          <ChangeEditor
            plan={plan}
            change={selected.change}
            startYear={earliest - 2}
            endYear={horizon.end}
            onChange={(change) => setPlaced(placed.map((c) => (c.id === selected.id ? { ...c, change } : c)))}
            onDone={() => setSelectedId(null)}
            onRemove={() => remove(selected.id)}
          />
        </div>
      )}
      <div aria-live="polite">
        {answer?.ok && answer.answer && s ? (
          <div className={`grid gap-3 ${p.compact ? 'grid-cols-2' : 'grid-cols-3'}`}>
            <div>
              <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">Result</div>
              <div className="text-xl font-bold text-slate-900">
                {verdictLabel(core, answer.answer.verdict, s.depletionAge)}
              </div>
            </div>
            <div className={p.compact ? '' : 'col-span-2'}>
              <p className="m-0 text-sm text-slate-700">{answer.answer.verdictLine}</p>
              <p className="m-0 text-sm text-slate-600">
                {s.depletionAge === null
                  ? `Planned spending funded past age ${s.horizonAge}`
                  : `First spending shortfall at age ${s.depletionAge}`}
                {' | '}
                {s.depletionAge === null ? `Investments at ${s.horizonAge}` : 'Investments then'}{' '}
                {formatCompactDollars(core, s.terminalBalance)}
              </p>
            </div>
          </div>
        ) : answer && !answer.ok ? (
          <div role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-sm text-red-900">
            {answer.refusals && answer.refusals.length > 0
              ? answer.refusals.map((r) => r.reason).join(' ')
              : 'This scenario could not be projected.'}
          </div>
        ) : null}
      </div>
      {savedAt && <p className="m-0 text-sm text-emerald-700">Scenario saved and projection rerun.</p>}
    </div>
  );
}
