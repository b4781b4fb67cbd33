// The built-in course library as data: the light catalogue of every lesson's header,
// who is offered what, and the built-in series ("tracks").
import { LESSON_CATALOG as CATALOG } from 'virtual:vel-lesson-catalog';
import type { LessonAudience, SeriesCourseRef, TrainingSeries } from '../core/generated/guidance';
import type { LessonCatalogEntry } from './catalogTypes';

export type { LessonCatalogEntry } from './catalogTypes';

/** Every built-in lesson's header fields, sorted by file name. */
export const LESSON_CATALOG: readonly LessonCatalogEntry[] = CATALOG;
export const LESSON_CATALOG_BY_ID: ReadonlyMap<string, LessonCatalogEntry> = new Map(CATALOG.map((e) => [e.id, e]));

/** This edition is the practice's: lessons for the individual household are not offered in lists. */
export const PRACTICE_MODE = true;

/** Lessons for "individual" are left out of lists in practice mode; every other audience is offered. */
export function audienceOffered(practiceMode: boolean, audience: LessonAudience | undefined): boolean {
  if (!audience) return true;
  return practiceMode ? audience !== 'individual' : audience !== 'agency';
}

export const DEFAULT_SAMPLE_PLAN_ID = 'age-gap-couple';

/** The pseudo file name of a built-in series. */
export const builtinSeriesFilename = (id: string) => `builtin:${id}`;
export const builtinAudioPath = (file: string) => `/training-audio/${file}`;
export const builtinImagePath = (file: string) => `/training-images/${file}`;

export interface SeriesSummary {
  filename: string;
  id: string;
  title: string;
  description: string;
  courseCount: number;
  published: boolean;
}

const track = (id: string, title: string, description: string, courses: string[]): TrainingSeries => ({
  id,
  title,
  description,
  published: true,
  courses: courses.map((ref): SeriesCourseRef => ({ source: 'builtin', ref })),
});

/** The built-in series, in the order the course picker lists them. */
export const BUILTIN_SERIES: readonly TrainingSeries[] = [
  track(
    'track-start-here',
    'Start Here',
    'What the program is for, how to find your way around it and how your plan is kept. Take this one first — the rest assume it.',
    ['why-use-this-app', 'finding-your-way-around', 'how-this-app-is-organized', 'getting-started-and-files'],
  ),
  track(
    'track-start-here-practice',
    'Start Here — Your Practice',
    'A tour of the practice edition: where each screen lives, the client catalog and setting up the practice folder. Take this one first — the rest assume it.',
    ['agency-overview-tour', 'agency-finding-a-screen', 'agency-client-catalog', 'agency-practice-setup'],
  ),
  track(
    'track-agency-first-client',
    'Your First Client',
    "Build a client's plan from the first meeting, read its one-page overview and deepen it where the answer is sensitive. Assumes the practice is set up.",
    ['agency-first-plan-build', 'agency-oneview-first-read', 'agency-plan-deepening'],
  ),
  track(
    'track-agency-client-conversations',
    'The Conversations Clients Start',
    'Long-term care, annuities and life cover, each worked on a real client plan. Assumes you have built a first client plan.',
    ['agency-ltc-on-a-real-client', 'agency-annuity-on-a-real-client', 'agency-life-cover-on-a-real-client'],
  ),
  track(
    'track-set-up-your-plan',
    'Set Up Your Plan',
    'Enter the people, income, spending and savings a plan needs before any answer means anything. No prior track needed.',
    ['retirement-basics', 'add-a-spouse', 'add-income', 'add-budget-expense', 'add-assets', 'add-payment-types'],
  ),
  track(
    'track-how-am-i-doing',
    'How Am I Doing?',
    'Read the checks, the on-track answer and this year at a glance, and see what the plan actually holds. Assumes a plan is entered.',
    [
      'plan-health-checkup',
      'on-track-what-would-make-it-work',
      'this-year-at-a-glance',
      'whats-actually-in-my-plan',
      'fix-it-walkthroughs',
    ],
  ),
  track(
    'track-what-could-go-wrong',
    'What Could Go Wrong',
    'Stress the plan: a long life, an early retirement, a decade of high inflation, a surviving spouse. Assumes a plan is entered.',
    [
      'what-if-levers-basics',
      'stress-test-two-ways',
      'longevity-stress-test',
      'early-retirement-stress-test',
      'high-inflation-decade-stress-test',
      'survivor-irmaa-stress-test',
    ],
  ),
  track(
    'track-decide-what-to-do',
    'Decide What To Do',
    'The searches behind the big choices: when to claim, whether to convert, how to contribute, how much to spend and when to stop work. Assumes a plan is entered.',
    [
      'ss-optimizer-pia-and-earnings-test',
      'roth-conversion-strategy',
      'contributions-free-money-and-treatment',
      'guardrails-walkthrough',
      'retirement-timing-scanner',
    ],
  ),
  track(
    'track-planning-as-a-couple',
    'Planning as a Couple',
    'Two people, two claims and one survivor: the questions a couple faces that a single person does not. No prior track needed.',
    [
      'add-a-spouse',
      'ss-household-claim-objectives',
      'survivor-scenario-setup',
      'survivor-irmaa-stress-test',
      'insurance-checkup',
      'age-gap-couple-tour',
    ],
  ),
  track(
    'track-still-working',
    'Still Working',
    'Contributions, raises, equity pay and college saving while the paychecks still come. Assumes a plan is entered.',
    [
      'contributions-free-money-and-treatment',
      'income-linked-contributions',
      'job-change-or-raise',
      'equity-comp-concentration-risk',
      'college-529-savings',
      'income-shock-stress-test',
    ],
  ),
  track(
    'track-savings-into-a-paycheck',
    'Turning Savings Into a Paycheck',
    'Sequence risk, withdrawal order and a spending rule that can bend: how savings become income. Assumes a plan is entered.',
    [
      'sequence-of-returns-risk',
      'withdrawal-order',
      'insurance-checkup',
      'adopting-living-standard',
      'guardrails-walkthrough',
    ],
  ),
  track(
    'track-healthcare-and-ltc',
    'Healthcare & Long-Term Care',
    'Medical costs before and after Medicare, the two-year look-back on premiums and the health savings account. No prior track needed.',
    ['medical-costs-setup', 'medicare-cost-and-the-two-year-lag', 'hsa-optimization', 'insurance-checkup'],
  ),
  track(
    'track-keep-more-after-tax',
    'Keep More After Tax',
    'Filing status, deductions, local tax, conversions and gains: the tax levers a retiree controls. Assumes a plan is entered.',
    [
      'hoh-and-mfs-filing-status',
      'itemized-deductions-setup',
      'alternative-local-tax',
      'roth-conversion-strategy',
      'gains-harvesting-and-headroom',
      'medicare-cost-and-the-two-year-lag',
    ],
  ),
  track(
    'track-portfolio-tax',
    'The Tax Side of Your Portfolio',
    'Where each holding sits, when to realise gains, giving from the portfolio and converting to Roth. Assumes a plan is entered.',
    ['asset-location-tour', 'gains-harvesting-and-headroom', 'charitable-giving-tour', 'roth-conversion-strategy'],
  ),
  track(
    'track-home-and-property',
    'Your Home & Property',
    'Selling, downsizing, borrowing against the home, rentals, vehicles and moving to another state. No prior track needed.',
    [
      'home-sale-setup',
      'downsize-further',
      'heloc-reverse-mortgage',
      'rentals-and-vehicles',
      'relocate-state-comparison',
    ],
  ),
  track(
    'track-affairs-in-order',
    'Getting Affairs in Order',
    'The estate plan, beneficiaries, an heir’s own plan and the checklist for the family. No prior track needed.',
    ['estate-plan-setup', 'beneficiary-designations', 'flowthru-round-trip', 'at-death-checklist-setup'],
  ),
  track(
    'track-big-one-time-decisions',
    'The Big One-Time Decisions',
    'Lump sum or pension, paying off debt, selling everything and comparing two whole plans. Assumes a plan is entered.',
    [
      'lump-sum-vs-pension-compare',
      'insurance-checkup',
      'debt-vs-invest-compare',
      'sell-it-all-overview',
      'compare-two-plans',
    ],
  ),
  track(
    'track-trust-the-numbers',
    'Why You Can Trust the Numbers',
    'The assumptions, the engine step by step, and where the reference figures come from. No prior track needed.',
    [
      'plan-model-assumptions',
      'plan-assumptions-map',
      'engine-viewer-tour',
      'flowthru-round-trip',
      'validation-and-local-tax-guidance',
      'product-info-and-updates',
    ],
  ),
  track(
    'track-already-know-this',
    'If You Already Do This',
    'For readers who plan for a living: how this program models a plan, checks it and keeps its figures current. No prior track needed.',
    [
      'how-this-app-models-your-plan',
      'validation-and-local-tax-guidance',
      'engine-viewer-tour',
      'reference-data-updates',
      'cpa-meeting-prep',
    ],
  ),
];

/**
 * A series without the built-in courses whose lessons are not offered, or not in this
 * build's library (the same record when nothing drops).
 */
export function filterSeriesByAudience(practiceMode: boolean, series: TrainingSeries): TrainingSeries {
  const courses = series.courses.filter((c) => {
    if (c.source !== 'builtin') return true;
    const entry = LESSON_CATALOG_BY_ID.get(c.ref);
    return entry !== undefined && audienceOffered(practiceMode, entry.audience);
  });
  return courses.length === series.courses.length ? series : { ...series, courses };
}

export function builtinSeriesSummaries(practiceMode: boolean): SeriesSummary[] {
  return BUILTIN_SERIES.map((s) => ({
    filename: builtinSeriesFilename(s.id),
    id: s.id,
    title: s.title,
    description: s.description,
    courseCount: filterSeriesByAudience(practiceMode, s).courses.length,
    published: true,
  }));
}

export function builtinSeriesByFilename(filename: string): TrainingSeries | null {
  if (!filename.startsWith('builtin:')) return null;
  return BUILTIN_SERIES.find((s) => s.id === filename.slice('builtin:'.length)) ?? null;
}
