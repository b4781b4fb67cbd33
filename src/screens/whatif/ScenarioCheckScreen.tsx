// One client question checked against the open plan: whether the plan holds enough to
// answer it, the answer the core computes with its follow-up questions, the screen
// that answers it, what is missing and where to enter it, and the standing limits.
// The screen only reads the plan.
import { useEffect, useMemo, useState } from 'react';
import { Link, Navigate, useLocation, useNavigate, useSearchParams } from 'react-router';
import { CommonScreenHeader, LearnMore } from '../../components';
import {
  answerPattern,
  catalogueReadiness,
  questionReadiness,
  scenarioCatalogue,
  type FollowUpQuestion,
  type RequirementStatus,
  type ScenarioQuestion,
} from '../../core/questions';
import { hasScreen } from '../../app/AppRoutes';
import { screenOfAddress } from '../../app/routeTable';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { ALL_STATES } from '../nav/states';
import { QuestionSelector } from './QuestionSelector';
import {
  MEETING_QUESTIONS,
  difficultyLabel,
  countedNoun,
  readinessLine,
  screenNameForPath,
  searchForQuestion,
} from './scenarioCheck';
import { useQuestionAnswer } from './useQuestionAnswer';
import { JargonText } from '../../help/glossary';
import { startLessonById } from '../training/TrainingProvider';

const PARTIAL_TEXT =
  "This question is only partially modeled — the figures below come from what this software DOES compute, but a complete answer means also working through the parts it doesn't. Discuss the real-world nuance this tool doesn't model with a qualified financial, tax, or legal professional before acting on this answer.";

// The state question lists the fifty states and DC, as every state picker does.
function optionsOf(q: FollowUpQuestion) {
  if (q.id === 'candidateState' && q.options.length === 0)
    return ALL_STATES.map((s) => ({ value: s.code, label: s.name }));
  return q.options;
}

function FollowUpPanel({ question }: { question: ScenarioQuestion }) {
  const { plan } = usePlanStore();
  const [answers, setAnswers] = useState<Record<string, string>>({});
  const followUp = question.followUp;
  const { result, pending } = useQuestionAnswer(plan, question.id, answers);
  if (!followUp) return null;
  const asks = followUp.questions.length > 0;
  return (
    <section className="rounded-lg border border-slate-200 bg-white p-4" aria-labelledby="followup-heading">
      <h2 id="followup-heading" className="text-base font-semibold text-slate-900">
        {asks ? 'A few questions to sharpen this' : 'What this plan already tells us'}
      </h2>
      <p className="mt-1 text-sm text-slate-600">
        {asks
          ? 'An answer is already computed from your plan below — these questions change the assumptions behind it.'
          : "What's below is computed from what's already entered in the plan — no questions needed."}
      </p>
      {asks && (
        <div className="mt-3 grid gap-3 sm:grid-cols-2">
          {followUp.questions.map((q) => (
            <label key={q.id} className="block text-sm">
              <span className="mb-1 block text-slate-700">{q.prompt}</span>
              <select
                className="w-full rounded border border-slate-300 px-2 py-1"
                value={answers[q.id] ?? ''}
                onChange={(e) => setAnswers({ ...answers, [q.id]: e.target.value })}
              >
                <option value="" disabled>
                  Choose one…
                </option>
                {optionsOf(q).map((o) => (
                  <option key={o.value} value={o.value}>
                    {o.label}
                  </option>
                ))}
              </select>
            </label>
          ))}
        </div>
      )}
      <div className="mt-4" data-testid="question-answer" aria-busy={pending}>
        <div className="text-xs font-semibold uppercase tracking-wide text-slate-500">What your plan says</div>
        {pending && <p className="mt-1 text-sm text-slate-500">Working it out from your plan…</p>}
        {result && !result.ok && (
          <p role="alert" className="mt-1 rounded border border-rose-200 bg-rose-50 p-2 text-sm text-rose-800">
            {result.error}
          </p>
        )}
        {result?.ok && result.answer && (
          <>
            <p className="mt-1 text-base font-medium text-slate-900" data-testid="answer-headline">
              <JargonText>{result.answer.headline}</JargonText>
            </p>
            <ol className="mt-2 grid gap-2">
              {result.answer.steps.map((s, i) => (
                <li key={i} className="rounded-md border border-slate-200 bg-slate-50 p-3" data-testid="answer-step">
                  <div className="text-sm font-semibold text-slate-800">
                    <JargonText>{s.label}</JargonText>
                  </div>
                  <div className="mt-1 text-sm text-slate-600">
                    <JargonText>{s.detail}</JargonText>
                  </div>
                </li>
              ))}
            </ol>
          </>
        )}
      </div>
    </section>
  );
}

function RequirementRow({ r }: { r: RequirementStatus }) {
  return (
    <li className="flex flex-wrap items-baseline gap-2 text-sm">
      <span aria-hidden="true" className={r.met ? 'text-emerald-600' : 'text-amber-600'}>
        {r.met ? '✓' : '○'}
      </span>
      <span className="text-slate-800">{r.label}</span>
      {r.href && (
        <Link to={r.href} className="text-sky-700 hover:underline">
          {`${r.met ? 'Review' : 'Add'} on ${screenNameForPath(r.href)} →`}
        </Link>
      )}
    </li>
  );
}

/** Whether the lesson library holds `id`: the walkthrough button is offered only for a lesson that can play. */
function useLessonExists(id: string | null): boolean {
  const [found, setFound] = useState<{ id: string; exists: boolean } | null>(null);
  useEffect(() => {
    if (!id) return;
    let live = true;
    import('../../training/lessonLibrary').then(
      (lib) => live && setFound({ id, exists: id in lib.LESSONS }),
      () => live && setFound({ id, exists: false }),
    );
    return () => {
      live = false;
    };
  }, [id]);
  return id !== null && found?.id === id && found.exists;
}

function QuestionView({ question, onSelect }: { question: ScenarioQuestion; onSelect: (id: string) => void }) {
  const core = useCore();
  const { plan, result, mcResult, mcRecomputing, runMonteCarlo } = usePlanStore();
  const catalogue = scenarioCatalogue(core);
  const readiness = useMemo(() => questionReadiness(core, plan, question.id), [core, plan, question.id]);
  const allReady = useMemo(() => catalogueReadiness(core, plan), [core, plan]);
  const pattern = answerPattern(core, question.id);
  const lessonReady = useLessonExists(question.walkthroughLessonId ?? null);
  const unmetRequired = readiness.requires.filter((r) => !r.met).length;
  const unmetOptional = readiness.optional.filter((r) => !r.met).length;
  const line = readinessLine(unmetRequired, unmetOptional);
  const partial = question.support === 'partial';

  // The plan-wide odds are asked for once each time a question view opens.
  useEffect(() => {
    void runMonteCarlo();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  const mc = mcResult && mcResult.nPaths > 0 ? mcResult : null;
  const successValue = mcRecomputing ? 'Updating' : mc ? `${Math.round(mc.successRate * 100)}%` : 'Not available';
  const toneClass =
    line.tone === 'amber'
      ? 'border-amber-200 bg-amber-50 text-amber-900'
      : 'border-emerald-200 bg-emerald-50 text-emerald-900';

  return (
    <div className="mx-auto grid max-w-5xl gap-4 p-4">
      <CommonScreenHeader
        eyebrow="Meeting / Client questions"
        heading={<span data-training-id="training-scenario-check-heading">Client Question</span>}
        question={question.label}
        summary="See what this plan can answer now, what information is still needed, and which adviser workroom owns the next step."
        actions={
          <Link to={MEETING_QUESTIONS} className="text-sm text-sky-700 hover:underline">
            Meeting questions
          </Link>
        }
        metrics={[
          {
            label: 'Readiness',
            value: unmetRequired === 0 ? 'Answerable' : 'Needs information',
            detail:
              unmetRequired === 0
                ? 'Required plan inputs are present'
                : `${countedNoun(unmetRequired, 'required input')} missing`,
          },
          { label: 'Optional inputs', value: unmetOptional, detail: 'Could make the answer more specific' },
          { label: 'Projection', value: result ? 'Ready' : 'Unavailable', detail: 'Current plan results' },
          {
            label: 'Success analysis',
            value: successValue,
            detail: mc ? difficultyLabel(mc.successRate) : 'Plan-wide simulation',
          },
        ]}
      />

      <section
        className="rounded-lg border border-slate-200 bg-white p-4"
        data-training-id="training-scenariocheck-panel"
        aria-label="Client question"
      >
        <div className="mb-1 flex items-center gap-1 text-sm font-medium text-slate-700">
          Client question
          <LearnMore title="Client question">
            <p>
              Every question listed here is one this software can answer at least partially. The required inputs must
              all be present for the check to pass; optional inputs sharpen the answer without blocking it.
            </p>
            <p className="mt-2">
              This is a different &ldquo;Scenarios&rdquo; from the one under &ldquo;Manage Plan Files&rdquo;
              (&ldquo;Branch this plan…&rdquo;), which creates alternate copies of the plan file. This screen checks one
              question against the current plan.
            </p>
          </LearnMore>
        </div>
        <QuestionSelector catalogue={catalogue} selectedId={question.id} readiness={allReady} onSelect={onSelect} />
        {line.collapsible ? (
          <details className={`mt-3 rounded-md border px-3 py-2 text-sm ${toneClass}`} data-testid="readiness-line">
            <summary className="cursor-pointer">{line.text}</summary>
            <p className="mt-1">
              Required inputs decide whether the answer can be produced. Optional inputs are not blocking.
            </p>
          </details>
        ) : (
          <p className={`mt-3 rounded-md border px-3 py-2 text-sm ${toneClass}`} data-testid="readiness-line">
            {line.text}
          </p>
        )}
      </section>

      {/* Keyed by the question: follow-up answers never carry over to another question. */}
      {question.followUp && <FollowUpPanel key={question.id} question={question} />}

      {question.answerHref && (
        <section className="rounded-lg border border-slate-200 bg-white p-4">
          <h2 className="text-base font-semibold text-slate-900">Open the tool that answers this</h2>
          <p className="mt-1 text-sm text-slate-600">
            This scenario already has a dedicated screen built for the answer.
          </p>
          <Link
            to={question.answerHref.to}
            className="mt-3 inline-block rounded-md bg-sky-700 px-3 py-2 text-sm font-medium text-white hover:bg-sky-800"
          >
            {`${question.answerHref.label} →`}
          </Link>
        </section>
      )}

      {(unmetRequired > 0 || unmetOptional > 0) && (
        <section className="rounded-lg border border-slate-200 bg-white p-4" data-testid="missing-inputs">
          {unmetRequired > 0 && (
            <div>
              <h2 className="text-base font-semibold text-slate-900">Needed before this can be answered</h2>
              <p className="mt-1 text-sm text-slate-600">
                These required inputs block this specific answer until they are entered.
              </p>
              <ul className="mt-2 grid gap-1">
                {readiness.requires.map((r) => (
                  <RequirementRow key={r.label} r={r} />
                ))}
              </ul>
            </div>
          )}
          {unmetRequired > 0 && unmetOptional > 0 && <hr className="my-3 border-slate-200" />}
          {unmetOptional > 0 && (
            <div>
              <h2 className="text-base font-semibold text-slate-900">Optional — would sharpen this</h2>
              <p className="mt-1 text-sm text-slate-600">
                These are not blocking, but adding them makes the answer more specific.
              </p>
              <ul className="mt-2 grid gap-1">
                {readiness.optional.map((r) => (
                  <RequirementRow key={r.label} r={r} />
                ))}
              </ul>
            </div>
          )}
        </section>
      )}

      {partial && (
        <section className="rounded-lg border border-amber-200 bg-amber-50 p-4">
          <h2 className="text-base font-semibold text-amber-900">Manual steps this software doesn&apos;t automate</h2>
          <p className="mt-1 text-sm text-amber-900">{PARTIAL_TEXT}</p>
        </section>
      )}

      {pattern.pattern === 'how-to' && (
        <section className="rounded-lg border border-slate-200 bg-white p-4">
          <h2 className="text-base font-semibold text-slate-900">This is a &ldquo;how to,&rdquo; not a number</h2>
          {lessonReady ? (
            <>
              <p className="mt-1 text-sm text-slate-600">
                The odds-of-success figure doesn&apos;t change based on this question — the real answer is a sequence of
                clicks in this app. A guide window will walk through them step by step.
              </p>
              <button
                type="button"
                className="mt-2 rounded bg-teal-700 px-3 py-1 text-sm text-white"
                onClick={() => question.walkthroughLessonId && startLessonById(question.walkthroughLessonId)}
              >
                🎓 Start walkthrough
              </button>
            </>
          ) : (
            <p className="mt-1 text-sm text-slate-600">
              The odds-of-success figure doesn&apos;t change based on this question — the real answer is a sequence of
              clicks in this app, on the screen linked above.
            </p>
          )}
        </section>
      )}

      <section className="rounded-lg border border-slate-200 bg-white p-4">
        <h2 className="text-base font-semibold text-slate-900">Important limitations</h2>
        <p className="mt-1 text-sm font-medium text-amber-800">
          Not financial, tax, or legal advice — this is a modeling tool. Every figure above reflects only the
          assumptions currently entered in this plan and a simplified market model; treat them as directional, not
          guarantees. Consult a qualified professional before acting on any of it.
        </p>
        <ul className="mt-2 list-disc pl-5 text-sm text-slate-600">
          <li>
            The answer reflects only the assumptions currently entered; changing any of them changes every figure.
          </li>
          <li>
            The Monte Carlo model varies investment returns only; it doesn&apos;t model other real-world risks unless
            they are entered elsewhere in the plan.
          </li>
          {partial && (
            <li>
              This specific question is only partially modeled by this software today. Treat the figures above as
              directional, not exact, for this reason specifically.
            </li>
          )}
          <li>Nothing here accounts for fees, taxes or rules this software doesn&apos;t yet model.</li>
        </ul>
      </section>
    </div>
  );
}

export default function ScenarioCheckScreen() {
  const core = useCore();
  const [params] = useSearchParams();
  const location = useLocation();
  const navigate = useNavigate();
  const param = params.get('scenario');
  // Opened without a question, the screen sends the user to the meeting's list, once this
  // build draws that list (until then it opens on the first question rather than on a
  // pending page); once open, choosing the first question leaves the address without one
  // and stays.
  const [openedWithQuestion] = useState(param !== null);
  if (param === null && !openedWithQuestion && screenOfAddress(MEETING_QUESTIONS, hasScreen) !== null)
    return <Navigate to={MEETING_QUESTIONS} replace />;
  const catalogue = scenarioCatalogue(core);
  const first = catalogue.questions[0];
  const question = catalogue.questions.find((q) => q.id === param) ?? first;
  const select = (id: string) =>
    navigate(
      { pathname: location.pathname, search: searchForQuestion(location.search, id, first.id) },
      { replace: true },
    );
  return <QuestionView question={question} onSelect={select} />;
}
