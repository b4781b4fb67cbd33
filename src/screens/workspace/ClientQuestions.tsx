// The Meeting room's client questions: the question the household came in with, and the
// suggested questions from the catalogue, each with what the plan still lacks, the way
// to its answer and "Add to meeting".
import { useState } from 'react';
import { Link } from 'react-router';
import { HoverTip } from '../../components';
import { questionReadiness, scenarioCatalogue, type ScenarioQuestion } from '../../core/questions';
import type { AnchorEntry, ClientRecord } from '../../core/practice';
import * as rules from '../../core/practice';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { isBuiltAddress } from '../practice/built';
import { usePinToMeeting } from './usePinToMeeting';

const SUGGESTED = [
  'afford-retire-now',
  'odds-money-lasts',
  'ss-claiming-timing',
  'roth-conversions',
  'ltc-needed',
  'spouse-dies-early',
  'annuity-purchase',
  'safe-spending-level',
];

interface Suggestion {
  question: ScenarioQuestion;
  ready: boolean;
  missing: number;
  link: { to: string; label: string };
}

function openLink(q: ScenarioQuestion, r: ReturnType<typeof questionReadiness>): { to: string; label: string } {
  const unmet = r.requires.filter((x) => !x.met);
  const linked = unmet.find((x) => x.href);
  if (linked?.href) return { to: linked.href, label: 'Add missing information' };
  if (unmet.length > 0) return { to: `/scenario-check?scenario=${q.id}`, label: 'Review needed information' };
  if (q.answerHref && isBuiltAddress(q.answerHref.to)) return q.answerHref;
  return { to: `/scenario-check?scenario=${q.id}`, label: 'Review plan answer' };
}

function QuestionLinkText({ label }: { label: string }) {
  // A long label reads "Open", the label kept as its tip.
  if (label.split(/\s+/).length <= 3) return <>{label}</>;
  return (
    <HoverTip className="inline-flex" text={label}>
      <span>Open</span>
    </HoverTip>
  );
}

export function ClientQuestions({ record }: { record: ClientRecord | null }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const meeting = usePinToMeeting();
  const [adding, setAdding] = useState<string | null>(null);
  const history = rules.clientWorkListOf<AnchorEntry>(core, record, 'anchorHistory');
  const latest = history.at(-1)?.anchor;
  const anchor = latest ? rules.planningAnchors(core).find((a) => a.key === latest)?.question : undefined;
  const catalogue = scenarioCatalogue(core);
  const suggestions: Suggestion[] = SUGGESTED.map((id) => catalogue.questions.find((q) => q.id === id))
    .filter((q): q is ScenarioQuestion => !!q)
    .map((question) => {
      const r = questionReadiness(core, plan, question.id);
      return {
        question,
        ready: r.ready,
        missing: r.requires.filter((x) => !x.met).length,
        link: openLink(question, r),
      };
    })
    .sort((a, b) => Number(b.ready) - Number(a.ready))
    .slice(0, 6);
  const pinned = new Set(meeting.pins.map((p) => p.route));
  const add = async (q: ScenarioQuestion) => {
    setAdding(q.id);
    await meeting.pin({
      featureId: 'scenario-check',
      route: `/scenario-check?scenario=${q.id}`,
      title: q.label,
      summary: `Explore the client question: ${q.label}`,
      audience: 'advisor-only',
    });
    setAdding(null);
  };
  return (
    <section
      id="client-questions"
      aria-label="Client questions"
      className="space-y-3 rounded-lg border border-slate-200 bg-white p-4"
    >
      <div className="flex flex-wrap items-baseline justify-between gap-2">
        <h2 className="m-0 text-base font-semibold text-slate-800">Client questions</h2>
        {catalogue.questions[0] && (
          <Link
            to={`/scenario-check?scenario=${catalogue.questions[0].id}`}
            className="text-sm font-semibold text-blue-600 hover:underline"
          >
            Browse question library
          </Link>
        )}
      </div>
      <p className="m-0 text-sm text-slate-700">
        {anchor ? (
          <>
            The household came in asking: <strong>{anchor}</strong>
          </>
        ) : (
          'No opening question is recorded for this household yet; the first interview records it.'
        )}
      </p>
      <ul className="m-0 list-none divide-y divide-slate-100 p-0">
        {suggestions.map(({ question: q, ready, missing, link }) => {
          const route = `/scenario-check?scenario=${q.id}`;
          return (
            <li key={q.id} className="flex flex-wrap items-center gap-3 py-2 text-sm" data-question={q.id}>
              <span
                aria-label={ready ? 'Ready' : 'Missing facts'}
                className={ready ? 'text-emerald-600' : 'text-amber-600'}
              >
                {ready ? '✓' : '○'}
              </span>
              <span className="min-w-0 flex-1">
                <span className="block font-medium text-slate-800">{q.label}</span>
                <span className="block text-xs text-slate-500">
                  {q.groupLabel}
                  {!ready && ` · ${missing} missing ${missing === 1 ? 'fact' : 'facts'}`}
                </span>
              </span>
              <Link to={link.to} className="text-xs font-semibold text-blue-600 hover:underline">
                <QuestionLinkText label={link.label} />
              </Link>
              {meeting.available && (
                <button
                  type="button"
                  className="take2-secondary-command text-xs"
                  disabled={pinned.has(route) || adding === q.id}
                  onClick={() => void add(q)}
                >
                  {pinned.has(route) ? 'In meeting' : adding === q.id ? 'Adding' : 'Add to meeting'}
                </button>
              )}
            </li>
          );
        })}
      </ul>
    </section>
  );
}
