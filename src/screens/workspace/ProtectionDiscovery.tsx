// Capture's protection discovery: what the household said about each protection need,
// recorded in its client record, with the workroom where each need is worked out.
import { useState } from 'react';
import { Link } from 'react-router';
import type { ProtectionReview } from '../../core/practice';
import { isBuiltAddress } from '../practice/built';
import { WorkflowStatus } from './MonitorBoards';
import { REVIEW_LABELS } from './RecordLists';
import type { AgencyWorkflow } from './useAgencyWorkflow';

const AREAS: { area: ProtectionReview['area']; title: string; question: string; route: string }[] = [
  {
    area: 'long-term-care',
    title: 'Long-term care',
    question: 'How should care be delivered and paid for?',
    route: '/ltc-funding',
  },
  {
    area: 'life-insurance',
    title: 'Life insurance',
    question: 'What must remain funded after a death?',
    route: '/survivor-protection',
  },
  {
    area: 'term-life',
    title: 'Term protection',
    question: 'Is there a temporary income or debt exposure?',
    route: '/agency-life-insurance',
  },
  {
    area: 'lifetime-income',
    title: 'Lifetime income',
    question: 'Would protected income improve the plan?',
    route: '/lifetime-income',
  },
];

/** A stored sales-cycle stage as a card shows it: hyphens as spaces, first letter capitalised. */
export function stageLabel(stage: string): string {
  const words = stage.replace(/-/g, ' ');
  return words.charAt(0).toUpperCase() + words.slice(1);
}

const cardClass = 'space-y-2 rounded-lg border border-slate-200 bg-white p-3';

function WorkroomLink({ route, title }: { route: string; title: string }) {
  if (!isBuiltAddress(route))
    return <span className="text-xs text-slate-400">Workroom arrives in a coming version</span>;
  return (
    <Link
      to={route}
      aria-label={`Open ${title} workroom`}
      className="text-xs font-semibold text-blue-600 hover:underline"
    >
      Open workroom
    </Link>
  );
}

function AreaCard({
  spec,
  stored,
  workflow,
}: {
  spec: (typeof AREAS)[number];
  stored: ProtectionReview | undefined;
  workflow: AgencyWorkflow;
}) {
  const stage = workflow.productStages[spec.area];
  const [disposition, setDisposition] = useState<ProtectionReview['disposition']>(
    stored?.disposition ?? 'not-discussed',
  );
  const [note, setNote] = useState(stored?.note ?? '');
  const [saving, setSaving] = useState(false);
  const save = async () => {
    setSaving(true);
    await workflow.saveProtectionReview({ area: spec.area, disposition, note: note.trim() });
    setSaving(false);
  };
  return (
    <li className={cardClass} data-testid={`protection-${spec.area}`}>
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="m-0 text-sm font-semibold text-slate-900">{spec.title}</h3>
        {stage && (
          <span className="rounded bg-sky-50 px-1.5 text-xs text-sky-800" data-testid="sales-stage">
            {stageLabel(stage)}
          </span>
        )}
      </div>
      <p className="m-0 text-xs text-slate-500">{spec.question}</p>
      <label className="block text-xs text-slate-600">
        Conversation outcome
        <select
          className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
          value={disposition}
          onChange={(e) => setDisposition(e.target.value as ProtectionReview['disposition'])}
        >
          {(Object.keys(REVIEW_LABELS) as ProtectionReview['disposition'][]).map((d) => (
            <option key={d} value={d}>
              {REVIEW_LABELS[d]}
            </option>
          ))}
        </select>
      </label>
      <label className="block text-xs text-slate-600">
        Client words or next question
        <input
          className="mt-0.5 w-full rounded-md border border-slate-300 px-2 py-1 text-sm"
          placeholder="Add a concise note"
          value={note}
          onChange={(e) => setNote(e.target.value)}
        />
      </label>
      <div className="flex items-center justify-between gap-2">
        <WorkroomLink route={spec.route} title={spec.title} />
        <button
          type="button"
          className="take2-secondary-command"
          disabled={!workflow.available || saving}
          title={workflow.available ? undefined : 'Open a household from Book to record this conversation.'}
          onClick={() => void save()}
        >
          {saving ? 'Saving…' : stored ? 'Update' : 'Record'}
        </button>
      </div>
    </li>
  );
}

export function ProtectionDiscovery({
  workflow,
  policies,
  householdOpen,
}: {
  workflow: AgencyWorkflow;
  policies: number;
  householdOpen: boolean;
}) {
  const reviews = new Map(workflow.reviews.map((r) => [r.area, r]));
  return (
    <details className="rounded-lg border border-slate-200 bg-slate-50 p-4" open>
      <summary className="cursor-pointer text-base font-semibold text-slate-800">Protection discovery</summary>
      {!householdOpen && (
        <p className="m-0 mt-2 text-sm text-slate-500">
          Open this plan from a household folder to retain conversation outcomes in the client record.
        </p>
      )}
      <ul className="m-0 mt-3 grid list-none gap-2 p-0 sm:grid-cols-2 xl:grid-cols-3">
        {AREAS.map((spec) => (
          // Keyed by the stored review, so a review written elsewhere restarts the card's fields.
          <AreaCard
            key={`${spec.area}:${reviews.get(spec.area)?.updatedAt ?? ''}`}
            spec={spec}
            stored={reviews.get(spec.area)}
            workflow={workflow}
          />
        ))}
        <li className={cardClass}>
          <h3 className="m-0 text-sm font-semibold text-slate-900">Existing policies</h3>
          <p className="m-0 text-xs text-slate-500">Keep, surrender, or replace?</p>
          <p className="m-0 text-sm text-slate-700">{policies} on file</p>
          <WorkroomLink route="/insurance-checkup" title="Existing policies" />
        </li>
      </ul>
      <div className="mt-2">
        <WorkflowStatus workflow={workflow} />
      </div>
    </details>
  );
}
