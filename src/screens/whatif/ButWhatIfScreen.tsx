// The scenario builder: a client's "what if …?" built from changes on a timeline and
// answered on a copy of the plan; saved into the plan's list of what-ifs, presented to
// the client, or, after confirmation, written into the plan for real.
import { useMemo, useState } from 'react';
import { useLocation } from 'react-router';
import { CommonScreenHeader, HoverTip, Icon, LearnMore, SectionPanel } from '../../components';
import type { Plan } from '../../core/generated/plan';
import {
  changeAnchorYear,
  changeConflictKey,
  changeRefusal,
  changeWithYear,
  defaultChange,
  describeChange,
  verdictLabel,
  type WhatIfChange,
  type WhatIfChangeKind,
  type WhatIfResult,
} from '../../core/whatif';
import { saveBackup } from '../../storage/documentStore';
import { makeSavedWhatIf, removeWhatIf, renameWhatIf, upsertWhatIf } from '../../storage/scenarioSets';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { ChangeEditor } from './ChangeEditor';
import { FloatingPanel } from './FloatingPanel';
import { useKindTable } from './kindTable';
import { MakeRealDialog, type MakeRealStage } from './MakeRealDialog';
import { planWithChanges } from './makeReal';
import { PlanImpactMetrics } from './PlanImpact';
import {
  defaultChangeContext,
  newChangeYear,
  perChange,
  planHorizon,
  planTimelineEvents,
  youngestBirthYear,
} from './planReading';
import { questionTitle, stripWhatIfPrefix } from './questionTitle';
import { SavedWhatIfList } from './SavedWhatIfList';
import { useWhatIfAnswer, useYearContext } from './useWhatIfAnswer';
import { WhatIfPresentation } from './WhatIfPresentation';
import { WhatIfTimeline, type PlacedChange } from './WhatIfTimeline';
import { ChangeLines } from './parts';

const DEFAULT_QUESTION = 'we stack several changes?';
const BACKUP_REASON = 'Made a what-if real';

interface Seed {
  seedQuestion?: string;
  seedDescription?: string;
  seedChanges?: WhatIfChange[];
}

// Placed-change ids only grow while the program runs.
let placedCounter = 0;
const nextPlacedId = () => `wi-${++placedCounter}`;

function savedWhatIfs(plan: Plan) {
  return plan.whatIfs ?? [];
}

export default function ButWhatIfScreen() {
  const core = useCore();
  const kinds = useKindTable();
  const { plan, updatePlan } = usePlanStore();
  const seed = (useLocation().state ?? {}) as Seed;
  const seeded = Array.isArray(seed.seedChanges) ? seed.seedChanges : [];

  const [question, setQuestion] = useState(seed.seedQuestion ?? DEFAULT_QUESTION);
  const [note, setNote] = useState(seed.seedDescription ?? '');
  const [placed, setPlaced] = useState<PlacedChange[]>(() => seeded.map((change) => ({ id: nextPlacedId(), change })));
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [savedId, setSavedId] = useState<string | null>(null);
  const [savedAt, setSavedAt] = useState<string | null>(null);
  const [catalogOpen, setCatalogOpen] = useState(seeded.length === 0);
  const [savedListOpen, setSavedListOpen] = useState(false);
  const [presenting, setPresenting] = useState(false);
  const [makeReal, setMakeReal] = useState<MakeRealStage | null>(null);
  const [notice, setNotice] = useState<string | null>(null);

  const horizon = planHorizon(plan);
  const options = useYearContext(plan);
  const changes = useMemo(() => placed.map((p) => p.change), [placed]);
  const answer = useWhatIfAnswer(plan, changes);
  const events = useMemo(() => planTimelineEvents(plan, true), [plan]);
  const anchorOf = useMemo(() => perChange((c) => changeAnchorYear(core, plan, c)), [core, plan]);
  const anchors = useMemo(
    () => placed.map((p) => anchorOf(p.change)).filter((y): y is number => y !== null),
    [anchorOf, placed],
  );
  const earliestAnchor = Math.min(horizon.start, ...anchors);
  const wholePlan = placed.filter((p) => kinds.of(p.change.kind).ambient);
  const selected = placed.find((p) => p.id === selectedId) ?? null;
  const saved = savedWhatIfs(plan);
  const ready = answer?.ok === true && placed.length > 0;
  const lever = { plan, options: { originYear: options.originYear } };
  const describe = (p: PlacedChange) => describeChange(core, lever, p.change);
  // The readout's line per change: why it no longer fits, else what it does.
  const readout = useMemo(() => {
    const call = { plan, options: { originYear: options.originYear } };
    return placed.map((p) => ({
      key: p.id,
      kind: p.change.kind,
      text: changeRefusal(core, call, p.change) ?? describeChange(core, call, p.change),
    }));
  }, [core, plan, placed, options.originYear]);

  const addChange = (kind: WhatIfChangeKind) => {
    const year = newChangeYear(horizon, currentYear);
    const change = defaultChange(core, kind, year, defaultChangeContext(plan, currentYear));
    const key = changeConflictKey(core, change);
    const clash = key === null ? undefined : placed.find((p) => changeConflictKey(core, p.change) === key);
    if (clash) {
      setSelectedId(clash.id);
      return;
    }
    const id = nextPlacedId();
    setPlaced([...placed, { id, change }]);
    setSelectedId(id);
  };
  const replace = (id: string, change: WhatIfChange) =>
    setPlaced((list) => list.map((p) => (p.id === id ? { ...p, change } : p)));
  const move = (id: string, year: number) =>
    setPlaced((list) =>
      list.map((p) => (p.id === id ? { ...p, change: changeWithYear(core, plan, p.change, year) } : p)),
    );
  const remove = (id: string) => {
    setPlaced((list) => list.filter((p) => p.id !== id));
    if (selectedId === id) setSelectedId(null);
  };
  const clearBuilder = () => {
    setPlaced([]);
    setQuestion('');
    setNote('');
    setSavedId(null);
    setSavedAt(null);
    setSelectedId(null);
  };

  const save = () => {
    if (!ready || !answer.answer) return;
    const record = makeSavedWhatIf(core, {
      id: savedId ?? `saved-${Date.now().toString(36)}`,
      name: questionTitle(question),
      description: note,
      changes,
      plan,
      outcome: answer.answer.scenario,
      now: new Date(),
    });
    updatePlan((current) => upsertWhatIf(current, record as never));
    setSavedId(record.id);
    setSavedAt(record.stamp.savedAt);
  };

  const openSaved = (id: string) => {
    const w = saved.find((s) => s.id === id);
    if (!w) return;
    setPlaced(w.changes.map((change) => ({ id: nextPlacedId(), change: structuredClone(change) })));
    setSelectedId(null);
    setQuestion(stripWhatIfPrefix(w.name));
    setNote(w.description);
    setSavedId(w.id);
    setSavedAt(null);
    setSavedListOpen(false);
  };

  // Writing into the plan: the changes are applied first; only when they apply is the
  // plan as it stands kept in the backup slot (once), and only then is it replaced.
  const writeIntoPlan = (withoutBackup: boolean) => {
    const made = planWithChanges(core, plan, changes, options);
    if (!made.ok) {
      setMakeReal({ stage: 'refused', refusals: made.refusals });
      return;
    }
    if (!withoutBackup && !saveBackup(plan, BACKUP_REASON)) {
      setMakeReal({ stage: 'noBackup' });
      return;
    }
    updatePlan(() => made.plan);
    setMakeReal(null);
    clearBuilder();
    setNotice(
      withoutBackup
        ? 'The changes are now part of your plan. No backup of the earlier plan was kept.'
        : 'The changes are now part of your plan. The plan as it was is kept as the backup.',
    );
  };

  const buttonClass =
    'rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50 disabled:cursor-not-allowed disabled:opacity-50';

  return (
    <div className="space-y-4 p-4">
      <div data-training-id="training-but-what-if-heading">
        <CommonScreenHeader heading="Scenario builder" summary="Test a client question without changing the plan." />
        <p className="m-0 mt-1 text-sm text-slate-600">Test a client question without changing the plan.</p>
      </div>

      <section className="rounded-lg border border-slate-200 bg-white p-4">
        <div className="flex flex-wrap items-start gap-4">
          <div className="min-w-[18rem] flex-1 space-y-2">
            <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">Client question</div>
            <div className="flex items-center gap-2">
              <span className="text-lg font-semibold text-slate-800">What if</span>
              <input
                aria-label="Name this what-if, as a question"
                data-training-id="training-but-what-if-question"
                className="flex-1 rounded border border-slate-300 px-2 py-1 text-lg"
                placeholder="For example: we retire five years early?"
                value={question}
                onChange={(e) => setQuestion(e.target.value)}
              />
            </div>
            <input
              aria-label="Why you are asking — an optional note saved with this what-if"
              data-training-id="training-but-what-if-description"
              className="w-full rounded border border-slate-200 px-2 py-1 text-sm"
              placeholder="Why are you asking? (optional — saved with the what-if)"
              value={note}
              onChange={(e) => setNote(e.target.value)}
            />
          </div>
          <div className="flex flex-wrap items-center gap-2">
            <button
              type="button"
              className={buttonClass}
              disabled={!ready}
              onClick={() => setMakeReal({ stage: 'confirm' })}
            >
              Apply to plan
            </button>
            <button type="button" className={buttonClass} disabled={!ready} onClick={() => setPresenting(true)}>
              Present
            </button>
            <button type="button" className={buttonClass} onClick={clearBuilder}>
              New
            </button>
            <button type="button" className={buttonClass} onClick={() => setSavedListOpen(true)}>
              Saved{saved.length > 0 ? ` (${saved.length})` : ''}
            </button>
            {savedAt && (
              <span className="rounded-full bg-emerald-50 px-2 py-0.5 text-xs text-emerald-800">Saved {savedAt}</span>
            )}
            <button
              type="button"
              data-training-id="training-but-what-if-save"
              className="rounded-md bg-slate-800 px-3 py-1.5 text-sm text-white hover:bg-slate-700 disabled:cursor-not-allowed disabled:opacity-50"
              disabled={!ready}
              onClick={save}
            >
              {savedId ? 'Update scenario' : 'Save scenario'}
            </button>
          </div>
        </div>
        {notice && (
          <p role="status" className="m-0 mt-3 rounded bg-emerald-50 px-3 py-2 text-sm text-emerald-900">
            {notice}
          </p>
        )}
      </section>

      <SectionPanel
        title="Timeline"
        help={
          <LearnMore title="Reading the timeline">
            <p>
              Grey markers are your plan&apos;s own events — retirements, Social Security claims, care — which are
              edited on their own screens. Coloured markers are this question&apos;s changes: drag one along the rail to
              move it, or click it to edit it. A year holding several changes shows one marker with their count.
            </p>
            <p>
              The gold tick marks today. Changes that apply to the whole plan, such as higher inflation or an overall
              spending change, sit in a row below the rail.
            </p>
          </LearnMore>
        }
        action={
          <button
            type="button"
            data-training-id="training-but-what-if-catalog"
            aria-pressed={catalogOpen}
            className="flex items-center gap-1 rounded-full border border-slate-300 bg-white px-3 py-0.5 text-xs text-slate-700 hover:bg-slate-50"
            onClick={() => setCatalogOpen(!catalogOpen)}
          >
            <Icon name="plus" size={12} /> Change catalog
          </button>
        }
      >
        {placed.length === 0 ? (
          <p className="m-0 text-sm text-slate-500">Choose a change from the catalog to build this question.</p>
        ) : (
          <div className="space-y-3">
            <WhatIfTimeline
              plan={plan}
              planEvents={events}
              placed={placed}
              horizonStart={horizon.start}
              horizonEnd={horizon.end}
              birthYear={youngestBirthYear(plan)}
              todayYear={currentYear}
              selectedId={selectedId}
              onMove={move}
              onSelect={setSelectedId}
              onRemove={remove}
            />
            {wholePlan.length > 0 && (
              <div className="flex flex-wrap items-center gap-2">
                <span className="text-xs font-semibold uppercase tracking-wide text-slate-500">Whole plan</span>
                {wholePlan.map((p) => {
                  const k = kinds.of(p.change.kind);
                  return (
                    <span
                      key={p.id}
                      className="inline-flex items-center gap-1 rounded-full border px-2 py-0.5 text-xs"
                      style={{ background: k.style.pillFill, borderColor: k.style.pillBorder, color: k.style.pillText }}
                    >
                      <button type="button" onClick={() => setSelectedId(p.id)}>
                        {k.label}
                      </button>
                      <button type="button" aria-label={`Remove ${k.label}`} onClick={() => remove(p.id)}>
                        ✕
                      </button>
                    </span>
                  );
                })}
              </div>
            )}
          </div>
        )}
      </SectionPanel>

      <SectionPanel
        title="Plan impact"
        help={
          <LearnMore title="What the answer compares">
            <p>
              Every change runs two full projections: your plan as it stands and your plan with this question&apos;s
              changes. The figures under each headline are differences from the plan today.
            </p>
            <p>
              A change that no longer fits the plan withholds the answer, since a figure from part of the question would
              be wrong.
            </p>
          </LearnMore>
        }
      >
        <ImpactBody answer={answer} anyChange={placed.length > 0} />
      </SectionPanel>

      {answer?.ok && answer.answer && (
        <section className="rounded-lg bg-slate-900 p-4 text-slate-100">
          <h2 className="m-0 flex items-center gap-1 text-sm font-semibold text-slate-300">
            Plain-English readout{' '}
            <HoverTip
              text={
                <>
                  One change at a time can look fine. Stacking them shows the real planning question.
                  <br />
                  Your saved plan is unchanged — this is a projection, never an edit. Both lines come from the same
                  engine your plan&apos;s own numbers come from. A change that no longer fits your plan withholds the
                  answer rather than guessing at it.
                </>
              }
            >
              <span role="img" aria-label="About this readout" className="inline-flex text-slate-400">
                <Icon name="info" size={14} />
              </span>
            </HoverTip>
          </h2>
          <p
            className="m-0 mt-2 text-2xl font-bold"
            data-training-id="training-but-what-if-verdict"
            data-testid="whatif-verdict"
          >
            {verdictLabel(core, answer.answer.verdict, answer.answer.scenario.depletionAge)}
          </p>
          <p className="m-0 mt-1 text-sm text-slate-200">{answer.answer.verdictLine}</p>
          <ChangeLines className="mt-3 text-sm" items={readout} />
        </section>
      )}

      {selected && (
        <FloatingPanel
          id="but-what-if-change"
          title="Change details"
          anchor="right"
          inset={352}
          placement="bottom"
          maxHeightPct={36}
          width={460}
          onClose={() => setSelectedId(null)}
        >
          <ChangeEditor
            plan={plan}
            change={selected.change}
            startYear={earliestAnchor - 2}
            endYear={horizon.end}
            onChange={(c) => replace(selected.id, c)}
            onDone={() => setSelectedId(null)}
            onRemove={() => remove(selected.id)}
          />
        </FloatingPanel>
      )}

      {catalogOpen && (
        <FloatingPanel
          id="but-what-if-catalog"
          title="Change catalog"
          anchor="right"
          placement="bottom"
          maxHeightPct={36}
          width={320}
          onClose={() => setCatalogOpen(false)}
          headerExtra={
            <LearnMore title="Building a what-if">
              <p>
                Each card is a question in plain English. Set only the few details that matter; stack as many as you
                like, and the answer is their combined result.
              </p>
              <p>
                Changes are projected in memory and the saved plan is never touched. Greyed cards are changes the engine
                cannot yet express honestly.
              </p>
            </LearnMore>
          }
        >
          <ChangeCatalog onAdd={addChange} />
        </FloatingPanel>
      )}

      {savedListOpen && (
        <SavedWhatIfList
          plan={plan}
          onOpen={openSaved}
          onDelete={(id) => {
            updatePlan((current) => removeWhatIf(current, id));
            if (id === savedId) {
              setSavedId(null);
              setSavedAt(null);
            }
          }}
          onRename={(id, name) => updatePlan((current) => renameWhatIf(current, id, name))}
          onClose={() => setSavedListOpen(false)}
        />
      )}

      {presenting && answer?.ok && answer.answer && (
        <WhatIfPresentation
          plan={plan}
          title={question.trim() ? questionTitle(question) : 'A what-if'}
          description={note}
          changes={changes}
          answer={answer.answer}
          originYear={options.originYear}
          stamp={saved.find((s) => s.id === savedId)?.stamp}
          onClose={() => setPresenting(false)}
        />
      )}

      {makeReal && (
        <MakeRealDialog
          placed={placed}
          describe={describe}
          stage={makeReal}
          onCancel={() => setMakeReal(null)}
          onConfirm={() => writeIntoPlan(false)}
          onWriteWithoutBackup={() => writeIntoPlan(true)}
        />
      )}
    </div>
  );
}

function ImpactBody({ answer, anyChange }: { answer: WhatIfResult | null; anyChange: boolean }) {
  const kinds = useKindTable();
  if (!answer) return <p className="m-0 text-sm text-slate-500">Working out the answer…</p>;
  if (answer.refusals && answer.refusals.length > 0)
    return (
      <div role="alert" className="rounded border border-amber-300 bg-amber-50 p-3 text-sm text-amber-900">
        <p className="m-0 font-semibold">No answer shown — part of this question no longer fits your plan.</p>
        <ul className="m-0 mt-1 list-none p-0">
          {answer.refusals.map((r, i) => (
            <li key={i}>
              {kinds.of(r.change.kind).label}: {r.reason}
            </li>
          ))}
        </ul>
        <p className="m-0 mt-1">Edit or remove the change above and the answer comes back.</p>
      </div>
    );
  if (!answer.ok || !answer.answer)
    return (
      <div role="alert" className="rounded border border-red-300 bg-red-50 p-3 text-sm text-red-900">
        <p className="m-0 font-semibold">This scenario could not be projected.</p>
        <p className="m-0 mt-1">{answer.error}</p>
      </div>
    );
  return <PlanImpactMetrics answer={answer.answer} anyChange={anyChange} />;
}

function ChangeCatalog({ onAdd }: { onAdd: (kind: WhatIfChangeKind) => void }) {
  const kinds = useKindTable();
  const { groups, carrierQuote, comingLater } = kinds.table;
  const greyCard =
    'flex w-full items-center gap-2 rounded border border-dashed border-slate-200 px-2 py-1 text-left text-sm text-slate-400';
  return (
    <div className="space-y-3">
      {groups.map((g) => (
        <div key={g.key}>
          <div className="mb-1 text-xs font-semibold uppercase tracking-wide text-slate-500">{g.label}</div>
          <div className="space-y-1">
            {g.kinds.map((kind) => {
              const k = kinds.of(kind);
              return (
                <button
                  key={kind}
                  type="button"
                  title={k.hint}
                  aria-label={`Add change: ${k.label}`}
                  className="flex w-full items-center gap-2 rounded border border-slate-200 px-2 py-1 text-left text-sm text-slate-700 hover:border-slate-400"
                  onClick={() => onAdd(kind)}
                >
                  <span
                    className="inline-grid h-6 w-6 place-items-center rounded text-white"
                    style={{ background: k.style.badge }}
                  >
                    <Icon name={k.icon} size={14} />
                  </span>
                  <span className="flex-1">{k.label}</span>
                  <span aria-hidden>+</span>
                </button>
              );
            })}
          </div>
        </div>
      ))}
      <div>
        <div className="mb-1 text-xs font-semibold uppercase tracking-wide text-slate-500">Agent tools</div>
        <div className={greyCard} title={carrierQuote.detail} aria-disabled>
          <span className="font-semibold">{carrierQuote.monogram}</span>
          <span className="flex-1">
            {carrierQuote.label} <span className="text-xs">· {carrierQuote.hint}</span>
          </span>
        </div>
      </div>
      <div>
        <div className="mb-1 text-xs font-semibold uppercase tracking-wide text-slate-500">Coming later</div>
        {comingLater.map((c) => (
          <div key={c.label} className={greyCard} title={c.hint} aria-disabled>
            <span className="font-semibold">{c.monogram}</span>
            <span className="flex-1">{c.label}</span>
          </div>
        ))}
      </div>
    </div>
  );
}
