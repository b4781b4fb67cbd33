// The stress story: the plan replayed through the market record and one retirement
// told year by year - one of the worst starts for this plan, or a period the client
// names. Nothing runs until a start is chosen, and nothing in the plan changes.
import { useState } from 'react';
import { Link } from 'react-router';
import { CommonScreenHeader, LearnMore } from '../../components';
import type { StressRecord, StressStoryAnswer, StressStoryMode } from '../../core/generated/whatif';
import { useCore } from '../../state/core';
import { usePlanStore } from '../../state/PlanProvider';
import { formatCurrency } from '../results/format';
import { Working } from './stress/StressParts';
import { useStressRun } from './stress/useStressRun';
import { useOpenHousehold } from '../workspace/useOpenHousehold';
import { usePinToMeeting } from '../workspace/usePinToMeeting';

function EpisodeRail({
  record,
  selected,
  onSelect,
}: {
  record: StressRecord;
  selected: string | null;
  onSelect: (id: string) => void;
}) {
  const span = Math.max(record.last - record.first, 1);
  const decades = [];
  for (let y = Math.ceil(record.first / 10) * 10; y <= record.last; y += 10) decades.push(y);
  return (
    <div className="space-y-2">
      <p className="m-0 text-xs text-slate-500">
        The record {record.first}–{record.last}
      </p>
      <div className="relative h-8 rounded bg-slate-100">
        {record.episodes.map((e) => (
          <button
            key={e.id}
            type="button"
            aria-label={`Walk ${e.name}, starting ${e.anchorYear}`}
            aria-pressed={selected === e.id}
            title={`${e.name} — ${e.rangeLabel}${e.full ? '' : ' · the record stops part-way through a run from here'}`}
            onClick={() => onSelect(e.id)}
            className={`absolute top-1 h-6 w-3 -translate-x-1/2 rounded-full border-2 ${
              selected === e.id
                ? 'border-green-700 bg-green-600'
                : e.full
                  ? 'border-slate-400 bg-white'
                  : 'border-dashed border-rose-400 bg-white'
            }`}
            style={{ left: `${((e.anchorYear - record.first) / span) * 100}%` }}
          />
        ))}
      </div>
      <div className="relative h-4 text-[10px] text-slate-500">
        {decades.map((y) => (
          <span key={y} className="absolute -translate-x-1/2" style={{ left: `${((y - record.first) / span) * 100}%` }}>
            {y}
          </span>
        ))}
      </div>
      <div className="flex flex-wrap gap-2">
        {record.episodes.map((e) => (
          <button
            key={e.id}
            type="button"
            aria-pressed={selected === e.id}
            onClick={() => onSelect(e.id)}
            className={`rounded-full border px-2 py-0.5 text-xs ${selected === e.id ? 'border-green-700 bg-green-50' : 'border-slate-300'}`}
          >
            {e.name} {e.anchorYear}
            {!e.full && <span className="ml-1 rounded bg-rose-100 px-1 text-rose-700">part</span>}
          </button>
        ))}
      </div>
    </div>
  );
}

export default function StressStoryScreen() {
  const core = useCore();
  const { plan, result } = usePlanStore();
  const record: StressRecord = core.fn('stressStoryRecord', { plan });
  const [mode, setMode] = useState<StressStoryMode>('worst');
  const [worstIndex, setWorstIndex] = useState(0);
  const [episodeId, setEpisodeId] = useState<string | null>(null);
  const [asked, setAsked] = useState(false);
  const ready = asked && (mode === 'worst' || episodeId !== null);
  const answer = useStressRun<StressStoryAnswer>(
    'stressStory',
    plan,
    ready ? { mode, worstIndex, ...(mode === 'named' && episodeId ? { episodeId } : {}) } : null,
  );
  const episode = record.episodes.find((e) => e.id === episodeId) ?? null;
  const story = ready ? answer?.story : null;
  const lasts = result?.summary.moneyLastedFullHorizon;
  const meeting = usePinToMeeting();
  const { clientName } = useOpenHousehold();
  const [pinned, setPinned] = useState<{ summary: string; ok: boolean } | null>(null);
  // A mark from another story is not this one's.
  const pinState = pinned && story && pinned.summary === story.summary ? (pinned.ok ? 'pinned' : 'failed') : null;
  const pinStory = async () => {
    if (!story) return;
    const ok = await meeting.pin({
      featureId: 'historical',
      route: '/what-if?tab=historical',
      title:
        mode === 'named' && episode
          ? `Retiring into ${episode.name}, ${story.startYear}`
          : `Retiring into ${story.startYear}`,
      summary: story.summary,
      audience: 'advisor-only',
    });
    setPinned({ summary: story.summary, ok });
  };
  return (
    <div className="space-y-4 p-4" data-training-id="training-stress-story-screen">
      <CommonScreenHeader
        eyebrow="Stress story"
        heading="Stress story"
        actions={
          <Link to="/what-if?tab=historical" className="text-sm text-teal-700 underline">
            Historical tests
          </Link>
        }
      />
      {!meeting.available && (
        <section
          aria-label="No client record is open"
          className="rounded-lg border border-slate-200 bg-white p-3 text-sm"
        >
          <h2 className="m-0 text-sm font-semibold">Explore freely; open a client to keep the evidence</h2>
          <p className="m-0 mt-1">
            The plan you have open is not inside a client’s folder, so there is nowhere to pin what you find. The story
            below still runs and changes nothing.
          </p>
          <Link to="/agency-catalog" className="text-teal-700 underline">
            Open clients
          </Link>
        </section>
      )}
      <section
        aria-label="Choose a historical start"
        className="space-y-3 rounded-lg border border-slate-200 bg-white p-4 text-sm"
        data-training-id="training-stress-story"
      >
        <div className="flex items-center gap-2">
          <h2 className="m-0 text-base font-semibold">Choose a historical start</h2>
          <LearnMore title="Stress story">
            <p>
              The replay takes each year in the record as a retirement start and runs the whole plan against the returns
              and inflation that followed. “Worst starts first” ranks those runs by how badly they went — essentials
              failing is worse than the money running out, and an earlier failure worse than a later one — so its years
              are a ranking, not a sequence.
            </p>
            <p>
              “A period you can name” starts the same calculation in that period instead; it is no claim that the period
              is the risk to this plan. Some periods run past the end of the record, and their stories never claim the
              money lasted. Dollar amounts are projected dollars of the year named, not today’s.
            </p>
            <p>
              Period dates come from the bodies that publish them (business cycles from the NBER, the savings-and-loan
              chronology from the FDIC, prices from the BLS); ranges marked editorial are this program’s own
              characterisation.
            </p>
          </LearnMore>
        </div>
        <p className="m-0 text-xs text-slate-500">
          Use the plan&apos;s worst historical start, or a period the client names.
        </p>
        <div className="flex flex-wrap items-center gap-2">
          <span>Start from</span>
          <button
            type="button"
            aria-pressed={mode === 'worst'}
            onClick={() => {
              setMode('worst');
              setAsked(true);
            }}
            className={`rounded border px-3 py-1 ${mode === 'worst' && asked ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300'}`}
          >
            The worst in the record
          </button>
          <button
            type="button"
            aria-pressed={mode === 'named'}
            disabled={record.episodes.length === 0}
            onClick={() => {
              setMode('named');
              if (episodeId) setAsked(true);
            }}
            className={`rounded border px-3 py-1 disabled:opacity-50 ${mode === 'named' ? 'border-teal-700 bg-teal-700 text-white' : 'border-slate-300'}`}
          >
            A period you can name
          </button>
        </div>
        {mode === 'named' && (
          <EpisodeRail
            record={record}
            selected={episodeId}
            onSelect={(id) => {
              setEpisodeId(id);
              setAsked(true);
            }}
          />
        )}
        {mode === 'named' && episode && (
          <p className="m-0 text-slate-600">
            {episode.blurb} {episode.sourceLine}
          </p>
        )}
        {mode === 'named' && !episode && <p className="m-0">Pick a period above to walk it.</p>}
        {ready && !answer && <Working />}
        {ready && answer && !story && mode === 'worst' && (
          <p className="m-0">
            {answer.noStoryText}{' '}
            <Link to="/what-if?tab=historical" className="text-teal-700 underline">
              The full backtest
            </Link>{' '}
            says how much data there is.
          </p>
        )}
        {story && answer && (
          <div className="space-y-3">
            <p className="m-0 text-base">
              A household that retired into <strong>{story.startYear}</strong>
              {story.namingTail}
            </p>
            <div className="grid gap-3 md:grid-cols-2" aria-label="Current plan and historical comparison" role="group">
              <section className="rounded border border-slate-200 p-3">
                <h3 className="m-0 text-sm font-semibold">Current plan</h3>
                <p className="m-0">
                  {lasts
                    ? 'Lasts the full horizon'
                    : `Runs short after ${result ? result.summary.yearsLasted : 'an unknown number of'} years`}
                </p>
                <p className="m-0">
                  Ending balance {result ? formatCurrency(result.summary.terminalBalance) : 'not calculated'}.
                </p>
              </section>
              <section className="rounded border border-slate-200 p-3">
                <h3 className="m-0 text-sm font-semibold">Historical start · {story.startYear}</h3>
                <p className="m-0">{story.cardLine}</p>
                <p className="m-0">{story.balanceLine}</p>
              </section>
            </div>
            {story.unfinishedNotice && (
              <p className="m-0 rounded border border-rose-200 bg-rose-50 p-2 text-rose-900">
                <strong>The record runs out part-way through.</strong>
                {story.unfinishedNotice}
              </p>
            )}
            {!story.setsGuardrails ? (
              <p className="m-0">
                This plan runs a spending policy that sets no guardrails, so there is no adjustment to describe:
                spending follows the plan whatever the markets do.{' '}
                <Link to="/spending-guardrails" className="text-teal-700 underline">
                  Compare spending policies
                </Link>
                .
              </p>
            ) : story.guardrailYears.length === 0 ? (
              <p className="m-0">
                No guardrail fired in those years: even starting here, the plan never asked the household to change what
                they spend.
              </p>
            ) : (
              <div>
                <p className="m-0">
                  The guardrails asked for a change in these years — each one is the plan doing what was agreed in
                  advance, not a decision made in the moment.
                </p>
                <ul className="m-0 list-none p-0">
                  {story.guardrailYears.map((g) => (
                    <li key={g.year}>
                      <strong>{g.year}</strong>{' '}
                      <span
                        className={`rounded px-1 text-xs ${g.raised ? 'bg-green-100 text-green-800' : 'bg-amber-100 text-amber-800'}`}
                      >
                        {g.raised ? 'spending raised' : 'spending trimmed'}
                      </span>{' '}
                      {g.detail}
                    </li>
                  ))}
                </ul>
              </div>
            )}
            <p className="m-0">{story.outcome}</p>
            {story.recordNote && <p className="m-0 text-xs text-slate-500">{story.recordNote}</p>}
            <p className="m-0 text-xs text-slate-500">
              {answer.runLine}{' '}
              <Link to="/what-if?tab=historical" className="text-teal-700 underline">
                Vary the allocation, or see every start-year
              </Link>
              .
            </p>
            {mode === 'worst' && answer.worstStartYears.length > 1 && (
              <div className="flex flex-wrap items-center gap-2">
                <span className="text-xs text-slate-500">Worst starts first</span>
                {answer.worstStartYears.map((y, i) => (
                  <button
                    key={y}
                    type="button"
                    aria-label={answer.worstLabels[i]}
                    aria-pressed={i === worstIndex}
                    onClick={() => setWorstIndex(i)}
                    className={`rounded border px-2 py-0.5 ${i === worstIndex ? 'border-teal-700 font-semibold' : 'border-slate-300'}`}
                  >
                    {y}
                  </button>
                ))}
              </div>
            )}
            {meeting.available && (
              <div className="flex flex-wrap items-center gap-2">
                <button
                  type="button"
                  aria-label="Pin to meeting: the stress story"
                  onClick={() => void pinStory()}
                  className="rounded border border-slate-300 px-3 py-1"
                >
                  Pin
                </button>
                {pinState && (
                  <span role="status" className={pinState === 'pinned' ? 'text-green-700' : 'text-red-700'}>
                    {pinState === 'pinned' ? 'Pinned to the meeting record.' : 'The pin could not be saved.'}
                  </span>
                )}
              </div>
            )}
          </div>
        )}
      </section>
      {meeting.available && story && (
        <section
          aria-label="Client filing destination"
          className="rounded-lg border border-slate-200 bg-white p-3 text-sm"
        >
          <p className="m-0 font-semibold">Evidence will be filed with {clientName}</p>
          <p className="m-0 mt-1">Pin the useful moment from the story and it will be ready in the meeting record.</p>
          <Link to="/agency/meeting" className="text-teal-700 underline">
            Open Meeting
          </Link>
        </section>
      )}
    </div>
  );
}
