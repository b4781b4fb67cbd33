// What the client illustration shows, worked out from the plan's answer, the stacked
// scenarios' run and the household record: the title, whether it may be printed and
// why not, the scenario texts of each section, the decisions recorded and the next
// actions. Every figure comes from the core; this only chooses and words them.
import type { AnnualAction, ImplementationTask, ScenarioResponse } from '../../core/practice';
import type { SavedWhatIf, WhatIfOutcome, WhatIfResult, WhatIfStackRun } from '../../core/whatif';
import { formatCurrencyCompact } from '../results/format';

export const PRINT_BLOCKED = {
  conflict: 'Resolve the scenario conflicts before producing a client illustration.',
  refused:
    'The selected scenarios could not be calculated, so no scenario figure is shown or printed until the selection is changed in Meeting.',
  plan: 'The current plan could not be calculated, so there are no figures to print.',
} as const;

/** The open client's name, else the plan's, else the people's names joined, else "Client plan". */
export function illustrationTitle(clientName: string, planName: string, people: readonly string[]): string {
  const names = people.map((n) => n.trim()).filter(Boolean);
  return clientName.trim() || planName.trim() || names.join(' & ') || 'Client plan';
}

/** The plan's own outcome, or null when the plan could not be calculated. */
export function planOutcome(answer: WhatIfResult | null): WhatIfOutcome | null {
  return answer?.ok && answer.answer ? answer.answer.baseline : null;
}

/** The selected scenarios' outcome when the stack ran, else null. */
export function stackOutcome(stack: WhatIfStackRun): WhatIfOutcome | null {
  return stack.status === 'ok' && stack.run?.ok && stack.run.answer ? stack.run.answer.scenario : null;
}

/** Why printing is off (its hover tip), or null when the sheet may be printed. */
export function printBlockedReason(stack: WhatIfStackRun, plan: WhatIfOutcome | null): string | null {
  if (stack.status === 'conflict') return PRINT_BLOCKED.conflict;
  if (stack.status === 'refused') return PRINT_BLOCKED.refused;
  return plan ? null : PRINT_BLOCKED.plan;
}

/** The intro's "Selected possibility". */
export function selectedPossibility(stack: WhatIfStackRun): string {
  switch (stack.status) {
    case 'conflict':
      return 'Not calculated — choices conflict';
    case 'refused':
      return 'Not calculated — see below';
    case 'ok':
      return stack.composition.scenarios.map((s) => s.name).join(' + ');
    case 'none':
      return 'No scenario selected';
  }
}

/** A difference as the glance cards print it: "+$12.4K", "-$3K", "$0". */
export function signedCompact(difference: number): string {
  return `${difference > 0 ? '+' : ''}${formatCurrencyCompact(difference)}`;
}

export interface GlanceCard {
  label: string;
  value: string;
  /** The scenario line under the value, when the stack ran. */
  withScenarios: string | null;
}

/** Section 01's four cards; `moneyLasts` writes a money-lasts record as text (the core's). */
export function glanceCards(
  plan: WhatIfOutcome,
  scenario: WhatIfOutcome | null,
  moneyLasts: (o: WhatIfOutcome) => string,
): GlanceCard[] {
  const change = (after: number, before: number) => (scenario ? `${signedCompact(after - before)} change` : null);
  return [
    {
      label: 'Money lasts',
      value: moneyLasts(plan),
      withScenarios: scenario ? `${moneyLasts(scenario)} with scenarios` : null,
    },
    {
      label: 'Ending balance',
      value: formatCurrencyCompact(plan.terminalBalance),
      withScenarios: scenario ? change(scenario.terminalBalance, plan.terminalBalance) : null,
    },
    {
      label: 'Lifetime tax',
      value: formatCurrencyCompact(plan.totalTaxesPaid),
      withScenarios: scenario ? change(scenario.totalTaxesPaid, plan.totalTaxesPaid) : null,
    },
    {
      label: 'Peak net worth',
      value: formatCurrencyCompact(plan.peakNetWorth),
      withScenarios: scenario ? `${formatCurrencyCompact(scenario.peakNetWorth)} with scenarios` : null,
    },
  ];
}

const plural = (n: number) => `${n} plan ${n === 1 ? 'change' : 'changes'}`;

/** Section 02: its heading, the note when not calculated together, and one line per selected what-if. */
export function testedSection(stack: WhatIfStackRun): {
  heading: string;
  note: string | null;
  items: { id: string; name: string; text: string }[];
} {
  const withheld = stack.status === 'conflict' || stack.status === 'refused';
  const status = (n: number) =>
    stack.status === 'conflict'
      ? `${plural(n)}; calculation withheld until conflicts are resolved.`
      : stack.status === 'refused'
        ? `${plural(n)}; not calculated.`
        : `${plural(n)} tested together.`;
  return {
    heading: withheld ? 'Questions selected' : 'What was tested',
    note: withheld ? 'Selected, not calculated together.' : null,
    items: stack.composition.scenarios.map((s) => ({
      id: s.id,
      name: s.name,
      text: s.description.trim() || status(s.changes.length),
    })),
  };
}

/** "keep-plan" → "keep plan": the stored word with its first hyphen as a space. */
const spoken = (word: string) => word.replace('-', ' ');

/** Section 04: the latest response of each saved what-if that has any, in the plan's order. */
export function recordedDecisions(
  whatIfs: readonly Pick<SavedWhatIf, 'id' | 'name'>[],
  responses: readonly ScenarioResponse[],
): { id: string; name: string; text: string }[] {
  const out: { id: string; name: string; text: string }[] = [];
  for (const w of whatIfs) {
    let latest: ScenarioResponse | null = null;
    for (const r of responses) if (r.whatIfId === w.id && (!latest || r.createdAt >= latest.createdAt)) latest = r;
    if (latest)
      out.push({
        id: w.id,
        name: w.name,
        text: `${spoken(latest.disposition)}${latest.note.trim() ? ` · ${latest.note.trim()}` : ''}`,
      });
  }
  return out;
}

/** Rows "Next actions" holds at most: this year's actions first (four at most), then tasks. */
const NEXT_ACTION_ROWS = 6;
const ANNUAL_ACTION_ROWS = 4;

/** Section 05: this year's actions not deferred, by due date (undated last), then the implementation tasks. */
export function nextActions(
  actions: readonly AnnualAction[],
  tasks: readonly ImplementationTask[],
  year: number,
): { key: string; label: string; text: string }[] {
  const due = actions
    .filter((a) => a.year === year && a.status !== 'deferred')
    .map((a, i) => ({ a, i }))
    .sort((x, y) => {
      const dx = x.a.dueDate ?? '';
      const dy = y.a.dueDate ?? '';
      if (!dx !== !dy) return dx ? -1 : 1;
      return dx < dy ? -1 : dx > dy ? 1 : x.i - y.i;
    })
    .slice(0, ANNUAL_ACTION_ROWS)
    .map(({ a }) => ({
      key: `action:${a.id}`,
      label: a.label,
      text: `${a.dueDate ? `Due ${a.dueDate} · ` : ''}${spoken(a.status)}${a.note.trim() ? ` · ${a.note.trim()}` : ''}`,
    }));
  const room = Math.max(0, NEXT_ACTION_ROWS - due.length);
  return [
    ...due,
    ...tasks.slice(0, room).map((t) => ({ key: `task:${t.id}`, label: t.title, text: spoken(t.status) })),
  ];
}

/** "December 17, 2026": the date the sheet says it was prepared. */
export function preparedDate(today: Date): string {
  return today.toLocaleDateString('en-US', { year: 'numeric', month: 'long', day: 'numeric' });
}
