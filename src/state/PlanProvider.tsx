// The single owner of the open plan in the main window: the plan, its projection,
// the reference data in force and the record of the open file. Every replacement
// of the plan projects it at once, so `plan` and `result` never disagree.
import {
  createContext,
  lazy,
  Suspense,
  use,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type ReactNode,
} from 'react';
import { withPageCore, type VelCore } from '../core';
import { simulate, tracedYear, type SimulationResult, type SimulateOptions, type YearResult } from '../core/engine';
import type { Plan } from '../core/generated/plan';
import type { RefData } from '../core/generated/refdata';
import { createBlankPlan } from '../core/plan';
import { currentRefDataFingerprint, getRefData, refDataFingerprint } from '../core/refdata';
import { initRefDataSlots } from '../refdata/slots';
import { CLOSE_REQUESTED_EVENT, emitTo, HOST_SENDER, isInHost, listen, windows } from '../host/host';
import { logError, logRecovered, setBugReportPlan } from '../app/diagnostics';
import { markBoot } from '../app/startupTrace';
import { afterPaint } from '../app/afterPaint';
import { takeWarmStart } from '../app/coreWarmUp';
import { stopWhenRegistered } from '../app/listening';
import { recoveryNotice, STORAGE_KEYS } from '../storage';
import { useCore } from './core';
import {
  clearExitSaveIncomplete,
  exitSave,
  exitSaveNotice,
  markExitSaveIncomplete,
  takeExitSaveIncomplete,
  type ExitSaveResult,
} from './exitSave';
import { planStorage, type ForeignLock, type OpenDoc, type PlanStorage } from './planStorage';
import { storagePlanStorage } from './storageAdapter';
import { hasClearCredentials, protectCredentials, withoutClearCredentials } from './credentialVault';
import { VaultPrompt } from './VaultPrompt';
import { ClientSwitchPrompt, ResumeClientPrompt } from './ClientPrompts';
import { SaveBeforeClosingPrompt, SaveBeforeQuittingPrompt } from './ExitPrompts';
import { closePopoutWindow } from '../app/popouts';
import { PlanLockWarning, type LockAnswer } from '../screens/nav/PlanDialogs';
import { monteCarloOptions } from './monteCarloOptions';
import { useHiddenClientTools } from './firmClientTools';
import { MonteCarloClient } from '../workers/monteCarlo';
import { KeptWorkerClient } from '../workers/keptWorker';
import { withNamedRefData } from '../workers/refData';
import { planFindings as checkPlan, type BacktestSummary, type Finding as CoreFinding } from '../core/health';
import type { MonteCarloResult as CoreMonteCarloResult } from '../core/generated/risk';
import { applyNotesCommand } from '../screens/nav/notes';
import { serveNotesInBrowser } from '../screens/nav/notesChannel';
import { currentCalendarYear, todayIsoDate } from '../app/dates';
import { strippedPlanText } from './planText';
import { handrailProfile } from '../core/handrail';
import { onHandrailCommand, sendHandrailSync } from '../handrail/transport';

/** The calendar year when the interface loaded; it stays fixed while the window is open. */
export const currentYear = currentCalendarYear();

export type SwitchAnswer = 'proceed' | 'save' | 'discard' | 'cancel';
export type SwitchIntent = 'open' | 'new-household';

/** One planning-rule result, as the core's checklist gives it. */
export type Finding = CoreFinding;

export type MonteCarloResult = CoreMonteCarloResult;
export type MonteCarloRunner = (plan: Plan, refData: RefData, currentYear: number) => Promise<MonteCarloResult | null>;

let monteCarloRunner: MonteCarloRunner | null = null;
/** Replaces the context's own Monte Carlo run (the background workers), e.g. in tests. */
export function setMonteCarloRunner(runner: MonteCarloRunner | null): void {
  monteCarloRunner = runner;
}

export interface PlanStoreValue {
  plan: Plan;
  result: SimulationResult | null;
  mcResult: MonteCarloResult | null;
  mcRecomputing: boolean;
  runMonteCarlo: () => Promise<MonteCarloResult | null>;
  refData: RefData;
  setPlan: (plan: Plan) => void;
  updatePlan: (updater: (plan: Plan) => Plan) => void;
  updatePlanCosmetic: (updater: (plan: Plan) => Plan) => void;
  setRefData: (refData: RefData) => void;
  planFindings: Finding[];
  openDoc: OpenDoc;
  openDocument: (plan: Plan, doc: { path: string | null; encrypted?: true }) => void;
  /** Reopens a plan set aside earlier with its open-document record as it was (unsaved changes stay unsaved). */
  restoreDocument: (plan: Plan, openDoc: OpenDoc) => void;
  setOpenDocPath: (path: string | null) => void;
  noteDiskHash: (hash: string | null) => void;
  noteSaved: (plan: Plan) => void;
  bootRecoveryReason: string | null;
  dismissBootRecovery: () => void;
  staleFileNotice: string | null;
  deferredClientPlanAtBoot: boolean;
  clearDeferredClientPlanLanding: () => void;
  confirmClientSwitch: (nextPath: string, intent?: SwitchIntent) => Promise<SwitchAnswer>;
  closeOpenClient: (reason: string) => Promise<void>;
  dismissStaleFileNotice: () => void;
}

const PlanContext = createContext<PlanStoreValue | null>(null);

export function usePlanStore(): PlanStoreValue {
  const value = use(PlanContext);
  if (!value) throw new Error('usePlanStore must be used within PlanProvider');
  return value;
}

/** The reference data in force, or null outside a plan's window (a pop-out without the plan). */
export function useRefDataInForce(): RefData | null {
  return use(PlanContext)?.refData ?? null;
}

/** `simulate` with the year taken as today fixed at the load-time year. */
export function simulateNow(core: VelCore, plan: Plan, options: SimulateOptions = {}): SimulationResult {
  return simulate(core, plan, { ...options, currentYear });
}

/**
 * One year of the context's projection with every step's records: the same plan, the
 * same reference data (the plan's overrides merged by the core) and the same current
 * year as `result`, traced for that year alone.
 */
export function tracedYearNow(core: VelCore, plan: Plan, year: number): YearResult | null {
  return tracedYear(core, plan, year, { currentYear });
}

// Screens read every figure and the year rows' working from an untraced run; the step
// records only a traced run keeps (tax worksheets, RMD rows, stream-by-stream income,
// budget by category) would more than half again the text decoded on every edit.
function project(core: VelCore, plan: Plan): SimulationResult | null {
  try {
    return simulateNow(core, plan, { trace: false });
  } catch (e) {
    logError('PlanProvider.simulate', e);
    return null;
  }
}

// The findings follow a change after this pause, so typing is never held up by them.
const FINDINGS_DELAY_MS = 250;

type BacktestRequest = { plan: Plan; refData: RefData; currentYear: number };

export { strippedPlanText };

/**
 * What start-up does with the stored document: a client plan with no unsaved changes,
 * or one whose file lies outside the practice folder, is set aside; a practice
 * client's plan with unsaved changes reopens and asks whether to continue with it.
 */
export function openingChoice(
  openDoc: OpenDoc,
  currentHash: string,
  inFolder: boolean | null,
): 'open' | 'open-and-confirm' | 'defer' {
  const unchanged = openDoc.savedPlanHash !== undefined && openDoc.savedPlanHash === currentHash;
  // Without a practice folder there is no client catalogue to land on: the saved plan
  // is the user's own and opens again, as the save-before-closing question promises.
  if (inFolder === false || (openDoc.path !== null && unchanged && inFolder === true)) return 'defer';
  return inFolder === true ? 'open-and-confirm' : 'open';
}

/** How many workers share a Monte Carlo run: the cores left beside the page, at most four. */
export function monteCarloWorkerCount(cores: number | undefined): number {
  return Math.max(1, Math.min(4, (cores || 2) - 1));
}

// Pop-outs that live off the open plan and close with the main window.
const PLAN_POPOUTS = ['notes', 'calculators', 'search', 'help-guide'];
const COURSE_EDITOR_WAIT_MS = 8000;

/** The sentence a failed or timed-out exit save shows in the save-before-quitting dialog. */
export function exitSaveErrorText(result: ExitSaveResult): string {
  if (result.kind === 'timed-out') return 'The file was still being written when the save window expired.';
  if (result.kind === 'failed' && result.error instanceof Error && result.error.message) return result.error.message;
  return 'The file could not be written.';
}

/**
 * An open course editor is asked to close first: it answers whether it closed, and
 * one that does not answer within 8 seconds does not block closing.
 */
async function courseEditorLetsClose(): Promise<boolean> {
  try {
    if (!(await windows.all()).includes('training-editor')) return true;
    await windows
      .setFocus('training-editor')
      .catch((e: unknown) => logRecovered('PlanProvider.focusTrainingEditor', e));
    let resolve: (closed: boolean) => void = () => {};
    const answer = new Promise<boolean>((r) => (resolve = r));
    const timer = setTimeout(() => resolve(true), COURSE_EDITOR_WAIT_MS);
    const stop = await listen<{ closed?: unknown }>('training-editor-close-result', (payload, source) => {
      if (source === 'training-editor') resolve(payload?.closed !== false);
    });
    try {
      await emitTo('training-editor', 'training-editor-command', { kind: 'request-close' });
      return await answer;
    } finally {
      clearTimeout(timer);
      void stop().catch((e: unknown) => logRecovered('PlanProvider.coordinateClose', e));
    }
  } catch (e) {
    logRecovered('PlanProvider.coordinateClose', e);
    return true;
  }
}

/** Whether switching to `nextPath` must first ask about the open plan's unsaved changes. */
export function switchNeedsPrompt(openDoc: OpenDoc, currentHash: string, nextPath: string): boolean {
  if (openDoc.path === null || openDoc.path === nextPath) return false;
  return !(openDoc.savedPlanHash !== undefined && openDoc.savedPlanHash === currentHash);
}

interface BootOutcome {
  plan: Plan;
  openDoc: OpenDoc;
  result: SimulationResult | null;
  /** The reference data in force at start: the built-in bundle. */
  refData: RefData;
  bootRecoveryReason: string | null;
  staleFileNotice: string | null;
  deferred: boolean;
  resumePath: string | null;
  noStoredDocument: boolean;
  /** The protected file that was open when the app last closed. */
  lockedStubPath: string | null;
}

function startUp(core: VelCore, storage: PlanStorage): BootOutcome {
  markBoot('plan start-up');
  // What the core's warm-up made while this code was loading is taken up, not made again.
  const warm = takeWarmStart(core);
  const firstRun = warm.plan ?? createBlankPlan(core, 'Untitled', new Date().toISOString());
  markBoot('blank plan made');
  let plan = firstRun;
  let openDoc: OpenDoc = { path: null };
  let reason: string | null = null;
  let deferred = false;
  let resumePath: string | null = null;
  let noStoredDocument = false;
  let lockedStubPath: string | null = null;
  try {
    const loaded = storage.loadDocument();
    if (loaded.kind === 'none') noStoredDocument = true;
    else if (loaded.kind === 'locked-stub') lockedStubPath = loaded.path;
    else if (loaded.kind === 'document') {
      const path = loaded.openDoc.path;
      const choice = openingChoice(
        loaded.openDoc,
        storage.planContentHash(loaded.plan),
        path === null ? null : storage.planPathWithinWorkspace(path),
      );
      if (choice === 'defer') deferred = true;
      else {
        plan = loaded.plan;
        openDoc = loaded.openDoc;
        if (choice === 'open-and-confirm') resumePath = path;
      }
    }
  } catch (e) {
    reason = e instanceof Error ? `${e.name}: ${e.message}` : 'Unknown error loading the open document';
  }
  markBoot('stored document read');
  const marker = takeExitSaveIncomplete();
  const warmResult = plan === firstRun && warm.result?.currentYear === currentYear ? warm.result.value : undefined;
  const result = warmResult ?? project(core, plan);
  markBoot('opening plan projected');
  return {
    plan,
    openDoc,
    result,
    refData: warm.refData ?? getRefData(core),
    bootRecoveryReason: reason ?? recoveryNotice(),
    staleFileNotice: marker ? exitSaveNotice(marker) : null,
    deferred,
    resumePath,
    noStoredDocument,
    lockedStubPath,
  };
}

// The start-up outcome of a provider not yet on screen, by the window's core.
const pendingBoots = new WeakMap<VelCore, BootOutcome>();

interface Core {
  plan: Plan;
  result: SimulationResult | null;
  openDoc: OpenDoc;
  refData: RefData;
}

interface PendingSwitch {
  nextPath: string;
  intent: SwitchIntent;
  answer: (a: SwitchAnswer) => void;
}

// Pop-outs that may send notes commands (the host stamps the sender's label).
const NOTES_SENDERS = new Set(['notes', 'calculators']);

// The plan files panel, loaded when closing needs it (it reads this context itself).
const PlanFilesPanel = lazy(() => import('../screens/nav/PlanFilesPanel').then((m) => ({ default: m.PlanFilesPanel })));

type ExitAsk = 'no-file' | 'save-before-quit' | 'plan-files' | null;

export function PlanProvider({ children, storage: given }: { children: ReactNode; storage?: PlanStorage }) {
  const core = useCore();
  const storage = useMemo(() => given ?? planStorage(() => storagePlanStorage(core)), [given, core]);
  // Start-up runs once per mount: a first render React throws away (a long render it
  // starts again) reuses the outcome, since start-up consumes the exit-save marker.
  const [boot] = useState(() => {
    const pending = pendingBoots.get(core);
    if (pending) return pending;
    const outcome = startUp(core, storage);
    pendingBoots.set(core, outcome);
    return outcome;
  });
  useEffect(() => {
    pendingBoots.delete(core);
  }, [core]);
  const [state, setState] = useState<Core>(() => ({
    plan: boot.plan,
    result: boot.result,
    openDoc: boot.openDoc,
    refData: boot.refData,
  }));
  const latest = useRef(state);
  const [mc, setMc] = useState<{ result: MonteCarloResult | null; recomputing: boolean }>({
    result: null,
    recomputing: false,
  });
  const mcRequest = useRef(0);
  const [bootRecoveryReason, setBootRecoveryReason] = useState(boot.bootRecoveryReason);
  const [staleFileNotice, setStaleFileNotice] = useState(boot.staleFileNotice);
  const [deferredClientPlanAtBoot, setDeferred] = useState(boot.deferred);
  const [resumePath, setResumePath] = useState(boot.resumePath);
  const [pendingSwitch, setPendingSwitch] = useState<PendingSwitch | null>(null);
  // Which opening of a document this is: each openDocument starts a new one. "Not now"
  // on the vault question holds for the document it was given for, through its edits,
  // and the question comes back only with the next document opened.
  const [documentSeq, setDocumentSeq] = useState(0);
  const [vaultDeferredFor, setVaultDeferredFor] = useState<number | null>(null);
  const [lockWarning, setLockWarning] = useState<{ lock: ForeignLock; path: string } | null>(null);
  const [exitAsk, setExitAsk] = useState<ExitAsk>(null);
  const [exitBusy, setExitBusy] = useState(false);
  const [exitError, setExitError] = useState<string | null>(null);
  // Whether the window started with an untitled plan, whose content hash (taken when
  // closing, from the plan as it started) lets closing it unchanged ask for no file.
  const untitledAtBoot = boot.openDoc.path === null && boot.openDoc.savedPlanHash === undefined;
  const mcClient = useRef<MonteCarloClient | null>(null);
  const [findings, setFindings] = useState<Finding[]>([]);
  const hiddenTools = useHiddenClientTools(core);
  const backtests = useRef<KeptWorkerClient<BacktestRequest, BacktestSummary | null> | null>(null);

  const commit = useCallback((next: Core) => {
    latest.current = next;
    setState(next);
  }, []);

  const replacePlan = useCallback(
    (plan: Plan, cosmeticOnly = false) => {
      const prev = latest.current;
      const sameModel = cosmeticOnly && strippedPlanText(prev.plan) === strippedPlanText(plan);
      commit({ ...prev, plan, result: sameModel ? prev.result : project(core, plan) });
    },
    [commit, core],
  );

  const setPlan = useCallback((plan: Plan) => replacePlan(plan), [replacePlan]);
  const updatePlan = useCallback(
    (updater: (p: Plan) => Plan) => replacePlan(updater(latest.current.plan)),
    [replacePlan],
  );
  const updatePlanCosmetic = useCallback(
    (updater: (p: Plan) => Plan) => replacePlan(updater(latest.current.plan), true),
    [replacePlan],
  );
  const setRefData = useCallback(
    (refData: RefData) => {
      const prev = latest.current;
      commit({ ...prev, refData, result: project(core, prev.plan) });
    },
    [commit, core],
  );
  const openDocument = useCallback(
    (plan: Plan, doc: { path: string | null; encrypted?: true }) => {
      const openDoc: OpenDoc = { ...doc, savedPlanHash: storage.planContentHash(plan) };
      commit({ ...latest.current, plan, openDoc, result: project(core, plan) });
      setDocumentSeq((n) => n + 1);
      setMc((m) => ({ ...m, result: null }));
    },
    [commit, core, storage],
  );
  const restoreDocument = useCallback(
    (plan: Plan, openDoc: OpenDoc) => {
      commit({ ...latest.current, plan, openDoc, result: project(core, plan) });
      setDocumentSeq((n) => n + 1);
      setMc((m) => ({ ...m, result: null }));
    },
    [commit, core],
  );
  const setOpenDocPath = useCallback(
    (path: string | null) => commit({ ...latest.current, openDoc: { ...latest.current.openDoc, path } }),
    [commit],
  );
  const noteDiskHash = useCallback(
    (hash: string | null) => {
      if (hash === null) return;
      commit({ ...latest.current, openDoc: { ...latest.current.openDoc, diskContentHash: hash } });
    },
    [commit],
  );
  const noteSaved = useCallback(
    (plan: Plan) =>
      commit({
        ...latest.current,
        openDoc: { ...latest.current.openDoc, savedPlanHash: storage.planContentHash(plan) },
      }),
    [commit, storage],
  );

  const runMonteCarlo = useCallback(async (): Promise<MonteCarloResult | null> => {
    const { plan, result, refData } = latest.current;
    if (!result) return null;
    const request = ++mcRequest.current;
    setMc((m) => ({ ...m, recomputing: true }));
    try {
      let out: MonteCarloResult | null;
      if (monteCarloRunner) out = await monteCarloRunner(plan, refData, currentYear);
      else {
        // Kept for the provider's life; a worker that cannot start sends this run to the
        // page thread, and the next run tries a worker again.
        mcClient.current ??= new MonteCarloClient({
          workers: monteCarloWorkerCount(typeof navigator === 'undefined' ? undefined : navigator.hardwareConcurrency),
          onWorkerCreateFailed: (e) => logRecovered('PlanProvider.monteCarlo.worker', e),
        });
        const run = await mcClient.current.run(plan, refData, monteCarloOptions(core, plan, { currentYear }));
        if (run.error !== undefined && run.ranOn === 'page') logError('PlanProvider.monteCarlo.mainThread', run.error);
        out = run.result;
      }
      if (request === mcRequest.current) setMc((m) => ({ result: out ?? m.result, recomputing: false }));
      return out;
    } catch (e) {
      logError('PlanProvider.monteCarlo', e);
      if (request === mcRequest.current) setMc((m) => ({ ...m, recomputing: false }));
      return null;
    }
  }, [core]);
  useEffect(
    () => () => {
      mcClient.current?.terminate();
      backtests.current?.terminate();
    },
    [],
  );

  // The findings: recomputed when the plan (cosmetic settings aside), its projection,
  // the reference data or the client tools the practice hides change. The checklist
  // runs at once without the backtest, then again with it once the backtest's worker
  // answers; an older answer is dropped.
  const findingsKey = useMemo(() => strippedPlanText(state.plan), [state.plan]);
  useEffect(() => {
    let current = true;
    const { plan, refData } = latest.current;
    const refDataFingerprint = currentRefDataFingerprint() ?? undefined;
    const check = (backtest: BacktestSummary | null) => {
      try {
        const next = checkPlan(core, {
          plan,
          refData: refDataFingerprint,
          today: todayIsoDate(),
          currentYear,
          backtest,
          hiddenClientTools: hiddenTools,
        });
        if (current) setFindings(next);
      } catch (e) {
        logError('PlanProvider.findings', e);
      }
    };
    const timer = setTimeout(() => {
      check(null);
      backtests.current ??= new KeptWorkerClient<BacktestRequest, BacktestSummary | null>({
        createWorker: () =>
          withPageCore(new Worker(new URL('../workers/backtest.worker.ts', import.meta.url), { type: 'module' })),
        onPage: (q) => core.call<BacktestSummary | null>('quickBacktest', withNamedRefData(core, q)),
        onWorkerCreateFailed: (e) => logRecovered('PlanProvider.backtest.worker', e),
      });
      backtests.current.run({ plan, refData, currentYear }).then(
        (run) => {
          if (!current || !run.latest) return;
          if (run.error !== undefined) logRecovered('PlanProvider.backtest', run.error);
          else if (run.result) check(run.result);
        },
        (e: unknown) => logRecovered('PlanProvider.backtest', e),
      );
    }, FINDINGS_DELAY_MS);
    return () => {
      current = false;
      clearTimeout(timer);
    };
  }, [core, findingsKey, state.result, state.refData, hiddenTools]);

  const confirmClientSwitch = useCallback(
    (nextPath: string, intent: SwitchIntent = 'open'): Promise<SwitchAnswer> => {
      const { plan, openDoc } = latest.current;
      if (!switchNeedsPrompt(openDoc, storage.planContentHash(plan), nextPath)) return Promise.resolve('proceed');
      return new Promise((answer) => setPendingSwitch({ nextPath, intent, answer }));
    },
    [storage],
  );

  const closeOpenClient = useCallback(
    async (reason: string) => {
      const { plan, openDoc } = latest.current;
      if (openDoc.path === null) return;
      storage.saveBackup(plan, reason);
      openDocument(createBlankPlan(core, 'Untitled', new Date().toISOString()), { path: null });
    },
    [core, openDocument, storage],
  );

  // The reference-data slots are read once the first frame is on screen; when the
  // active slot's bundle differs from the data the context started with (the built-in
  // bundle, unless a fingerprint was already in force), the plan is projected again with it.
  useEffect(() => {
    let current = true;
    const cancel = afterPaint(() => {
      const before = currentRefDataFingerprint();
      initRefDataSlots(core)
        .then(async (fingerprint) => {
          const held = before ?? (await refDataFingerprint(core));
          if (!current || fingerprint === held) return;
          setRefData(getRefData(core, fingerprint));
        })
        .catch((e: unknown) => logRecovered('boot.initRefDataSlots', e));
    });
    return () => {
      current = false;
      cancel();
    };
  }, [core, setRefData]);

  // The document is stored after the first render and after every change.
  useEffect(() => {
    try {
      storage.saveDocument({ openDoc: state.openDoc, plan: state.plan });
    } catch (e) {
      logRecovered('PlanProvider.saveDocument', e);
    }
    setBugReportPlan(state.plan);
  }, [state.plan, state.openDoc, storage]);

  // The working copy, 2 seconds after the last change (desktop only).
  const encrypted = state.openDoc.encrypted === true;
  useEffect(() => {
    if (!isInHost()) return;
    const timer = setTimeout(() => {
      storage
        .saveWorkingCopy(state.plan, encrypted)
        .catch((e: unknown) => logRecovered('PlanProvider.autosaveWorkingCopy', e));
    }, 2000);
    return () => clearTimeout(timer);
  }, [state.plan, encrypted, storage]);

  // The payment accounts kept outside plans are folded into the plan once.
  useEffect(() => {
    storage.foldLegacyAccounts(latest.current.plan).then(
      (folded) => folded && setPlan(folded),
      (e: unknown) => logRecovered('PlanProvider.foldLegacyAccounts', e),
    );
  }, [setPlan, storage]);

  // The protected file open when the app last closed: refused with its sentence, or,
  // when it is no longer protected, opened (desktop only).
  useEffect(() => {
    const path = boot.lockedStubPath;
    if (!isInHost() || path === null) return;
    (async () => {
      if (await storage.isProtectedPlanFile(path)) {
        setStaleFileNotice(`${path} — ${storage.protectedPlanRefusal}`);
        return;
      }
      openDocument(await storage.openPlanFromPath(path), { path });
      noteDiskHash(await storage.statContentHash(path));
    })().catch((e: unknown) => logError('PlanProvider.startupUnlock.inspect', e));
  }, [boot.lockedStubPath, noteDiskHash, openDocument, storage]);

  // With no stored document at all, the working copy (if any) is restored (desktop only).
  useEffect(() => {
    if (!isInHost() || !boot.noStoredDocument) return;
    storage.loadWorkingCopy().then(
      (plan) => plan && openDocument(plan, { path: null }),
      (e: unknown) => logRecovered('PlanProvider.restoreWorkingCopy', e),
    );
  }, [boot.noStoredDocument, openDocument, storage]);

  // The Handrail window's household profile: sent whenever the window asks, and after every
  // change of the plan or the reference data once a window has asked (desktop only), so that
  // an edit costs no profile while no Handrail window is open.
  const handrailAsked = useRef(false);
  const handrailPayload = useCallback(() => {
    const { plan, refData } = latest.current;
    return { profile: handrailProfile(core, plan, currentCalendarYear(), refData) };
  }, [core]);
  useEffect(() => {
    if (!isInHost() || !handrailAsked.current) return;
    try {
      void sendHandrailSync(handrailPayload());
    } catch (e) {
      logRecovered('PlanProvider.handrailSync.push', e);
    }
  }, [state.plan, state.refData, handrailPayload]);
  useEffect(
    () =>
      onHandrailCommand((command) => {
        if (command?.kind !== 'request-profile') return;
        handrailAsked.current = true;
        try {
          void sendHandrailSync(handrailPayload());
        } catch (e) {
          logRecovered('PlanProvider.handrailSync.reply', e);
        }
      }),
    [handrailPayload],
  );

  // The lock of the open file (desktop only); an answer after the path changed is ignored.
  const path = state.openDoc.path;
  useEffect(() => {
    if (!isInHost() || path === null) return;
    let current = true;
    storage
      .getForeignLock(path)
      .then((foreign) => {
        if (!current) return;
        if (foreign) {
          // A file outside the practice folder is left alone: no warning and no lock.
          if (storage.planPathWithinWorkspace(path) !== false) setLockWarning({ lock: foreign, path });
          return;
        }
        return storage.acquireLock(path);
      })
      .catch((e: unknown) => logError('plan-lock', e));
    return () => {
      current = false;
      storage.releaseLock(path).catch((e: unknown) => logRecovered('plan-lock', e));
    };
  }, [path, storage]);

  // The Notes channel (desktop only): only the Notes and Calculators windows may send.
  useEffect(() => {
    if (!isInHost()) return;
    const push = () =>
      emitTo('notes', 'notes-sync', { notes: latest.current.plan.notes }).catch((e: unknown) =>
        logRecovered('PlanProvider.notesSync.reply', e),
      );
    return stopWhenRegistered(
      listen<{ kind?: string; note?: { id?: string }; id?: string }>('notes-command', (cmd, source) => {
        if (!NOTES_SENDERS.has(source) || !cmd || typeof cmd !== 'object') return;
        if (cmd.kind === 'request-sync') push();
        // Notes change nothing the engine reads: no projection per keystroke.
        else updatePlanCosmetic((p) => applyNotesCommand(p, cmd));
      }),
      'notes.onNotesCommand',
    );
  }, [updatePlanCosmetic]);

  const notes = state.plan.notes;
  // Outside the desktop host the pop-outs are pages of the same origin: a broadcast channel.
  const browserNotes = useRef<{ push: () => void; stop: () => void } | null>(null);
  useEffect(() => {
    const bridge = serveNotesInBrowser(
      (cmd) => updatePlanCosmetic((p) => applyNotesCommand(p, cmd)),
      () => latest.current.plan.notes,
    );
    browserNotes.current = bridge;
    return () => bridge.stop();
  }, [updatePlanCosmetic]);
  useEffect(() => {
    browserNotes.current?.push();
    if (!isInHost()) return;
    emitTo('notes', 'notes-sync', { notes }).catch((e: unknown) => logRecovered('PlanProvider.notesSync.push', e));
  }, [notes]);

  // Closing the main window. The host holds every close request while this page
  // listens, and this page alone destroys the window.
  const destroyMainWindow = useCallback((source: string) => {
    windows.destroy().catch((e: unknown) => logError(source, e));
  }, []);

  const onCloseRequested = useCallback(async () => {
    for (const label of PLAN_POPOUTS) await closePopoutWindow(label);
    if (!(await courseEditorLetsClose())) return;
    const { plan, openDoc } = latest.current;
    const hash = storage.planContentHash(plan);
    if (openDoc.path === null) {
      // An untitled plan nobody changed has nothing to save.
      const baseline = openDoc.savedPlanHash ?? (untitledAtBoot ? storage.planContentHash(boot.plan) : null);
      if (baseline !== hash) return setExitAsk('no-file');
    } else if (openDoc.savedPlanHash === undefined || openDoc.savedPlanHash !== hash) {
      setExitError(null);
      return setExitAsk('save-before-quit');
    }
    clearExitSaveIncomplete();
    if (openDoc.path !== null)
      await storage.releaseLock(openDoc.path).catch((e: unknown) => logRecovered('plan-lock', e));
    destroyMainWindow('PlanProvider.closeRequested.destroy');
  }, [boot.plan, destroyMainWindow, storage, untitledAtBoot]);

  const closing = useRef(onCloseRequested);
  useEffect(() => {
    closing.current = onCloseRequested;
  }, [onCloseRequested]);
  useEffect(() => {
    if (!isInHost()) return;
    return stopWhenRegistered(
      listen(CLOSE_REQUESTED_EVENT, (_payload, source) => {
        if (source !== HOST_SENDER) return;
        closing.current().catch((e: unknown) => logError('PlanProvider.closeRequested', e));
      }),
      'PlanProvider.closeRequested.listen',
    );
  }, []);

  /** The bounded exit save of the open file; on success the window goes. */
  const saveAndQuit = useCallback(
    async (source: string) => {
      const { plan, openDoc } = latest.current;
      const path = openDoc.path;
      if (path === null) return;
      setExitBusy(true);
      setExitError(null);
      const result = await exitSave(path, {
        saveWorkingCopy: () => storage.saveWorkingCopy(plan, openDoc.encrypted === true),
        savePlanInPlace: () => storage.savePlanInPlace(path, plan),
        releaseLock: () => storage.releaseLock(path),
      });
      if (result.kind !== 'saved') {
        logRecovered(source, result.kind === 'failed' ? result.error : new Error(`save to ${path} timed out on exit`));
        markExitSaveIncomplete(result);
        setExitError(exitSaveErrorText(result));
        setExitBusy(false);
        setExitAsk('save-before-quit');
        return;
      }
      clearExitSaveIncomplete();
      // Written before the window goes, so that the next start sees the saved state.
      try {
        storage.saveDocument({ openDoc: { ...openDoc, savedPlanHash: storage.planContentHash(plan) }, plan });
      } catch (e) {
        logRecovered('PlanProvider.saveDocument', e);
      }
      setExitBusy(false);
      setExitAsk(null);
      destroyMainWindow(`${source.split('.').slice(0, 2).join('.')}.destroy`);
    },
    [destroyMainWindow, storage],
  );

  const quitWithoutSaving = useCallback(async () => {
    const { openDoc } = latest.current;
    setExitAsk(null);
    clearExitSaveIncomplete();
    if (openDoc.path !== null)
      await storage.releaseLock(openDoc.path).catch((e: unknown) => logRecovered('plan-lock', e));
    destroyMainWindow('PlanProvider.quitWithoutSaving.destroy');
  }, [destroyMainWindow, storage]);

  // The lock warning's answers for the file the context holds.
  const openChosen = useCallback(
    async (path: string, plan: Plan) => {
      openDocument(plan, { path });
      noteDiskHash(await storage.statContentHash(path));
      storage.addRecentPlan(path, plan.meta.planName);
    },
    [noteDiskHash, openDocument, storage],
  );
  const answerLockWarning = useCallback(
    async (answer: LockAnswer) => {
      const warning = lockWarning;
      setLockWarning(null);
      if (!warning) return;
      try {
        if (answer === 'quit') await windows.close('main');
        else if (answer === 'proceed') await storage.acquireLock(warning.path);
        else if (answer === 'open-copy') {
          const copy = await storage.createPlanFileCopy(warning.path);
          await openChosen(copy, await storage.openPlanFromPath(copy));
        } else {
          setOpenDocPath(null);
          const picked = await storage.openPlanWithDialog();
          if (!picked) return setLockWarning(warning);
          const foreign = await storage.getForeignLock(picked.path);
          if (foreign) return setLockWarning({ lock: foreign, path: picked.path });
          await openChosen(picked.path, picked.plan);
        }
      } catch (e) {
        logError('plan-lock', e);
      }
    },
    [lockWarning, openChosen, setOpenDocPath, storage],
  );

  const value = useMemo<PlanStoreValue>(
    () => ({
      plan: state.plan,
      result: state.result,
      mcResult: mc.result,
      mcRecomputing: mc.recomputing,
      runMonteCarlo,
      refData: state.refData,
      setPlan,
      updatePlan,
      updatePlanCosmetic,
      setRefData,
      planFindings: findings,
      openDoc: state.openDoc,
      openDocument,
      restoreDocument,
      setOpenDocPath,
      noteDiskHash,
      noteSaved,
      bootRecoveryReason,
      dismissBootRecovery: () => {
        setBootRecoveryReason(null);
        try {
          localStorage.removeItem(STORAGE_KEYS.recoverySnapshot);
        } catch (e) {
          logRecovered('PlanProvider.clearRecoverySnapshot', e);
        }
      },
      staleFileNotice,
      deferredClientPlanAtBoot,
      clearDeferredClientPlanLanding: () => setDeferred(false),
      confirmClientSwitch,
      closeOpenClient,
      dismissStaleFileNotice: () => setStaleFileNotice(null),
    }),
    [
      state,
      findings,
      mc,
      runMonteCarlo,
      setPlan,
      updatePlan,
      updatePlanCosmetic,
      setRefData,
      openDocument,
      restoreDocument,
      setOpenDocPath,
      noteDiskHash,
      noteSaved,
      bootRecoveryReason,
      staleFileNotice,
      deferredClientPlanAtBoot,
      confirmClientSwitch,
      closeOpenClient,
    ],
  );

  const saveInPlace = async (target: string): Promise<boolean> => {
    try {
      await storage.savePlanInPlace(target, latest.current.plan);
      return true;
    } catch (e) {
      logError(pendingSwitch ? 'PlanProvider.clientSwitch.save' : 'PlanProvider.resumeClient.save', e);
      return false;
    }
  };

  return (
    <PlanContext value={value}>
      {children}
      {pendingSwitch && state.openDoc.path !== null && (
        <ClientSwitchPrompt
          openPath={state.openDoc.path}
          planName={state.plan.meta.planName}
          nextPath={pendingSwitch.nextPath}
          intent={pendingSwitch.intent}
          onSave={async () => {
            const openPath = state.openDoc.path!;
            const ok = await saveInPlace(openPath);
            if (!ok)
              setStaleFileNotice(
                `Could not save your changes to ${openPath}. Nothing was switched, so the changes are still on screen.`,
              );
            pendingSwitch.answer(ok ? 'save' : 'cancel');
            setPendingSwitch(null);
          }}
          onAnswer={(a) => {
            pendingSwitch.answer(a);
            setPendingSwitch(null);
          }}
        />
      )}
      {hasClearCredentials(state.plan) && vaultDeferredFor !== documentSeq && !pendingSwitch && (
        <VaultPrompt
          onProtect={async (password) => {
            try {
              setPlan(await protectCredentials(latest.current.plan, password));
            } catch (e) {
              logError('PlanProvider.vault.protect', e);
              setVaultDeferredFor(documentSeq);
            }
          }}
          onRemove={() => setPlan(withoutClearCredentials(latest.current.plan))}
          onLater={() => setVaultDeferredFor(documentSeq)}
        />
      )}
      {lockWarning && (
        <PlanLockWarning lock={lockWarning.lock} path={lockWarning.path} onAnswer={(a) => void answerLockWarning(a)} />
      )}
      {exitAsk === 'no-file' && (
        <SaveBeforeClosingPrompt
          planName={state.plan.meta.planName}
          onSaveAs={() => {
            setExitError(null);
            setExitAsk('plan-files');
          }}
          onCloseWithoutFile={() => void quitWithoutSaving()}
          onCancel={() => setExitAsk(null)}
        />
      )}
      {exitAsk === 'save-before-quit' && state.openDoc.path !== null && (
        <SaveBeforeQuittingPrompt
          path={state.openDoc.path}
          planName={state.plan.meta.planName}
          busy={exitBusy}
          error={exitError}
          onKeepWorking={() => setExitAsk(null)}
          onSaveAndQuit={() => void saveAndQuit('PlanProvider.saveBeforeQuit')}
          onQuitWithoutSaving={() => void quitWithoutSaving()}
        />
      )}
      {exitAsk === 'plan-files' && (
        <Suspense fallback={null}>
          <PlanFilesPanel
            onClose={() => {
              // Closed by any means: with a file now, the exit save runs; without, the question returns.
              if (latest.current.openDoc.path === null) setExitAsk('no-file');
              else void saveAndQuit('PlanProvider.exitAfterSave.saveAndRelease');
            }}
          />
        </Suspense>
      )}
      {resumePath !== null && !pendingSwitch && !lockWarning && (
        <ResumeClientPrompt
          path={resumePath}
          planName={state.plan.meta.planName}
          onContinue={() => setResumePath(null)}
          onSaveAndClear={async () => {
            const ok = await saveInPlace(resumePath);
            if (ok) openDocument(createBlankPlan(core, 'Untitled', new Date().toISOString()), { path: null });
            else
              setStaleFileNotice(
                `Could not save your changes to ${resumePath}. The client is still open, so nothing has been lost — try saving again from Manage Plans.`,
              );
            setResumePath(null);
          }}
        />
      )}
    </PlanContext>
  );
}
