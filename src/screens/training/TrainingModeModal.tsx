// The course picker: every course on offer with its status, a search over the full
// text of every step, topic chips, five groupings, the series, and the confirmation
// that a course runs on sample data.
import { useMemo, useState, type ReactNode } from 'react';
import { useModalA11y } from '../../components';
import type { TrainingLesson } from '../../core/generated/guidance';
import { useCore } from '../../state/core';
import { localStore } from '../../storage/keys';
import { audienceOffered, PRACTICE_MODE, type SeriesSummary } from '../../training/catalog';
import {
  filterLessons,
  GROUPINGS,
  groupLessons,
  KIND_LABELS,
  LEVEL_LABELS,
  lessonSearchText,
  threeDigits,
  topicColour,
  type Grouping,
} from '../../training/pickerModel';
import { lessonProgress } from '../../training/progress';

export interface TrainingModeModalProps {
  lessons: readonly TrainingLesson[];
  series: readonly SeriesSummary[];
  fromRoute?: string | null;
  fromLabel?: string | null;
  onClose: () => void;
  onStartLesson: (id: string, mode: 'sample') => void;
  onStartSeries: (filename: string, mode: 'sample') => void;
}

type Choice = { kind: 'lesson'; lesson: TrainingLesson } | { kind: 'series'; series: SeriesSummary };

export function TrainingModeModal(props: TrainingModeModalProps) {
  const core = useCore();
  const offered = useMemo(
    () => props.lessons.filter((l) => audienceOffered(PRACTICE_MODE, l.audience)),
    [props.lessons],
  );
  const searchTexts = useMemo(() => {
    const map = new Map<string, string>();
    for (const l of offered) {
      const refs = l.steps.map((_, i) =>
        l.courseNumber === undefined ? null : core.fn('stepReference', { courseNumber: l.courseNumber, stepIndex: i }),
      );
      map.set(l.id + (l.courseFilename ?? ''), lessonSearchText(l, refs));
    }
    return map;
  }, [offered, core]);
  const textOf = (l: TrainingLesson) => searchTexts.get(l.id + (l.courseFilename ?? '')) ?? '';
  const [userText, setUserText] = useState<string | null>(null);
  const [topic, setTopic] = useState('All');
  const [grouping, setGrouping] = useState<Grouping>('topic');
  const [seriesOpen, setSeriesOpen] = useState(false);
  const [choice, setChoice] = useState<Choice | null>(() =>
    offered.length === 1 ? { kind: 'lesson', lesson: offered[0] } : null,
  );
  const store = localStore();
  const status = (id: string) => lessonProgress(store, id);

  const route = props.fromRoute?.toLowerCase() ?? null;
  const usingScreen = route && props.fromLabel ? offered.filter((l) => textOf(l).includes(route)) : [];
  const routeQuery = userText === null && usingScreen.length > 0;
  const query = routeQuery ? route! : (userText ?? '');
  const topics = [...new Set(offered.map((l) => l.category))].sort();
  const listed = filterLessons(offered, textOf, query, topic);
  const filtered = query.trim() !== '' || topic !== 'All';
  const groups = groupLessons(listed, grouping, status);

  if (choice) return <Confirm {...props} choice={choice} offeredCount={offered.length} back={() => setChoice(null)} />;

  const showAll = () => {
    setUserText('');
    setTopic('All');
  };
  const otherTopicMatches = topic !== 'All' && query.trim() ? filterLessons(offered, textOf, query, 'All').length : 0;
  return (
    <Dialog
      onClose={props.onClose}
      testId="training-picker"
      className="flex max-h-[90vh] w-full max-w-4xl flex-col overflow-hidden rounded-xl bg-white shadow-xl"
    >
      <div className="border-b border-slate-200 px-5 py-4">
        <h2 className="m-0 text-lg font-semibold text-slate-900">Start Training</h2>
        <p className="m-0 mt-1 text-sm text-slate-600">
          {filtered ? (
            <>
              Showing {listed.length} of {offered.length} lessons.{' '}
              <button type="button" className="text-blue-700 underline" onClick={showAll}>
                Show all
              </button>
            </>
          ) : (
            <>Pick a lesson to begin — {offered.length} available.</>
          )}
        </p>
        {routeQuery && (
          <div className="mt-2 flex items-center gap-2 rounded-md bg-teal-50 px-3 py-2 text-sm text-teal-900">
            <span className="flex-1">Courses that use {props.fromLabel} — the screen you came from.</span>
            <button type="button" className="font-medium text-teal-800 underline" onClick={showAll}>
              Show all courses
            </button>
          </div>
        )}
        {!routeQuery && query === '' && usingScreen.length > 0 && (
          <button
            type="button"
            className="mt-2 rounded-md bg-teal-50 px-3 py-2 text-left text-sm text-teal-900"
            onClick={() => setUserText(route)}
          >
            Courses that use {props.fromLabel} — {usingScreen.length} of them. <strong>Show me</strong>
          </button>
        )}
        <input
          type="search"
          className="mt-3 w-full rounded-md border border-slate-300 px-3 py-2 text-sm"
          placeholder="Search lessons…"
          value={routeQuery ? '' : (userText ?? '')}
          onChange={(e) => setUserText(e.target.value)}
        />
        <div className="mt-2 flex flex-wrap items-center gap-1">
          {['All', ...topics].map((t) => (
            <button
              key={t}
              type="button"
              aria-pressed={topic === t}
              className={`rounded-full px-3 py-0.5 text-xs ${t === 'All' ? 'bg-slate-100 text-slate-700' : topicColour(t).chip} ${topic === t ? 'ring-2 ring-slate-500' : ''}`}
              onClick={() => setTopic(t)}
            >
              {t}
            </button>
          ))}
          <span className="flex-1" />
          <label className="flex items-center gap-1 text-xs text-slate-600">
            Group by
            <select
              className="rounded border border-slate-300 px-1 py-0.5 text-xs"
              value={grouping}
              onChange={(e) => setGrouping(e.target.value as Grouping)}
            >
              {GROUPINGS.map((g) => (
                <option key={g.id} value={g.id}>
                  {g.label}
                </option>
              ))}
            </select>
          </label>
        </div>
      </div>
      <div className="flex-1 overflow-y-auto px-5 py-3">
        {props.series.length > 0 && (
          <section className="mb-3">
            <button
              type="button"
              className="text-sm font-semibold text-slate-800"
              aria-expanded={seriesOpen}
              onClick={() => setSeriesOpen((o) => !o)}
            >
              {seriesOpen ? '▾' : '▸'} Course Series · {props.series.length}
            </button>
            {seriesOpen && (
              <ul className="m-0 mt-2 grid list-none gap-2 p-0 sm:grid-cols-2">
                {props.series.map((s) => (
                  <li key={s.filename}>
                    <button
                      type="button"
                      className="w-full rounded-lg border border-slate-200 p-3 text-left hover:bg-slate-50"
                      onClick={() => setChoice({ kind: 'series', series: s })}
                    >
                      <div className="flex items-center gap-2">
                        <span className="flex-1 font-medium text-slate-900">📚 {s.title}</span>
                        <span className="text-sm text-blue-700">Start ▸</span>
                      </div>
                      <p className="m-0 mt-1 text-xs text-slate-600">{s.description}</p>
                      <p className="m-0 mt-1 text-xs text-slate-500">
                        {s.courseCount} course{s.courseCount === 1 ? '' : 's'}
                      </p>
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </section>
        )}
        {listed.length === 0 ? (
          <div className="py-6 text-center text-sm text-slate-600">
            <p className="m-0">
              {query.trim() === ''
                ? `No lessons in ${topic}.`
                : `No lessons match “${query.trim()}”${topic !== 'All' ? ` in ${topic}` : ''}.`}
            </p>
            {otherTopicMatches > 0 ? (
              <button type="button" className="mt-2 text-blue-700 underline" onClick={() => setTopic('All')}>
                {otherTopicMatches} {otherTopicMatches === 1 ? 'match' : 'matches'} in other stages — search all
              </button>
            ) : (
              <p className="m-0 mt-2 text-xs text-slate-500">
                Search covers every step of every lesson, not just the titles.
              </p>
            )}
          </div>
        ) : (
          groups.map((g) => (
            <section key={g.key} className="mb-4">
              <h3 className="m-0 text-sm font-semibold text-slate-700">
                {g.heading} · {g.lessons.length}
              </h3>
              {g.blurb && <p className="m-0 text-xs text-slate-500">{g.blurb}</p>}
              <ul className="m-0 mt-2 grid list-none gap-2 p-0 sm:grid-cols-2">
                {g.lessons.map((l) => (
                  <LessonCard
                    key={l.id + (l.courseFilename ?? '')}
                    lesson={l}
                    status={status(l.id)}
                    onChoose={() => setChoice({ kind: 'lesson', lesson: l })}
                  />
                ))}
              </ul>
            </section>
          ))
        )}
      </div>
    </Dialog>
  );
}

function LessonCard({ lesson: l, status, onChoose }: { lesson: TrainingLesson; status: string; onChoose: () => void }) {
  const colour = topicColour(l.category);
  return (
    <li>
      <button
        type="button"
        data-lesson-id={l.id}
        className={`w-full rounded-lg border border-l-4 border-slate-200 ${colour.border} p-3 text-left hover:bg-slate-50`}
        onClick={onChoose}
      >
        <div className="flex items-center gap-2">
          {l.courseNumber !== undefined && (
            <span className="font-mono text-xs text-slate-500">{threeDigits(l.courseNumber)}</span>
          )}
          <span className="flex-1 font-medium text-slate-900">{l.title}</span>
          {status === 'in-progress' && <span className="text-xs text-amber-700">▶ In progress</span>}
          {status === 'completed' && <span className="text-xs text-emerald-700">✓ Completed</span>}
        </div>
        <p className="m-0 mt-1 text-xs text-slate-600">{l.description}</p>
        <div className="mt-2 flex flex-wrap items-center gap-1 text-xs">
          <span className={`rounded-full px-2 py-0.5 ${colour.chip}`}>{l.category}</span>
          <span
            className="rounded-full bg-slate-100 px-2 py-0.5 text-slate-700"
            title={LEVEL_LABELS[l.level ?? 'none'].blurb}
          >
            {LEVEL_LABELS[l.level ?? 'none'].label}
          </span>
          <span className="rounded-full bg-slate-100 px-2 py-0.5 text-slate-700">{KIND_LABELS[l.kind ?? 'none']}</span>
          <span className="text-slate-500"> · {l.steps.length} steps</span>
          {l.source === 'custom' && <span className="rounded-full bg-pink-100 px-2 py-0.5 text-pink-800">Custom</span>}
          <span className="flex-1" />
          <span className="text-blue-700">Start ▸</span>
        </div>
      </button>
    </li>
  );
}

function Confirm(props: TrainingModeModalProps & { choice: Choice; offeredCount: number; back: () => void }) {
  const { choice } = props;
  const isSeries = choice.kind === 'series';
  const n = isSeries ? choice.series.courseCount : 0;
  const start = () =>
    choice.kind === 'series'
      ? props.onStartSeries(choice.series.filename, 'sample')
      : props.onStartLesson(choice.lesson.id, 'sample');
  return (
    <Dialog
      onClose={props.onClose}
      testId="training-confirm"
      className="w-full max-w-lg rounded-xl bg-white p-5 shadow-xl"
    >
      <h2 className="m-0 text-lg font-semibold text-slate-900">
        {isSeries ? `📚 ${choice.series.title}` : choice.lesson.title}
      </h2>
      <p className="m-0 mt-2 text-sm text-slate-700">
        {isSeries
          ? `A guide window will open and play all ${n} course${n === 1 ? '' : 's'} in this series back-to-back.`
          : 'A guide window will open alongside this one and walk you through it, screen by screen.'}
      </p>
      <div className="mt-3 rounded-md border border-emerald-200 bg-emerald-50 p-3 text-sm text-emerald-900">
        <div className="font-semibold">This runs on sample data</div>
        <p className="m-0 mt-1">
          A disposable example plan opens for the {isSeries ? 'series' : 'lesson'} — the one chosen to actually
          demonstrate it — so nothing you do here touches your own numbers. Your current plan comes back exactly as you
          left it when training ends.
        </p>
      </div>
      <p className="m-0 mt-3 text-sm text-slate-600">
        Want a walkthrough against your <em>real</em> plan instead? That&apos;s <strong>Walk me through it</strong> on a
        Plan Health finding.
      </p>
      <div className="mt-4 flex items-center gap-2">
        <button
          type="button"
          className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-medium text-white hover:bg-emerald-800"
          onClick={start}
        >
          Start {isSeries ? 'the series' : 'the lesson'} ▸
        </button>
        {(isSeries || props.offeredCount > 1) && (
          <button type="button" className="text-sm text-blue-700 underline" onClick={props.back}>
            ← Choose something else
          </button>
        )}
        <span className="flex-1" />
        <button type="button" className="text-sm text-slate-600" onClick={props.onClose}>
          Cancel
        </button>
      </div>
    </Dialog>
  );
}

/** The picker's dialog: titled "Training", closed by a click outside it and the shared modal keys. */
function Dialog(props: { onClose: () => void; testId: string; className: string; children: ReactNode }) {
  const ref = useModalA11y<HTMLDivElement>(props.onClose);
  return (
    <div className="fixed inset-0 z-50 flex items-center justify-center bg-slate-900/40 p-4" onClick={props.onClose}>
      <div
        ref={ref}
        aria-label="Training"
        data-testid={props.testId}
        className={props.className}
        onClick={(e) => e.stopPropagation()}
      >
        {props.children}
      </div>
    </div>
  );
}
