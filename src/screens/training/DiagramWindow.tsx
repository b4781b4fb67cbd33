// The Course Diagrams window: the pop-out pictures of the lesson that runs, following
// the Training Guide's step, with chips to look at any of them meanwhile. It only
// shows pictures: nothing here changes the plan or moves the course.
import { useEffect, useReducer } from 'react';
import { logError } from '../../app/diagnostics';
import {
  EMPTY_DIAGRAM_WINDOW,
  receiveDiagramSync,
  shownDiagram,
  type DiagramSyncMessage,
  type DiagramWindowState,
} from '../../training/diagrams';
import { announceDiagramWindowReady, onDiagramSync } from '../../training/guideTransport';
import { DiagramImage } from './DiagramImage';

type Action = { kind: 'sync'; message: DiagramSyncMessage } | { kind: 'pick'; src: string | null };

function reduce(s: DiagramWindowState, a: Action): DiagramWindowState {
  if (a.kind === 'sync') return receiveDiagramSync(s, a.message);
  return { ...s, picked: a.src };
}

function isSyncMessage(m: DiagramSyncMessage): boolean {
  return (
    typeof m.courseTitle === 'string' &&
    Array.isArray(m.diagrams) &&
    m.diagrams.every((d) => typeof d?.src === 'string' && typeof d.label === 'string' && Array.isArray(d.steps)) &&
    (m.imageSrc === null || typeof m.imageSrc === 'string') &&
    typeof m.stepIndex === 'number'
  );
}

export default function DiagramWindow() {
  const [state, dispatch] = useReducer(reduce, EMPTY_DIAGRAM_WINDOW);

  useEffect(() => {
    document.title = 'Course Diagrams';
    let stop: () => void = () => {};
    try {
      stop = onDiagramSync((message) => {
        if (isSyncMessage(message)) dispatch({ kind: 'sync', message });
      });
    } catch (e) {
      logError('DiagramWindow.subscribe', e);
    }
    // Listening now: the guide answers with the course's current state.
    announceDiagramWindowReady();
    return stop;
  }, []);

  const m = state.message;
  if (!m)
    return (
      <div className="grid h-full min-h-screen place-items-center bg-slate-50 p-6" data-testid="diagram-window">
        <p className="m-0 text-sm text-slate-600">Waiting for the course to say which diagram to show…</p>
      </div>
    );
  const shown = shownDiagram(state);
  const entry = m.diagrams.find((d) => d.src === shown);
  return (
    <div className="flex h-full min-h-screen flex-col bg-slate-50 text-slate-800" data-testid="diagram-window">
      <header className="border-b border-slate-200 bg-white px-5 py-3">
        <h1 className="m-0 text-lg font-semibold text-slate-900" data-testid="diagram-window-course">
          {m.courseTitle}
        </h1>
        <p className="m-0 mt-1 text-sm text-slate-600">
          Diagrams for this course. They change as the course reaches them, and you can open any of them whenever you
          like — playing or paused. Nothing here changes your plan or moves the course.
        </p>
        {m.diagrams.length > 1 && (
          <div className="mt-2 flex flex-wrap gap-2" role="group" aria-label="Diagrams of this course">
            {m.diagrams.map((d) => (
              <button
                key={d.src}
                type="button"
                aria-pressed={d.src === shown}
                className={`rounded-full border px-3 py-1 text-xs ${
                  d.src === shown
                    ? 'border-teal-700 bg-teal-700 text-white'
                    : 'border-slate-300 bg-white text-slate-700 hover:bg-slate-100'
                }`}
                onClick={() => dispatch({ kind: 'pick', src: d.src })}
              >
                {d.label}
                {d.steps.includes(m.stepIndex) && ' · now'}
              </button>
            ))}
          </div>
        )}
      </header>
      <main className="min-h-0 flex-1 p-4">
        {shown && (
          <div className="h-full rounded-xl bg-white p-3 shadow">
            {/* Whole pictures here: lit parts belong to pictures shown over the main window. */}
            <DiagramImage key={shown} src={shown} alt={entry?.label ?? m.courseTitle} />
          </div>
        )}
      </main>
      {state.picked !== null && state.picked !== state.current && (
        <footer className="border-t border-slate-200 bg-white px-5 py-2">
          <button
            type="button"
            className="rounded bg-teal-700 px-3 py-1.5 text-sm text-white"
            onClick={() => dispatch({ kind: 'pick', src: null })}
          >
            Back to the diagram for this step
          </button>
        </footer>
      )}
    </div>
  );
}
