// "Quick Start": a handful of answers become a plan the engine projects at once. The
// plan that was open is kept as the one backup first.
import { useEffect, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { useModalA11y } from '../../components';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { currentYear, usePlanStore } from '../../state/PlanProvider';
import { firmDefaults, saveBackup } from '../../storage';
import type { VelCore } from '../../core';
import { buildRapidReadyPlan, peopleComplete, rapidReadyGaps } from '../../core/plan';
import {
  RAPID_READY_STEPS,
  rapidReadyDefaults,
  readinessText,
  type DetailLevel,
  type RapidReadyAnswers,
} from './rapidReady';
import { RapidReadyStep } from './RapidReadyStep';

export const DETAIL_LEVEL_KEY = 'velmoor:new-plan-detail-level:v1';
export const JUST_CREATED_KEY = 'velmoor:rapid-ready:just-created';

function rememberedDetailLevel(): DetailLevel {
  try {
    const v = localStorage.getItem(DETAIL_LEVEL_KEY);
    return v === 'simple' || v === 'full' ? v : 'standard';
  } catch {
    return 'standard';
  }
}

/**
 * The level a new quick plan opens at: the firm's default detail level when the
 * practice folder's house view sets one, else the level chosen last time.
 */
export async function quickStartDetailLevel(core: VelCore): Promise<DetailLevel> {
  const level = (await firmDefaults.currentFirmDefaults(core)).detailLevel;
  return level === 'simple' || level === 'standard' || level === 'full' ? level : rememberedDetailLevel();
}

let justCreatedConsumed = false;
/** True once per page load after a quick plan was built. */
export function consumeRapidReadyJustCreated(): boolean {
  if (justCreatedConsumed) return false;
  try {
    if (sessionStorage.getItem(JUST_CREATED_KEY) !== '1') return false;
    sessionStorage.removeItem(JUST_CREATED_KEY);
    justCreatedConsumed = true;
    return true;
  } catch {
    return false;
  }
}

export function QuickStartModal({ onClose }: { onClose: () => void }) {
  const core = useCore();
  const navigate = useNavigate();
  const { plan, openDocument } = usePlanStore();
  const [answers, setAnswers] = useState<RapidReadyAnswers>(() => rapidReadyDefaults(currentYear));
  const [step, setStep] = useState(0);
  const [level, setLevel] = useState<DetailLevel>(rememberedDetailLevel);
  const [error, setError] = useState<string | null>(null);
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const body = useRef<HTMLDivElement>(null);
  const set = (p: Partial<RapidReadyAnswers>) => setAnswers((a) => ({ ...a, ...p }));
  const levelChosen = useRef(false);
  useEffect(() => {
    let live = true;
    quickStartDetailLevel(core)
      .then((opening) => {
        if (live && !levelChosen.current) setLevel(opening);
      })
      .catch((e: unknown) => logRecovered('QuickStartModal.firmDetailLevel', e));
    return () => {
      live = false;
    };
  }, [core]);
  useEffect(() => {
    body.current?.scrollTo(0, 0);
  }, [step]);

  const id = RAPID_READY_STEPS[step];
  const gaps = rapidReadyGaps(core, answers);
  const complete = gaps.length === 0;
  const primaryEnabled = id === 'people' ? peopleComplete(core, answers) : complete;

  const build = () => {
    if (!complete) return;
    try {
      localStorage.setItem(DETAIL_LEVEL_KEY, level);
    } catch (e) {
      logRecovered('RapidReadyModal.rememberDetailLevel', e);
    }
    const parsed = buildRapidReadyPlan(core, answers, level, { now: new Date().toISOString(), currentYear });
    if (!parsed.ok) {
      setError(parsed.issues.map((i) => `${i.path.join('.')}: ${i.message}`).join('; '));
      return;
    }
    // The plan on screen is kept as the one backup, as "+ New" keeps it.
    saveBackup(plan, 'Built a plan with Quick Start');
    openDocument(parsed.value, { path: null });
    try {
      sessionStorage.setItem(JUST_CREATED_KEY, '1');
    } catch (e) {
      logRecovered('rapidReady.markJustCreated', e);
    }
    onClose();
    void navigate('/');
  };

  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label="Quick Start — build my own plan"
        data-training-id="training-rapid-ready-modal"
        className="flex max-h-[90vh] w-full max-w-[40rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <header className="flex items-start justify-between gap-3 border-b border-slate-200 px-5 py-3">
          <div>
            <h2 className="m-0 text-base font-semibold text-slate-900">⚡ Quick Start — build my own plan</h2>
            <div className="text-xs text-slate-500">Step {step + 1} of 4</div>
          </div>
          <button type="button" aria-label="Close" className="text-slate-500 hover:text-slate-800" onClick={onClose}>
            ✕
          </button>
        </header>
        <div ref={body} className="overflow-auto px-5 py-4">
          {step === 0 && (
            <p className="m-0 mb-3 text-xs text-slate-600">
              Answer a handful of questions and get a real projection in about two minutes. It stays rough — no vehicles
              or detailed budget yet — and you&apos;ll refine it after landing on the Dashboard. The plan open now is
              kept as a copy under Manage Plans → &ldquo;Undo the last replacement&rdquo;.
            </p>
          )}
          <RapidReadyStep
            step={id}
            value={answers}
            onChange={set}
            voice="household"
            detailLevel={level}
            onDetailLevel={(l) => {
              levelChosen.current = true;
              setLevel(l);
            }}
          />
          {error && (
            <p role="alert" className="m-0 mt-3 text-xs text-red-700">
              ⚠ The plan could not be built: {error}
            </p>
          )}
        </div>
        <footer className="flex flex-wrap items-center gap-2 border-t border-slate-200 px-5 py-3">
          <span
            data-testid="plan-readiness"
            className={`mr-auto text-xs ${complete ? 'text-emerald-700' : 'text-slate-600'}`}
            title={
              complete ? 'Everything a projection needs is in.' : `Still needed: ${gaps.map((g) => g.label).join(', ')}`
            }
          >
            {readinessText(gaps, 'household')}
          </span>
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm"
            onClick={() => (step === 0 ? onClose() : setStep(step - 1))}
          >
            {step === 0 ? 'Cancel' : 'Back'}
          </button>
          {step >= 2 && (
            <button
              type="button"
              className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm"
              disabled={!complete}
              onClick={build}
            >
              Skip and build
            </button>
          )}
          <button
            type="button"
            disabled={!primaryEnabled}
            className="rounded-md bg-emerald-700 px-3 py-1.5 text-sm font-semibold text-white hover:bg-emerald-800 disabled:opacity-40"
            onClick={() => (step === 3 ? build() : setStep(step + 1))}
          >
            {step === 3 ? '⚡ Build my plan' : 'Next'}
          </button>
        </footer>
      </div>
    </div>
  );
}

export const OPEN_QUICK_START_EVENT = 'vel:open-quick-start';

/** Runs the `rapidReady` command: opens the Quick Start modal over the current screen. */
export function openQuickStart(): void {
  window.dispatchEvent(new CustomEvent(OPEN_QUICK_START_EVENT));
}

export function QuickStartHost() {
  const [open, setOpen] = useState(false);
  useEffect(() => {
    const show = () => setOpen(true);
    window.addEventListener(OPEN_QUICK_START_EVENT, show);
    return () => window.removeEventListener(OPEN_QUICK_START_EVENT, show);
  }, []);
  return open ? <QuickStartModal onClose={() => setOpen(false)} /> : null;
}
