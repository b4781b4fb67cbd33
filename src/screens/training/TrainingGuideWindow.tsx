// The Training Guide: the narrow window beside the main window while a lesson runs. It
// shows one step at a time and tells the main window's runner which step to show.
import { useEffect, useRef, useState, useSyncExternalStore, type ReactNode } from 'react';
import { logRecovered } from '../../app/diagnostics';
import { loadCore, type VelCore } from '../../core';
import type { TrainingLesson } from '../../core/generated/guidance';
import { CLOSE_REQUESTED_EVENT, HOST_SENDER, isInHost, listen, windows } from '../../host/host';
import { stopWhenRegistered } from '../../app/listening';
import { localStore } from '../../storage/keys';
import { diagramSyncMessage, lessonUsesPopoutImages } from '../../training/diagrams';
import { FONT_SIZES, GuideController, resolveGuideSession, type GuideState } from '../../training/guide';
import {
  onDiagramWindowReady,
  onTrainingGuideCommand,
  onTrainingStatus,
  sendDiagramSync,
  sendTrainingCommand,
} from '../../training/guideTransport';

const loadLessons = () => import('../../training/lessonLibrary');

type Session = { lessons: TrainingLesson[]; seriesId?: string } | null;

// From asking the main window for a step to its answer that the step is on show,
// measured for the lesson benches ("vel:training:step-ready").
let stepAsked: { stepIndex: number; at: number } | null = null;
function noteStepAsked(stepIndex: number) {
  stepAsked = { stepIndex, at: performance.now() };
}
function noteStepReady(stepIndex: number) {
  if (stepAsked?.stepIndex !== stepIndex) return;
  performance.measure('vel:training:step-ready', { start: stepAsked.at });
  stepAsked = null;
}

/** Removes this window: the host's own window, or the browser pop-up. */
function closeThisWindow() {
  if (isInHost()) windows.destroy().catch((e: unknown) => logRecovered('TrainingGuide.close', e));
  else window.close();
}

export default function TrainingGuideWindow() {
  const [session, setSession] = useState<Session | undefined>(undefined);
  useEffect(() => {
    document.title = 'Training Guide';
    void loadLessons().then(
      (m) => setSession(resolveGuideSession(window.location.search, m.LESSONS, m.LESSON_LIST)),
      (e: unknown) => {
        logRecovered('TrainingGuide.loadLessons', e);
        setSession(null);
      },
    );
  }, []);
  if (session === undefined) return <p className="p-4 text-sm text-slate-600">Loading the lesson…</p>;
  if (session === null)
    return (
      <div className="p-4 text-sm text-slate-700" data-testid="training-guide">
        <p className="m-0 font-semibold">There is no lesson to show.</p>
        <p className="mt-1">Close this window and start a course again from Start Training in the main window.</p>
      </div>
    );
  return <Guide lessons={session.lessons} seriesId={session.seriesId} />;
}

function Guide({ lessons, seriesId }: { lessons: TrainingLesson[]; seriesId?: string }) {
  const [guide] = useState(
    () =>
      new GuideController(lessons, seriesId, {
        send: (command) => {
          if (command.kind === 'show-step') noteStepAsked(command.stepIndex);
          sendTrainingCommand(command);
        },
        close: closeThisWindow,
        prefs: localStore(),
        logRecovered: (source, e) => logRecovered(source, e),
        setTimeout: (fn, ms) => window.setTimeout(fn, ms),
        clearTimeout: (h) => window.clearTimeout(h as number),
        setInterval: (fn, ms) => window.setInterval(fn, ms),
        clearInterval: (h) => window.clearInterval(h as number),
      }),
  );
  const state = useSyncExternalStore(
    (fn) => guide.subscribe(fn),
    () => guide.state,
  );
  const [core, setCore] = useState<VelCore | null>(null);
  useEffect(() => {
    loadCore().then(setCore, (e: unknown) => logRecovered('TrainingGuide.loadCore', e));
  }, []);

  useEffect(() => {
    let reloading = false;
    const stopStatus = onTrainingStatus((s) => {
      if (s.kind === 'step-ready') noteStepReady(s.stepIndex);
      guide.onStatus(s);
    });
    const stopCommands = onTrainingGuideCommand((c) => {
      if (c.kind === 'close') closeThisWindow();
      else if (c.kind === 'load-session' && typeof c.search === 'string' && c.search.startsWith('?')) {
        reloading = true;
        window.location.replace(`index.html${c.search}`);
      }
    });
    const gone = () => guide.pageGone(reloading);
    window.addEventListener('pagehide', gone);
    // In the desktop app a window closed by its frame is gone before its page could
    // report anything, so the host hands the close to this page: the lesson's end goes
    // to the main window first, then the window closes.
    const stopCloseRequests = isInHost()
      ? stopWhenRegistered(
          listen(CLOSE_REQUESTED_EVENT, (_payload, source) => {
            if (source !== HOST_SENDER) return;
            if (guide.state.ended) closeThisWindow();
            else guide.exit(false);
          }),
          'TrainingGuide.closeRequested.listen',
        )
      : () => undefined;
    guide.start();
    return () => {
      window.removeEventListener('pagehide', gone);
      stopCloseRequests();
      stopStatus();
      stopCommands();
    };
  }, [guide]);

  // The Course Diagrams window follows the course: on every lesson or step change, and
  // again when it says it is listening (it may have missed the earlier messages).
  const hasDiagrams = lessons.some(lessonUsesPopoutImages);
  useEffect(() => {
    if (hasDiagrams) sendDiagramSync(diagramSyncMessage(guide.lesson, guide.state.stepIndex));
  }, [guide, hasDiagrams, state.courseIndex, state.stepIndex]);
  useEffect(
    () =>
      hasDiagrams
        ? onDiagramWindowReady(() => sendDiagramSync(diagramSyncMessage(guide.lesson, guide.state.stepIndex)))
        : undefined,
    [guide, hasDiagrams],
  );

  const lesson = guide.lesson;
  const step = guide.step;
  const sizes = FONT_SIZES[state.fontScale];
  const inSeries = lessons.length > 1;
  const reference =
    core && lesson.courseNumber !== undefined
      ? core.fn('stepReference', { courseNumber: lesson.courseNumber, stepIndex: state.stepIndex, seriesId })
      : null;
  const last = guide.isLastStep;
  const nextLabel = !last ? 'Next →' : guide.hasNextCourse ? 'Next course →' : 'Finish';
  const nextLesson = guide.hasNextCourse ? lessons[state.courseIndex + 1] : null;

  return (
    <div className="flex h-full min-h-screen flex-col bg-white text-slate-800" data-testid="training-guide">
      <header className="bg-teal-700 px-3 py-2 text-white">
        <div className="text-xs font-semibold tracking-wide uppercase" data-testid="training-guide-lesson">
          {lesson.title}
        </div>
        <div className="flex items-center gap-1 pt-1">
          <span className="flex-1 text-xs text-teal-100" data-testid="training-guide-progress">
            Step {state.stepIndex + 1} of {lesson.steps.length}
            {inSeries && ` · Course ${state.courseIndex + 1} of ${lessons.length}`}
          </span>
          {inSeries && (
            <BandButton
              title="Skip back to the previous course in this series"
              disabled={state.courseIndex === 0}
              onClick={() => guide.skipCourse(-1)}
            >
              ⏮
            </BandButton>
          )}
          <BandButton
            title={state.muted ? 'Turn the narration back on' : 'Mute the narration for this and every step'}
            onClick={() => guide.setMuted(!state.muted)}
          >
            {state.muted ? '🔇 Muted' : '🔊 Sound'}
          </BandButton>
          <BandButton
            title={
              state.autoplay
                ? 'Stop auto-advancing and drive it yourself'
                : 'Auto-advance through the rest of this course'
            }
            onClick={() => guide.toggleAutoplay()}
          >
            {state.autoplay ? '⏸ Autoplay' : '▶ Autoplay'}
          </BandButton>
          {inSeries && (
            <BandButton
              title="Skip forward to the next course in this series"
              disabled={!guide.hasNextCourse}
              onClick={() => guide.skipCourse(1)}
            >
              ⏭
            </BandButton>
          )}
          <BandButton title="Adjust text size" onClick={() => guide.cycleFontScale()}>
            A<sup>±</sup>
          </BandButton>
        </div>
      </header>

      <main className="flex-1 overflow-y-auto px-4 py-3" style={{ fontSize: `${sizes.body}rem` }}>
        {state.upNext && nextLesson ? (
          <UpNext lesson={nextLesson} onContinue={() => guide.continueToNextCourse()} />
        ) : (
          <>
            {reference && (
              <div
                className="font-mono text-xs text-slate-500 select-text"
                title={`Step reference ${reference} — quote this when reporting a problem with this step`}
                data-testid="training-guide-reference"
              >
                {reference}
              </div>
            )}
            <h1
              className="m-0 mt-1 font-semibold text-slate-900"
              style={{ fontSize: `${sizes.title}rem` }}
              data-testid="training-guide-step-title"
            >
              {step.title}
            </h1>
            {step.audioSrc && (
              <Narration key={`${state.courseIndex}:${state.stepIndex}`} src={step.audioSrc} guide={guide} />
            )}
            <Instruction text={step.instruction} />
            {step.imageSrc && <p className="text-slate-600">🖼 See the main screen for this step&apos;s image.</p>}
            <Notices guide={guide} state={state} />
          </>
        )}
      </main>

      <footer className="flex items-center gap-2 border-t border-slate-200 px-3 py-2">
        <button
          type="button"
          className="rounded border border-slate-300 px-3 py-1.5 text-sm disabled:opacity-40"
          disabled={state.stepIndex === 0}
          onClick={() => guide.back()}
        >
          ← Back
        </button>
        <button
          type="button"
          className="rounded px-3 py-1.5 text-sm text-slate-600 hover:bg-slate-100"
          onClick={() => guide.exit(false)}
        >
          Exit training
        </button>
        <span className="flex-1" />
        <button
          type="button"
          className="rounded bg-teal-700 px-4 py-1.5 text-sm font-medium text-white disabled:opacity-40"
          disabled={!guide.canAdvance() && !state.upNext}
          onClick={() => guide.next()}
          data-testid="training-guide-next"
        >
          {nextLabel}
        </button>
      </footer>
      {state.autoplayLeft !== null && step.completion === 'manual' && (
        <div className="pointer-events-none fixed inset-x-0 bottom-14 flex justify-center">
          <span className="rounded-full bg-slate-900 px-3 py-1 text-xs text-white">
            ▶ Autoplay: this step will advance in {state.autoplayLeft}s…
          </span>
        </div>
      )}
    </div>
  );
}

function BandButton(props: { title: string; disabled?: boolean; onClick: () => void; children: ReactNode }) {
  return (
    <button
      type="button"
      title={props.title}
      aria-label={props.title}
      disabled={props.disabled}
      onClick={props.onClick}
      className="rounded px-1.5 py-0.5 text-xs text-white hover:bg-teal-600 disabled:opacity-40"
    >
      {props.children}
    </button>
  );
}

/** The step's text: paragraphs, with double-asterisk spans in bold. Never markup. */
function Instruction({ text }: { text: string }) {
  const paragraphs = text.split(/\n\s*\n/).filter((p) => p.trim() !== '');
  return (
    <div data-testid="training-guide-instruction">
      {paragraphs.map((p, i) => (
        <p key={i} className="my-2 leading-relaxed">
          {p
            .split(/(\*\*[^*]+\*\*)/)
            .map((part, j) =>
              part.startsWith('**') && part.endsWith('**') && part.length > 4 ? (
                <strong key={j}>{part.slice(2, -2)}</strong>
              ) : (
                part
              ),
            )}
        </p>
      ))}
    </div>
  );
}

function Notices({ guide, state }: { guide: GuideController; state: GuideState }) {
  const step = guide.step;
  const box = 'mt-3 rounded-md px-3 py-2 text-sm';
  if (state.failure !== null)
    return (
      <div className={`${box} bg-red-50 text-red-900`} role="alert">
        <p className="m-0 font-semibold">This step couldn&apos;t run.</p>
        <p className="my-1">{state.failure}</p>
        <p className="m-0">
          That&apos;s a problem with the lesson, not with anything you did. You can still move on — later steps may not
          match what&apos;s on screen.
        </p>
      </div>
    );
  if (!state.ready)
    return state.retryOffered ? (
      <div className={`${box} bg-amber-50 text-amber-900`}>
        <p className="m-0">Still waiting on the main window — it may have missed this step.</p>
        <button type="button" className="mt-1 underline" onClick={() => guide.retry()}>
          Retry
        </button>
      </div>
    ) : (
      <p className={`${box} bg-slate-50 text-slate-600`}>Getting the main window ready…</p>
    );
  const lines: ReactNode[] = [];
  if (state.waitingShown && !state.completed)
    lines.push(
      <div key="waiting" className={`${box} bg-amber-50 text-amber-900`}>
        <p className="m-0 font-semibold">Still waiting on you</p>
        <p className="my-1">
          {step.waitingHint ??
            (step.completion === 'field-filled'
              ? 'Type a value into the highlighted field and this step will move on by itself.'
              : 'Finish the action described above — this step moves on by itself once you have.')}
        </p>
        <p className="m-0">Not what you want to do? Press Next to move on without it.</p>
      </div>,
    );
  if (step.completion === 'value-present' && !state.completed)
    lines.push(
      <p key="value" className={`${box} bg-slate-50 text-slate-600`}>
        Waiting for that field to be filled in…
      </p>,
    );
  if (state.timedLeft !== null)
    lines.push(
      <p key="timed" className={`${box} bg-slate-50 text-slate-600`}>
        {guide.isLastStep && !guide.hasNextCourse
          ? `Ready to finish in ${state.timedLeft}s — click Finish any time.`
          : `Advancing automatically in ${state.timedLeft}s…`}
      </p>,
    );
  if (state.autoplayLeft !== null && step.completion === 'value-present')
    lines.push(
      <p key="autoplay" className={`${box} bg-slate-50 text-slate-600`}>
        ▶ Autoplay: advancing in {state.autoplayLeft}s…
      </p>,
    );
  return <>{lines}</>;
}

function UpNext({ lesson, onContinue }: { lesson: TrainingLesson; onContinue: () => void }) {
  return (
    <div className="rounded-lg border border-teal-200 bg-teal-50 p-4" data-testid="training-guide-up-next">
      <p className="m-0 text-xs font-semibold tracking-wide text-teal-800 uppercase">Up next</p>
      <h2 className="m-0 mt-1 text-base font-semibold text-slate-900">{lesson.title}</h2>
      <p className="mt-1 text-sm text-slate-700">{lesson.description}</p>
      <button type="button" className="rounded bg-teal-700 px-3 py-1.5 text-sm text-white" onClick={onContinue}>
        Continue →
      </button>
    </div>
  );
}

/** The step's narration: a failure to play counts it as done so that the lesson goes on. */
function Narration({ src, guide }: { src: string; guide: GuideController }) {
  const audio = useRef<HTMLAudioElement>(null);
  const muted = guide.state.muted;
  useEffect(() => {
    const el = audio.current;
    if (!el) return;
    el.volume = muted ? 0 : 1;
  }, [muted]);
  useEffect(() => {
    audio.current?.play().catch((e: unknown) => guide.narrationFailed(e));
  }, [guide]);
  return (
    <figure className="my-2">
      <audio
        ref={audio}
        src={src}
        controls
        className="w-full"
        onEnded={() => guide.narrationEnded()}
        onError={() => guide.narrationFailed(new Error(`The narration ${src} could not be played.`))}
        onPause={(e) => {
          if (!e.currentTarget.ended) guide.setNarrationPaused(true);
        }}
        onPlay={() => guide.setNarrationPaused(false)}
        onVolumeChange={(e) => guide.setMuted(e.currentTarget.volume === 0)}
      />
      <figcaption className="text-xs text-slate-500">🤖 AI-generated narration</figcaption>
    </figure>
  );
}
