// Once a calendar year, the rules hidden from Plan Health are put in front of the user
// again: a plan can change enough that an old "no thanks" no longer holds.
import { useMemo, useState } from 'react';
import { useModalA11y } from '../../components';
import { checklistRules } from '../../core/health';
import { currentCalendarYear } from '../../app/dates';
import { logRecovered } from '../../app/diagnostics';
import { useCore } from '../../state/core';
import {
  answerHiddenRulesReview,
  hiddenFindingCodes,
  isHiddenRulesReviewDue,
  readHiddenRulesReviewYear,
} from '../../state/hiddenRules';
import { hiddenRuleTitles, REVIEW_FOOTER, REVIEW_TITLE, reviewIntro } from './healthView';

/** The codes to review when the review is due as the caller opens, else null; asked once. */
function dueCodes(): string[] | null {
  const codes = hiddenFindingCodes();
  return isHiddenRulesReviewDue(codes.length, readHiddenRulesReviewYear(), currentCalendarYear()) ? codes : null;
}

export function HiddenRulesReview() {
  const [codes, setCodes] = useState(dueCodes);
  if (!codes) return null;
  return <ReviewDialog codes={codes} onDone={() => setCodes(null)} />;
}

function ReviewDialog({ codes, onDone }: { codes: string[]; onDone: () => void }) {
  const core = useCore();
  // Closing without an answer leaves the review due for the next opening.
  const ref = useModalA11y<HTMLDivElement>(onDone);
  const titles = useMemo(() => {
    try {
      return hiddenRuleTitles(codes, checklistRules(core));
    } catch (e) {
      logRecovered('planHealth.reviewTitles', e);
      return codes;
    }
  }, [core, codes]);
  const answer = (a: 'reset' | 'keep') => {
    answerHiddenRulesReview(a, currentCalendarYear());
    onDone();
  };
  return (
    <div className="fixed inset-0 z-[60] flex items-center justify-center bg-black/50 p-4">
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-labelledby="hidden-rules-review-title"
        className="w-full max-w-[32rem] overflow-hidden rounded-xl bg-white shadow-2xl"
        data-testid="hidden-rules-review"
      >
        <div className="bg-slate-50 px-5 py-3">
          <h2 id="hidden-rules-review-title" className="m-0 text-base font-semibold text-slate-900">
            {REVIEW_TITLE}
          </h2>
        </div>
        <div className="space-y-3 px-5 py-4 text-sm text-slate-700">
          <p className="m-0">{reviewIntro(codes.length)}</p>
          <ul className="m-0 max-h-60 list-disc space-y-1 overflow-y-auto pl-5">
            {titles.map((t, i) => (
              <li key={codes[i]}>{t}</li>
            ))}
          </ul>
          <p className="m-0 text-xs text-slate-500">{REVIEW_FOOTER}</p>
        </div>
        <div className="flex justify-end gap-2 px-5 pb-4">
          <button
            type="button"
            className="rounded-md border border-slate-300 bg-white px-3 py-1.5 text-sm text-slate-700 hover:bg-slate-50"
            onClick={() => answer('reset')}
          >
            Reset all to visible
          </button>
          <button
            type="button"
            className="rounded-md bg-teal-600 px-3 py-1.5 text-sm text-white hover:bg-teal-700"
            onClick={() => answer('keep')}
          >
            Keep hidden
          </button>
        </div>
      </div>
    </div>
  );
}
