// The client-question screen's own logic: the success-rate wording, the name of the
// screen a link opens, counted nouns, the readiness line, the selector's search and the
// memo key of a computed answer.
import { FEATURE_ROUTES, pathOnly } from '../../app/routeTable';
import type { ScenarioQuestion } from '../../core/questions';

export const MEETING_QUESTIONS = '/agency/meeting#client-questions';

export function difficultyLabel(successRate: number): string {
  if (successRate >= 0.9) return 'Comfortable';
  if (successRate >= 0.75) return 'Manageable';
  if (successRate >= 0.5) return 'Challenging';
  if (successRate >= 0.25) return 'Difficult';
  return 'Not likely without changes';
}

/** "Taxes screen" for a link into a routed feature, else the path's words ("Ltc Funding screen"). */
export function screenNameForPath(link: string): string {
  const path = pathOnly(link);
  const feature = FEATURE_ROUTES.find((f) => f.path === path);
  if (feature) return `${feature.label} screen`;
  const words = path
    .replace(/^\//, '')
    .split(/[-/]/)
    .filter((w) => w.length > 0)
    .map((w) => w[0].toUpperCase() + w.slice(1));
  return `${words.join(' ')} screen`;
}

export function countedNoun(n: number, noun: string): string {
  return `${n} ${noun}${n === 1 ? '' : 's'}`;
}

export interface ReadinessLine {
  text: string;
  tone: 'amber' | 'green';
  /** A collapsible summary (some input unmet) rather than a plain line. */
  collapsible: boolean;
}

export function readinessLine(unmetRequired: number, unmetOptional: number): ReadinessLine {
  if (unmetRequired > 0)
    return {
      text: `○ ${countedNoun(unmetRequired, 'required input')} needed before this can be answered`,
      tone: 'amber',
      collapsible: true,
    };
  if (unmetOptional > 0)
    return {
      text: `✓ Answerable from your plan · ${countedNoun(unmetOptional, 'optional input')} could sharpen it`,
      tone: 'green',
      collapsible: true,
    };
  return { text: '✓ Answerable from your plan', tone: 'green', collapsible: false };
}

export interface QuestionGroup {
  label: string;
  questions: ScenarioQuestion[];
}

/** The questions by group, in catalogue order, that match the search text. */
export function matchingGroups(groups: string[], questions: ScenarioQuestion[], search: string): QuestionGroup[] {
  const needle = search.trim().toLowerCase();
  return groups
    .map((label) => ({
      label,
      questions: questions.filter(
        (q) =>
          q.groupLabel === label &&
          (needle === '' || q.label.toLowerCase().includes(needle) || q.groupLabel.toLowerCase().includes(needle)),
      ),
    }))
    .filter((g) => g.questions.length > 0);
}

/** The address's query with `scenario` set to the chosen question, or removed for the first one. */
export function searchForQuestion(search: string, id: string, firstId: string): string {
  const params = new URLSearchParams(search);
  if (id === firstId) params.delete('scenario');
  else params.set('scenario', id);
  const text = params.toString();
  return text ? `?${text}` : '';
}

/** What a computed answer depends on besides the question: the memo key of its result. */
export function answerKey(parts: {
  planHash: string;
  refData: string;
  year: number;
  id: string;
  answers: Record<string, string>;
}): string {
  const answers = Object.keys(parts.answers)
    .sort()
    .map((k) => [k, parts.answers[k]]);
  return JSON.stringify([parts.planHash, parts.refData, parts.year, parts.id, answers]);
}
