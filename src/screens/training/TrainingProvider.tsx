// The lesson runner in the main window: TrainingContext for the screens, the training
// pill, the course picker, and the ways in (the address's startLesson and
// startTraining, the guide's commands).
import { onHandrailCommand } from '../../handrail/transport';
import {
  createContext,
  useContext,
  useEffect,
  useLayoutEffect,
  useMemo,
  useState,
  useSyncExternalStore,
  type ReactNode,
} from 'react';
import { useLocation, useNavigate } from 'react-router';
import { logError, logRecovered } from '../../app/diagnostics';
import { FEATURE_CATALOG } from '../../app/featureCatalog';
import { buildExamplePlan, examplePlanMetas } from '../../core/plan';
import type { TrainingLesson } from '../../core/generated/guidance';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { localStore } from '../../storage/keys';
import type { SeriesSummary } from '../../training/catalog';
import { loadCustomLessons } from '../../training/customCourses';
import { listAllSeries, loadSeries } from '../../training/customSeries';
import { LessonRunner, type DataMode, type RunnerDeps, type RunnerState } from '../../training/runner';
import { onTrainingCommand, sendTargetPickResult, sendTrainingStatus } from '../../training/guideTransport';
import { documentTargetPicker, type TargetPicker } from '../../training/targetPick';
import { DEVELOPMENT_BUILD } from '../../app/developmentBuild';
import { isInHost } from '../../host/host';
import { closeTrainingGuide, launchTrainingGuide } from '../../training/guideWindow';
import { closeDiagramWindow, launchDiagramWindow } from '../../training/diagramWindow';
import {
  clearTrainingHighlights,
  findTrainingTarget,
  highlightTrainingTarget,
  isTrainingFieldFilled,
  performStepAction,
  scrollMainToTop,
  typeIntoTrainingTarget,
} from '../../training/targets';
import { localDateText } from '../../training/stepValues';
import type { VelCore } from '../../core';
import { SetupWizardPill } from './SetupWizardPill';
import { launchCalculatorsWindow, launchHandrailWindow, launchNotesWindow } from '../../app/popouts';
import { onTrainingWindowStatus, sendTrainingWindowCommand, type TrainingWindowName } from '../../training/windowAgent';
import { WindowStepDispatcher } from '../../training/windowSteps';
import { SetupWizardResume } from './SetupWizardPrompt';
import { TrainingCallout } from './TrainingCallout';
import { TrainingModeModal } from './TrainingModeModal';

const OPEN_PICKER_EVENT = 'vel-open-training-picker';
const START_LESSON_EVENT = 'vel-start-lesson';

/** Opens the course picker in the main window (the address's startTraining=1). */
export function openTrainingPicker(): void {
  window.dispatchEvent(new CustomEvent(OPEN_PICKER_EVENT));
}

/** Starts a lesson by id on the user's own plan (the address's startLesson). */
export function startLessonById(lessonId: string): void {
  window.dispatchEvent(new CustomEvent(START_LESSON_EVENT, { detail: lessonId }));
}

export interface TrainingValue extends RunnerState {
  runner: LessonRunner;
  startSession: (id: string, mode: DataMode, exampleId?: string, opts?: { fromPicker?: boolean }) => Promise<void>;
  endSession: (completed?: boolean) => Promise<void>;
  /** Plays a lesson made on the spot on the user's own plan (a fix-it walkthrough). */
  startAdHocSession: (lesson: TrainingLesson) => Promise<void>;
  /** Plays a custom lesson on its sample plan, recording no progress. */
  previewCustomLesson: (lesson: TrainingLesson) => Promise<void>;
  dismissWriteRefusal: () => void;
  customLessons: readonly TrainingLesson[];
}

const TrainingContext = createContext<TrainingValue | null>(null);

export function useTraining(): TrainingValue {
  const v = useContext(TrainingContext);
  if (!v) throw new Error("useTraining() must be called within AppShell's TrainingContext.Provider");
  return v;
}

const NO_LESSONS: readonly TrainingLesson[] = [];
// The built-in lessons come in their own chunk on first use; the time until they are
// ready is measured for the lessons bench. A failed load is tried again next time.
let lessonsLoading: Promise<typeof import('../../training/lessonLibrary')> | null = null;
const loadLessons = () => {
  if (!lessonsLoading) {
    const started = performance.now();
    lessonsLoading = import('../../training/lessonLibrary').then(
      (m) => {
        performance.measure('vel:lessons:ready', { start: started });
        return m;
      },
      (e: unknown) => {
        lessonsLoading = null;
        throw e;
      },
    );
  }
  return lessonsLoading;
};

function screenLabel(route: string): string | null {
  return FEATURE_CATALOG.find((f) => f.to === route)?.name ?? null;
}

interface Latest {
  planStore: ReturnType<typeof usePlanStore>;
  location: ReturnType<typeof useLocation>;
  navigate: ReturnType<typeof useNavigate>;
}

/** The plan store and router of the last render, for the runner's callbacks. */
class LatestBox {
  constructor(public current: Latest) {}
  set(value: Latest) {
    this.current = value;
  }
}

/** My Courses and the App Courses, read when the main window starts and again when a list or series needs them. */
class CustomLessonsBox {
  lessons: readonly TrainingLesson[] = NO_LESSONS;
  private listeners = new Set<() => void>();
  constructor(private readonly core: VelCore) {}
  subscribe(fn: () => void): () => void {
    this.listeners.add(fn);
    return () => this.listeners.delete(fn);
  }
  async reload(): Promise<readonly TrainingLesson[]> {
    try {
      this.lessons = await loadCustomLessons(this.core);
    } catch (e) {
      logError('training.loadCustomLessons', e);
    }
    for (const fn of this.listeners) fn();
    return this.lessons;
  }
}

const OPEN_WINDOW: Record<TrainingWindowName, () => Promise<void>> = {
  notes: launchNotesWindow,
  calculators: launchCalculatorsWindow,
  handrail: launchHandrailWindow,
};

function windowStepDispatcher(): WindowStepDispatcher {
  return new WindowStepDispatcher({
    openWindow: (w) => OPEN_WINDOW[w](),
    sendCommand: sendTrainingWindowCommand,
    sendStatus: sendTrainingStatus,
    logError: (source, e, detail) => logError(source, e, detail),
  });
}

/** What the runner reaches in the main window: the plan store, the router, storage and the host. */
function runnerDeps(
  core: VelCore,
  latest: { readonly current: Latest },
  custom: CustomLessonsBox,
  windowSteps: WindowStepDispatcher,
  targetPicker: TargetPicker | null,
): RunnerDeps {
  return {
    windows: windowSteps,
    builtinLessons: async () => (await loadLessons()).LESSONS,
    customLessons: () => custom.lessons,
    reloadCustomLessons: async () => void (await custom.reload()),
    current: () => ({ plan: latest.current.planStore.plan, openDoc: latest.current.planStore.openDoc }),
    updatePlan: (updater) => latest.current.planStore.updatePlan(updater),
    today: () => localDateText(new Date()),
    openSample: (plan) => latest.current.planStore.openDocument(plan, { path: null }),
    restoreDocument: (plan, doc) => latest.current.planStore.restoreDocument(plan, doc),
    exampleIds: () => examplePlanMetas(core).map((m) => m.id),
    buildExample: (id) => buildExamplePlan(core, id),
    location: () => {
      const l = latest.current.location;
      return `${l.pathname}${l.search}${l.hash}`;
    },
    navigate: (to) => void latest.current.navigate(to),
    store: localStore(),
    sendStatus: sendTrainingStatus,
    openGuide: launchTrainingGuide,
    closeGuide: closeTrainingGuide,
    openDiagrams: launchDiagramWindow,
    closeDiagrams: closeDiagramWindow,
    openPicker: () => openTrainingPicker(),
    hasTarget: (id) => findTrainingTarget(id) !== null,
    highlight: (id, done) => highlightTrainingTarget(id, () => done()),
    clearHighlights: () => clearTrainingHighlights(),
    performAction: performStepAction,
    isFieldFilled: isTrainingFieldFilled,
    typeInto: (id, value) => void typeIntoTrainingTarget(id, value),
    scrollToTop: scrollMainToTop,
    ...(targetPicker
      ? { startTargetPick: (pickId) => targetPicker.start(pickId), cancelTargetPick: () => targetPicker.cancel() }
      : {}),
    logError: (source, e, detail) => logError(source, e, detail),
    logRecovered: (source, e, detail) => logRecovered(source, e, detail),
    warn: (m) => console.warn(m),
    setInterval: (fn, ms) => window.setInterval(fn, ms),
    clearInterval: (h) => window.clearInterval(h as number),
    setTimeout: (fn, ms) => window.setTimeout(fn, ms),
    clearTimeout: (h) => window.clearTimeout(h as number),
  };
}

export function TrainingProvider({ children }: { children: ReactNode }) {
  const core = useCore();
  const planStore = usePlanStore();
  const navigate = useNavigate();
  const location = useLocation();
  const [latest] = useState(() => new LatestBox({ planStore, location, navigate }));
  useLayoutEffect(() => latest.set({ planStore, location, navigate }));
  const [picker, setPicker] = useState<{ route: string; label: string | null } | null>(null);
  const [lessons, setLessons] = useState<readonly TrainingLesson[] | null>(null);
  const [series, setSeries] = useState<readonly SeriesSummary[]>([]);
  const [custom] = useState(() => new CustomLessonsBox(core));
  const [windowSteps] = useState(windowStepDispatcher);
  // The Course Editor's picks are answered only by a development build inside the desktop host.
  const [targetPicker] = useState(() =>
    DEVELOPMENT_BUILD && isInHost() ? documentTargetPicker(sendTargetPickResult) : null,
  );
  const [runner] = useState(() => new LessonRunner(runnerDeps(core, latest, custom, windowSteps, targetPicker)));
  useEffect(() => () => targetPicker?.cancel(), [targetPicker]);
  const customLessons = useSyncExternalStore(
    (fn) => custom.subscribe(fn),
    () => custom.lessons,
  );
  const state = useSyncExternalStore(
    (fn) => runner.subscribe(fn),
    () => runner.state,
  );

  // Every change of the plan may finish a step that waits for a value.
  useEffect(() => runner.planChanged(planStore.plan), [runner, planStore.plan]);
  // A sample run the program did not live to end gives the user's plan back first.
  useEffect(() => runner.recoverAfterCrash(), [runner]);
  useEffect(() => void custom.reload(), [custom]);

  useEffect(() => {
    const open = () => {
      const l = latest.current.location;
      setPicker({ route: l.pathname, label: screenLabel(l.pathname) });
      setLessons(null);
      // The picker offers the built-in lessons, then My Courses and the App Courses as they are on disk now.
      void Promise.all([loadLessons(), custom.reload(), listAllSeries(core)]).then(([m, own, all]) => {
        setSeries(all);
        setLessons([...m.LESSON_LIST, ...own]);
      });
    };
    const start = (e: Event) => void runner.startSession(String((e as CustomEvent).detail), 'real');
    window.addEventListener(OPEN_PICKER_EVENT, open);
    window.addEventListener(START_LESSON_EVENT, start);
    return () => {
      window.removeEventListener(OPEN_PICKER_EVENT, open);
      window.removeEventListener(START_LESSON_EVENT, start);
    };
  }, [runner, latest, custom, core]);

  // The guide's and the editor's commands, acted on only from those windows.
  useEffect(() => onTrainingCommand((c) => void runner.command(c)), [runner]);
  // The pop-outs' answers to the steps shown in them, while a run lasts.
  useEffect(
    () =>
      onTrainingWindowStatus((s) => {
        if (runner.state.session) windowSteps.status(s);
      }),
    [runner, windowSteps],
  );
  // The Handrail window's "Walk me through it" runs its course on the user's plan.
  useEffect(
    () =>
      onHandrailCommand((c) => {
        if (c?.kind === 'start-lesson' && typeof c.lessonId === 'string') void runner.startSession(c.lessonId, 'real');
      }),
    [runner],
  );

  const value = useMemo<TrainingValue>(
    () => ({
      ...state,
      runner,
      startSession: (id: string, mode: DataMode, exampleId?: string, opts?: { fromPicker?: boolean }) =>
        runner.startSession(id, mode, exampleId, opts),
      endSession: (completed?: boolean) => runner.endSession(completed),
      startAdHocSession: (lesson: TrainingLesson) => runner.startAdHocSession(lesson),
      previewCustomLesson: (lesson: TrainingLesson) => runner.previewCustomLesson(lesson),
      dismissWriteRefusal: () => runner.dismissWriteRefusal(),
      customLessons,
    }),
    [state, runner, customLessons],
  );

  return (
    <TrainingContext.Provider value={value}>
      {children}
      {picker && lessons && (
        <TrainingModeModal
          lessons={lessons}
          series={series}
          fromRoute={picker.route}
          fromLabel={picker.label}
          onClose={() => setPicker(null)}
          onStartLesson={(id, mode) => {
            setPicker(null);
            void runner.startSession(id, mode, undefined, { fromPicker: true });
          }}
          onStartSeries={(filename, mode) => {
            setPicker(null);
            void loadSeries(core, filename).then((s) => (s ? runner.startSeriesSession(s, mode) : undefined));
          }}
        />
      )}
      <TrainingCallout
        activeStep={state.activeStep}
        session={state.session}
        calloutTestToken={state.calloutTestToken}
      />
      <TrainingPill state={state} runner={runner} />
      <SetupWizardResume />
      {/* A lesson's own pill holds the bottom of the window while it runs. */}
      {!state.session && <SetupWizardPill />}
    </TrainingContext.Provider>
  );
}

function TrainingPill({ state, runner }: { state: RunnerState; runner: LessonRunner }) {
  if (!state.session && !state.writeRefusal) return null;
  return (
    <div className="fixed bottom-4 left-1/2 z-40 flex max-w-xl -translate-x-1/2 flex-col items-center gap-2">
      {state.session && state.autoplayCountdown !== null && (
        <div className="rounded-full bg-teal-700 px-4 py-1.5 text-sm text-white shadow">
          ▶ Autoplay: this step will advance in {state.autoplayCountdown}s…
        </div>
      )}
      {state.waitingHint && (
        <div className="rounded-full bg-amber-100 px-4 py-1.5 text-sm text-amber-900 shadow">
          Waiting on you — {state.waitingHint}
        </div>
      )}
      {state.writeRefusal && (
        <div
          role="alert"
          className="flex items-start gap-3 rounded-lg bg-slate-900 px-4 py-2 text-sm text-white shadow-lg"
        >
          <span>{state.writeRefusal}</span>
          <button type="button" className="text-slate-300 underline" onClick={() => runner.dismissWriteRefusal()}>
            Dismiss
          </button>
        </div>
      )}
      {state.session && (
        <div className="flex items-center gap-3 rounded-full bg-slate-900 px-4 py-2 text-sm text-white shadow-lg">
          <span data-testid="training-session-mode">
            {state.session.dataMode === 'sample'
              ? 'Practice plan data — your real plan is safely set aside.'
              : 'Training in progress.'}
          </span>
          <button
            type="button"
            className="rounded-full bg-white px-3 py-0.5 text-slate-900"
            onClick={() => void runner.endSession(false)}
          >
            End training now
          </button>
        </div>
      )}
    </div>
  );
}
