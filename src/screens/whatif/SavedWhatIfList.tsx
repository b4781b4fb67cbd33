// The plan's saved what-ifs, each re-answered against the plan as it stands and set
// against the figures it was saved with; opened back into the builder, renamed or deleted.
import { useEffect, useMemo, useState } from 'react';
import { DeleteButton, Icon, SearchBox, useModalA11y } from '../../components';
import type { Plan, SavedWhatIf } from '../../core/generated/plan';
import {
  compareWithStamp,
  describeChange,
  formatCompactDollars,
  stampFigureLine,
  type WhatIfResult,
} from '../../core/whatif';
import { useCore } from '../../state/core';
import { usePinToMeeting } from '../workspace/usePinToMeeting';
import { useKindTable } from './kindTable';
import { useWhatIfAnswers, useYearContext } from './useWhatIfAnswer';

/** "age 88", or "past 95" when the money lasted. */
export function agePhrase(depletionAge: number | null, horizonAge: number): string {
  return depletionAge === null ? `past ${horizonAge}` : `age ${depletionAge}`;
}

export function SavedWhatIfList({
  plan,
  onOpen,
  onDelete,
  onRename,
  onClose,
}: {
  plan: Plan;
  onOpen: (id: string) => void;
  onDelete: (id: string) => void;
  onRename: (id: string, name: string) => void;
  onClose: () => void;
}) {
  const core = useCore();
  const kinds = useKindTable();
  const ref = useModalA11y<HTMLDivElement>(onClose);
  const { originYear } = useYearContext(plan);
  const saved = plan.whatIfs;
  const answers = useWhatIfAnswers(
    plan,
    useMemo(() => saved.map((w) => w.changes), [saved]),
  );
  const [search, setSearch] = useState('');
  // Each saved what-if's sentences, once per plan; the search and the cards both read them.
  const descriptions = useMemo(() => {
    const lever = { plan, options: { originYear } };
    return new Map(saved.map((w) => [w.id, w.changes.map((c) => describeChange(core, lever, c))]));
  }, [core, plan, originYear, saved]);
  const describe = (w: SavedWhatIf) => descriptions.get(w.id) ?? [];
  const needle = search.trim().toLowerCase();
  const shown = saved
    .map((w, i) => ({ w, i }))
    .filter(({ w }) => {
      if (!needle) return true;
      const text = [w.name, w.description, ...w.changes.map((c) => kinds.of(c.kind).label), ...describe(w)]
        .join(' ')
        .toLowerCase();
      return text.includes(needle);
    });

  return (
    <div className="fixed inset-0 z-[55] flex items-center justify-center bg-black/50 p-4" onClick={onClose}>
      <div
        ref={ref}
        role="dialog"
        aria-modal="true"
        aria-label="Saved what-ifs"
        className="flex max-h-[85vh] w-full max-w-[48rem] flex-col overflow-hidden rounded-xl bg-white shadow-2xl"
        onClick={(e) => e.stopPropagation()}
      >
        <div className="flex items-start gap-3 border-b border-slate-200 px-5 py-3">
          <div className="flex-1">
            <h2 className="m-0 text-base font-semibold text-slate-800">Saved what-ifs</h2>
            <p className="m-0 text-sm text-slate-600">
              Each one is re-answered against your plan as it stands now, not the figures it was saved with.
            </p>
          </div>
          <button type="button" className="rounded border border-slate-300 px-3 py-1 text-sm" onClick={onClose}>
            Close
          </button>
        </div>
        <div className="space-y-3 overflow-y-auto px-5 py-4">
          {saved.length === 0 && (
            <p className="m-0 text-sm text-slate-600">
              Nothing saved yet. Build a question above and press <strong>Save this what-if</strong> — it is kept in
              your plan file, so you can reopen it next year and see what the same question says against whatever your
              plan has become by then.
            </p>
          )}
          {saved.length >= 4 && (
            <div className="flex items-center gap-3">
              <SearchBox
                aria-label="Search saved what-ifs"
                placeholder="Search by title, note or change…"
                value={search}
                onValueChange={setSearch}
              />
              <span className="text-sm text-slate-500">
                {needle ? `${shown.length} of ${saved.length}` : `${saved.length} saved`}
              </span>
            </div>
          )}
          {needle && shown.length === 0 && (
            <p className="m-0 text-sm text-slate-600">
              Nothing matches “{search}”. Clear the search to see all of them.
            </p>
          )}
          <ul className="m-0 list-none space-y-3 p-0" data-training-id="training-but-what-if-saved">
            {shown.map(({ w, i }) => (
              <SavedCard
                key={w.id}
                whatIf={w}
                plan={plan}
                descriptions={describe(w)}
                answer={answers?.[i] ?? null}
                onOpen={() => onOpen(w.id)}
                onDelete={() => onDelete(w.id)}
                onRename={(name) => onRename(w.id, name)}
              />
            ))}
          </ul>
        </div>
      </div>
    </div>
  );
}

function SavedCard({
  whatIf,
  plan,
  descriptions,
  answer,
  onOpen: open,
  onDelete: remove,
  onRename: rename,
}: {
  whatIf: SavedWhatIf;
  plan: Plan;
  descriptions: string[];
  answer: WhatIfResult | null;
  onOpen: () => void;
  onDelete: () => void;
  onRename: (name: string) => void;
}) {
  const kinds = useKindTable();
  const meeting = usePinToMeeting();
  const [renaming, setRenaming] = useState(false);
  const [draft, setDraft] = useState(whatIf.name);
  const [pinned, setPinned] = useState<'added' | 'failed' | null>(null);
  useEffect(() => {
    if (pinned !== 'added') return;
    const t = setTimeout(() => setPinned(null), 2000);
    return () => clearTimeout(t);
  }, [pinned]);
  const addToMeeting = async () => {
    const stored = await meeting.pin({
      featureId: 'but-what-if',
      route: '/but-what-if',
      title: whatIf.name,
      summary: `Asked: ${whatIf.name}`,
      audience: 'advisor-only',
      whatIfId: whatIf.id,
    });
    setPinned(stored ? 'added' : 'failed');
  };
  const commit = () => {
    const name = draft.trim();
    if (name && name !== whatIf.name) rename(name);
    else setDraft(whatIf.name);
    setRenaming(false);
  };
  return (
    <li className="rounded-lg border border-slate-200 p-3" data-testid="saved-whatif">
      {renaming ? (
        <input
          aria-label="Rename this what-if"
          autoFocus
          className="w-full rounded border border-slate-300 px-2 py-1 text-sm"
          value={draft}
          onChange={(e) => setDraft(e.target.value)}
          onBlur={commit}
          onKeyDown={(e) => {
            if (e.key === 'Enter') commit();
            if (e.key === 'Escape') {
              e.stopPropagation();
              setDraft(whatIf.name);
              setRenaming(false);
            }
          }}
        />
      ) : (
        <h3 className="m-0 text-sm font-semibold text-slate-800">{whatIf.name}</h3>
      )}
      {whatIf.description && <p className="m-0 text-sm italic text-slate-600">{whatIf.description}</p>}
      <ul className="m-0 mt-1 list-none space-y-0.5 p-0 text-sm text-slate-700">
        {whatIf.changes.map((c, k) => (
          <li key={k} className="flex items-center gap-2">
            <Icon name={kinds.of(c.kind).icon} size={14} className="text-slate-400" />
            {descriptions[k]}
          </li>
        ))}
      </ul>
      <div className="mt-2 flex flex-wrap gap-2">
        <button type="button" className="rounded bg-slate-800 px-3 py-1 text-sm text-white" onClick={open}>
          Open
        </button>
        {meeting.available && (
          <button
            type="button"
            className="rounded border border-slate-300 px-3 py-1 text-sm"
            title="Capture this saved question for the next client meeting"
            onClick={() => void addToMeeting()}
          >
            {pinned === 'added' ? 'Added ✓' : 'Add to meeting'}
          </button>
        )}
        <button
          type="button"
          className="rounded border border-slate-300 px-3 py-1 text-sm"
          onClick={() => setRenaming(true)}
        >
          Rename
        </button>
        <DeleteButton
          label={whatIf.name}
          aria-label={`Delete ${whatIf.name}`}
          onDelete={remove}
          className="rounded border border-slate-300 px-3 py-1 text-sm text-red-700"
        >
          Delete
        </DeleteButton>
      </div>
      {pinned === 'failed' && (
        <p role="alert" className="m-0 mt-1 text-sm text-red-700">
          The pin could not be saved to the client record.
        </p>
      )}
      <SinceSaved whatIf={whatIf} plan={plan} answer={answer} />
    </li>
  );
}

function SinceSaved({ whatIf, plan, answer }: { whatIf: SavedWhatIf; plan: Plan; answer: WhatIfResult | null }) {
  const core = useCore();
  const kinds = useKindTable();
  if (!answer) return null;
  const stamp = whatIf.stamp;
  if (answer.refusals && answer.refusals.length > 0)
    return (
      <div className="mt-2 rounded border border-amber-300 bg-amber-50 p-2 text-sm text-amber-900">
        <p className="m-0 font-semibold">No answer — part of this question no longer fits your plan.</p>
        {answer.refusals.map((r, k) => (
          <p key={k} className="m-0">
            {kinds.of(r.change.kind).label}: {r.reason}
          </p>
        ))}
        <p className="m-0 mt-1">{stampFigureLine(core, stamp)}</p>
      </div>
    );
  if (!answer.ok || !answer.answer) return null;
  const s = answer.answer.scenario;
  // "Has not changed" only when the plan is the one saved and the fresh answer is the saved one.
  const since = compareWithStamp(core, stamp, plan, s);
  if (since.kind === 'planUnchanged')
    return (
      <p className="m-0 mt-2 text-sm text-slate-600">
        Saved {stamp.savedAt} · money lasts {agePhrase(s.depletionAge, s.horizonAge)} · your plan has not changed since,
        so the answer has not either.
      </p>
    );
  const m = since.depletionMoved;
  const note = since.brokeSince ? (
    <span className="text-red-700">This question used to come out fine and no longer does.</span>
  ) : since.fixedSince ? (
    <span className="text-emerald-700">This question used to run short and no longer does.</span>
  ) : m !== null && m !== 0 ? (
    <span className={m < 0 ? 'text-red-700' : 'text-emerald-700'}>
      {Math.abs(m)} {Math.abs(m) === 1 ? 'year' : 'years'} {m < 0 ? 'earlier' : 'later'} than when you saved it.
    </span>
  ) : null;
  return (
    <div className="mt-2 grid grid-cols-2 gap-3 text-sm text-slate-700" data-testid="saved-since">
      <div>
        <div className="font-semibold">Saved {stamp.savedAt}</div>
        <div>
          Money lasted {agePhrase(stamp.depletionAge, s.horizonAge)}, ending{' '}
          {formatCompactDollars(core, stamp.terminalBalance)}.
        </div>
      </div>
      <div>
        <div className="font-semibold">Against your plan today</div>
        <div>
          Money lasts {agePhrase(s.depletionAge, s.horizonAge)}, ending {formatCompactDollars(core, s.terminalBalance)}.
        </div>
        {note && <div>{note}</div>}
      </div>
    </div>
  );
}
