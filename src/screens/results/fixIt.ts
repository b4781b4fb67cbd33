// A finding's fix-it walkthrough as the lesson runner plays it: the lesson made from the
// finding (or, on the rules reference, from the rule on the sample plan), and the offer
// the Plan Health screen makes for it.
import type { TrainingLesson, TrainingStep } from '../../core/generated/guidance';
import type { Finding, FixItResult, RuleCatalogEntry } from '../../core/health';

function lessonSteps(fixIt: FixItResult): TrainingStep[] {
  return fixIt.steps.map((s) => ({
    id: s.id,
    title: s.title,
    instruction: s.instruction,
    route: s.route,
    completion: s.completion,
    ...(s.targetId ? { targetId: s.targetId } : {}),
  }));
}

/** The ad hoc lesson a finding's walkthrough plays on the user's own plan. */
export function fixItLesson(finding: Pick<Finding, 'code' | 'title' | 'message'>, fixIt: FixItResult): TrainingLesson {
  return {
    id: `fixit-${finding.code}`,
    title: `Fix It — ${finding.title}`,
    category: 'Fix It',
    description: finding.message,
    steps: lessonSteps(fixIt),
    source: 'custom',
  };
}

/** The preview of a rule's walkthrough as it is built on the sample plan. */
export function fixItPreviewLesson(
  rule: Pick<RuleCatalogEntry, 'code' | 'title' | 'when'>,
  fixIt: FixItResult,
): TrainingLesson {
  return {
    id: `fixit-preview-${rule.code}`,
    title: `Fix It (preview) — ${rule.title}`,
    category: 'Fix It',
    description: rule.when,
    steps: lessonSteps(fixIt),
    source: 'custom',
  };
}

/**
 * The Plan Health button for a walkthrough, or null when none is offered: a guided one
 * always, a pointer only when the finding has no screen link of its own (the pointer
 * opens the same screen). Never one with a step on a screen this build lacks.
 */
export function fixItOffer(
  fixIt: FixItResult | null,
  hasOwnLink: boolean,
  opens: (href: string) => boolean,
): string | null {
  if (!fixIt || fixIt.steps.length === 0 || !fixIt.steps.every((s) => opens(s.route))) return null;
  if (fixIt.kind === 'pointer') return hasOwnLink ? null : '→ Show me where, on your real plan';
  const n = fixIt.steps.length;
  return `Walk me through it — ${n} ${n === 1 ? 'step' : 'steps'}, on your real plan →`;
}
