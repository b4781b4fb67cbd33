// The course picker's lists: what each lesson's search text holds, filtering by query
// and topic, and the five groupings.
import type { LessonKind, LessonLevel, TrainingLesson } from '../core/generated/guidance';
import type { LessonStatus } from './progress';
import { compareLessons } from './lessonOrder';

export const LEVEL_LABELS: Record<LessonLevel | 'none', { label: string; blurb: string }> = {
  basic: { label: 'Start anywhere', blurb: 'Assumes nothing but your own numbers. No setup needed first.' },
  intermediate: { label: 'Once your plan is in', blurb: 'Assumes you have entered a plan and looked at the result.' },
  advanced: {
    label: 'Goes deeper',
    blurb:
      'Builds on a specific tax or benefit idea. The course still explains it — it just moves faster through the basics around it.',
  },
  none: { label: 'Not marked', blurb: 'Courses you or someone else added, which do not say what they assume.' },
};

export const KIND_LABELS: Record<LessonKind | 'none', string> = {
  'how-to': 'How-to',
  scenario: 'Scenario',
  standard: 'Standard',
  none: 'Unclassified',
};

export const STATUS_LABELS: Record<LessonStatus, string> = {
  'in-progress': 'In Progress',
  'not-started': 'Not Started',
  completed: 'Completed',
};

/** Tailwind classes of a topic: its chip, its card border. */
export function topicColour(topic: string): { chip: string; border: string } {
  const known: Record<string, { chip: string; border: string }> = {
    'Set up': { chip: 'bg-emerald-100 text-emerald-800', border: 'border-l-emerald-500' },
    Review: { chip: 'bg-blue-100 text-blue-800', border: 'border-l-blue-500' },
    Explore: { chip: 'bg-amber-100 text-amber-800', border: 'border-l-amber-500' },
    Decide: { chip: 'bg-violet-100 text-violet-800', border: 'border-l-violet-500' },
    Understand: { chip: 'bg-slate-200 text-slate-800', border: 'border-l-slate-500' },
  };
  return known[topic] ?? { chip: 'bg-slate-100 text-slate-600', border: 'border-l-slate-300' };
}

export const threeDigits = (n: number) => String(n).padStart(3, '0');

/**
 * Everything a search matches in a lesson, lower-cased: its texts, labels, every
 * step's title, instruction and route, and its course number with each step's reference.
 */
export function lessonSearchText(lesson: TrainingLesson, stepRefs: readonly (string | null)[]): string {
  const parts: string[] = [lesson.title, lesson.description, lesson.category];
  if (lesson.level) parts.push(`${LEVEL_LABELS[lesson.level].label} ${lesson.level}`);
  if (lesson.kind) parts.push(KIND_LABELS[lesson.kind]);
  for (const s of lesson.steps) parts.push(s.title, s.instruction, s.route);
  if (lesson.courseNumber !== undefined) {
    parts.push(String(lesson.courseNumber), threeDigits(lesson.courseNumber));
    for (const r of stepRefs) if (r) parts.push(r);
  }
  return parts.join(' ').toLowerCase();
}

/** The lessons of the topic ("All" for every one) whose search text holds the query. */
export function filterLessons(
  lessons: readonly TrainingLesson[],
  searchText: (l: TrainingLesson) => string,
  query: string,
  topic: string,
): TrainingLesson[] {
  const q = query.trim().toLowerCase();
  return lessons.filter((l) => (topic === 'All' || l.category === topic) && (!q || searchText(l).includes(q)));
}

export type Grouping = 'path' | 'topic' | 'level' | 'kind' | 'status';
export const GROUPINGS: ReadonlyArray<{ id: Grouping; label: string }> = [
  { id: 'path', label: 'Path' },
  { id: 'topic', label: 'Topic' },
  { id: 'level', label: 'What it assumes' },
  { id: 'kind', label: 'Type' },
  { id: 'status', label: 'Status' },
];

export interface LessonGroup {
  key: string;
  heading: string;
  blurb?: string;
  lessons: TrainingLesson[];
}

/** The groups of a grouping, each sorted by order then id; empty groups are left out. */
export function groupLessons(
  lessons: readonly TrainingLesson[],
  grouping: Grouping,
  status: (id: string) => LessonStatus,
): LessonGroup[] {
  const sorted = [...lessons].sort(compareLessons);
  const groups: LessonGroup[] = [];
  const add = (key: string, heading: string, pick: (l: TrainingLesson) => boolean, blurb?: string) => {
    const list = sorted.filter(pick);
    if (list.length) groups.push({ key, heading, blurb, lessons: list });
  };
  switch (grouping) {
    case 'path':
      add('path', 'Recommended path', () => true);
      break;
    case 'topic':
      for (const t of [...new Set(sorted.map((l) => l.category))].sort()) add(t, t, (l) => l.category === t);
      break;
    case 'level':
      for (const k of ['basic', 'intermediate', 'advanced', 'none'] as const)
        add(k, LEVEL_LABELS[k].label, (l) => (l.level ?? 'none') === k, LEVEL_LABELS[k].blurb);
      break;
    case 'kind':
      for (const k of ['how-to', 'scenario', 'standard', 'none'] as const)
        add(k, KIND_LABELS[k], (l) => (l.kind ?? 'none') === k);
      break;
    case 'status':
      for (const k of ['in-progress', 'not-started', 'completed'] as const)
        add(k, STATUS_LABELS[k], (l) => status(l.id) === k);
      break;
  }
  return groups;
}
