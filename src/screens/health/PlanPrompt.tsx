// "Have you considered?": the one question the plan's findings raise that the household
// has not set aside, with the way to the screen that answers it. "Not now" and "Never"
// are kept in the plan, so they travel with its file.
import { useMemo } from 'react';
import { Link } from 'react-router';
import { HoverTip } from '../../components';
import { nextPrompt, recordPromptAnswer, type Finding } from '../../core/health';
import type { DismissedPromptKind } from '../../core/plan';
import { currentCalendarYear, todayIsoDate } from '../../app/dates';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { NEVER_TIP, NOT_NOW_TIP, promptRoute } from './healthView';

/** `findings` come with the user's hidden rules already taken out. */
export function PlanPrompt({ findings }: { findings: Finding[] }) {
  const core = useCore();
  const { plan, updatePlan } = usePlanStore();
  const prompt = useMemo(() => {
    try {
      return nextPrompt(core, { plan, findings, year: currentCalendarYear(), today: todayIsoDate() });
    } catch (e) {
      logRecovered('planHealth.nextPrompt', e);
      return null;
    }
  }, [core, plan, findings]);
  if (!prompt?.question) return null;

  const answer = (kind: DismissedPromptKind) => {
    try {
      updatePlan((p) => ({
        ...p,
        settings: {
          ...p.settings,
          dismissedPrompts: recordPromptAnswer(core, {
            dismissedPrompts: p.settings.dismissedPrompts,
            code: prompt.code,
            kind,
            today: todayIsoDate(),
          }),
        },
      }));
    } catch (e) {
      logRecovered('planHealth.recordPromptAnswer', e);
    }
  };
  const to = promptRoute(prompt.location);
  const quiet = 'rounded border border-slate-300 bg-white px-3 py-1 text-sm text-slate-700 hover:bg-slate-50';

  return (
    <section
      aria-label="Have you considered?"
      className="rounded-lg border border-sky-200 bg-sky-50 px-4 py-3"
      data-testid="plan-prompt"
      data-code={prompt.code}
    >
      <h2 className="m-0 text-xs font-semibold tracking-wide text-sky-800 uppercase">Have you considered?</h2>
      <p className="m-0 mt-1 text-sm text-slate-800">{prompt.question}</p>
      <div className="mt-2 flex flex-wrap items-center gap-2">
        {to && (
          <Link
            to={to}
            className="rounded border border-teal-600 bg-teal-600 px-3 py-1 text-sm text-white hover:bg-teal-700"
          >
            Show me
          </Link>
        )}
        <HoverTip text={NOT_NOW_TIP}>
          <button type="button" className={quiet} onClick={() => answer('snoozed')}>
            Not now
          </button>
        </HoverTip>
        <HoverTip text={NEVER_TIP}>
          <button type="button" className={quiet} onClick={() => answer('never')}>
            Never
          </button>
        </HoverTip>
      </div>
    </section>
  );
}
