// The setup wizard's checklist and its stored progress: ten screens to visit in order
// when building a plan from a blank one. The user ticks steps off by hand; the ticks,
// the banner choice and whether the wizard was started are kept in local storage.
import { logRecovered } from '../app/diagnostics';
import { localStore, STORAGE_KEYS } from '../storage/keys';

export interface SetupWizardStep {
  id: string;
  title: string;
  /** What to enter on the screen and why the projection needs it. */
  explanation: string;
  route: string;
  linkLabel: string;
}

export const SETUP_WIZARD_STEPS: readonly SetupWizardStep[] = [
  {
    id: 'individuals',
    title: 'Tell us about yourself (and spouse)',
    explanation:
      'Enter each person’s name, date of birth and retirement year, and add a spouse or partner if there is one. Ages decide when Social Security, Medicare and required distributions begin, and the retirement year is when wages stop and the accounts start paying.',
    route: '/individuals',
    linkLabel: 'Open Individuals screen',
  },
  {
    id: 'assets',
    title: 'Add your investment accounts',
    explanation:
      'Enter what you have saved, by tax treatment for a quick start or account by account. The tax label matters as much as the balance: every dollar drawn from a traditional account is taxed as income, while a Roth dollar is not.',
    route: '/assets',
    linkLabel: 'Open Assets screen',
  },
  {
    id: 'income',
    title: 'Add your income sources',
    explanation:
      'Add wages, Social Security, pensions and annuities with the years they start and stop. Income that arrives each year is money the accounts do not have to supply, so it sets how fast they are drawn down.',
    route: '/income',
    linkLabel: 'Open Income screen',
  },
  {
    id: 'budget',
    title: 'Enter your budget',
    explanation:
      'Enter what the household spends, as one total or by category. Spending is what the plan has to pay for every year; marking the essentials lets later screens tell a shortfall in needs from one in wants.',
    route: '/budget',
    linkLabel: 'Open Budget screen',
  },
  {
    id: 'housing',
    title: 'Add your home',
    explanation:
      'Add the home’s value, any mortgage and its payments, and property costs. A mortgage payment ends when the loan does, and a home can be sold or drawn on later, so the plan needs its figures to time those changes.',
    route: '/housing',
    linkLabel: 'Open Housing screen',
  },
  {
    id: 'vehicles',
    title: 'Add your vehicles',
    explanation:
      'Add each vehicle with its value and any loan or lease, and the year the payments end; without one the payment is charged for the whole plan. Running costs are budget lines per vehicle, and a planned replacement is a one-time event on the Budget screen.',
    route: '/vehicle',
    linkLabel: 'Open Vehicles screen',
  },
  {
    id: 'medical',
    title: 'Configure healthcare across all stages',
    explanation:
      'Set how each person is covered before Medicare and what it costs, then check the Medicare premiums from 65 and any other medical lines. Premiums change at each stage, and Medicare surcharges follow income from two years earlier, so these costs move with the rest of the plan.',
    route: '/medical',
    linkLabel: 'Open Medical screen',
  },
  {
    id: 'taxes',
    title: 'Choose tax filing + state',
    explanation:
      'Choose the filing status and the state you live in. A new plan starts as Single in Texas, which has no income tax; the brackets, deduction and state tax applied every year follow these two choices.',
    route: '/taxes',
    linkLabel: 'Open Taxes screen',
  },
  {
    id: 'settings',
    title: 'Set retirement assumptions',
    explanation:
      'Check how many years the plan runs and its rate assumptions: the return, inflation and the Social Security cost-of-living raise. A new plan assumes a constant 5% return and 2.5% inflation; small changes here compound over decades, so set them to your own view.',
    route: '/settings',
    linkLabel: 'Open Settings screen',
  },
  {
    id: 'review',
    title: 'Review on the Dashboard',
    explanation:
      'Read what the figures above produce: whether the money lasts, the years it runs short, and what Plan Health flags. A result that looks wrong usually traces back to one of the screens above, so go back to it and check the entry.',
    route: '/',
    linkLabel: 'Back to Dashboard',
  },
];

export interface WizardProgress {
  completed: string[];
  dismissedCta: boolean;
  stage: string | null;
}

export const WIZARD_PROGRESS_EVENT = 'velmoor:wizard-progress-changed';

type Log = (source: string, error: unknown) => void;

/** Where progress lives and where failures go: the page's storage and error log, or a test's. */
export interface WizardStore {
  storage: Storage | null;
  logRecovered: Log;
  notify: () => void;
}

/** The wizard's progress in this window's local storage; every write tells the window. */
export function pageWizardStore(): WizardStore {
  return {
    storage: localStore(),
    logRecovered: (source, e) => logRecovered(source, e),
    notify: () => window.dispatchEvent(new Event(WIZARD_PROGRESS_EVENT)),
  };
}

function emptyProgress(): WizardProgress {
  return { completed: [], dismissedCta: false, stage: null };
}

/** The stored progress, each field on its own: a missing or mistyped one reads as its empty value. */
export function readWizardProgress(s: WizardStore): WizardProgress {
  const out = emptyProgress();
  let value: unknown;
  try {
    const text = s.storage?.getItem(STORAGE_KEYS.setupWizard);
    if (!text) return out;
    value = JSON.parse(text);
  } catch (e) {
    s.logRecovered('SetupWizard.readProgress', e);
    return out;
  }
  if (!value || typeof value !== 'object') return out;
  const v = value as Record<string, unknown>;
  if (Array.isArray(v.completed) && v.completed.every((x) => typeof x === 'string')) out.completed = v.completed;
  if (typeof v.dismissedCta === 'boolean') out.dismissedCta = v.dismissedCta;
  if (typeof v.stage === 'string') out.stage = v.stage;
  return out;
}

function write(s: WizardStore, p: WizardProgress, source = 'SetupWizard.writeProgress'): void {
  try {
    s.storage?.setItem(STORAGE_KEYS.setupWizard, JSON.stringify(p));
  } catch (e) {
    s.logRecovered(source, e);
  }
  s.notify();
}

export function updateWizardProgress(s: WizardStore, change: Partial<WizardProgress>): WizardProgress {
  const next = { ...readWizardProgress(s), ...change };
  write(s, next);
  return next;
}

/** Opening the dialog marks the wizard started. */
export function startWizard(s: WizardStore): WizardProgress {
  const p = readWizardProgress(s);
  return p.stage === null ? updateWizardProgress(s, { stage: 'started' }) : p;
}

/** Ticks or unticks a step, keeping the list in the steps' order. */
export function setWizardStepDone(s: WizardStore, id: string, done: boolean): WizardProgress {
  const ticked = new Set(readWizardProgress(s).completed);
  if (done) ticked.add(id);
  else ticked.delete(id);
  return updateWizardProgress(s, { completed: SETUP_WIZARD_STEPS.map((x) => x.id).filter((x) => ticked.has(x)) });
}

/** The ticks that name steps of this wizard (a stored id from elsewhere counts for nothing). */
function tickedSteps(p: WizardProgress): number {
  return SETUP_WIZARD_STEPS.filter((x) => p.completed.includes(x.id)).length;
}

export function setupWizardProgress(s: WizardStore): {
  stage: string | null;
  completedCount: number;
  totalCount: number;
} {
  const p = readWizardProgress(s);
  return { stage: p.stage, completedCount: tickedSteps(p), totalCount: SETUP_WIZARD_STEPS.length };
}

export function clearSetupWizardProgress(s: WizardStore): void {
  try {
    s.storage?.removeItem(STORAGE_KEYS.setupWizard);
  } catch (e) {
    s.logRecovered('SetupWizard.clearProgress', e);
  }
  s.notify();
}

/** Keeps the ticks and the banner choice; the wizard counts as not started. */
export function resetWizardStage(s: WizardStore): void {
  write(s, { ...readWizardProgress(s), stage: null }, 'SetupWizard.resetStage');
}

export function dismissWizardBanner(s: WizardStore): void {
  updateWizardProgress(s, { dismissedCta: true });
}

export function isWizardBannerDismissed(s: WizardStore): boolean {
  return readWizardProgress(s).dismissedCta;
}

/** A wizard started and not yet finished: the return pill shows, and a new start offers to resume it. */
export function isWizardUnfinished(p: WizardProgress): boolean {
  return p.stage !== null && tickedSteps(p) < SETUP_WIZARD_STEPS.length;
}

/** Whether this page has already offered to resume the wizard. */
const THIS_PAGE = { asked: false };

/**
 * True at most once per page load: the first call that finds the wizard started and
 * unfinished. `once` is the page's own record (a test passes a fresh one).
 */
export function shouldResumeWizard(s: WizardStore, once: { asked: boolean } = THIS_PAGE): boolean {
  if (once.asked) return false;
  const p = readWizardProgress(s);
  if (!isWizardUnfinished(p)) return false;
  once.asked = true;
  return true;
}
