// The scenario ladder: a household's saved what-ifs in the order the adviser walks
// them with the client. The order and the meeting pins belong to the open client's
// record; with no client record open there is no ladder to arrange, only the way there.
import { useMemo, useState, type FormEvent } from 'react';
import { Link } from 'react-router';
import { usePresenting } from '../../app/presentation';
import { CommonScreenHeader, SectionPanel } from '../../components';
import type { SavedWhatIf } from '../../core/generated/plan';
import type { WhatIfResult } from '../../core/whatif';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { useOpenClientSession } from '../workspace/useOpenClientSession';
import { usePinToMeeting } from '../workspace/usePinToMeeting';
import { addUnique, ladderAnswerLine, ladderOf, LADDER_VERDICT_BADGES, moveItem, withoutItem } from './ladder';
import { displayQuestion } from './questionTitle';
import { useWhatIfAnswers } from './useWhatIfAnswer';

const BUTTON = 'rounded border border-slate-300 px-2 py-0.5 text-sm disabled:opacity-40';

export default function ScenarioLadderScreen() {
  const session = useOpenClientSession();
  return (
    <div className="space-y-4 p-4" data-training-id="training-scenario-ladder-screen">
      <CommonScreenHeader
        eyebrow="Scenario ladder"
        heading="Scenario ladder"
        actions={
          <Link to="/but-what-if" className="text-sm text-teal-700 underline">
            Build a scenario
          </Link>
        }
      />
      {session.clientDir === null ? (
        <section
          aria-label="Open a client first"
          className="rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700"
        >
          <h2 className="m-0 text-base font-semibold text-slate-800">Open a client to arrange their ladder</h2>
          <p className="m-0 mt-1">
            The ladder is a household’s own — its rungs are their saved what-ifs, and the order is kept with the client
            record rather than the plan file.
          </p>
          <Link to="/agency-catalog" className="mt-2 inline-block text-teal-700 underline">
            Open clients
          </Link>
        </section>
      ) : session.loading ? (
        <section
          aria-label="Loading scenario ladder"
          className="rounded-lg border border-slate-200 bg-white p-4 text-sm text-slate-700"
        >
          <h2 className="m-0 text-base font-semibold text-slate-800">Reading {session.clientName}’s ladder</h2>
          <p className="m-0 mt-1">Loading saved questions and their current answers.</p>
        </section>
      ) : (
        <Ladder session={session} />
      )}
    </div>
  );
}

function Ladder({ session }: { session: ReturnType<typeof useOpenClientSession> }) {
  const core = useCore();
  const { plan } = usePlanStore();
  const presenting = usePresenting();
  const meeting = usePinToMeeting();
  const saved = plan.whatIfs;
  const byId = useMemo(() => new Map(saved.map((w) => [w.id, w])), [saved]);
  const rungs = useMemo(() => ladderOf(session.ladderRaw, [...byId.keys()]), [session.ladderRaw, byId]);
  const answers = useWhatIfAnswers(
    plan,
    useMemo(() => rungs.map((id) => byId.get(id)?.changes ?? []), [rungs, byId]),
  );
  const [failure, setFailure] = useState<string | null>(null);
  const offBoard = saved.filter((w) => !rungs.includes(w.id));
  const [adding, setAdding] = useState('');
  const chosen = offBoard.some((w) => w.id === adding) ? adding : (offBoard[0]?.id ?? '');

  // A failed write is said, and the hook shows the order as stored again.
  const storeLadder = async (ladder: string[]) => {
    setFailure(null);
    if (!(await session.persist({ ladder })))
      setFailure('The new order could not be saved to the client record; the ladder shows the order as stored.');
  };
  // Pins are appended inside the record's lock, so a pin made from another view at the
  // same moment is kept rather than overwritten by this list.
  const pin = async (w: SavedWhatIf, result: WhatIfResult) => {
    if (!result.answer) return;
    setFailure(null);
    const stored = await meeting.pin({
      featureId: 'but-what-if',
      route: '/but-what-if',
      title: displayQuestion(w.name),
      summary: `${ladderAnswerLine(core, result)} — ${result.answer.verdictLine}`,
      audience: 'advisor-only',
      whatIfId: w.id,
    });
    if (!stored) setFailure('The pin could not be saved to the client record.');
  };
  const add = (e: FormEvent) => {
    e.preventDefault();
    if (chosen) void storeLadder(addUnique(rungs, chosen));
  };

  return (
    <SectionPanel
      title="Arrange saved questions"
      hint="Arrange the plan's saved what-if questions for the client conversation."
      data-training-id="training-scenario-ladder"
    >
      {failure && (
        <p role="alert" className="m-0 mb-3 rounded border border-red-300 bg-red-50 p-2 text-sm text-red-800">
          {failure}
        </p>
      )}
      {rungs.length === 0 && (
        <p className="m-0 text-sm text-slate-600">
          Nothing on the ladder yet.{' '}
          {saved.length === 0 ? (
            <>
              This plan has no saved what-if questions —{' '}
              <Link to="/but-what-if" className="text-teal-700 underline">
                compose one in But What If
              </Link>{' '}
              and it can be added here.
            </>
          ) : (
            'Add one of the plan’s saved questions below.'
          )}
        </p>
      )}
      {rungs.length > 0 && (
        <ol className="m-0 list-none space-y-2 p-0" aria-label="Scenario ladder">
          {rungs.map((id, k) => {
            const w = byId.get(id)!;
            const name = displayQuestion(w.name);
            const result = answers?.[k] ?? null;
            const ok = result?.ok === true && result.answer !== undefined;
            const badge = ok ? LADDER_VERDICT_BADGES[result.answer!.verdict] : null;
            const line = result
              ? ladderAnswerLine(core, result) + (ok ? ` — ${result.answer!.verdictLine}` : '')
              : 'Working out today’s answer…';
            return (
              <li key={id} className="rounded-lg border border-slate-200 p-3" data-testid="ladder-rung">
                <div className="flex flex-wrap items-center gap-2">
                  <span className={presenting ? 'text-2xl font-semibold' : 'font-semibold'}>
                    {k + 1}. {name}
                  </span>
                  {badge && (
                    <span
                      className={`rounded-full border px-2 py-0.5 text-xs font-semibold ${badge.className}`}
                      data-testid="ladder-verdict"
                    >
                      {badge.label}
                    </span>
                  )}
                  <div className="ml-auto flex flex-wrap items-center gap-1.5">
                    <Link to="/but-what-if" className="text-sm text-teal-700 underline">
                      Open in But What If
                    </Link>
                    <button
                      type="button"
                      className={BUTTON}
                      aria-label={`Move up: ${name}`}
                      disabled={k === 0}
                      onClick={() => void storeLadder(moveItem(rungs, id, -1))}
                    >
                      ↑
                    </button>
                    <button
                      type="button"
                      className={BUTTON}
                      aria-label={`Move down: ${name}`}
                      disabled={k === rungs.length - 1}
                      onClick={() => void storeLadder(moveItem(rungs, id, 1))}
                    >
                      ↓
                    </button>
                    {ok && (
                      <button
                        type="button"
                        className={BUTTON}
                        aria-label={`Pin to meeting: ${name}`}
                        onClick={() => void pin(w, result!)}
                      >
                        Pin
                      </button>
                    )}
                    <button
                      type="button"
                      className={BUTTON}
                      aria-label={`Remove from ladder: ${name}`}
                      onClick={() => void storeLadder(withoutItem(rungs, id))}
                    >
                      Remove
                    </button>
                  </div>
                </div>
                {w.description && <p className="m-0 mt-1 text-sm italic text-slate-600">{w.description}</p>}
                <p
                  className={`m-0 mt-1 text-slate-700 ${presenting ? 'text-lg' : 'text-sm'}`}
                  data-testid="ladder-line"
                >
                  {line}
                </p>
              </li>
            );
          })}
        </ol>
      )}
      {!presenting && offBoard.length > 0 && (
        <form className="mt-3 flex flex-wrap items-center gap-2" onSubmit={add}>
          <select
            aria-label="Add a saved question to the ladder"
            className="rounded border border-slate-300 px-2 py-1 text-sm"
            value={chosen}
            onChange={(e) => setAdding(e.target.value)}
          >
            {offBoard.map((w) => (
              <option key={w.id} value={w.id}>
                {displayQuestion(w.name)}
              </option>
            ))}
          </select>
          <button type="submit" className="rounded bg-slate-800 px-3 py-1 text-sm text-white">
            Add to ladder
          </button>
        </form>
      )}
    </SectionPanel>
  );
}
